// The open household's scenario ladder and meeting pins, for the what-if screens that
// keep their order with the client. `persist` shows a change at once and writes it
// through the store's merge.
import { useCallback, useEffect, useState } from 'react';
import type { MeetingPin } from '../../core/practice';
import { useCore } from '../../state/core';
import { logRecovered } from '../../storage/log';
import { persistClientSession, readClientSession } from '../../storage/practice';
import { CLIENT_SESSION_UPDATED, onClientRecordEvents } from './events';
import { useOpenHousehold } from './useOpenHousehold';

export interface OpenClientSession {
  clientDir: string | null;
  clientName: string;
  ladderRaw: string[];
  pins: MeetingPin[];
  loading: boolean;
  persist: (patch: { ladder?: string[]; pins?: MeetingPin[] }) => Promise<boolean>;
}

interface Held {
  dir: string;
  ladderRaw: string[];
  pins: MeetingPin[];
}

export function useOpenClientSession(): OpenClientSession {
  const core = useCore();
  const { clientDir, clientName, fs } = useOpenHousehold();
  const [held, setHeld] = useState<Held | null>(null);
  const [generation, setGeneration] = useState(0);

  useEffect(() => onClientRecordEvents([CLIENT_SESSION_UPDATED], () => setGeneration((g) => g + 1)), []);
  useEffect(() => {
    if (!clientDir || !fs) return;
    let live = true;
    void readClientSession(core, clientDir, fs).then((read) => {
      if (live) setHeld({ dir: clientDir, ...read });
    });
    return () => {
      live = false;
    };
  }, [core, clientDir, fs, generation]);

  // A session read for another household is never shown.
  const current = held && held.dir === clientDir ? held : null;
  const persist = useCallback(
    async (patch: { ladder?: string[]; pins?: MeetingPin[] }) => {
      if (!clientDir || !fs) return false;
      setHeld((h) =>
        h && h.dir === clientDir
          ? { ...h, ...(patch.ladder ? { ladderRaw: patch.ladder } : {}), ...(patch.pins ? { pins: patch.pins } : {}) }
          : h,
      );
      try {
        await persistClientSession(core, clientDir, patch, fs);
        return true;
      } catch (e) {
        logRecovered('openClientSession.persist', e);
        // The change shown at once did not land: read the record again, so the stored one shows.
        setGeneration((g) => g + 1);
        return false;
      }
    },
    [core, clientDir, fs],
  );
  return {
    clientDir,
    clientName,
    ladderRaw: current?.ladderRaw ?? [],
    pins: current?.pins ?? [],
    loading: clientDir !== null && fs !== null && current === null,
    persist,
  };
}

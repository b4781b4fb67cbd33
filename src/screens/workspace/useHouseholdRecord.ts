// The open household's client record as the rooms show it: read when the household
// changes and again after every write this window announces. A record read for a
// household that is no longer open is never shown.
import { useEffect, useState } from 'react';
import type { ClientRecord } from '../../core/practice';
import { useCore } from '../../state/core';
import { logRecovered } from '../../storage/log';
import { readClientRecord } from '../../storage/practice';
import { AGENCY_WORKFLOW_UPDATED, CLIENT_SESSION_UPDATED, onClientRecordEvents } from './events';
import type { OpenHousehold } from './useOpenHousehold';

export interface HouseholdRecord {
  record: ClientRecord | null;
  loading: boolean;
  error: string | null;
}

export function useHouseholdRecord({ clientDir, fs }: OpenHousehold): HouseholdRecord {
  const core = useCore();
  const [held, setHeld] = useState<{ dir: string; record: ClientRecord | null; error: string | null } | null>(null);
  const [generation, setGeneration] = useState(0);
  useEffect(
    () => onClientRecordEvents([CLIENT_SESSION_UPDATED, AGENCY_WORKFLOW_UPDATED], () => setGeneration((g) => g + 1)),
    [],
  );
  useEffect(() => {
    if (!clientDir || !fs) return;
    let live = true;
    readClientRecord(core, clientDir, fs).then(
      (read) => live && setHeld({ dir: clientDir, record: read.record, error: read.error }),
      (e: unknown) => {
        logRecovered('agencyWorkspace.read', e);
        if (live) setHeld({ dir: clientDir, record: null, error: 'The household record could not be read.' });
      },
    );
    return () => {
      live = false;
    };
  }, [core, clientDir, fs, generation]);
  const current = held && held.dir === clientDir ? held : null;
  return {
    record: current?.record ?? null,
    loading: clientDir !== null && fs !== null && current === null,
    error: current?.error ?? null,
  };
}

// "Add to meeting": pins the screen in view to the open household's next meeting, and
// tells the window's other views of the record.
import { useCallback, useEffect, useState } from 'react';
import { useLocation } from 'react-router';
import { featuresAtPath } from '../../app/hubs';
import type { AgendaItem, MeetingPin } from '../../core/practice';
import * as rules from '../../core/practice';
import { useCore } from '../../state/core';
import { agentDisplayName } from '../../storage/agentProfile';
import { logRecovered } from '../../storage/log';
import { appendPin, pinsOf, readClientRecord, type PinInput } from '../../storage/practice';
import { AGENCY_WORKFLOW_UPDATED, CLIENT_SESSION_UPDATED, announce, onClientRecordEvents } from './events';
import { useOpenHousehold } from './useOpenHousehold';

export interface PinToMeeting {
  available: boolean;
  pins: MeetingPin[];
  openAgendaCount: number;
  pin: (input: PinInput) => Promise<boolean>;
  currentViewInput: (summary: string) => PinInput | null;
}

/** The pin for the screen at `path` + `search`: its first catalogue feature, kept for the adviser only. */
export function viewPinInput(path: string, search: string, summary: string): PinInput | null {
  const feature = featuresAtPath(path)[0];
  if (!feature) return null;
  return { featureId: feature.id, title: feature.name, route: path + search, summary, audience: 'advisor-only' };
}

export function usePinToMeeting(): PinToMeeting {
  const core = useCore();
  const location = useLocation();
  const { clientDir, fs } = useOpenHousehold();
  const [held, setHeld] = useState<{ dir: string; pins: MeetingPin[]; openAgenda: number } | null>(null);
  const [generation, setGeneration] = useState(0);

  useEffect(
    () => onClientRecordEvents([CLIENT_SESSION_UPDATED, AGENCY_WORKFLOW_UPDATED], () => setGeneration((g) => g + 1)),
    [],
  );
  useEffect(() => {
    if (!clientDir || !fs) return;
    let live = true;
    readClientRecord(core, clientDir, fs).then(
      (read) => {
        if (!live) return;
        const agenda = rules.clientWorkListOf<AgendaItem>(core, read.record, 'agenda');
        setHeld({ dir: clientDir, pins: pinsOf(core, read.record), openAgenda: agenda.filter((a) => !a.done).length });
      },
      (e: unknown) => logRecovered('pinToMeeting.read', e),
    );
    return () => {
      live = false;
    };
  }, [core, clientDir, fs, generation]);

  const pin = useCallback(
    async (input: PinInput) => {
      if (!clientDir || !fs) return false;
      try {
        const pins = await appendPin(core, clientDir, input, fs, agentDisplayName());
        setHeld((h) => ({ dir: clientDir, pins, openAgenda: h?.dir === clientDir ? h.openAgenda : 0 }));
        announce(CLIENT_SESSION_UPDATED);
        return true;
      } catch (e) {
        logRecovered('pinToMeeting.write', e);
        return false;
      }
    },
    [core, clientDir, fs],
  );
  const currentViewInput = useCallback(
    (summary: string) => viewPinInput(location.pathname, location.search, summary),
    [location.pathname, location.search],
  );
  const current = held && held.dir === clientDir ? held : null;
  return {
    available: clientDir !== null && fs !== null,
    pins: current?.pins ?? [],
    openAgendaCount: current?.openAgenda ?? 0,
    pin,
    currentViewInput,
  };
}

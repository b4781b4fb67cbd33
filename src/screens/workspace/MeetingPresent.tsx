// Presenting the running order: the household's agenda, the scenarios on the table and
// the pins meant for them, in the stored order, walked through in the meeting deck.
// Adviser-only pins are left out of the steps. Marking a step covered is stored in the
// record's `covered` list under its write lock.
import { useState } from 'react';
import type { AgendaItem, ClientRecord, MeetingPin, ScenarioStackEntry } from '../../core/practice';
import * as rules from '../../core/practice';
import { coveredMeetingItems, meetingRunningOrder } from '../../core/workspace';
import type { VelCore } from '../../core';
import { useCore } from '../../state/core';
import { logRecovered } from '../../storage/log';
import { mutateClientRecord } from '../../storage/practice';
import { AGENCY_WORKFLOW_UPDATED, announce, CLIENT_SESSION_UPDATED } from './events';
import { MeetingDeck, type DeckStep } from './MeetingDeck';
import type { OpenHousehold } from './useOpenHousehold';

const SCENARIO = 'scenario:';

function meetingItems(core: VelCore, record: ClientRecord | null) {
  const agenda = rules.clientWorkListOf<AgendaItem>(core, record, 'agenda');
  const pins = rules.clientWorkListOf<MeetingPin>(core, record, 'pins');
  const stack = rules.clientWorkListOf<ScenarioStackEntry>(core, record, 'scenarioStack');
  return { agenda, pins, extraIds: stack.filter((s) => s.enabled).map((s) => `${SCENARIO}${s.whatIfId}`) };
}

/** The deck's steps in running order, with the ids already covered. */
export function presentedSteps(
  core: VelCore,
  record: ClientRecord | null,
  whatIfs: readonly { id: string; name: string }[],
): { steps: DeckStep[]; covered: string[] } {
  const items = meetingItems(core, record);
  const agenda = new Map(items.agenda.map((a) => [a.id, a]));
  const pins = new Map(items.pins.map((p) => [p.id, p]));
  const names = new Map(whatIfs.map((w) => [w.id, w.name]));
  const steps: DeckStep[] = [];
  for (const id of meetingRunningOrder(core, record, items)) {
    const item = agenda.get(id);
    if (item) {
      steps.push({ id, kind: 'agenda', title: item.text });
      continue;
    }
    const pin = pins.get(id);
    if (pin) {
      if (pin.audience !== 'advisor-only')
        steps.push({ id, kind: 'pin', title: pin.title, ...(pin.summary ? { summary: pin.summary } : {}) });
      continue;
    }
    const name = id.startsWith(SCENARIO) ? names.get(id.slice(SCENARIO.length)) : undefined;
    if (name !== undefined) steps.push({ id, kind: 'pin', title: name, summary: 'Saved scenario' });
  }
  return { steps, covered: coveredMeetingItems(core, record, items) };
}

export function MeetingPresent({
  household,
  record,
  whatIfs,
  onReturn,
}: {
  household: OpenHousehold;
  record: ClientRecord | null;
  whatIfs: readonly { id: string; name: string }[];
  onReturn: () => void;
}) {
  const core = useCore();
  const [problem, setProblem] = useState<string | null>(null);
  const { steps, covered } = presentedSteps(core, record, whatIfs);
  const { clientDir, fs } = household;
  if (!clientDir || !fs) return null;

  const toggle = (id: string) => {
    setProblem(null);
    mutateClientRecord(
      core,
      clientDir,
      (current) => {
        const stored = coveredMeetingItems(core, current, meetingItems(core, current));
        return { covered: stored.includes(id) ? stored.filter((c) => c !== id) : [...stored, id] };
      },
      fs,
    ).then(
      () => {
        announce(CLIENT_SESSION_UPDATED);
        announce(AGENCY_WORKFLOW_UPDATED);
      },
      (e: unknown) => {
        logRecovered('meetingDeck.toggleCovered', e);
        setProblem('That step could not be marked: the household record could not be written.');
      },
    );
  };

  return (
    <section aria-label="Conversation running order" className="space-y-3">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <div>
          <h2 className="m-0 text-base font-semibold text-slate-800">Conversation running order</h2>
          <p className="m-0 text-xs text-slate-500">
            Only client-facing and packet-eligible material appears in this view.
          </p>
        </div>
        <button type="button" className="take2-secondary-command" onClick={onReturn}>
          Return to preparation
        </button>
      </div>
      <MeetingDeck steps={steps} covered={new Set(covered)} onToggleCovered={toggle} />
      {problem && (
        <p role="alert" className="m-0 text-sm text-red-700">
          {problem}
        </p>
      )}
    </section>
  );
}

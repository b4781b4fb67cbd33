// The open household's client record as the rooms show it: the lists its boards work
// from (agenda, pins, responses, tasks, the year's actions, reviews, reconciliations),
// each read through its validator, every text drawn as text.
import type { ReactNode } from 'react';
import type {
  AgendaItem,
  AnnualAction,
  ClientRecord,
  ImplementationTask,
  MeetingPin,
  MonitoringReconciliation,
  ProtectionReview,
  ScenarioResponse,
  ScenarioStackEntry,
} from '../../core/practice';
import * as rules from '../../core/practice';
import type { VelCore } from '../../core';

export const DISPOSITION_LABELS: Readonly<Record<ScenarioResponse['disposition'], string>> = {
  adopt: 'Approve for implementation',
  'keep-plan': 'Keep current plan',
  consider: 'Continue considering',
  revise: 'Revise and rerun',
  'not-now': 'Defer for now',
};
export const REVIEW_LABELS: Readonly<Record<ProtectionReview['disposition'], string>> = {
  'not-discussed': 'Not discussed',
  exploring: 'Explore with client',
  'model-in-plan': 'Model in plan',
  covered: 'Already covered',
  declined: 'Client declined',
};
export const TASK_LABELS: Readonly<Record<ImplementationTask['status'], string>> = {
  'not-started': 'Open',
  'in-progress': 'In progress',
  complete: 'Done',
};
export const ACTION_LABELS: Readonly<Record<AnnualAction['status'], string>> = {
  open: 'Open',
  ready: 'Ready to act',
  confirmed: 'Confirmed with evidence',
  deferred: 'Deferred',
};
const AREA_LABELS: Readonly<Record<ProtectionReview['area'], string>> = {
  'long-term-care': 'Long-term care',
  'life-insurance': 'Life insurance',
  'term-life': 'Term life',
  'lifetime-income': 'Lifetime income',
};
const AUDIENCE_LABELS: Readonly<Record<MeetingPin['audience'], string>> = {
  'advisor-only': 'Adviser only',
  'client-facing': 'Client-facing',
  'packet-eligible': 'For the meeting packet',
};

export interface RecordRow {
  key: string;
  text: string;
  note: string;
}

/** The rows of one list of the record, as the rooms show them. */
export function recordRows(core: VelCore, record: ClientRecord | null) {
  const list = <T,>(name: string) => rules.clientWorkListOf<T>(core, record, name);
  return {
    agenda: list<AgendaItem>('agenda').map((a) => ({
      key: a.id,
      text: a.text,
      note: a.done ? 'Done' : 'Open',
    })),
    pins: list<MeetingPin>('pins').map((p) => ({
      key: p.id,
      text: p.title,
      note: [AUDIENCE_LABELS[p.audience], p.summary].filter(Boolean).join(' · '),
    })),
    responses: list<ScenarioResponse>('scenarioResponses').map((r) => ({
      key: r.id,
      text: r.scenarioName,
      note: [DISPOSITION_LABELS[r.disposition], r.note].filter(Boolean).join(' · '),
    })),
    tasks: list<ImplementationTask>('implementationTasks').map((t) => ({
      key: t.id,
      text: t.title,
      note: `${TASK_LABELS[t.status]} · ${t.sourceScenarioName}`,
    })),
    reviews: list<ProtectionReview>('protectionReviews').map((r) => ({
      key: r.area,
      text: AREA_LABELS[r.area],
      note: [REVIEW_LABELS[r.disposition], r.note].filter(Boolean).join(' · '),
    })),
    reconciliations: list<MonitoringReconciliation>('monitoringReconciliations').map((r) => ({
      key: r.id,
      text: r.label,
      note: `As of ${r.asOfDate} · expected ${r.expected.toLocaleString('en-US')}, observed ${r.observed.toLocaleString('en-US')}`,
    })),
    actionsOf: (year: number) =>
      list<AnnualAction>('annualActions')
        .filter((a) => a.year === year)
        .map((a) => ({
          key: a.id,
          text: a.label,
          note: [ACTION_LABELS[a.status], a.dueDate ? `due ${a.dueDate}` : ''].filter(Boolean).join(' · '),
        })),
    stack: list<ScenarioStackEntry>('scenarioStack'),
  };
}

export function RecordList({
  title,
  rows,
  empty,
  id,
  children,
}: {
  title: string;
  rows: readonly RecordRow[];
  empty: ReactNode;
  id?: string;
  children?: ReactNode;
}) {
  return (
    <section id={id} aria-label={title} className="rounded-lg border border-slate-200 bg-white p-4">
      <h3 className="m-0 mb-2 text-sm font-semibold text-slate-900">{title}</h3>
      {rows.length === 0 ? (
        <p className="m-0 text-sm text-slate-500">{empty}</p>
      ) : (
        <ul className="m-0 list-none space-y-1.5 p-0">
          {rows.map((r) => (
            <li key={r.key} className="text-sm">
              <span className="font-medium text-slate-800">{r.text}</span>
              {r.note && <span className="block text-xs text-slate-500">{r.note}</span>}
            </li>
          ))}
        </ul>
      )}
      {children}
    </section>
  );
}

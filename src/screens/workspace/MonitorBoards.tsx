// The follow-through boards: the household's lifecycle stages (meeting or monitoring
// form), the Monitor room's work board over every implementation task with its
// monitoring baseline, and observed figures recorded against the plan.
import { useState, type FormEvent } from 'react';
import { Link } from 'react-router';
import { HoverTip } from '../../components';
import type { ClientRecord, ImplementationTask } from '../../core/practice';
import type { Plan } from '../../core/generated/plan';
import { monitoringExpected, planLifecycleDates, type MonitoringExpected } from '../../core/workspace';
import { useCore } from '../../state/core';
import { logRecovered } from '../../storage/log';
import { comparisonLines, localDate, milestoneStages, type MilestoneMode } from './monitorBoards';
import { TASK_LABELS } from './RecordLists';
import type { AgencyWorkflow } from './useAgencyWorkflow';

const card = 'space-y-3 rounded-lg border border-slate-200 bg-white p-4';
const field = 'w-full rounded-md border border-slate-300 px-2 py-1 text-sm';

/** The workflow's error with its dismiss button, and "Saved" after a write. */
export function WorkflowStatus({ workflow }: { workflow: AgencyWorkflow }) {
  return (
    <>
      {workflow.error && (
        <div
          role="alert"
          className="flex items-start justify-between gap-2 rounded-md border border-red-200 bg-red-50 p-2 text-sm text-red-800"
        >
          <span>{workflow.error}</span>
          <button
            type="button"
            aria-label="Dismiss save error"
            className="text-xs underline"
            onClick={workflow.dismissError}
          >
            Dismiss
          </button>
        </div>
      )}
      {workflow.saved && (
        <p role="status" className="m-0 text-xs font-semibold text-emerald-700">
          Saved
        </p>
      )}
    </>
  );
}

export function MeetingMilestones({
  mode,
  record,
  householdOpen,
}: {
  mode: MilestoneMode;
  record: ClientRecord | null;
  householdOpen: boolean;
}) {
  const core = useCore();
  const dates = householdOpen && record ? planLifecycleDates(core, record) : null;
  const { heading, stages } = milestoneStages(mode, dates, householdOpen);
  return (
    <section aria-label={heading} className="rounded-lg border border-slate-200 bg-white p-3">
      <h2 className="m-0 mb-2 text-sm font-semibold text-slate-800">{heading}</h2>
      <ol className="m-0 flex list-none flex-wrap gap-4 p-0">
        {stages.map((s) => (
          <li key={s.label} data-testid="milestone" data-reached={s.reached}>
            <HoverTip text={s.tip} className="inline-flex items-center gap-1.5 text-sm">
              <span aria-hidden className={s.reached ? 'text-emerald-600' : 'text-slate-300'}>
                {s.reached ? '✓' : '○'}
              </span>
              <span className={s.reached ? 'text-slate-800' : 'text-slate-500'}>{s.text}</span>
            </HoverTip>
          </li>
        ))}
      </ol>
    </section>
  );
}

export function TaskRow({ task, workflow }: { task: ImplementationTask; workflow: AgencyWorkflow }) {
  const done = task.status === 'complete';
  return (
    <li
      data-testid="task-row"
      className={`grid grid-cols-[7rem_1fr_auto] items-start gap-3 border-t border-slate-100 py-2 text-sm ${done ? 'opacity-70' : ''}`}
    >
      <span>
        <span className="block text-slate-700">
          {task.completedAt ? task.completedAt.slice(0, 10) : 'No fixed date'}
        </span>
        <span className="block text-xs text-slate-500">
          {task.id.startsWith('protection-') ? 'product' : 'scenario'}
        </span>
      </span>
      <span>
        <span className={`block font-medium text-slate-800 ${done ? 'line-through' : ''}`}>{task.title}</span>
        <span className="block text-xs text-slate-500">{task.sourceScenarioName}</span>
      </span>
      <select
        aria-label={`Status of ${task.title}`}
        className="rounded-md border border-slate-300 px-2 py-1 text-sm"
        value={task.status}
        disabled={!workflow.available}
        onChange={(e) => void workflow.setTaskStatus(task.id, e.target.value as ImplementationTask['status'])}
      >
        {(Object.keys(TASK_LABELS) as ImplementationTask['status'][]).map((s) => (
          <option key={s} value={s}>
            {TASK_LABELS[s]}
          </option>
        ))}
      </select>
    </li>
  );
}

/** The implemented agreed version: the one with the greatest `implementedAt`. */
function implementedVersionOf(workflow: AgencyWorkflow) {
  let best: AgencyWorkflow['agreedVersions'][number] | null = null;
  for (const v of workflow.agreedVersions)
    if (v.implementedAt && (!best?.implementedAt || v.implementedAt > best.implementedAt)) best = v;
  return best;
}

export function MonitorWorkBoard({ workflow }: { workflow: AgencyWorkflow }) {
  const { tasks, agreedVersions } = workflow;
  const implemented = implementedVersionOf(workflow);
  const latest = agreedVersions[agreedVersions.length - 1];
  const done = tasks.filter((t) => t.status === 'complete').length;
  return (
    <section aria-label="Work" className={card}>
      <div className="flex flex-wrap items-baseline justify-between gap-2">
        <h2 className="m-0 text-base font-semibold text-slate-800">Work</h2>
        {tasks.length > 0 && (
          <span className="text-xs text-slate-500">
            {done} of {tasks.length} done
          </span>
        )}
      </div>
      {agreedVersions.length > 0 && (
        <div className="flex flex-wrap items-center gap-2 text-sm" data-testid="monitoring-baseline">
          <span className="font-semibold text-slate-700">Monitoring baseline</span>
          {implemented ? (
            <span className="text-slate-700">
              {implemented.sourceScenarioName} · implemented {(implemented.implementedAt ?? '').slice(0, 10)}
            </span>
          ) : (
            <>
              <span className="text-slate-600">No agreed plan is marked implemented</span>
              <button
                type="button"
                className="take2-secondary-command"
                disabled={!workflow.available || !latest}
                onClick={() => latest && void workflow.markVersionImplemented(latest.id)}
              >
                Mark latest agreed plan implemented
              </button>
            </>
          )}
        </div>
      )}
      {tasks.length === 0 ? (
        <div className="space-y-1 text-sm">
          <p className="m-0 font-semibold text-slate-700">No work yet</p>
          <p className="m-0 text-slate-500">
            A scenario or product approved in Meeting becomes a task here; the year&apos;s deadlines are on This year.
          </p>
          <Link to="/agency/meeting" className="text-sm font-semibold text-blue-600 hover:underline">
            Open Meeting
          </Link>
        </div>
      ) : (
        <ul className="m-0 list-none p-0">
          {tasks.map((t) => (
            <TaskRow key={t.id} task={t} workflow={workflow} />
          ))}
        </ul>
      )}
      <WorkflowStatus workflow={workflow} />
    </section>
  );
}

function useExpected(record: ClientRecord | null, plan: Plan): MonitoringExpected | null {
  const core = useCore();
  try {
    return monitoringExpected(core, record ?? {}, plan);
  } catch (e) {
    logRecovered('agencyWorkflow.ui.monitoringExpected', e);
    return null;
  }
}

export function ObservedVersusPlan({
  workflow,
  plan,
  householdOpen,
}: {
  workflow: AgencyWorkflow;
  plan: Plan;
  householdOpen: boolean;
}) {
  const core = useCore();
  const expected = useExpected(workflow.record, plan);
  const implemented = expected?.implemented === true;
  const expectedLabel = implemented ? 'Implemented plan' : 'Current working plan';
  const [label, setLabel] = useState('Investable assets');
  const [asOf, setAsOf] = useState(() => localDate(new Date()));
  // Until edited, the expected amount follows the plan the comparison is made against.
  const [expectedText, setExpectedText] = useState<string | null>(null);
  const [observedText, setObservedText] = useState('');
  const [evidence, setEvidence] = useState('');
  const [note, setNote] = useState('');
  const [recording, setRecording] = useState(false);
  const expectedShown = expectedText ?? (expected ? String(Math.round(expected.investable)) : '');
  const expectedAmount = expectedShown.trim() === '' ? NaN : Number(expectedShown);
  const observedAmount = observedText.trim() === '' ? NaN : Number(observedText);
  const ready =
    workflow.available &&
    !recording &&
    label.trim() !== '' &&
    asOf !== '' &&
    Number.isFinite(expectedAmount) &&
    Number.isFinite(observedAmount) &&
    evidence.trim() !== '';
  const lines = comparisonLines(core, workflow.reconciliations);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (!ready) return;
    setRecording(true);
    const ok = await workflow.addReconciliation({
      id: crypto.randomUUID(),
      asOfDate: asOf,
      label: label.trim(),
      expected: expectedAmount,
      observed: observedAmount,
      evidence: evidence.trim(),
      note: note.trim(),
    });
    setRecording(false);
    if (ok) {
      setObservedText('');
      setEvidence('');
      setNote('');
    }
  };

  const heading = implemented ? 'Observed versus implemented plan' : 'Observed versus current working plan';
  return (
    <section aria-label={heading} className={card}>
      <div>
        <h2 className="m-0 text-base font-semibold text-slate-800">{heading}</h2>
        <p className="m-0 text-xs text-slate-500">
          {implemented
            ? `Expected values come from the implemented “${expected?.scenarioName ?? ''}” version retained on ${(expected?.implementedAt ?? '').slice(0, 10)}.`
            : 'Record the source and both values. Until an implemented-plan snapshot is retained, expected means the plan open now, not the original agreement.'}
        </p>
        <p className="m-0 text-xs text-slate-500" data-testid="comparison-count">
          {lines.length} {lines.length === 1 ? 'comparison' : 'comparisons'}
        </p>
      </div>
      {!expected && (
        <p role="alert" className="m-0 text-sm text-red-700">
          The implemented plan version could not be read, so no expected amount is offered.
        </p>
      )}
      <form className="grid gap-2 sm:grid-cols-2 lg:grid-cols-3" onSubmit={(e) => void submit(e)}>
        <label className="text-xs text-slate-600">
          What is being reconciled
          <input className={field} value={label} onChange={(e) => setLabel(e.target.value)} />
        </label>
        <label className="text-xs text-slate-600">
          As of
          <input type="date" className={field} value={asOf} onChange={(e) => setAsOf(e.target.value)} />
        </label>
        <label className="text-xs text-slate-600">
          {expectedLabel}
          <input
            type="number"
            min={0}
            step={100}
            className={field}
            value={expectedShown}
            onChange={(e) => setExpectedText(e.target.value)}
          />
        </label>
        <label className="text-xs text-slate-600">
          Observed
          <input
            type="number"
            min={0}
            step={100}
            className={field}
            placeholder="Statement value"
            value={observedText}
            onChange={(e) => setObservedText(e.target.value)}
          />
        </label>
        <label className="text-xs text-slate-600">
          Evidence source
          <input
            className={field}
            placeholder="Custodian statement dated…, account feed, client confirmation…"
            value={evidence}
            onChange={(e) => setEvidence(e.target.value)}
          />
        </label>
        <label className="text-xs text-slate-600">
          Explanation or follow-up
          <input
            className={field}
            placeholder="Contribution, withdrawal, market movement, missing account…"
            value={note}
            onChange={(e) => setNote(e.target.value)}
          />
        </label>
        <div>
          <button type="submit" className="take2-primary-command" disabled={!ready}>
            {recording ? 'Recording…' : 'Record comparison'}
          </button>
        </div>
      </form>
      {!householdOpen ? (
        <p className="m-0 text-sm text-slate-500">
          Open this plan from a household folder to retain reconciliation evidence.
        </p>
      ) : lines.length === 0 ? (
        <p className="m-0 text-sm text-slate-500">No monitoring comparison has been recorded for this household yet.</p>
      ) : (
        <ul className="m-0 list-none p-0">
          {lines.map((l) => (
            <li key={l.entry.id} data-testid="comparison" className="border-t border-slate-100 py-2 text-sm">
              <div className="flex flex-wrap gap-x-3">
                <span className="font-semibold text-slate-800">{l.entry.asOfDate}</span>
                <span className="text-slate-800">{l.entry.label}</span>
                <span className="text-xs text-slate-500">{l.entry.evidence}</span>
              </div>
              <div className="flex flex-wrap gap-x-4 text-xs text-slate-600">
                <span>
                  {implemented ? 'Implemented plan' : 'Working plan'} {l.expected}
                </span>
                <span>Observed {l.observed}</span>
                <span data-testid="difference">
                  Difference {l.difference} · {l.percent}
                </span>
              </div>
              {l.entry.note && <p className="m-0 text-xs text-slate-500">{l.entry.note}</p>}
            </li>
          ))}
        </ul>
      )}
      <WorkflowStatus workflow={workflow} />
    </section>
  );
}

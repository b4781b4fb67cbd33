// The scenario stack: the household's saved questions switched on and off and read
// together, without changing the plan. The arrangement is kept with the household (its
// save refused when another view changed the stack meanwhile) and the combined run
// is answered in the what-if worker, so ticking a box never holds up the page.
import { useMemo, useState } from 'react';
import { Link } from 'react-router';
import { reconcileWhatIfSelection, type WhatIfStackRun } from '../../core/whatif';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { isBuiltAddress } from '../practice/built';
import { planKey, useKeptRun, useYearContext } from '../whatif/useWhatIfAnswer';
import type { WhatIfRequest } from '../../workers/whatIfAnswers';
import { WorkflowStatus } from './MonitorBoards';
import {
  boardArrangement,
  changeCount,
  combinedHref,
  enabledCountLine,
  stackKey,
  stackPanel,
  toggledStack,
  type StackArrangement,
} from './scenarioBoards';
import type { AgencyWorkflow } from './useAgencyWorkflow';

function Figure({ label, value }: { label: string; value: string }) {
  return (
    <div className="rounded-md bg-slate-50 p-2">
      <dt className="text-xs text-slate-500">{label}</dt>
      <dd className="m-0 font-semibold text-slate-800">{value}</dd>
    </div>
  );
}

export function ScenarioStack({
  workflow,
  householdOpen,
  meeting,
}: {
  workflow: AgencyWorkflow;
  householdOpen: boolean;
  meeting: boolean;
}) {
  const core = useCore();
  const { plan } = usePlanStore();
  const options = useYearContext(plan);
  const [local, setLocal] = useState<StackArrangement | null>(null);
  const ids = plan.whatIfs.map((w) => w.id);
  const stored = reconcileWhatIfSelection(core, workflow.stack, ids);
  const entries = boardArrangement(stored, local);
  const enabledIds = entries.filter((e) => e.enabled).map((e) => e.whatIfId);
  const key = `stack|${planKey(plan)}|${enabledIds.join(',')}|${options.originYear}`;
  const request = useMemo<WhatIfRequest | null>(
    () => (enabledIds.length ? { name: 'runWhatIfStack', args: { plan, options, selectedIds: enabledIds } } : null),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [key],
  );
  const run = useKeptRun<WhatIfStackRun>(request, key);
  if (plan.whatIfs.length === 0) return null;

  const byId = new Map(plan.whatIfs.map((w) => [w.id, w]));
  const panel = stackPanel(core, enabledIds.length, run.value, run.error);
  const toggle = (whatIfId: string) => {
    const next = toggledStack(entries, whatIfId);
    setLocal({ entries: next, madeFrom: stackKey(stored) });
    if (householdOpen && workflow.available) void workflow.saveScenarioStack(next);
  };
  const title = meeting ? 'Scenarios on the table' : 'Scenario stack';
  const conflict = panel.kind === 'conflict';

  return (
    <section
      id="scenario-stack"
      aria-label={title}
      className="space-y-3 rounded-lg border border-slate-200 bg-white p-4"
      data-testid="scenario-stack"
    >
      <div>
        <h2 className="m-0 text-base font-semibold text-slate-800">{title}</h2>
        <p className="m-0 text-xs text-slate-500">
          Enable saved questions and read their combined effect without changing the plan. The meeting running order
          sets their sequence.
        </p>
      </div>
      <div className="grid gap-3 lg:grid-cols-2">
        <ol className="m-0 list-none space-y-1 p-0">
          {entries.map((e, i) => {
            const w = byId.get(e.whatIfId);
            if (!w) return null;
            return (
              <li key={e.whatIfId} className="flex items-center gap-2 border-t border-slate-100 py-1.5 text-sm">
                <input
                  type="checkbox"
                  aria-label={`Enable ${w.name}`}
                  checked={e.enabled}
                  onChange={() => toggle(e.whatIfId)}
                />
                <span className="w-5 text-right text-xs text-slate-400">{i + 1}</span>
                <span className="min-w-0 flex-1">
                  <span className="block font-medium text-slate-800">{w.name}</span>
                  <span className="block text-xs text-slate-500">{changeCount(w.changes.length)}</span>
                </span>
              </li>
            );
          })}
        </ol>
        <div className="space-y-2 rounded-md border border-slate-100 p-3 text-sm" data-testid="stack-result">
          <p className="m-0 text-xs font-semibold uppercase tracking-wide text-slate-500">
            {enabledCountLine(enabledIds.length)}
          </p>
          {panel.kind === 'none' && (
            <>
              <p className="m-0 font-semibold text-slate-800">Current plan only</p>
              <p className="m-0 text-slate-600">Enable a scenario to calculate a combined result.</p>
            </>
          )}
          {panel.kind === 'pending' && <p className="m-0 text-slate-500">Calculating the combined result…</p>}
          {panel.kind === 'conflict' && (
            <>
              <p className="m-0 font-semibold text-amber-800">Resolve overlapping instructions</p>
              <p className="m-0 text-slate-600">
                Two enabled scenarios change the same plan setting. Disable one before comparing the result.
              </p>
              <ul className="m-0 list-disc pl-5 text-xs text-slate-600">
                {panel.lines.map((l) => (
                  <li key={l}>{l}</li>
                ))}
              </ul>
            </>
          )}
          {panel.kind === 'refused' && (
            <>
              <p className="m-0 font-semibold text-red-800">Cannot calculate this stack</p>
              <p className="m-0 text-slate-600">{panel.reason}</p>
            </>
          )}
          {panel.kind === 'ok' && (
            <>
              <p className="m-0 font-semibold text-slate-800">{panel.verdictLine}</p>
              <dl className="m-0 grid grid-cols-3 gap-2">
                <Figure label="Money lasts" value={panel.moneyLasts} />
                <Figure label="Ending balance" value={panel.ending} />
                <Figure label="Lifetime tax" value={panel.tax} />
              </dl>
            </>
          )}
          {enabledIds.length > 0 && !conflict && isBuiltAddress('/zazeraz') && (
            <Link to={combinedHref(enabledIds)} className="text-xs font-semibold text-blue-600 hover:underline">
              Open combined ZazEraz
            </Link>
          )}
        </div>
      </div>
      <p className="m-0 text-xs text-slate-500">
        {householdOpen
          ? 'Stack order saved with this household.'
          : 'Open a household to retain this stack between meetings.'}
      </p>
      <WorkflowStatus workflow={workflow} />
    </section>
  );
}

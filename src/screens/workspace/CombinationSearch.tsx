// "Search the saved possibilities": sets of the household's saved what-ifs answered
// together in a background worker (two projections for each set tested), the best five
// for the chosen objective, and a row made the household's stack in one step.
import { useEffect, useState } from 'react';
import { Link } from 'react-router';
import { currentRefDataFingerprint } from '../../core/refdata';
import { combinationSearchCall, type CombinationObjective, type ScenarioCombinationSearch } from '../../core/workspace';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { logRecovered } from '../../storage/log';
import { ProgressCallClient } from '../../workers/progressCall';
import { isBuiltAddress } from '../practice/built';
import { yearContext } from '../../state/years';
import { WorkflowStatus } from './MonitorBoards';
import { combinationLines, combinationSummary, combinedHref, OBJECTIVES, stackKey, stackOfRow } from './scenarioBoards';
import type { AgencyWorkflow } from './useAgencyWorkflow';

const SEARCH_FAILED = 'The combinations could not be calculated.';

export function CombinationSearch({ workflow, householdOpen }: { workflow: AgencyWorkflow; householdOpen: boolean }) {
  const core = useCore();
  const { plan } = usePlanStore();
  const [client] = useState(() => new ProgressCallClient());
  useEffect(() => () => client.terminate(), [client]);
  const [objective, setObjective] = useState<CombinationObjective>('runway');
  const [running, setRunning] = useState(false);
  const [result, setResult] = useState<ScenarioCombinationSearch | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [selected, setSelected] = useState<string | null>(null);
  const saved = plan.whatIfs.length;

  if (saved === 0)
    return (
      <section
        aria-label="Search the saved possibilities"
        className="space-y-2 rounded-lg border border-slate-200 bg-white p-4"
      >
        <h2 className="m-0 text-base font-semibold text-slate-800">Search the saved possibilities</h2>
        <p className="m-0 text-sm font-semibold text-slate-700">No saved scenarios yet</p>
        <p className="m-0 text-sm text-slate-500">
          Build and save the client&apos;s questions first; this search combines them.
        </p>
        <Link to="/but-what-if" className="take2-secondary-command inline-flex">
          Build scenario
        </Link>
      </section>
    );

  const choose = (next: CombinationObjective) => {
    setObjective(next);
    setResult(null);
    setFailure(null);
    setSelected(null);
  };
  const run = () => {
    setRunning(true);
    setResult(null);
    setFailure(null);
    setSelected(null);
    const refData = currentRefDataFingerprint() ?? undefined;
    void client.runCall(combinationSearchCall(plan, objective, yearContext(core, plan), refData)).then((r) => {
      if (!r.latest) return;
      setRunning(false);
      if (r.result) setResult(r.result);
      else {
        logRecovered('agencyWorkflow.ui.combinationSearch', r.error);
        setFailure(r.error || SEARCH_FAILED);
      }
    });
  };
  const takeStack = async (ids: string[]) => {
    const ok = await workflow.saveScenarioStack(stackOfRow(ids), 'searchedScenarioStack');
    if (ok) setSelected(stackKey(stackOfRow(ids)));
  };

  return (
    <section
      aria-label="Search the saved possibilities"
      className="space-y-3 rounded-lg border border-slate-200 bg-white p-4"
      data-testid="combination-search"
    >
      <div>
        <h2 className="m-0 text-base font-semibold text-slate-800">Search the saved possibilities</h2>
        <p className="m-0 text-xs text-slate-500">
          Test sets of the scenarios already built for this household, preserving their saved projection order. Results
          are strongest among the sets tested, not a universal recommendation.
        </p>
      </div>
      <div className="flex flex-wrap items-center gap-3">
        <div role="radiogroup" aria-label="Rank for" className="flex items-center gap-1 text-xs">
          <span className="mr-1 text-slate-600">Rank for</span>
          {OBJECTIVES.map(([value, label]) => (
            <button
              key={value}
              type="button"
              role="radio"
              aria-checked={objective === value}
              disabled={running}
              onClick={() => choose(value)}
              className={`rounded-md border px-2 py-1 ${
                objective === value
                  ? 'border-emerald-700 bg-emerald-700 text-white'
                  : 'border-slate-300 bg-white text-slate-700'
              }`}
            >
              {label}
            </button>
          ))}
        </div>
        <button type="button" className="take2-primary-command" disabled={running} onClick={run}>
          {running ? 'Testing…' : 'Run combination search'}
        </button>
      </div>
      <p className="m-0 text-xs text-slate-500">Up to 63 scenario sets per run; every scenario is tested alone first</p>
      {failure && (
        <p role="alert" className="m-0 text-sm text-red-700">
          {failure}
        </p>
      )}
      {result && (
        <>
          <p className="m-0 text-sm text-slate-700" data-testid="combination-summary">
            {combinationSummary(result, saved)}
          </p>
          <ol className="m-0 list-none space-y-2 p-0">
            {combinationLines(core, result).map((line) => {
              const chosen = selected === stackKey(stackOfRow(line.ids));
              return (
                <li
                  key={line.ids.join(',')}
                  data-testid="combination-row"
                  className={`flex flex-wrap items-center gap-x-4 gap-y-1 rounded-md border p-2 text-sm ${
                    chosen ? 'border-emerald-500 bg-emerald-50' : 'border-slate-200'
                  }`}
                >
                  <span className="w-6 text-right font-semibold text-slate-500">{line.rank}</span>
                  <span className="min-w-0 flex-1">
                    <span className="block font-medium text-slate-900">{line.names}</span>
                    <span className="block text-xs text-slate-500">{line.tested}</span>
                  </span>
                  <span className="text-xs text-slate-600">
                    Money lasts <strong className="text-slate-800">{line.moneyLasts}</strong>
                  </span>
                  <span className="text-xs text-slate-600">
                    Ending balance <strong className="text-slate-800">{line.ending}</strong>
                  </span>
                  <span className="text-xs text-slate-600">
                    Lifetime tax <strong className="text-slate-800">{line.tax}</strong>
                  </span>
                  <button
                    type="button"
                    className="take2-secondary-command"
                    aria-pressed={chosen}
                    disabled={!householdOpen || !workflow.available}
                    onClick={() => void takeStack(line.ids)}
                  >
                    Use stack
                  </button>
                  {isBuiltAddress('/zazeraz') && (
                    <Link to={combinedHref(line.ids)} className="text-xs font-semibold text-blue-600 hover:underline">
                      Inspect
                    </Link>
                  )}
                </li>
              );
            })}
          </ol>
        </>
      )}
      <WorkflowStatus workflow={workflow} />
    </section>
  );
}

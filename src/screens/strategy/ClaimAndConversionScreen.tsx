// The claim-and-conversion workroom: claim ages and Roth conversion strategies searched
// together by the core (`searchClaimAndConversion`, in the background progress worker;
// a new run supersedes the one before it), the best row applied to the plan or kept as
// a saved what-if, and the recommendation checked against the plan on 200 paired
// market histories (`strategyConfidence`). Every figure is the core's.
import { useEffect, useMemo, useRef, useState } from 'react';
import {
  BreadcrumbLink,
  Button,
  CommonScreenHeader,
  HoverTip,
  Icon,
  LearnMore,
  SectionPanel,
  Spinner,
} from '../../components';
import {
  claimAndConversionCall,
  planForRow,
  rowWhatIfChanges,
  type JointTimingRow,
  type JointTimingSearch,
} from '../../core/strategySearch';
import type { StrategyConfidence } from '../../core/timing';
import { logError } from '../../app/diagnostics';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { upsertWhatIf } from '../../storage/scenarioSets';
import { whatIfEntry } from './saveWhatIf';
import { ProgressCallClient } from '../../workers/progressCall';
import type { Progress } from '../../workers/protocol';
import { formatCurrency } from '../results/format';
import { PairedStressTable, type PairedStressRow } from './StrategyKit';
import { useFiguresPlan } from './figuresPlan';
import {
  CLAIM_CONVERSION_STRESS_DRAW,
  CLAIM_CONVERSION_VIEWS,
  ROWS_SHOWN,
  costComparison,
  planChangeText,
  rowBadges,
  rowTone,
  runButtonText,
  savedRowNaming,
  verdictOf,
  windowText,
  type ClaimConversionView,
  type RowTone,
} from './claimConversion';
import { whole } from './rothConversion';
import { ViewButtons } from './ViewButtons';

const ROW_TONE: Record<RowTone, string> = {
  green: 'bg-green-50',
  grey: 'bg-slate-100',
  amber: 'bg-amber-50',
};

const VERDICT_TONE = {
  green: 'border-green-200 bg-green-50 text-green-900',
  grey: 'border-slate-200 bg-slate-50 text-slate-700',
  plain: 'border-slate-200 bg-white text-slate-800',
} as const;

function failureSentence(what: string, error: string | undefined): string {
  return `${what} could not be completed: ${error ?? 'the background search stopped'}. Nothing in the plan changed; run it again.`;
}

function WhyTogether() {
  return (
    <LearnMore title="Why these two decisions cannot be taken in turn">
      <p>
        The claiming workroom holds the plan’s Roth conversions fixed while it compares claim ages, and the Roth
        workroom holds the claim ages fixed while it compares conversions. Each answer depends on the other: the claim
        age fixes the year benefits start, and the years before that start, with wages gone and no benefit yet, are the
        cheapest years to convert. Deciding one first quietly decides the other.
      </p>
      <p>
        This search tries a handful of claim ages — the plan’s own, the best pairs of the household claim grid for a
        couple, and everyone at 62, at full retirement age and at 70 — and crosses each with every conversion strategy,
        run in the window its own claim age leaves open (and in the plan’s own years when it sets them). The best few
        combinations are then run again under every other withdrawal order.
      </p>
      <p>
        Rows are ranked on the balance left at the end of the plan rather than on lifetime tax: paying less tax and
        having more money are not the same thing, because a conversion pays tax early to pay less later. An ending
        balance counts a Roth dollar and a pre-tax dollar alike, although the pre-tax dollar still owes income tax, so
        the ranking understates conversions; that is why the Roth share of each balance is shown beside it.
      </p>
    </LearnMore>
  );
}

function SummaryStrip({ result }: { result: JointTimingSearch }) {
  const items: Array<[string, string]> = [
    ['Recommended timing', result.best.claimLabel],
    ['Roth approach', result.best.conversionLabel],
    ['Ending balance', formatCurrency(result.best.terminalBalance)],
    ['Plan change', planChangeText(result)],
  ];
  return (
    <dl className="m-0 grid grid-cols-2 gap-3 rounded-lg border border-slate-200 bg-slate-50 p-3 lg:grid-cols-4">
      {items.map(([label, value]) => (
        <div key={label}>
          <dt className="text-xs text-slate-500">{label}</dt>
          <dd className="m-0 text-sm font-semibold text-slate-900" data-testid={`cc-strip-${label}`}>
            {value}
          </dd>
        </div>
      ))}
    </dl>
  );
}

function DecisionView({
  result,
  onApply,
  onSave,
}: {
  result: JointTimingSearch;
  onApply: (row: JointTimingRow) => void;
  onSave: (row: JointTimingRow) => void;
}) {
  const verdict = verdictOf(result);
  return (
    <div className="space-y-3">
      <div className="flex flex-wrap gap-2">
        <Button onClick={() => onApply(result.best)} data-testid="cc-apply-best">
          Apply recommendation
        </Button>
        <Button variant="secondary" onClick={() => onSave(result.best)} data-testid="cc-save-best">
          Save as scenario
        </Button>
      </div>
      <div className={`space-y-1 rounded-lg border p-3 text-sm ${VERDICT_TONE[verdict.tone]}`} data-testid="cc-verdict">
        {verdict.lines.map((l, i) => (
          <p key={i} className={`m-0 ${i === 0 ? 'font-semibold' : ''}`}>
            {l}
          </p>
        ))}
      </div>
      {verdict.notes.map((n, i) => (
        <p key={i} className="m-0 text-sm text-slate-700">
          {n}
        </p>
      ))}
    </div>
  );
}

function AlternativesView({
  result,
  onApply,
  onSave,
}: {
  result: JointTimingSearch;
  onApply: (row: JointTimingRow) => void;
  onSave: (row: JointTimingRow) => void;
}) {
  const rows = result.cells.slice(0, ROWS_SHOWN);
  const cost = costComparison(result);
  return (
    <div className="space-y-2">
      <div className="overflow-x-auto">
        <table className="w-full text-xs" data-training-id="training-claim-conversion-table" data-testid="cc-table">
          <thead className="text-left text-slate-600">
            <tr>
              <th className="px-2 py-1">Claim ages</th>
              <th className="px-2 py-1">Conversions</th>
              <th className="px-2 py-1">Window</th>
              <th className="px-2 py-1">Withdrawal order</th>
              <th className="px-2 py-1 text-right">Ending balance</th>
              <th className="px-2 py-1 text-right">of which Roth</th>
              <th className="px-2 py-1 text-right">Income taxes (lifetime) + surcharges</th>
              <th className="px-2 py-1" />
            </tr>
          </thead>
          <tbody>
            {rows.map((row, i) => {
              const tone = rowTone(result, row);
              return (
                <tr key={i} className={`border-t border-slate-100 ${tone ? ROW_TONE[tone] : ''}`}>
                  <td className="px-2 py-1">
                    {row.claimLabel}
                    {rowBadges(result, row).map((b) => (
                      <span key={b} className="ml-1 rounded-full bg-white px-1.5 py-0.5 text-[10px] text-slate-600">
                        {b}
                      </span>
                    ))}
                  </td>
                  <td className="px-2 py-1">{row.conversionLabel}</td>
                  <td className="px-2 py-1">{windowText(row)}</td>
                  <td className="px-2 py-1">{row.withdrawalLabel ?? 'Your current order'}</td>
                  <td className="px-2 py-1 text-right">{formatCurrency(row.terminalBalance)}</td>
                  <td className="px-2 py-1 text-right">{formatCurrency(row.terminalRoth)}</td>
                  <td className="px-2 py-1 text-right">{formatCurrency(row.combinedCost)}</td>
                  <td className="space-x-1 whitespace-nowrap px-2 py-1 text-right">
                    <Button size="sm" variant="secondary" onClick={() => onApply(row)}>
                      Apply
                    </Button>
                    <Button size="sm" variant="ghost" onClick={() => onSave(row)}>
                      Save
                    </Button>
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      </div>
      <p className="m-0 text-xs text-slate-600" data-testid="cc-count">
        {result.simulationCount} full projections ran; the {rows.length} best are shown.
      </p>
      <p className="m-0 text-xs text-slate-600">
        Green is the best combination found, gray is what the plan says today, and amber is where deciding one screen at
        a time lands. Rows are ranked on the ending balance of the single projected path, which counts a Roth dollar and
        a pre-tax dollar alike and so understates conversions. Applying a row sets both claim ages, the conversion
        strategy and its window, and the withdrawal order.
      </p>
      {cost && (
        <p className="m-0 text-sm text-slate-700" data-testid="cc-cost-line">
          <strong>Ranked on tax instead, a different row wins.</strong> On income tax plus{' '}
          <HoverTip text="IRMAA: the income-related monthly adjustment added to Medicare Part B and D premiums when income two years earlier was above a threshold.">
            Medicare surcharges
          </HoverTip>{' '}
          less any marketplace credit, the cheapest of these is {cost.row.claimLabel} with {cost.row.conversionLabel} —{' '}
          {cost.cheaper} less than the row above, while ending {cost.lower} lower. Paying less tax and having less money
          are not the same thing, which is why this screen ranks on the second.
        </p>
      )}
    </div>
  );
}

function StressEvidence({ c }: { c: StrategyConfidence }) {
  const decided = c.nPaths - c.tiedPaths;
  const rows: PairedStressRow[] = [
    ['Money lasted the full horizon', (s) => whole(s.successRate)],
    ['Essential spending stayed covered', (s) => whole(s.floorSuccessRate)],
    ['Left at the end, middle outcome', (s) => formatCurrency(s.terminalNetWorth.p50)],
    ['Left at the end, worst tenth', (s) => formatCurrency(s.terminalNetWorth.p10)],
  ];
  return (
    <div className="space-y-2 text-sm" data-testid="cc-stress-result">
      {decided === 0 ? (
        <p className="m-0">
          The two came out identical on every market history simulated — on this plan the change makes no measurable
          difference either way.
        </p>
      ) : (
        <p className="m-0">
          The recommended combination ends with more than your current plan in {whole(c.winRate)} of the market
          histories simulated.{' '}
          {c.winRate >= 0.8
            ? 'That is a robust answer rather than an artefact of the single projected path.'
            : 'That is not decisive — the two are close enough that ordinary market variation can reorder them.'}
        </p>
      )}
      <PairedStressTable c={c} rows={rows} currentLabel="Your plan" />
      <p className="m-0 text-xs text-slate-600">
        Both were run against the same random market histories, one pair at a time, so every difference above is the
        strategy and not the draw. This does not change what the search recommends — it says how much to trust it.
      </p>
    </div>
  );
}

export default function ClaimAndConversionScreen() {
  const core = useCore();
  const { plan: livePlan, refData, updatePlan } = usePlanStore();
  const plan = useFiguresPlan(livePlan);
  const hasClaimant = useMemo(() => core.call<unknown[]>('claimantsOf', { plan }).length > 0, [core, plan]);
  const [result, setResult] = useState<JointTimingSearch | null>(null);
  const [running, setRunning] = useState(false);
  const [progress, setProgress] = useState<Progress | null>(null);
  const [stress, setStress] = useState<StrategyConfidence | null>(null);
  const [stressRunning, setStressRunning] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const [savedName, setSavedName] = useState<string | null>(null);
  const [view, setView] = useState<ClaimConversionView>('decision');
  const searchClient = useRef<ProgressCallClient | null>(null);
  const stressClient = useRef<ProgressCallClient | null>(null);
  useEffect(
    () => () => {
      searchClient.current?.terminate();
      stressClient.current?.terminate();
    },
    [],
  );

  const runSearch = async () => {
    searchClient.current ??= new ProgressCallClient();
    setRunning(true);
    setProgress({ done: 0, total: 0 });
    const r = await searchClient.current.runCall(claimAndConversionCall(plan, { currentYear, refData }), setProgress);
    if (!r.latest) return;
    setRunning(false);
    setProgress(null);
    if (r.error !== undefined || r.result === null) {
      // A failed run keeps the last answer on screen and says why it was not replaced.
      logError('window.error', new Error(r.error ?? 'The joint timing search returned no answer.'));
      setMessage(
        r.error === undefined && r.result === null
          ? 'The search found no Social Security record with a benefit amount to compare. Nothing in the plan changed.'
          : failureSentence('The joint timing search', r.error),
      );
      return;
    }
    setResult(r.result);
    setView('decision');
    setStress(null);
    stressClient.current?.cancel();
    setStressRunning(false);
    setMessage(null);
  };

  const rowPlan = (row: JointTimingRow) => (result ? planForRow(core, livePlan, result, row) : null);

  const apply = (row: JointTimingRow) => {
    const next = rowPlan(row);
    if (!next) {
      setMessage('This plan changed since the search ran, so that row no longer describes it. Run the search again.');
      return;
    }
    setMessage(null);
    // The row's plan carries the figures; the plan's own view settings and saved material stay.
    updatePlan((p) => ({ ...p, income: next.income, retirement: next.retirement }));
  };

  const save = (row: JointTimingRow) => {
    const built = rowPlan(row);
    if (!built) {
      setMessage('That row no longer matches the search. Run it again.');
      return;
    }
    const { changes, conversion } = rowWhatIfChanges(core, livePlan, built, currentYear, false);
    const saved = whatIfEntry(core, livePlan, savedRowNaming(row, conversion), changes);
    if ('reason' in saved) {
      setMessage(saved.reason);
      return;
    }
    const entry = saved.entry;
    setMessage(null);
    updatePlan((p) => upsertWhatIf(p, entry));
    setSavedName(entry.name);
  };

  const runStress = async () => {
    if (!result) return;
    const candidate = rowPlan(result.best);
    if (!candidate) {
      setMessage('This plan changed since the search ran. Run it again before stress-testing the answer.');
      return;
    }
    stressClient.current ??= new ProgressCallClient();
    setStressRunning(true);
    const r = await stressClient.current.run<StrategyConfidence>('strategyConfidence', {
      current: livePlan,
      candidate,
      currentYear,
      refData,
      metric: 'terminalNetWorth',
      draw: CLAIM_CONVERSION_STRESS_DRAW,
    });
    if (!r.latest) return;
    setStressRunning(false);
    if (r.result) setStress(r.result);
    else {
      logError('window.error', new Error(r.error ?? 'The stress check failed.'));
      setMessage(failureSentence('The stress check', r.error));
    }
  };

  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader
        eyebrow="Plan / Coordinated income and tax"
        heading={<span data-training-id="training-claim-conversion-summary">Claiming and Roth timing</span>}
        question="How should Social Security claiming and Roth conversions be timed together?"
        actions={
          <>
            <BreadcrumbLink
              className="flex items-center gap-1 text-sm text-blue-600 hover:underline"
              to="/strategy-hub"
            >
              <Icon name="strategy" size={14} />
              Strategy workrooms
            </BreadcrumbLink>
            <BreadcrumbLink className="text-sm text-blue-600 hover:underline" to="/but-what-if">
              {result ? 'Open saved scenarios' : 'Open Scenario Builder'}
            </BreadcrumbLink>
            {result && (
              <ViewButtons
                name="Joint timing search view"
                views={CLAIM_CONVERSION_VIEWS}
                view={view}
                setView={setView}
              />
            )}
          </>
        }
      />
      {!hasClaimant ? (
        <SectionPanel title="Social Security benefit record needed">
          <p className="m-0 text-sm text-slate-700">
            Add a benefit record before comparing claim ages with Roth conversions.
          </p>
          <BreadcrumbLink className="mt-2 inline-block text-sm text-blue-600 hover:underline" to="/ss-optimizer">
            Open Social Security records
          </BreadcrumbLink>
        </SectionPanel>
      ) : (
        <SectionPanel title="Joint timing search" help={<WhyTogether />}>
          <div className="space-y-3">
            <div className="flex flex-wrap items-center gap-3">
              <p className="m-0 text-sm text-slate-700">
                Compare the claim dates and Roth-conversion windows that fit this household’s plan.
              </p>
              <Button
                onClick={() => void runSearch()}
                disabled={running}
                data-training-id="training-claim-conversion-run"
                data-testid="cc-run"
              >
                {running && <Spinner />}
                {runButtonText(running, progress, !!result)}
              </Button>
            </div>
            {savedName && (
              <p className="m-0 text-sm text-green-800" data-testid="cc-saved">
                Saved as “{savedName}” — open it on But What If, or put it on a client’s ladder. Your plan is unchanged.
              </p>
            )}
            {message && (
              <p className="m-0 rounded border border-amber-200 bg-amber-50 p-2 text-sm text-amber-900" role="alert">
                {message}
              </p>
            )}
            {result && (
              <>
                <SummaryStrip result={result} />
                {view === 'decision' && <DecisionView result={result} onApply={apply} onSave={save} />}
                {view === 'alternatives' && <AlternativesView result={result} onApply={apply} onSave={save} />}
                {view === 'evidence' && (
                  <div className="space-y-2">
                    <h3 className="m-0 text-sm font-semibold text-slate-800">Market stress check</h3>
                    <p className="m-0 text-sm text-slate-700">
                      Tests the recommendation and the current plan against the same market histories.
                    </p>
                    <Button
                      variant="secondary"
                      onClick={() => void runStress()}
                      disabled={stressRunning}
                      data-training-id="training-claim-conversion-stress-test"
                    >
                      {stressRunning ? 'Checking…' : stress ? 'Check again' : 'Run stress check'}
                    </Button>
                    {stress ? (
                      <StressEvidence c={stress} />
                    ) : (
                      <p className="m-0 text-sm text-slate-500">
                        No market-stress result has been run for this recommendation.
                      </p>
                    )}
                  </div>
                )}
              </>
            )}
          </div>
        </SectionPanel>
      )}
    </div>
  );
}

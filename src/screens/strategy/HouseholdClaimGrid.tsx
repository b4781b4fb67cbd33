// The household claim-age grid: every pair of whole-year claim ages scored by the
// household's lifetime Social Security dollars under an objective (the core's
// `householdClaimView`), the every-month search and the full-plan ranking of the
// grid's pairs, both in a background worker with progress. Each answer is kept with the
// grid's inputs key it ran under and shown only while that key holds. Every pair is
// applied with the core's `applyClaimPair`.
import { useMemo, useState } from 'react';
import { Button, HoverTip, PercentInput, NumericInput } from '../../components';
import type { Plan } from '../../core/generated/plan';
import type { CoreCall } from '../../core';
import {
  applyClaimPair,
  householdClaimView,
  householdMonthlyPairCall,
  rankHouseholdClaimPairsCall,
  type ClaimObjective,
  type HouseholdClaimView,
  type HouseholdMonthlyPair,
  type HouseholdRanking,
} from '../../core/timing';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import type { Progress } from '../../workers/protocol';
import { withNamedRefData } from '../../workers/refData';
import { formatClaimAge } from '../household/householdCore';
import { compactBalance, gridCellColour, OBJECTIVE_LABEL, samePair, stagesDisagree } from './claimRoom';
import { CompactCell, ScanProgress } from './StrategyKit';
import { useClaimRoomRun } from './useClaimRoomRun';

interface Settings {
  endAge: number | null;
  objective: ClaimObjective | null;
  survivorWeight: number | null;
}

const OBJECTIVES: Array<{ value: ClaimObjective; label: string; trainingId: string; needsWeights: boolean }> = [
  {
    value: 'survivorWeighted',
    label: 'Survivor-weighted',
    trainingId: 'training-ss-optimizer-household-objective-survivor-weighted',
    needsWeights: true,
  },
  {
    value: 'survivorFloor',
    label: 'Survivor floor',
    trainingId: 'training-ss-optimizer-household-objective-survivor-floor',
    needsWeights: true,
  },
  {
    value: 'bothAlive',
    label: 'Both alive',
    trainingId: 'training-ss-optimizer-household-objective-both-alive',
    needsWeights: false,
  },
];

function Failure({ text }: { text: string }) {
  return (
    <p className="m-0 rounded-md border border-red-200 bg-red-50 p-3 text-sm text-red-800" role="alert">
      {text}
    </p>
  );
}

/** One background search of the grid; its answer is kept with the inputs key it ran for. */
function useGridSearch<T extends { key: string }>() {
  const runner = useClaimRoomRun<T>();
  const [result, setResult] = useState<T | null>(null);
  const run = (call: CoreCall<T>) =>
    runner.run(call).then((r) => {
      if (r) setResult(r);
      return r;
    });
  return { ...runner, result, run };
}

export function HouseholdClaimGrid({
  plan,
  onMonthlyPair,
}: {
  plan: Plan;
  onMonthlyPair: (ages: Record<string, number>) => void;
}) {
  const core = useCore();
  const { updatePlan, refData } = usePlanStore();
  const [settings, setSettings] = useState<Settings>({ endAge: null, objective: null, survivorWeight: null });
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [survivorOpen, setSurvivorOpen] = useState(false);
  const monthly = useGridSearch<HouseholdMonthlyPair>();
  const ranking = useGridSearch<HouseholdRanking>();
  const age = (x: number) => formatClaimAge(core, x);

  const computed = useMemo((): { view: HouseholdClaimView | null; error: string | null } => {
    try {
      // On the page the bundle in force is named by its fingerprint, loaded once into this core.
      const inForce = withNamedRefData(core, { refData, currentYear });
      return { view: householdClaimView(core, plan, settings, inForce), error: null };
    } catch (e) {
      return { view: null, error: e instanceof Error ? e.message : String(e) };
    }
  }, [core, plan, settings, refData]);
  if (computed.error) return <Failure text={`The household grid could not be computed: ${computed.error}`} />;
  const view = computed.view;
  if (!view) return null;

  const { a, b, grid } = view;
  const A = a.name;
  const B = b.name;
  const pair = (x: number, y: number) => `${A} ${age(x)} · ${B} ${age(y)}`;
  const objective = OBJECTIVE_LABEL[view.objective];
  const apply = (x: number, y: number) => updatePlan((p) => applyClaimPair(core, p, x, y, Date.now()));
  const inForce = { refData, currentYear };
  const monthlyNow = monthly.result && monthly.result.key === view.key ? monthly.result : null;
  const rankingNow = ranking.result && ranking.result.key === view.key ? ranking.result : null;
  const bestIsCurrent = samePair(grid.bestA, grid.bestB, a.wholeClaimAge, b.wholeClaimAge);
  const current = { ageA: a.claimAge, ageB: b.claimAge };

  const searchMonths = () =>
    void monthly.run(householdMonthlyPairCall(plan, settings, inForce)).then((m) => {
      if (m) onMonthlyPair({ [a.streamId]: m.ageA, [b.streamId]: m.ageB });
    });
  const rank = () =>
    void ranking.run(rankHouseholdClaimPairsCall(plan, settings, inForce)).then((r) => {
      if (r) onMonthlyPair({ [a.streamId]: r.monthly.ageA, [b.streamId]: r.monthly.ageB });
    });

  return (
    <div className="space-y-4 text-sm" data-testid="household-claim-grid">
      <div className="rounded-md border border-emerald-200 bg-emerald-50 p-3" data-testid="household-recommendation">
        <div className="flex flex-wrap items-start justify-between gap-2">
          <div className="font-medium text-slate-800">Recommended claim pair</div>
          <Button size="sm" onClick={() => apply(grid.bestA, grid.bestB)}>
            Use recommendation
          </Button>
        </div>
        {Number.isFinite(grid.max) &&
          (bestIsCurrent ? (
            <p className="m-0 mt-1">
              Your current pair is already the best for {objective} — {A} {age(a.wholeClaimAge)} · {B}{' '}
              {age(b.wholeClaimAge)}.
            </p>
          ) : (
            <p className="m-0 mt-1" data-best-a={grid.bestA} data-best-b={grid.bestB}>
              <strong>
                {A} at {age(grid.bestA)}, {B} at {age(grid.bestB)}
              </strong>{' '}
              scores highest for {objective}
              {view.currentValue !== null && view.currentValue < grid.max && (
                <>
                  {' '}
                  — {compactBalance(grid.max - view.currentValue)} more than your current {age(a.wholeClaimAge)} ·{' '}
                  {age(b.wholeClaimAge)}
                </>
              )}
              .
            </p>
          ))}
      </div>

      <div className="flex flex-wrap items-center gap-2">
        <span>Household Social Security only, scored as {objective} through age</span>
        <NumericInput
          aria-label="End age"
          className="w-16 rounded-md border border-slate-300 px-2 py-1"
          value={view.endAge}
          min={70}
          max={105}
          decimals={0}
          onChange={(v) => setSettings((s) => ({ ...s, endAge: v }))}
        />
        <span>
          {view.endAgeFromLifeExpectancy
            ? `from the longer projected life expectancy (${view.defaultEndAge}).`
            : 'from the plan horizon.'}
        </span>
        <Button size="sm" variant="ghost" onClick={() => setSettingsOpen(!settingsOpen)}>
          {settingsOpen ? 'Hide comparison settings' : 'Adjust comparison'}
        </Button>
      </div>

      {settingsOpen && (
        <div className="space-y-3 rounded-md border border-slate-200 p-3" data-testid="household-settings">
          {!monthlyNow && (
            <div className="space-y-1">
              <Button size="sm" variant="secondary" disabled={monthly.running} onClick={searchMonths}>
                {monthly.running
                  ? 'Searching…'
                  : monthly.result
                    ? 'Search every month again'
                    : 'Search every month, not just birthdays'}
              </Button>
              {monthly.running && monthly.progress && (
                <ScanProgress done={monthly.progress.done} total={monthly.progress.total} />
              )}
              {monthly.result && !monthly.running && (
                <p className="m-0 text-slate-600">
                  The grid&apos;s inputs changed since the last every-month search, so its answer is no longer about
                  this grid. Search again to see the monthly pair for these settings.
                </p>
              )}
              {monthly.failure && (
                <Failure text={`The every-month search could not be completed: ${monthly.failure}`} />
              )}
            </div>
          )}
          {monthlyNow &&
            (monthlyNow.differs ? (
              <div className="space-y-2" data-testid="household-monthly-pair">
                <p className="m-0">
                  Social Security can be claimed in any month, not just on a birthday. Searching every month between 62
                  and 70 puts the best pair at {pair(monthlyNow.ageA, monthlyNow.ageB)}, worth about{' '}
                  {compactBalance(monthlyNow.gain)} more than the best whole-year pair (
                  {pair(monthlyNow.wholeYearA, monthlyNow.wholeYearB)}) weighed the same way. The grid stays in whole
                  years because a month-by-month matrix is unreadable — but the months are yours to keep.
                </p>
                <Button
                  size="sm"
                  data-training-id="training-ss-optimizer-apply-monthly-pair"
                  onClick={() => apply(monthlyNow.ageA, monthlyNow.ageB)}
                >
                  Apply the monthly pair: {pair(monthlyNow.ageA, monthlyNow.ageB)}
                </Button>
              </div>
            ) : (
              <p className="m-0" data-testid="household-monthly-pair">
                Searched every month between 62 and 70: the best pair still falls on the whole years above.
              </p>
            ))}
          <div className="flex flex-wrap gap-2" role="group" aria-label="Household objective">
            {OBJECTIVES.map((o) => (
              <button
                key={o.value}
                type="button"
                aria-pressed={view.objective === o.value}
                disabled={o.needsWeights && !view.weights}
                data-training-id={o.trainingId}
                onClick={() => setSettings((s) => ({ ...s, objective: o.value }))}
                className={`rounded-full border px-3 py-1 text-xs ${view.objective === o.value ? 'border-emerald-700 bg-emerald-700 text-white' : 'border-slate-300 bg-white text-slate-700'} disabled:opacity-50`}
              >
                {o.label}
              </button>
            ))}
          </div>
          {view.weights ? (
            <div className="space-y-1">
              <p className="m-0 text-slate-700">
                Balances both-living and survivor years from this household’s life-expectancy assumptions. Adjust the
                survivor-year weight only when you want to stress-test that emphasis.
                {view.sexesAveraged && ' Sex values are missing, so the life table uses averaged values.'}
              </p>
              <label className="flex items-center gap-2">
                Survivor years weight
                <PercentInput
                  aria-label="Survivor years weight"
                  data-training-id="training-ss-optimizer-survivor-weight-slider"
                  className="w-20 rounded-md border border-slate-300 px-2 py-1"
                  value={view.survivorWeight}
                  min={0}
                  max={100}
                  step={1}
                  decimals={0}
                  nullable={false}
                  onChange={(v) => setSettings((s) => ({ ...s, survivorWeight: v ?? 0 }))}
                />
                %
              </label>
            </div>
          ) : (
            <p className="m-0 text-amber-800">
              Survivor-weighted and survivor-floor modes need both spouses&apos; dates of birth and life-expectancy
              reference data. They are unavailable here rather than falling back to the both-alive answer.
            </p>
          )}
        </div>
      )}

      <div className="overflow-x-auto" data-training-id="training-ss-optimizer-household-grid">
        <table className="border-separate border-spacing-0.5 text-xs" data-testid="household-grid">
          <thead>
            <tr>
              <th className="px-1 text-left font-medium text-slate-500">{A} ↓</th>
              <th colSpan={grid.ages.length} className="text-left font-medium text-slate-500">
                {B} claims at →
              </th>
            </tr>
            <tr>
              <th />
              {grid.ages.map((y) => (
                <th key={y} className="px-1 font-medium text-slate-600">
                  {age(y)}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {grid.ages.map((x, i) => (
              <tr key={x}>
                <th className="px-1 text-right font-medium text-slate-600">{age(x)}</th>
                {grid.ages.map((y, j) => {
                  const value = grid.grid[i][j];
                  const best = x === grid.bestA && y === grid.bestB;
                  const isCurrent = x === a.wholeClaimAge && y === b.wholeClaimAge;
                  return (
                    <td key={y} className="p-0">
                      <button
                        type="button"
                        aria-label={`${A} claims at ${age(x)}; ${B} claims at ${age(y)}; ${compactBalance(value)} lifetime. Apply this pair.`}
                        data-best={best || undefined}
                        data-current={isCurrent || undefined}
                        onClick={() => apply(x, y)}
                        style={{ background: gridCellColour(value, grid.min, grid.max) }}
                        className={`w-16 rounded px-1 py-1 tabular-nums ${best ? 'font-bold outline outline-2 outline-emerald-600' : isCurrent ? 'outline outline-1 outline-slate-800' : ''}`}
                      >
                        {compactBalance(value)}
                      </button>
                    </td>
                  );
                })}
              </tr>
            ))}
          </tbody>
        </table>
        <p className="m-0 mt-1 text-xs text-slate-600">
          Emerald outline = best cell for the selected objective; dark outline = your current pair. Taxes and portfolio
          effects aren&apos;t in this table.
        </p>
      </div>

      {view.weights && view.survivorWeightedBest && (
        <div className="rounded-md border border-slate-200 bg-slate-50 p-3" data-testid="household-lens-check">
          <div className="font-medium">Lens check</div>
          <p className="m-0">
            {samePair(
              view.bothAliveBest.ageA,
              view.bothAliveBest.ageB,
              view.survivorWeightedBest.ageA,
              view.survivorWeightedBest.ageB,
            )
              ? 'Both-alive and survivor-weighted currently pick the same pair. Check a large-earnings-gap plan if you expect survivor weighting to move the higher earner later.'
              : `Both-alive would pick ${pair(view.bothAliveBest.ageA, view.bothAliveBest.ageB)}. Survivor-weighted picks ${pair(view.survivorWeightedBest.ageA, view.survivorWeightedBest.ageB)} because it gives visible weight to the survivor years, when the survivor keeps the higher benefit for life.`}
            {view.survivorFloorBest &&
              !samePair(
                view.survivorFloorBest.ageA,
                view.survivorFloorBest.ageB,
                view.survivorWeightedBest.ageA,
                view.survivorWeightedBest.ageB,
              ) &&
              ` Survivor floor would pick ${pair(view.survivorFloorBest.ageA, view.survivorFloorBest.ageB)}; that lens protects the weaker first-death case rather than maximizing expected dollars.`}
          </p>
        </div>
      )}

      <FullPlanRanking
        ranking={rankingNow}
        stale={!!ranking.result && !rankingNow}
        running={ranking.running}
        progress={ranking.progress}
        failure={ranking.failure}
        current={current}
        pair={pair}
        onRank={rank}
        onApply={apply}
      />

      <div>
        <button type="button" className="font-medium text-slate-700" onClick={() => setSurvivorOpen(!survivorOpen)}>
          {survivorOpen ? '▾' : '▸'} Survivor-adjusted view for your current pair ({age(a.claimAge)} · {age(b.claimAge)}
          )
        </button>
        {survivorOpen && (
          <div className="mt-2 space-y-1 text-slate-700" data-testid="household-survivor-view">
            <p className="m-0">
              This asks how your current claim-age pair looks under each lens. The survivor keeps the higher of the two
              benefits (the SSA survivor rule) — the same rule the app&apos;s survivor scenario applies.
            </p>
            {view.bothAliveCurrent !== null && (
              <p className="m-0">
                If both live to {view.endAge}: {compactBalance(view.bothAliveCurrent)} lifetime household total.
              </p>
            )}
            {view.aDiesFirst && (
              <p className="m-0">
                If {A} passes first at the conditional modeled age ({view.aDiesFirst.deathAge.toFixed(1)}):{' '}
                {compactBalance(view.aDiesFirst.total)} combined ({compactBalance(view.aDiesFirst.survivorTotal)} to {B}{' '}
                as survivor).
              </p>
            )}
            {view.bDiesFirst && (
              <p className="m-0">
                If {B} passes first at the conditional modeled age ({view.bDiesFirst.deathAge.toFixed(1)}):{' '}
                {compactBalance(view.bDiesFirst.total)} combined ({compactBalance(view.bDiesFirst.survivorTotal)} to {A}{' '}
                as survivor).
              </p>
            )}
            <p className="m-0">
              The classic argument for delaying the higher earner&apos;s claim: whichever spouse outlives the other
              keeps the larger of the two benefits for life, so the higher earner&apos;s claim age sets <em>that</em>{' '}
              benefit too. If the higher earner can wait, a later claim age protects the survivor for as long as they
              live.
            </p>
          </div>
        )}
      </div>
    </div>
  );
}

function FullPlanRanking({
  ranking,
  stale,
  running,
  progress,
  failure,
  current,
  pair,
  onRank,
  onApply,
}: {
  ranking: HouseholdRanking | null;
  stale: boolean;
  running: boolean;
  progress: Progress | null;
  failure: string | null;
  current: { ageA: number; ageB: number };
  pair: (x: number, y: number) => string;
  onRank: () => void;
  onApply: (x: number, y: number) => void;
}) {
  const disagree = ranking ? stagesDisagree(ranking.rows, current) : null;
  return (
    <div className="space-y-2" data-testid="household-ranking">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <div className="font-medium text-slate-800">What the household actually keeps</div>
        <Button
          size="sm"
          disabled={running}
          data-training-id="training-ss-optimizer-rank-pairs-full-plan"
          onClick={onRank}
        >
          {running ? 'Running…' : ranking ? 'Re-run full-plan ranking' : 'Rank the best pairs through the whole plan'}
        </Button>
      </div>
      {running && progress && <ScanProgress done={progress.done} total={progress.total} testId="ranking-progress" />}
      {failure && <Failure text={`The full-plan ranking could not be completed: ${failure} Your plan is unchanged.`} />}
      {!ranking && (
        <p className="m-0 text-slate-700">
          The grid scores Social Security dollars in closed form, so it cannot see the{' '}
          <HoverTip text="Benefits withheld while a claimant under full retirement age still earns wages above the annual limit.">
            <span className="underline decoration-dotted">earnings test</span>
          </HoverTip>
          , the tax on the benefit or the Medicare surcharge (
          <HoverTip text="The income-related monthly adjustment amount: a Medicare premium surcharge set by income two years earlier.">
            <span className="underline decoration-dotted">IRMAA</span>
          </HoverTip>
          ). The ranking re-simulates the whole plan for the best pair of each region of the grid, plus your current
          pair, and ranks them by what is left at the end.
          {stale && " The grid's inputs changed since the last ranking, so it has been cleared."}
        </p>
      )}
      {ranking && disagree && (
        <div className="rounded-md border border-amber-200 bg-amber-50 p-3" data-testid="ranking-disagreement">
          <strong>The two stages disagree, and that is the finding.</strong> On Social Security dollars alone the best
          of these pairs is {pair(disagree.ssBest.ageA, disagree.ssBest.ageB)}. Once the whole plan is run — tax on the
          benefit, the Medicare surcharge, the earnings test, and what the portfolio does in the meantime —{' '}
          {pair(disagree.top.ageA, disagree.top.ageB)} leaves {compactBalance(disagree.difference)} more at the end.
        </div>
      )}
      {ranking && (
        <>
          <div className="overflow-x-auto">
            <table className="w-full text-sm" data-testid="ranking-table">
              <thead>
                <tr className="text-xs text-slate-500">
                  <th className="py-1 pr-3 text-left font-medium">Pair</th>
                  <th className="py-1 pr-3 text-right font-medium">Lifetime SS (grid)</th>
                  <th className="py-1 pr-3 text-right font-medium">Terminal balance</th>
                  <th className="py-1 pr-3 text-right font-medium">Lifetime income tax</th>
                  <th className="py-1 pr-3 text-right font-medium">Medicare surcharge</th>
                  <th />
                </tr>
              </thead>
              <tbody>
                {ranking.rows.map((r, k) => {
                  const own = samePair(r.ageA, r.ageB, current.ageA, current.ageB);
                  const shade = own ? 'bg-slate-100' : k === 0 ? 'bg-green-50' : '';
                  return (
                    <tr
                      key={`${r.ageA}|${r.ageB}`}
                      className={`border-t border-slate-100 ${shade}`}
                      data-age-a={r.ageA}
                      data-age-b={r.ageB}
                      data-terminal={r.terminalBalance}
                    >
                      <td className="py-1 pr-3">
                        {pair(r.ageA, r.ageB)}
                        {own && <span className="ml-1 rounded-full bg-slate-200 px-1.5 text-xs">your pair</span>}
                        {k === 0 && (
                          <span className="ml-1 rounded-full bg-green-100 px-1.5 text-xs text-green-800">
                            best after tax
                          </span>
                        )}
                      </td>
                      <CompactCell value={r.ssDollars} />
                      <CompactCell value={r.terminalBalance} />
                      <CompactCell value={r.totalTaxesPaid} />
                      <CompactCell value={r.irmaaSurcharge} />
                      <td className="py-1 text-right">
                        <Button size="sm" variant="secondary" onClick={() => onApply(r.ageA, r.ageB)}>
                          Apply
                        </Button>
                      </td>
                    </tr>
                  );
                })}
              </tbody>
            </table>
          </div>
          <p className="m-0 text-xs text-slate-600">
            Only the pairs above were simulated — the best from each region of the grid, plus your own. The grid picked
            which ones were worth the cost, so a pair that scores badly on Social Security dollars but well after tax
            would not have been proposed. Ranked on terminal balance along this plan&apos;s single projected path, not
            across a range of market outcomes.
          </p>
        </>
      )}
    </div>
  );
}

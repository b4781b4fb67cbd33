// Which claim age of one Social Security record leaves the household better off once
// the whole plan is run: one projection per candidate age (the core's
// `simulateClaimAges`, in a background worker), the plan's own age set against the
// best in the staged comparison and the ranking card, and how often that answer holds
// across paired markets and sampled lifetimes (the core's `longevityConfidence`). It
// changes nothing in the plan.
import { useMemo, useState } from 'react';
import { Button, HoverTip, LearnMore } from '../../components';
import type { Plan, RecurringIncome } from '../../core/generated/plan';
import {
  breakEvenSpec,
  comparisonClaimAges,
  longevityConfidenceCall,
  simulateClaimAgesCall,
  type ClaimAgeRow,
  type LongevityConfidence,
  type RankingOption,
} from '../../core/timing';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { formatClaimAge } from '../household/householdCore';
import { sameMonth, streamClaimAge } from './claimRoom';
import type { ComparisonOption } from './comparison';
import { ComparisonStages } from './ComparisonStages';
import { OptionRankingCard } from './OptionRankingCard';
import { CompactCell, ScanProgress } from './StrategyKit';
import { useClaimRoomRun } from './useClaimRoomRun';
import { stageProps, useComparisonStages } from './useComparisonStages';

const pct = (share: number) => `${Math.round(share * 100)}%`;

/** The best row: the largest terminal balance, the earliest age among equals (rows come in ascending age). */
export function bestClaimRow<R extends { terminalBalance: number }>(rows: R[]): R | null {
  let best: R | null = null;
  for (const r of rows) if (!best || r.terminalBalance > best.terminalBalance) best = r;
  return best;
}

/** The longevity verdict: how much weight the deterministic answer deserves. */
export function longevityVerdict(winRate: number, bestIsLater: boolean): string {
  if (winRate >= 0.8)
    return 'That is a robust answer rather than an artefact of one projected path and one assumed lifespan.';
  if (winRate >= 0.55)
    return 'That is a lean rather than a verdict — the two ages are close enough that your own health and preferences reasonably decide it.';
  return bestIsLater
    ? 'That is close to a coin toss, so the case for delaying rests on preferring a larger guaranteed check rather than on the arithmetic.'
    : 'That is close to a coin toss on these numbers alone.';
}

function Longevity({
  plan,
  yours,
  best,
  age,
}: {
  plan: Plan;
  yours: ClaimAgeRow;
  best: ClaimAgeRow;
  age: (x: number) => string;
}) {
  const { refData } = usePlanStore();
  const runner = useClaimRoomRun<LongevityConfidence>();
  const [result, setResult] = useState<LongevityConfidence | null>(null);
  if (plan.individuals.length === 0) return null;
  const names = plan.individuals.map((p, i) => p.name || (i === 0 ? 'Primary' : 'Spouse'));
  const two = plan.individuals.length >= 2;
  const run = () =>
    void runner
      .run(longevityConfidenceCall(yours.plan, best.plan, { refData, currentYear }))
      .then((r) => r && setResult(r));
  const c = result?.confidence;
  return (
    <div className="space-y-2 rounded-md border border-slate-200 p-3 text-sm" data-testid="longevity-confidence">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <div className="flex items-center gap-2 font-medium">
          How often does that answer hold?
          <LearnMore title="A probability, not just a winner">
            <p>The comparison above runs one market path and one lifespan.</p>
            <p>
              This re-runs the two ages over a few hundred market histories and lifetimes sampled from the same life
              table the household grid&apos;s survivor weighting uses.
            </p>
            <p>
              A couple&apos;s lifetimes are drawn together, not independently: independent draws make one long-lived
              spouse more likely than it is, which flatters delaying.
            </p>
            <p>Around nine in ten or better is a robust answer; around half means the two ages are close.</p>
          </LearnMore>
        </div>
        <Button
          size="sm"
          variant="secondary"
          disabled={runner.running}
          data-training-id="training-ss-optimizer-longevity-confidence"
          onClick={run}
        >
          {runner.running ? 'Simulating…' : result ? 'Re-run' : 'Across markets and lifespans'}
        </Button>
      </div>
      {runner.running && runner.progress && <ScanProgress done={runner.progress.done} total={runner.progress.total} />}
      {runner.failure && (
        <p className="m-0 text-red-800" role="alert">
          The check could not be completed: {runner.failure}
        </p>
      )}
      {!result || !c ? (
        <p className="m-0 text-slate-600">
          Runs both ages against 200 market histories and 200 sampled lifetimes — paired, so the difference is the claim
          age and not the draw.
        </p>
      ) : (
        <div className="space-y-1" data-testid="longevity-result" data-win-rate={c.winRate}>
          {c.tiedPaths >= c.nPaths ? (
            <p className="m-0">
              The two ages came out identical on every path simulated — on this plan the choice makes no measurable
              difference either way.
            </p>
          ) : (
            <p className="m-0">
              Claiming at {age(best.age)} beat {age(yours.age)} on {pct(c.winRate)} of {c.nPaths} paths of markets and
              lifetimes. {longevityVerdict(c.winRate, best.age > yours.age)}
            </p>
          )}
          <p className="m-0">
            Median sampled {two ? 'lifespans' : 'lifespan'}:{' '}
            {result.medianDeathAges.map((m, i) => `${names[i]} ${m === null ? '—' : Math.round(m)}`).join(' · ')}
            {two &&
              result.survivorPathShare !== null &&
              ` — one of you outlived the other on ${pct(result.survivorPathShare)} of paths, which is where the survivor benefit does its work.`}
          </p>
          {two && (
            <p className="m-0">
              The two lifespans are drawn together rather than independently, at a correlation of{' '}
              {result.rho.toFixed(2)} — couples share habits, income and circumstances — the same correlation the
              household grid&apos;s survivor weighting uses.
            </p>
          )}
          {result.sexMissing && (
            <p className="m-0 text-amber-800">
              A date of birth is on file but not a sex, so the lifespans were drawn from the male and female tables
              averaged. Recording it on Individuals makes this figure specific to the people in the plan.
            </p>
          )}
          <p className="m-0 italic text-slate-600">
            This does not change which age the comparison recommends, and is not meant to. The ranking above stays
            deterministic so you can check it; this says how much weight to put on it.
          </p>
        </div>
      )}
    </div>
  );
}

export function ClaimAgePlanComparison({
  plan,
  record,
  fra,
  birthYear,
  gridMonth,
  ssDollarsBest,
}: {
  plan: Plan;
  record: RecurringIncome;
  fra: number;
  birthYear: number | null;
  gridMonth: number | undefined;
  /** The Social-Security-dollars recommendation at the default end age, when known. */
  ssDollarsBest: { age: number; endAge: number } | null;
}) {
  const core = useCore();
  const { refData } = usePlanStore();
  const runner = useClaimRoomRun<ClaimAgeRow[]>();
  const [rows, setRows] = useState<ClaimAgeRow[] | null>(null);
  const age = (x: number) => formatClaimAge(core, x);
  const pia = record.ssaPia ?? 0;
  // The rows keep the claim age they were run under; they do not follow later edits.
  const [ranWith, setRanWith] = useState<number | null>(null);

  const run = () => {
    const claim = streamClaimAge(record);
    const ages = comparisonClaimAges(core, fra, claim, gridMonth ?? null);
    void runner.run(simulateClaimAgesCall(plan, record.id, ages, { refData, currentYear })).then((r) => {
      if (!r) return;
      setRows(r);
      setRanWith(claim);
    });
  };

  const best = rows ? bestClaimRow(rows) : null;
  const yours = rows && ranWith !== null ? (rows.find((r) => sameMonth(r.age, ranWith)) ?? null) : null;
  const options = useMemo((): ComparisonOption[] => {
    if (!yours || !best || sameMonth(yours.age, best.age)) return [];
    return [
      {
        key: `age-${yours.age}`,
        label: `Claim at ${age(yours.age)} (your plan)`,
        summary: yours.summary,
        plan: yours.plan,
      },
      { key: `age-${best.age}`, label: `Claim at ${age(best.age)}`, summary: best.summary, plan: best.plan },
    ];
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the labels follow the rows
  }, [rows, ranWith]);
  const breakEven = useMemo(
    () =>
      options.length === 2 && yours && best
        ? {
            spec: 'lifeExpectancy' as const,
            comparison: {
              kind: 'claimAges' as const,
              streamId: record.id,
              options: [
                { key: options[0].key, age: yours.age },
                { key: options[1].key, age: best.age },
              ],
            },
          }
        : undefined,
    [options, yours, best, record.id],
  );
  const stages = useComparisonStages(options, plan, refData, { breakEven });
  const spec = useMemo(
    () => (options.length ? breakEvenSpec(core, plan, 'lifeExpectancy') : null),
    [core, plan, options],
  );
  const ranking: RankingOption[] = stages.options.map((o, i) => ({
    key: o.key,
    label: o.label,
    summary: o.summary,
    standard: o.standard,
    fit:
      i === 0
        ? 'Matches what this plan already assumes — no change needed.'
        : 'Trades a smaller check now for a larger one for life, funded by drawing more from savings in the meantime.',
    effort: 'one-time',
  }));

  return (
    <div className="space-y-3 rounded-md border border-slate-200 p-3 text-sm" data-testid="claim-plan-comparison">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <div className="flex items-center gap-2 font-medium text-slate-800">
          Compare claim ages with this plan&apos;s real numbers
          <LearnMore title="Compare claim ages with this plan's real numbers">
            <p>
              While you delay, the plan spends from savings instead, and that money stops compounding. A plain
              break-even age ignores this cost.
            </p>
            <p>
              This re-simulates the full plan once per claim age, changing only this record&apos;s start year and
              monthly amount.
            </p>
            <p>It is deterministic — one projected path — not a Monte Carlo run.</p>
          </LearnMore>
        </div>
        <Button
          size="sm"
          disabled={runner.running || birthYear === null || !(pia > 0)}
          data-training-id="training-ss-optimizer-run-comparison-button"
          onClick={run}
        >
          {runner.running ? 'Running…' : 'Run comparison'}
        </Button>
      </div>
      {runner.running && runner.progress && <ScanProgress done={runner.progress.done} total={runner.progress.total} />}
      {runner.failure && (
        <p className="m-0 text-red-800" role="alert">
          The comparison could not be completed: {runner.failure}
        </p>
      )}
      {!rows && (
        <p className="m-0 text-slate-600">
          Runs one full simulation of this plan per candidate claim age — every whole year from 62 to 70, your own Full
          Retirement Age, the age this plan already uses, and the month the household grid picked if you have searched
          it — using this plan&apos;s real investment returns, taxes, and spending. Takes a moment, and it is not an
          estimate.
        </p>
      )}
      {rows && best && (
        <>
          {options.length === 2 && yours && (
            <>
              <ComparisonStages
                options={stages.options}
                loadBearingAssumption="you live to the age this plan's horizon assumes"
                caveats={[
                  <>
                    Claim age is a <strong>lifelong</strong> decision made once, and this compares a single
                    deterministic path: it prices neither the peace of mind of a larger guaranteed check nor a bad
                    decade landing early.
                  </>,
                  <>
                    For a couple the higher earner&apos;s claim age also sets the <strong>survivor benefit</strong>,
                    which the household grid scores under its survivor-weighted objective.
                  </>,
                  <>
                    Delaying while drawing from an IRA changes provisional income (the{' '}
                    <HoverTip text="The band of income where each extra dollar also makes more of the Social Security benefit taxable, so the marginal rate jumps.">
                      <span className="underline decoration-dotted">tax torpedo</span>
                    </HoverTip>
                    ), which these numbers include and the plain table does not.
                  </>,
                ]}
                {...stageProps(stages, spec)}
              />
              <OptionRankingCard options={ranking} question="When should we claim Social Security?" />
              <Longevity plan={plan} yours={yours} best={best} age={age} />
            </>
          )}
          {yours && sameMonth(yours.age, best.age) && (
            <p className="m-0" data-testid="comparison-nothing-to-switch">
              Your plan already claims at {age(best.age)}, which is the age this comparison prefers. There is nothing to
              switch to.
            </p>
          )}
          {ranWith === null && (
            <p className="m-0" data-testid="comparison-no-claim-age">
              This stream has no claim age set, so there is no &quot;your plan&quot; side to compare against. Use a row
              below to set one, then re-run.
            </p>
          )}
          {ssDollarsBest && !sameMonth(ssDollarsBest.age, best.age) && (
            <p className="m-0">
              <strong>Lens reconciliation:</strong> SS-dollars-only says claim at {age(ssDollarsBest.age)} through age{' '}
              {ssDollarsBest.endAge}, while the full-plan simulation says {age(best.age)}. The gap is the opportunity
              cost of drawing from savings while you wait, plus tax effects such as the tax torpedo. The full-plan
              number already includes those.
            </p>
          )}
          <div className="overflow-x-auto">
            <table className="w-full text-sm" data-testid="claim-comparison-table">
              <thead>
                <tr className="text-xs text-slate-500">
                  <th className="py-1 pr-3 text-left font-medium">Age</th>
                  <th className="py-1 pr-3 text-right font-medium">Terminal balance</th>
                  <th className="py-1 pr-3 text-right font-medium">Peak net worth</th>
                  <th className="py-1 pr-3 text-right font-medium">
                    <HoverTip text="The lifetime total of federal, state, county and city income tax plus long-term capital gains tax, depreciation recapture, the 3.8% net investment income tax and any early-withdrawal penalty. NOT the IRMAA surcharges or lost ACA subsidies, which are modelled as premiums.">
                      Income taxes (lifetime)
                    </HoverTip>
                  </th>
                  <th className="py-1 text-right font-medium">Money lasted?</th>
                </tr>
              </thead>
              <tbody>
                {rows.map((r) => {
                  const own = yours === r;
                  const top = best === r;
                  return (
                    <tr
                      key={r.age}
                      className={`border-t border-slate-100 ${own ? 'bg-blue-50' : top ? 'bg-green-50' : ''}`}
                      data-age={r.age}
                      data-terminal={r.terminalBalance}
                    >
                      <td className="py-1 pr-3">
                        {age(r.age)}
                        {own && <span className="ml-1 rounded-full bg-blue-100 px-1.5 text-xs">your plan</span>}
                        {top && (
                          <span className="ml-1 rounded-full bg-green-100 px-1.5 text-xs text-green-800">
                            highest terminal balance
                          </span>
                        )}
                      </td>
                      <CompactCell value={r.terminalBalance} />
                      <CompactCell value={r.peakNetWorth} />
                      <CompactCell value={r.totalTaxesPaid} />
                      <td
                        className={`py-1 text-right ${r.moneyLastedFullHorizon ? 'text-green-700' : 'text-amber-700'}`}
                      >
                        {r.moneyLastedFullHorizon ? '✓ full horizon' : 'shortfall'}
                      </td>
                    </tr>
                  );
                })}
              </tbody>
            </table>
          </div>
          <p className="m-0 text-xs text-slate-600">
            Terminal balance = investments remaining at the end of this plan&apos;s horizon — the net result of
            delayed-claim growth minus the opportunity cost of savings drawn down along the way. Each row changes only
            this stream&apos;s claim age; everything else in this plan stays fixed.
          </p>
        </>
      )}
    </div>
  );
}

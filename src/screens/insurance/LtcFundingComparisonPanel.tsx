// "Which way of paying for it leaves you better off?": the household's plan run against
// one named care event under each way of paying for it. The options, every figure and
// the self-insure earmark come from the core in one background run with progress; a
// change of anything the run depends on hides its figures until it is run again.
import { useEffect, useMemo, useRef, useState } from 'react';
import {
  Button,
  LearnMore,
  NumericInput,
  PercentInput,
  SectionPanel,
  TabStrip,
  useCollapsedSections,
} from '../../components';
import { marketReturnBands, type CareComparisonArgs, type CareFundingResult } from '../../core/care';
import type { CareScenario, FundingOption } from '../../core/generated/refdata';
import type { Plan } from '../../core/generated/plan';
import {
  compareFundingOptionsCall,
  ltcFundingOptions,
  type ColumnOption,
  type FundingComparisonRun,
} from '../../core/insurance';
import { careScenarios } from '../../core/refdata';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { logRecovered } from '../../app/diagnostics';
import { ProgressCallClient } from '../../workers/progressCall';
import type { Progress } from '../../workers/protocol';
import { withNamedRefData } from '../../workers/refData';
import { monteCarloStdDev } from '../../state/monteCarloOptions';
import {
  compareButtonText,
  legacyText,
  marketBands,
  marketCell,
  marketSentence,
  money,
  perMonth,
  rateText,
  standardText,
  type MarketBand,
} from './ltcFunding';
import { useFirmCare } from './useFirmCare';
import { runStanding, useRunBasis, type RunBasis } from '../strategy/runBasis';

const SHARED_LIVING_FACTOR = 1.6;
const STRESS_PCT = 0.37;
const HYBRID_CARE_MULTIPLE = 1.5;

interface StoredRun {
  signature: string;
  /** The plan and the reference data in force the run was made with. */
  basis: RunBasis;
  plan: Plan;
  columns: ColumnOption[];
  run: FundingComparisonRun;
}

interface StoredMarketRun {
  signature: string;
  basis: RunBasis;
  columns: ColumnOption[];
  bands: Array<MarketBand & { rows: CareFundingResult[] }>;
}

function MarketTable({ run, couple }: { run: StoredMarketRun; couple: boolean }) {
  return (
    <div className="overflow-x-auto">
      <table className="w-full text-sm" data-testid="ltc-market-table">
        <thead>
          <tr>
            <th className="p-2 text-left font-semibold text-slate-800">Funding choice</th>
            {run.bands.map((b) => (
              <th key={b.label} className="p-2 text-left font-semibold text-slate-800">
                {b.label}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {run.columns.map((c, i) => (
            <tr key={c.id} className="border-t border-slate-100">
              <th className="p-2 text-left font-normal text-slate-700">{c.label}</th>
              {run.bands.map((b) => {
                const cell = marketCell(b.rows[i], couple);
                return (
                  <td key={b.label} className="p-2 tabular-nums">
                    <div>{cell.figure}</div>
                    {cell.left && <div className="text-xs text-slate-500">{cell.left}</div>}
                  </td>
                );
              })}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

function ResultsTable({
  columns,
  rows,
  couple,
  eventLabel,
  bequestGoal,
}: {
  columns: ColumnOption[];
  rows: CareFundingResult[];
  couple: boolean;
  eventLabel: string;
  bequestGoal: boolean;
}) {
  const event = eventLabel.toLowerCase();
  const body: Array<[string, (r: CareFundingResult) => string, boolean?]> = [
    ['Premium, a year', (r) => (r.annualPremium > 0 ? money(r.annualPremium) : '—')],
    [
      'Benefit if care is needed',
      (r) =>
        r.monthlyBenefit > 0 ? `${money(r.monthlyBenefit)}/mo, capped at ${money(r.lifetimeMaxBenefit ?? 0)}` : '—',
    ],
    ['Value if care is never needed', (r) => r.valueIfNeverNeeded, true],
    ['Your standard, no care event', (r) => standardText(r.standardNoCareEvent, '—')],
    [`Your standard, ${event} event`, (r) => standardText(r.standardWithCare, 'nothing left over')],
    [
      couple ? "Survivor's standard afterwards" : "Survivor's standard (couples only)",
      (r) => standardText(r.survivorStandard, 'nothing left over'),
      true,
    ],
    [
      'Essentials still covered',
      (r) => (r.essentialsCoveredWithCare ? 'Yes, every year' : `No — from ${r.firstEssentialsBreachYear ?? '—'}`),
    ],
    [
      'Extra tax and Medicare surcharges to fund the care',
      (r) => (r.taxAndIrmaaToFundCare > 0 ? money(r.taxAndIrmaaToFundCare) : '—'),
    ],
    ['Legacy if care never happens', (r) => legacyText(r.legacyNoCareEvent)],
    [`Legacy after the ${event} event`, (r) => legacyText(r.legacyAfterCare), true],
  ];
  if (couple)
    body.push([
      'Legacy once the survivor has lived out the plan',
      (r) => legacyText(r.legacyAfterCareWithSurvivor),
      true,
    ]);
  if (bequestGoal)
    body.push([
      'Your standard while still leaving your bequest goal',
      (r) => standardText(r.standardPreservingLegacy, 'not possible'),
    ]);
  return (
    <div className="overflow-x-auto">
      <table className="w-full text-sm" data-testid="ltc-comparison-table">
        <thead>
          <tr>
            <th className="p-2 text-left" />
            {columns.map((c) => (
              <th key={c.id} className="p-2 text-left font-semibold text-slate-800">
                {c.label}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {body.map(([label, cell, emphasised]) => (
            <tr key={label} className={`border-t border-slate-100 ${emphasised ? 'bg-slate-50 font-medium' : ''}`}>
              <th className="p-2 text-left font-normal text-slate-700">{label}</th>
              {rows.map((r, i) => (
                <td key={columns[i]?.id ?? i} className="p-2 tabular-nums">
                  {cell(r)}
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

export function LtcFundingComparisonPanel() {
  const core = useCore();
  const { plan, refData } = usePlanStore();
  const firm = useFirmCare();
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const [eventKey, setEventKey] = useState<CareScenario['key']>('extended');
  const [stress, setStress] = useState(false);
  const [careInflation, setCareInflation] = useState<number | null>(null);
  const [hybridMultiple, setHybridMultiple] = useState(HYBRID_CARE_MULTIPLE);
  const [running, setRunning] = useState(false);
  const [progress, setProgress] = useState<Progress | null>(null);
  const [failed, setFailed] = useState(false);
  const [stored, setStored] = useState<StoredRun | null>(null);
  const client = useRef<ProgressCallClient | null>(null);
  const marketClient = useRef<ProgressCallClient | null>(null);
  useEffect(
    () => () => {
      client.current?.terminate();
      marketClient.current?.terminate();
    },
    [],
  );
  const [marketRunning, setMarketRunning] = useState(false);
  const [market, setMarket] = useState<StoredMarketRun | null>(null);
  const [crashOverride, setCrashOverride] = useState<number | null>(null);

  const inflation = careInflation ?? firm.careInflation;
  const namedRefData = withNamedRefData(core, { refData: refData as unknown }).refData as string | undefined;
  const events = useMemo(
    () =>
      careScenarios(core, {
        household: plan.ltcRegionalCosts,
        firm: firm.costRows,
        state: plan.taxes.state,
        ...(namedRefData ? { refData: namedRefData } : {}),
      }) as CareScenario[],
    [core, plan.ltcRegionalCosts, plan.taxes.state, firm.costRows, namedRefData],
  );
  const event = events.find((e) => e.key === eventKey) ?? events[0];
  const set = useMemo(
    () => ltcFundingOptions(core, plan, currentYear, hybridMultiple, firm.rateCards),
    [core, plan, hybridMultiple, firm.rateCards],
  );
  const couple = plan.individuals.length >= 2;
  const args: CareComparisonArgs | null = event
    ? {
        currentYear,
        sharedLivingFactor: couple ? SHARED_LIVING_FACTOR : 1,
        scenario: event,
        forIndividual: 'primary',
        careInflationPct: inflation,
        ...(stress ? { premiumStressPct: STRESS_PCT } : {}),
      }
    : null;
  const signature = JSON.stringify({
    options: set.options,
    scenario: event,
    careInflation: inflation,
    stress,
    sharedLivingFactor: args?.sharedLivingFactor,
  });
  const basis = useRunBasis(plan, refData);
  const shown =
    stored && stored.signature === signature && runStanding(stored.basis, basis) === 'current' ? stored : null;
  const timing = useMemo(() => {
    if (!event) return null;
    try {
      return core.call<{ startAge: number; startYear: number; yearsModeled: number }>('careTiming', {
        plan,
        args: { currentYear, scenario: event, forIndividual: 'primary' },
      });
    } catch (e) {
      logRecovered('LtcFundingComparisonPanel.timing', e);
      return null;
    }
  }, [core, plan, event]);

  const returnBands = useMemo(() => {
    try {
      return marketReturnBands(core, plan, monteCarloStdDev(core, plan));
    } catch (e) {
      logRecovered('LtcFundingComparisonPanel.marketConditions', e);
      return null;
    }
  }, [core, plan]);
  const crash = crashOverride ?? returnBands?.crashPct ?? 0.2;
  const marketSignature = JSON.stringify({ signature, crash, returnBands });
  const shownMarket =
    shown && market && market.signature === marketSignature && runStanding(market.basis, basis) === 'current'
      ? market
      : null;

  // The four markets, one after another on their own worker, each comparing every option
  // with the run's options and the market's change.
  const runMarket = async () => {
    if (marketRunning || !args || !shown || !returnBands) return;
    setMarketRunning(true);
    marketClient.current ??= new ProgressCallClient();
    const columns = shown.columns;
    const runPlan = plan;
    const ranFor = basis;
    const ranSignature = marketSignature;
    try {
      const bands: StoredMarketRun['bands'] = [];
      for (const band of marketBands(returnBands.stepPct, crash)) {
        const { label: _label, ...change } = band;
        const r = await marketClient.current.runCall(
          compareFundingOptionsCall(runPlan, columns, { ...args, ...change }, null, refData),
        );
        if (!r.latest) return;
        if (!r.result) {
          logRecovered('LtcFundingComparisonPanel.marketConditions', r.error ?? 'no result');
          return;
        }
        bands.push({ ...band, rows: r.result.rows });
      }
      setMarket({ signature: ranSignature, basis: ranFor, columns, bands });
    } catch (e) {
      logRecovered('LtcMarketConditions', e);
    } finally {
      setMarketRunning(false);
    }
  };

  const run = () => {
    if (running || !args) return;
    setRunning(true);
    setFailed(false);
    setProgress(null);
    client.current ??= new ProgressCallClient();
    const columns = set.options;
    const self = columns.find((c) => c.key === 'selfInsure') as FundingOption | undefined;
    const runPlan = plan;
    const ranFor = basis;
    void client.current
      .runCall(compareFundingOptionsCall(runPlan, columns, args, self ?? null, refData), setProgress)
      .then((r) => {
        if (!r.latest) return;
        if (r.result) setStored({ signature, basis: ranFor, plan: runPlan, columns, run: r.result });
        else {
          logRecovered('LtcFundingComparisonPanel.run', r.error ?? 'no result');
          setFailed(true);
        }
      })
      .finally(() => {
        setRunning(false);
        setProgress(null);
      });
  };

  const rows = shown?.run.rows ?? [];
  const samePlace =
    rows.length > 1 &&
    rows.every(
      (r) =>
        r.standardWithCare === rows[0]!.standardWithCare &&
        r.firstEssentialsBreachYear === rows[0]!.firstEssentialsBreachYear,
    );
  const sameHouse =
    rows.length > 1 &&
    rows.every((r) => Math.abs(r.legacyAfterCare.grossTodayDollars - rows[0]!.legacyAfterCare.grossTodayDollars) <= 1);
  const bequestGoal = rows.some((r) => r.standardPreservingLegacy !== null && r.standardPreservingLegacy !== undefined);
  const earmark = shown?.run.earmark ?? null;
  const busyLabel = progress && progress.total > 0 ? `Solving… ${progress.done} of ${progress.total}` : 'Solving…';

  return (
    <div className="space-y-3" data-training-id="training-ltc-comparison">
      <SectionPanel
        title="Which way of paying for it leaves you better off?"
        help={
          <LearnMore title="How this is computed, and what it can't tell you">
            <p>
              Each option is your own plan with a care event attached and, where the option has one, a premium charged
              to the budget; each is run through the living-standard solver, with and without the event.
            </p>
            <p>
              The events are chosen, not forecast: how likely each one is, is not modelled. The survivor row is the one
              to read.
            </p>
            <p>
              The illustrative policies pay $4,500 a month from a $165,000 pool after a 90-day wait (the average new
              standalone policy sold in 2024 had a $5,428 maximum monthly benefit); partial cover is half of that.
              Premiums are illustrative, from AALTCI’s 2026 Price Index, unless a rate card or a quote prices them. The
              premium stress raises traditional premiums only, by the average single approved increase (37%).
            </p>
            <p>
              Not modelled: the Medicaid look-back and penalty period, trusts, estate recovery, underwriting, unpaid
              family care, partnership policies and state premium deductions. No recommendation is offered.
            </p>
          </LearnMore>
        }
        collapsed={isCollapsed('ltc-funding-comparison')}
        onToggleCollapse={() => toggleSection('ltc-funding-comparison')}
      >
        <div className="space-y-3 text-sm">
          <div>
            <div className="mb-1 font-medium text-slate-700">Which care event?</div>
            <TabStrip
              tabs={events.map((e) => ({ id: e.key, label: e.label, title: e.why }))}
              active={event?.key ?? 'extended'}
              onChange={(id) => setEventKey(id as CareScenario['key'])}
            />
            {event && (
              <p className="m-0 mt-1 text-slate-600">
                {event.shape} · {money(event.annualCostTodayDollars)}/yr today
              </p>
            )}
          </div>
          <label className="flex items-center gap-2">
            Care costs rise
            <PercentInput
              className="w-20 rounded border border-slate-300 px-2 py-1"
              aria-label="Care cost inflation"
              decimals={1}
              value={inflation}
              min={0}
              max={20}
              onChange={(v) => setCareInflation(v === null ? 0.05 : Math.min(0.2, Math.max(0, v)))}
            />
            a year
          </label>
          {set.hasHybrid && (
            <label className="flex flex-wrap items-center gap-2">
              A hybrid policy carries
              <NumericInput
                className="w-16 rounded border border-slate-300 px-2 py-1"
                aria-label="Hybrid care multiple"
                value={hybridMultiple}
                min={1}
                max={10}
                step={0.5}
                decimals={1}
                onChange={(v) => setHybridMultiple(v === null || v <= 0 ? HYBRID_CARE_MULTIPLE : Math.min(10, v))}
              />
              of care benefit per $1 of death benefit — {money(165000 / hybridMultiple)} to your heirs if it is never
              claimed on
            </label>
          )}
          <label className="flex items-center gap-2">
            <input type="checkbox" checked={stress} onChange={(e) => setStress(e.target.checked)} />
            Stress traditional-policy premiums 37% higher
          </label>
          {!set.household ? (
            <p className="m-0 text-slate-600">
              No illustrative premium without a recorded sex. Record it on the household, or enter a real quote.
            </p>
          ) : !set.hasTraditional ? (
            <p className="m-0 text-slate-600">
              No illustrative premium at this age — enter a real quote to compare one.
            </p>
          ) : !set.hasHybrid ? (
            <p className="m-0 text-slate-600">
              {plan.ltcQuote?.kind === 'annuity'
                ? 'No hybrid column — enter a real quote to compare one.'
                : 'No hybrid or LTC-annuity column — enter a real quote to compare one.'}
            </p>
          ) : null}
          {timing && (
            <p className="m-0 text-xs text-slate-500">
              Care from age {timing.startAge} ({timing.startYear}) · $4,500/mo · $165,000 pool · 90-day wait
            </p>
          )}
          {stored && !shown && (
            <p className="m-0 text-amber-800" data-testid="ltc-stale">
              The plan, the reference data in force or a choice above changed since the comparison ran, so its figures
              are no longer shown. Run it again to see them for what is on screen now.
            </p>
          )}
          {!shown && (
            <Button
              onClick={run}
              disabled={running || !args}
              data-training-id="training-ltc-run-button"
              data-testid="ltc-run"
            >
              {running ? busyLabel : compareButtonText(set.options.length)}
            </Button>
          )}
          {failed && (
            <p className="m-0 text-red-700">
              The comparison didn't complete. Check Plan Health for configuration errors, then try again.
            </p>
          )}
        </div>
        {shown && (
          <div className="mt-4 space-y-3 text-sm">
            {firm.rateCards.length === 0 && (
              <div className="rounded border border-red-300 bg-red-50 p-3 text-red-900">
                <div className="font-semibold">These premiums are an industry average, not a quote</div>
                <p className="m-0 mt-1">
                  Every insured column is priced from AALTCI’s 2026 Price Index, and carriers’ prices for the same
                  profile spread widely around it. Do not present this as a recommendation until it is priced from a
                  real quote or from your own carriers’ rate cards. Enter a quote on this screen, or add rate cards
                  under Practice.
                </p>
              </div>
            )}
            {returnBands && (
              <div className="space-y-2 rounded border border-slate-200 p-3" data-testid="ltc-market">
                <div className="flex flex-wrap items-center gap-3">
                  <Button
                    variant="secondary"
                    onClick={() => void runMarket()}
                    disabled={marketRunning}
                    data-testid="ltc-market-run"
                  >
                    {marketRunning ? 'Running three markets…' : 'Also show good and bad markets'}
                  </Button>
                  <span className="text-xs text-slate-600">
                    Runs everything above four times — about four times the wait.
                  </span>
                </div>
                <label className="flex flex-wrap items-center gap-2">
                  The market falls
                  <PercentInput
                    className="w-16 rounded border border-slate-300 px-2 py-1"
                    aria-label="Market fall in the year care begins"
                    decimals={0}
                    value={crash}
                    min={1}
                    max={60}
                    onChange={(v) => setCrashOverride(v === null ? null : Math.min(0.6, Math.max(0.01, v)))}
                  />
                  in the year care begins
                  <button type="button" className="text-blue-700 underline" onClick={() => setCrashOverride(0.2)}>
                    use 20%
                  </button>
                </label>
                <p className="m-0 text-xs text-slate-600">
                  The fall opens at two standard deviations below this plan&apos;s expected return. The other market
                  columns move the average return instead, every year of the plan.
                </p>
                {shownMarket && (
                  <>
                    <p className="m-0">
                      {marketSentence(returnBands)} “Crash as care starts” keeps the planned average return but has
                      every account fall {Math.round(crash * 100)}% in the year care begins, when the bills start to be
                      paid from it.
                    </p>
                    <MarketTable run={shownMarket} couple={couple} />
                    <p className="m-0 text-xs text-slate-600">
                      {couple
                        ? "The smaller figure under each is what would be left once the survivor has lived out the plan, in today's dollars."
                        : "The smaller figure under each is what would be left at the end of the plan, in today's dollars."}
                    </p>
                  </>
                )}
              </div>
            )}
            {samePlace && event && (
              <div className="rounded border border-slate-300 bg-slate-50 p-3">
                <div className="font-semibold">Every option lands in the same place — and that is the answer</div>
                <p className="m-0 mt-1">
                  A {event.shape.toLowerCase()} event costs far more than any of these benefit caps can cover, so none
                  of them changes the outcome. At this magnitude the size of the benefit cap matters more than whether
                  you hold a policy at all. Try a smaller event to see where the choice starts to bite, or price cover
                  with a much larger cap.
                </p>
              </div>
            )}
            <ResultsTable
              columns={shown.columns}
              rows={rows}
              couple={couple}
              eventLabel={event?.label ?? ''}
              bequestGoal={bequestGoal}
            />
            {sameHouse && (
              <div className="rounded border border-slate-300 bg-slate-50 p-3">
                <div className="font-semibold">Every option leaves the same amount — because it is the house</div>
                <p className="m-0 mt-1">
                  The investments are spent to nothing whichever way the care is funded, so what is left is the same
                  property in every column.
                </p>
              </div>
            )}
            <p className="m-0 text-xs text-slate-600">
              Standards are today's dollars per adult, on top of your essential spending. “Nothing left over” means the
              plan can fund essentials but no discretionary layer at all. No option is recommended.
            </p>
            <Button variant="secondary" onClick={run} disabled={running}>
              {running ? busyLabel : 'Run again'}
            </Button>
          </div>
        )}
      </SectionPanel>
      {shown && earmark && event && (
        <div data-training-id="training-ltc-earmark">
          <SectionPanel
            title="If you're self-insuring, what does that actually take?"
            hint="“We'll just self-insure” is usually stated and rarely planned."
          >
            <div className="space-y-2 text-sm text-slate-800" data-testid="ltc-earmark">
              <p className="m-0">
                Self-insuring a {event.shape.toLowerCase()} event means setting aside about{' '}
                {money(earmark.amountTodayDollars)} in today's dollars
                {earmark.shareOfPortfolio === null
                  ? '. You hold no cash or investments on this plan to measure it against.'
                  : ` — ${Math.round(earmark.shareOfPortfolio * 100)}% of what you currently hold in cash and investments.`}
              </p>
              <p className="m-0">
                Care from age {earmark.careStartAge} ({earmark.careStartYear}), {earmark.yearsModeled}{' '}
                {earmark.yearsModeled === 1 ? 'year' : 'years'} inside the plan, with costs rising {rateText(inflation)}
                % a year — the gap between that and general inflation is why this is not simply{' '}
                {money(event.annualCostTodayDollars)} × {event.durationYears}.
              </p>
              {couple && earmark.survivorStandardBefore !== null && earmark.survivorStandardAfter !== null && (
                <p className="m-0">
                  Spending it on care would drop your survivor's sustainable standard from{' '}
                  {perMonth(earmark.survivorStandardBefore)} to{' '}
                  {earmark.survivorStandardAfter > 0
                    ? perMonth(earmark.survivorStandardAfter)
                    : 'nothing above essentials'}
                  .
                </p>
              )}
              <p className="m-0 italic text-slate-600">
                None of this prices unpaid care from family, which is often what makes self-insuring work at all.
              </p>
            </div>
          </SectionPanel>
        </div>
      )}
    </div>
  );
}

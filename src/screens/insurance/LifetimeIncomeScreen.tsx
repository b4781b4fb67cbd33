// How much of the household's essential spending is paid by income that keeps arriving
// whatever markets do: the floor now, at its thinnest and at 85, the floor year by
// year, and a review reading with the survivor's floor after a hypothetical first
// death; then the two other analyses chosen by the query's `tab`: how a larger floor
// changes the portfolio's exposure to market history ("risk-shift") and the tax
// wrapper comparison ("wrapper"). The readings are the core's; the plan is never
// changed here.
import { useMemo, useState } from 'react';
import { Link, useSearchParams } from 'react-router';
import { Area, AreaChart, CartesianGrid, ReferenceLine, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts';
import { hasScreen } from '../../app/AppRoutes';
import { logError } from '../../app/diagnostics';
import { screenOfAddress } from '../../app/routeTable';
import {
  BreadcrumbLink,
  CommonScreenHeader,
  EntryViewControls,
  formatAxisDollars,
  LearnMore,
  SectionPanel,
  useCollapsedSections,
} from '../../components';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { withNamedRefData } from '../../workers/refData';
import { formatCurrency } from '../results/format';
import { AnnuityClientIntake } from './AnnuityClientIntake';
import { ContractPanel } from './ContractPanel';
import { RISK_SHIFT_VIEWS, RiskShiftPanel, type RiskShiftView } from './RiskShiftPanel';
import { TaxWrapperPanel } from './TaxWrapperPanel';
import {
  formatWholePercent,
  gapSentence,
  GUARANTEED_VIEWS,
  lateLifeFigure,
  lifetimeIncomeReading,
  trendSentence,
  type GuaranteedView,
  type LifetimeIncomeReading,
} from './lifetimeIncome';

type Coverage = NonNullable<LifetimeIncomeReading['coverage']>;
type Survivor = NonNullable<LifetimeIncomeReading['survivor']>;

const LINK = 'font-medium text-blue-700 underline';

type Analysis = 'guaranteed' | 'risk-shift' | 'wrapper';
const ANALYSES: Array<{ value: Analysis; label: string }> = [
  { value: 'guaranteed', label: 'Guaranteed income' },
  { value: 'risk-shift', label: 'Portfolio risk' },
  { value: 'wrapper', label: 'Annuity wrapper (tax)' },
];

/** The analysis a `tab` value selects: "risk-shift" and "wrapper", anything else the guaranteed-income one. */
function analysisOf(tab: string | null): Analysis {
  return tab === 'risk-shift' || tab === 'wrapper' ? tab : 'guaranteed';
}
const WHAT_IF = '/but-what-if';

function Figure({ label, value, note, testId }: { label: string; value: string; note: string; testId?: string }) {
  return (
    <div className="rounded-lg border border-slate-200 bg-white p-3" data-testid={testId}>
      <div className="text-xs text-slate-500">{label}</div>
      <div className="text-2xl font-semibold tabular-nums text-slate-800">{value}</div>
      <div className="text-xs text-slate-500">{note}</div>
    </div>
  );
}

function NoProjection() {
  return (
    <SectionPanel title="Your income floor">
      <p className="m-0 text-sm text-slate-700" data-testid="lifetime-income-empty">
        No projection available yet. Add individuals, a budget, and your income on the{' '}
        <Link className={LINK} to="/individuals">
          Individuals
        </Link>
        ,{' '}
        <Link className={LINK} to="/budget">
          Budget
        </Link>{' '}
        and{' '}
        <Link className={LINK} to="/income">
          Income
        </Link>{' '}
        screens first.
      </p>
    </SectionPanel>
  );
}

function FloorView({ coverage }: { coverage: Coverage }) {
  const late = lateLifeFigure(coverage);
  return (
    <section
      className="space-y-3 rounded-lg border border-slate-200 bg-white p-4"
      data-training-id="training-lifetime-income-floor"
    >
      <div>
        <div className="flex items-center gap-2">
          <h2 className="m-0 text-base font-semibold text-slate-800">Income floor</h2>
          <LearnMore title="Your income floor">
            <p>
              Guaranteed income is income that keeps arriving whatever markets do: Social Security, pensions and
              annuities. Wages, rental income and other income are left out, because a job can end and a tenant can
              leave.
            </p>
            <p>
              Essential spending is every budget line, medical premium and vehicle expense marked Required. Mark or
              unmark lines on the Budget screen to change what counts.
            </p>
          </LearnMore>
        </div>
        <p className="m-0 text-xs text-slate-500">Essential spending protected from market risk</p>
      </div>
      <p className="m-0 text-base text-slate-800" data-testid="floor-headline">
        Your essentials are {formatWholePercent(coverage.headlineCoverage)} covered by guaranteed income.
      </p>
      <p className="m-0 text-sm text-slate-700">{gapSentence(coverage)}</p>
      <div className="grid gap-3 sm:grid-cols-3">
        <Figure
          label={`In ${coverage.headlineYear}`}
          value={formatWholePercent(coverage.headlineCoverage)}
          note="Where you stand now"
          testId="floor-now"
        />
        <Figure
          label={`Weakest year (${coverage.minCoverageYear})`}
          value={formatWholePercent(coverage.minCoverage)}
          note="The year your floor is thinnest"
          testId="floor-weakest"
        />
        <Figure label={late.label} value={late.value} note={late.note} testId="floor-late-life" />
      </div>
    </section>
  );
}

function CoverageChart({ coverage }: { coverage: Coverage }) {
  const rows = coverage.years.map((y) => ({
    year: y.year,
    guaranteed: Math.max(0, y.guaranteedNet),
    portfolio: Math.max(0, y.gapAnnualNet),
  }));
  return (
    <div data-training-id="training-lifetime-income-chart">
      <SectionPanel
        title="Coverage by year"
        help={
          <LearnMore title="Coverage by year">
            <p>
              The teal band is the floor: guaranteed income after its share of tax. The red band is the gap — the part
              of essential spending the portfolio must pay each year.
            </p>
            <p>
              Most pensions and annuities carry no cost-of-living adjustment, so as prices rise the same payment covers
              less and the red band widens.
            </p>
          </LearnMore>
        }
      >
        <div style={{ height: 340 }} data-testid="coverage-chart">
          <ResponsiveContainer width="100%" height="100%">
            <AreaChart data={rows} margin={{ top: 10, right: 16, bottom: 0, left: 8 }}>
              <CartesianGrid strokeDasharray="3 3" stroke="#e2e8f0" />
              <XAxis dataKey="year" tick={{ fontSize: 12 }} />
              <YAxis tickFormatter={formatAxisDollars} tick={{ fontSize: 12 }} width={64} />
              <Tooltip formatter={(v) => formatCurrency(Number(v))} />
              <Area
                type="monotone"
                dataKey="guaranteed"
                name="Guaranteed income (after tax)"
                stackId="floor"
                stroke="#0d9488"
                fill="#5eead4"
                isAnimationActive={false}
              />
              <Area
                type="monotone"
                dataKey="portfolio"
                name="Funded by portfolio"
                stackId="floor"
                stroke="#dc2626"
                fill="#fca5a5"
                isAnimationActive={false}
              />
              {coverage.lateLifeYear !== null && (
                <ReferenceLine x={coverage.lateLifeYear} stroke="#475569" strokeDasharray="4 4" label="Age 85" />
              )}
            </AreaChart>
          </ResponsiveContainer>
        </div>
        <p className="m-0 mt-2 text-xs text-slate-600">
          The two bands together are your essential spending each year. The red band is what a bad decade can reach.
        </p>
      </SectionPanel>
    </div>
  );
}

function SurvivorComparison({ survivor }: { survivor: Survivor }) {
  const c = survivor.comparison;
  if (!c) return null;
  const both = formatWholePercent(c.household.coverageNet);
  const alone = formatWholePercent(c.survivor.coverageNet);
  const lateValue = c.survivorLateLifeCoverage;
  const lateHousehold = c.householdLateLifeCoverage;
  return (
    <div className="space-y-3" data-testid="survivor-floor">
      <div className={`rounded-md p-3 text-sm ${c.worse ? 'bg-red-50 text-red-900' : 'bg-slate-50 text-slate-800'}`}>
        <p className="m-0 font-medium">
          {c.worse
            ? `In ${c.year}, the survivor’s essentials would be ${alone} covered — down from ${both}.`
            : `In ${c.year}, the survivor’s essentials would still be ${alone} covered.`}
        </p>
        <p className="m-0 mt-1">
          {c.worse
            ? `Guaranteed income falls from ${formatCurrency(c.household.guaranteedNet)} to ${formatCurrency(c.survivor.guaranteedNet)} a year, while essential spending only falls from ${formatCurrency(c.household.required)} to ${formatCurrency(c.survivor.required)}. One person in the same house still pays the same property tax, insurance, and utilities.`
            : 'Guaranteed income and essential spending fall by similar amounts. It is still worth knowing which of your income streams carry a survivor benefit and which stop at the first death.'}
        </p>
      </div>
      <div className="grid gap-3 sm:grid-cols-3">
        <Figure label={`Both alive (${c.year})`} value={both} note="Your plan as entered" />
        <Figure label={`Survivor alone (${c.year})`} value={alone} note="If the first death were at age 80" />
        <Figure
          label={c.lateLifeYear !== null ? `At age 85 (${c.lateLifeYear})` : 'At age 85'}
          value={lateValue !== null ? formatWholePercent(lateValue) : '—'}
          note={
            lateValue !== null && lateHousehold !== null
              ? `Survivor; ${formatWholePercent(lateHousehold)} with both alive`
              : "Your horizon doesn't reach this age"
          }
        />
      </div>
      <p className="m-0 text-xs text-slate-600">
        The first death is placed at age 80 only so the question can be asked; your plan is unchanged. When a survivor
        scenario is set on the{' '}
        <Link className={LINK} to="/retirement">
          Retirement
        </Link>{' '}
        screen this panel steps aside, because the screen’s figures are then already the survivor’s.
      </p>
    </div>
  );
}

function ReviewView({ reading, coverage }: { reading: LifetimeIncomeReading; coverage: Coverage }) {
  const trend = trendSentence(reading);
  return (
    <section aria-label="Client review" className="space-y-3 rounded-lg border border-slate-200 bg-white p-4">
      <h2 className="m-0 text-base font-semibold text-slate-800">Client review</h2>
      <div className="space-y-2 text-sm text-slate-700" data-testid="review-reading">
        {coverage.fullyCoveredAllYears ? (
          <p className="m-0">
            Guaranteed income covers essential spending in every year of the projection. Households in this position
            usually have little to gain from buying more guaranteed income: a bad decade reaches only what they choose
            to spend beyond essentials.
          </p>
        ) : (
          <p className="m-0">
            The part of essential spending that guaranteed income does not cover must be withdrawn from the portfolio,
            and those withdrawals keep happening in a bad decade, when selling hurts most.
          </p>
        )}
        {trend && reading.trend === 'falls' && (
          <p className="m-0" data-testid="review-trend">
            {trend} Part of your guaranteed income has no cost-of-living adjustment, so prices outgrow it. Each
            stream&apos;s escalation is set on the{' '}
            <Link className={LINK} to="/income">
              Income
            </Link>{' '}
            screen.
          </p>
        )}
        {trend && reading.trend === 'strengthens' && (
          <p className="m-0" data-testid="review-trend">
            {trend}, because income you have already earned has not started yet. The thinnest stretch is at the
            beginning, in {coverage.minCoverageYear}: that is a bridging problem, not a lifetime-income one.
          </p>
        )}
        <p className="m-0 rounded-md bg-slate-100 p-2">
          <strong>This screen measures; it doesn&apos;t recommend.</strong> A low number is not automatically a problem
          — a large portfolio can carry the gap — but it shows where market risk lands.
        </p>
      </div>
      {reading.survivor && (
        <details className="rounded-md border border-slate-200 p-3">
          <summary className="cursor-pointer">
            <span className="font-medium text-slate-800">Survivor income floor</span>
            <span className="ml-2 text-xs text-slate-500">See the same coverage after a hypothetical first death</span>
          </summary>
          <div className="mt-3">
            <SurvivorComparison survivor={reading.survivor} />
          </div>
        </details>
      )}
      <details className="rounded-md border border-slate-200 p-3" data-testid="suitability-details">
        <summary className="cursor-pointer">
          <span className="font-medium text-slate-800">Client suitability record</span>
          <span className="ml-2 text-xs text-slate-500">Open only when reviewing or filing client details</span>
        </summary>
        <div className="mt-3">
          <AnnuityClientIntake />
        </div>
      </details>
    </section>
  );
}

export default function LifetimeIncomeScreen() {
  const core = useCore();
  const { plan, refData, result } = usePlanStore();
  const [view, setView] = useState<GuaranteedView>('floor');
  const [riskView, setRiskView] = useState<RiskShiftView>('reading');
  const [params, setParams] = useSearchParams();
  const analysis = analysisOf(params.get('tab'));
  const chooseAnalysis = (next: Analysis) =>
    setParams(
      (prev) => {
        const out = new URLSearchParams(prev);
        if (next === 'guaranteed') out.delete('tab');
        else out.set('tab', next);
        return out;
      },
      { replace: true },
    );
  const namedRefData = withNamedRefData(core, { refData: refData as unknown }).refData as string | undefined;
  const reading = useMemo(() => {
    if (!result) return null;
    try {
      return lifetimeIncomeReading(core, { plan, currentYear, ...(namedRefData ? { refData: namedRefData } : {}) });
    } catch (e) {
      logError('LifetimeIncomeScreen.reading', e);
      return null;
    }
  }, [core, plan, result, namedRefData]);
  const coverage = reading?.coverage ?? null;
  const { isCollapsed, toggleSection } = useCollapsedSections();

  const select = 'rounded border border-slate-300 px-2 py-1 text-xs';
  const picker = (
    <span className="flex flex-wrap items-center gap-2">
      <select
        aria-label="Lifetime Income analysis"
        className={select}
        value={analysis}
        onChange={(e) => chooseAnalysis(e.target.value as Analysis)}
      >
        {ANALYSES.map((a) => (
          <option key={a.value} value={a.value}>
            {a.label}
          </option>
        ))}
      </select>
      {analysis === 'guaranteed' && (
        <select
          aria-label="Guaranteed income view"
          className={select}
          value={view}
          onChange={(e) => setView(e.target.value as GuaranteedView)}
        >
          {GUARANTEED_VIEWS.map((v) => (
            <option key={v.value} value={v.value}>
              {v.label}
            </option>
          ))}
        </select>
      )}
      {analysis === 'risk-shift' && (
        <select
          aria-label="Portfolio risk view"
          className={select}
          value={riskView}
          onChange={(e) => setRiskView(e.target.value as RiskShiftView)}
        >
          {RISK_SHIFT_VIEWS.map((v) => (
            <option key={v.value} value={v.value}>
              {v.label}
            </option>
          ))}
        </select>
      )}
    </span>
  );

  return (
    <div className="take2-workspace-screen space-y-4" data-route="/lifetime-income">
      <CommonScreenHeader
        eyebrow="Lifetime income"
        heading={<span data-training-id="training-lifetime-income-heading">Lifetime Income</span>}
        question="How much of the household's essential spending is paid by income that keeps arriving whatever markets do?"
        actions={
          <>
            <EntryViewControls displayLabel="Show" displayControl={picker} />
            {screenOfAddress(WHAT_IF, hasScreen) !== null && (
              <BreadcrumbLink className={LINK} to={WHAT_IF}>
                Add income scenario
              </BreadcrumbLink>
            )}
          </>
        }
      />
      {analysis === 'risk-shift' ? (
        <RiskShiftPanel
          view={riskView}
          plan={plan}
          currentYear={currentYear}
          {...(namedRefData ? { refData: namedRefData } : {})}
          refDataBundle={refData}
          result={result}
        />
      ) : analysis === 'wrapper' ? (
        <TaxWrapperPanel
          plan={plan}
          currentYear={currentYear}
          {...(namedRefData ? { refData: namedRefData } : {})}
          isCollapsed={isCollapsed}
          toggleSection={toggleSection}
        />
      ) : !reading || !coverage ? (
        <NoProjection />
      ) : view === 'floor' ? (
        <FloorView coverage={coverage} />
      ) : view === 'coverage' ? (
        <CoverageChart coverage={coverage} />
      ) : view === 'contract' ? (
        <ContractPanel
          plan={plan}
          {...(namedRefData ? { refData: namedRefData } : {})}
          refDataBundle={refData}
          currentYear={currentYear}
          gapMonthly={coverage.headlineGapMonthly}
          gapPath={coverage.years}
          isCollapsed={isCollapsed}
          toggleSection={toggleSection}
          forceExpanded
        />
      ) : (
        <ReviewView reading={reading} coverage={coverage} />
      )}
    </div>
  );
}

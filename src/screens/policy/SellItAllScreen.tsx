// Everything the plan could sell (the core's `liquidatableAssets`), and a combination
// of sale years tried on a copy of the plan: the core's `compareAssetSales` projects
// both in the progress worker and reads, year by year, how sales landing together
// stack their taxes and set off Medicare surcharges two years on. Each asset's own
// sale setup decides what a sale brings in; only "Apply these sale years" writes.
import { useMemo, useState } from 'react';
import { hasScreen } from '../../app/AppRoutes';
import { BreadcrumbLink, Button, CommonScreenHeader, LearnMore, NumericInput, SectionPanel } from '../../components';
import {
  findOneOffBreakEvenCall,
  liquidatableAssets,
  withSaleYears,
  compareAssetSalesCall,
  type AssetSaleComparisonView,
  type LiquidatableAssetView,
  type LiquidatableKind,
  type LiquidatableSortKey,
  type SaleYears,
} from '../../core/oneOff';
import { breakEvenSpec, type RankingOption } from '../../core/timing';
import { JargonTerm } from '../../help/glossary';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { formatCurrency } from '../results/format';
import type { ComparisonOption } from '../strategy/comparison';
import { ComparisonStages } from '../strategy/ComparisonStages';
import { useFiguresPlan } from '../strategy/figuresPlan';
import { OptionRankingCard } from '../strategy/OptionRankingCard';
import { stageProps, useComparisonStages } from '../strategy/useComparisonStages';
import { ViewButtons } from '../strategy/ViewButtons';
import { OtherDecisionsLink, RunFailure } from './DecisionKit';
import { allNextYear, bunchingLead, clearedYears, differsFromPlan, scenarioYears, spreadYears } from './saleScenario';
import { useDecisionRun } from './useDecisionRun';

// The surrender comparison is linked only once its screen is built.
const surrenderBuilt = () => hasScreen('InsuranceSurrenderScreen');

type View = 'inventory' | 'scenario';
const VIEWS: Array<{ key: View; label: string }> = [
  { key: 'inventory', label: 'Inventory' },
  { key: 'scenario', label: 'Sale scenario' },
];

const BADGE: Record<LiquidatableKind, string> = {
  home: 'bg-blue-100 text-blue-800',
  rental: 'bg-violet-100 text-violet-800',
  vehicle: 'bg-amber-100 text-amber-800',
  policy: 'bg-emerald-100 text-emerald-800',
};

function TypeBadge({ asset }: { asset: LiquidatableAssetView }) {
  return <span className={`rounded-full px-2 py-0.5 text-xs ${BADGE[asset.kind]}`}>{asset.typeLabel}</span>;
}

const CAVEATS = [
  <>
    A sale price is a guess until it happens. Every figure here moves with the expected prices set on the Housing,
    Rental and Vehicle screens — this panel changes only the timing.
  </>,
  <>
    Selling a home means living somewhere. What that costs comes from the replacement-housing choice on that home&apos;s
    own sale setup; if it says &quot;none&quot;, this comparison is housing you for free.
  </>,
  <>
    Nothing here weighs what the asset is <em>for</em> — a home you want to leave to someone, a rental you enjoy
    running, a car you need. It prices the cash flows.
  </>,
];

function Inventory({
  assets,
  sort,
  setSort,
}: {
  assets: LiquidatableAssetView[];
  sort: LiquidatableSortKey;
  setSort: (s: LiquidatableSortKey) => void;
}) {
  const total = assets.reduce((sum, a) => sum + a.value, 0);
  return (
    <>
      <SectionPanel
        data-training-id="training-sell-it-all-assets"
        title="Liquidatable assets"
        hint="Homes, rental properties, owned (non-leased) vehicles, and cash-value insurance policies."
        help={
          <LearnMore title="What liquidating everything actually costs">
            <p>
              What an account is worth is not what you receive from it: tax-deferred balances are taxed as ordinary
              income when they come out, and taxable holdings owe capital-gains tax on their growth.
            </p>
            <p>
              Selling everything in one year is the most expensive way to do it: the gains stack into the top brackets,
              and Medicare reads that year&apos;s income two years later for its surcharges.
            </p>
            <p>
              A sale also changes the plan afterwards — no more rent from a rental, a new place to live after a home, a
              car to replace.
            </p>
          </LearnMore>
        }
        action={
          <div className="flex gap-1" role="group" aria-label="Sort by">
            {(
              [
                ['value', 'Sort by value'],
                ['type', 'Sort by type'],
              ] as const
            ).map(([key, label]) => (
              <Button
                key={key}
                size="sm"
                variant={sort === key ? 'primary' : 'secondary'}
                aria-pressed={sort === key}
                onClick={() => setSort(key)}
              >
                {label}
              </Button>
            ))}
          </div>
        }
      >
        {assets.length === 0 ? (
          <p className="m-0 text-sm text-slate-600">
            No liquidatable assets yet — add a home, rental property, vehicle, or a cash-value insurance policy and
            it&apos;ll show up here.
          </p>
        ) : (
          <div className="overflow-x-auto">
            <table className="w-full text-sm" data-testid="liquidatable-table">
              <thead>
                <tr className="text-left text-xs text-slate-500">
                  <th className="py-1 pr-3 font-medium">Asset</th>
                  <th className="py-1 pr-3 font-medium">Type</th>
                  <th className="py-1 pr-3 text-right font-medium">Current value</th>
                  <th className="py-1 pr-3 font-medium">Planned sale</th>
                  <th className="py-1 font-medium">Manage</th>
                </tr>
              </thead>
              <tbody>
                {assets.map((a) => (
                  <tr key={`${a.kind}:${a.id}`} className="border-t border-slate-100" data-asset={a.id}>
                    <td className="py-1.5 pr-3">{a.label}</td>
                    <td className="py-1.5 pr-3">
                      <TypeBadge asset={a} />
                    </td>
                    <td className="py-1.5 pr-3 text-right tabular-nums">{formatCurrency(a.value)}</td>
                    <td className="py-1.5 pr-3">{a.plannedSale ?? 'not scheduled'}</td>
                    <td className="py-1.5">
                      <BreadcrumbLink className="text-blue-600 hover:underline" to={a.link}>
                        {a.plannedSale === null ? 'Set up a sale' : 'Edit sale'}
                      </BreadcrumbLink>
                      {a.kind === 'policy' && surrenderBuilt() && (
                        <>
                          {' · '}
                          <BreadcrumbLink className="text-blue-600 hover:underline" to="/insurance-surrender">
                            Compare surrender vs. keep →
                          </BreadcrumbLink>
                        </>
                      )}
                    </td>
                  </tr>
                ))}
              </tbody>
              <tfoot>
                <tr className="border-t border-slate-300 font-semibold">
                  <td className="py-1.5 pr-3" colSpan={2}>
                    Total
                  </td>
                  <td className="py-1.5 pr-3 text-right tabular-nums" data-testid="liquidatable-total">
                    {formatCurrency(total)}
                  </td>
                  <td colSpan={2} />
                </tr>
              </tfoot>
            </table>
          </div>
        )}
      </SectionPanel>
      <p className="m-0 text-sm text-slate-600">
        Use Sale scenario to compare a proposed combination without changing the plan. Each asset link still opens its
        own editor when the adviser is ready to set a sale year on the plan.
      </p>
    </>
  );
}

function SaleBunchingTable({ rows }: { rows: AssetSaleComparisonView['rows'] }) {
  const lead = bunchingLead(rows);
  return (
    <div className="space-y-2" data-testid="sale-bunching">
      <h3 className="m-0 text-sm font-semibold text-slate-800">Year by year</h3>
      <div className="overflow-x-auto">
        <table className="w-full text-sm" data-testid="sale-bunching-table">
          <thead>
            <tr className="text-left text-xs text-slate-500">
              <th className="py-1 pr-3 font-medium">Year</th>
              <th className="py-1 pr-3 font-medium">What sells</th>
              <th className="py-1 pr-3 text-right font-medium">Capital-gains tax</th>
              <th className="py-1 pr-3 text-right font-medium">Total tax that year</th>
              <th className="py-1 font-medium">
                <JargonTerm term="IRMAA" /> knock-on
              </th>
            </tr>
          </thead>
          <tbody>
            {rows.map((r) => (
              <tr
                key={r.year}
                className={`border-t border-slate-100 ${r.sells.length > 1 ? 'bg-amber-50' : ''}`}
                data-year={r.year}
                data-crowded={r.sells.length > 1 || undefined}
              >
                <td className="py-1.5 pr-3">{r.year}</td>
                <td className="py-1.5 pr-3">{r.sells.join(' · ')}</td>
                <td className="py-1.5 pr-3 text-right tabular-nums">{formatCurrency(r.capitalGainsTax)}</td>
                <td className="py-1.5 pr-3 text-right tabular-nums">{formatCurrency(r.incomeTax)}</td>
                <td className="py-1.5">
                  {r.irmaa
                    ? `Tier ${r.irmaa.tier ?? '—'} in ${r.irmaa.affectedYear} · ${formatCurrency(r.irmaa.surchargeAnnual)}`
                    : 'none'}
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      {lead && (
        <p className="m-0 text-sm text-slate-700" data-testid="sale-bunching-note">
          {lead} Gains realized in the same year stack into the same brackets, and Medicare&apos;s surcharge reads that
          year&apos;s income two years later. Spreading the sales is the usual fix — try the <strong>Spread</strong>{' '}
          preset and re-run to see whether it changes anything for your plan.
        </p>
      )}
      <p className="m-0 text-xs text-slate-600">
        &quot;Total tax that year&quot; is the whole year&apos;s tax bill, not the sale&apos;s share — the sale is what
        pushed it there, but ordinary income and withdrawals are in it too.
      </p>
    </div>
  );
}

export function SaleScenarioPanel({ assets }: { assets: LiquidatableAssetView[] }) {
  const core = useCore();
  const { plan: storePlan, refData, updatePlan } = usePlanStore();
  const plan = useFiguresPlan(storePlan);
  const [entered, setEntered] = useState<SaleYears>({});
  const runner = useDecisionRun<AssetSaleComparisonView>('decisions.compareAssetSales');
  const [ran, setRan] = useState<{ years: SaleYears; plan: typeof plan } | null>(null);
  const years = useMemo(() => scenarioYears(assets, entered), [assets, entered]);
  const firstYear = plan.retirement.startYear;
  const lastYear = plan.retirement.startYear + plan.retirement.horizonYears - 1;
  const setCount = assets.filter((a) => years[a.id] != null).length;
  // The result shows with the inputs and plan it was run on; any edit drops it.
  const result = ran ? (runner.done?.result ?? null) : null;

  const edit = (next: SaleYears) => {
    setEntered(next);
    setRan(null);
    runner.clear();
  };
  const runComparison = () => {
    const labels = Object.fromEntries(assets.map((a) => [a.id, a.label]));
    const snapshot = { years, plan };
    setRan(null);
    void runner
      .run(compareAssetSalesCall(plan, years, labels, { refData, currentYear }), JSON.stringify(years))
      .then((r) => r && setRan(snapshot));
  };
  const apply = () => {
    updatePlan((p) => withSaleYears(core, p, years));
    setRan(null);
    runner.clear();
  };

  const options = useMemo((): ComparisonOption[] => {
    if (!result || !ran) return [];
    const n = Object.values(ran.years).filter((y) => y != null).length;
    return [
      { key: 'asPlanned', label: 'As your plan stands', summary: result.asPlanned, plan: ran.plan },
      { key: 'withSales', label: `Selling ${n}`, summary: result.withSales, plan: result.salePlan },
    ];
  }, [result, ran]);
  const breakEven = useMemo(
    () =>
      result && ran
        ? {
            spec: 'lifeExpectancy' as const,
            call: findOneOffBreakEvenCall(
              ran.plan,
              'lifeExpectancy',
              { kind: 'assetSales', saleYears: ran.years },
              { refData, currentYear },
            ),
          }
        : undefined,
    [ran, refData, result],
  );
  const stages = useComparisonStages(options, ran?.plan ?? plan, refData, { breakEven });
  const spec = useMemo(
    () => (result && ran ? breakEvenSpec(core, ran.plan, 'lifeExpectancy') : null),
    [core, ran, result],
  );
  const ranking: RankingOption[] = stages.options.map((o) => ({
    key: o.key,
    label: o.label,
    summary: o.summary,
    standard: o.standard,
    fit:
      o.key === 'asPlanned'
        ? 'Keeps every asset as-is — nothing to sell, nothing to coordinate.'
        : 'Converts illiquid assets into portfolio cash now, at today’s entered prices — but selling is a real transaction, and a real move if a home is involved.',
    effort: 'one-time',
  }));

  return (
    <div className="space-y-4">
      <SectionPanel
        data-training-id="training-sell-it-all-whatif"
        title="What if I sold these?"
        hint="Pick a sale year per asset and re-run the whole plan against it. Nothing changes until you apply it."
        help={
          <LearnMore title="What this does, and doesn't">
            <p>
              It sets sale years on a copy of the plan and re-simulates the whole plan. It invents no rule for the
              proceeds: each asset&apos;s own sale setup — replacement housing, depreciation recapture, a vehicle&apos;s
              residual value — applies.
            </p>
            <p>
              Two sales in one year are taxed together in the projection, so the way they stack is already correct, and
              the year-by-year table shows it.
            </p>
            <p>
              Cash-value insurance policies are not here: surrendering one is its own decision
              {surrenderBuilt() ? (
                <>
                  , on{' '}
                  <BreadcrumbLink className="text-blue-600 hover:underline" to="/insurance-surrender">
                    Insurance Surrender
                  </BreadcrumbLink>
                </>
              ) : null}
              .
            </p>
          </LearnMore>
        }
      >
        <div className="space-y-3">
          <div className="flex flex-wrap gap-2">
            <Button size="sm" variant="secondary" onClick={() => edit(allNextYear(assets, currentYear))}>
              All next year
            </Button>
            <Button size="sm" variant="secondary" onClick={() => edit(spreadYears(assets, currentYear, lastYear))}>
              Spread
            </Button>
            <Button size="sm" variant="secondary" onClick={() => edit(clearedYears(assets))}>
              Clear
            </Button>
          </div>
          <div className="overflow-x-auto">
            <table className="w-full text-sm" data-testid="sale-scenario-table">
              <thead>
                <tr className="text-left text-xs text-slate-500">
                  <th className="py-1 pr-3 font-medium">Asset</th>
                  <th className="py-1 pr-3 text-right font-medium">Value</th>
                  <th className="py-1 pr-3 font-medium">In the plan</th>
                  <th className="py-1 font-medium">Sell in</th>
                </tr>
              </thead>
              <tbody>
                {assets.map((a) => (
                  <tr key={a.id} className="border-t border-slate-100" data-asset={a.id}>
                    <td className="py-1.5 pr-3">
                      {a.label} <TypeBadge asset={a} />
                    </td>
                    <td className="py-1.5 pr-3 text-right tabular-nums">{formatCurrency(a.value)}</td>
                    <td className="py-1.5 pr-3">{a.plannedSale ?? 'no sale'}</td>
                    <td className="py-1.5">
                      <NumericInput
                        aria-label={`Sale year for ${a.label}`}
                        className="w-24 rounded-md border border-slate-300 px-2 py-1 text-sm"
                        value={years[a.id] ?? null}
                        onChange={(v) => edit({ ...entered, [a.id]: v })}
                        min={firstYear}
                        max={lastYear}
                        step={1}
                        decimals={0}
                        grouping={false}
                        placeholder="—"
                      />
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
          <div className="flex flex-wrap items-center gap-3">
            <p className="m-0 flex-1 text-sm text-slate-700" data-testid="sale-scenario-count">
              {setCount === 0
                ? 'No sale years set — set at least one, or use a preset above.'
                : `${setCount} of ${assets.length} would sell. Runs two full simulations of this plan.`}
            </p>
            <Button
              data-training-id="training-sell-it-all-run-button"
              disabled={runner.running || setCount === 0}
              onClick={runComparison}
            >
              {runner.running ? 'Running…' : result ? 'Re-run' : 'Run comparison'}
            </Button>
          </div>
          {runner.failure && <RunFailure what="The sale scenario" failure={runner.failure} />}
        </div>
      </SectionPanel>
      {result && ran && (
        <SectionPanel title="Selling against keeping" data-training-id="training-sell-it-all-result">
          <div className="space-y-4" data-testid="sale-scenario-result">
            <ComparisonStages
              options={stages.options}
              loadBearingAssumption="the sale prices already entered on each asset's own screen are what they actually fetch"
              caveats={CAVEATS}
              {...stageProps(stages, spec)}
            />
            <OptionRankingCard
              options={ranking}
              question="What could I liquidate, what is it worth, and what would selling it cost me?"
            />
            <SaleBunchingTable rows={result.rows} />
            {differsFromPlan(assets, ran.years) && (
              <div className="flex flex-wrap items-center gap-3 rounded-md border border-slate-200 bg-slate-50 p-3">
                <p className="m-0 flex-1 text-sm text-slate-700">
                  These sale years differ from your plan. Applying writes them to each asset — sale prices and
                  replacement housing are left as you set them.
                </p>
                <Button onClick={apply}>Apply these sale years</Button>
              </div>
            )}
          </div>
        </SectionPanel>
      )}
    </div>
  );
}

export default function SellItAllScreen() {
  const core = useCore();
  const { plan: storePlan } = usePlanStore();
  const plan = useFiguresPlan(storePlan);
  const [view, setView] = useState<View>('inventory');
  const [sort, setSort] = useState<LiquidatableSortKey>('value');
  const assets = useMemo(() => liquidatableAssets(core, plan, sort), [core, plan, sort]);
  const saleable = useMemo(() => assets.filter((a) => a.kind !== 'policy'), [assets]);
  return (
    <div className="space-y-4 p-4" data-testid="sell-it-all-screen">
      <CommonScreenHeader
        eyebrow="Liquidatable assets"
        heading={<span data-training-id="training-sell-it-all-heading">Liquidatable Assets</span>}
        question="What could the client sell, when could it be sold, and what would they actually keep?"
        actions={
          <>
            <ViewButtons name="Liquidatable assets view" views={VIEWS} view={view} setView={setView} />
            <OtherDecisionsLink />
          </>
        }
      />
      {view === 'inventory' && <Inventory assets={assets} sort={sort} setSort={setSort} />}
      {view === 'scenario' &&
        (saleable.length === 0 ? (
          <p className="m-0 text-sm text-slate-600" data-testid="sale-scenario-empty">
            No home, rental property or owned vehicle to sell yet — the sale scenario needs at least one. Cash-value
            policies are compared on Insurance Surrender.
          </p>
        ) : (
          <SaleScenarioPanel assets={saleable} />
        ))}
    </div>
  );
}

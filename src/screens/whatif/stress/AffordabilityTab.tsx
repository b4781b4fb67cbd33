// The affordability tab: does the plan's first-year budget, and its first-year income,
// clear a modest but adequate cost of living for the household's size in its state?
// The modest budget and the comparison are the core's; read-only.
import { useMemo } from 'react';
import type { AffordabilityComparison } from '../../../core/generated/health';
import { currentRefDataFingerprint } from '../../../core/refdata';
import { useCore } from '../../../state/core';
import { currentYear, usePlanStore } from '../../../state/PlanProvider';
import { ALL_STATES } from '../../nav/states';
import { formatCurrency } from '../../results/format';
import { Footer, Panel } from './StressParts';

function Delta({ delta }: { delta: number | null }) {
  if (delta === null) return null;
  return (
    <p className={`m-0 text-lg font-semibold ${delta < 0 ? 'text-red-700' : 'text-green-700'}`}>
      {delta < 0 ? '−' : '+'}
      {formatCurrency(Math.abs(delta))}/yr {delta < 0 ? 'short' : 'above'}
    </p>
  );
}

function Card({
  title,
  label,
  actual,
  modest,
  delta,
}: {
  title: string;
  label: string;
  actual: number | null;
  modest: number;
  delta: number | null;
}) {
  return (
    <section className="rounded-lg border border-slate-200 bg-white p-3 text-sm">
      <h3 className="m-0 mb-2 text-sm font-semibold">{title}</h3>
      <p className="m-0 flex justify-between">
        <span>{label}</span>
        <span className="tabular-nums">{actual === null ? '—' : formatCurrency(actual)}/yr</span>
      </p>
      <p className="m-0 flex justify-between">
        <span>Modest budget here</span>
        <span className="tabular-nums">{formatCurrency(modest)}/yr</span>
      </p>
      <Delta delta={delta} />
    </section>
  );
}

export function AffordabilityTab() {
  const core = useCore();
  const { plan, result } = usePlanStore();
  const comparison = useMemo<AffordabilityComparison | null>(() => {
    const refData = currentRefDataFingerprint() ?? undefined;
    return core.fn('affordabilityComparison', { plan, currentYear, ...(refData ? { refData } : {}) });
    // The projection is the plan context's: a new one comes with a new plan or bundle.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [core, plan, result]);
  const state = ALL_STATES.find((s) => s.code === plan.taxes.state)?.name ?? plan.taxes.state;
  if (!comparison)
    return (
      <Panel title="Affordability">
        <p className="m-0 text-sm">No modest-budget data is bundled for {state}.</p>
      </Panel>
    );
  const m = comparison.modest;
  return (
    <Panel title="Affordability">
      <p className="m-0 text-sm">
        For a {m.householdSize === 1 ? 'one-person' : 'two-person'} household in {state}, a modest but adequate budget
        runs about {formatCurrency(m.totalAnnual)}/yr ({formatCurrency(m.totalAnnual / 12)}/mo).
      </p>
      <div className="grid gap-3 md:grid-cols-2" data-training-id="training-affordability-comparisons">
        <Card
          title="Budget"
          label="Plan's actual budget"
          actual={comparison.actualAnnualBudget}
          modest={m.totalAnnual}
          delta={comparison.budgetVsModestDelta}
        />
        <Card
          title="Income"
          label="Plan's actual income"
          actual={comparison.actualAnnualIncome}
          modest={m.totalAnnual}
          delta={comparison.incomeVsModestDelta}
        />
      </div>
      <div data-training-id="training-affordability-components">
        <h3 className="m-0 text-sm font-semibold">The modest budget</h3>
        <p className="m-0 text-xs text-slate-500">Annual and monthly amounts for a modest local standard of living.</p>
        <table className="mt-2 w-full text-left text-sm">
          <thead>
            <tr className="text-xs text-slate-500">
              <th>Component</th>
              <th>Per year</th>
              <th>Per month</th>
            </tr>
          </thead>
          <tbody>
            {m.lineItems.map((l) => (
              <tr key={l.label}>
                <td>{l.label}</td>
                <td className="tabular-nums">{formatCurrency(l.annual)}</td>
                <td className="tabular-nums">{formatCurrency(l.annual / 12)}</td>
              </tr>
            ))}
            <tr className="font-semibold">
              <td>Total</td>
              <td className="tabular-nums">{formatCurrency(m.totalAnnual)}</td>
              <td className="tabular-nums">{formatCurrency(m.totalAnnual / 12)}</td>
            </tr>
          </tbody>
        </table>
      </div>
      <Footer>
        Housing: HUD Fair Market Rents, FY2026. Food: USDA Low-Cost Food Plan, May 2026. Transportation, healthcare,
        other necessities: BLS Consumer Expenditure Survey, 2024. See Settings → Reference Data → Sources for full
        citations.
      </Footer>
    </Panel>
  );
}

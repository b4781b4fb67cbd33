// The lifetime-income screen's calls into the core and the sentences around its
// figures. The coverage, its trend and the survivor's floor are the core's
// (`lifetimeIncomeReading`); this module only words them.
import type { VelCore } from '../../core';
import type { LifetimeIncomeReading } from '../../core/generated/insurance';
import type { Plan } from '../../core/generated/plan';
import { formatCurrency } from '../results/format';

export type { LifetimeIncomeReading };

export type GuaranteedView = 'floor' | 'coverage' | 'contract' | 'review';

export const GUARANTEED_VIEWS: Array<{ value: GuaranteedView; label: string }> = [
  { value: 'floor', label: 'Income floor' },
  { value: 'coverage', label: 'Coverage by year' },
  { value: 'contract', label: 'Price a contract' },
  { value: 'review', label: 'Client review' },
];

export function lifetimeIncomeReading(
  core: VelCore,
  args: { plan: Plan; currentYear: number; refData?: string },
): LifetimeIncomeReading {
  return core.fn('lifetimeIncomeReading', args);
}

/** A share as a whole percentage: 0.874 → "87%". */
export function formatWholePercent(share: number): string {
  return `${Math.round(share * 100)}%`;
}

type Coverage = NonNullable<LifetimeIncomeReading['coverage']>;

/** The floor reading's second sentence: who pays the rest of essential spending. */
export function gapSentence(coverage: Coverage): string {
  return coverage.headlineGapMonthly > 0
    ? `The remaining ${formatCurrency(coverage.headlineGapMonthly)}/mo comes from your portfolio — so a bad decade reaches groceries, not just travel.`
    : 'Fully funded by income that doesn’t depend on markets — a bad decade reaches discretionary spending, not groceries.';
}

/** The late-life figure: its label, value and note; "—" when the horizon never reaches 85. */
export function lateLifeFigure(coverage: Coverage): { label: string; value: string; note: string } {
  const year = coverage.lateLifeYear;
  const value = coverage.lateLifeCoverage;
  return year === null || value === null
    ? { label: 'At age 85', value: '—', note: "Your horizon doesn't reach this age" }
    : {
        label: `At age 85 (${year})`,
        value: formatWholePercent(value),
        note: 'Late life, where longevity risk bites hardest',
      };
}

/** The review's trend sentence, or null when coverage moves less than two points. */
export function trendSentence(reading: LifetimeIncomeReading): string | null {
  const c = reading.coverage;
  const last = c?.years[c.years.length - 1];
  if (!c || !last) return null;
  const span = `from ${formatWholePercent(c.headlineCoverage)} in ${c.headlineYear} to ${formatWholePercent(last.coverageNet)} by ${last.year}`;
  if (reading.trend === 'falls') return `Your coverage falls over time, ${span}.`;
  if (reading.trend === 'strengthens') return `Your coverage strengthens over time, ${span}`;
  return null;
}

// The accumulation years: how the investment accounts grow before retirement, year by
// year, split into contributions, reinvested surplus and market growth.
import type { SimulationResult, YearResult } from '../../core/engine';
import type { Plan } from '../../core/generated/plan';

export interface ContributionEntry {
  accountId: string;
  isIncomeLinked: boolean;
  employeeAmount: number;
  employerMatchAmount: number;
  isPreTaxEmployee: boolean;
  overflowAccountId: string | null;
  overflowAmount: number;
}

export interface AccumulationRow {
  year: number;
  age: { primary: number; spouse: number | null };
  income: number;
  contributions: number;
  surplusReinvested: number;
  growth: number;
  tax: number;
  endingBalances: Record<string, number>;
  endingTotal: number;
  yearResult: YearResult;
}

export function contributionDetail(y: YearResult): ContributionEntry[] | undefined {
  return (y.trace as { contributionDetail?: ContributionEntry[] } | undefined)?.contributionDetail;
}

/**
 * Rows of the years before the retirement start. Contributions are what the projection
 * put in that year (its contribution trace; a year without one contributed nothing), so
 * growth is the rest of the change in the investment total.
 */
export function accumulationRows(plan: Plan, result: SimulationResult): AccumulationRow[] {
  let opening = plan.investments.reduce((s, i) => s + (i.balance ?? 0), 0);
  const out: AccumulationRow[] = [];
  for (const y of result.yearResults) {
    if (y.year >= plan.retirement.startYear) continue;
    const contributions = (contributionDetail(y) ?? []).reduce(
      (s, c) => s + c.employeeAmount + c.employerMatchAmount + c.overflowAmount,
      0,
    );
    const growth = y.endingTotalInvestments - opening - contributions - y.reinvestedSurplus;
    out.push({
      year: y.year,
      age: y.ages,
      income: y.income.total,
      contributions,
      surplusReinvested: y.reinvestedSurplus,
      growth,
      tax: y.tax.total,
      endingBalances: y.endingBalances,
      endingTotal: y.endingTotalInvestments,
      yearResult: y,
    });
    opening = y.endingTotalInvestments;
  }
  return out;
}

/** The plan's buckets in the order of their first appearance among its investments. */
export function planBuckets(plan: Plan): string[] {
  const seen: string[] = [];
  for (const i of plan.investments) if (!seen.includes(i.bucket)) seen.push(i.bucket);
  return seen;
}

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
  /** Money taken out of the accounts (withdrawals, inherited-account draws). */
  withdrawn: number;
  /** The accounts' investment return for the year, as the projection grew them. */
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
 * The year's investment return from the projection's own growth record: each account's
 * (and each inherited account's) balance through the year's rate. Null without a trace.
 */
export function marketGrowth(y: YearResult): number | null {
  const g = y.trace?.growthDetail;
  if (!g) return null;
  const sum = (rows: ReadonlyArray<{ opening: number; closing: number }>) =>
    rows.reduce((s, r) => s + r.closing - r.opening, 0);
  return sum(g.accounts) + sum(g.bucketsWithoutAccounts) + sum(g.inherited);
}

/**
 * Rows of the years before the retirement start. Contributions are what the projection
 * put in that year (its contribution trace; a year without one contributed nothing) and
 * growth is what the projection's growth step added. What is left of the change in the
 * investment total left the accounts: withdrawals, which are spending and not a loss
 * on the market (a household with one partner already retired draws in these years).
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
    const change = y.endingTotalInvestments - opening - contributions - y.reinvestedSurplus;
    const traced = marketGrowth(y);
    const growth = traced ?? change + y.actualWithdrawal;
    out.push({
      year: y.year,
      age: y.ages,
      income: y.income.total,
      contributions,
      surplusReinvested: y.reinvestedSurplus,
      withdrawn: growth - change,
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

/**
 * The bucket columns of the accumulation table: the plan's own buckets in their order,
 * then any other bucket the years put money in. The surplus of a working year is saved
 * to `retirement.surplusSavingsBucket` whether or not the plan holds an account there,
 * and without its column the row's balances would not add up to its ending total.
 */
export function planBuckets(plan: Plan, rows: ReadonlyArray<Pick<AccumulationRow, 'endingBalances'>> = []): string[] {
  const seen: string[] = [];
  for (const i of plan.investments) if (!seen.includes(i.bucket)) seen.push(i.bucket);
  for (const r of rows)
    for (const [bucket, balance] of Object.entries(r.endingBalances))
      if (Math.abs(balance) >= 0.5 && !seen.includes(bucket)) seen.push(bucket);
  return seen;
}

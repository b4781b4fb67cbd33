// What the projection tables show: which columns a plan gets, the cell text of each,
// the header metrics and the date-bounded budget lines behind the Adjustments column.
import type { SimulationResult, YearResult } from '../../core/engine';
import type { Plan } from '../../core/generated/plan';
import { formatCurrencyCompact, signedDollars, wholeDollars } from './format';

export type ColumnHeader =
  | 'Year'
  | 'Age'
  | 'Budget'
  | 'Monthly'
  | 'Adjustments'
  | 'Income'
  | 'Withdrawal'
  | 'RMD'
  | 'Roth Conv.'
  | 'Pre-Med Health'
  | 'Tax'
  | 'IRMAA'
  | 'Investments'
  | 'Insurance'
  | 'Net Worth';

export type BreakdownKind =
  | 'budget'
  | 'income'
  | 'withdrawal'
  | 'rmd'
  | 'shortfall'
  | 'saleEvent'
  | 'survivor'
  | 'inheritedIra'
  | 'tax'
  | 'irmaa'
  | 'investments'
  | 'netWorth'
  | 'preMedHealth'
  | 'rothConv'
  | 'adjustments';

/** The pre-Medicare column is shown when any of its cost sources can be non-zero. */
export function hasPreMedicareCosts(plan: Plan): boolean {
  const s = plan.settings as unknown as Record<string, unknown>;
  const on = (k: string) => Boolean((s[k] as { enabled?: boolean } | null | undefined)?.enabled);
  const oop = Number(s.preMedicareOopAnnualTodayDollars ?? 0);
  const va = plan.individuals.some((p) =>
    Boolean((p as unknown as { vaCoverage?: { enabled?: boolean } }).vaCoverage?.enabled),
  );
  return on('acaSubsidy') || on('cobra') || oop > 0 || va;
}

/** The retirement table's headers, in order, for this plan. */
export function retirementColumns(plan: Plan): ColumnHeader[] {
  const cols: ColumnHeader[] = ['Year', 'Age', 'Budget', 'Monthly', 'Adjustments', 'Income', 'Withdrawal', 'RMD'];
  if ((plan.retirement.rothConversion?.strategy ?? 'none') !== 'none') cols.push('Roth Conv.');
  if (hasPreMedicareCosts(plan)) cols.push('Pre-Med Health');
  cols.push('Tax', 'IRMAA', 'Investments');
  if (plan.policies.length > 0) cols.push('Insurance');
  cols.push('Net Worth');
  return cols;
}

export function ageText(y: YearResult): string {
  return y.ages.spouse == null ? `${y.ages.primary}` : `${y.ages.primary}/${y.ages.spouse}`;
}

export function preMedicareTotal(y: YearResult): number {
  return (
    (y.acaPremiumPaidAnnual ?? 0) + (y.cobraPremiumAnnual ?? 0) + (y.preMedicareOopAnnual ?? 0) + (y.vaCopayAnnual ?? 0)
  );
}

export function irmaaBadge(y: YearResult): string | null {
  return y.irmaa.applies && y.irmaa.tier != null ? `T${y.irmaa.tier}` : null;
}

/**
 * The IRMAA badge's colours: tier 1 is the standard premium with no surcharge, so it
 * reads as plain; a surcharged tier is amber.
 */
export function irmaaBadgeClass(y: YearResult): string {
  return (y.irmaa.tier ?? 1) > 1 ? 'bg-amber-100 text-amber-800' : 'bg-slate-100 text-slate-600';
}

/** The screen cell text of a header (the year's markers and buttons are drawn by the table). */
export function screenCellText(h: ColumnHeader, y: YearResult, adjustment: number): string {
  switch (h) {
    case 'Year':
      return `${y.year}`;
    case 'Age':
      return ageText(y);
    case 'Budget':
      return wholeDollars(y.budget);
    case 'Monthly':
      return formatCurrencyCompact(y.budget / 12);
    case 'Adjustments':
      return signedDollars(adjustment);
    case 'Income':
      return wholeDollars(y.income.total);
    case 'Withdrawal':
      return wholeDollars(y.actualWithdrawal);
    case 'RMD':
      return y.rmdFloor === 0 ? '—' : wholeDollars(y.rmdFloor);
    case 'Roth Conv.':
      return y.rothConversionAmount > 0 ? wholeDollars(y.rothConversionAmount) : '—';
    case 'Pre-Med Health': {
      const t = preMedicareTotal(y);
      return t > 0 ? wholeDollars(t) : '—';
    }
    case 'Tax':
      return wholeDollars(y.tax.total);
    case 'IRMAA':
      return irmaaBadge(y) ?? '—';
    case 'Investments':
      return wholeDollars(y.endingTotalInvestments);
    case 'Insurance': {
      const v = y.endingPolicyValue ?? 0;
      return v > 0 ? wholeDollars(v) : '—';
    }
    case 'Net Worth':
      return wholeDollars(y.endingNetWorth);
  }
}

/**
 * The print sheet cell text. Under each header the sheet prints the same quantity the
 * screen shows, written in full (a zero prints "$0"), so a printed column never
 * disagrees with the screen column of the same name.
 */
export function printCellText(h: ColumnHeader, y: YearResult, adjustment: number): string {
  switch (h) {
    case 'Roth Conv.':
      return wholeDollars(y.rothConversionAmount);
    case 'RMD':
      return wholeDollars(y.rmdFloor);
    case 'Pre-Med Health':
      return wholeDollars(preMedicareTotal(y));
    case 'Insurance':
      return wholeDollars(y.endingPolicyValue ?? 0);
    default:
      return screenCellText(h, y, adjustment);
  }
}

/** The print sheets' column groups: Year and Age on each, then five further columns. */
export function printSheetColumns(headers: readonly ColumnHeader[]): ColumnHeader[][] {
  const rest = headers.filter((h) => h !== 'Year' && h !== 'Age');
  const sheets: ColumnHeader[][] = [];
  for (let i = 0; i < rest.length; i += 5) sheets.push(['Year', 'Age', ...rest.slice(i, i + 5)]);
  return sheets;
}

export function retirementRows(plan: Plan, result: SimulationResult): YearResult[] {
  return result.yearResults.filter((y) => y.year >= plan.retirement.startYear);
}

export interface ProjectionMetrics {
  lastYear: number;
  years: number;
  lasted: boolean;
  /** The projection's depletion year: the first year its accounts could not fund. */
  terminalYear: number;
  /** The smallest year-end investment balance, the table's Investments column. */
  lowest: { value: number; year: number };
  firstRmdYear: number | null;
}

export function projectionMetrics(result: SimulationResult): ProjectionMetrics | null {
  const ys = result.yearResults;
  if (ys.length === 0) return null;
  let lowest = { value: ys[0].endingTotalInvestments, year: ys[0].year };
  for (const y of ys)
    if (y.endingTotalInvestments < lowest.value) lowest = { value: y.endingTotalInvestments, year: y.year };
  return {
    lastYear: ys[ys.length - 1].year,
    years: ys.length,
    lasted: result.summary.moneyLastedFullHorizon,
    terminalYear: result.summary.terminalYear,
    lowest,
    firstRmdYear: ys.find((y) => y.rmdFloor > 0)?.year ?? null,
  };
}

/** A line is date-bounded when it has a start or a stop year. */
export function isDateBounded(line: Plan['budget'][number]): boolean {
  return line.startYear != null || line.stopYear != null;
}

/**
 * The plan the Adjustments figures are taken from: only the date-bounded budget lines,
 * and no owned or rented home, so no loan, rent or home cost enters the total.
 */
export function dateBoundedPlan(plan: Plan): Plan {
  return { ...plan, budget: plan.budget.filter(isDateBounded), homes: [], rentedHome: null };
}

export function activeDateBoundedCount(plan: Plan, year: number): number {
  return plan.budget.filter(
    (l) =>
      isDateBounded(l) && !(l.startYear != null && year < l.startYear) && !(l.stopYear != null && year > l.stopYear),
  ).length;
}

/**
 * The period the screen opens on: the retirement years, which answer whether the
 * money lasts; the accumulation years are one choice away.
 */
export const DEFAULT_PERIOD = 'retirement' as const;

// The rows the spending charts draw, built from the projection's years and the core's
// figures; the chart components only lay them out.
import type { YearResult } from '../../core/engine';

export const BUDGET_MIX_COLORS = [
  '#3b82f6',
  '#10b981',
  '#f59e0b',
  '#ef4444',
  '#8b5cf6',
  '#ec4899',
  '#06b6d4',
  '#84cc16',
  '#f97316',
  '#14b8a6',
  '#a855f7',
  '#64748b',
] as const;

export function budgetMixColor(n: number): string {
  return BUDGET_MIX_COLORS[n % BUDGET_MIX_COLORS.length];
}

export interface BudgetVsIncomeRow {
  year: number;
  Income: number;
  'Budget Need': number;
  'Withdrawal Need': number;
  "Income (today's $)": number;
  "Budget (today's $)": number;
}

/** One row a year; `factors` turns each year's dollars into today's. */
export function budgetVsIncomeRows(years: readonly YearResult[], factors: readonly number[]): BudgetVsIncomeRow[] {
  return years.map((y, i) => {
    const k = factors[i] ?? 1;
    return {
      year: y.year,
      Income: Math.round(y.income.total),
      'Budget Need': Math.round(y.budget),
      'Withdrawal Need': Math.round(Math.max(0, y.baseWithdrawalNeed)),
      "Income (today's $)": Math.round(y.income.total * k),
      "Budget (today's $)": Math.round(y.budget * k),
    };
  });
}

export interface Slice {
  name: string;
  value: number;
  color?: string;
}

/** The year's lines summed by category, largest first, each with its colour. */
export function categorySlices(lines: ReadonlyArray<{ category: string; annual: number }>): Slice[] {
  const sums = new Map<string, number>();
  for (const l of lines) sums.set(l.category, (sums.get(l.category) ?? 0) + l.annual);
  return [...sums]
    .map(([name, value]) => ({ name, value: Math.round(value) }))
    .filter((s) => s.value > 0)
    .sort((a, b) => b.value - a.value)
    .map((s, i) => ({ ...s, color: budgetMixColor(i) }));
}

export const TAX_SERIES = [
  { key: 'Federal', color: '#dc2626' },
  { key: 'Home Sale LTCG', color: '#ea580c' },
  { key: 'State', color: '#f97316' },
  { key: 'County/City', color: '#fbbf24' },
  { key: 'IRMAA', color: '#8b5cf6' },
  { key: 'Total tax', color: '#0f766e' },
] as const;
export type TaxSeries = (typeof TAX_SERIES)[number]['key'];
export type TaxRow = { year: number } & Record<TaxSeries, number>;

const num = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

/**
 * One row a year. "Federal" is the year's tax less its state and local parts and the
 * home-sale share, so the stack adds up to the year's whole tax (recapture, the
 * investment-income tax and the minimum tax included) plus the Medicare surcharge.
 */
export function taxRows(years: ReadonlyArray<Pick<YearResult, 'year' | 'tax' | 'irmaa'>>): TaxRow[] {
  return years.map((y) => {
    const t = y.tax as Partial<YearResult['tax']> | undefined;
    const parts = [
      t?.ordinaryIncomeTaxFederal,
      t?.longTermCapitalGainsTax,
      t?.ordinaryIncomeTaxState,
      t?.countyTax,
      t?.cityTax,
    ];
    const broken = parts.some((v) => typeof v === 'number' && Number.isFinite(v));
    const state = num(t?.ordinaryIncomeTaxState);
    const local = num(t?.countyTax) + num(t?.cityTax);
    const home = num(t?.homeSaleCapitalGainsTax);
    return {
      year: y.year,
      Federal: broken ? Math.round(Math.max(0, num(t?.total) - state - local - home)) : 0,
      'Home Sale LTCG': Math.round(home),
      State: Math.round(state),
      'County/City': Math.round(local),
      IRMAA: Math.round(num(y.irmaa?.surchargeAnnual)),
      'Total tax': broken ? 0 : Math.round(num(t?.total)),
    };
  });
}

/** The series drawn: "Federal" whenever any tax is drawn, the others when they hold something. */
export function drawnTaxSeries(rows: readonly TaxRow[]): TaxSeries[] {
  const any = (k: TaxSeries) => rows.some((r) => r[k] > 0);
  return TAX_SERIES.map((s) => s.key).filter((k) =>
    k === 'Federal' ? any('Federal') || any('State') || any('County/City') || any('Home Sale LTCG') : any(k),
  );
}

export const MEDICAL_CHART_SERIES = [
  { key: 'Pre-Medicare', color: '#ea580c' },
  { key: 'Medicare Premiums', color: '#2563eb' },
  { key: 'Supplemental/Gap', color: '#0891b2' },
  { key: 'IRMAA', color: '#7c3aed' },
  { key: 'VA Copays', color: '#dc2626' },
] as const;
export type MedicalSeries = (typeof MEDICAL_CHART_SERIES)[number]['key'];
export type MedicalRow = { year: number } & Record<MedicalSeries, number>;

/**
 * One row a year: the medical lines the core charges that year, split off the
 * "Supplemental/Gap" lines; the pre-Medicare costs, VA copays and surcharge as the
 * projection charged them (inflated, and only in the years they apply).
 */
export function medicalRows(
  year: number,
  lines: ReadonlyArray<{ description: string; annual: number }>,
  projected: Pick<
    YearResult,
    'preMedicareOopAnnual' | 'cobraPremiumAnnual' | 'acaPremiumPaidAnnual' | 'vaCopayAnnual' | 'irmaa'
  > | null,
): MedicalRow {
  let premiums = 0;
  let gap = 0;
  for (const l of lines) {
    if (l.description.trim().toLowerCase() === 'supplemental/gap') gap += l.annual;
    else premiums += l.annual;
  }
  return {
    year,
    'Pre-Medicare': Math.round(
      num(projected?.preMedicareOopAnnual) + num(projected?.cobraPremiumAnnual) + num(projected?.acaPremiumPaidAnnual),
    ),
    'Medicare Premiums': Math.round(premiums),
    'Supplemental/Gap': Math.round(gap),
    IRMAA: Math.round(num(projected?.irmaa?.surchargeAnnual)),
    'VA Copays': Math.round(num(projected?.vaCopayAnnual)),
  };
}

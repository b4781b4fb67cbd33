// The projection's retirement years as a CSV file: every numeric field of each year.
import type { YearResult } from '../../core/engine';
import type { Plan } from '../../core/generated/plan';

/**
 * One CSV field. Text that a spreadsheet would read as a formula (a leading "=", "+",
 * "-", "@", tab or carriage return) is prefixed with an apostrophe and quoted, so a
 * description typed into the plan can never run in the program that opens the file.
 * Numbers are written by this function, never neutralised: a negative balance stays a number.
 */
export function csvCell(v: unknown): string {
  if (v === null || v === undefined) return '';
  if (typeof v === 'number') {
    if (!Number.isFinite(v)) return '';
    return Number.isInteger(v) ? String(v) : v.toFixed(2);
  }
  let text = String(v);
  let quote = /[",\n\r]/.test(text);
  if (/^[=+\-@\t\r]/.test(text)) {
    text = `'${text}`;
    quote = true;
  }
  return quote ? `"${text.replace(/"/g, '""')}"` : text;
}

const INCOME_FIELDS = ['socialSecurity', 'pension', 'annuity', 'employment', 'rental', 'other', 'lumpSum'] as const;

const TAX_FIELDS: Array<[string, keyof YearResult['tax']]> = [
  ['tax_ordinaryFederal', 'ordinaryIncomeTaxFederal'],
  ['tax_ordinaryState', 'ordinaryIncomeTaxState'],
  ['tax_county', 'countyTax'],
  ['tax_city', 'cityTax'],
  ['tax_longTermCapitalGains', 'longTermCapitalGainsTax'],
  ['tax_depreciationRecapture', 'depreciationRecaptureTax'],
  ['tax_netInvestmentIncome', 'netInvestmentIncomeTax'],
  ['tax_ssTaxableAmount', 'ssTaxableAmount'],
  ['tax_total', 'total'],
];

const HEALTH_FIELDS = [
  'acaSubsidyAnnual',
  'acaPremiumPaidAnnual',
  'cobraPremiumAnnual',
  'vaCopayAnnual',
  'preMedicareOopAnnual',
  'rothConversionAmount',
] as const;

/** The account buckets of the exported years, sorted by character code. */
export function csvBuckets(years: readonly YearResult[]): string[] {
  const set = new Set<string>();
  for (const y of years) {
    for (const [k] of Object.entries(y.endingBalances ?? {})) set.add(k);
    for (const [k] of Object.entries(y.withdrawalsByBucket ?? {})) set.add(k);
  }
  return [...set].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}

/** The CSV text of the years (no byte-order mark); no years give the empty text. */
export function projectionCsv(years: readonly YearResult[]): string {
  if (years.length === 0) return '';
  const buckets = csvBuckets(years);
  const header = [
    'year',
    'yearIndex',
    'age_primary',
    'age_spouse',
    'budget',
    ...INCOME_FIELDS.map((f) => `income_${f}`),
    'income_total',
    'baseWithdrawalNeed',
    'rmdFloor',
    'actualWithdrawal',
    'reinvestedSurplus',
    ...buckets.map((b) => `withdrawal_${b}`),
    'taxableIncome',
    'magi',
    ...TAX_FIELDS.map(([h]) => h),
    'irmaa_applies',
    'irmaa_tier',
    'irmaa_partBPremiumMonthly',
    'irmaa_partDSurchargeMonthly',
    'homeSale_grossProceeds',
    'homeSale_netProceeds',
    'homeSale_taxableGain',
    'rentalSale_count',
    'rentalSale_grossProceeds',
    ...HEALTH_FIELDS,
    ...buckets.map((b) => `endingBalance_${b}`),
    'endingTotalInvestments',
    'endingHomeValues',
    'endingRentalValues',
    'endingNetWorth',
  ];
  const rows = years.map((y) => {
    const byBucket = (m: Record<string, number> | undefined, b: string) => m?.[b] ?? 0;
    const sales = y.rentalSale ?? [];
    return [
      y.year,
      y.yearIndex,
      y.ages.primary,
      y.ages.spouse,
      y.budget,
      ...INCOME_FIELDS.map((f) => y.income[f]),
      y.income.total,
      y.baseWithdrawalNeed,
      y.rmdFloor,
      y.actualWithdrawal,
      y.reinvestedSurplus,
      ...buckets.map((b) => byBucket(y.withdrawalsByBucket, b)),
      y.taxableIncome,
      y.magi,
      ...TAX_FIELDS.map(([, k]) => y.tax[k]),
      y.irmaa.applies ? 'true' : 'false',
      y.irmaa.tier,
      y.irmaa.partBPremiumMonthly,
      y.irmaa.partDSurchargeMonthly,
      y.homeSale?.grossProceeds ?? 0,
      y.homeSale?.netProceeds ?? 0,
      y.homeSale?.taxableGain ?? 0,
      sales.length,
      sales.reduce((s, r) => s + (Number(r.grossProceeds) || 0), 0),
      ...HEALTH_FIELDS.map((f) => y[f]),
      ...buckets.map((b) => byBucket(y.endingBalances, b)),
      y.endingTotalInvestments,
      y.endingHomeValues,
      y.endingRentalValues,
      y.endingNetWorth,
    ];
  });
  return [header, ...rows].map((r) => r.map(csvCell).join(',')).join('\n');
}

/** The file name: the plan name made safe, cut to 60 characters, then "-projection.csv". */
export function projectionCsvFileName(planName: string | null | undefined): string {
  const stem =
    (planName ?? '')
      .trim()
      .replace(/[^A-Za-z0-9._-]+/g, '-')
      .replace(/^-+|-+$/g, '')
      .slice(0, 60) || 'plan';
  return `${stem}-projection.csv`;
}

/** The text written to disk: the CSV behind a UTF-8 byte-order mark. */
export function projectionCsvFile(years: readonly YearResult[]): string {
  return `\uFEFF${projectionCsv(years)}`;
}

export type SaveText = (
  text: string,
  name: string,
  title: string,
  filter: { name: string; extensions: string[] },
) => Promise<void>;

/**
 * Saves the CSV of the years and settles when the save has finished, so the caller can
 * tell the user whether the file was written; a failure rejects with the cause.
 */
export async function exportProjectionCsv(
  plan: Plan,
  years: readonly YearResult[],
  save: SaveText,
): Promise<{ filename: string }> {
  const filename = projectionCsvFileName(plan.meta.planName);
  await save(projectionCsvFile(years), filename, 'Export the projection', { name: 'CSV', extensions: ['csv'] });
  return { filename };
}

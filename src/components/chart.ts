// Chart helpers shared by every chart: text sizes that follow the plan's text-size
// setting, axis money labels, and the bucket labels and colours.
import type { FilingStatus, Plan } from '../core/generated/plan';
import type { Bucket } from '../core/engine';
import { BucketLabels } from '../core/generated/projection';
import { usePlanStore } from '../state/PlanProvider';
import { currentCalendarYear } from '../app/dates';

/** The calendar year when the interface loaded. */
export const CURRENT_YEAR = currentCalendarYear();

const FONT_SCALE: Record<string, number> = { sm: 0.9, md: 1, lg: 1.15, xl: 1.3, xxl: 1.45 };

export interface ChartFontScale {
  k: number;
  tick: (px: number) => number;
  legend: (px: number) => number;
  yWidth: (px: number) => number;
}

export function chartFontScale(fontSize: string | null | undefined): ChartFontScale {
  const k = (fontSize && FONT_SCALE[fontSize]) || 1;
  const scaled = (px: number) => Math.round(px * k);
  return { k, tick: scaled, legend: scaled, yWidth: scaled };
}

/** Reads the plan's own text size (not the window's), so printed charts match the plan. */
export function useChartFontScale(): ChartFontScale {
  const { plan } = usePlanStore();
  return chartFontScale(plan.settings?.fontSize);
}

const US = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });

export function formatAxisDollars(v: number): string {
  const m = Math.abs(v);
  if (m >= 1_000_000) return `$${(v / 1_000_000).toFixed(2)}M`;
  if (m >= 1_000) return `$${Math.round(v / 1_000)}K`;
  return `$${US.format(Math.round(v))}`;
}

export function formatRatePercent(fraction: number, decimals = 2): string {
  return `${(fraction * 100).toFixed(decimals)}%`;
}

export function formatPercentPlain(fraction: number): string {
  return `${(fraction * 100).toFixed(1)}%`;
}

/** The account kinds' names, in the order the charts stack them; the core names them from the same table. */
export const BUCKET_CHART_LABELS: Readonly<Record<Bucket, string>> = BucketLabels;

export const REAL_ESTATE_LABEL = 'Real Estate';

export const BUCKET_CHART_COLORS: Record<string, string> = {
  Taxable: '#2563eb',
  'Trad IRA': '#7c3aed',
  'Roth IRA': '#16a34a',
  '401(k)': '#dc2626',
  'Roth 401(k)': '#059669',
  Annuity: '#d97706',
  HSA: '#0891b2',
  TSP: '#9f1239',
  'Roth TSP': '#4d7c0f',
  '403(b)': '#c2410c',
  '457(b)': '#db2777',
  'SEP-IRA': '#a21caf',
  'SIMPLE IRA': '#4f46e5',
  '529': '#475569',
  'Real Estate': '#0f766e',
};

export const FILING_STATUS_LABELS: Record<FilingStatus, string> = {
  MarriedFilingJointly: 'Married Filing Jointly',
  Single: 'Single',
  HeadOfHousehold: 'Head of Household',
  MarriedFilingSeparately: 'Married Filing Separately',
};

export const FILING_STATUS_SHORT: Record<FilingStatus, string> = {
  MarriedFilingJointly: 'MFJ',
  Single: 'Single',
  HeadOfHousehold: 'HoH',
  MarriedFilingSeparately: 'MFS',
};

/** The plan's payment accounts. */
export function usePlanAccounts(): Plan['accounts'] {
  return usePlanStore().plan.accounts;
}

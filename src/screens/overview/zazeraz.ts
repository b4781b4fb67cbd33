// The one-page overview's frame rules: which view the address names, how a tab
// changes the address, the default year, the money text and the owner filter. Every
// figure comes from the core's year view; these only choose and write.
import type { MapLeaf } from '../../core/reports';
import { BUDGET_MIX_COLORS } from '../spending/spendingCharts';
import { INCOME_SOURCE_SERIES } from '../household/incomeCharts';
import { formatCurrency } from '../results/format';

export const ZAZERAZ_VIEWS = ['summary', 'map', 'flow', 'balance', 'portfolio'] as const;
export type ZazErazView = (typeof ZAZERAZ_VIEWS)[number];

/** The view the address names; otherwise the map for the plan, the summary for a what-if. */
export function resolveView(param: string | null, whatIfSelected: boolean): ZazErazView {
  const named = ZAZERAZ_VIEWS.find((v) => v === param);
  if (named) return named;
  return whatIfSelected ? 'summary' : 'map';
}

/**
 * The address after choosing a tab (to be replaced, never pushed): the map with no
 * what-if selected is the default and leaves `view` out; anything else sets it.
 */
export function paramsForView(current: URLSearchParams, view: ZazErazView, whatIfSelected: boolean): URLSearchParams {
  const next = new URLSearchParams(current);
  if (view === 'map' && !whatIfSelected) next.delete('view');
  else next.set('view', view);
  return next;
}

/** The eleventh year, or the last when there are fewer. */
export function defaultYearIndex(count: number): number {
  return Math.max(0, Math.min(10, count - 1));
}

/** Whole dollars, or to the nearest thousand when rounding is on and the value is 1,000 or more. */
export function formatRounded(value: number, thousands: boolean): string {
  if (thousands && Math.abs(value) >= 1000) return formatCurrency(Math.round(value / 1000) * 1000);
  return formatCurrency(value);
}

/** A flow's text: per month it is a twelfth of the year's figure followed by "/mo". */
export function formatFlow(value: number, opts: { thousands: boolean; perMonth: boolean }): string {
  return opts.perMonth ? `${formatRounded(value / 12, opts.thousands)}/mo` : formatRounded(value, opts.thousands);
}

export type OwnerFilter = 'primary' | 'spouse' | 'joint' | null;

/**
 * The leaves an owner filter keeps: a person's own and the joint ones; `joint` the joint
 * ones alone; no filter everything. Household items (no owner) are dropped by any filter.
 */
export function filterLeavesByOwner(
  leaves: MapLeaf[],
  owner: OwnerFilter,
): { leaves: MapLeaf[]; unattributed: number } {
  const unattributed = leaves.filter((l) => !l.who).length;
  if (!owner) return { leaves, unattributed };
  const kept = leaves.filter((l) => l.who === owner || (owner !== 'joint' && l.who === 'joint'));
  return { leaves: kept, unattributed };
}

export interface InflationInfo {
  kind: string;
  ratePerYear?: number;
}

/** What the figures' dollars are, under the figures. */
export function dollarBasisText(dollars: 'today' | 'nominal', currentYear: number, inflation: InflationInfo): string {
  if (dollars === 'nominal') return 'nominal dollars for the year shown';
  const how =
    inflation.kind === 'constant' && typeof inflation.ratePerYear === 'number'
      ? `at ${(inflation.ratePerYear * 100).toFixed(2)}%/yr`
      : "along the plan's per-year inflation schedule";
  return `today's $ (${currentYear}), deflated ${how}`;
}

const FIXED_FLOW_COLORS: Record<string, string> = {
  saleProceeds: '#0f766e',
  acaSubsidy: '#0ea5e9',
  unfunded: '#b91c1c',
  neutral: 'var(--chart-neutral)',
  otherSource: '#7c3aed',
  hub: 'var(--chart-sankey-hub)',
  'use:Medical premiums': '#0e7490',
  'use:IRMAA surcharge': '#8b5cf6',
  'use:Long-term care': '#be123c',
  'use:One-time events': '#7c3aed',
  'use:Education': '#1d4ed8',
  'use:Vehicle': '#475569',
  'use:ACA premium': '#ea580c',
  'use:COBRA premium': '#c2410c',
  'use:Pre-Medicare out-of-pocket': '#b45309',
  'use:VA copay': '#92400e',
  'use:Federal tax': '#dc2626',
  'use:State tax': '#f97316',
  'use:Local tax': '#fbbf24',
  'use:Reinvested surplus': '#059669',
  'use:Debt: Mortgage': '#d97706',
  'use:Debt: Vehicle loans': '#ea580c',
  'use:Debt: Other loans': '#f59e0b',
  'mid:Spending': '#ea580c',
  'mid:Healthcare': '#0e7490',
  'mid:Taxes': '#dc2626',
  'mid:Debt payments': '#d97706',
  'mid:Savings': '#059669',
  asset: '#16a34a',
  owedBeyond: '#b91c1c',
  hold: '#0f766e',
  liability: '#e11d48',
  netWorth: '#2563eb',
  required: '#b45309',
  converted: '#7c3aed',
  drawn: '#0369a1',
  saved: '#15803d',
};

/** The colour of a diagram node's colour key. */
export function flowNodeColor(key: string): string {
  const fixed = FIXED_FLOW_COLORS[key];
  if (fixed) return fixed;
  if (key.startsWith('income:')) {
    const label = key.slice('income:'.length);
    return INCOME_SOURCE_SERIES.find((s) => s.label === label)?.color ?? '#7c3aed';
  }
  if (key.startsWith('mix:')) return BUDGET_MIX_COLORS[Number(key.slice(4)) % BUDGET_MIX_COLORS.length];
  return '#7c3aed';
}

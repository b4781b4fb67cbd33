// What the income charts draw: the projection's income by source per year, and one
// bar per income entry across the plan's years.
import type { VelCore } from '../../core';
import type { YearResult } from '../../core/engine';
import type { Plan } from '../../core/generated/plan';
import { isRecurring } from './income';

export const INCOME_SOURCE_SERIES = [
  { key: 'socialSecurity', label: 'Soc Security', color: '#16a34a' },
  { key: 'pension', label: 'Pension', color: '#2563eb' },
  { key: 'annuity', label: 'Annuity', color: '#ea580c' },
  { key: 'vaBenefit', label: 'VA benefits', color: '#0d9488' },
  { key: 'employment', label: 'Employment', color: '#0891b2' },
  { key: 'rental', label: 'Rental', color: '#9333ea' },
  { key: 'lumpSum', label: 'Lump Sum', color: '#dc2626' },
  { key: 'other', label: 'Other', color: 'var(--chart-neutral)' },
] as const;

export type SourceKey = (typeof INCOME_SOURCE_SERIES)[number]['key'];

/** One row per year, each series in whole dollars, and the series that are ever above 0. */
export function incomeBySource(years: YearResult[]): {
  rows: Array<Record<string, number>>;
  series: Array<(typeof INCOME_SOURCE_SERIES)[number]>;
} {
  const rows = years.map((y) => {
    const row: Record<string, number> = { year: y.year };
    for (const s of INCOME_SOURCE_SERIES) row[s.key] = Math.round(y.income[s.key]);
    return row;
  });
  const series = INCOME_SOURCE_SERIES.filter((s) => rows.some((r) => r[s.key] > 0));
  return { rows, series };
}

/**
 * The report series of each income entry, in the plan's order: the core's own rule,
 * the one the projection files the entry's dollars under, so an entry is grouped
 * alike on every chart.
 */
export function incomeSeriesOf(core: VelCore, plan: Plan): SourceKey[] {
  return core.call<SourceKey[]>('incomeCategoriesOf', { plan });
}

export interface TimelineItem {
  id: string;
  label: string;
  owner: string;
  start: number;
  stop: number | null;
  end: number;
  amount: number;
  oneTime: boolean;
  series: SourceKey;
}

export function timelineSpan(years: YearResult[], plan: Plan): { first: number; last: number; span: number } {
  const first = years[0]?.year ?? plan.retirement.startYear;
  const last = years.at(-1)?.year ?? first + 30;
  return { first, last, span: Math.max(1, last - first) };
}

/** `series` holds each income entry's report series, in the plan's order (`incomeSeriesOf`). */
export function timelineItems(plan: Plan, last: number, series: readonly SourceKey[]): TimelineItem[] {
  const items = plan.income.map((e, i): TimelineItem => {
    if (!isRecurring(e))
      return {
        id: e.id ?? `lump-${i}`,
        label: e.description || 'Lump sum',
        owner: e.attributedTo,
        start: e.year,
        stop: e.year,
        end: e.year,
        amount: e.amountTodayDollars,
        oneTime: true,
        series: series[i] ?? 'lumpSum',
      };
    const stop = e.stopYear ?? null;
    return {
      id: e.id ?? `inc-${i}`,
      label: e.description || 'Income stream',
      owner: e.attributedTo,
      start: e.startYear,
      stop,
      end: stop ?? last,
      amount: e.monthlyAmountTodayDollars * 12,
      oneTime: false,
      series: series[i] ?? 'other',
    };
  });
  return items.sort((a, b) => a.start - b.start || b.end - b.start - (a.end - a.start));
}

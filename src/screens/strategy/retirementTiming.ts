// The retirement timing workroom's reading of the core's scans: which rows the
// shortlist keeps, each row's pills and tint, the differences from the current plan,
// the limits of the range inputs and the colours of the staggered grid. The scans
// themselves (`scanRetirementYears`, `scanRetirementGrid`) and the plan each candidate
// stands for (`retirementYearVariant`) are the core's.
import type { VelCore } from '../../core';
import type { Plan } from '../../core/generated/plan';
import { formatCurrencyCompact } from '../results/format';

export interface TimingScenario {
  retireYear: number;
  primaryAgeAtRetirement: number;
  workDrivenIrmaaYears: number;
  workDrivenIrmaaCost: number;
  totalIrmaaSurcharge: number;
  totalTax: number;
  totalAcaSubsidy: number;
  combinedCost: number;
  terminalBalance: number;
  yearsLasted: number;
  moneyLastedFullHorizon: boolean;
  planEndYear: number;
  horizonYears: number;
  movedIncomeStreams: string[];
}

export interface TimingScan {
  scenarios: TimingScenario[];
  currentIndex: number;
  bestByTerminalIndex: number;
  bestByTaxIndex: number;
  bestByIrmaaIndex: number;
  bestByCombinedCostIndex: number;
}

export interface TimingGrid {
  primaryYears: number[];
  spouseYears: number[];
  cells: Array<Array<{ primaryYear: number; spouseYear: number; scenario: TimingScenario }>>;
  currentCell: [number, number];
  bestByTerminal: [number, number];
  bestByTax: [number, number];
  bestByIrmaa: [number, number];
}

export interface YearRange {
  fromYear: number;
  toYear: number;
}

/** The widest same-year scan: each year is a full projection. */
export const MAX_SCAN_YEARS = 25;

// --- core calls ----------------------------------------------------------------------

export function retirementScanRange(core: VelCore, plan: Plan, currentYear: number): YearRange {
  return core.call('retirementScanRange', { plan, currentYear });
}

export function personScanRange(core: VelCore, plan: Plan, person: 0 | 1, currentYear: number): YearRange {
  return core.call('personScanRange', { plan, person, currentYear });
}

export function usesSegmentedRates(core: VelCore, plan: Plan): boolean {
  return core.call('usesSegmentedRates', { plan });
}

/**
 * The plan a scanned candidate stands for: the people retiring in their years, the
 * retirement start at the later of them, the plan's end year kept and the wages that
 * ended the year before a person's old retirement year moved with it.
 */
export function retirementYearVariant(core: VelCore, plan: Plan, primaryYear: number, spouseYear: number): Plan {
  return core.call<{ plan: Plan }>('retirementYearVariant', { plan, primaryYear, spouseYear }).plan;
}

// --- the same-year table ---------------------------------------------------------------

export type RowKind = 'current' | 'bestTerminal' | 'bestCombined' | 'bestTax' | 'bestIrmaa' | 'normal';

/** Money in this workroom: "—" for exactly 0, compact dollars otherwise. */
export function timingDollars(v: number): string {
  return v === 0 ? '—' : formatCurrencyCompact(v);
}

/** The rows a view lists: every scenario, or the current one and each best, once each, in scan order. */
export function shownIndices(scan: TimingScan, view: 'shortlist' | 'all'): number[] {
  const all = scan.scenarios.map((_, i) => i);
  if (view === 'all') return all;
  const keep = new Set([
    scan.currentIndex,
    scan.bestByTerminalIndex,
    scan.bestByCombinedCostIndex,
    scan.bestByTaxIndex,
    scan.bestByIrmaaIndex,
  ]);
  return all.filter((i) => keep.has(i));
}

/** Every kind the row matches, in the order its pills are shown; the first decides its tint. */
export function rowKinds(scan: TimingScan, i: number): RowKind[] {
  const kinds: RowKind[] = [];
  if (i === scan.currentIndex) kinds.push('current');
  if (i === scan.bestByTerminalIndex) kinds.push('bestTerminal');
  if (i === scan.bestByCombinedCostIndex) kinds.push('bestCombined');
  if (i === scan.bestByTaxIndex) kinds.push('bestTax');
  if (i === scan.bestByIrmaaIndex && (scan.scenarios[i]?.workDrivenIrmaaCost ?? 0) > 0) kinds.push('bestIrmaa');
  return kinds;
}

export function rowTint(scan: TimingScan, i: number): RowKind {
  return rowKinds(scan, i)[0] ?? 'normal';
}

export const PILL_TEXT: Record<Exclude<RowKind, 'normal'>, string> = {
  current: 'current',
  bestTerminal: 'highest balance',
  bestCombined: 'lowest total cost',
  bestTax: 'lowest income tax',
  bestIrmaa: 'least IRMAA',
};

export const TINT_CLASS: Record<RowKind, string> = {
  current: 'bg-slate-50 border-l-4 border-l-green-700 font-semibold',
  bestTerminal: 'bg-green-50 border-l-4 border-l-green-500',
  bestCombined: 'bg-green-50 border-l-4 border-l-green-500',
  bestTax: 'bg-amber-50 border-l-4 border-l-amber-400',
  bestIrmaa: 'bg-violet-50 border-l-4 border-l-violet-400',
  normal: 'bg-white border-l-4 border-l-transparent',
};

export interface Delta {
  text: string;
  better: boolean;
}

/** A candidate's difference from the current plan; null below a dollar. */
export function deltaFromCurrent(value: number, current: number, higherIsBetter: boolean): Delta | null {
  const d = value - current;
  if (Math.abs(d) < 1) return null;
  return { text: `${d > 0 ? '+' : '\u2212'}${formatCurrencyCompact(Math.abs(d))}`, better: higherIsBetter === d > 0 };
}

// --- the range inputs ------------------------------------------------------------------

/** A from-year: at least next year, at most its to-year; cleared, next year. */
export function clampFromYear(v: number | null, toYear: number, currentYear: number): number {
  const floor = currentYear + 1;
  if (v === null) return floor;
  return Math.max(floor, Math.min(Math.round(v), toYear));
}

/** A to-year: at least its from-year, at most fifty years on; cleared, its from-year. */
export function clampToYear(v: number | null, fromYear: number, currentYear: number): number {
  if (v === null) return fromYear;
  return Math.min(currentYear + 50, Math.max(Math.round(v), fromYear));
}

export function yearCount(r: YearRange): number {
  return Math.max(0, r.toYear - r.fromYear + 1);
}

// --- the staggered grid ------------------------------------------------------------------

export type GridMetric = 'terminal' | 'tax' | 'irmaa';

export const GRID_METRICS: Array<{
  key: GridMetric;
  label: string;
  field: 'terminalBalance' | 'totalTax' | 'workDrivenIrmaaCost';
  higherIsBetter: boolean;
  best: 'bestByTerminal' | 'bestByTax' | 'bestByIrmaa';
}> = [
  {
    key: 'terminal',
    label: 'Terminal balance',
    field: 'terminalBalance',
    higherIsBetter: true,
    best: 'bestByTerminal',
  },
  { key: 'tax', label: 'Income taxes (lifetime)', field: 'totalTax', higherIsBetter: false, best: 'bestByTax' },
  {
    key: 'irmaa',
    label: 'Work-driven IRMAA',
    field: 'workDrivenIrmaaCost',
    higherIsBetter: false,
    best: 'bestByIrmaa',
  },
];

/**
 * A cell's colour: t runs from 0 at the worst value of the grid to 1 at the best
 * (1 everywhere when all are equal), the hue from red to green.
 */
export function gridCellColour(v: number, best: number, worst: number): string {
  const t = best === worst ? 1 : Math.abs((v - worst) / (best - worst));
  return `hsl(${Math.round(125 * t)}, 65%, ${92 - 8 * t}%)`;
}

/** The best and worst value of a metric over the grid. */
export function gridExtremes(values: number[], higherIsBetter: boolean): { best: number; worst: number } {
  const hi = Math.max(...values);
  const lo = Math.min(...values);
  return higherIsBetter ? { best: hi, worst: lo } : { best: lo, worst: hi };
}

/** A grid's money: "$0" for 0, compact dollars otherwise. */
export function gridDollars(v: number): string {
  return v === 0 ? '$0' : formatCurrencyCompact(v);
}

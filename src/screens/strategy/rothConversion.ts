// The Roth conversion workroom's words: the ranking objectives, how each figure is
// signed and coloured, the timing lines, the edit an "Explore" makes, the grid's
// verdict and the paired market check's reading. Every figure comes from the core
// (`analyzeRothConversion`, `jointConversionWithdrawalGrid`, `strategyConfidence`).
import type { RothConversionSettings } from '../../core/generated/plan';
import type { JointGrid, RothAnalysis, RothChoice, RothConversionTotals } from '../../core/generated/decisions';
import type { StrategyConfidence } from '../../core/timing';
import { formatCurrency } from '../results/format';

export type RothObjective = 'combined-cost' | 'income-tax' | 'terminal-balance';
export type RothView = 'decision' | 'strategies' | 'medicare' | 'interaction';

export const OBJECTIVES: ReadonlyArray<{ key: RothObjective; label: string; hint: string }> = [
  {
    key: 'combined-cost',
    label: 'Lowest total cost',
    hint: 'Income tax plus Medicare IRMAA surcharges, less any ACA premium credit gained. The default, because a strategy can lower income tax and still cost more once income-driven charges are counted.',
  },
  {
    key: 'income-tax',
    label: 'Lowest income tax',
    hint: 'Federal, state and local income tax, capital gains, and penalties only. Excludes IRMAA and ACA effects.',
  },
  { key: 'terminal-balance', label: 'Highest ending balance', hint: "What's left at the end of the horizon." },
];

export const VIEWS: ReadonlyArray<{ key: RothView; label: string }> = [
  { key: 'decision', label: 'Decision' },
  { key: 'strategies', label: 'Strategy comparison' },
  { key: 'medicare', label: 'Medicare impact' },
  { key: 'interaction', label: 'Withdrawal interaction' },
];

export function objectiveLabel(o: RothObjective): string {
  return OBJECTIVES.find((x) => x.key === o)?.label ?? '';
}

/** The row the objective recommends. */
export function recommendedIndex(a: RothAnalysis, o: RothObjective): number {
  if (o === 'income-tax') return a.bestByTaxIndex;
  if (o === 'terminal-balance') return a.bestByTerminalIndex;
  return a.bestByCombinedCostIndex;
}

export type Tone = 'green' | 'red' | 'amber' | 'grey';

/** "+$1,200" at 0 or more, "−$1,200" below. */
export function signed(v: number): string {
  return `${v >= 0 ? '+' : '\u2212'}${formatCurrency(Math.abs(v))}`;
}

/** A difference from making no conversions, coloured only beyond $100 either way. */
export function costTone(d: number): Tone {
  return d > 100 ? 'amber' : d < -100 ? 'green' : 'grey';
}

/** The table's added surcharge: "+" and the amount above $100, else "$0". */
export function addedSurchargeText(a: number): string {
  return a > 100 ? `+${formatCurrency(a)}` : '$0';
}

/** A saving against no conversions (baseline less explored): "−" in green when positive, else "+" in red. */
export function savingFigure(difference: number): { text: string; tone: Tone } {
  return difference > 0
    ? { text: `\u2212${formatCurrency(difference)}`, tone: 'green' }
    : { text: `+${formatCurrency(Math.abs(difference))}`, tone: 'red' };
}

const count = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

/** "2027–2031 (5 yrs)" from the conversion years; "—" for a missing year. */
export function conversionYearsText(t: RothConversionTotals): string {
  const first = t.firstYear ?? '—';
  const last = t.lastYear ?? '—';
  return `${first}–${last} (${count(t.years, 'yr', 'yrs')})`;
}

/** The line under the year fields while either year is set; null otherwise. */
export function convertingLine(startYear: number | null, stopYear: number | null): string | null {
  if (startYear === null && stopYear === null) return null;
  const n = startYear !== null && stopYear !== null ? ` (${count(stopYear - startYear + 1, 'year', 'years')})` : '';
  return `Converting ${startYear ?? 'from the start'} – ${stopYear ?? 'to the end of the projection'}${n}. Years outside the window convert nothing at all.`;
}

export function windowSpanText(startYear: number, endYear: number): string {
  return `${startYear}–${endYear} (${count(endYear - startYear + 1, 'year', 'years')})`;
}

/** What "Explore" changes: the strategy and its own target; years, cap and buffer stay. */
export function exploreEdit(c: RothChoice): Partial<RothConversionSettings> {
  if (c.kind === 'fillBracket') return { strategy: 'fillBracket', targetRate: c.targetRate ?? 0.22 };
  if (c.kind === 'fillIrmaaThreshold')
    return { strategy: 'fillIrmaaThreshold', targetIrmaaTier: c.targetIrmaaTier ?? 1 };
  return { strategy: 'none' };
}

export function surchargeWarning(n: number): string {
  return `Medicare surcharge triggered in ${count(n, 'year', 'years')}`;
}

export function irmaaToggleText(open: boolean, years: number, total: number): string {
  return `${open ? '▼ Hide' : '▶ Show'} year-by-year IRMAA detail (${count(years, 'surcharge year', 'surcharge years')}, ${wholeDollarText(total)} total)`;
}

/** "$" and whole dollars with grouping. */
export function wholeDollarText(v: number): string {
  return `$${Math.round(v).toLocaleString('en-US')}`;
}

/** The grid's verdict: one sentence, or two when deciding together gains something. */
export function jointVerdict(g: JointGrid): { headline: string; detail?: string } {
  const best = `${g.best.rothLabel} with ${g.best.withdrawalLabel}`;
  if (!g.sequential) return { headline: `Best combination: ${best}.` };
  if (g.jointAdvantage === 0)
    return {
      headline: 'Nothing changes.',
      detail: `Optimising the two decisions one at a time already lands on the best combination for this plan — ${best}. The two do interact, but not enough here to change the answer.`,
    };
  return {
    headline: `Optimising them together finds a better answer, worth ${formatCurrency(g.jointAdvantage)} over deciding one at a time.`,
    detail: `One decision at a time gives ${g.sequential.rothLabel} with ${g.sequential.withdrawalLabel}. Together: ${best}.`,
  };
}

export type CellMark = 'best' | 'sequential' | 'current' | null;

/** The colour a grid cell carries: best, then the one-at-a-time cell, then the current one. */
export function cellMark(g: JointGrid, row: number, column: number): CellMark {
  const is = (c: { rothIndex: number; withdrawalIndex: number } | null) =>
    c !== null && c.rothIndex === row && c.withdrawalIndex === column;
  if (is(g.best)) return 'best';
  if (is(g.sequential)) return 'sequential';
  if (is(g.current)) return 'current';
  return null;
}

export const whole = (v: number) => `${Math.round(v * 100)}%`;

/** The paired market check in words. */
export function stressReading(c: StrategyConfidence): string[] {
  if (c.nPaths - c.tiedPaths === 0)
    return [
      'The two came out identical on every market history simulated — on this plan the change makes no measurable difference either way.',
    ];
  return [
    `The recommended combination costs less than your current settings in ${whole(c.winRate)} of the market histories simulated.`,
    c.winRate >= 0.8
      ? 'That is a robust answer rather than an artefact of the single projected path.'
      : 'That is not decisive — the two are close enough that ordinary market variation can reorder them.',
  ];
}

/** The paired market check's draw: 200 paths at 12 % volatility, the same histories every time. */
export const STRESS_DRAW = { nPaths: 200, stdDev: 0.12, seed: 20260808, model: 'normal' } as const;

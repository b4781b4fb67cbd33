// The rules the Monte Carlo and historical backtest tabs share with nothing else: the
// Monte Carlo run key and its debounced scheduler, the allocation presets, the backtest's
// share fields and the compact amounts of the backtest chart.
import type { MonteCarloSettings } from '../../../core/generated/plan';

export interface Mix {
  stocks: number;
  bonds: number;
  cash: number;
}

/** The settings as the run uses them, absent fields at their defaults. */
export function monteCarloSettingsFilled(s: MonteCarloSettings) {
  return {
    nPaths: s.nPaths,
    stdDev: s.stdDev,
    stdDevSource: s.stdDevSource ?? 'manual',
    returnModel: s.returnModel ?? 'bootstrap',
    allocation: s.allocation ?? { stocks: 0.6, bonds: 0.4, cash: 0 },
  };
}

/** "<nPaths>|<stdDev>|<stdDevSource>|<returnModel>|<stocks>|<bonds>|<cash>", defaults filled. */
export function monteCarloRunKey(s: MonteCarloSettings): string {
  const f = monteCarloSettingsFilled(s);
  const a = f.allocation;
  return [f.nPaths, f.stdDev, f.stdDevSource, f.returnModel, a.stocks, a.bonds, a.cash].join('|');
}

export const MC_DEBOUNCE_MS = 300;

/**
 * Asks for a run 300 ms after the last key change (a newer change restarts the wait)
 * and reports each key as settled once its run has finished, whether it succeeded or
 * failed.
 */
export class DebouncedRuns {
  private timer: ReturnType<typeof setTimeout> | null = null;

  constructor(
    private readonly onSettled: (key: string) => void,
    private readonly delay = MC_DEBOUNCE_MS,
  ) {}

  /** Runs `run` for `key` once the pause has passed without a newer request. */
  request(key: string, run: (key: string) => Promise<unknown>): void {
    this.cancel();
    this.timer = setTimeout(() => {
      this.timer = null;
      void run(key)
        .catch(() => undefined)
        .finally(() => this.onSettled(key));
    }, this.delay);
  }

  cancel(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }
}

export interface MixPreset {
  label: string;
  mix: Mix;
}

const MIXES: Array<[string, Mix]> = [
  ['Conservative', { stocks: 0.3, bonds: 0.6, cash: 0.1 }],
  ['Balanced', { stocks: 0.6, bonds: 0.4, cash: 0 }],
  ['Aggressive', { stocks: 0.8, bonds: 0.2, cash: 0 }],
  ['All stocks', { stocks: 1, bonds: 0, cash: 0 }],
];

const pct = (f: number) => Math.round(f * 100);

/** The Monte Carlo tab's pills: "Conservative 30/60/10", "Balanced 60/40", … */
export const MC_PRESETS: MixPreset[] = MIXES.map(([name, mix]) => ({
  label: `${name} ${pct(mix.stocks)}/${pct(mix.bonds)}${mix.cash > 0 ? `/${pct(mix.cash)}` : ''}`,
  mix,
}));

/** The backtest tab's buttons ("All stocks" without figures). */
export const BACKTEST_PRESETS: MixPreset[] = MIXES.map(([name, mix], i) => ({
  label: i === 3 ? name : MC_PRESETS[i].label,
  mix,
}));

/** A preset shows selected when its stocks and bonds shares are each within 0.001. */
export function presetSelected(mix: { stocks: number; bonds: number }, preset: MixPreset): boolean {
  return Math.abs(mix.stocks - preset.mix.stocks) <= 0.001 && Math.abs(mix.bonds - preset.mix.bonds) <= 0.001;
}

/**
 * A new stocks or bonds share for the backtest: clamped to 0..1; when the two would
 * pass 1, the other share gives way. Cash is what is left.
 */
export function withShare(mix: { stocks: number; bonds: number }, which: 'stocks' | 'bonds', value: number): Mix {
  const v = Math.min(1, Math.max(0, Number.isFinite(value) ? value : 0));
  let { stocks, bonds } = mix;
  if (which === 'stocks') {
    stocks = v;
    if (stocks + bonds > 1) bonds = 1 - stocks;
  } else {
    bonds = v;
    if (stocks + bonds > 1) stocks = 1 - bonds;
  }
  return { stocks, bonds, cash: Math.max(0, 1 - stocks - bonds) };
}

const US = new Intl.NumberFormat('en-US');

/** The backtest's compact amounts: whole dollars, at least 0; "$1.25M", "$830K", "$950". */
export function compactHistoryDollars(value: number): string {
  const v = Math.max(0, Math.round(value));
  if (v >= 1_000_000) return `$${(v / 1_000_000).toFixed(2)}M`;
  if (v >= 1_000) return `$${Math.round(v / 1_000)}K`;
  return `$${US.format(v)}`;
}

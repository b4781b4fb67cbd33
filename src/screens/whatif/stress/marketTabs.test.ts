import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  BACKTEST_PRESETS,
  DebouncedRuns,
  MC_PRESETS,
  compactHistoryDollars,
  monteCarloRunKey,
  presetSelected,
  withShare,
} from './marketTabs';

describe('the Monte Carlo run key', () => {
  it('fills absent settings with their defaults', () => {
    expect(monteCarloRunKey({ nPaths: 500, stdDev: 0.12 })).toBe('500|0.12|manual|bootstrap|0.6|0.4|0');
    expect(
      monteCarloRunKey({
        nPaths: 1000,
        stdDev: 0.15,
        stdDevSource: 'derived',
        returnModel: 'normal',
        allocation: { stocks: 0.3, bonds: 0.6, cash: 0.1 },
      }),
    ).toBe('1000|0.15|derived|normal|0.3|0.6|0.1');
  });
});

describe('the Monte Carlo runs after a 300 ms pause', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('asks for one run for three changes inside the pause, then settles the last key', async () => {
    const run = vi.fn(() => Promise.resolve());
    const settled: string[] = [];
    const runs = new DebouncedRuns((k) => settled.push(k));
    runs.request('a', run);
    vi.advanceTimersByTime(200);
    runs.request('b', run);
    vi.advanceTimersByTime(200);
    runs.request('c', run);
    vi.advanceTimersByTime(299);
    expect(run).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(run).toHaveBeenCalledTimes(1);
    expect(run).toHaveBeenCalledWith('c');
    expect(settled).toEqual(['c']);
  });

  it('settles a key whose run failed, and runs again for a later change', async () => {
    const run = vi.fn().mockRejectedValueOnce(new Error('worker stopped')).mockResolvedValue(undefined);
    const settled: string[] = [];
    const runs = new DebouncedRuns((k) => settled.push(k));
    runs.request('a', run);
    await vi.advanceTimersByTimeAsync(300);
    expect(settled).toEqual(['a']);
    runs.request('b', run);
    await vi.advanceTimersByTimeAsync(300);
    expect(run).toHaveBeenCalledTimes(2);
    expect(settled).toEqual(['a', 'b']);
  });

  it('asks nothing once cancelled (the tab closed inside the pause)', async () => {
    const run = vi.fn(() => Promise.resolve());
    const runs = new DebouncedRuns(() => undefined);
    runs.request('a', run);
    runs.cancel();
    await vi.advanceTimersByTimeAsync(1000);
    expect(run).not.toHaveBeenCalled();
  });
});

describe('the allocation presets', () => {
  it('label the pills with their shares, a zero slice left off', () => {
    expect(MC_PRESETS.map((p) => p.label)).toEqual([
      'Conservative 30/60/10',
      'Balanced 60/40',
      'Aggressive 80/20',
      'All stocks 100/0',
    ]);
    expect(BACKTEST_PRESETS.map((p) => p.label)).toEqual([
      'Conservative 30/60/10',
      'Balanced 60/40',
      'Aggressive 80/20',
      'All stocks',
    ]);
  });

  it.each([
    [{ stocks: 0.6, bonds: 0.4 }, 'Balanced 60/40'],
    [{ stocks: 0.6005, bonds: 0.3995 }, 'Balanced 60/40'],
    [{ stocks: 0.6, bonds: 0.39 }, null],
    [{ stocks: 0.3, bonds: 0.6 }, 'Conservative 30/60/10'],
  ])('%o selects %s', (mix, label) => {
    expect(MC_PRESETS.find((p) => presetSelected(mix, p))?.label ?? null).toBe(label);
  });
});

describe("the backtest's share fields", () => {
  it.each([
    [
      'stocks to 80% with bonds at 40%',
      { stocks: 0.6, bonds: 0.4 },
      'stocks',
      0.8,
      { stocks: 0.8, bonds: 0.2, cash: 0 },
    ],
    [
      'bonds to 70% with stocks at 60%',
      { stocks: 0.6, bonds: 0.4 },
      'bonds',
      0.7,
      { stocks: 0.3, bonds: 0.7, cash: 0 },
    ],
    [
      'stocks down to 30%: cash takes the rest',
      { stocks: 0.6, bonds: 0.4 },
      'stocks',
      0.3,
      { stocks: 0.3, bonds: 0.4, cash: 0.3 },
    ],
    ['stocks above 100% is clamped', { stocks: 0.6, bonds: 0.4 }, 'stocks', 1.5, { stocks: 1, bonds: 0, cash: 0 }],
    [
      'a negative bonds share is clamped',
      { stocks: 0.6, bonds: 0.4 },
      'bonds',
      -0.2,
      { stocks: 0.6, bonds: 0, cash: 0.4 },
    ],
  ] as const)('%s', (_, mix, which, value, want) => {
    const got = withShare(mix, which, value);
    expect(got.stocks).toBeCloseTo(want.stocks, 9);
    expect(got.bonds).toBeCloseTo(want.bonds, 9);
    expect(got.cash).toBeCloseTo(want.cash, 9);
  });
});

describe("the backtest's compact amounts", () => {
  it.each([
    [1_234_567, '$1.23M'],
    [1_000_000, '$1.00M'],
    [999_999.6, '$1.00M'],
    [830_400, '$830K'],
    [1_000, '$1K'],
    [999.4, '$999'],
    [-5_000, '$0'],
  ])('%d reads %s', (v, text) => {
    expect(compactHistoryDollars(v)).toBe(text);
  });
});

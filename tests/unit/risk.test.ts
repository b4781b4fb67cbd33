import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { loadCore } from '../../src/core';
import { buildExamplePlan } from '../../src/core/plan';
import { monteCarloOptions, monteCarloStdDev } from '../../src/state/monteCarloOptions';
import { COMPARISON_MC_SEED } from '../../src/screens/strategy/comparison';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const nativeDriver =
  process.env.VEL_NATIVE_DRIVER ?? new URL('../../build/native/core/velcore', import.meta.url).pathname;
const haveNative = existsSync(nativeDriver);
const NOW = '2026-05-01T09:30:00.000Z';

// The driver's indented text without the whitespace between tokens.
function compact(text: string): string {
  return JSON.stringify(JSON.parse(text));
}

describe('seeded draws and Monte Carlo across builds', () => {
  it('gives the generator reference outputs in wasm', async () => {
    const core = await loadCore({ wasmBinary });
    expect(core.call('mulberry32', { seed: 42, count: 3 })).toEqual([
      0.6011037519201636, 0.44829055899754167, 0.8524657934904099,
    ]);
    expect(core.call('gaussianDraws', { seed: 42, count: 3 })).toEqual([
      -0.956162229384149, 0.3220702493215296, -0.2730261048826104,
    ]);
  });

  // Equal texts mean equal doubles: both builds write numbers with the core's own
  // JavaScript-exact writer.
  it.skipIf(!haveNative)(
    'gives the same Monte Carlo result natively and in wasm, whole and split',
    async () => {
      const core = await loadCore({ wasmBinary });
      const plan = buildExamplePlan(core, 'comprehensive-couple', NOW);
      const series = core.call('historicalSeriesById', { id: 'annual-returns' });
      for (const opts of [
        { nPaths: 40, stdDev: 0.12, currentYear: 2026 },
        { nPaths: 40, model: 'bootstrap', series, allocation: { stocks: 0.6, bonds: 0.4, cash: 0 }, currentYear: 2026 },
      ]) {
        const argsText = JSON.stringify({ plan, opts });
        const wasm = core.callText('runMonteCarloPaths', argsText);
        const native = compact(
          execFileSync(nativeDriver, ['runMonteCarloPaths'], {
            input: argsText,
            maxBuffer: 64 * 1024 * 1024,
          }).toString(),
        );
        expect(wasm).toBe(`{"ok":true,"value":${native}}`);
        // Shares as workers hand them back, in path order.
        const shares = [
          [0, 15],
          [15, 15],
          [15, 40],
        ].map(([from, to]) => core.call('runMonteCarloShare', { plan, opts, from, to }));
        expect(core.callText('summarizeMonteCarloShares', JSON.stringify({ shares, nPaths: 40 }))).toBe(wasm);
      }
    },
    120_000,
  );
});

describe('the Monte Carlo volatility of the open plan', () => {
  it('is the entered figure, or the accounts’ blended figure when the plan derives it', async () => {
    const core = await loadCore({ wasmBinary });
    const plan = buildExamplePlan(core, 'comprehensive-couple', NOW);
    const allocated = {
      ...plan,
      investments: plan.investments.map((inv, i) => ({
        ...inv,
        glidepath: null,
        allocation: i === 0 ? { stocks: 1, bonds: 0, cash: 0 } : { stocks: 0, bonds: 1, cash: 0 },
      })),
    };
    const weight = (p: typeof plan, pick: (i: number) => boolean) =>
      p.investments.reduce((s, inv, i) => s + (pick(i) && inv.balance > 0 ? inv.balance : 0), 0);
    // Stocks at 18 % and bonds at 6 %, the default class figures.
    const expected =
      (weight(allocated, (i) => i === 0) * 0.18 + weight(allocated, (i) => i > 0) * 0.06) /
      weight(allocated, () => true);
    const manual = {
      ...allocated,
      settings: { ...allocated.settings, monteCarlo: { ...allocated.settings.monteCarlo, stdDev: 0.1 } },
    };
    const derived = {
      ...manual,
      settings: { ...manual.settings, monteCarlo: { ...manual.settings.monteCarlo, stdDevSource: 'derived' as const } },
    };
    expect(monteCarloStdDev(core, manual)).toBe(0.1);
    expect(monteCarloStdDev(core, derived)).toBeCloseTo(expected, 12);
    expect(monteCarloOptions(core, derived).stdDev).toBeCloseTo(expected, 12);
    // No account with a known volatility: the entered figure stands in.
    const unknown = {
      ...derived,
      investments: derived.investments.map((inv) => ({ ...inv, allocation: undefined, assumedVolatility: null })),
    };
    expect(monteCarloStdDev(core, unknown)).toBe(0.1);
  });
});

describe('the Monte Carlo seed', () => {
  // The plan's own runs use 42; a caller with its own fixed seed (the option comparison's
  // 20260725) keeps it all the way to the drawn paths.
  it('is 42 unless the caller gives one, and the given seed reaches the draws', async () => {
    const core = await loadCore({ wasmBinary });
    const plan = buildExamplePlan(core, 'comprehensive-couple', NOW);
    const own = monteCarloOptions(core, plan, { nPaths: 30, currentYear: 2026 });
    const compared = monteCarloOptions(core, plan, { nPaths: 30, currentYear: 2026, seed: COMPARISON_MC_SEED });
    expect(own.seed).toBe(42);
    expect(compared.seed).toBe(20260725);
    const run = (opts: typeof own) => core.callText('runMonteCarloPaths', JSON.stringify({ plan, opts }));
    expect(run(compared)).not.toBe(run(own));
    expect(run(compared)).toBe(run({ ...own, seed: COMPARISON_MC_SEED }));
  }, 60_000);
});

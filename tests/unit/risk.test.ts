import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { loadCore } from '../../src/core';
import { buildExamplePlan } from '../../src/core/plan';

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
        const outcomes = [
          ...core.call<unknown[]>('runMonteCarloPathRange', { plan, opts, from: 0, to: 15 }),
          ...core.call<unknown[]>('runMonteCarloPathRange', { plan, opts, from: 15, to: 40 }),
        ];
        expect(core.callText('summarizeMonteCarlo', JSON.stringify({ outcomes, nPaths: 40 }))).toBe(wasm);
      }
    },
    120_000,
  );
});

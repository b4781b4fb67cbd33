import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { loadCore } from '../../src/core';
import { buildExamplePlan } from '../../src/core/plan';
import { benefitCutImpact, incomeShockPresets, survivorPaces } from '../../src/core/stress';
import { simulate } from '../../src/core/engine';
import { whatIfTabOf } from '../../src/screens/whatif/whatIfTabs';
import { rppColor, stateLocations, STATE_TILES } from '../../src/screens/whatif/stress/relocateMap';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const nativeDriver =
  process.env.VEL_NATIVE_DRIVER ?? new URL('../../build/native/core/velcore', import.meta.url).pathname;
const NOW = '2026-05-01T09:30:00.000Z';
const CURRENT_YEAR = 2026;

describe('the What If Explorer stress tests through the core', () => {
  it('answers each stress run in wasm exactly as the native core does', async () => {
    const core = await loadCore({ wasmBinary });
    const plan = buildExamplePlan(core, 'comprehensive-couple', NOW);
    const runs: [string, Record<string, unknown>][] = [
      ['benefitCutLadder', {}],
      ['longevityExtension', { targetAge: 105 }],
      ['forcedRetirement', { yearsEarlier: 3 }],
      ['inflationDecade', { startOffset: 3, durationYears: 10 }],
      ['backtestTab', { allocation: { stocks: 0.8, bonds: 0.2, cash: 0 }, seriesId: '' }],
      [
        'incomeShock',
        {
          spec: {
            gapYears: 1,
            recoveryFraction: 0.75,
            replacementIncomeAnnual: 30000,
            replacementIsTaxable: true,
            who: 'primary',
            startYear: CURRENT_YEAR + 1,
          },
        },
      ],
    ];
    for (const [name, extra] of runs) {
      const args = { plan, currentYear: CURRENT_YEAR, ...extra };
      const answer = core.call<{ status: string }>(name, args);
      expect(answer.status, name).not.toBe('failed');
      if (existsSync(nativeDriver)) {
        const native = execFileSync(nativeDriver, [name], { input: JSON.stringify(args) }).toString();
        expect(JSON.stringify(answer), name).toBe(JSON.stringify(JSON.parse(native)));
      }
    }
  }, 120_000);

  it('reads the impact of the plan’s own cut from its projection', async () => {
    const core = await loadCore({ wasmBinary });
    const plan = buildExamplePlan(core, 'comprehensive-couple', NOW);
    const reduction = { enabled: true, startYear: 2034, percentReduction: 0.25 };
    const reduced = { ...plan, retirement: { ...plan.retirement, ssReduction: reduction } };
    const impact = benefitCutImpact(core, reduction, simulate(core, reduced, { currentYear: CURRENT_YEAR }));
    expect(impact.active).toBe(true);
    expect(impact.reduction).toBe(Math.round(impact.scheduled - impact.income));
    expect(impact.text).toMatch(/^Impact active: SS income is reduced by \$[\d,]+\/yr starting 2034 \(25% of/);
    expect(incomeShockPresets(core).map((p) => p.id)).toEqual([
      'layoff-recover',
      'layoff-paycut',
      'caregiving',
      'disability',
    ]);
    expect(survivorPaces(core).map((p) => p.label)).toEqual([
      'Off',
      'Slow',
      'Cautious',
      'Moderate',
      'Aggressive',
      'Maximum',
    ]);
  });

  it('opens the levers tab for a missing or unknown tab', () => {
    expect(whatIfTabOf(null)).toBe('levers');
    expect(whatIfTabOf('nonsense')).toBe('levers');
    expect(whatIfTabOf('incomeShock')).toBe('incomeShock');
  });
});

describe('the relocate map', () => {
  it('colours a price parity from green through slate to red, clamped to 82..118', () => {
    const rows: [number | null, string][] = [
      [82, 'rgb(5, 150, 105)'],
      [70, 'rgb(5, 150, 105)'],
      [91, 'rgb(116, 191, 173)'],
      [100, 'rgb(226, 232, 240)'],
      [109, 'rgb(223, 135, 139)'],
      [118, 'rgb(220, 38, 38)'],
      [130, 'rgb(220, 38, 38)'],
      [null, '#e2e8f0'],
    ];
    for (const [rpp, colour] of rows) expect(rppColor(rpp), String(rpp)).toBe(colour);
  });

  it('places 51 tiles, each once, on the 12 × 8 grid', () => {
    expect(STATE_TILES).toHaveLength(51);
    expect(new Set(STATE_TILES.map(([c]) => c)).size).toBe(51);
    expect(new Set(STATE_TILES.map(([, r, c]) => `${r},${c}`)).size).toBe(51);
    for (const [, r, c] of STATE_TILES) expect(r < 8 && c < 12).toBe(true);
  });

  it('lists a state’s statewide average first, then its metro areas cheapest first', () => {
    const metros = [
      { id: 'm-dear', name: 'Dear City', states: ['XA', 'XB'], rpp: 112 },
      { id: 'm-cheap', name: 'Cheap Town', states: ['XA'], rpp: 94.25 },
      { id: 'm-other', name: 'Elsewhere', states: ['XB'], rpp: 90 },
    ];
    expect(stateLocations('XA', 'Exa', { XA: 101 }, metros).map((l) => [l.id, l.name, l.metro])).toEqual([
      ['state:XA', 'Exa (statewide average)', false],
      ['m-cheap', 'Cheap Town', true],
      ['m-dear', 'Dear City', true],
    ]);
    // Without a statewide parity the state has only its metro areas.
    expect(stateLocations('XB', 'Exb', {}, metros).map((l) => l.id)).toEqual(['m-other', 'm-dear']);
    expect(stateLocations('XC', 'Exc', {}, metros)).toEqual([]);
  });
});

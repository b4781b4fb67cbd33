// The survivor protection screen's plan edits through the core (record a recommended
// term policy, undo it) applied the way the screen applies them, and its words around
// the need curves.
import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import type { Plan } from '../../src/core/generated/plan';
import { adoptionUndoSummary, needSolvePlanHash } from '../../src/core/insurance';
import { buildExamplePlan } from '../../src/core/plan';
import {
  adoptEdit,
  coverEstimate,
  faceFromField,
  needChartNotes,
  needChartRows,
  peakFigure,
  pinSummary,
  premiumLine,
  undoEdit,
} from '../../src/screens/insurance/survivorProtection';
import type { NeedCurve, NeedPoint } from '../../src/workers/contingency';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
let core: VelCore;
let couple: Plan;

beforeAll(async () => {
  core = await loadCore({ wasmBinary });
  couple = buildExamplePlan(core, 'comprehensive-couple', '2026-01-01T00:00:00.000Z');
});

const point = (deathYear: number, face: number, patch: Partial<NeedPoint> = {}): NeedPoint => ({
  deathYear,
  deathAge: deathYear - 1960,
  recommendedFaceToday: face,
  inForceFaceToday: 0,
  shortfallInfeasible: false,
  shortfallBeforeDeathYear: null,
  ...patch,
});

const curve = (insured: 'primary' | 'spouse', points: NeedPoint[]): NeedCurve => ({
  insured,
  points,
  targetBasis: 'smoothedStandard',
  peakFaceToday: Math.max(0, ...points.map((p) => p.recommendedFaceToday)),
  simCount: 1,
});

describe('recording and undoing a recommendation', () => {
  it('writes the entry not in force, keeps the curve current, and undo restores the plan', () => {
    const adopt = adoptEdit(
      core,
      { insured: 'primary', faceAmount: 640000, termYears: 20, currentYear: 2026 },
      '2026-05-01T09:00:00.000Z',
    );
    const adopted = adopt(couple);
    const entry = adopted.termLife.find((t) => t.id === 'adopted-primary');
    expect(entry).toMatchObject({ faceAmount: 640000, coverageEndYear: 2045, inForce: false, annualPremium: 0 });
    expect(adopted.termLife).toHaveLength(couple.termLife.length + 1);
    // A recommendation not in force changes nothing the need solve reads.
    expect(needSolvePlanHash(core, adopted)).toBe(needSolvePlanHash(core, couple));
    expect(adoptionUndoSummary(core, adopted, 'primary')).toMatchObject({
      appliedAt: '2026-05-01T09:00:00.000Z',
      adoptedFace: 640000,
      willRestore: 'remove',
      editedSince: false,
    });

    // A second recommendation replaces the first; undo goes back to it, then to nothing.
    const again = adoptEdit(
      core,
      { insured: 'primary', faceAmount: 300000, termYears: 10, currentYear: 2026 },
      '2026-05-02T09:00:00.000Z',
    )(adopted);
    expect(again.termLife.filter((t) => t.id === 'adopted-primary')).toHaveLength(1);
    const back = undoEdit(core, 'primary')(again);
    expect(back.termLife).toEqual(adopted.termLife);
    expect(back.settings.termLifeAdoptUndo).toEqual([]);
    expect(adoptionUndoSummary(core, back, 'primary')).toBeNull();
    expect(undoEdit(core, 'primary')(back)).toEqual(back);
  });

  it('refuses to overwrite or undo cover marked in force, which a plan edit would show', () => {
    const adopted = adoptEdit(
      core,
      { insured: 'spouse', faceAmount: 250000, termYears: 15, currentYear: 2026 },
      '2026-05-01T09:00:00.000Z',
    )(couple);
    const bought: Plan = {
      ...adopted,
      termLife: adopted.termLife.map((t) => (t.id === 'adopted-spouse' ? { ...t, inForce: true } : t)),
    };
    expect(needSolvePlanHash(core, bought)).not.toBe(needSolvePlanHash(core, couple));
    expect(undoEdit(core, 'spouse')(bought)).toEqual(bought);
    expect(
      adoptEdit(
        core,
        { insured: 'spouse', faceAmount: 900000, termYears: 30, currentYear: 2026 },
        '2026-06-01T09:00:00.000Z',
      )(bought),
    ).toEqual(bought);
    expect(adoptionUndoSummary(core, bought, 'spouse')?.blockedByInForceCoverage).toBe(true);
  });
});

describe('the words around the curves', () => {
  const pat = curve('primary', [point(2026, 0), point(2030, 512345.4), point(2034, 512345.4), point(2038, 0)]);
  const none = curve('spouse', [point(2026, 0), point(2030, 0)]);

  it('names the peak, the age it falls at, and the meeting summary', () => {
    expect(peakFigure(pat)).toEqual({ figure: '$512,345', detail: 'if death happens at age 70' });
    expect(peakFigure(none)).toEqual({
      figure: 'None needed',
      detail: 'no additional cover at any death age on this curve',
    });
    const named = {
      ...couple,
      individuals: couple.individuals.map((p) => ({ ...p, name: p.id === 'primary' ? 'Pat' : '' })),
    };
    expect(pinSummary(named, { primary: pat, spouse: curve('spouse', [point(2026, 1000)]) })).toBe(
      'Pat: up to $512,345 of cover needed, peaking if death occurs at age 70; Spouse: up to $1,000 of cover needed, peaking if death occurs at age 66',
    );
    expect(pinSummary(named, { primary: none, spouse: null })).toBe('');
  });

  it.each([
    [0, 45, 31.5, 'Pat: no additional coverage needed at the peak.'],
    [512345, 70, null, 'Pat: $512.3K of 20-year term — no published rate for issue age 70. Get a quote.'],
    [512345, 69, 401.6, 'Pat: $512.3K of 20-year term ≈ $402/mo (estimate)'],
  ])('premium line for a peak of %d at age %d', (peak, age, premium, text) => {
    expect(premiumLine('Pat', peak, 20, age, premium)).toBe(text);
  });

  it('leaves a gap where the plan is already short and notes the earliest such year and the ceiling', () => {
    const c = curve('primary', [
      point(2026, 0, { shortfallBeforeDeathYear: 2041 }),
      point(2030, 0, { shortfallBeforeDeathYear: 2039 }),
      point(2034, 64000000, { shortfallInfeasible: true }),
    ]);
    expect(needChartRows(c).map((r) => r.need)).toEqual([null, null, 64000000]);
    expect(needChartNotes(c)).toEqual([
      'Short in 2039 with both alive — a spending question, not insurance.',
      "Red points hit the search ceiling without funding the target — the true need there is at least what's shown, possibly more.",
    ]);
    expect(needChartNotes(pat)).toEqual([]);
  });

  it('reads the face field: blank keeps the last value, negatives become 0, cents are kept', () => {
    expect(faceFromField(null, 500000)).toBe(500000);
    expect(faceFromField(-5, 500000)).toBe(0);
    expect(faceFromField(123456.789, 0)).toBe(123456.79);
  });
});

describe("the check-up's cover estimate", () => {
  const named = (names: [string, string]): Plan => ({
    ...couple,
    individuals: couple.individuals.map((p, i) => ({ ...p, name: names[i]! })),
  });
  it.each([
    [
      'a need for one, the other already held',
      curve('primary', [point(2030, 0), point(2034, 400000)]),
      curve('spouse', [point(2030, 0)]),
      [
        { who: 'Ann', amount: '$400,000' },
        { who: 'Ben', amount: 'nothing more than you already hold' },
      ],
      null,
      false,
    ],
    [
      'a need at the ceiling',
      curve('primary', [point(2030, 2000000, { shortfallInfeasible: true })]),
      curve('spouse', [point(2030, 150000)]),
      [
        { who: 'Ann', amount: 'more than $2,000,000' },
        { who: 'Ben', amount: '$150,000' },
      ],
      null,
      true,
    ],
    [
      'no need, but short with both alive from 2041',
      curve('primary', [point(2030, 0), point(2042, 0, { shortfallBeforeDeathYear: 2043 })]),
      curve('spouse', [point(2042, 0, { shortfallBeforeDeathYear: 2041 })]),
      null,
      2041,
      false,
    ],
  ])('%s', (_name, primary, spouse, needs, shortfallYear, atCeiling) => {
    expect(coverEstimate(named(['Ann', 'Ben']), { primary, spouse })).toEqual({ needs, shortfallYear, atCeiling });
  });

  it('names a person without a name by their place', () => {
    const r = coverEstimate(named(['', ' ']), {
      primary: curve('primary', [point(2030, 1000)]),
      spouse: curve('spouse', [point(2030, 0)]),
    });
    expect(r.needs?.map((n) => n.who)).toEqual(['the first', 'the second']);
  });
});

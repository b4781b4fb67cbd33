import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { loadCore } from '../../core';
import type { Plan } from '../../core/generated/plan';
import type { HouseholdRankRow } from '../../core/timing';
import {
  claimAgeFromInputs,
  fraOf,
  gridCellColour,
  recordLabel,
  recordOf,
  ssRecords,
  stagesDisagree,
  streamClaimAge,
  yearsAndMonths,
} from './claimRoom';
import { periodAges } from './PiaEstimator';

describe('the claim-age inputs', () => {
  it.each([
    // years, months, claim age
    [69, 5, 69 + 5 / 12],
    [70, 5, 70], // typing 70 over 69 y 5 m gives exactly 70
    [75, 3, 70],
    [60, 2, 62 + 2 / 12],
    [66.6, 10.4, 67 + 10 / 12],
    [66, 14, 66 + 11 / 12],
    [66, null, 66],
    [null, 4, null], // a blank year clears the claim age
  ])('%s years and %s months claim at %s', (years, months, age) => {
    expect(claimAgeFromInputs(years, months)).toBe(age);
  });

  it('shows a stored claim age as whole years and months', () => {
    expect(yearsAndMonths(802 / 12)).toEqual({ years: 66, months: 10 });
    expect(yearsAndMonths(70)).toEqual({ years: 70, months: 0 });
  });
});

describe('the household grid', () => {
  it('colours cells from red at the minimum to green at the maximum; all equal is green', () => {
    expect(gridCellColour(100, 100, 300)).toBe('hsl(0, 65%, 92%)');
    expect(gridCellColour(300, 100, 300)).toBe('hsl(125, 65%, 84%)');
    expect(gridCellColour(200, 100, 300)).toBe('hsl(63, 65%, 88%)');
    expect(gridCellColour(7, 7, 7)).toBe('hsl(125, 65%, 84%)');
  });

  const row = (ageA: number, ageB: number, ssDollars: number, terminalBalance: number): HouseholdRankRow => ({
    ageA,
    ageB,
    ssDollars,
    terminalBalance,
    totalTaxesPaid: 0,
    irmaaSurcharge: 0,
    moneyLastedFullHorizon: true,
  });

  it('names the disagreement between Social Security dollars and the whole plan only when it is one', () => {
    const rows = [row(67, 65, 900, 2_000_000), row(70, 67, 1_000, 1_900_000), row(66.5, 66.5, 800, 1_800_000)];
    expect(stagesDisagree(rows, { ageA: 66.5, ageB: 66.5 })).toEqual({
      ssBest: rows[1],
      top: rows[0],
      difference: 100_000,
    });
    // The most SS dollars is the plan's own pair, or the top row itself: nothing to say.
    expect(stagesDisagree(rows, { ageA: 70, ageB: 67 })).toBeNull();
    expect(stagesDisagree([rows[1], rows[0]], { ageA: 66.5, ageB: 66.5 })).toBeNull();
    expect(stagesDisagree([], { ageA: 66.5, ageB: 66.5 })).toBeNull();
  });
});

describe('the Social Security records', () => {
  const ss = (id: string, attributedTo: string, extra: object = {}) => ({
    kind: 'recurring',
    id,
    description: `${id} benefit`,
    attributedTo,
    taxTreatment: 'social-security',
    startYear: 2030,
    ...extra,
  });
  const plan = {
    individuals: [
      { id: 'primary', name: 'Pat', dateOfBirth: '1960-05-01' },
      { id: 'spouse', name: '', dateOfBirth: '1959-05-01' },
    ],
    income: [
      { kind: 'recurring', id: 'pension', attributedTo: 'primary', taxTreatment: 'ordinary', startYear: 2030 },
      ss('ssB', 'spouse', { ssaClaimAge: 66, ssaClaimAgeMonths: 802 }),
      ss('ssA', 'primary', { ssaClaimAge: 67 }),
      ss('ssJ', 'joint'),
    ],
  } as unknown as Plan;

  it('lists the records in plan order and finds each person’s own', () => {
    expect(ssRecords(plan).map((r) => r.id)).toEqual(['ssB', 'ssA', 'ssJ']);
    expect(recordOf(plan, 0)?.id).toBe('ssA');
    expect(recordOf(plan, 1)?.id).toBe('ssB');
  });

  it('names a record by its person, else by its description', () => {
    const [b, a, j] = ssRecords(plan);
    expect(recordLabel(plan, a)).toBe('Pat');
    expect(recordLabel(plan, b)).toBe('ssB benefit');
    expect(recordLabel(plan, j)).toBe('ssJ benefit');
  });

  // SSA POMS RS 00615.003: one born on 1 January attains an age in the prior year and
  // takes that year's full retirement age.
  it.each([
    ['1960-01-01', 66 + 10 / 12],
    ['1960-01-02', 67],
    ['1955-01-01', 66],
    ['1955-01-02', 66 + 2 / 12],
    ['1938-01-01', 65],
    ['1938-01-02', 65 + 2 / 12],
  ])('gives one born %s a full retirement age of %s', async (dateOfBirth, fra) => {
    const core = await loadCore({ wasmBinary: readFileSync(new URL('../../core/wasm/velcore.wasm', import.meta.url)) });
    const born = { ...plan, individuals: [{ ...plan.individuals[0], dateOfBirth }, plan.individuals[1]] } as Plan;
    const [, a, j] = ssRecords(born);
    expect(fraOf(core, born, a)).toBeCloseTo(fra, 12);
    expect(fraOf(core, born, j)).toBe(67); // a joint record has no person
  });

  it('reads the claim age from its months first', () => {
    const [b, a, j] = ssRecords(plan);
    expect(streamClaimAge(b)).toBeCloseTo(66 + 10 / 12, 12);
    expect(streamClaimAge(a)).toBe(67);
    expect(streamClaimAge(j)).toBeNull();
  });
});

describe('the PIA estimator', () => {
  it('runs each earnings period on from the ones before it, negative years counting as none', () => {
    expect(
      periodAges(22, [
        { years: 13, annualEarnings: 35000 },
        { years: -4, annualEarnings: 1 },
        { years: 22, annualEarnings: 75000 },
      ]),
    ).toEqual([
      { from: 22, to: 35 },
      { from: 35, to: 35 },
      { from: 35, to: 57 },
    ]);
  });
});

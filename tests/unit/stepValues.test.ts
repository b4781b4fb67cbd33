// A lesson step's autofill (the value it stands for and the plan write behind it) and
// the plan conditions that finish "value-present" steps, on a real example plan.
import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from '../../src/core';
import type { LessonAutoFill } from '../../src/core/generated/guidance';
import type { Plan } from '../../src/core/generated/plan';
import { buildExamplePlan } from '../../src/core/plan';
import {
  applyAutoFill,
  localDateText,
  resolveAutoFillValue,
  VALUE_PRESENT_CHECKS,
} from '../../src/training/stepValues';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
let plan: Plan;

beforeAll(async () => {
  const core = await loadCore({ wasmBinary });
  plan = buildExamplePlan(core, 'age-gap-couple', '2026-12-17T12:00:00.000Z');
});

const TODAY = '2026-12-17';
const fill = (source: LessonAutoFill['source'], value = ''): LessonAutoFill => ({ source, value });

describe('resolveAutoFillValue', () => {
  it.each([
    // autofill, target, with the sample default, value
    [fill('literal', '1975-06-30'), 'training-primary-dob', true, '1975-06-30'],
    [fill('literal', 'Roth IRA'), 'training-not-in-the-table', true, 'Roth IRA'],
    [fill('literal', ''), 'training-primary-retired-as-of', true, ''],
    // "today" ignores whatever value the text also gave.
    [fill('today', '1999-01-01'), 'training-primary-retired-as-of', true, TODAY],
    [fill('sample-default'), 'training-primary-dob', true, '1960-01-01'],
    [fill('sample-default'), 'training-primary-retired-as-of', true, null],
    [fill('sample-default'), 'training-not-in-the-table', true, null],
    // The typed-in path never types a sample default.
    [fill('sample-default'), 'training-primary-dob', false, null],
    [fill('today'), 'training-primary-dob', false, TODAY],
  ] as const)('%o on %s (sample default %s) gives %o', (autoFill, target, withDefault, value) => {
    expect(resolveAutoFillValue(autoFill, target, TODAY, withDefault)).toBe(value);
  });

  it('writes today as the local calendar date', () => {
    expect(localDateText(new Date(2027, 0, 5, 23, 59))).toBe('2027-01-05');
  });
});

describe('the plan writes behind an autofill', () => {
  it('writes the first person only, and leaves the plan it was given unchanged', () => {
    const before = JSON.stringify(plan);
    const written = applyAutoFill(plan, 'training-primary-dob', fill('sample-default'), TODAY)!;
    expect(written.individuals[0].dateOfBirth).toBe('1960-01-01');
    expect(written.individuals[1]).toEqual(plan.individuals[1]);
    expect(JSON.stringify(plan)).toBe(before);

    const retired = applyAutoFill(plan, 'training-primary-retired-as-of', fill('today'), TODAY)!;
    expect(retired.individuals[0].retiredAsOf).toBe(TODAY);
    // An empty value removes the date again.
    const cleared = applyAutoFill(retired, 'training-primary-retired-as-of', fill('literal', ''), TODAY)!;
    expect('retiredAsOf' in cleared.individuals[0]).toBe(false);
  });

  it.each([
    ['training-primary-dob', fill('literal', 'next spring')],
    ['training-primary-dob', fill('literal', '2023-02-29')],
    ['training-primary-dob', fill('literal', '')],
    ['training-primary-retired-as-of', fill('literal', '2030-13-01')],
    ['training-primary-retired-as-of', fill('sample-default')],
    ['training-spending-policy-select', fill('literal', 'guytonKlinger')],
  ])('writes nothing for %s with %o', (target, autoFill) => {
    expect(applyAutoFill(plan, target, autoFill, TODAY)).toBeNull();
  });
});

describe('VALUE_PRESENT_CHECKS', () => {
  const first = (p: Plan, change: Partial<Plan['investments'][number]>): Plan => ({
    ...p,
    investments: [{ ...p.investments[0], ...change }, ...p.investments.slice(1)],
  });
  const home = (p: Plan, change: Partial<Plan['homes'][number]>): Plan => ({
    ...p,
    homes: [{ ...p.homes[0], ...change }],
  });
  const policy = (p: Plan, kind: string): Plan => ({
    ...p,
    retirement: { ...p.retirement, spendingPolicy: { kind } as Plan['retirement']['spendingPolicy'] },
  });
  const settings = (p: Plan, change: Partial<Plan['settings']>): Plan => ({
    ...p,
    settings: { ...p.settings, ...change },
  });
  // Each target with the change its screen makes to the plan (the example plan has none of them).
  const CASES: Array<[string, (p: Plan) => Plan]> = [
    [
      'training-first-account-glidepath-toggle',
      (p) => first(p, { glidepath: { startAge: 60, endAge: 75 } as Plan['investments'][number]['glidepath'] }),
    ],
    ['training-spending-policy-select', (p) => policy(p, 'guytonKlinger')],
    ['training-livingstandard-adopt-button', (p) => policy(p, 'consumptionSmoothing')],
    ['training-heloc-add-button', (p) => home(p, { heloc: {} as Plan['homes'][number]['heloc'] })],
    [
      'training-reverse-mortgage-add-button',
      (p) => home(p, { reverseMortgage: {} as Plan['homes'][number]['reverseMortgage'] }),
    ],
    ['training-home-sale-year-field', (p) => home(p, { salePlan: {} as Plan['homes'][number]['salePlan'] })],
    [
      'training-first-account-contribution-linked-toggle',
      (p) => first(p, { contributionSource: { incomeId: 'inc-1', percentOfPay: 0.06, overflowAccountId: null } }),
    ],
    [
      'training-first-account-match-tiered-toggle',
      (p) => first(p, { employerMatchTiers: [{ matchPercent: 1, uptoPercentOfPay: 0.03 }] }),
    ],
    [
      'training-timing-run-scan-button',
      (p) => settings(p, { retirementTimingRange: { from: 2027, to: 2032 } as never }),
    ],
    ['training-survivor-pace-slider', (p) => settings(p, { survivorStressPrefs: {} as never })],
    [
      'training-survivor-scenario-apply-button',
      (p) => ({ ...p, retirement: { ...p.retirement, survivorScenario: {} as never } }),
    ],
  ];

  it.each(CASES)('%s holds only once its screen has written the plan', (target, change) => {
    const check = VALUE_PRESENT_CHECKS[target];
    expect(check(plan)).toBe(false);
    expect(check(change(plan))).toBe(true);
  });

  it('covers every target of the table, and reads a date of birth the example already has', () => {
    expect(Object.keys(VALUE_PRESENT_CHECKS).sort()).toEqual([...CASES.map(([t]) => t), 'training-primary-dob'].sort());
    expect(VALUE_PRESENT_CHECKS['training-primary-dob'](plan)).toBe(true);
    // An empty tier list is no tier.
    expect(
      VALUE_PRESENT_CHECKS['training-first-account-match-tiered-toggle'](first(plan, { employerMatchTiers: [] })),
    ).toBe(false);
  });
});

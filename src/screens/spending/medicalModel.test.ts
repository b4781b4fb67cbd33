import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../core';
import { simulate } from '../../core/engine';
import { buildExamplePlan, parsePlan, type Plan, type RecurringIncome } from '../../core/plan';
import { standardPartBMonthly } from '../../core/refdata';
import type { MedicalItem } from '../../core/generated/plan';
import {
  applyMedicalLines,
  coverageOf,
  hasOnlyCombinedLines,
  medicareCharged,
  moveCombinedToFirst,
  newMedicalItem,
  orderMedicalLines,
  partMonthly,
  setCoverage,
  setPartDMonthly,
  systemLineId,
  type PerYear,
} from './medicalModel';
import { medicalCostsForYear, syncMedicareLines } from './spendingCore';

const wasmBinary = readFileSync(new URL('../../core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';
let core: VelCore;
beforeAll(async () => {
  core = await loadCore({ wasmBinary });
}, 60_000);

const monthly: PerYear = (l) => (l.frequency === 'monthly' ? 12 : l.frequency === 'annual' ? 1 : null);

function single(): Plan {
  const plan = buildExamplePlan(core, 'single-retiree', NOW);
  return { ...plan, medical: { combined: [], individual1: [], individual2: [] } };
}

function line(description: string, amount: number, extra: Partial<MedicalItem> = {}): MedicalItem {
  return { ...newMedicalItem(description, amount, 2026), ...extra };
}

function expectProjectable(plan: Plan) {
  const parsed = parsePlan(core, plan, { now: NOW, seed: 1 });
  expect(parsed.ok ? [] : parsed.issues).toEqual([]);
  expect(simulate(core, plan).yearResults.length).toBeGreaterThan(0);
}

describe('the system Medicare lines', () => {
  const sync = (plan: Plan) => syncMedicareLines(core, plan);
  const standardB = () => standardPartBMonthly(core);

  it('adds Part B at the published figure and Part D at 55 for a person on Medicare, and nothing twice', () => {
    const person = single().individuals[0];
    const plan = setCoverage(single(), person.id, 'onMedicare');
    const synced = sync(plan);
    expect(synced.medical.individual1.map((l) => [l.id, l.description, l.amount, l.ssDeduction])).toEqual([
      [systemLineId('B', 0), 'Medicare B', standardB(), true],
      [systemLineId('D', 0), 'Medicare D', 55, true],
    ]);
    expect(partMonthly(synced, 0, 'B', standardB()) + partMonthly(synced, 0, 'D', standardB())).toBeCloseTo(
      standardB() + 55,
    );
    // Nothing left to change: the very same plan comes back, so the screen does not project it again.
    expect(sync(synced)).toBe(synced);
    expectProjectable(synced);

    // A system Part B line left at an older premium takes the published one; a user's own
    // "Medicare C" line removes both system lines.
    const stale = {
      ...synced,
      medical: {
        ...synced.medical,
        individual1: synced.medical.individual1.map((l) => (l.id === systemLineId('B', 0) ? { ...l, amount: 150 } : l)),
      },
    };
    expect(sync(stale).medical.individual1[0].amount).toBe(standardB());
    const withC = {
      ...synced,
      medical: { ...synced.medical, individual1: [...synced.medical.individual1, line('Medicare C', 30)] },
    };
    expect(sync(withC).medical.individual1.map((l) => l.description)).toEqual(['Medicare C']);
  }, 30_000);

  it('never touches a line the user entered under a Medicare name', () => {
    const person = single().individuals[0];
    const own = line('Medicare B', 150);
    let plan = setCoverage(single(), person.id, 'onMedicare');
    plan = { ...plan, medical: { ...plan.medical, individual1: [own] } };
    const synced = sync(plan);
    expect(synced.medical.individual1.find((l) => l.id === own.id)?.amount).toBe(150);
    expect(synced.medical.individual1.some((l) => l.id === systemLineId('B', 0))).toBe(false);
    expect(
      setPartDMonthly(synced, 0, null).medical.individual1.find((l) => l.description === 'Medicare D')?.amount,
    ).toBe(55);
  });

  it('reads and writes a Medicare line kept at another frequency by its payments a year', () => {
    const person = single().individuals[0];
    const counts: PerYear = (l) => core.call<{ timesPerYear: number }>('timesPerYear', l).timesPerYear;
    const cases: Array<[Partial<MedicalItem>, number, number]> = [
      // [frequency, stored amount, what 60 a month stores]
      [{ frequency: 'quarterly' }, 150, 180],
      [{ frequency: 'annual' }, 600, 720],
      [{ frequency: 'monthly' }, 50, 60],
      [{ frequency: 'everyNWeeks', weekInterval: 2 }, 23, (60 * 12) / 26],
    ];
    for (const [frequency, amount, written] of cases) {
      let plan = setCoverage(single(), person.id, 'onMedicare');
      plan = { ...plan, medical: { ...plan.medical, individual1: [line('Medicare D', amount, frequency)] } };
      const perYear = counts(plan.medical.individual1[0]);
      expect(partMonthly(plan, 0, 'D', 202.9, counts)).toBeCloseTo((amount * (perYear ?? 0)) / 12);
      const set = setPartDMonthly(plan, 0, 60, counts).medical.individual1[0];
      expect([set.frequency, set.amount]).toEqual([frequency.frequency, expect.closeTo(written, 9)]);
    }
  });

  it('removes the system lines when the person is neither on Medicare nor charged from 65', () => {
    const person = single().individuals[0];
    const on = sync(setCoverage(single(), person.id, 'onMedicare'));
    expect(on.medical.individual1).toHaveLength(2);
    expect(sync(setCoverage(on, person.id, 'employer')).medical.individual1).toEqual([]);
  });
});

describe('what the screen says about Medicare', () => {
  it('counts Medicare as modeled exactly when the projection charges a premium from 65', () => {
    const base = setCoverage(single(), 'primary', 'aca');
    const person = base.individuals[0];
    // A Part B line with no start year is charged once the person is 65, as the engine reads it.
    const own = { ...line('Medicare B', 185), startYear: null };
    const withLine = { ...base, medical: { ...base.medical, individual1: [own] } };
    const cases: Array<[string, Plan, boolean]> = [
      ['no line, no age-65 choice', base, false],
      ['an own Part B line', withLine, true],
      [
        'the age-65 choice',
        { ...base, individuals: [{ ...person, chargeMedicareFrom65: true }, ...base.individuals.slice(1)] },
        true,
      ],
    ];
    for (const [name, plan, charged] of cases) {
      expect(medicareCharged(plan, plan.individuals[0], 0), name).toBe(charged);
    }
    const year = Number(person.dateOfBirth.slice(0, 4)) + 70;
    expect(medicalCostsForYear(core, withLine, year, 2026).byLine.map((l) => l.description)).toContain('Medicare B');
    expect(medicalCostsForYear(core, base, year, 2026).byLine).toEqual([]);
  });
});

describe('coverage choices', () => {
  it('turns VA coverage on only for va, and the plan switches follow every person', () => {
    let plan = buildExamplePlan(core, 'comprehensive-couple', NOW);
    const [a, b] = plan.individuals;
    plan = setCoverage(plan, a.id, 'va');
    expect(plan.individuals[0].vaCoverage).toMatchObject({
      enabled: true,
      defersMedicarePartB: true,
      defersMedicarePartD: true,
    });
    plan = setCoverage(plan, a.id, 'employer');
    expect(plan.individuals[0].vaCoverage.enabled).toBe(false);

    plan = setCoverage(setCoverage(plan, a.id, 'aca'), b.id, 'aca');
    plan = setCoverage(plan, b.id, 'employer');
    expect(plan.settings.acaSubsidy.enabled).toBe(true);
    expect(plan.retirement.employerHealthCoverage).toBe(true);
    expect(coverageOf(plan, plan.individuals[1])).toBe('employer');
    expectProjectable(plan);
  }, 30_000);
});

describe('lines withheld from Social Security', () => {
  it('gives back exactly what a withheld line took, even past what the check could pay', () => {
    const plan = buildExamplePlan(core, 'comprehensive-couple', NOW);
    const ss = plan.income.find(
      (s) =>
        s.kind === 'recurring' && s.taxTreatment === 'social-security' && s.attributedTo === plan.individuals[0].id,
    ) as RecurringIncome;
    expect(ss).toBeDefined();
    const start = { ...plan, income: plan.income.map((s) => (s.id === ss.id ? { ...ss, ssGrossMonthly: null } : s)) };
    const amountOf = (p: Plan) => (p.income.find((s) => s.id === ss.id) as RecurringIncome).monthlyAmountTodayDollars;
    const before = amountOf(start);

    const withheld = line('Drug plan', 40, { ssDeduction: true });
    const added = applyMedicalLines(start, 0, [...start.medical.individual1, withheld], monthly);
    expect(amountOf(added)).toBeCloseTo(before - 40, 9);
    expect(applyMedicalLines(added, 0, start.medical.individual1, monthly).income).toEqual(
      added.income.map((s) => (s.id === ss.id ? { ...s, monthlyAmountTodayDollars: before } : s)),
    );

    // A line larger than the check leaves it at 0, and removing it restores the whole check.
    const huge = line('Care', before + 500, { ssDeduction: true });
    const clamped = applyMedicalLines(start, 0, [...start.medical.individual1, huge], monthly);
    expect(amountOf(clamped)).toBe(0);
    expect(amountOf(applyMedicalLines(clamped, 0, start.medical.individual1, monthly))).toBeCloseTo(before, 9);
    expectProjectable(clamped);
  }, 30_000);

  it('leaves every income alone when nothing withheld changes', () => {
    const plan = buildExamplePlan(core, 'comprehensive-couple', NOW);
    const next = applyMedicalLines(plan, 0, [...plan.medical.individual1, line('Dental', 35)], monthly);
    expect(next.income).toBe(plan.income);
  });
});

describe('the shared list', () => {
  it('moves to the first person only on request', () => {
    const plan = { ...single(), medical: { combined: [line('Premium', 300)], individual1: [], individual2: [] } };
    expect(hasOnlyCombinedLines(plan)).toBe(true);
    const moved = moveCombinedToFirst(plan);
    expect(moved.medical.combined).toEqual([]);
    expect(moved.medical.individual1.map((l) => l.description)).toEqual(['Premium']);
    expect(hasOnlyCombinedLines(moved)).toBe(false);
  });
});

it('orders the standard premium names first, every line kept', () => {
  const lines = [line('Dental', 1), line('Rx', 2), line('Medicare B', 3), line('Rx', 4), line('Supplemental/Gap', 5)];
  expect(orderMedicalLines(lines).map((l) => `${l.description}:${l.amount}`)).toEqual([
    'Medicare B:3',
    'Supplemental/Gap:5',
    'Rx:2',
    'Rx:4',
    'Dental:1',
  ]);
});

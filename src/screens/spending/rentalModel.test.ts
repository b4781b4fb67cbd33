import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../core';
import { simulate } from '../../core/engine';
import { buildExamplePlan, parsePlan, type Plan } from '../../core/plan';
import type { MajorItem } from '../../core/generated/plan';
import {
  firstRentalSale,
  formatRentalDollars,
  formatSignedRentalDollars,
  newRental,
  rentalSaleYearProblem,
  seededMajorItems,
  withRentIncrease,
} from './rentalModel';
import { rentalFigures } from './spendingCore';

const wasmBinary = readFileSync(new URL('../../core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';
let core: VelCore;
beforeAll(async () => {
  core = await loadCore({ wasmBinary });
}, 60_000);

const nextReplacement = (i: MajorItem, year: number) => core.fn('nextReplacementYear', { item: i, year });
const maintenanceSchedule = (items: MajorItem[], year: number) => core.fn('maintenanceSchedule', { items, year });

const item = (name: string, installYear: number | null, life: number, inCashflow = false): MajorItem => ({
  id: name,
  name,
  installYear,
  expectedLifeYears: life,
  replacementCostTodayDollars: 100,
  includeInCashflow: inCashflow,
});

it('writes money in the screen’s short form', () => {
  expect([1_250_000, 349_600, 9_600, -2_400, 0].map((v) => formatRentalDollars(v))).toEqual([
    '$1.25M',
    '$350K',
    '$9,600',
    '$-2,400',
    '$0',
  ]);
  expect(formatSignedRentalDollars(-1234)).toBe('−$1,234');
});

it('gives a new rental at 2,000 rent the figures a hand calculation gives', () => {
  const f = rentalFigures(core, newRental(300000, 2000), 2026, 2026, 2026);
  expect([f.rentAnnual, f.expensesAnnual, f.netAnnual, f.toPlanAnnual]).toEqual([24000, 6700, 17300, 17300]);
  expect(formatRentalDollars(f.netAnnual / 12)).toBe('$1,442');
});

describe('major items', () => {
  it('finds the next replacement and lists thirty years of them', () => {
    expect(nextReplacement(item('AC/Heat', 2010, 15), 2026)).toBe(2040);
    expect(nextReplacement(item('Roof', 2026, 25), 2026)).toBe(2051);
    expect(nextReplacement(item('Washer', null, 11), 2026)).toBeNull();
    expect(
      maintenanceSchedule([item('Paint Int', 2020, 7, true), item('Carpet', 2017, 10)], 2026).map(
        (r) => `${r.year} ${r.name}`,
      ),
    ).toEqual([
      '2027 Carpet',
      '2027 Paint Int',
      '2034 Paint Int',
      '2037 Carpet',
      '2041 Paint Int',
      '2047 Carpet',
      '2048 Paint Int',
      '2055 Paint Int',
    ]);
  });

  it('seeds only the standard items not yet listed', () => {
    const seeded = seededMajorItems([item('Roof', null, 25)]);
    expect(seeded).toHaveLength(11);
    expect(seeded.some((s) => s.name === 'Roof')).toBe(false);
  });
});

describe('edits keep the plan projectable', () => {
  it('a new rental with a mortgage, a fixed rent increase, seeded items in cash flow and a sale', () => {
    const plan = buildExamplePlan(core, 'single-retiree', NOW);
    const last = plan.retirement.startYear + plan.retirement.horizonYears - 1;
    expect(rentalSaleYearProblem(plan, last)).toBeNull();
    expect(rentalSaleYearProblem(plan, last + 1)).toMatch(/never happen/);

    let rental = withRentIncrease(newRental(0, 1500), 0.025);
    expect(rental.rentEscalationRule).toEqual({ kind: 'fixed', ratePerYear: 0.025 });
    expect(withRentIncrease(rental, 0).rentEscalationRule).toEqual({ kind: 'inflation' });
    rental = {
      ...rental,
      mortgage: {
        amountFinanced: 0,
        interestRate: 0.05,
        termYears: 30,
        monthlyPayment: 900,
        payoffYear: 2040,
        payoffMonth: 6,
        currentBalance: 120000,
      },
      majorItems: seededMajorItems([]).map((m) => ({ ...m, installYear: 2015, includeInCashflow: true })),
      salePlan: firstRentalSale(rental, 2020),
    };
    // A rental without a value still gets a sale price the plan accepts, and the year no earlier than 2026.
    expect(rental.salePlan).toMatchObject({ saleYear: 2026, expectedSalePriceTodayDollars: 1 });
    const next: Plan = { ...plan, rentals: [rental] };
    const parsed = parsePlan(core, next, { now: NOW, seed: 1 });
    expect(parsed.ok ? [] : parsed.issues).toEqual([]);
    expect(simulate(core, next).yearResults.length).toBeGreaterThan(0);
  }, 30_000);
});

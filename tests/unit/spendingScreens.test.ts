import { describe, expect, it } from 'vitest';
import type { Plan, Vehicle } from '../../src/core/generated/plan';
import {
  defaultHomeCosts,
  firstSalePlan,
  newHome,
  replacementFor,
  roundTo25,
  saleYearProblem,
} from '../../src/screens/spending/housingModel';
import { bracketFor, filingWarning } from '../../src/screens/spending/taxesModel';
import {
  customLineIndexes,
  newVehicle,
  newVehicleProblem,
  withCategoryChange,
  withNewCategory,
  withoutCategory,
} from '../../src/screens/spending/vehicleModel';

describe('bracketFor', () => {
  const block = {
    standardDeduction: 0,
    brackets: [
      { rate: 0.1, min: 0, max: 10000 },
      { rate: 0.2, min: 10000, max: null },
    ],
  };
  it.each([
    [0, 0.1],
    [9999.99, 0.1],
    [10000, 0.2], // a boundary belongs to the upper bracket
    [5_000_000, 0.2], // the open top bracket
  ])('%d → %d', (income, rate) => expect(bracketFor(block, income)?.rate).toBe(rate));
  it('has no bracket without a block or below every bracket', () => {
    expect(bracketFor(undefined, 5)).toBeNull();
    expect(bracketFor(block, -1)).toBeNull();
  });
});

describe('filing status warnings', () => {
  it.each([
    ['MarriedFilingJointly', 1, /^Filing jointly/],
    ['MarriedFilingSeparately', 1, /^Filing separately/],
    ['Single', 2, /filing status is Single/],
    ['HeadOfHousehold', 2, /Head of Household/],
  ] as const)('%s with %d people', (status, people, text) => expect(filingWarning(status, people)).toMatch(text));
  it('says nothing when status and household agree', () => {
    expect(filingWarning('MarriedFilingJointly', 2)).toBeNull();
    expect(filingWarning('Single', 1)).toBeNull();
  });
});

describe('vehicles', () => {
  it('refuses a financed or leased vehicle without a payment', () => {
    const form = { name: '', value: 25000, payment: null, payoffYear: null };
    expect(newVehicleProblem({ ...form, kind: 'financed' })).toBe('Enter a monthly payment to add this vehicle.');
    expect(newVehicleProblem({ ...form, kind: 'leased', payment: 0 })).toBe(
      'Enter a monthly lease payment to add this vehicle.',
    );
    expect(newVehicleProblem({ ...form, kind: 'owned' })).toBeNull();
    const leased = newVehicle({ ...form, kind: 'leased', name: '  Mini  ', payment: 300 });
    expect(leased).toMatchObject({ description: 'Mini', currentValue: 0, monthlyPayment: 300, isLease: true });
    expect(newVehicle({ ...form, kind: 'owned', payment: 500 })).toMatchObject({
      description: 'Owned outright',
      monthlyPayment: 0,
    });
  });

  it('keeps every vehicle in step with the expense categories', () => {
    const car = (id: string, expenses: Vehicle['expenses']) => ({ id, expenses }) as unknown as Vehicle;
    const fuel = { description: 'Fuel', amount: 150, frequency: 'monthly' } as Vehicle['expenses'][number];
    let plan = {
      vehicleExpenseCategories: [],
      vehicles: [car('a', [fuel]), car('b', [])],
    } as unknown as Plan;
    plan = withNewCategory(plan);
    const id = plan.vehicleExpenseCategories[0].id;
    expect(plan.vehicles.map((v) => v.expenses.length)).toEqual([2, 1]);
    plan = withCategoryChange(plan, id, { description: 'Insurance', priority: 'Optional' });
    expect(plan.vehicles[1].expenses[0]).toMatchObject({ description: 'Insurance', amount: 0, priority: 'Optional' });
    // The Fuel line matches no category and stays a custom expense.
    expect(customLineIndexes(plan.vehicles[0], plan.vehicleExpenseCategories)).toEqual([0]);
    plan = withoutCategory(plan, id);
    expect(plan.vehicles.map((v) => v.expenses.map((e) => e.description))).toEqual([['Fuel'], []]);
  });
});

describe('housing records', () => {
  it('seeds the default costs from the value, to the nearest 25', () => {
    const costs = defaultHomeCosts(400000);
    // 400,000 × 1.1 % ÷ 12 = 366.67 → 375; × 1 % ÷ 12 = 333.33 → 325.
    expect(costs.map((c) => c.amount)).toEqual([375, 200, 325, 350, 0, 100, 50]);
    expect(roundTo25(12.5)).toBe(25);
  });

  it('refuses a sale past the horizon and never seeds a zero price', () => {
    const plan = { retirement: { startYear: 2026, horizonYears: 32 } } as unknown as Plan;
    expect(saleYearProblem(plan, 2057)).toBeNull();
    expect(saleYearProblem(plan, 2058)).toMatch(/^The plan ends in 2057/);
    const home = newHome('primary', null, null);
    expect(home.mortgage).toBeNull();
    expect(firstSalePlan(home, 2030)).toMatchObject({ saleYear: 2030, salesCommissionRate: 0.07 });
    expect(firstSalePlan(home, 2030).expectedSalePriceTodayDollars).toBeGreaterThan(0);
    expect(replacementFor('rent', { saleYear: 2030, expectedSalePriceTodayDollars: 1 })).toEqual({
      kind: 'rent',
      monthlyRent: 2000,
      rentInflationRate: 0.03,
    });
  });
});

// The Housing screen's frame: the add catalogue's limits and records, the simple editor's
// mapping onto the home-payment writer, "Clear all data", and the home value chart rows.
import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../core';
import { buildExamplePlan, type Plan } from '../../core/plan';
import {
  addedHousing,
  clearHomeRequest,
  hiddenHousingDetail,
  hiddenHousingSentence,
  homeChartRowsBySeries,
  housingCatalogTiles,
  newHome,
  newRentedHome,
  RENTED_SELECTION,
  selectionAfterRemoval,
  simpleEquity,
  simpleHousingWrite,
  withFirstHomeValue,
  withFirstLoan,
  withoutHome,
  type SimpleHousingEdit,
  type SimpleHousingNow,
} from './housingModel';
import {
  budgetForYear,
  hasSingleHome,
  homeValueChart,
  housingKind,
  monthlyHousingPayment,
  setHomePayment,
} from './spendingCore';

const wasmBinary = readFileSync(new URL('../../core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';
let core: VelCore;
let empty: Plan;
beforeAll(async () => {
  core = await loadCore({ wasmBinary });
  const base = buildExamplePlan(core, 'comprehensive-couple', NOW);
  empty = { ...base, homes: [], rentedHome: null, rentals: [] };
}, 60_000);

/** What the simple panel would show for a plan. */
function nowOf(plan: Plan): SimpleHousingNow {
  const m = plan.homes[0]?.mortgage ?? null;
  return {
    kind: housingKind(core, plan),
    rent: plan.rentedHome?.monthlyRent ?? 0,
    monthlyPayment: monthlyHousingPayment(core, plan),
    balance: m?.currentBalance ?? null,
    rate: m?.interestRate ?? null,
  };
}

/** One simple-panel edit applied as the screen applies it. */
function simpleEdit(plan: Plan, edit: SimpleHousingEdit): Plan {
  const w = simpleHousingWrite(nowOf(plan), edit);
  const written = setHomePayment(core, plan, w.kind, { monthly: w.monthly, balance: w.balance, rate: w.rate });
  return w.kind === 'own' ? withFirstLoan(written, w.balance, w.rate) : written;
}

describe('the add catalogue', () => {
  const refusals = (plan: Pick<Plan, 'homes' | 'rentedHome'>) =>
    Object.fromEntries(housingCatalogTiles(plan).add.map((t) => [t.id, t.refusal]));

  it.each([
    {
      name: 'nothing recorded',
      homes: 0,
      rented: false,
      primary: null,
      second: 'Add a primary home (or set up renting) first.',
      rent: null,
    },
    {
      name: 'one home and a rented home',
      homes: 1,
      rented: true,
      primary: 'You already have a home or rental set up — add a second home instead.',
      second: null,
      rent: "You're already set up as renting your home.",
    },
    {
      name: 'one home',
      homes: 1,
      rented: false,
      primary: 'You already have a home or rental set up — add a second home instead.',
      second: null,
      rent: "You already own a home — owning and renting your primary aren't modeled together.",
    },
    {
      name: 'two homes',
      homes: 2,
      rented: false,
      primary: 'You already have a home or rental set up — add a second home instead.',
      second: 'This app supports up to two owned homes.',
      rent: "You already own a home — owning and renting your primary aren't modeled together.",
    },
  ])('with $name the tiles refuse what would break the limits', ({ homes, rented, primary, second, rent }) => {
    const plan = {
      homes: Array.from({ length: homes }, () => newHome('primary', 1, null)),
      rentedHome: rented ? newRentedHome(1) : null,
    };
    expect(refusals(plan)).toEqual({ 'primary-home': primary, 'second-home': second, 'rent-home': rent });
    // The rental-income tile always leads to the rental screen.
    expect(housingCatalogTiles(plan).elsewhere.map((t) => [t.id, t.refusal, t.route])).toEqual([
      ['redirect-rental-income', null, '/rental'],
    ]);
  });

  it('an owned home brings its seven cost lines, and a blank balance means no mortgage at all', () => {
    const added = addedHousing('primary-home', 400000, null);
    const plan = added.apply(empty);
    const [home] = plan.homes;
    expect(added.select).toBe(home.id);
    expect(home.id).toMatch(/^home-[0-9a-z]{6}$/);
    expect(home.mortgage).toBeNull();
    expect(home.ongoingCosts.map((c) => `${c.description} ${c.amount} ${c.frequency}`)).toEqual([
      'Property Tax 375 monthly',
      'Insurance 200 monthly',
      'Repairs / Maintenance 325 monthly',
      'Utilities (gas, electric, water, trash) 350 monthly',
      'HOA / condo dues 0 monthly',
      'Lawn / Landscaping 100 monthly',
      'Pest control 50 quarterly',
    ]);
    // A balance of 0 is a mortgage record, paid off but present.
    const zero = addedHousing('second-home', 0, 0).apply(plan).homes[1];
    expect(zero.description).toBe('Second Home');
    expect(zero.mortgage).toEqual({
      monthlyPayment: 0,
      payoffYear: null,
      payoffMonth: null,
      currentBalance: 0,
      interestRate: null,
    });
    expect(zero.ongoingCosts.filter((c) => c.amount === 0).map((c) => c.description)).toEqual([
      'Property Tax',
      'Repairs / Maintenance',
      'HOA / condo dues',
    ]);
    const renting = addedHousing('rent-home', null, null);
    expect(renting.select).toBe(RENTED_SELECTION);
    expect(renting.apply(empty).rentedHome).toMatchObject({ description: 'Rented Home', monthlyRent: 0 });
  });
});

describe('the simple editor', () => {
  const now: SimpleHousingNow = { kind: 'own', rent: 0, monthlyPayment: 1800, balance: 250000, rate: 0.06 };
  it.each<[string, SimpleHousingNow, SimpleHousingEdit, ReturnType<typeof simpleHousingWrite>]>([
    [
      'a payment keeps the loan',
      now,
      { field: 'monthly', value: 1900 },
      { kind: 'own', monthly: 1900, balance: 250000, rate: 0.06 },
    ],
    [
      'a blank payment is 0',
      now,
      { field: 'monthly', value: null },
      { kind: 'own', monthly: 0, balance: 250000, rate: 0.06 },
    ],
    [
      'a blank balance leaves the debt untracked',
      now,
      { field: 'balance', value: null },
      { kind: 'own', monthly: 1800, balance: null, rate: 0.06 },
    ],
    [
      'a rate keeps the payment',
      now,
      { field: 'rate', value: 0.05 },
      { kind: 'own', monthly: 1800, balance: 250000, rate: 0.05 },
    ],
    [
      'a renter’s payment row writes rent',
      { kind: 'rent', rent: 2100, monthlyPayment: 2100, balance: null, rate: null },
      { field: 'monthly', value: 2200 },
      { kind: 'rent', monthly: 2200, balance: null, rate: null },
    ],
    [
      'nothing recorded yet counts as owning',
      { kind: null, rent: 0, monthlyPayment: 0, balance: null, rate: null },
      { field: 'monthly', value: 1500 },
      { kind: 'own', monthly: 1500, balance: null, rate: null },
    ],
    [
      'pressing Rent carries the current payment',
      { kind: 'rent', rent: 1700, monthlyPayment: 1700, balance: null, rate: null },
      { press: 'rent' },
      { kind: 'rent', monthly: 1700, balance: null, rate: null },
    ],
  ])('%s', (_, current, edit, expected) => {
    expect(simpleHousingWrite(current, edit)).toEqual(expected);
  });

  it('typing a payment with nothing recorded makes an owned home; pressing Rent first makes a rented home', () => {
    const owned = simpleEdit(empty, { field: 'monthly', value: 1650 });
    expect(owned.homes).toHaveLength(1);
    expect(owned.homes[0].mortgage?.monthlyPayment).toBe(1650);
    expect(owned.rentedHome).toBeNull();
    const rented = simpleEdit(simpleEdit(empty, { press: 'rent' }), { field: 'monthly', value: 1400 });
    expect(rented.homes).toEqual([]);
    expect(rented.rentedHome?.monthlyRent).toBe(1400);
    // The other kind pressed with one arrangement recorded adds a second: the panel gives way.
    const both = simpleEdit(owned, { press: 'rent' });
    expect(both.homes).toHaveLength(1);
    expect(both.rentedHome).not.toBeNull();
    expect(hasSingleHome(core, both)).toBe(false);
  });

  it('emptying "Still owed" stops tracking the debt; the payment and rate stay', () => {
    const tracked = simpleEdit(simpleEdit(empty, { field: 'balance', value: 200000 }), { field: 'rate', value: 0.05 });
    const paid = simpleEdit(tracked, { field: 'monthly', value: 1200 });
    expect(paid.homes[0].mortgage).toMatchObject({ monthlyPayment: 1200, currentBalance: 200000, interestRate: 0.05 });
    const untracked = simpleEdit(paid, { field: 'balance', value: null });
    expect(untracked.homes[0].mortgage).toMatchObject({
      monthlyPayment: 1200,
      currentBalance: null,
      interestRate: 0.05,
    });
  });

  it('the value row writes the first home, never below 0, and the equity may be negative', () => {
    const owned = simpleEdit(empty, { field: 'balance', value: 300000 });
    expect(withFirstHomeValue(owned, 450000).homes[0].currentValue).toBe(450000);
    expect(withFirstHomeValue(owned, -5).homes[0].currentValue).toBe(0);
    expect(withFirstHomeValue(owned, null).homes[0].currentValue).toBe(0);
    expect(simpleEquity(withFirstHomeValue(owned, 250000).homes[0])).toBe(-50000);
    expect(withFirstHomeValue(empty, 100)).toBe(empty);
  });

  it('lists what the boxes cannot hold, in order, and a home from the catalogue already has line items', () => {
    const fromCatalogue = addedHousing('primary-home', 400000, null).apply(empty);
    expect(hiddenHousingDetail(fromCatalogue)).toEqual(['housing costs entered line by line']);
    const home = fromCatalogue.homes[0];
    const busy: Plan = {
      ...fromCatalogue,
      homes: [
        {
          ...home,
          heloc: { monthlyPayment: 1, payoffYear: null, payoffMonth: null, currentBalance: null, interestRate: null },
          reverseMortgage: { originationYear: 2030, interestRate: 0.06, annualDrawTodayDollars: 0, startingBalance: 0 },
          salePlan: {
            saleYear: 2035,
            expectedSalePriceTodayDollars: 1,
            salesCommissionRate: 0.07,
            replacement: { kind: 'none' },
          },
        },
        newHome('second', 1, null),
      ],
      rentals: buildExamplePlan(core, 'rental-landlord-couple', NOW).rentals,
    };
    const items = hiddenHousingDetail(busy);
    expect(items).toEqual([
      'a second home',
      'rental properties',
      'a home-equity line',
      'a reverse mortgage',
      'a plan to sell',
      'housing costs entered line by line',
    ]);
    expect(hiddenHousingSentence(items.slice(0, 1))).toBe(
      'a second home — still here, still counted, and still exactly as you left it.',
    );
    expect(hiddenHousingSentence(items.slice(0, 2)).endsWith('as you left them.')).toBe(true);
  });
});

describe('"Clear all data"', () => {
  it('asks first, and confirming removes only that home', () => {
    const two = addedHousing('second-home', 300000, null).apply(
      addedHousing('primary-home', 500000, 1000).apply(empty),
    );
    const plan: Plan = {
      ...two,
      rentedHome: newRentedHome(900),
      rentals: buildExamplePlan(core, 'rental-landlord-couple', NOW).rentals,
    };
    const [first, second] = plan.homes;
    let cleared: Plan | null = null;
    const request = clearHomeRequest(() => {
      cleared = withoutHome(plan, first.id);
    });
    expect(request.title).toBe('Clear all housing data?');
    expect(request.confirmLabel).toBe('Clear all data');
    expect(cleared).toBeNull();
    request.onConfirm();
    const after = cleared as unknown as Plan;
    expect(after.homes).toEqual([second]);
    expect({ ...after, homes: plan.homes }).toEqual(plan);
    expect(selectionAfterRemoval(after)).toBe(second.id);
    // The only home cleared: the rented home is shown, else nothing.
    expect(selectionAfterRemoval(withoutHome(after, second.id))).toBe(RENTED_SELECTION);
    expect(selectionAfterRemoval({ homes: [], rentedHome: null })).toBeNull();
  });
});

describe('the home value chart', () => {
  const chartRows = (plan: Plan, c: number) => homeChartRowsBySeries(homeValueChart(core, plan, c)!);
  const housingLines = (plan: Plan, year: number, c: number) =>
    (budgetForYear(core, plan, year, c)?.byLine ?? [])
      .filter((l) => l.category === 'Housing')
      .reduce((sum, l) => sum + l.annual, 0);

  it('back-fills the value from the basis at purchase, grows it after today, and steps the basis with improvements', () => {
    const c = 2026;
    const home = {
      ...newHome('primary', 500000, null),
      purchaseYear: 2016,
      costBasis: 300000,
      costBasisAdjustments: [
        {
          id: 'cba-a',
          description: 'Roof',
          year: 2020,
          amount: 20000,
          dimensions: '',
          additionalSquareFeet: 0,
          comments: '',
        },
      ],
    };
    const plan = { ...empty, homes: [home], retirement: { ...empty.retirement, startYear: 2030, horizonYears: 10 } };
    const rows = chartRows(plan, c);
    expect(rows[0].year).toBe(2016);
    expect(rows.at(-1)?.year).toBe(2040);
    const at = (y: number) => rows.find((r) => r.year === y)!;
    expect(at(2016)['Home Value']).toBe(300000);
    expect(at(2021)['Home Value']).toBe(400000);
    expect(at(2026)['Home Value']).toBe(500000);
    expect(at(2027)['Home Value']).toBe(515000);
    expect(at(2019)['Primary Residence Basis']).toBe(300000);
    expect(at(2020)['Primary Residence Basis']).toBe(320000);
    expect(at(2025)['Annual Expenses']).toBeNull();
    for (const y of [2026, 2031, 2040]) expect(at(y)['Annual Expenses']).toBe(Math.round(housingLines(plan, y, c)));
    expect(at(2026)['Annual Expenses']).toBeGreaterThan(0);
    // Sold in 2032: no value after it.
    const sold = {
      ...home,
      salePlan: {
        saleYear: 2032,
        expectedSalePriceTodayDollars: 1,
        salesCommissionRate: 0,
        replacement: { kind: 'none' as const },
      },
    };
    const after = chartRows({ ...plan, homes: [sold] }, c);
    expect(after.find((r) => r.year === 2032)!['Home Value']).not.toBeNull();
    expect(after.find((r) => r.year === 2033)!['Home Value']).toBeNull();
  });

  it('a plan with only a rented home draws the expenses alone', () => {
    const plan = {
      ...empty,
      rentedHome: newRentedHome(2000),
      retirement: { ...empty.retirement, startYear: 2030, horizonYears: 5 },
    };
    const rows = chartRows(plan, 2026);
    expect(rows.map((r) => r.year)).toEqual([2026, 2027, 2028, 2029, 2030, 2031, 2032, 2033, 2034, 2035]);
    expect(rows.every((r) => r['Home Value'] === null)).toBe(true);
    expect(rows.map((r) => r['Annual Expenses'])).toEqual(
      rows.map((r) => Math.round(housingLines(plan, r.year, 2026))),
    );
    expect(rows[0]['Annual Expenses']).toBeGreaterThanOrEqual(24000);
  });

  it('homes sharing a description share one basis key, the later home drawn', () => {
    const rows = homeChartRowsBySeries({
      basisSeries: ['Lot Basis', 'Lot Basis'],
      rows: [{ year: 2026, homeValue: 500000, annualExpenses: 0, bases: [100000, 50000] }],
    });
    expect(rows).toEqual([{ year: 2026, 'Home Value': 500000, 'Annual Expenses': 0, 'Lot Basis': 50000 }]);
  });
});

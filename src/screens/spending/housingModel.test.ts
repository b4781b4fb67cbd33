import { readFileSync } from 'node:fs';
import { beforeAll, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../core';
import { simulate } from '../../core/engine';
import { buildExamplePlan, parsePlan, type Plan } from '../../core/plan';
import {
  adjustmentsTotal,
  firstSalePlan,
  homeBasicsSummary,
  saleReading,
  homeStory,
  houseValueCells,
  housingMetrics,
  initialSelection,
  newHome,
  newRentedHome,
  RENTED_SELECTION,
  shownSelection,
  workAreaFromTab,
  houseValueHint,
  newCostBasisAdjustment,
  newLoan,
  newReverseMortgage,
  ownerOptions,
  propertySummary,
  replacementFor,
  squareFootageTotals,
} from './housingModel';
import {
  budgetYearTotals,
  homeSalePreview,
  homeValueTable,
  setHomePayment,
  setVehiclePayment,
  todayDollarFactors,
} from './spendingCore';
import { formatWholeDollars } from './budgetModel';

const wasmBinary = readFileSync(new URL('../../core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';
let core: VelCore;
beforeAll(async () => {
  core = await loadCore({ wasmBinary });
}, 60_000);

it('a home-equity line and a reverse mortgage added from the Housing screen keep the plan projectable, and the draw arrives from origination in today’s dollars', () => {
  const base = buildExamplePlan(core, 'comprehensive-couple', NOW);
  const year = 2026;
  const [home] = base.homes;
  const plan: Plan = {
    ...base,
    homes: [
      {
        ...home,
        heloc: { ...newLoan(), monthlyPayment: 300, payoffYear: 2031 },
        reverseMortgage: { ...newReverseMortgage(year), annualDrawTodayDollars: 12000 },
      },
    ],
  };
  const parsed = parsePlan(core, plan, { now: NOW, seed: 1 });
  expect(parsed.ok ? [] : parsed.issues).toEqual([]);
  // The line's 300 a month is a Required cost through its payoff year, not inflated.
  const required = (p: Plan, y: number) => budgetYearTotals(core, p, y, year, null)?.requiredAnnual ?? NaN;
  expect(required(plan, 2027) - required(base, 2027)).toBeCloseTo(3600, 6);
  expect(required(plan, 2031) - required(base, 2031)).toBeCloseTo(3600, 6);
  expect(required(plan, 2032) - required(base, 2032)).toBeCloseTo(0, 6);
  const years = simulate(core, plan, { currentYear: year }).yearResults;
  const youngest = Math.max(...plan.individuals.map((p) => Number(p.dateOfBirth.slice(0, 4))));
  const draws = years.map((y) => ({
    year: y.year,
    draw: y.incomeByStream.find((s) => s.streamId.startsWith('__reverse_mortgage_draw_'))?.amount ?? 0,
  }));
  const first = Math.max(year + 1, youngest + 62);
  expect(draws.filter((d) => d.draw > 0)[0]?.year).toBe(first);
  // Every draw is 12,000 of today's money.
  const factors = todayDollarFactors(
    core,
    plan,
    year,
    draws.filter((d) => d.draw > 0).map((d) => d.year),
  );
  draws.filter((d) => d.draw > 0).forEach((d, i) => expect(d.draw * factors[i]).toBeCloseTo(12000, 6));
}, 30_000);

it('a refinance charges its new payment from its year on', () => {
  const base = buildExamplePlan(core, 'comprehensive-couple', NOW);
  const [home] = base.homes;
  const loan = { ...newLoan(), monthlyPayment: 2000, currentBalance: 300000, interestRate: 0.06 };
  const withLoan = (refinance: NonNullable<Plan['homes'][number]['mortgage']>['refinance']): Plan => ({
    ...base,
    homes: [{ ...home, mortgage: { ...loan, refinance } }],
  });
  const plain = withLoan(null);
  const refinanced = withLoan({ year: 2028, newInterestRate: 0.05, newMonthlyPayment: 1500, closingCostsRolledIn: 0 });
  expect(parsePlan(core, refinanced, { now: NOW, seed: 1 }).ok).toBe(true);
  const required = (p: Plan, y: number) => budgetYearTotals(core, p, y, 2026, null)?.requiredAnnual ?? NaN;
  expect(required(refinanced, 2027) - required(plain, 2027)).toBeCloseTo(0, 6);
  expect(required(refinanced, 2028) - required(plain, 2028)).toBeCloseTo(-6000, 6);
});

it.each([
  ['12 Elm St', 'Austin, TX', ' R-1234 ', '12 Elm St, Austin, TX · property ID R-1234'],
  ['12 Elm St', '  ', '', '12 Elm St'],
  ['', 'Austin, TX', '', 'Austin, TX'],
  [' ', '', 'R-1234', 'Property ID R-1234'],
  ['', '', '', null],
])('the property hint of %j, %j, %j is %j', (addressLine, cityState, countyPropertyId, hint) => {
  expect(propertySummary({ addressLine, cityState, countyPropertyId })).toBe(hint);
});

it('shows the house value table in whole dollars with a dash for nothing, and names the sale year', () => {
  const cases: Array<[Parameters<typeof houseValueCells>[0], ReturnType<typeof houseValueCells>]> = [
    [
      { year: 2026, sold: false, value: 400000.4, monthlyAfterSale: 0 },
      { year: '2026', note: '', value: '$400,000', monthly: '—' },
    ],
    [
      { year: 2029, sold: true, value: 449945.6, monthlyAfterSale: 0 },
      { year: '2029', note: 'Home sold', value: '$449,946', monthly: '—' },
    ],
    [
      { year: 2030, sold: false, value: 0, monthlyAfterSale: 2100.49 },
      { year: '2030', note: '', value: '—', monthly: '$2,100' },
    ],
    [
      { year: 2031, sold: false, value: 0.3, monthlyAfterSale: 0.2 },
      { year: '2031', note: '', value: '—', monthly: '—' },
    ],
  ];
  for (const [row, want] of cases) expect(houseValueCells(row, formatWholeDollars)).toEqual(want);
  expect(houseValueHint(2034, 0.035)).toBe('Through 2034 at 3.50%/yr');
  expect(houseValueHint(2046, 0.03)).toBe('Through 2046 at 3.00%/yr');
});

it('runs the house value table five years past a sale, with the rent that replaces the home', () => {
  const [home] = buildExamplePlan(core, 'comprehensive-couple', NOW).homes;
  const sold = {
    ...home,
    currentValue: 400000,
    appreciationRatePerYear: 0.04,
    salePlan: {
      saleYear: 2029,
      expectedSalePriceTodayDollars: 400000,
      salesCommissionRate: 0.06,
      replacement: {
        ...replacementFor('rent', { saleYear: 2029, expectedSalePriceTodayDollars: 400000 }),
        monthlyRent: 2000,
        rentInflationRate: 0.05,
      },
    },
  } as typeof home;
  const t = homeValueTable(core, sold, 2026);
  expect(t.lastYear).toBe(2034);
  expect(t.rows.map((r) => r.year)).toEqual([2026, 2027, 2028, 2029, 2030, 2031, 2032, 2033, 2034]);
  expect(t.rows.map((r) => houseValueCells(r, formatWholeDollars).value).slice(3, 5)).toEqual(['$449,946', '—']);
  expect(t.rows[4].monthlyAfterSale).toBeCloseTo(2100, 9);
});

it('improvements raise the basis the projection sells the home at, as the screen previews it', () => {
  const base = buildExamplePlan(core, 'comprehensive-couple', NOW);
  const [home] = base.homes;
  const sellIn = 2030;
  const withSale = (adjustments: Plan['homes'][number]['costBasisAdjustments']): Plan => ({
    ...base,
    taxes: { ...base.taxes, filingStatus: 'Single' },
    homes: [
      {
        ...home,
        currentValue: 900000,
        costBasis: 300000,
        appreciationRatePerYear: 0,
        costBasisAdjustments: adjustments,
        salePlan: { ...firstSalePlan({ ...home, currentValue: 900000 }, sellIn) },
      },
    ],
  });
  const kitchen = { ...newCostBasisAdjustment(2026), description: 'Kitchen', amount: 80000, additionalSquareFeet: 120 };
  // Dated after the sale: counted in the editor's totals, not in the basis at sale.
  const deck = { ...newCostBasisAdjustment(2026), year: 2033, amount: 15000, additionalSquareFeet: 200 };
  const sale = (p: Plan) => {
    const r = parsePlan(core, p, { now: NOW, seed: 1 });
    expect(r.ok ? [] : r.issues).toEqual([]);
    return simulate(core, p, { currentYear: 2026 }).yearResults.find((y) => y.year === sellIn)?.homeSale;
  };
  const plain = sale(withSale([]));
  const improved = withSale([kitchen, deck]);
  const after = sale(improved);
  expect(plain?.costBasis).toBeCloseTo(300000, 6);
  expect(after?.costBasis).toBeCloseTo(380000, 6);
  expect((plain?.capitalGain ?? 0) - (after?.capitalGain ?? 0)).toBeCloseTo(80000, 6);
  const preview = homeSalePreview(core, improved.homes[0], 2026, 'Single');
  expect(preview?.adjustedBasis).toBeCloseTo(after?.costBasis ?? NaN, 6);
  expect(adjustmentsTotal(improved.homes[0].costBasisAdjustments)).toBe(95000);
  expect(
    squareFootageTotals({
      ...improved.homes[0],
      originalSquareFootage: [
        { label: '1st Floor', squareFeet: 1200, comments: '' },
        { label: '2nd Floor', squareFeet: 900, comments: '' },
      ],
    }),
  ).toEqual({ original: 2100, added: 320, total: 2420 });
  expect(kitchen.id).toMatch(/^cba-[0-9a-z]{6}$/);
}, 30_000);

it('a replacement purchase starts from the sold home’s price, shown on its fields, and stays projectable', () => {
  const base = buildExamplePlan(core, 'comprehensive-couple', NOW);
  const [home] = base.homes;
  const salePlan = firstSalePlan({ ...home, currentValue: 640000 }, 2031);
  const buy = replacementFor('buy', salePlan);
  expect(buy).toEqual({
    kind: 'buy',
    purchaseYear: 2031,
    purchasePrice: 640000,
    downPayment: 640000,
    appreciationRatePerYear: 0.03,
    ongoingCosts: [],
  });
  expect(replacementFor('none', salePlan)).toEqual({ kind: 'none' });
  const plan: Plan = {
    ...base,
    homes: [{ ...home, currentValue: 640000, salePlan: { ...salePlan, replacement: buy } }],
  };
  const parsed = parsePlan(core, plan, { now: NOW, seed: 1 });
  expect(parsed.ok ? [] : parsed.issues).toEqual([]);
});

it.each([
  [
    { yearBuilt: 1988, purchaseYear: 2004, costBasis: 310000, currentValue: 520000, ownedBy: 'joint' },
    ['Built 1988 · bought 2004 for $310,000 · joint title.', '$210,000 gain over original price, before improvements.'],
  ],
  [
    { yearBuilt: null, purchaseYear: null, costBasis: 200000, currentValue: 150000, ownedBy: 'primary' },
    ['Originally cost $200,000 · titled to Alex.'],
  ],
  [
    { yearBuilt: null, purchaseYear: 2010, costBasis: 0, currentValue: 300000, ownedBy: 'spouse' },
    ['Bought 2010 · titled to one owner.'],
  ],
] as const)('the Home Basics summary of %j', (home, lines) => {
  const plan = {
    individuals: [
      { id: 'primary', name: 'Alex' },
      { id: 'spouse', name: '' },
    ],
  } as unknown as Plan;
  expect(homeBasicsSummary(home, plan, formatWholeDollars)).toEqual(lines);
  expect(ownerOptions(plan)).toEqual([
    { value: 'primary', label: 'Alex' },
    { value: 'spouse', label: 'spouse' },
    { value: 'joint', label: 'Joint' },
  ]);
});

it.each([
  [null, ['No sale is planned. The home is held for life, and the estate passes it with a stepped-up basis.']],
  [
    { saleYear: 2031, price: 600000, commission: 42000, payoff: 90000, netProceeds: 468000 },
    [
      'Sold in 2031 — about $468,000 lands in the plan.',
      '$600,000 expected price, less $42,000 commission, less $90,000 to clear the mortgage.',
    ],
  ],
  // A sale by owner with the mortgage already paid: nothing to take off the price.
  [
    { saleYear: 2030, price: 500000, commission: 0, payoff: 0, netProceeds: 500000 },
    ['Sold in 2030 — about $500,000 lands in the plan.', '$500,000 expected price.'],
  ],
] as const)('the Selling Home reading of %j', (sale, lines) => {
  expect(saleReading(sale, formatWholeDollars)).toEqual(lines);
});

it('the What you owe cards write the home and vehicle payments, a blank balance or rate leaving the loan untracked', () => {
  const base = buildExamplePlan(core, 'comprehensive-couple', NOW);
  const empty: Plan = { ...base, homes: [], rentedHome: null, vehicles: [] };
  const owned = setHomePayment(core, empty, 'own', { monthly: 1800, balance: 250000, rate: 0.06 });
  expect(owned.homes).toHaveLength(1);
  expect(owned.homes[0].mortgage).toMatchObject({ monthlyPayment: 1800, currentBalance: 250000, interestRate: 0.06 });
  // Blanking the balance and rate of the existing mortgage clears them, as for the vehicle.
  const blanked = setHomePayment(core, owned, 'own', { monthly: 1800, balance: null, rate: null });
  expect(blanked.homes[0].mortgage).toMatchObject({ monthlyPayment: 1800, currentBalance: null, interestRate: null });
  const untracked = setHomePayment(core, empty, 'own', { monthly: 1500, balance: null, rate: null });
  expect(untracked.homes[0].mortgage).toMatchObject({ monthlyPayment: 1500, currentBalance: null, interestRate: null });
  const renting = setHomePayment(core, empty, 'rent', { monthly: 2100, balance: null, rate: null });
  expect(renting.homes).toEqual([]);
  expect(renting.rentedHome?.monthlyRent).toBe(2100);
  const car = setVehiclePayment(core, empty, { monthly: 420, balance: 18000, rate: 0.069 });
  expect(car.vehicles[0]).toMatchObject({ monthlyPayment: 420, loanBalance: 18000, loanInterestRate: 0.069 });
  const cleared = setVehiclePayment(core, car, { monthly: 420, balance: null, rate: null });
  expect(cleared.vehicles[0]).toMatchObject({ loanBalance: null, loanInterestRate: null });
});

it('the header figures and the story line follow the arrangement shown', () => {
  const base = buildExamplePlan(core, 'comprehensive-couple', NOW);
  const home = {
    ...newHome('primary', 400000, 200000),
    mortgage: { ...newLoan(), monthlyPayment: 1500, payoffYear: 2040, currentBalance: 200000, interestRate: 0.05 },
    heloc: { ...newLoan(), monthlyPayment: 100, currentBalance: 30000 },
  };
  const plan: Plan = { ...base, homes: [home], rentedHome: newRentedHome(1800) };
  const perYear = (f: string) => ({ monthly: 12, quarterly: 4, annual: 1 })[f] ?? 1;
  const values = (sel: string | null) =>
    housingMetrics(plan, sel, perYear, formatWholeDollars).map((m) => `${m.value} / ${m.detail}`);
  // The seven default lines come to 1,366.67 a month; with mortgage and line of credit 2,966.67.
  expect(values(home.id)).toEqual([
    'Own / Primary Residence',
    '$2,967 / mortgage, HELOC and ongoing costs',
    '$170,000 / $400,000 value less $230,000 recorded debt',
    '2040 / $1,500/mo leaves the plan then',
  ]);
  expect(values(RENTED_SELECTION)).toEqual([
    'Renting / Rented Home',
    '$1,820 / rent and ongoing costs',
    'Not applicable / No owned home selected',
    'Not applicable / No mortgage payment recorded',
  ]);
  const under = { ...home, currentValue: 100000 };
  expect(housingMetrics({ homes: [under], rentedHome: null }, under.id, perYear, formatWholeDollars)[2].value).toBe(
    '$0',
  );
  expect(homeStory({ ...home, ownedBy: 'spouse' }, plan, formatWholeDollars)).toEqual([
    `Home worth $400,000 · owned by ${plan.individuals[1]?.name || 'one of you'}, kept for life in this plan · growing 3.0%/yr`,
    'Mortgage of $1,500/mo until 2040 — $200,000 still owed.',
  ]);
  expect(homeStory({ ...home, mortgage: null }, plan, formatWholeDollars)[1]).toBe(
    'Owned outright — no mortgage recorded.',
  );
});

it('the screen opens on the home the address names, else the rented home, else the first home', () => {
  const a = newHome('primary', 1, null);
  const b = newHome('second', 1, null);
  const rented = newRentedHome(1000);
  expect(initialSelection({ homes: [a, b], rentedHome: rented }, `#de-home-${b.id}`)).toBe(b.id);
  expect(initialSelection({ homes: [a, b], rentedHome: rented }, '#de-home-nothing')).toBe(RENTED_SELECTION);
  expect(initialSelection({ homes: [a, b], rentedHome: null }, '')).toBe(a.id);
  expect(initialSelection({ homes: [], rentedHome: null }, '')).toBeNull();
  // A removed home falls back to the first home, then the rented home.
  expect(shownSelection({ homes: [b], rentedHome: rented }, a.id)).toBe(b.id);
  expect(shownSelection({ homes: [], rentedHome: rented }, a.id)).toBe(RENTED_SELECTION);
  expect(workAreaFromTab('selling')).toBe('selling');
  expect(workAreaFromTab('costBasis')).toBe('costBasis');
  expect(workAreaFromTab('bogus')).toBe('primary');
  expect(workAreaFromTab(null)).toBe('primary');
});

import { readFileSync } from 'node:fs';
import { beforeAll, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../core';
import { simulate } from '../../core/engine';
import { buildExamplePlan, parsePlan, type Plan } from '../../core/plan';
import {
  houseValueCells,
  houseValueHint,
  newLoan,
  newReverseMortgage,
  propertySummary,
  replacementFor,
} from './housingModel';
import { budgetYearTotals, homeValueTable, todayDollarFactors } from './spendingCore';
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
      replacement: { ...replacementFor('rent', { saleYear: 2029, expectedSalePriceTodayDollars: 400000 }), monthlyRent: 2000, rentInflationRate: 0.05 },
    },
  } as typeof home;
  const t = homeValueTable(core, sold, 2026);
  expect(t.lastYear).toBe(2034);
  expect(t.rows.map((r) => r.year)).toEqual([2026, 2027, 2028, 2029, 2030, 2031, 2032, 2033, 2034]);
  expect(t.rows.map((r) => houseValueCells(r, formatWholeDollars).value).slice(3, 5)).toEqual(['$449,946', '—']);
  expect(t.rows[4].monthlyAfterSale).toBeCloseTo(2100, 9);
});

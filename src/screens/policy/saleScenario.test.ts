import { describe, expect, it } from 'vitest';
import type { SaleYearRowView } from '../../core/oneOff';
import { bunchingLead, differsFromPlan, scenarioYears, spreadYears } from './saleScenario';

const assets = [
  { id: 'home', plannedSale: 2030 },
  { id: 'rental', plannedSale: null },
  { id: 'car', plannedSale: null },
];

const row = (year: number, sells: string[]): SaleYearRowView => ({
  year,
  sells,
  capitalGainsTax: 0,
  incomeTax: 0,
  irmaa: null,
  acaSubsidy: 0,
});

describe('the sale scenario', () => {
  it('spreads one asset a year and puts the ones past the plan in its last year', () => {
    expect(spreadYears(assets, 2026, 2028)).toEqual({ home: 2027, rental: 2028, car: 2028 });
    expect(spreadYears(assets, 2026, 2060)).toEqual({ home: 2027, rental: 2028, car: 2029 });
  });

  it('starts each asset at its planned sale and keeps a cleared year cleared', () => {
    const years = scenarioYears(assets, { car: 2031, home: null });
    expect(years).toEqual({ home: null, rental: null, car: 2031 });
    expect(differsFromPlan(assets, years)).toBe(true);
    expect(differsFromPlan(assets, scenarioYears(assets, {}))).toBe(false);
  });

  it.each([
    [[row(2027, ['Home']), row(2028, ['Car'])], null],
    [[row(2027, ['Home', 'Car'])], '2 assets sell in 2027.'],
    [[row(2027, ['Home', 'Car', 'Duplex']), row(2028, ['Boat'])], '3 assets sell in 2027.'],
    [[row(2027, ['Home', 'Car']), row(2029, ['Duplex', 'Boat'])], '2 years have more than one sale in them.'],
  ])('words the years with more than one sale (%#)', (rows, lead) => {
    expect(bunchingLead(rows)).toBe(lead);
  });
});

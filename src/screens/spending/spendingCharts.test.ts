import { describe, expect, it } from 'vitest';
import type { YearResult } from '../../core/engine';
import { budgetMixColor, categorySlices, drawnTaxSeries, medicalRows, taxRows } from './spendingCharts';

const year = (y: number, tax: Partial<YearResult['tax']>, irmaa = 0) =>
  ({ year: y, tax: tax as YearResult['tax'], irmaa: { surchargeAnnual: irmaa } as YearResult['irmaa'] }) as Pick<
    YearResult,
    'year' | 'tax' | 'irmaa'
  >;

describe('the tax chart', () => {
  it('stacks to the whole tax, the home sale apart from federal, and draws only what holds something', () => {
    const full = {
      ordinaryIncomeTaxFederal: 9000,
      longTermCapitalGainsTax: 30000,
      homeSaleCapitalGainsTax: 25000,
      depreciationRecaptureTax: 2000,
      netInvestmentIncomeTax: 1000,
      ordinaryIncomeTaxState: 0,
      countyTax: 0,
      cityTax: 0,
      total: 42000,
    };
    const rows = taxRows([year(2030, full, 1200), year(2031, { ...full, homeSaleCapitalGainsTax: 0, total: 17000 })]);
    // 42,000 = 17,000 federal (recapture and the investment-income tax included) + 25,000 home sale.
    expect(rows[0]).toMatchObject({ Federal: 17000, 'Home Sale LTCG': 25000, IRMAA: 1200, 'Total tax': 0 });
    expect(rows[1].Federal).toBe(17000);
    expect(drawnTaxSeries(rows)).toEqual(['Federal', 'Home Sale LTCG', 'IRMAA']);
  });

  it('falls back to the total for years that carry nothing else', () => {
    const rows = taxRows([year(2030, { total: 5000 })]);
    expect(rows[0]).toMatchObject({ Federal: 0, 'Total tax': 5000 });
    expect(drawnTaxSeries(rows)).toEqual(['Total tax']);
  });
});

it('sums the budget by category, largest first, colours cycling after twelve', () => {
  const lines = Array.from({ length: 13 }, (_, i) => ({ category: `C${i}`, annual: 1300 - i * 10 }));
  const slices = categorySlices([...lines, { category: 'C0', annual: 5 }, { category: 'Empty', annual: 0 }]);
  expect(slices).toHaveLength(13);
  expect(slices[0]).toEqual({ name: 'C0', value: 1305, color: budgetMixColor(0) });
  expect(slices[12].color).toBe(slices[0].color);
});

it('puts "Supplemental/Gap" lines in their own series whatever their case and spacing', () => {
  const row = medicalRows(
    2030,
    [
      { description: 'Medicare B', annual: 2400 },
      { description: 'supplemental/gap ', annual: 1800 },
    ],
    null,
  );
  expect(row).toEqual({
    year: 2030,
    'Pre-Medicare': 0,
    'Medicare Premiums': 2400,
    'Supplemental/Gap': 1800,
    IRMAA: 0,
    'VA Copays': 0,
  });
});

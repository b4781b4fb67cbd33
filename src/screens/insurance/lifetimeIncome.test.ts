import { describe, expect, it } from 'vitest';
import { gapSentence, lateLifeFigure, trendSentence, type LifetimeIncomeReading } from './lifetimeIncome';

type Coverage = NonNullable<LifetimeIncomeReading['coverage']>;

const row = (year: number, coverageNet: number) => ({
  year,
  age: year - 1960,
  guaranteed: 0,
  guaranteedNet: 0,
  required: 0,
  gapAnnual: 0,
  gapAnnualNet: 0,
  coverage: coverageNet,
  coverageNet,
});

const coverage = (patch: Partial<Coverage> = {}): Coverage => ({
  years: [row(2026, 0.8), row(2050, 0.6)],
  headlineYear: 2026,
  headlineCoverage: 0.8,
  headlineGapMonthly: 812.4,
  minCoverage: 0.6,
  minCoverageYear: 2050,
  lateLifeCoverage: 0.65,
  lateLifeYear: 2045,
  fullyCoveredAllYears: false,
  ...patch,
});

describe('the floor reading', () => {
  it('names the monthly gap, or says the floor is fully funded', () => {
    expect(gapSentence(coverage())).toBe(
      'The remaining $812/mo comes from your portfolio — so a bad decade reaches groceries, not just travel.',
    );
    expect(gapSentence(coverage({ headlineGapMonthly: 0 }))).toMatch(/^Fully funded by income/);
  });

  it('shows a dash when the horizon never reaches 85', () => {
    expect(lateLifeFigure(coverage())).toEqual({
      label: 'At age 85 (2045)',
      value: '65%',
      note: 'Late life, where longevity risk bites hardest',
    });
    expect(lateLifeFigure(coverage({ lateLifeYear: null, lateLifeCoverage: null }))).toEqual({
      label: 'At age 85',
      value: '—',
      note: "Your horizon doesn't reach this age",
    });
  });
});

describe('the review trend', () => {
  it.each([
    ['falls', 'Your coverage falls over time, from 80% in 2026 to 60% by 2050.'],
    ['strengthens', 'Your coverage strengthens over time, from 80% in 2026 to 60% by 2050'],
    ['steady', null],
  ] as const)('%s', (trend, text) => {
    expect(trendSentence({ coverage: coverage(), trend, survivor: null })).toBe(text);
  });

  it('says nothing without coverage', () => {
    expect(trendSentence({ coverage: null, trend: 'falls', survivor: null })).toBeNull();
  });
});

import { describe, expect, it } from 'vitest';
import type { WithdrawalStrategy } from '../../core/generated/plan';
import type { WithdrawalComparison } from '../../core/withdrawalPolicy';
import { firstFundingSource, listedRows, moveItem, smoothingLine } from './withdrawalPolicy';

function comparison(n: number, best: { cost: number; tax: number; terminal: number }): WithdrawalComparison {
  return {
    scenarios: Array.from({ length: n }, () => ({}) as WithdrawalComparison['scenarios'][number]),
    currentIndex: 0,
    bestByCombinedCostIndex: best.cost,
    bestByTaxIndex: best.tax,
    bestByTerminalIndex: best.terminal,
    heldFixedNote: 'no Roth conversions',
  };
}

describe("the comparison's listed rows", () => {
  it.each([
    ['current best on every measure', { cost: 0, tax: 0, terminal: 0 }, [0]],
    ['three distinct bests, listed in candidate order', { cost: 7, tax: 2, terminal: 4 }, [0, 2, 4, 7]],
    ['one row best by cost and tax', { cost: 3, tax: 3, terminal: 9 }, [0, 3, 9]],
  ])('%s', (_, best, rows) => {
    expect(listedRows(comparison(11, best), 'shortlist')).toEqual(rows);
    expect(listedRows(comparison(11, best), 'all')).toHaveLength(11);
  });
});

describe('moving a row of the order editor', () => {
  const rows = ['taxable', 'ordinary-deferred', 'roth'];
  it.each([
    ['dropped on a later row: the others shift up', 0, 2, ['ordinary-deferred', 'roth', 'taxable']],
    ['dropped on an earlier row: the others shift down', 2, 0, ['roth', 'taxable', 'ordinary-deferred']],
    ['moved up one (Roth up once)', 2, 1, ['taxable', 'roth', 'ordinary-deferred']],
    ['dropped on itself', 1, 1, rows],
    ['dropped outside the list', 1, 5, rows],
  ])('%s', (_, from, to, expected) => {
    expect(moveItem(rows, from, to)).toEqual(expected);
  });
});

describe('the summary strip and the solved standard', () => {
  it.each<[string, WithdrawalStrategy, string]>([
    ['a fixed order names its first bucket', { kind: 'fixedOrder', order: ['roth-ira', 'taxable'] }, 'Roth IRA'],
    [
      "a yearly override names its default's first bucket",
      { kind: 'yearlyOverride', default: ['taxable'], overrides: [{ year: 2030, order: ['roth-ira'] }] },
      'Taxable Brokerage',
    ],
    [
      'bracket targeting is dynamic',
      { kind: 'bracketTargeting', fillThroughRate: 0.22, primarySource: '401k', thenOrder: ['taxable'] },
      'Dynamic by tax bracket',
    ],
  ])('%s', (_, strategy, text) => {
    expect(firstFundingSource(strategy)).toBe(text);
  });

  it('names the shared-living factor only when it is not 1, and the solve date by its day', () => {
    expect(smoothingLine({ standardPerAdultYearToday: 41234.6, sharedLivingFactor: 1, solvedAt: null })).toBe(
      "$41,235/yr per adult (today's $), on top of your essentials floor.",
    );
    expect(
      smoothingLine({
        standardPerAdultYearToday: 30000,
        sharedLivingFactor: 1.6,
        solvedAt: '2026-03-04T10:00:00.000Z',
      }),
    ).toBe(
      "$30,000/yr per adult (today's $), on top of your essentials floor, ×1.60 while both of you are alive — solved 2026-03-04.",
    );
  });
});

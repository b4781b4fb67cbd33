import { describe, expect, it } from 'vitest';
import {
  clampFromYear,
  clampToYear,
  deltaFromCurrent,
  gridCellColour,
  gridExtremes,
  rowKinds,
  rowTint,
  shownIndices,
  timingDollars,
  type TimingScan,
  type TimingScenario,
} from './retirementTiming';

function scenario(retireYear: number, over: Partial<TimingScenario> = {}): TimingScenario {
  return {
    retireYear,
    primaryAgeAtRetirement: retireYear - 1962,
    workDrivenIrmaaYears: 0,
    workDrivenIrmaaCost: 0,
    totalIrmaaSurcharge: 0,
    totalTax: 100_000,
    totalAcaSubsidy: 0,
    combinedCost: 100_000,
    terminalBalance: 1_000_000,
    yearsLasted: 30,
    moneyLastedFullHorizon: true,
    planEndYear: 2060,
    horizonYears: 30,
    movedIncomeStreams: [],
    ...over,
  };
}

function scan(
  n: number,
  best: Partial<Omit<TimingScan, 'scenarios'>>,
  over: Partial<TimingScenario>[] = [],
): TimingScan {
  return {
    scenarios: Array.from({ length: n }, (_, i) => scenario(2030 + i, over[i])),
    currentIndex: 0,
    bestByTerminalIndex: 0,
    bestByTaxIndex: 0,
    bestByIrmaaIndex: 0,
    bestByCombinedCostIndex: 0,
    ...best,
  };
}

describe('the timing shortlist', () => {
  it('keeps the current row and each best once, in scan order, and the IRMAA best even at no cost', () => {
    const s = scan(10, { currentIndex: 4, bestByTerminalIndex: 8, bestByCombinedCostIndex: 8, bestByTaxIndex: 2 });
    // No work-driven IRMAA anywhere: the core's IRMAA best is the first year, still listed.
    expect(shownIndices(s, 'shortlist')).toEqual([0, 2, 4, 8]);
    expect(shownIndices(s, 'all')).toHaveLength(10);
  });
});

describe('row pills and tints', () => {
  it.each([
    // [what, best indices, row, pills, tint]
    [
      'the current row outranks its bests',
      { currentIndex: 1, bestByTerminalIndex: 1 },
      1,
      ['current', 'bestTerminal'],
      'current',
    ],
    [
      'a year best by balance and by total cost is tinted by balance and shows both pills',
      { currentIndex: 0, bestByTerminalIndex: 2, bestByCombinedCostIndex: 2 },
      2,
      ['bestTerminal', 'bestCombined'],
      'bestTerminal',
    ],
    ['lowest tax alone is amber', { bestByTaxIndex: 3 }, 3, ['bestTax'], 'bestTax'],
    ['the IRMAA best with no cost carries no pill', { bestByIrmaaIndex: 3, bestByTaxIndex: 1 }, 3, [], 'normal'],
  ] as const)('%s', (_what, best, row, pills, tint) => {
    const s = scan(4, best);
    expect(rowKinds(s, row)).toEqual(pills);
    expect(rowTint(s, row)).toBe(tint);
  });

  it('the IRMAA best with a work-driven cost is marked "least IRMAA"', () => {
    const s = scan(3, { bestByIrmaaIndex: 2, bestByTaxIndex: 1 }, [
      { workDrivenIrmaaCost: 9000 },
      { workDrivenIrmaaCost: 9000 },
      { workDrivenIrmaaCost: 1200 },
    ]);
    expect(rowKinds(s, 2)).toEqual(['bestIrmaa']);
    expect(rowTint(s, 2)).toBe('bestIrmaa');
  });
});

describe('money and differences from the current plan', () => {
  it('shows a dash only for exactly zero', () => {
    expect(timingDollars(0)).toBe('—');
    expect(timingDollars(0.4)).toBe('$0');
    expect(timingDollars(1_234_567)).toBe('$1.2M');
  });

  it.each([
    [1_100_000, 1_000_000, true, { text: '+$100K', better: true }],
    [90_000, 100_000, false, { text: '\u2212$10K', better: true }],
    [110_000, 100_000, false, { text: '+$10K', better: false }],
    [100_000.6, 100_000, false, null],
  ])('%d against %d', (v, cur, higher, want) => {
    expect(deltaFromCurrent(v, cur, higher)).toEqual(want);
  });
});

describe('the range inputs', () => {
  it('hold a from-year between next year and its to-year, and a to-year up to fifty years on', () => {
    expect(clampFromYear(null, 2040, 2026)).toBe(2027);
    expect(clampFromYear(2020, 2040, 2026)).toBe(2027);
    expect(clampFromYear(2045, 2040, 2026)).toBe(2040);
    expect(clampToYear(null, 2031, 2026)).toBe(2031);
    expect(clampToYear(2099, 2031, 2026)).toBe(2076);
    expect(clampToYear(2029, 2031, 2026)).toBe(2031);
  });
});

describe('grid colours', () => {
  it('run from red at the worst value to green at the best, whichever way better points', () => {
    const hi = gridExtremes([100, 200, 300], true);
    expect(gridCellColour(300, hi.best, hi.worst)).toBe('hsl(125, 65%, 84%)');
    expect(gridCellColour(100, hi.best, hi.worst)).toBe('hsl(0, 65%, 92%)');
    expect(gridCellColour(200, hi.best, hi.worst)).toBe('hsl(63, 65%, 88%)');
    const lo = gridExtremes([100, 200, 300], false);
    expect(gridCellColour(100, lo.best, lo.worst)).toBe('hsl(125, 65%, 84%)');
    expect(gridCellColour(300, lo.best, lo.worst)).toBe('hsl(0, 65%, 92%)');
  });

  it('give every cell the best colour when all are equal', () => {
    const e = gridExtremes([5, 5, 5], false);
    expect(gridCellColour(5, e.best, e.worst)).toBe('hsl(125, 65%, 84%)');
  });
});

import { describe, expect, it } from 'vitest';
import type { JointGrid, JointGridCell, RothAnalysis } from '../../core/generated/decisions';
import type { StrategyConfidence } from '../../core/timing';
import {
  addedSurchargeText,
  cellMark,
  conversionYearsText,
  convertingLine,
  costTone,
  exploreEdit,
  jointVerdict,
  recommendedIndex,
  savingFigure,
  signed,
  stressReading,
} from './rothConversion';

describe('the Roth workroom figures', () => {
  it('signs and colours a difference from no conversions, grey within $100', () => {
    expect(signed(0)).toBe('+$0');
    expect(signed(-1234.4)).toBe('−$1,234');
    expect([costTone(101), costTone(100), costTone(-100), costTone(-101)]).toEqual(['amber', 'grey', 'grey', 'green']);
    expect([addedSurchargeText(100), addedSurchargeText(100.5)]).toEqual(['$0', '+$101']);
    // The explored setting identical to the baseline: "+" and $0 in red.
    expect(savingFigure(0)).toEqual({ text: '+$0', tone: 'red' });
    expect(savingFigure(2500)).toEqual({ text: '−$2,500', tone: 'green' });
    expect(savingFigure(-2500)).toEqual({ text: '+$2,500', tone: 'red' });
  });

  it('writes the conversion years and the window line', () => {
    expect(
      conversionYearsText({ firstYear: 2027, lastYear: 2031, years: 5, totalConverted: 1, averagePerYear: 1 }),
    ).toBe('2027–2031 (5 yrs)');
    expect(
      conversionYearsText({ firstYear: 2027, lastYear: 2027, years: 1, totalConverted: 1, averagePerYear: 1 }),
    ).toBe('2027–2027 (1 yr)');
    expect(
      conversionYearsText({ firstYear: null, lastYear: null, years: 0, totalConverted: 0, averagePerYear: 0 }),
    ).toBe('—–— (0 yrs)');
    expect(convertingLine(2027, 2027)).toBe(
      'Converting 2027 – 2027 (1 year). Years outside the window convert nothing at all.',
    );
    expect(convertingLine(null, 2030)).toBe(
      'Converting from the start – 2030. Years outside the window convert nothing at all.',
    );
    expect(convertingLine(null, null)).toBeNull();
  });

  it('ranks by the chosen objective and explores a row without touching years, cap or buffer', () => {
    const a = { bestByCombinedCostIndex: 3, bestByTaxIndex: 5, bestByTerminalIndex: 0 } as RothAnalysis;
    expect([
      recommendedIndex(a, 'combined-cost'),
      recommendedIndex(a, 'income-tax'),
      recommendedIndex(a, 'terminal-balance'),
    ]).toEqual([3, 5, 0]);
    expect(exploreEdit({ kind: 'fillBracket', targetRate: 0.24 })).toEqual({
      strategy: 'fillBracket',
      targetRate: 0.24,
    });
    expect(exploreEdit({ kind: 'fillIrmaaThreshold', targetIrmaaTier: 2 })).toEqual({
      strategy: 'fillIrmaaThreshold',
      targetIrmaaTier: 2,
    });
    expect(exploreEdit({ kind: 'none' })).toEqual({ strategy: 'none' });
  });
});

const cell = (rothIndex: number, withdrawalIndex: number, rothLabel: string, withdrawalLabel: string) =>
  ({ rothIndex, withdrawalIndex, rothLabel, withdrawalLabel, combinedCost: 0 }) as JointGridCell;

describe('the conversion and withdrawal grid', () => {
  const best = cell(2, 1, 'Fill 22% bracket', 'Roth last');
  it.each([
    [
      'no current cell',
      { best, current: null, sequential: null, jointAdvantage: 0 },
      'Best combination: Fill 22% bracket with Roth last.',
    ],
    [
      'one at a time lands on the best',
      { best, current: cell(0, 0, 'a', 'b'), sequential: best, jointAdvantage: 0 },
      'Nothing changes.',
    ],
    [
      'deciding together gains',
      {
        best,
        current: cell(0, 0, 'a', 'b'),
        sequential: cell(1, 0, 'Fill 12% bracket', 'Your current setting'),
        jointAdvantage: 4200,
      },
      'Optimising them together finds a better answer, worth $4,200 over deciding one at a time.',
    ],
  ])('%s', (_, g, headline) => {
    expect(jointVerdict(g as unknown as JointGrid).headline).toBe(headline);
  });

  it('marks best before the one-at-a-time cell before the current one', () => {
    const g = { best, sequential: best, current: cell(0, 0, '', '') } as unknown as JointGrid;
    expect([cellMark(g, 2, 1), cellMark(g, 0, 0), cellMark(g, 1, 1)]).toEqual(['best', 'current', null]);
  });

  it('reads the paired check: all ties, exactly 0.8 robust, below it close', () => {
    const c = (winRate: number, tiedPaths: number) => ({ nPaths: 200, tiedPaths, winRate }) as StrategyConfidence;
    expect(stressReading(c(0, 200))).toHaveLength(1);
    expect(stressReading(c(0.8, 0))[0]).toContain('in 80% of the market histories');
    expect(stressReading(c(0.8, 0))[1]).toMatch(/^That is a robust answer/);
    expect(stressReading(c(0.79, 10))[1]).toMatch(/^That is not decisive/);
  });
});

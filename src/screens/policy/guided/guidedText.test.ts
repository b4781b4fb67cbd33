import { describe, expect, it } from 'vitest';
import type { RothConversionSettings, WithdrawalStrategy } from '../../../core/generated/plan';
import { barPercent, conversionWindow, distributionOrder, money, overTimeIndices, stepperMarks } from './guidedText';

describe('overTimeIndices', () => {
  it.each([
    [0, []],
    [1, [0]],
    // Two retirement years: indices 0 and 1, the repeats dropped.
    [2, [0, 1]],
    [3, [0, 1, 2]],
    [30, [0, 10, 20, 29]],
  ])('%d years show %j', (n, picks) => expect(overTimeIndices(n)).toEqual(picks));

  it('sizes bars against the largest, never dividing by less than 1', () => {
    expect(barPercent(1500, 3000)).toBe(50);
    expect(barPercent(0, 0)).toBe(0);
  });
});

describe('stepperMarks', () => {
  it('ticks the steps before the current one and numbers the rest', () => {
    const marks = stepperMarks('/guided/capacity');
    expect(marks.map((m) => m.mark)).toEqual(['✓', '✓', '3', '4', '5']);
    expect(marks.filter((m) => m.current).map((m) => m.step.stepLabel)).toEqual(['Capacity']);
    expect(stepperMarks('/elsewhere').map((m) => m.mark)).toEqual(['1', '2', '3', '4', '5']);
  });
});

describe('conversion and order texts', () => {
  const settings = (edit: Partial<RothConversionSettings>): RothConversionSettings => ({
    strategy: 'fillBracket',
    targetRate: 0.22,
    targetIrmaaTier: 1,
    irmaaSafetyBuffer: 1000,
    startYear: null,
    stopYear: null,
    annualCapTodayDollars: null,
    ...edit,
  });
  it.each([
    [{}, 'Every year with room'],
    [{ stopYear: 2035 }, 'plan start to 2035'],
    [{ startYear: 2027 }, '2027 to plan end'],
    [{ startYear: 2027, stopYear: 2031 }, '2027 to 2031'],
  ])('window %j reads %s', (edit, text) => expect(conversionWindow(settings(edit))).toBe(text));

  it('describes each withdrawal strategy kind', () => {
    const bracket: WithdrawalStrategy = {
      kind: 'bracketTargeting',
      fillThroughRate: 0.12,
      primarySource: 'traditional-ira',
      thenOrder: ['taxable', 'roth-ira'],
    };
    expect(distributionOrder(bracket).steps.map((s) => s.note)).toEqual([
      'filled through 12%',
      'then, in this order',
      'then, in this order',
    ]);
    const overridden: WithdrawalStrategy = {
      kind: 'yearlyOverride',
      default: ['taxable'],
      overrides: [{ year: 2030, order: ['roth-ira'] }],
    };
    expect(distributionOrder(overridden).hint).toBe('Default order; some years override it');
    expect(distributionOrder({ ...overridden, overrides: [] }).hint).toBe('Default order, no overrides');
    expect(distributionOrder(null).other).toBe(true);
  });
});

describe('money', () => {
  it('writes whole dollars with grouping and a minus sign', () => {
    expect(money(1234.5)).toBe('$1,235');
    expect(money(-80)).toBe('−$80');
  });
});

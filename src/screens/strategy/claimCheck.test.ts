import { describe, expect, it } from 'vitest';
import type { ClaimCell } from '../../core/timing';
import { cellsInGridOrder, compactBalance, mapColour, sameMonth } from './claimCheck';

const cell = (i: number, j: number): ClaimCell => ({
  i,
  j,
  ageA: 62 + i / 12,
  ageB: 62 + j / 12,
  terminalBalance: 0,
  lifetimeRealSpending: 0,
  yearsFullyFunded: 0,
});

describe('the claim-age map', () => {
  it('runs from red at the least left to green at the most, one mid green when all are equal', () => {
    expect(mapColour(100, 100, 300)).toBe('hsl(0, 65%, 88%)');
    expect(mapColour(300, 100, 300)).toBe('hsl(125, 65%, 66%)');
    expect(mapColour(200, 100, 300)).toBe('hsl(63, 65%, 77%)');
    expect(mapColour(5, 5, 5)).toBe('hsl(125, 65%, 70%)');
  });

  it('lays received rows out in grid order whatever order they arrived in', () => {
    const rows = new Map([
      [2, [cell(2, 0), cell(2, 1)]],
      [0, [cell(0, 0), cell(0, 1)]],
    ]);
    expect(cellsInGridOrder(rows).map((c) => `${c.i}|${c.j}`)).toEqual(['0|0', '0|1', '2|0', '2|1']);
  });
});

describe('claim-age text', () => {
  it.each([
    [1_234_567, '$1.23M'],
    [412_400, '$412K'],
    [950, '$950'],
    [-25_000, '-$25K'],
  ])('%d reads %s', (v, text) => expect(compactBalance(v)).toBe(text));

  it('takes two ages in the same month as one claim date', () => {
    expect(sameMonth(67 + 4 / 12, 67.3334)).toBe(true);
    expect(sameMonth(67, 67 + 1 / 12)).toBe(false);
  });
});

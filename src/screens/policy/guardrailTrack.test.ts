import { describe, expect, it } from 'vitest';
import type { GuardrailReading } from '../../core/guardrails';
import { compactUsd, positionHighlighted, railTrackPosition, startingPositions } from './guardrailTrack';

describe('railTrackPosition', () => {
  it.each([
    ['equal rails put every marker in the middle', 900_000, 800_000, 800_000, 50],
    ['rails the wrong way round as well', 900_000, 1_000_000, 800_000, 50],
    ['halfway between the rails', 900_000, 800_000, 1_000_000, 50],
    ['a quarter of the way', 850_000, 800_000, 1_000_000, 25],
    ['below the cut rail stays on the track', 500_000, 800_000, 1_000_000, 3],
    ['above the raise rail stays on the track', 1_500_000, 800_000, 1_000_000, 97],
    ['exactly on the cut rail is clamped to the track end', 800_000, 800_000, 1_000_000, 3],
  ])('%s', (_why, value, lo, hi, expected) => {
    expect(railTrackPosition(value, lo, hi)).toBe(expected);
  });
});

describe('compactUsd', () => {
  it.each([
    [1_254_000, '$1.25m'],
    [1_000_000, '$1.00m'],
    [999_600, '$1000k'],
    [850_400, '$850k'],
    [1_000, '$1k'],
    [999, '$999'],
  ])('%d reads %s', (amount, text) => expect(compactUsd(amount)).toBe(text));
});

describe('starting positions', () => {
  const reading = {
    plannedMonthly: 5000,
    targetMonthly: null,
    spendAtRaiseMonthly: null,
    spendAtCutMonthly: null,
  } as unknown as GuardrailReading;

  it('without trigger spends spread ±20 % around today, the balanced one at today', () => {
    expect(startingPositions(reading).map((p) => [p.key, p.monthly, p.note])).toEqual([
      ['cushion', 4500, 'More room before a cut'],
      ['balanced', 5000, "Today's plan"],
      ['income', 5500, 'Less room before a cut'],
      ['fixed', 5000, 'A different policy, not a safer version of this one'],
    ]);
  });

  it('is highlighted within $25 of the spending, not at $25', () => {
    const [cushion] = startingPositions(reading);
    expect(positionHighlighted(cushion, 4524)).toBe(true);
    expect(positionHighlighted(cushion, 4476)).toBe(true);
    expect(positionHighlighted(cushion, 4525)).toBe(false);
  });
});

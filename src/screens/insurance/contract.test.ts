import { describe, expect, it } from 'vitest';
import type { PurchaseTradeoff, SensitivityResult, SensitivityRow } from '../../core/insurance';
import { liveLongSentence, roundedTargetPremium, sensitivitySummary, signedCurrency, summaryLine } from './contract';

describe('contract panel sentences', () => {
  it.each([
    [1234567, 1235000],
    [249499, 249000],
    [249500, 250000],
  ])('"Use that premium" rounds %d to %d', (target, premium) => {
    expect(roundedTargetPremium(target)).toBe(premium);
  });

  it('names a later start year in the summary only', () => {
    expect(summaryLine(250000, 1637.5, 2026, 2026)).toBe('$250,000 buys $1,638/month for life.');
    expect(summaryLine(250000, 1500, 2030, 2026)).toBe('$250,000 buys $1,500/month for life starting in 2030.');
  });

  it('writes a true minus sign', () => {
    expect(signedCurrency(-73297.4)).toBe('−$73,297');
    expect(signedCurrency(0)).toBe('+$0');
  });

  const row = (id: SensitivityRow['id'], label: string): SensitivityRow => ({
    id,
    label,
    what: '',
    note: null,
    category: 'little-benefit',
    holds: false,
    coverage: null,
    terminalDelta: 0,
  });
  const result = (reversals: SensitivityRow[]): SensitivityResult => ({
    baselineCategory: 'strong-fit',
    rows: reversals,
    reversals,
    notes: [],
  });

  it.each([
    [[], 'The answer holds under every assumption tested.'],
    [[row('payout-worse', 'Payout 10% lower')], 'One assumption changes the answer: Payout 10% lower. Everything'],
    [
      [row('payout-worse', 'Payout 10% lower'), row('life-short', 'Life 10 years shorter')],
      '2 assumptions change the answer: Payout 10% lower, Life 10 years shorter. Everything',
    ],
  ])('sums up %# reversals', (reversals, start) => {
    expect(sensitivitySummary(result(reversals))).toMatch(new RegExp(`^${start.replace(/[.]/g, '\\.')}`));
  });

  it.each([
    [{ neverBehind: true, breakEvenAge: null }, 'Buying is never behind at any age in this projection.'],
    [{ breakEvenAge: null }, 'Buying does not catch up by age 95, where this projection ends.'],
    [{ breakEvenAge: 84, staysAheadAfterBreakEven: false }, 'Buying pulls ahead at age 84, but does not stay ahead.'],
  ])('reads the live-long side', (patch: Partial<PurchaseTradeoff>, sentence) => {
    const t: PurchaseTradeoff = {
      breakEvenAge: 82,
      staysAheadAfterBreakEven: true,
      neverBehind: false,
      deepestShortfall: null,
      estateAtAges: [],
      payoutRate: 0.07,
      lastProjectedAge: 95,
      ...patch,
    };
    expect(liveLongSentence(t)).toBe(sentence);
  });
});

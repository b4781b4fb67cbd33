import { describe, expect, it } from 'vitest';
import { premiumOutsideBudget, proceedsSentence, rateFromField, ratePercent, surrenderCase } from './surrender';

describe('the surrender sentence', () => {
  it.each([
    // A charge above 0 names it; none leaves the clause out.
    [
      { netProceeds: 82800, surrenderCharge: 10000, surrenderTax: 7200 },
      'Brokerage',
      0.24,
      false,
      'Surrendering would place $82,800 in Brokerage after $10,000 of assumed surrender charge and $7,200 of tax at an assumed 24%.',
    ],
    [
      { netProceeds: 76000, surrenderCharge: 0, surrenderTax: 24000 },
      'the selected account',
      0.24,
      true,
      'Surrendering would place $76,000 in the selected account after $24,000 of tax at an assumed 24% on the whole amount.',
    ],
    // A policy with no cash value still reads as a sentence.
    [
      { netProceeds: 0, surrenderCharge: 0, surrenderTax: 0 },
      'Brokerage',
      0.325,
      false,
      'Surrendering would place $0 in Brokerage after $0 of tax at an assumed 32.5%.',
    ],
  ])('%#', (r, destination, rate, preTax, text) => {
    expect(proceedsSentence(r, destination, rate, preTax)).toBe(text);
  });
});

describe('the set-up fields', () => {
  it('reads a blank as the default and holds a typed rate to 0–50 %', () => {
    expect(rateFromField(null, 0.24)).toBe(0.24);
    expect(rateFromField(null, 0)).toBe(0);
    expect(rateFromField(0, 0.24)).toBe(0);
    expect(rateFromField(0.8, 0.24)).toBe(0.5);
    expect(rateFromField(-0.1, 0)).toBe(0);
    expect(rateFromField(0.37, 0.24)).toBe(0.37);
    expect(ratePercent(0.22)).toBe('22%');
  });

  it('flags a premium a Budget line may be paying', () => {
    const policy = { premiumAmount: 1200, chargePremiumToBudget: false } as Parameters<typeof premiumOutsideBudget>[0];
    expect(premiumOutsideBudget(policy)).toBe(true);
    expect(premiumOutsideBudget({ ...policy!, chargePremiumToBudget: true })).toBe(false);
    expect(premiumOutsideBudget({ ...policy!, premiumAmount: 0 })).toBe(false);
    expect(premiumOutsideBudget(undefined)).toBe(false);
  });
});

describe('the decision case', () => {
  it.each([
    [{ status: 'basis-unknown', grossCashValue: 1 } as const, 1, 1, 'basis-unknown'],
    [null, 1, 0, 'no-destination'],
    [null, 0, 0, 'choose'],
    [null, 0, 2, 'choose'],
    [null, 2, 2, 'choose'],
  ] as const)('%#', (result, policies, destinations, expected) => {
    expect(surrenderCase(result, policies, destinations)).toBe(expected);
  });
});

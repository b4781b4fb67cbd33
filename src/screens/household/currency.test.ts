import { describe, expect, it } from 'vitest';
import { isRateOutdated } from '../../refdata/exchangeRates';
import { applyRate, foreignFromUsd, usdFromForeign, withDefault, withoutDefault } from './currency';

describe('foreign-currency conversions', () => {
  it('converts to cents both ways, and not without a rate', () => {
    expect(usdFromForeign(1000, 1.2704)).toBe(1270.4);
    expect(usdFromForeign(33.33, 1.1111)).toBe(37.03);
    expect(foreignFromUsd(1270.4, 1.2704)).toBe(1000);
    expect(foreignFromUsd(500, null)).toBeNull();
  });

  it('a fresh rate leaves the amounts alone', () => {
    const r = { currencyCode: 'GBP', originalAmount: 800, lastCheckedRate: 1.2, lastCheckedAt: null };
    expect(applyRate(r, 1.27, '2026-05-01T10:00:00.000Z')).toEqual({
      currencyCode: 'GBP',
      originalAmount: 800,
      lastCheckedRate: 1.27,
      lastCheckedAt: '2026-05-01T10:00:00.000Z',
    });
  });

  it('flags a line rate apart from the default only beyond half a hundredth of a cent', () => {
    expect(isRateOutdated(1.27, 1.2704)).toBe(false);
    expect(isRateOutdated(1.27, 1.2706)).toBe(true);
  });

  it('saves and removes one default without touching the others', () => {
    const gbp = { rate: 1.27, asOfDate: '2026-04-30', checkedAt: '2026-05-01T10:00:00.000Z' };
    const eur = { rate: 1.08, asOfDate: '2026-04-30', checkedAt: '2026-05-01T10:00:00.000Z' };
    const both = withDefault({ GBP: gbp }, 'EUR', eur);
    expect(both).toEqual({ GBP: gbp, EUR: eur });
    expect(withoutDefault(both, 'GBP')).toEqual({ EUR: eur });
  });
});

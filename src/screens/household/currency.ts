// Conversions of the foreign-currency record. The plan models in US dollars; a rate is
// US dollars per unit of the other currency and only ever converts what the user enters.
import type { CurrencyDefault, ForeignCurrency } from '../../core/generated/plan';

/** The dollars an amount in the other currency is worth at a rate, to the cent. */
export function usdFromForeign(amount: number, rate: number): number {
  return Math.round(amount * rate * 100) / 100;
}

/** The amount in the other currency a dollar amount stands for, or null without a rate. */
export function foreignFromUsd(usd: number, rate: number | null): number | null {
  return rate && rate > 0 ? Math.round((usd / rate) * 100) / 100 : null;
}

/** The record with a new rate and check time; its amounts are left as they were. */
export function applyRate(record: ForeignCurrency, rate: number, at: string): ForeignCurrency {
  return { ...record, lastCheckedRate: rate, lastCheckedAt: at };
}

/** The plan defaults with one code set. */
export function withDefault(
  defaults: Record<string, CurrencyDefault>,
  code: string,
  value: CurrencyDefault,
): Record<string, CurrencyDefault> {
  return { ...defaults, [code]: value };
}

/** The plan defaults without one code; lines that adopted its rate keep their own copy. */
export function withoutDefault(
  defaults: Record<string, CurrencyDefault>,
  code: string,
): Record<string, CurrencyDefault> {
  return Object.fromEntries(Object.entries(defaults).filter(([k]) => k !== code));
}

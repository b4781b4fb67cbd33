// Money texts of the living-standard panel, the rescale dialog and its PDF.
import type { Frequency } from '../../core/generated/plan';

const WHOLE = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });
const CENTS = new Intl.NumberFormat('en-US', { maximumFractionDigits: 2 });

/** "$1,235/mo": an annual amount as whole dollars a month. */
export function monthlyText(annual: number): string {
  return `$${WHOLE.format(Math.round(annual / 12))}/mo`;
}

/** "$1,234" — whole dollars with digit grouping. */
export function wholeDollars(amount: number): string {
  return `$${WHOLE.format(Math.round(amount))}`;
}

/** "$1,234.5": grouping and up to two decimals, as the rescale dialog shows amounts. */
export function dialogMoney(amount: number): string {
  return `$${CENTS.format(amount)}`;
}

/** What follows an amount in its own frequency: "/mo", "/yr", or the frequency's name after `separator`. */
export function perFrequency(frequency: Frequency, separator: ' ' | '/'): string {
  if (frequency === 'monthly') return '/mo';
  if (frequency === 'annual') return '/yr';
  return `${separator}${frequency}`;
}

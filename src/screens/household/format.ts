// Amount texts shared by the household entry screens. Figures come from the plan and
// the core; these only turn a number into the words the screens show.

const US = 'en-US';

/** "$1,234" in whole dollars. */
export function wholeDollars(n: number): string {
  const r = Math.round(n);
  return `${r < 0 ? '-' : ''}$${Math.abs(r).toLocaleString(US)}`;
}

/** "$1,234.50" with two decimals. */
export function centsText(n: number): string {
  return `${n < 0 ? '−' : ''}$${Math.abs(n).toLocaleString(US, { minimumFractionDigits: 2, maximumFractionDigits: 2 })}`;
}

/** "$1,850/mo". */
export function formatMonthly(monthly: number): string {
  return `${wholeDollars(monthly)}/mo`;
}

/** Twelve times a monthly amount: "$22K/yr" from 1,000 a year up, else "$600/yr". */
export function formatMonthlyAsAnnualShort(monthly: number): string {
  const annual = monthly * 12;
  if (Math.abs(annual) >= 1000) return `$${Math.round(annual / 1000).toLocaleString(US)}K/yr`;
  return `${wholeDollars(annual)}/yr`;
}

/** "$30K" from 1,000 up, else "$800". */
export function shortAmount(n: number): string {
  if (n >= 1000) return `$${Math.round(n / 1000).toLocaleString(US)}K`;
  return wholeDollars(n);
}

/** Millions with two decimals and "M", thousands rounded with "K", else whole dollars. */
export function formatCompactMoney(n: number): string {
  const sign = n < 0 ? '-' : '';
  const a = Math.abs(n);
  if (a >= 1_000_000) return `${sign}$${(a / 1_000_000).toFixed(2)}M`;
  if (a >= 1000) return `${sign}$${Math.round(a / 1000).toLocaleString(US)}K`;
  return `${sign}$${Math.round(a).toLocaleString(US)}`;
}

/** "2033–2036 (4 yrs)", or "no window" when there are no years. */
export function yearWindow(first: number, years: number): string {
  if (years <= 0) return 'no window';
  return `${first}–${first + years - 1} (${years} ${years === 1 ? 'yr' : 'yrs'})`;
}

/** "social-security" → "Social Security". */
export function titleCaseWords(id: string): string {
  return id
    .split('-')
    .map((w) => (w ? w[0].toUpperCase() + w.slice(1) : w))
    .join(' ');
}

// Money and number text of the result screens. Figures come from the core; these only
// write them the way the tables and charts show them.

const WHOLE = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });
const CENTS = new Intl.NumberFormat('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 });

/** "$" and whole dollars with grouping, a minus before the "$"; "—" when not a finite number. */
export function formatCurrency(v: number, opts: { cents?: boolean } = {}): string {
  if (!Number.isFinite(v)) return '—';
  const text = (opts.cents ? CENTS : WHOLE).format(Math.abs(opts.cents ? v : Math.round(v)));
  return `${v < 0 && text !== '0' && text !== '0.00' ? '-' : ''}$${text}`;
}

/** Compact dollars with at most one decimal: $950, $12.4K, $1.2M. */
export function formatCurrencyCompact(v: number): string {
  if (!Number.isFinite(v)) return '—';
  const m = Math.abs(v);
  const sign = v < 0 ? '-' : '';
  const one = (x: number) => (Math.round(x * 10) / 10).toString();
  if (m >= 999_950) return `${sign}$${one(m / 1_000_000)}M`;
  if (m >= 1_000) return `${sign}$${one(m / 1_000)}K`;
  return `${sign}$${Math.round(m)}`;
}

/** "$" then the value to the nearest dollar with grouping; a negative keeps its minus after the "$" ($-25). */
export function wholeDollars(v: number): string {
  const r = Math.round(v);
  return `$${WHOLE.format(Object.is(r, -0) ? 0 : r)}`;
}

/** The Adjustments column: "—" below a dollar, else +$120 / −$34 (U+2212). */
export function signedDollars(v: number): string {
  if (!(Math.abs(v) >= 1)) return '—';
  return `${v > 0 ? '+' : '\u2212'}$${WHOLE.format(Math.round(Math.abs(v)))}`;
}

/** Summary figures: $1.25M from a million, $412K from ten thousand, else whole dollars. */
export function compactSummaryDollars(v: number): string {
  const m = Math.abs(v);
  if (m >= 1_000_000) return `$${(v / 1_000_000).toFixed(2)}M`;
  if (m >= 10_000) return `$${WHOLE.format(Math.round(v / 1_000))}K`;
  return wholeDollars(v);
}

/** A fraction as a percentage with two decimals, as the documents print it: 0.1234 → 12.34%. */
export function pdfPercent(fraction: number): string {
  return `${(fraction * 100).toFixed(2)}%`;
}

// The interface's reading of the clock, in one place. The core never reads a clock:
// every figure it computes takes the year or the instant from these as an argument.

/** The year of the local clock. */
export function currentCalendarYear(d: Date = new Date()): number {
  return d.getFullYear();
}

/** The current instant as an ISO 8601 UTC timestamp. */
export function nowIsoString(d: Date = new Date()): string {
  return d.toISOString();
}

/** Today's local date as "YYYY-MM-DD", with two-digit month and day. */
export function todayIsoDate(d: Date = new Date()): string {
  const two = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
}

/**
 * A date shown in US short form (month/day/year). A "YYYY-MM-DD" text is that local
 * calendar day, not midnight UTC (which is the day before west of Greenwich); other
 * text that parses as a date is shown likewise; anything else is shown as it stands.
 */
export function formatDisplayDate(text: string): string {
  const day = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  const d = day ? new Date(Number(day[1]), Number(day[2]) - 1, Number(day[3])) : new Date(text);
  return Number.isNaN(d.getTime()) ? text : d.toLocaleDateString('en-US');
}

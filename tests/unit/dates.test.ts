import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { currentCalendarYear, formatDisplayDate, nowIsoString, todayIsoDate } from '../../src/app/dates';

describe('the interface date helpers', () => {
  // West of Greenwich, where a date-only text read as midnight UTC falls on the day before.
  const zone = process.env.TZ;
  beforeAll(() => {
    process.env.TZ = 'America/Los_Angeles';
  });
  afterAll(() => {
    process.env.TZ = zone;
  });

  it('reads the local calendar', () => {
    const lateEvening = new Date(2026, 0, 5, 23, 30);
    expect(todayIsoDate(lateEvening)).toBe('2026-01-05');
    expect(currentCalendarYear(new Date(2026, 11, 31, 23, 59))).toBe(2026);
    expect(nowIsoString(new Date(Date.UTC(2026, 4, 1, 9, 30)))).toBe('2026-05-01T09:30:00.000Z');
  });

  it.each([
    ['2026-03-01', '3/1/2026'],
    ['2026-12-31', '12/31/2026'],
    ['2026-05-01T18:00:00.000Z', '5/1/2026'],
    ['not a date', 'not a date'],
    ['', ''],
  ])('shows %j as %j', (text, shown) => {
    expect(formatDisplayDate(text)).toBe(shown);
  });
});

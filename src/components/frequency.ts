// Frequencies as the picker names them, the trigger's summary and the preview of a
// custom schedule's next dates.
import type { Frequency, Schedule, ScheduleUnit } from '../core/generated/plan';

export interface FrequencyValue {
  frequency: Frequency;
  weekInterval: number | null;
  schedule: Schedule | null;
}

export const FREQUENCY_LABELS: ReadonlyArray<{ value: Frequency; short: string; long: string }> = [
  { value: 'daily', short: 'Daily', long: 'Daily' },
  { value: 'weekly', short: 'Weekly', long: 'Weekly' },
  { value: 'biWeekly', short: 'Bi-weekly', long: 'Bi-weekly' },
  { value: 'semiMonthly', short: 'Semi-monthly', long: 'Semi-monthly (twice a month)' },
  { value: 'monthly', short: 'Monthly', long: 'Monthly' },
  { value: 'biMonthly', short: 'Bi-monthly', long: 'Bi-monthly (every 2 months)' },
  { value: 'quarterly', short: 'Quarterly', long: 'Quarterly' },
  { value: 'triAnnual', short: '3×/yr', long: '3 times a year' },
  { value: 'semiAnnual', short: 'Semi-annual', long: 'Semi-annual' },
  { value: 'annual', short: 'Annual', long: 'Annual' },
  { value: 'everyNWeeks', short: 'Every N wks', long: 'Every N weeks' },
];

export function frequencySummary(value: FrequencyValue): string {
  if (value.schedule) return 'Custom schedule';
  if (value.frequency === 'everyNWeeks') return `Every ${value.weekInterval ?? 'N'} wks`;
  return FREQUENCY_LABELS.find((f) => f.value === value.frequency)?.short ?? value.frequency;
}

export interface WorkingSchedule {
  startDate: string;
  unit: ScheduleUnit | '';
  every: number | null;
  endsAfter: number | null;
  endDate: string | null;
  repeatsAnnually: boolean;
}

export function defaultWorkingSchedule(today: string): WorkingSchedule {
  return { startDate: today, unit: 'month', every: 1, endsAfter: null, endDate: null, repeatsAnnually: true };
}

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const PREVIEW_LIMIT = 8;

/**
 * The next dates of a working schedule (as "Mar 4"), joined by " · ". Month steps add
 * calendar months to the previous date and let a missing day roll into the next month,
 * as a calendar date would (31 January + 1 month → 3 March).
 */
export function schedulePreview(s: WorkingSchedule, currentYear: number): string {
  if (!s.startDate || !s.unit || !s.every) return '';
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(s.startDate);
  if (!m) return '';
  const [y, mo, d] = [Number(m[1]), Number(m[2]), Number(m[3])];
  if (!y || !mo || !d) return '';
  let at = new Date(Date.UTC(s.repeatsAnnually ? currentYear : y, mo - 1, d));
  const end = s.endDate ? Date.parse(`${s.endDate}T00:00:00Z`) : null;
  const count = s.endsAfter ?? PREVIEW_LIMIT;
  const dates: Date[] = [];
  while (dates.length < Math.min(count, PREVIEW_LIMIT)) {
    if (end !== null && at.getTime() > end) break;
    dates.push(at);
    const next = new Date(at.getTime());
    if (s.unit === 'day') next.setUTCDate(next.getUTCDate() + s.every);
    else if (s.unit === 'week') next.setUTCDate(next.getUTCDate() + 7 * s.every);
    else next.setUTCMonth(next.getUTCMonth() + s.every);
    at = next;
  }
  const shown = dates.map((t) => `${MONTHS[t.getUTCMonth()]} ${t.getUTCDate()}`);
  if (s.endsAfter !== null && s.endsAfter > PREVIEW_LIMIT && shown.length === PREVIEW_LIMIT) {
    return `${shown.slice(0, 7).join(' · ')} · … (${s.endsAfter} total)`;
  }
  return shown.join(' · ');
}

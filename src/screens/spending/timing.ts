// What the payment-timing picker shows for a frequency and a stored timing: only a
// timing of the kind that fits the frequency is shown; any other shows as blank.
import type { Frequency, PaymentTiming } from '../../core/generated/plan';

export type TimingMode = 'weekday' | 'monthly' | 'nthWeekday' | 'semiMonthly' | 'dayAndMonth';

export interface TimingFields {
  mode: TimingMode;
  day: number | null;
  month: number | null;
  weekday: number | null;
  week: number | 'last';
}

export function timingFields(frequency: Frequency, timing: PaymentTiming | null): TimingFields {
  const blank: TimingFields = { mode: 'dayAndMonth', day: null, month: null, weekday: null, week: 1 };
  if (frequency === 'weekly' || frequency === 'biWeekly')
    return { ...blank, mode: 'weekday', weekday: timing?.kind === 'weekday' ? timing.weekday : null };
  if (frequency === 'monthly') {
    if (timing?.kind === 'nthWeekday')
      return {
        ...blank,
        mode: 'nthWeekday',
        weekday: timing.weekday,
        week: timing.week === 'last' ? 'last' : Number(timing.week),
      };
    return { ...blank, mode: 'monthly', day: timing?.kind === 'dayOfMonth' ? timing.day : null };
  }
  if (frequency === 'semiMonthly')
    return { ...blank, mode: 'semiMonthly', day: timing?.kind === 'dayOfMonth' ? timing.day : null };
  if (timing?.kind === 'dayOfMonth') return { ...blank, day: timing.day, month: timing.month };
  return blank;
}

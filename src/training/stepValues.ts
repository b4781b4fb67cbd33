// What a lesson step may write into the plan (its autofill) and the plan conditions
// that finish a "value-present" step. Both are keyed by the step's target, so a
// lesson names a field on screen and the runner knows the plan field behind it.
// Pure: the plan, the step's autofill and today's date come in as arguments.
import type { LessonAutoFill } from '../core/generated/guidance';
import type { Individual, Investment, Plan } from '../core/generated/plan';

export interface AutoFillTarget {
  /** The plan with the value written in; null when the value cannot be written there. */
  write(plan: Plan, value: string): Plan | null;
  /** The value a "sample-default" autofill writes, when the target has one. */
  sampleDefault?: string;
}

const ISO_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

/** A real calendar date written "YYYY-MM-DD" (2023-02-29 is not one). */
function isCalendarDate(text: string): boolean {
  const m = ISO_DATE.exec(text);
  if (!m) return false;
  const [y, mo, d] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const day = new Date(Date.UTC(y, mo - 1, d));
  return day.getUTCFullYear() === y && day.getUTCMonth() === mo - 1 && day.getUTCDate() === d;
}

function withFirstPerson(plan: Plan, change: (p: Individual) => Individual): Plan {
  const [first, ...rest] = plan.individuals;
  return { ...plan, individuals: [change(first), ...rest] };
}

// Both fields are dates in the plan: a value that is not one is not written, so a
// lesson's typing slip cannot leave the plan unreadable.
export const AUTOFILL_TARGETS: Readonly<Record<string, AutoFillTarget>> = {
  'training-primary-dob': {
    write: (plan, value) =>
      isCalendarDate(value.trim()) ? withFirstPerson(plan, (p) => ({ ...p, dateOfBirth: value.trim() })) : null,
    sampleDefault: '1960-01-01',
  },
  'training-primary-retired-as-of': {
    write: (plan, value) => {
      const text = value.trim();
      if (text === '')
        return withFirstPerson(plan, (p) => {
          const next = { ...p };
          delete next.retiredAsOf;
          return next;
        });
      return isCalendarDate(text) ? withFirstPerson(plan, (p) => ({ ...p, retiredAsOf: text })) : null;
    },
  },
};

/**
 * The value a step's autofill stands for: its literal text, today's date, or the
 * target's sample default. Null when there is none (a sample default asked of a target
 * without one, or `withSampleDefault` false for the typed-in path).
 */
export function resolveAutoFillValue(
  autoFill: LessonAutoFill,
  targetId: string,
  today: string,
  withSampleDefault = true,
): string | null {
  if (autoFill.source === 'today') return today;
  if (autoFill.source === 'sample-default')
    return withSampleDefault ? (AUTOFILL_TARGETS[targetId]?.sampleDefault ?? null) : null;
  return autoFill.value;
}

/** The plan with a step's autofill written in, or null when the step writes nothing. */
export function applyAutoFill(plan: Plan, targetId: string, autoFill: LessonAutoFill, today: string): Plan | null {
  const target = AUTOFILL_TARGETS[targetId];
  if (!target) return null;
  const value = resolveAutoFillValue(autoFill, targetId, today);
  return value === null ? null : target.write(plan, value);
}

/** Today as "YYYY-MM-DD" in the user's own calendar. */
export function localDateText(now: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

const firstAccount = (plan: Plan): Investment | undefined => plan.investments[0];

/** The plan conditions that finish a "value-present" step, by the step's target. */
export const VALUE_PRESENT_CHECKS: Readonly<Record<string, (plan: Plan) => boolean>> = {
  'training-primary-dob': (plan) => Boolean(plan.individuals[0]?.dateOfBirth),
  'training-first-account-glidepath-toggle': (plan) => Boolean(firstAccount(plan)?.glidepath),
  'training-spending-policy-select': (plan) => plan.retirement.spendingPolicy.kind === 'guytonKlinger',
  'training-livingstandard-adopt-button': (plan) => plan.retirement.spendingPolicy.kind === 'consumptionSmoothing',
  'training-heloc-add-button': (plan) => plan.homes.some((h) => Boolean(h.heloc)),
  'training-reverse-mortgage-add-button': (plan) => plan.homes.some((h) => Boolean(h.reverseMortgage)),
  'training-home-sale-year-field': (plan) => plan.homes.some((h) => Boolean(h.salePlan)),
  'training-first-account-contribution-linked-toggle': (plan) => Boolean(firstAccount(plan)?.contributionSource),
  'training-first-account-match-tiered-toggle': (plan) => (firstAccount(plan)?.employerMatchTiers?.length ?? 0) > 0,
  'training-timing-run-scan-button': (plan) => Boolean(plan.settings.retirementTimingRange),
  'training-survivor-pace-slider': (plan) => Boolean(plan.settings.survivorStressPrefs),
  'training-survivor-scenario-apply-button': (plan) => Boolean(plan.retirement.survivorScenario),
};

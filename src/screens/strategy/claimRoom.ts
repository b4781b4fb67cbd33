// The claim workroom's reading of the plan and the words around the core's figures:
// the Social Security records and whose they are, the claim-age inputs, the grid's
// colours and sentences. Every benefit, grid value and ranking is the core's.
import type { VelCore } from '../../core';
import type { Plan, RecurringIncome } from '../../core/generated/plan';
import type { ClaimObjective, HouseholdRankRow } from '../../core/timing';
import { compactBalance, sameMonth } from './claimCheck';

export { compactBalance, sameMonth };

/** The plan's Social Security records, in plan order. */
export function ssRecords(plan: Plan): RecurringIncome[] {
  return plan.income.filter(
    (s): s is RecurringIncome => s.kind === 'recurring' && s.taxTreatment === 'social-security',
  );
}

/** The record of the first (0) or second (1) person: attributed to their id. */
export function recordOf(plan: Plan, index: 0 | 1): RecurringIncome | null {
  const person = plan.individuals[index];
  if (!person) return null;
  return ssRecords(plan).find((r) => r.attributedTo === person.id) ?? null;
}

export function personOf(plan: Plan, record: RecurringIncome) {
  return plan.individuals.find((p) => p.id === record.attributedTo) ?? null;
}

/** The plan with one recurring record replaced by an edited copy. */
export function withRecord(plan: Plan, id: string, edit: (r: RecurringIncome) => RecurringIncome): Plan {
  return { ...plan, income: plan.income.map((s) => (s.kind === 'recurring' && s.id === id ? edit(s) : s)) };
}

/** The birth year of a record's person; null without a person or a date. */
export function birthYearOf(plan: Plan, record: RecurringIncome): number | null {
  const year = Number(personOf(plan, record)?.dateOfBirth?.slice(0, 4));
  return Number.isFinite(year) && year > 0 ? year : null;
}

/** How the record is named in the record list: its person, else its description. */
export function recordLabel(plan: Plan, record: RecurringIncome): string {
  return personOf(plan, record)?.name || record.description || 'Social Security';
}

/** The record's claim age: its months over 12, else its whole years, else none. */
export function streamClaimAge(record: RecurringIncome): number | null {
  if (record.ssaClaimAgeMonths != null) return record.ssaClaimAgeMonths / 12;
  return record.ssaClaimAge ?? null;
}

/** The claim age the two inputs make: years held to 62–70, months to 0–11; 70 is exactly 70. */
export function claimAgeFromInputs(years: number | null, months: number | null): number | null {
  if (years === null || !Number.isFinite(years)) return null;
  const y = Math.min(70, Math.max(62, Math.round(years)));
  if (y >= 70) return 70;
  const m = months === null || !Number.isFinite(months) ? 0 : Math.min(11, Math.max(0, Math.round(months)));
  return y + m / 12;
}

/** The whole years and months of a claim age, to the nearest month. */
export function yearsAndMonths(age: number): { years: number; months: number } {
  const total = Math.round(age * 12);
  return { years: Math.floor(total / 12), months: total % 12 };
}

export const OBJECTIVE_LABEL: Record<ClaimObjective, string> = {
  bothAlive: 'both-alive',
  survivorWeighted: 'survivor-weighted',
  survivorFloor: 'survivor floor',
};

/** A grid cell's colour: red at the grid's minimum, green at its maximum; all equal, green. */
export function gridCellColour(value: number, min: number, max: number): string {
  const f = max > min ? (value - min) / (max - min) : 1;
  return `hsl(${Math.round(125 * f)}, 65%, ${92 - 8 * f}%)`;
}

/** Whole-year ages of the grid and the two's months compared. */
export const samePair = (a1: number, b1: number, a2: number, b2: number) => sameMonth(a1, a2) && sameMonth(b1, b2);

/** The ranking rows the "two stages disagree" box names: the most Social Security dollars against the top row. */
export function stagesDisagree(
  rows: HouseholdRankRow[],
  current: { ageA: number; ageB: number },
): { ssBest: HouseholdRankRow; top: HouseholdRankRow; difference: number } | null {
  if (rows.length === 0) return null;
  const top = rows[0];
  let ssBest = rows[0];
  for (const r of rows) if (r.ssDollars > ssBest.ssDollars) ssBest = r;
  if (samePair(ssBest.ageA, ssBest.ageB, current.ageA, current.ageB)) return null;
  if (samePair(ssBest.ageA, ssBest.ageB, top.ageA, top.ageB)) return null;
  return { ssBest, top, difference: top.terminalBalance - ssBest.terminalBalance };
}

/**
 * The full retirement age of a record's person (67 without a birth date). The birth
 * date goes with the year: one born on 1 January takes the prior year's FRA (SSA POMS
 * RS 00615.003).
 */
export function fraOf(core: VelCore, plan: Plan, record: RecurringIncome): number {
  const birthDate = personOf(plan, record)?.dateOfBirth;
  const birthYear = birthYearOf(plan, record);
  if (!birthDate || birthYear === null) return 67;
  return core.call<{ value: number }>('fraFromBirthYear', { birthYear, birthDate }).value;
}

/** Months of back pay a claim at or after full retirement age allows: 0 to 6. */
export function retroactiveMonthsAvailable(core: VelCore, claimAge: number, fra: number): number {
  return core.call<{ value: number }>('retroactiveMonthsAvailable', { claimAge, fra }).value;
}

export interface RetroactiveReading {
  effectiveAge: number;
  reducedMonthly: number;
  fullMonthly: number;
  lumpSum: number;
}

export function retroactiveReading(
  core: VelCore,
  args: { pia: number; claimAge: number; fra: number; monthsElected: number },
): RetroactiveReading {
  return core.call<RetroactiveReading>('retroactiveLumpSum', args);
}

/** A spouse's monthly top-up over their own benefit: half the partner's PIA less their own, reduced when early. */
export function spousalExcessMonthly(
  core: VelCore,
  args: { ownPia: number; partnerPia: number; claimAge: number; ownFra: number },
): number {
  return core.call<{ value: number }>('spousalExcessMonthly', args).value;
}

/** Whole dollars with separators: $1,234. */
export function wholeDollars(v: number): string {
  return `$${Math.round(v).toLocaleString('en-US')}`;
}

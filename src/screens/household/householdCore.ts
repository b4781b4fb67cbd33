// The core calls the household entry screens make, typed.
import type { VelCore } from '../../core';
import type { BalanceSnapshot, IncomeRider, Individual, LifetimeGift, Plan, Trust } from '../../core/generated/plan';
import { parseRecord } from '../../core/plan';
import type { RefData } from '../../core/generated/refdata';
import type { PreRetirementRow } from '../../core/generated/health';
import type { AccountProfile, Bucket, YearResult } from '../../core/engine';
import { accountProfile } from '../../core/engine';

export function rmdStartAgeOf(core: VelCore, person: Pick<Individual, 'id' | 'dateOfBirth'>): number {
  return core.call<{ value: number }>('rmdStartAgeOf', {
    individual: { id: person.id, dateOfBirth: person.dateOfBirth },
  }).value;
}

export function rmdStartAgeForBirthDate(core: VelCore, birthDate: string): number {
  return core.call<{ value: number }>('rmdStartAgeForBirthDate', { birthDate }).value;
}

export interface LifeExpectancy {
  remainingYears: number;
  deathAge: number;
  deathYear: number;
  averagedSex: boolean;
}

/** The reference data in force for this plan: the bundle after the plan's own overrides. */
export function planRefData(core: VelCore, plan: Plan, refData: RefData): RefData {
  return core.call<RefData>('applyPlanRefDataOverrides', { plan, refData });
}

export function lookupLifeExpectancy(
  core: VelCore,
  table: unknown,
  person: Pick<Individual, 'sex' | 'ethnicity'>,
  age: number,
  currentYear: number,
): LifeExpectancy | null {
  return core.call<LifeExpectancy | null>('lookupLifeExpectancy', {
    table,
    age,
    currentYear,
    ...(person.sex ? { sex: person.sex } : {}),
    ...(person.ethnicity ? { ethnicity: person.ethnicity } : {}),
  });
}

const profiles = new WeakMap<VelCore, Map<Bucket, AccountProfile>>();

/** The tax class of a bucket, from the core's account profiles (cached per core). */
export function taxClassOf(core: VelCore, bucket: Bucket): AccountProfile['taxClass'] {
  let m = profiles.get(core);
  if (!m) profiles.set(core, (m = new Map()));
  let p = m.get(bucket);
  if (!p) m.set(bucket, (p = accountProfile(core, bucket)));
  return p.taxClass;
}

/** Payments a year of a frequency (null when it has no fixed count). */
export function timesPerYear(
  core: VelCore,
  frequency: string,
  weekInterval?: number | null,
  multiplier?: number | null,
): number | null {
  return core.call<{ timesPerYear: number | null }>('timesPerYear', {
    frequency,
    ...(weekInterval ? { weekInterval } : {}),
    ...(multiplier ? { multiplier } : {}),
  }).timesPerYear;
}

/** The monthly Medicare premiums a person has taken from their Social Security check. */
export function medicareFromSocialSecurity(core: VelCore, plan: Plan, owner: string): number {
  const second = plan.individuals[1]?.id === owner;
  const lines = second ? plan.medical.individual2 : plan.medical.individual1;
  let annual = 0;
  for (const l of lines)
    if (l.ssDeduction) annual += l.amount * (timesPerYear(core, l.frequency, l.weekInterval) ?? 12);
  return annual / 12;
}

export function streamClaimAge(
  core: VelCore,
  stream: { ssaClaimAge?: number | null; ssaClaimAgeMonths?: number | null },
) {
  return core.call<{ value: number | null }>('streamClaimAge', { stream }).value;
}

export function formatClaimAge(core: VelCore, age: number): string {
  return core.call<{ text: string }>('formatClaimAge', { age }).text;
}

export function retirementYearOf(core: VelCore, plan: Plan, personId: string): number {
  return core.call<number>('retirementYearOf', { plan, personId });
}

/**
 * The plan with one person retiring in `year`: the core moves the end of their wages
 * with it, and anyone else without an own year keeps the start year as theirs.
 */
export function withRetirementYear(core: VelCore, plan: Plan, personId: string, year: number): Plan {
  return core.call<Plan>('withRetirementYear', { plan, personId, year });
}

/** The federal exemption in force for the plan (doubled for a joint return) and the top rate. */
export function estateExemptionFor(
  core: VelCore,
  plan: Plan,
  refData?: string | null,
): { perIndividualExemption: number; exemption: number; topRate: number } {
  return core.call('estateExemptionFor', { plan, ...(refData ? { refData } : {}) });
}

/** A projected year's estate: balances less trust-locked money, plus property, less mortgages. */
export function estateValue(core: VelCore, y: YearResult): number {
  const { endingBalances, endingLockedInTrusts, endingHomeValues, endingRentalValues, endingMortgagePrincipal } = y;
  return core.call<number>('estateValue', {
    year: { endingBalances, endingLockedInTrusts, endingHomeValues, endingRentalValues, endingMortgagePrincipal },
  });
}

/** An irrevocable trust's value in a year, from the lifetime gifts that fund it. */
export function trustValueInYear(core: VelCore, trust: Trust, gifts: LifetimeGift[], year: number): number {
  return core.call<number>('trustValueInYear', { trust, gifts, year });
}

/** What one dollar of `fromYear` has become by `year` at the plan's inflation. */
export function inflationFactorToYear(core: VelCore, plan: Plan, year: number, fromYear: number): number {
  return core.call<number>('inflationFactorToYear', { plan, year, fromYear });
}

/** A person's age in a year: the year less the birth year. */
export function ageInYear(core: VelCore, dateOfBirth: string, year: number): number {
  return core.call<number>('ageInYear', { dateOfBirth, year });
}

/** Whether a bucket can carry a guaranteed-income rider. */
export function supportsIncomeRider(core: VelCore, bucket: Bucket): boolean {
  return core.call<boolean>('supportsIncomeRider', { bucket });
}

/** A new rider: every field at its default, the payout factor 0 until it is entered. */
export function newIncomeRider(core: VelCore): IncomeRider {
  const parsed = parseRecord<IncomeRider>(core, 'incomeRiderSchema', { payoutFactor: 0 });
  if (!parsed.ok) throw new Error(parsed.issues.map((i) => i.message).join('; '));
  return parsed.value;
}

/** Records a dated balance (the core's rule): a snapshot of the same date replaces the old one; the newest 500 stay. */
export function recordBalanceSnapshot(
  core: VelCore,
  history: BalanceSnapshot[],
  snapshot: BalanceSnapshot,
): BalanceSnapshot[] {
  return core.fn('recordBalanceSnapshot', { history, snapshot });
}

/** The balances the accounts and property grow to in the working years before the projection starts. */
export function preRetirementBalances(core: VelCore, plan: Plan, currentYear: number): PreRetirementRow[] {
  return core.fn('preRetirementBalances', { plan, currentYear });
}

/** The realized annual return of a dated balance history, or null when it is too short. */
export function timeWeightedReturn(core: VelCore, history: BalanceSnapshot[]): number | null {
  if (history.length < 2) return null;
  return core.call<number | null>('timeWeightedReturn', { history });
}

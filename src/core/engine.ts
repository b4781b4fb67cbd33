// Typed facade over the core's projection engine. The engine runs in the core; these
// functions only name what they send and what comes back. The result types and each
// function's arguments are generated from the core's schemas (core/projection/schema/).
import type { VelCore } from './index';
import type { Plan } from './generated/plan';
import type { Bucket } from './generated/projection';
import type { SimulateCallOptions, SimulationResult, YearResult } from './generated/projection';

export type { Bucket } from './generated/projection';
export type {
  Ages,
  BracketReading,
  Diagnostic,
  SimulationResult,
  SimulationSummary,
  YearIncome,
  YearResult,
  YearTrace,
} from './generated/projection';
export type { YearTax } from './generated/tax';
export type { YearIrmaa } from './generated/benefits';
export type { GuardrailState, RiskRailDetail, SpendingPolicyOutcome } from './generated/accounts';

export type BucketMap = Record<Bucket, number>;
export type SimulateOptions = SimulateCallOptions;

/** Projects a plan year by year; throws CoreError when the plan checks fail. */
export function simulate(core: VelCore, plan: Plan, options: SimulateOptions = {}): SimulationResult {
  return core.fn('simulate', { plan, options });
}

/**
 * One year of the projection with every step's records (income by stream, RMD rows,
 * growth, the tax worksheets, the budget by category): the same run as `simulate`
 * with only that year traced. Null when the projection has no such year.
 */
export function tracedYear(
  core: VelCore,
  plan: Plan,
  year: number,
  options: SimulateOptions = {},
  refData?: string,
): YearResult | null {
  return core.fn('tracedYear', { plan, year, options, ...(refData ? { refData } : {}) });
}

/** The first projected year: the current year when the plan starts before it or simulates from it. */
export function firstSimulatedYear(core: VelCore, plan: Plan, currentYear?: number): number {
  return core.fn('firstSimulatedYear', currentYear === undefined ? { plan } : { plan, currentYear });
}

export function describeWithdrawalStrategy(core: VelCore, strategy: Plan['retirement']['withdrawalStrategy']): string {
  return core.fn('describeWithdrawalStrategy', { strategy });
}

export interface AccountProfile {
  taxClass: 'taxable' | 'ordinary-deferred' | 'annuity' | 'hsa' | 'roth' | '529';
  contributionBasis: 'pre-tax' | 'post-tax';
  growthTaxed: 'annual' | 'deferred';
  withdrawalTax: 'ltcg-basis-split' | 'ordinary' | 'tax-free' | 'exclusion-ratio';
  rmdRule: 'owner-age' | 'none';
  earlyPenalty: 'none' | 'pct-10-under-59.5' | 'hsa-20-nonmedical';
  contributionLimitGroup: 'none' | 'ira' | '401k-group' | 'hsa' | 'simple';
  tracksDeferredBasis: boolean;
}

export function accountProfile(core: VelCore, bucket: Bucket): AccountProfile {
  return core.call<AccountProfile>('accountProfile', { bucket });
}

export function parseNumberInput(core: VelCore, text: string): { ok: true; value: number } | { ok: false } {
  return core.call('parseNumberInput', { text });
}

export function findNonFiniteNumber(core: VelCore, value: unknown): { ok: true } | { ok: false; badPath: string } {
  return core.call('findNonFiniteNumber', { value });
}

export function ageInYear(core: VelCore, dateOfBirth: string, year: number): number {
  return core.fn('ageInYear', { dateOfBirth, year });
}

export function yearOfDate(core: VelCore, date: string): number | null {
  return core.fn('yearOfDate', { date });
}

export function daysBetweenDates(core: VelCore, a: string, b: string): number | null {
  return core.fn('daysBetweenDates', { a, b });
}

export function vpwRateForAge(core: VelCore, age: number): number {
  return core.fn('vpwRateForAge', { age });
}

// Typed facade of the timing workrooms' core: claim-age writes, the staged comparison,
// the paired market check, the on-track levers and the claim-age check's findings. The
// computation lives in the core (core/decisions/); the records and each function's
// arguments come from core/decisions/schema/timing.yaml (generated into
// ./generated/decisions.ts).
import type {
  BreakEvenKind,
  BreakEvenResult,
  BreakEvenSpecInfo,
  ClaimBenchmarks,
  ClaimDetailRow,
  ClaimTableEarningsTest,
  ClaimObjective,
  ConfidenceMetric,
  HouseholdClaimView,
  HouseholdMonthlyPair,
  HouseholdRanking,
  LongevityConfidence,
  MeasureAgreement,
  NamedComparison,
  OnTrackLevers,
  OnTrackTarget,
  OptionEffort,
  OptionRanking,
  OptionStandard,
  ProjectionEndAge,
  QuickClaimSearch,
  ReturnVerdict,
  StrategyConfidence,
} from './generated/decisions';
import type { Plan } from './generated/plan';
import type { CoreCall, ProgressListener, VelCore } from './index';

export type * from './generated/decisions';

/**
 * The reference data in force (the bundle or its fingerprint; the built-in bundle when
 * absent) and the plan context's year. A call run in a worker must carry the bundle:
 * the worker's core knows only the built-in one.
 */
export interface SearchArgs {
  refData?: unknown;
  currentYear: number;
}

const callOf = <T>(name: string, args: unknown): CoreCall<T> => ({ name, args });

// --- claim writes --------------------------------------------------------------------

/** The stream claiming at `age` (null clears it); an elected lump sum follows the new age. */
export function applyClaimAge(core: VelCore, plan: Plan, streamId: string, age: number | null, nowMs: number): Plan {
  return core.fn('applyClaimAge', { plan, streamId, age, nowMs }) as Plan;
}

/** The two spouses' streams claiming at their ages. */
export function applyClaimPair(core: VelCore, plan: Plan, ageA: number, ageB: number, nowMs: number): Plan {
  return core.fn('applyClaimPair', { plan, ageA, ageB, nowMs }) as Plan;
}

/** The retroactive lump sum of `monthsElected` months (0 removes it). */
export function applyRetroactiveLumpSum(
  core: VelCore,
  plan: Plan,
  streamId: string,
  monthsElected: number,
  nowMs: number,
): Plan {
  return core.fn('applyRetroactiveLumpSum', { plan, streamId, monthsElected, nowMs }) as Plan;
}

/** The ages the full-plan claim comparison runs, ascending. */
export function comparisonClaimAges(
  core: VelCore,
  fra: number,
  currentAge?: number | null,
  householdGridAge?: number | null,
): number[] {
  return core.fn('comparisonClaimAges', { fra, currentAge, householdGridAge });
}

/** Where the cumulative-benefit chart ends for a person (none: 90). */
export function defaultProjectionEndAge(
  core: VelCore,
  plan: Plan,
  personId: 'primary' | 'spouse' | null,
  args: SearchArgs,
): ProjectionEndAge {
  return core.fn('defaultProjectionEndAge', { plan, personId, ...args });
}

// --- staged comparison ---------------------------------------------------------------

export interface StampedOption {
  key: string;
  summary: { terminalBalance: number; totalTax: number };
}

export function comparisonStamp(core: VelCore, options: StampedOption[]): string {
  return core.fn('comparisonStamp', { options });
}

export function breakEvenSpec(core: VelCore, plan: Plan, kind: BreakEvenKind): BreakEvenSpecInfo {
  return core.fn('breakEvenSpec', { plan, kind });
}

export function constantTargetReturn(core: VelCore, plan: Plan): number {
  return core.fn('constantTargetReturn', { plan });
}

/** The value of the swept assumption at which the comparison's winner flips. */
export function findBreakEvenCall(
  plan: Plan,
  spec: BreakEvenKind,
  comparison: NamedComparison,
  args: SearchArgs,
): CoreCall<BreakEvenResult> {
  return callOf('findBreakEven', { plan, spec, comparison, ...args });
}

export type OptionStandardsArgs = SearchArgs & { terminalFloorTodayDollars?: number; sharedLivingFactor?: number };

export function solveOptionStandardsCall(
  plans: Plan[],
  args: OptionStandardsArgs,
): CoreCall<Array<OptionStandard | null>> {
  return callOf('solveOptionStandards', { plans, ...args });
}

export interface RankingOption {
  key: string;
  label: string;
  summary: { totalTax: number; irmaaSurcharge: number; acaSubsidy: number };
  standard?: OptionStandard | null;
  fit?: string;
  effort: OptionEffort;
}

/** The ranking card's options and cost materiality; null for fewer than two options. */
export function buildOptionRanking(core: VelCore, options: RankingOption[]): OptionRanking | null {
  return core.fn('buildOptionRanking', { options });
}

// --- paired market check -------------------------------------------------------------

export interface DrawOptions {
  nPaths: number;
  stdDev?: number;
  seed?: number;
  model?: string;
}

export function strategyConfidence(
  core: VelCore,
  current: Plan,
  candidate: Plan,
  metric: ConfidenceMetric,
  draw: DrawOptions,
  args: SearchArgs,
  onProgress?: ProgressListener,
): StrategyConfidence {
  const request = { current, candidate, metric, draw, ...args };
  return onProgress
    ? core.callWithProgress('strategyConfidence', request, onProgress)
    : core.fn('strategyConfidence', request);
}

// --- on track ------------------------------------------------------------------------

export function solveOnTrackCall(plan: Plan, target: OnTrackTarget, args: SearchArgs): CoreCall<OnTrackLevers> {
  return callOf('solveOnTrack', { plan, target, ...args });
}

export function returnVerdictBand(core: VelCore, required: number, assumed: number): ReturnVerdict {
  return core.fn('returnVerdictBand', { required, assumed });
}

/** The plan with the user's spending lines scaled so monthly spending moves by `monthlyChange`. */
export function applySpendingLever(core: VelCore, plan: Plan, monthlyChange: number): Plan {
  return core.fn('applySpendingLever', { plan, monthlyChange }) as Plan;
}

// --- claim-age check -----------------------------------------------------------------

export interface ClaimMemberArg {
  streamId: string;
  pia: number;
  fra: number;
  birthYear: number;
}

export interface ClaimCell {
  i: number;
  j: number;
  ageA: number;
  ageB: number;
  terminalBalance: number;
  lifetimeRealSpending: number;
  yearsFullyFunded: number;
}

/** With the plan and members given, ages a modeled death never reaches are skipped. */
export interface CellsArgs {
  cells: ClaimCell[];
  plan?: Plan;
  a?: ClaimMemberArg;
  b?: ClaimMemberArg;
}

export function bestCell(core: VelCore, args: CellsArgs): ClaimCell | null {
  return core.call('bestCell', args);
}

export function topCells(core: VelCore, args: CellsArgs & { count?: number }): ClaimCell[] {
  return core.call('topCells', args);
}

export function measureAgreement(core: VelCore, args: CellsArgs): MeasureAgreement {
  return core.call('measureAgreement', args);
}

export type ClaimSearchArgs = SearchArgs & { plan: Plan; a: ClaimMemberArg; b: ClaimMemberArg };

export function claimBenchmarksCall(args: ClaimSearchArgs & { cells: ClaimCell[] }): CoreCall<ClaimBenchmarks> {
  return callOf('claimBenchmarks', args);
}

export function quickClaimSearchCall(args: ClaimSearchArgs): CoreCall<QuickClaimSearch> {
  return callOf('quickClaimSearch', args);
}

/** The outcome of one compared option's projection, as the core's comparisons summarise it. */
export interface OutcomeSummary {
  totalTax: number;
  irmaaSurcharge: number;
  acaSubsidy: number;
  terminalBalance: number;
  peakNetWorth: number;
  yearsLasted: number;
  moneyLastedFullHorizon: boolean;
}

export interface ClaimAgeRow {
  age: number;
  terminalBalance: number;
  peakNetWorth: number;
  totalTaxesPaid: number;
  moneyLastedFullHorizon: boolean;
  summary: OutcomeSummary;
  plan: Plan;
}

/** One whole-plan projection per claim age of one stream (the full-plan claim comparison's rows). */
export function simulateClaimAgesCall(
  plan: Plan,
  streamId: string,
  ages: number[],
  args: SearchArgs,
): CoreCall<ClaimAgeRow[]> {
  return callOf('simulateClaimAges', { plan, streamId, ages, ...args });
}

/** How often the candidate plan's claim ages beat the current plan's over paired markets and lifetimes. */
export function longevityConfidenceCall(
  current: Plan,
  candidate: Plan,
  args: SearchArgs,
): CoreCall<LongevityConfidence> {
  return callOf('longevityConfidence', { current, candidate, ...args });
}

// --- claim workroom ------------------------------------------------------------------

/** The household grid's settings; each one left out takes its default. */
export interface HouseholdClaimSettings {
  endAge?: number | null;
  objective?: ClaimObjective | null;
  survivorWeight?: number | null;
}

/** The household grid and its readings; null unless both people have a record with a PIA above 0. */
export function householdClaimView(
  core: VelCore,
  plan: Plan,
  settings: HouseholdClaimSettings,
  args: SearchArgs,
): HouseholdClaimView | null {
  return core.fn('householdClaimView', { plan, ...settings, ...args });
}

/** The household grid's best pair searched over every month of both claim ages. */
export function householdMonthlyPairCall(
  plan: Plan,
  settings: HouseholdClaimSettings,
  args: SearchArgs,
): CoreCall<HouseholdMonthlyPair> {
  return callOf('householdMonthlyPair', { plan, ...settings, ...args });
}

/** The household grid's pairs ranked by projecting the whole plan for each. */
export function rankHouseholdClaimPairsCall(
  plan: Plan,
  settings: HouseholdClaimSettings,
  args: SearchArgs,
): CoreCall<HouseholdRanking> {
  return callOf('rankHouseholdClaimPairs', { plan, ...settings, ...args });
}

/** One claim age against claiming at 70, a row per whole age to the end age. */
export function claimAgeDetailRows(
  core: VelCore,
  args: { pia: number; fra: number; cola: number; endAge: number; selectedAge: number; ageToday?: number },
): ClaimDetailRow[] {
  return core.fn('claimAgeDetailRows', args);
}

/**
 * The earnings test of each benefit-table claim age below full retirement age, in the
 * year a claim at that age begins, read from the plan's wages as the projection does.
 */
export function claimTableEarningsTests(
  core: VelCore,
  plan: Plan,
  streamId: string,
  currentYear: number,
): ClaimTableEarningsTest[] {
  return core.fn('claimTableEarningsTests', { plan, streamId, currentYear });
}

/** The plan's Social Security COLA at year offset 0. */
export function socialSecurityColaNow(core: VelCore, plan: Plan): number {
  return core.fn('socialSecurityColaNow', { plan });
}

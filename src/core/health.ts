// Typed facade of the plan-health checklist. The rules, the catalogue and the runner
// live in the core; this module only names the calls and their types, which come from
// core/health/schema/*.yaml (generated into ./generated/health.ts).
import type {
  BacktestSummary,
  EarningsTestConflict,
  Finding,
  FindingLocation,
  FixItResult,
  HiddenFamilyEntry,
  GuaranteedCoverage,
  LifePhaseLabel,
  MajorEvent,
  MajorEventCategory,
  MajorEventYear,
  OverviewFigures,
  PlanHealthCounts,
  ReadinessScore,
  RuleCatalogEntry,
  StrategyComparison,
  StrategyDimensionInfo,
  StrategyLens,
  SurvivorBenefitEstimate,
} from './generated/health';
import type { DismissedPrompt, DismissedPromptKind, IndividualId, Plan, RecurringIncome } from './generated/plan';
import type { RefData } from './generated/refdata';
import { withNamedRefData } from '../workers/refData';
import type { VelCore } from './index';

export type * from './generated/health';

/** What the checklist is given besides the plan. */
export interface ChecklistArgs {
  plan: Plan;
  /** Fingerprint of the reference data in force; the built-in bundle when absent. */
  refData?: string;
  /** Today's local date "YYYY-MM-DD": the rules that measure staleness read it. */
  today?: string;
  /** The year taken as the current one by the projection. */
  currentYear?: number;
  /** The quick historical backtest of the plan, when there is one. */
  backtest?: BacktestSummary | null;
}

/** The 145 rules, in the order every full listing shows them. */
export function checklistRules(core: VelCore): RuleCatalogEntry[] {
  return core.call('checklistRules');
}

/** The plan rules alone, sorted; empty when none fires. */
export function runPlanChecks(core: VelCore, args: ChecklistArgs): Finding[] {
  return core.call('runPlanChecks', args);
}

/** Every rule over the plan and its projection, sorted; the clean bill when none fires. */
export function runChecklist(core: VelCore, args: ChecklistArgs): Finding[] {
  return core.call('runChecklist', args);
}

/** The plan context's findings: the whole checklist when the plan projects, the plan
 * rules alone when it does not; codes answered by a hidden client tool are dropped. */
export function planFindings(core: VelCore, args: ChecklistArgs & { hiddenClientTools?: string[] }): Finding[] {
  return core.call('planFindings', args);
}

/** The plan's identity for re-running the checklist (layout-only settings left out). */
export function planFindingsKey(core: VelCore, plan: Plan): string {
  return core.call('planFindingsKey', { plan });
}

/** The 0-100 readiness score of the plan's projection against the findings the caller chose. */
export function readinessScore(
  core: VelCore,
  args: { plan: Plan; findings: Finding[]; currentYear?: number; refData?: string },
): ReadinessScore {
  return core.call('readinessScore', args);
}

/** How much of essential spending guaranteed income covers, year by year; null when nothing is to cover. */
export function guaranteedIncomeCoverage(
  core: VelCore,
  args: { plan: Plan; currentYear: number; refData?: string },
): GuaranteedCoverage | null {
  return core.call('guaranteedIncomeCoverage', args);
}

/** Critical and warning findings not hidden, with the projection's own diagnostics of
 * those severities (none without a projection); info and opportunity never count. */
export function countActionableFindings(
  core: VelCore,
  findings: Finding[],
  result: { diagnostics: readonly { severity: string }[] } | null,
  hiddenCodes: Iterable<string> = [],
): PlanHealthCounts {
  return core.fn('countActionableFindings', {
    findings,
    diagnostics: result?.diagnostics ?? [],
    hiddenCodes: [...hiddenCodes],
  });
}

/** The plan-health badge's tip: how many findings need attention, and what is not counted. */
export function planHealthBadgeText(core: VelCore, counts: PlanHealthCounts): string {
  return core.fn('planHealthBadgeText', { counts });
}

/** What the prompt order is given besides the plan and the findings. */
export interface PromptArgs {
  plan: Plan;
  /** The findings to ask about, hidden codes already removed. */
  findings: Finding[];
  /** The current calendar year (orders prompts by the household's life phase). */
  year: number;
  /** Today's local date "YYYY-MM-DD" (snoozes run out 30 days after the answer). */
  today: string;
}

/** The "Have you considered?" question to ask now, or null. */
export function nextPrompt(core: VelCore, args: PromptArgs): Finding | null {
  return core.fn('nextPrompt', args);
}

/** The plan's answered prompts with this answer in place of any earlier one for the code. */
export function recordPromptAnswer(
  core: VelCore,
  args: { dismissedPrompts: DismissedPrompt[]; code: string; kind: DismissedPromptKind; today: string },
): DismissedPrompt[] {
  return core.fn('recordPromptAnswer', args);
}

/** The features hidden for the plan, each with its reason (agency-excluded, you-hid-it,
 * not-yours, simple-view); `findingCodes` are the plan's current findings. */
export function hiddenFeatureReasons(core: VelCore, plan: Plan, findingCodes: string[]): Record<string, string> {
  return core.fn('hiddenFeatureReasons', { plan, findingCodes });
}

/** The id of the family that holds a feature; null for a feature in no family. */
export function familyOfFeature(core: VelCore, featureId: string): string | null {
  return core.fn('familyOfFeature', { featureId });
}

/** The plan with a family shown again and answered "yes"; an unknown id changes nothing. */
export function unhideFamily(core: VelCore, plan: Plan, familyId: string): Plan {
  return core.fn('unhideFamily', { plan, familyId });
}

/** The plan families hidden from view, each with its reason. */
export function hiddenFamilies(core: VelCore, plan: Plan, findingCodes: string[]): HiddenFamilyEntry[] {
  return core.fn('hiddenFamilies', { plan, findingCodes });
}

/** The Social Security claims made before full retirement age while the same person still earns. */
export function earningsTestConflicts(core: VelCore, plan: Plan): EarningsTestConflict[] {
  return core.fn('earningsTestConflicts', { plan });
}

/**
 * How much smaller the terminal balance is with the plan's expense ratios and advisory
 * fee than without them; 0 when there are no fees or either projection fails.
 */
export function lifetimeFeeDrag(core: VelCore, plan: Plan, refData: RefData): number {
  return core.fn('feeDrag', withNamedRefData(core, { plan, refData: refData as unknown }));
}

/** What the other person would keep of a Social Security stream as a survivor, or null. */
export function survivorBenefitEstimate(
  core: VelCore,
  plan: Plan,
  entry: RecurringIncome,
): SurvivorBenefitEstimate | null {
  return core.fn('survivorBenefitEstimate', { plan, entry });
}

/** The client tools the firm settings' `clientTools` record hides; none when it is absent or malformed. */
export function hiddenClientTools(core: VelCore, clientTools: unknown): string[] {
  return core.fn('hiddenClientTools', clientTools === undefined ? {} : { clientTools });
}

/** The screen a finding's location opens, with the element that holds the matter; null
 * for no location, one outside the table, or a screen this edition does not have. */
export function findingLocationRoute(core: VelCore, location: string | undefined): FindingLocation | null {
  return core.fn('findingLocationRoute', { location });
}

/** The finding's fix-it walkthrough on the plan: a hand-made one for its code, else one
 * step pointing at its location's screen; null when there is nothing to point at. */
export function buildFixIt(
  core: VelCore,
  args: { plan: Plan; finding: Finding; refData?: string },
): FixItResult | null {
  return core.fn('buildFixIt', args);
}

/** The six strategy-profile dimensions, in the order they are asked. */
export function strategyDimensions(core: VelCore): StrategyDimensionInfo[] {
  return core.fn('strategyDimensions', {});
}

/** One person's answers beside the plan's reading of each dimension, with the verdict. */
export function compareStrategyProfile(
  core: VelCore,
  args: { plan: Plan; personId: IndividualId; currentYear: number; refData?: unknown },
): StrategyComparison[] {
  return core.fn('compareStrategyProfile', withNamedRefData(core, args));
}

/**
 * The plan's projection read by life phase: what each stretch's paycheck is made of, the
 * essentials floor, the thinnest survivor year and how the draw was taxed. Amounts are
 * in `todayDollarsFrom`'s dollars when it is given, else nominal.
 */
export function buildStrategyLens(
  core: VelCore,
  plan: Plan,
  currentYear: number,
  todayDollarsFrom?: number,
): StrategyLens {
  return core.fn('strategyLens', { plan, currentYear, ...(todayDollarsFrom ? { todayDollarsFrom } : {}) });
}

/** The finding codes that are openings for a strategy (a claim age, a conversion, a bequest) rather than faults. */
export function strategyFindingCodes(core: VelCore): string[] {
  return core.fn('strategyFindingCodes', {});
}

/** The label and one-line note of each life phase of the strategy lens. */
export function lifePhaseLabels(core: VelCore): LifePhaseLabel[] {
  return core.fn('lifePhaseLabels', {});
}

/** Every event the plan sets a year for, by year and, within a year, by category. */
export function listMajorEvents(core: VelCore, plan: Plan): MajorEvent[] {
  return core.fn('listMajorEvents', { plan });
}

/** The plan's major events by year, years ascending, each event with its label. */
export function majorEventsByYear(core: VelCore, plan: Plan): MajorEventYear[] {
  return core.fn('majorEventsByYear', { plan });
}

/** The timeline's event categories in lane order, with their labels and colours. */
export function majorEventCategories(core: VelCore): MajorEventCategory[] {
  return core.fn('majorEventCategories', {});
}

/** The first year the plan's money runs short, or null when it lasts the whole projection. */
export function depletionYear(core: VelCore, plan: Plan, currentYear: number): number | null {
  return core.fn('depletionYear', { plan, currentYear });
}

/**
 * The whole-plan figures of the overview: starting investments, peak net worth, the
 * terminal balance, the funded ratio (null when infinite or undefined) and lifetime
 * taxes; in `todayDollarsFrom`'s dollars when given.
 */
export function overviewFigures(
  core: VelCore,
  plan: Plan,
  currentYear: number,
  todayDollarsFrom?: number,
): OverviewFigures {
  return core.fn('overviewFigures', { plan, currentYear, ...(todayDollarsFrom ? { todayDollarsFrom } : {}) });
}

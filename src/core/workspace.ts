// Typed facade of the client workspace in the core: the household's filed name and its
// split, a saved first interview read back, the meeting's running order and carried
// pins, the plan's lifecycle dates, the tasks an agreement makes, the work lists'
// upserts, an observed figure against the plan, term against permanent cover and the
// combination search over saved what-ifs. Every list operation returns a new list;
// times (`at`) are passed in. The combination search projects the plan twice for each
// set it tests, so screens run it in the background: `combinationSearchCall` gives the
// call a ProgressCallClient (src/workers/progressCall.ts) runs.
import type { CoreCall, VelCore } from './index';
import type { Plan } from './generated/plan';
import type {
  AgendaItem,
  AgreedPlanVersion,
  AnnualAction,
  AnnualAlternative,
  ClientRecordChange,
  CombinationObjective,
  HouseholdNameParts,
  ImplementationTask,
  IntakeDraft,
  MeetingPin,
  MeetingRunningOrderArgs,
  MonitoringReconciliation,
  PlanLifecycleDates,
  ProtectionRecommendation,
  ProtectionReview,
  ReconciliationVariance,
  RecommendationStatus,
  ScenarioCombinationSearch,
  ScenarioDisposition,
  ScenarioStackEntry,
  TasksFromAdoptedScenarioArgs,
  TermPermanentTradeOff,
  WorkflowChange,
} from './generated/practice';

export type {
  ClientRecordChange,
  CombinationObjective,
  CombinationRow,
  HouseholdNameParts,
  IntakeDraft,
  PayoutRow,
  PlanLifecycleDates,
  ReconciliationVariance,
  ScenarioCombinationSearch,
  TermPermanentTradeOff,
  WorkflowChange,
} from './generated/practice';

/** The sets one run of the combination search visits at most. */
export const COMBINATION_SET_LIMIT = 63;

export const householdName = (core: VelCore, parts: Partial<HouseholdNameParts>) =>
  core.fn('householdName', {
    primaryFirst: parts.primaryFirst ?? '',
    primaryLast: parts.primaryLast ?? '',
    secondFirst: parts.secondFirst ?? '',
    secondLast: parts.secondLast ?? '',
  });
export const splitHouseholdName = (core: VelCore, name: string): HouseholdNameParts =>
  core.fn('splitHouseholdName', { name });

/** A record's `intakeDraft` read back (older single figures as rows); null when nothing usable is left. */
export const parseIntakeDraft = (core: VelCore, draft: unknown): IntakeDraft | null =>
  core.fn('parseIntakeDraft', { draft });

/**
 * The agenda and pins as the record holds them (an entry that fails its validator is
 * left out) and "scenario:<what-if id>" for each enabled stack entry.
 */
export type MeetingItems = Omit<MeetingRunningOrderArgs, 'record'>;
/** The record's stored `runningOrder` kept where it names current items, then the new items. */
export const meetingRunningOrder = (core: VelCore, record: unknown, items: MeetingItems): string[] =>
  core.fn('meetingRunningOrder', { record, ...items });
/** The record's stored `covered` ids that are still meeting items. */
export const coveredMeetingItems = (core: VelCore, record: unknown, items: MeetingItems): string[] =>
  core.fn('coveredMeetingItems', { record, ...items });
export const carryOverUnreachedPins = (
  core: VelCore,
  agenda: AgendaItem[],
  pins: MeetingPin[],
  covered: string[],
  at: string,
  by: string | null = null,
): AgendaItem[] => core.fn('carryOverUnreachedPins', { agenda, pins, covered, at, by });

export const planLifecycleDates = (core: VelCore, record: unknown): PlanLifecycleDates =>
  core.fn('planLifecycleDates', { record });

export const recommendationStatusFor = (core: VelCore, disposition: ScenarioDisposition): RecommendationStatus =>
  core.fn('recommendationStatusFor', { disposition });

export const tasksFromAdoptedScenario = (core: VelCore, a: TasksFromAdoptedScenarioArgs): ImplementationTask[] =>
  core.fn('tasksFromAdoptedScenario', a);
export const taskFromRecommendation = (
  core: VelCore,
  recommendation: ProtectionRecommendation,
  tasks: ImplementationTask[],
  at: string,
  versionId?: string,
): ImplementationTask[] =>
  core.fn('taskFromRecommendation', { recommendation, tasks, at, ...(versionId ? { versionId } : {}) });

export const upsertProtectionReview = (
  core: VelCore,
  reviews: ProtectionReview[],
  review: Omit<ProtectionReview, 'updatedAt'>,
  at: string,
): ProtectionReview[] => core.fn('upsertProtectionReview', { reviews, review: review as ProtectionReview, at });

interface ById {
  annualActions: AnnualAction;
  annualAlternatives: AnnualAlternative;
  protectionRecommendations: ProtectionRecommendation;
}
export const upsertById = <L extends keyof ById>(
  core: VelCore,
  list: L,
  entries: ById[L][],
  item: Omit<ById[L], 'updatedAt'>,
  at: string,
): ById[L][] => core.fn('upsertById', { list, entries, item, at }) as ById[L][];

export const upsertAgreedVersion = (
  core: VelCore,
  versions: AgreedPlanVersion[],
  version: AgreedPlanVersion,
): AgreedPlanVersion[] => core.fn('upsertAgreedVersion', { versions, version });

/**
 * One household workflow write in one call: the stored client.json text (null when the
 * folder has none) with the change applied and merged, as the text to write; or why not.
 */
export const changeClientRecordText = (
  core: VelCore,
  a: { text: string | null; folderPath: string; change: WorkflowChange; at: string; plan?: Plan; refData?: string },
): ClientRecordChange => core.fn('changeClientRecord', a);

export const reconciliationVariance = (core: VelCore, entry: MonitoringReconciliation): ReconciliationVariance =>
  core.fn('reconciliationVariance', { entry });

export interface TermPermanentArgs {
  insured: 'primary' | 'spouse';
  faceAmount: number;
  termYears: 10 | 15 | 20 | 30;
  termAnnualPremium: number;
  permanentAnnualPremium: number;
  currentYear: number;
  refData?: unknown;
}
/** Null when the insured has no age in the projection. */
export const termPermanentTradeOff = (core: VelCore, plan: Plan, a: TermPermanentArgs): TermPermanentTradeOff | null =>
  core.fn('termPermanentTradeOff', { plan, ...a });

/** The combination search as a call for a background worker (ProgressCallClient.runCall). */
export function combinationSearchCall(
  plan: Plan,
  objective: CombinationObjective,
  years: { originYear: number; currentYear: number },
  refData?: unknown,
): CoreCall<ScenarioCombinationSearch> {
  return {
    name: 'searchScenarioCombinations',
    args: { plan, objective, limit: COMBINATION_SET_LIMIT, ...years, ...(refData ? { refData } : {}) },
  };
}

export type { MonitoringExpected } from './generated/practice';
/** The task set to `status`; completed now when `status` is complete, else not completed. */
export const withTaskStatus = (
  core: VelCore,
  tasks: ImplementationTask[],
  id: string,
  status: ImplementationTask['status'],
  at: string,
): ImplementationTask[] => core.fn('withTaskStatus', { tasks, id, status, at });
export const withVersionImplemented = (
  core: VelCore,
  versions: AgreedPlanVersion[],
  id: string,
  at: string,
): AgreedPlanVersion[] => core.fn('withVersionImplemented', { versions, id, at });
/** The implemented agreed version's plan (else the working plan) and its investable total. */
export const monitoringExpected = (core: VelCore, record: unknown, plan: Plan) =>
  core.fn('monitoringExpected', { record, plan });
/** The stack entries of the scenario items in running order first, then the rest as stored. */
export const sortStackByRunningOrder = (
  core: VelCore,
  stack: ScenarioStackEntry[],
  order: string[],
): ScenarioStackEntry[] => core.fn('sortStackByRunningOrder', { stack, order });

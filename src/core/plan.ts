// Typed facade of the plan model. Parsing, defaults, migrations and the example
// plans all live in the core; this module only names the calls and their types.
// The types come from core/plan/schema/*.yaml (generated into ./generated/plan.ts).
import type {
  DetailLevel,
  Plan,
  PlanInput,
  RapidReadyAnswersInput,
  RapidReadyGap,
  RapidReadyStepId,
  SpendingPolicy,
} from './generated/plan';
import type { VelCore } from './index';

export type * from './generated/plan';

/** One problem found by a parse: where (keys and list positions) and what. */
export interface PlanIssue {
  path: Array<string | number>;
  message: string;
}

export type ParseResult<T> = { ok: true; value: T } | { ok: false; issues: PlanIssue[] };

/** The clock and the random source, passed in so that the core stays pure. */
export interface PlanSources {
  /** The current moment as an ISO timestamp in UTC. */
  now: string;
  /** Seed for generated record ids; a fresh one per load keeps ids unique. */
  seed?: number;
}

export function currentSources(): PlanSources {
  const seed = crypto.getRandomValues(new Uint32Array(1))[0];
  return { now: new Date().toISOString(), seed };
}

/** `planSchema`: the whole document parsed, or every issue with its path. */
export function parsePlan(core: VelCore, value: unknown, sources: PlanSources = currentSources()): ParseResult<Plan> {
  return core.call('planSchema', { value, ...sources });
}

/** The record parsers by name (individualSchema, investmentSchema, …). */
export type RecordSchemaName =
  | 'individualSchema'
  | 'cashAccountSchema'
  | 'investmentSchema'
  | 'incomeRiderSchema'
  | 'policySchema'
  | 'termLifeSchema'
  | 'vehicleSchema'
  | 'homeSchema'
  | 'rentedHomeSchema'
  | 'recurringIncomeSchema'
  | 'lumpSumIncomeSchema'
  | 'budgetLineSchema'
  | 'medicalItemSchema'
  | 'ltcScenarioSchema'
  | 'oneTimeEventSchema'
  | 'retirementSchema'
  | 'spendingPolicySchema';

export function parseRecord<T>(
  core: VelCore,
  schema: RecordSchemaName,
  value: unknown,
  sources: PlanSources = currentSources(),
): ParseResult<T> {
  return core.call(schema, { value, ...sources });
}

/** The load gate: migrate, parse, normalise. Throws CoreError with the report. */
export function loadPlan(
  core: VelCore,
  plan: unknown,
  sources: PlanSources = currentSources(),
  options: { reportGeneratedIds?: boolean; normalize?: boolean; migrate?: boolean } = {},
): { plan: Plan; warnings: string[] } {
  return core.call('loadPlan', { plan, ...sources, ...options });
}

export function migratePlan(core: VelCore, plan: unknown): unknown {
  return core.call<{ plan: unknown }>('migratePlan', { plan }).plan;
}

/** A new one-person plan; `localYear` is this moment's year where the user is. */
export function createBlankPlan(core: VelCore, name: string, timestamp = new Date().toISOString()): Plan {
  const localYear = new Date(timestamp).getFullYear();
  return core.call<{ plan: Plan }>('createBlankPlan', { name, timestamp, localYear }).plan;
}

export function planValidationProblems(core: VelCore, plan: PlanInput | Plan): string[] {
  return core.call<{ problems: string[] }>('planValidationProblems', { plan }).problems;
}

export function defaultSpendingPolicy(core: VelCore): SpendingPolicy {
  return core.call<{ policy: SpendingPolicy }>('defaultSpendingPolicy').policy;
}

export function spendingPolicyLabel(core: VelCore, kind: SpendingPolicy['kind']): string {
  return core.call<{ label: string }>('spendingPolicyLabel', { kind }).label;
}

export interface ExamplePlanMeta {
  id: string;
  title: string;
  description: string;
  household: 'Single' | 'Married' | 'Head of Household' | 'Married Filing Separately';
  stage: 'Pre-retirement' | 'Retired';
  state: string;
  tags: string[];
  tourLessonId?: string;
  demonstrates?: Array<{ featureId: string; whatToLookAt: string }>;
}

export const EXAMPLE_FLOWTHRU_ROOT_ID = 'flowthru-root-couple';
export const EXAMPLE_FLOWTHRU_CHILD_ID = 'flowthru-heir-avery';
export const EXAMPLE_FLOWTHRU_PATH = 'example:flowthru-root-couple';

export function examplePlanMetas(core: VelCore): ExamplePlanMeta[] {
  return core.call<{ metas: ExamplePlanMeta[] }>('examplePlanMetas').metas;
}

export function buildExamplePlan(core: VelCore, id: string, now = new Date().toISOString()): Plan {
  return core.call<{ plan: Plan }>('buildExamplePlan', { id, now }).plan;
}

export function examplePlansDemonstrating(
  core: VelCore,
  featureId: string,
): Array<{ meta: ExamplePlanMeta; whatToLookAt: string }> {
  return core.call<{ examples: Array<{ meta: ExamplePlanMeta; whatToLookAt: string }> }>('examplePlansDemonstrating', {
    featureId,
  }).examples;
}

export function isExampleFlowThruPath(path: string): boolean {
  return path === EXAMPLE_FLOWTHRU_PATH;
}

/** FNV-1a over UTF-16 code units, "hash:length" in hex. */
export function contentHash(core: VelCore, text: string): string {
  return core.call<{ hash: string }>('contentHash', { text }).hash;
}

export function derivePersonId(core: VelCore, id: string, name: string, dateOfBirth: string): string {
  return core.call<{ personId: string }>('derivePersonId', { id, name, dateOfBirth }).personId;
}

// The quick plan builder (core/plan/schema/quick_plan.yaml): what the answers still
// lack, and the plan they become. The answers themselves are the page's while the
// questions are open.

export function rapidReadyGaps(core: VelCore, answers: RapidReadyAnswersInput): RapidReadyGap[] {
  return core.fn('rapidReadyGaps', { answers });
}

export function rapidReadyStepGaps(
  core: VelCore,
  answers: RapidReadyAnswersInput,
  step: RapidReadyStepId,
): RapidReadyGap[] {
  return core.fn('rapidReadyStepGaps', { answers, step });
}

export function rapidReadyComplete(core: VelCore, answers: RapidReadyAnswersInput): boolean {
  return core.fn('rapidReadyComplete', { answers });
}

export function peopleComplete(core: VelCore, answers: RapidReadyAnswersInput): boolean {
  return core.fn('peopleComplete', { answers });
}

/** The check line under the housing figure, or null while either figure is missing. */
export function rapidReadyHousingCheck(
  core: VelCore,
  monthlySpending: number | null,
  housingMonthly: number | null,
  totalIncludesHousing: boolean,
): string | null {
  return core.fn('rapidReadyHousingCheck', { monthlySpending, housingMonthly, totalIncludesHousing });
}

/**
 * The plan the answers describe, completed and checked by the plan schema. `now` stamps
 * it; wages and extra incomes start in `currentYear`; without a seed a fresh one is drawn.
 */
export function buildRapidReadyPlan(
  core: VelCore,
  answers: RapidReadyAnswersInput,
  detailLevel: DetailLevel,
  sources: PlanSources & { currentYear: number },
): ParseResult<Plan> {
  const { now, currentYear, seed } = sources;
  return core.fn('buildRapidReadyPlan', {
    answers,
    detailLevel,
    now,
    currentYear,
    // A fresh seed per build keeps any generated id unique, as a plan load does.
    seed: seed ?? currentSources().seed,
  }) as ParseResult<Plan>;
}

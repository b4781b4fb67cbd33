// Typed facade of the plan-health checklist. The rules, the catalogue and the runner
// live in the core; this module only names the calls and their types, which come from
// core/health/schema/*.yaml (generated into ./generated/health.ts).
import type {
  BacktestSummary,
  Finding,
  GuaranteedCoverage,
  ReadinessScore,
  RuleCatalogEntry,
} from './generated/health';
import type { Plan } from './generated/plan';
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

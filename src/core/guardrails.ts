// Typed facade of the spending guardrails workspace (core/practice/guardrails.*): this
// year's reading of the rails in monthly dollars, the what-if changes a spending choice
// carries to But What If, and the walk of the plan's rails through the named market
// episodes. The walk replays the plan once per start year of the record, so the screen
// runs it in the what-if worker (`guardrailWalk`, asked by name).
import type { Plan, WhatIfChange } from './generated/plan';
import type { GuardrailReading, GuardrailWalkRecord, GuardrailWorkspace } from './generated/practice';
import type { VelCore } from './index';

export type {
  GuardrailReading,
  GuardrailWalk,
  GuardrailWalkRecord,
  GuardrailWorkspace,
  WalkedCohort,
  WalkEpisode,
  WalkIncomePoint,
  WalkMetrics,
} from './generated/practice';

/** The paycheck status and, for guardrail rails, the reading — from the page's projection. */
export function guardrailWorkspace(core: VelCore, plan: Plan, currentYear: number): GuardrailWorkspace {
  return core.fn('guardrailWorkspace', { plan, options: { currentYear, trace: false } });
}

/** What the pad's spending level and lower-rail adjustment (dollars a month) carry. */
export function guardrailSeedChanges(
  core: VelCore,
  plan: Plan,
  reading: GuardrailReading,
  monthlySpending: number,
  lowerRailAdjustment: number,
): WhatIfChange[] {
  return core.fn('guardrailSeedChanges', { plan, reading, monthlySpending, lowerRailAdjustment });
}

/** The returns record the walk uses and the named episodes it holds for the plan's horizon. */
export function guardrailWalkRecord(core: VelCore, plan: Plan): GuardrailWalkRecord {
  return core.fn('guardrailWalkRecord', { plan });
}

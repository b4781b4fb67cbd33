// Typed facade of the living standard and the budget rescale: the deterministic solve
// (run by name in the progress worker), its inputs and the key an adopted standard is
// stamped with, and the rescale of the Discretionary lines with its undo. Rescale
// records come from core/health/schema/budget_rescale.yaml (./generated/health.ts).
import type { RescalePreview, RescaleUndoRow } from './generated/health';
import type { Plan } from './generated/plan';
import type { CoreCall, VelCore } from './index';
import type { SearchArgs } from './timing';

export type { RescalePreview, RescaleRow, RescaleUndoRow } from './generated/health';

export interface LivingStandardSolve {
  standardPerAdultYearToday: number;
  householdYear1Today: number;
  currentDiscretionaryToday: number;
  deltaMonthlyToday: number;
  floorInfeasible: boolean;
  atCeiling: boolean;
  simCount: number;
}

export interface LivingStandardInputs {
  sharedLivingFactor: number;
  terminalFloorTodayDollars: number;
  hasBequestGoal: boolean;
  isCouple: boolean;
}

export function solveLivingStandardCall(
  plan: Plan,
  options: { sharedLivingFactor: number; terminalFloorTodayDollars: number },
  args: SearchArgs,
): CoreCall<LivingStandardSolve> {
  return { name: 'solveLivingStandard', args: { plan, ...options, ...args } };
}

export function adaptiveSolveInputs(core: VelCore, plan: Plan): LivingStandardInputs {
  return core.call<LivingStandardInputs>('adaptiveSolveInputs', { plan });
}

export function livingStandardKey(core: VelCore, plan: Plan): string {
  return core.call<string>('livingStandardKey', { plan });
}

export function requiredBudgetTotal(core: VelCore, plan: Plan): number {
  return core.fn('requiredBudgetTotal', { plan });
}

export function buildRescalePreview(core: VelCore, plan: Plan, targetAnnualToday: number): RescalePreview {
  return core.fn('buildRescalePreview', { plan, targetAnnualToday });
}

/** Throws, changing nothing, when a row no longer names exactly one line of the plan. */
export function applyBudgetRescale(core: VelCore, plan: Plan, preview: RescalePreview, now: string): Plan {
  return core.fn('applyBudgetRescale', { plan, preview, now });
}

export function rescaleUndoPreview(core: VelCore, plan: Plan): RescaleUndoRow[] | null {
  return core.fn('rescaleUndoPreview', { plan });
}

export function undoBudgetRescale(core: VelCore, plan: Plan): Plan {
  return core.fn('undoBudgetRescale', { plan });
}

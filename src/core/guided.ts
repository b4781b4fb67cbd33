// Typed facade of the guided plan's figures: resources, this year's sourcing, the
// spending series and the capacity over the living-standard solve. Records come from
// core/decisions/schema/guided.yaml (./generated/decisions.ts).
import type { GuidedPlanFigures } from './generated/decisions';
import type { Plan } from './generated/plan';
import type { VelCore } from './index';
import { withNamedRefData } from '../workers/refData';

export type {
  GuidedIncomeStream,
  GuidedNumbers,
  GuidedPlanFigures,
  GuidedResources,
  GuidedSpendingPoint,
  GuidedYearOne,
  IncomeSourceRow,
} from './generated/decisions';

export interface GuidedSolveInput {
  deltaMonthlyToday: number;
  floorInfeasible: boolean;
}

/**
 * Every figure of the five steps. `projected` false: the page has no projection of the
 * plan, and the core reads none; `solve` null: no living-standard solve (yet, or it failed).
 */
export function guidedPlan(
  core: VelCore,
  args: { plan: Plan; currentYear: number; refData?: unknown; solve: GuidedSolveInput | null; projected: boolean },
): GuidedPlanFigures {
  return core.fn('guidedPlan', withNamedRefData(core, args));
}

/** The full label of an account bucket ("Traditional IRA"); an unknown id as it stands. */
export function bucketLabel(core: VelCore, bucket: string): string {
  return core.call<string>('bucketLabel', { bucket });
}

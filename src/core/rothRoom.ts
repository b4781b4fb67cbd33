// Typed facade of the Roth conversion workroom's core: the frame's facts, the cell of
// the conversion and withdrawal grid as a plan. The analysis, the grid and the paired
// market check run in a background worker by name (`analyzeRothConversion`,
// `jointConversionWithdrawalGrid`, `strategyConfidence`). Records and arguments come
// from core/decisions/schema/roth_room.yaml (generated into ./generated/decisions.ts).
import type { RothRoomFacts } from './generated/decisions';
import type { Plan, RothConversionSettings } from './generated/plan';
import type { VelCore } from './index';

export type {
  JointGrid,
  JointGridCell,
  RothAnalysis,
  RothChoice,
  RothIrmaaYear,
  RothRoomFacts,
  RothScenario,
  RothSurchargeYear,
} from './generated/decisions';

/** The gap years, the Social Security and RMD starts, both settings' labels and whether applying changes the plan. */
export function rothRoomFacts(core: VelCore, plan: Plan, explored: RothConversionSettings): RothRoomFacts {
  return core.fn('rothRoomFacts', { plan, explored });
}

/** The plan with one grid cell's conversion strategy and withdrawal order. */
export function jointGridPlan(core: VelCore, plan: Plan, rothIndex: number, withdrawalIndex: number): Plan {
  return core.fn('jointGridPlan', { plan, rothIndex, withdrawalIndex });
}

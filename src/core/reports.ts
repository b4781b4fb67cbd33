// Typed facade over the core's report figures: the engine viewer's steps and a year's
// view of them, with the viewer's two number forms. The records are generated from
// core/reports/schema/.
import type { VelCore } from './index';
import type { Plan } from './generated/plan';
import type { SimulateCallOptions } from './generated/projection';
import type { EngineStep, EngineYearView, MedicareCostSummary } from './generated/reports';

export type {
  EngineStep,
  EngineStepView,
  EngineYearView,
  StepRow,
  StepSummary,
  StepTable,
  TraceLine,
  TraceSection,
} from './generated/reports';

/** The sixteen steps the engine runs for every projected year, in their order. */
export function engineSteps(core: VelCore): EngineStep[] {
  return core.fn('engineSteps', {});
}

/**
 * What each of the sixteen steps computed in one year of the plan's projection (the
 * same run as `simulate` with the same options); null when the projection has no
 * such year.
 */
export function engineYearView(
  core: VelCore,
  plan: Plan,
  year: number,
  options: SimulateCallOptions = {},
  refData?: string,
): EngineYearView | null {
  return core.fn('engineYearView', { plan, year, options, ...(refData ? { refData } : {}) });
}

export function formatTraceDollars(core: VelCore, amount: number): string {
  return core.fn('formatTraceDollars', { amount });
}

export function formatTracePercent(core: VelCore, fraction: number): string {
  return core.fn('formatTracePercent', { fraction });
}

export type { MedicareCostSummary, MedicareCostYear } from './generated/reports';

/**
 * What Medicare costs the household over the plan's projection (taken with
 * `currentYear` as today): each premium year with the income year that set its
 * surcharge, settled or open, and the room to the tier boundaries around it.
 */
export function summarizeMedicareCost(
  core: VelCore,
  plan: Plan,
  currentYear: number,
  refData?: string,
): MedicareCostSummary {
  return core.fn('summarizeMedicareCost', { plan, currentYear, ...(refData ? { refData } : {}) });
}

// Typed facade of the What If Explorer's stress tests (core/whatif/stress*): the
// presets and paces the tabs offer, the plan's own benefit reduction read from its
// projection, and the requests the kept what-if worker answers. Every figure and
// sentence comes from the core; the types from core/whatif/schema/stress.yaml.
import type { Plan, SsReduction } from './generated/plan';
import type { SimulationResult } from './generated/projection';
import type { BenefitCutImpact, IncomeShockPreset, SurvivorPace } from './generated/whatif';
import type { VelCore } from './index';

export type {
  BacktestTabAnswer,
  BacktestTone,
  BenefitCutImpact,
  BenefitCutLadder,
  BenefitCutLadderAnswer,
  ForcedRetirementAnswer,
  IncomeShockAnswer,
  IncomeShockPreset,
  IncomeShockSpec,
  IncomeShockWho,
  InflationDecadeAnswer,
  LongevityAnswer,
  MonteCarloChart,
  RateModel,
  PaceTimelineRow,
  SurvivorPace,
  SurvivorPaceId,
  SurvivorPaceTimeline,
  WorkingYearsMoveEffect,
} from './generated/whatif';

let presets: IncomeShockPreset[] | null = null;
let paces: SurvivorPace[] | null = null;

/** The income-shock tab's four presets, in order. */
export function incomeShockPresets(core: VelCore): IncomeShockPreset[] {
  presets ??= core.fn('incomeShockPresets', {});
  return presets;
}

/** The survivor tab's six conversion paces, in slider order. */
export function survivorPaces(core: VelCore): SurvivorPace[] {
  paces ??= core.fn('survivorPaces', {});
  return paces;
}

/** The plan's own benefit reduction as its projection (which carries it) shows it. */
export function benefitCutImpact(core: VelCore, reduction: SsReduction, result: SimulationResult): BenefitCutImpact {
  const socialSecurityByYear = result.yearResults.map((y) => ({ year: y.year, amount: y.income.socialSecurity }));
  return core.fn('benefitCutImpact', { reduction, socialSecurityByYear });
}

/** The arguments every stress run shares. */
export interface StressCall {
  plan: Plan;
  currentYear: number;
}

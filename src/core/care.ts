// Typed facade of the care-funding comparison. The comparison, the cost of care, the
// cost resolver and the merge of the practice's stored care figures live in the core;
// this module names the calls and their types (core/care/schema/comparison.yaml,
// generated into ./generated/care.ts).
import type { CareCostAnswer, CareFundingOutcome, ResolvedCareCost } from './generated/care';
import type { LtcRegionalCost, Plan } from './generated/plan';
import type { CareScenario, FirmCostOfCareRow, FundingOption, LtcRateCard } from './generated/refdata';
import type { VelCore } from './index';
import type { RefDataFingerprint } from './refdata';

export type * from './generated/care';

/** What a comparison is run with besides the plan and the option. */
export interface CareComparisonArgs {
  currentYear: number;
  /** 1.6 for a couple, 1 for one person. */
  sharedLivingFactor: number;
  scenario: CareScenario;
  forIndividual?: 'primary' | 'spouse';
  /** Yearly growth of care costs; 0.05 when absent. */
  careInflationPct?: number;
  premiumStressPct?: number;
  returnDeltaPct?: number;
  careYearCrashPct?: number;
}

export type CareFundingResult = FundingOption & CareFundingOutcome;

/** The option with its results: the plan with and without the care event under it. */
export function compareCareFunding(
  core: VelCore,
  plan: Plan,
  option: FundingOption,
  args: CareComparisonArgs,
  refData?: RefDataFingerprint,
): CareFundingResult {
  return core.call('compareCareFunding', { plan, option, args, ...(refData ? { refData } : {}) });
}

/** What the care event costs in today's dollars, when it falls, and what it leaves a survivor. */
export function solveCareAnswer(
  core: VelCore,
  plan: Plan,
  args: CareComparisonArgs,
  option: FundingOption,
  refData?: RefDataFingerprint,
): CareCostAnswer {
  return core.fn('solveCareAnswer', { plan, option, args, ...(refData ? { refData } : {}) });
}

/** Each care setting's cost for the plan: `annual` is null where only the national median is known. */
export function careCostResolver(
  core: VelCore,
  plan: Plan,
  firm: FirmCostOfCareRow[],
  refData?: RefDataFingerprint,
): { resolve(setting: string): ResolvedCareCost } {
  const costs = core.fn('careCostResolver', {
    plan,
    firm,
    ...(refData ? { refData } : {}),
  });
  return { resolve: (setting) => costs[setting] ?? { annual: null, badge: '' } };
}

/** The household type of the published premium figures, or null when the person's sex is not recorded. */
export function priceIndexHousehold(core: VelCore, plan: Plan): 'couple' | 'singleMale' | 'singleFemale' | null {
  return core.call('priceIndexHousehold', { plan });
}

/** The practice's rows for the state, shaped as the household's own figures. */
export function firmCareCostsForState(
  core: VelCore,
  rows: FirmCostOfCareRow[],
  state: string | null,
): LtcRegionalCost[] {
  return core.fn('firmCareCostsForState', { rows, state });
}

/**
 * The stored list with one adviser's rows merged in by state and setting: `basis` is what
 * the adviser started from (a row in it and not saved is removed). Raises on an invalid row.
 */
export function mergeFirmCareCosts(
  core: VelCore,
  stored: unknown,
  saved: FirmCostOfCareRow[],
  basis?: FirmCostOfCareRow[],
): unknown[] {
  return core.call('mergeFirmCareCosts', { stored, saved, ...(basis ? { basis } : {}) });
}

/** The same for rate cards, keyed by id. */
export function mergeFirmRateCards(
  core: VelCore,
  stored: unknown,
  saved: LtcRateCard[],
  basis?: LtcRateCard[],
): unknown[] {
  return core.call('mergeFirmRateCards', { stored, saved, ...(basis ? { basis } : {}) });
}

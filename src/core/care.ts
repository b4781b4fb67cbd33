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

/** One care setting as the national survey publishes it. */
export interface NationalCareCost {
  key: string;
  label: string;
  quotedRate: string;
  /** Null where the survey publishes no annual figure (adult day care). */
  annual: number | null;
  annualBasis: string | null;
  yoyChange: string;
}

/** The sourced, dated care facts that are the same for every household. */
export interface CareReferenceTables {
  COST_OF_CARE_SURVEY: { name: string; surveyPeriod: string; url: string; retrievedDate: string };
  CARE_COST_SETTINGS: NationalCareCost[];
  STATE_CARE_COST_RANGE: {
    measure: string;
    surveyYear: number;
    highest: { state: string; annual: number };
    lowest: { state: string; annual: number };
    url: string;
    retrievedDate: string;
  };
  LTC_RISK_SOURCE: {
    title: string;
    publisher: string;
    published: string;
    data: string;
    url: string;
    retrievedDate: string;
    developSevereNeeds: number;
    developSevereNeedsWomen: number;
    developSevereNeedsMen: number;
    receivePaidCare: number;
    receivePaidCareWomen: number;
    receivePaidCareMen: number;
    avgYearsPaidCare: number;
    overTwoYearsPaidCare: number;
    longTermNursingHomeWomen: number;
    longTermNursingHomeMen: number;
  };
  MEDICARE_LTC_FACTS: {
    headline: string;
    qualifyingStay: string;
    maxDaysPerBenefitPeriod: number;
    days1to20: string;
    days21to100: string;
    day101on: string;
    urls: string[];
    retrievedDate: string;
  };
}

/** The built-in care-cost, lifetime-risk and Medicare tables the reference panels print. */
export function careReferenceTables(core: VelCore): CareReferenceTables {
  return core.call<{ careCosts: CareReferenceTables }>('builtInCareTables').careCosts;
}

/** The plan's good, planned and bad average returns for the market run, and the crash size it opens at. */
export interface MarketReturnBands {
  good: number;
  moderate: number;
  bad: number;
  stepPct: number;
  crashPct: number;
  /** The smallest and largest account return; null without investments. */
  accountRateRange: { min: number; max: number } | null;
}

/** One standard error of a long-run average return either side of the plan's own, from its volatility. */
export function marketReturnBands(core: VelCore, plan: Plan, stdDev: number): MarketReturnBands {
  return core.call<MarketReturnBands>('returnScenarios', { plan, stdDev });
}

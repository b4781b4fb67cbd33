// The check-up's care question, "What would it cost?": one care event at the severe
// end for the first person, paid from the household's own money, with care costs
// growing at the practice's care-cost inflation (the rate the long-term-care room
// starts from), so the two screens price the same event alike.
import type { CareComparisonArgs, CareCostAnswer } from '../../core/care';
import type { Plan } from '../../core/generated/plan';
import type { CareScenario, FundingOption } from '../../core/generated/refdata';
import type { CoreCall } from '../../core';

/** Two people living together need less than twice one person's spending. */
export const SHARED_LIVING_FACTOR = 1.6;

export function careAnswerArgs(
  scenario: CareScenario,
  couple: boolean,
  careInflation: number,
  currentYear: number,
): CareComparisonArgs {
  return {
    currentYear,
    sharedLivingFactor: couple ? SHARED_LIVING_FACTOR : 1,
    scenario,
    forIndividual: 'primary',
    careInflationPct: careInflation,
  };
}

/** Paying for care out of the household's own money: no premium, no benefit. */
export const SELF_INSURE: FundingOption = {
  key: 'selfInsure',
  label: 'Self-insure',
  annualPremium: 0,
  monthlyBenefit: 0,
  lifetimeMaxBenefit: null,
  benefitInflationRider: null,
  eliminationPeriodDays: 0,
  premiumYears: null,
  deathBenefit: null,
  valueIfNeverNeeded: 'Your whole portfolio, untouched',
};

/**
 * The solve as a call for the progress worker (several projections and a living-standard
 * search), with the reference data in force as the plan store holds it; the worker names it.
 */
export function careAnswerCall(plan: Plan, args: CareComparisonArgs, refData?: unknown): CoreCall<CareCostAnswer> {
  return {
    name: 'solveCareAnswer',
    args: { plan, option: SELF_INSURE, args, ...(refData ? { refData } : {}) },
  };
}

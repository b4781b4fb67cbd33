// The check-up's care question, "What would it cost?": one care event at the severe
// end for the first person, paid from the household's own money, with care costs
// growing at the practice's care-cost inflation (the rate the long-term-care room
// starts from), so the two screens price the same event alike.
import type { CareComparisonArgs } from '../../core/care';
import type { CareScenario } from '../../core/generated/refdata';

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

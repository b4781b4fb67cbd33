// What the full report's strategy and household sections read from the plan beyond
// the core's figures: its settings, spending policy and withdrawal order in words, with
// the core's bucket labels, and the core's rule catalogue.
import type { VelCore } from '../../core';
import { bucketLabel } from '../../core/guided';
import { checklistRules } from '../../core/health';
import type { Plan } from '../../core/generated/plan';
import {
  planSettingsRows,
  spendingPolicyText,
  withdrawalBox,
  type HouseholdReportInput,
} from '../../reports/fullReportStrategyRows';

/** What the strategy and household sections read from the plan, with the core's bucket labels and rules. */
export function householdReportInput(core: VelCore, plan: Plan): HouseholdReportInput {
  return {
    settings: planSettingsRows(plan),
    spendingPolicy: spendingPolicyText(plan),
    withdrawal: withdrawalBox(plan, (b) => bucketLabel(core, b)),
    rules: checklistRules(core),
  };
}

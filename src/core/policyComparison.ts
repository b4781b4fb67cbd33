// Typed facade of the spending policy comparison (core/decisions/policy_outcomes.*): the
// plan projected under each policy and measured against its budget as written, and the
// two living-standard policies projected once their standard is solved. The core makes
// the plan's own projection as the page does (same plan, year and reference data in
// force), so the plan's own row shows the page's figures. A projection the core could
// not make comes back as a sentence in its row; it is recorded here as recovered.
import { logRecovered } from '../app/diagnostics';
import { PolicyKindLabels, type PolicyKind, type PolicyOutcomesView } from './generated/decisions';
import type { Plan } from './generated/plan';
import type { VelCore } from './index';

export type {
  PolicyFigures,
  PolicyKind,
  PolicyNotMeasured,
  PolicyOutcome,
  PolicyOutcomesView,
  PolicySeriesPoint,
} from './generated/decisions';

/**
 * The name a screen gives a plan's spending policy when it names it on its own (the
 * strategy lens, beside the core's paycheck reading, which names it the same way): the
 * trade-off table's name, or the kind itself for one outside the table.
 */
export function spendingPolicyName(kind: string): string {
  return (PolicyKindLabels as Readonly<Record<string, string>>)[kind] ?? kind;
}

function logged(view: PolicyOutcomesView): PolicyOutcomesView {
  for (const f of view.failures) logRecovered(f.source, new Error(f.message));
  return view;
}

/** One outcome per kind, in the given order. */
export function policyOutcomes(
  core: VelCore,
  plan: Plan,
  kinds: readonly PolicyKind[],
  currentYear: number,
): PolicyOutcomesView {
  return logged(core.fn('policyOutcomes', { plan, kinds: [...kinds], currentYear }));
}

/** The consumption-smoothing outcome at a solved standard per adult. */
export function solvedSmoothing(
  core: VelCore,
  plan: Plan,
  standardPerAdultYearToday: number,
  sharedLivingFactor: number,
  currentYear: number,
): PolicyOutcomesView {
  return logged(core.fn('solvedSmoothing', { plan, standardPerAdultYearToday, sharedLivingFactor, currentYear }));
}

/** The adaptive-standard outcome at a solved standard per adult and the default trim limit. */
export function solvedAdaptive(
  core: VelCore,
  plan: Plan,
  standardPerAdultYearToday: number,
  sharedLivingFactor: number,
  currentYear: number,
): PolicyOutcomesView {
  return logged(core.fn('solvedAdaptive', { plan, standardPerAdultYearToday, sharedLivingFactor, currentYear }));
}

// Typed facade of the spending and withdrawal policy workroom's core: the tax classes
// the order editor works in, the policy a chosen rule starts with, the order and kind
// writes, and the order comparison (run in the background worker by name). Records
// come from core/decisions/schema/withdrawal_policy.yaml (generated into
// ./generated/decisions.ts).
import type {
  ChoosableSpendingKind,
  TaxClass,
  WithdrawalComparison,
  WithdrawalKindChoice,
} from './generated/decisions';
import type { Bucket, Plan, SpendingPolicy, WithdrawalStrategy } from './generated/plan';
import type { CoreCall, VelCore } from './index';

export type {
  ChoosableSpendingKind,
  TaxClass,
  WithdrawalCandidateView,
  WithdrawalComparison,
  WithdrawalComparisonRow,
  WithdrawalKindChoice,
} from './generated/decisions';

export function policyWithDefaults(core: VelCore, kind: ChoosableSpendingKind, now: string): SpendingPolicy {
  return core.fn('policyWithDefaults', { kind, now });
}

export function canonicalBucketOrder(core: VelCore): Bucket[] {
  return core.fn('canonicalBucketOrder', {});
}

export function spendableTaxClasses(core: VelCore): TaxClass[] {
  return core.fn('spendableTaxClasses', {});
}

export function taxClassOf(core: VelCore, bucket: Bucket): TaxClass {
  return core.fn('taxClassOf', { bucket });
}

/** Each class once, in first-seen order. */
export function taxClassesInOrder(core: VelCore, buckets: Bucket[]): TaxClass[] {
  return core.fn('taxClassesInOrder', { buckets });
}

/** Every bucket of each class, class by class, in the canonical order. */
export function bucketsOfTaxClasses(core: VelCore, classes: TaxClass[]): Bucket[] {
  return core.fn('bucketsOfTaxClasses', { classes });
}

export function isPreTaxDeferred(core: VelCore, bucket: Bucket): boolean {
  return core.fn('isPreTaxDeferred', { bucket });
}

/** The plan after choosing Fixed Order or Bracket Targeting. */
export function withWithdrawalKind(core: VelCore, plan: Plan, kind: WithdrawalKindChoice): Plan {
  return core.fn('withWithdrawalKind', { plan, kind });
}

/** The plan with its current order replaced by whole classes (never empty). */
export function withClassOrder(core: VelCore, plan: Plan, classes: TaxClass[]): Plan {
  return core.fn('withClassOrder', { plan, classes });
}

export function withOrder(core: VelCore, plan: Plan, strategy: WithdrawalStrategy): Plan {
  return core.fn('withOrder', { plan, strategy });
}

export function overridesWouldBeLost(core: VelCore, plan: Plan, strategy: WithdrawalStrategy): boolean {
  return core.fn('overrideWouldBeLost', { plan, strategy });
}

/** The whole plan re-run once per candidate withdrawal strategy, for the progress worker. */
export function compareWithdrawalOrdersCall(
  plan: Plan,
  args: { refData?: unknown; currentYear: number },
): CoreCall<WithdrawalComparison> {
  return { name: 'runWithdrawalOrderOptimizer', args: { plan, ...args } };
}

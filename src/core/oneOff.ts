// Typed facade of the one-off decisions' core: a pension against a lump sum rolled
// over, a loan paid down faster against investing, and sale years tried on a copy of
// the plan. The comparisons project the whole plan twice, so the screens run them by
// name in the progress worker; the lists and plan writes are quick calls. Records come
// from core/decisions/schema/one_off.yaml (generated into ./generated/decisions.ts).
import type {
  AssetSaleComparisonView,
  DebtComparisonView,
  DebtLoanView,
  LiquidatableAssetView,
  LiquidatableSortKey,
  LumpSumComparisonView,
} from './generated/decisions';
import type { Plan } from './generated/plan';
import type { CoreCall, VelCore } from './index';
import type { BreakEvenKind, BreakEvenResult, SearchArgs } from './timing';

export type {
  AssetSaleComparisonView,
  DebtComparisonView,
  DebtLoanView,
  DecisionRunSummary,
  IrmaaKnockOnView,
  LiquidatableAssetView,
  LiquidatableKind,
  LiquidatableSortKey,
  LumpSumComparisonView,
  SaleYearRowView,
} from './generated/decisions';

/** Sale years by asset id; null clears a planned sale. */
export type SaleYears = Record<string, number | null>;

/** A one-off decision the core can rebuild for a swept plan. */
export type OneOffDecision =
  | { kind: 'lumpSumVsPension'; streamId: string; lumpSum: number; destinationId: string }
  | { kind: 'debtVsInvest'; loanKey: string; extra: number; destinationId: string }
  | { kind: 'assetSales'; saleYears: SaleYears };

const callOf = <T>(name: string, args: unknown): CoreCall<T> => ({ name, args });

// --- pension or lump sum -------------------------------------------------------------

export function pensionStreamIds(core: VelCore, plan: Plan): string[] {
  return core.fn('pensionStreamIds', { plan });
}

export function rolloverDestinationIds(core: VelCore, plan: Plan): string[] {
  return core.fn('rolloverDestinationIds', { plan });
}

export function compareLumpSumToPensionCall(
  plan: Plan,
  choice: { streamId: string; lumpSum: number; destinationId: string },
  args: SearchArgs,
): CoreCall<LumpSumComparisonView | null> {
  return callOf('compareLumpSumToPension', { plan, ...choice, ...args });
}

// --- pay down debt or invest ---------------------------------------------------------

export function debtLoans(core: VelCore, plan: Plan): DebtLoanView[] {
  return core.fn('debtLoans', { plan });
}

export function investDestinationIds(core: VelCore, plan: Plan): string[] {
  return core.fn('investDestinationIds', { plan });
}

export function applyExtraLoanPayment(
  core: VelCore,
  plan: Plan,
  loanKey: string,
  extra: number,
  payoffYear: number | null,
): Plan {
  return core.fn('applyExtraLoanPayment', { plan, loanKey, extra, payoffYear });
}

export function compareDebtToInvestingCall(
  plan: Plan,
  choice: { loanKey: string; extra: number; destinationId: string },
  args: SearchArgs,
): CoreCall<DebtComparisonView | null> {
  return callOf('compareDebtToInvesting', { plan, ...choice, ...args });
}

// --- liquidatable assets -------------------------------------------------------------

export function liquidatableAssets(core: VelCore, plan: Plan, sortBy: LiquidatableSortKey): LiquidatableAssetView[] {
  return core.fn('liquidatableAssets', { plan, sortBy });
}

export function withSaleYears(core: VelCore, plan: Plan, saleYears: SaleYears): Plan {
  return core.fn('withSaleYears', { plan, saleYears });
}

export function compareAssetSalesCall(
  plan: Plan,
  saleYears: SaleYears,
  labels: Record<string, string>,
  args: SearchArgs,
): CoreCall<AssetSaleComparisonView> {
  return callOf('compareAssetSales', { plan, saleYears, labels, ...args });
}

// --- break-even ----------------------------------------------------------------------

/** The value of the swept assumption at which the decision's better option flips. */
export function findOneOffBreakEvenCall(
  plan: Plan,
  spec: BreakEvenKind,
  decision: OneOffDecision,
  args: SearchArgs,
): CoreCall<BreakEvenResult> {
  return callOf('findOneOffBreakEven', { plan, spec, decision, ...args });
}

// Typed facade of the claim-and-conversion and strategy searches: the two searches as
// calls a background worker runs by name, a row's plan rebuilt on the current plan,
// a row as what-if changes and those changes saved as a what-if. Records and arguments
// come from core/decisions/schema/strategy_search.yaml (generated into
// ./generated/decisions.ts).
import type {
  JointTimingRow,
  JointTimingSearch,
  RowWhatIfChanges,
  StrategySearch,
  StrategySearchRow,
  StrategyWhatIf,
} from './generated/decisions';
import type { Plan, WhatIfChange } from './generated/plan';
import type { CoreCall, VelCore } from './index';
import type { SearchArgs } from './timing';

export type {
  JointClaimCandidate,
  JointTimingRow,
  JointTimingSearch,
  JointWindow,
  RetirementFrame,
  RowConversionCarried,
  RowWhatIfChanges,
  SpendingRuleCandidate,
  StrategyFrameSearch,
  StrategySearch,
  StrategySearchRow,
  StrategyWhatIf,
} from './generated/decisions';

/** Claim ages and conversions searched together (null without a claimant with a PIA). */
export function claimAndConversionCall(plan: Plan, args: SearchArgs): CoreCall<JointTimingSearch | null> {
  return { name: 'searchClaimAndConversion', args: { plan, ...args } };
}

/** The strategy search, "As planned" and, when given, "Retire {additionalYear}". */
export function strategySearchCall(
  plan: Plan,
  additionalYear: number | null,
  args: SearchArgs,
): CoreCall<StrategySearch> {
  return { name: 'searchStrategies', args: { plan, additionalYear, ...args } };
}

/**
 * The row's plan rebuilt on `plan`; null when the row no longer fits it. The core reads
 * only the row's keys and the two candidates they name, so only those are sent: the
 * search's rows each carry a whole plan, and sending them would copy every one.
 */
export function planForRow(core: VelCore, plan: Plan, result: JointTimingSearch, cell: JointTimingRow): Plan | null {
  const claim = result.claimCandidates.filter((c) => c.key === cell.claimKey);
  const conversion = result.conversionCandidates.filter((c) => c.key === cell.conversionKey);
  if (claim.length === 0 || conversion.length === 0) return null;
  return core.call<Plan | null>('planForCell', {
    plan,
    result: { claimCandidates: claim, conversionCandidates: conversion },
    cell: { claimKey: cell.claimKey, conversionKey: cell.conversionKey, withdrawalKey: cell.withdrawalKey },
  });
}

/**
 * The changes that turn `plan` into `rowPlan`, as far as a what-if can express them;
 * `currentYear` decides the first projected year, where an open conversion window starts.
 */
export function rowWhatIfChanges(
  core: VelCore,
  plan: Plan,
  rowPlan: Plan,
  currentYear: number,
  withSpendingPolicy: boolean,
): RowWhatIfChanges {
  return core.fn('rowWhatIfChanges', { plan, rowPlan, currentYear, withSpendingPolicy });
}

export interface StrategyWhatIfInput {
  plan: Plan;
  refData?: string;
  originYear: number;
  currentYear: number;
  today: string;
  id: string;
  name: string;
  description: string;
  changes: WhatIfChange[];
}

/** The changes evaluated and kept as a saved what-if entry, or the reason they cannot be. */
export function strategyToWhatIf(core: VelCore, input: StrategyWhatIfInput): StrategyWhatIf {
  return core.fn('strategyToWhatIf', input);
}

/** The row in one paragraph, its amounts to the nearest $1,000. */
export function strategyRowSummary(core: VelCore, row: StrategySearchRow): string {
  return core.fn('strategyRowSummary', { row });
}

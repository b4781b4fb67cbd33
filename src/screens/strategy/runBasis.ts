// What an on-request run was made from, kept beside its answer: the plan as the
// projection reads it and the reference data in force. A run whose basis is not the
// one on screen now answers a question nobody is asking any more, so the screens
// hide it (or mark it) rather than show it as current.
import { useMemo } from 'react';
import type { Plan } from '../../core/generated/plan';
import type { RefData } from '../../core/generated/refdata';
import { strippedPlanText } from '../../state/planText';

export interface RunBasis {
  /** The plan's text without its view settings, notes and saved what-ifs. */
  planText: string;
  refData: RefData;
}

export type RunStanding = 'none' | 'current' | 'stale';

/** The basis of a run made now on `plan` with `refData`. */
export function runBasisOf(plan: Plan, refData: RefData): RunBasis {
  // Saving a what-if from a result adds to the plan's list of them, which no projection
  // reads: the result it was saved from still answers for the plan.
  return { planText: strippedPlanText({ ...plan, whatIfs: [] }), refData };
}

/** The basis for a screen's plan and data, computed again only when either changes. */
export function useRunBasis(plan: Plan, refData: RefData): RunBasis {
  return useMemo(() => runBasisOf(plan, refData), [plan, refData]);
}

/**
 * Whether a kept run still answers for what is on screen: 'none' with no run, 'stale'
 * when the plan (beyond its view settings) or the bundle in force changed since.
 */
export function runStanding(ranFor: RunBasis | null | undefined, now: RunBasis): RunStanding {
  if (!ranFor) return 'none';
  return ranFor.planText === now.planText && ranFor.refData === now.refData ? 'current' : 'stale';
}

/** The line shown in place of a stale run's figures. */
export const STALE_RUN_TEXT =
  'The plan or the reference data in force changed since this ran, so its figures are no longer shown. Run it again to see them for the plan as it is now.';

// The guided plan's figures for the open plan: the living-standard solve runs on the
// progress worker (off the render path) whenever the plan or the reference data
// changes, and the core reads every figure off the page's projection and that solve.
import { useEffect, useMemo } from 'react';
import { guidedPlan, type GuidedPlanFigures } from '../../../core/guided';
import type { Plan } from '../../../core/generated/plan';
import type { RefData } from '../../../core/generated/refdata';
import type { SimulationResult } from '../../../core/engine';
import {
  adaptiveSolveInputs,
  livingStandardKey,
  solveLivingStandardCall,
  type LivingStandardSolve,
} from '../../../core/livingStandard';
import { useCore } from '../../../state/core';
import { currentYear } from '../../../state/PlanProvider';
import { useDecisionRun } from '../useDecisionRun';

export interface GuidedFigures extends GuidedPlanFigures {
  /** The solve is still running. */
  solving: boolean;
  /** The solve failed (logged); capacity and room are then unknown. */
  solveFailed: boolean;
}

/** `withSolve` false: a step that shows no capacity figure skips the solve. */
// The last solve, kept while the window is open: walking from one step to the next
// re-mounts the hook, and an unchanged plan need not be solved again.
let lastSolve: { stamp: string; refData: RefData; result: LivingStandardSolve } | null = null;

export function useGuidedNumbers(
  plan: Plan,
  refData: RefData,
  projection: SimulationResult | null,
  withSolve = true,
): GuidedFigures {
  const core = useCore();
  const runner = useDecisionRun<LivingStandardSolve>('guided.useGuidedNumbers.solve');
  const { run } = runner;
  const inputs = useMemo(() => adaptiveSolveInputs(core, plan), [core, plan]);
  const key = useMemo(() => livingStandardKey(core, plan), [core, plan]);
  const stamp = JSON.stringify([key, refData.taxYear]);
  const kept = lastSolve?.stamp === stamp && lastSolve.refData === refData ? lastSolve.result : null;
  useEffect(() => {
    if (!withSolve || kept) return;
    void run(
      solveLivingStandardCall(
        plan,
        {
          sharedLivingFactor: inputs.sharedLivingFactor,
          terminalFloorTodayDollars: inputs.terminalFloorTodayDollars,
        },
        { refData, currentYear },
      ),
      stamp,
    ).then((result) => {
      if (result) lastSolve = { stamp, refData, result };
    });
    // The stamp names what the solve reads of the plan: a new plan object alone does not re-run it.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [run, stamp, refData, withSolve, kept]);
  const solve = kept ?? (runner.done?.stamp === stamp ? runner.done.result : null);
  const figures = useMemo(
    () =>
      guidedPlan(core, {
        plan,
        currentYear,
        refData,
        solve: solve && { deltaMonthlyToday: solve.deltaMonthlyToday, floorInfeasible: solve.floorInfeasible },
        projected: projection !== null,
      }),
    [core, plan, refData, solve, projection],
  );
  return { ...figures, solving: runner.running, solveFailed: runner.failure !== null };
}

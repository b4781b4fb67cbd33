// Which scenario the overview shows instead of the plan: a saved what-if of the plan
// (with the workbench's working changes), a stack of saved what-ifs composed in their
// order, or a saved lever set of the compare set. Each is worked out fresh in memory
// and never stored; one that cannot be applied or projected leaves the plan shown.
import { useMemo } from 'react';
import { logError } from '../../app/diagnostics';
import type { Plan, SavedWhatIf } from '../../core/generated/plan';
import type { SimulationResult } from '../../core/generated/projection';
import { composeWhatIfs, projectChanges, type WhatIfChange, type WhatIfComposition } from '../../core/whatif';
import { useCore } from '../../state/core';
import { simulateNow } from '../../state/PlanProvider';
import { yearContext } from '../../state/years';
import { applyScenarioLevers, type ScenarioOverlay } from '../../storage/scenarioSets';
import { stackWhatIf } from './zazeraz';

export interface ShownScenario {
  source: 'whatIf' | 'stack' | 'leverSet';
  name: string;
  /** The saved what-if shown (the synthetic one of a stack); none for a lever set. */
  whatIf: SavedWhatIf | null;
  /** The stack's scenarios in order, with their changes. */
  stack: SavedWhatIf[];
  /** The changes applied (the working changes of a single saved what-if when there are any). */
  changes: WhatIfChange[];
  plan: Plan | null;
  result: SimulationResult | null;
  /** Why nothing could be worked out, for the red banner. */
  conflicts: boolean;
}

export function useShownScenario(args: {
  plan: Plan;
  whatIfId: string | null;
  stackIds: string[];
  working: { id: string; changes: WhatIfChange[] } | null;
  overlay: ScenarioOverlay | null;
}): ShownScenario | null {
  const core = useCore();
  const { plan, whatIfId, working, overlay } = args;
  const stackKey = args.stackIds.join(',');
  const saved = plan.whatIfs;

  const composition: WhatIfComposition | null = useMemo(() => {
    if (!stackKey) return null;
    try {
      const { originYear } = yearContext(core, plan);
      return composeWhatIfs(core, { plan, options: { originYear } }, saved, stackKey.split(','));
    } catch (e) {
      logError('ZazEraz.savedWhatIf', e);
      return null;
    }
  }, [core, plan, saved, stackKey]);

  return useMemo(() => {
    const stackActive = Boolean(composition && composition.scenarios.length > 0);
    const single = saved.find((w) => w.id === whatIfId) ?? null;
    if (stackActive && composition) {
      const record = stackWhatIf(composition.scenarios, composition.changes) as SavedWhatIf;
      const base = { source: 'stack' as const, name: record.name, whatIf: record, stack: composition.scenarios };
      if (composition.conflicts.length > 0)
        return { ...base, changes: record.changes, plan: null, result: null, conflicts: true };
      return { ...base, ...work(record.changes), conflicts: false };
    }
    if (single) {
      const changes = working && working.id === single.id ? working.changes : single.changes;
      return { source: 'whatIf', name: single.name, whatIf: single, stack: [], ...work(changes), conflicts: false };
    }
    if (overlay) {
      try {
        const shown = applyScenarioLevers(core, plan, overlay.levers);
        const result = simulateNow(core, shown, { validateInput: false, trace: false });
        return {
          source: 'leverSet',
          name: overlay.name,
          whatIf: null,
          stack: [],
          changes: [],
          plan: shown,
          result,
          conflicts: false,
        };
      } catch (e) {
        logError('ZazEraz.scenario', e);
        return {
          source: 'leverSet',
          name: overlay.name,
          whatIf: null,
          stack: [],
          changes: [],
          plan: null,
          result: null,
          conflicts: false,
        };
      }
    }
    return null;

    // The changes applied to a copy of the plan and projected; nothing on a refusal or a failure.
    function work(changes: WhatIfChange[]): {
      changes: WhatIfChange[];
      plan: Plan | null;
      result: SimulationResult | null;
    } {
      try {
        const { originYear } = yearContext(core, plan);
        const applied = projectChanges(core, { plan, options: { originYear } }, changes);
        if (!applied.ok || !applied.plan) return { changes, plan: null, result: null };
        const result = simulateNow(core, applied.plan, { validateInput: false, trace: false });
        return { changes, plan: applied.plan, result };
      } catch (e) {
        logError('ZazEraz.savedWhatIf', e);
        return { changes, plan: null, result: null };
      }
    }
  }, [core, plan, saved, whatIfId, working, overlay, composition]);
}

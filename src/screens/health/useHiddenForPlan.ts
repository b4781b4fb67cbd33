// What the open plan keeps out of view: the features and the plan families hidden for
// it, and why. Hiding changes what a screen lists, never what the projection computes.
import { useMemo } from 'react';
import { hiddenFamilies, hiddenFeatureReasons } from '../../core/health';
import { logRecovered } from '../../app/diagnostics';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';

export interface HiddenForPlan {
  /** Feature id → the reason it is hidden. */
  features: Readonly<Record<string, string>>;
  /** The ids of the hidden plan families. */
  families: ReadonlySet<string>;
}

const NOTHING_HIDDEN: HiddenForPlan = { features: {}, families: new Set() };

export function useHiddenForPlan(): HiddenForPlan {
  const core = useCore();
  const { plan, planFindings } = usePlanStore();
  // A family's not-modelled rule among the current findings keeps that family in view.
  const codes = useMemo(() => planFindings.map((f) => f.code), [planFindings]);
  return useMemo(() => {
    try {
      return {
        features: hiddenFeatureReasons(core, plan, codes),
        families: new Set(hiddenFamilies(core, plan, codes).map((h) => h.family)),
      };
    } catch (e) {
      logRecovered('planHealth.hiddenForPlan', e);
      return NOTHING_HIDDEN;
    }
  }, [core, plan, codes]);
}

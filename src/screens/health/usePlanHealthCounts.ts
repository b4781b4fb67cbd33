// The open plan's plan-health counts as the badge shows them: the context's findings
// and projection, less the rules this user has hidden.
import { useMemo } from 'react';
import { countActionableFindings, planHealthBadgeText, type PlanHealthCounts } from '../../core/health';
import { logRecovered } from '../../app/diagnostics';
import { useCore } from '../../state/core';
import { useHiddenFindingCodes } from '../../state/hiddenRules';
import { usePlanStore } from '../../state/PlanProvider';

export interface PlanHealthBadge {
  counts: PlanHealthCounts;
  tip: string;
}

export function usePlanHealthCounts(): PlanHealthBadge | null {
  const core = useCore();
  const { planFindings, result } = usePlanStore();
  const hidden = useHiddenFindingCodes();
  return useMemo(() => {
    try {
      const counts = countActionableFindings(core, planFindings, result, hidden);
      return { counts, tip: planHealthBadgeText(core, counts) };
    } catch (e) {
      logRecovered('planHealth.counts', e);
      return null;
    }
  }, [core, planFindings, result, hidden]);
}

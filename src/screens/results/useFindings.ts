// The open plan's findings: the whole checklist over the plan and its projection.
import { useMemo } from 'react';
import { planFindings, type Finding } from '../../core/health';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { logError } from '../../app/diagnostics';
import { todayIsoDate } from '../../app/dates';

export function useFindings(): Finding[] {
  const core = useCore();
  const { plan, planFindings: fromContext } = usePlanStore();
  return useMemo(() => {
    if (fromContext.length > 0) return fromContext as unknown as Finding[];
    try {
      return planFindings(core, { plan, today: todayIsoDate(), currentYear });
    } catch (e) {
      logError('results.planFindings', e);
      return [];
    }
  }, [core, plan, fromContext]);
}

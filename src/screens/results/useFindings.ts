// The open plan's findings: the whole checklist over the plan and its projection.
import { useMemo } from 'react';
import { planFindings, type Finding } from '../../core/health';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { logError } from '../../app/diagnostics';

/** Today's local date, YYYY-MM-DD (the staleness rules read it). */
export function todayIsoDate(d = new Date()): string {
  const p = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())}`;
}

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

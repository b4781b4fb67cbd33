// The plan as the searches see it: a new value only when something a projection reads
// has changed, so opening a panel (a view setting kept in the plan) never re-runs a
// search or drops its answer.
import { useMemo } from 'react';
import type { Plan } from '../../core/generated/plan';
import { strippedPlanText } from '../../state/PlanProvider';

export function useFiguresPlan(plan: Plan): Plan {
  const text = useMemo(() => strippedPlanText(plan), [plan]);
  return useMemo(() => JSON.parse(text) as Plan, [text]);
}

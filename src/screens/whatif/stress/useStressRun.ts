// A stress test run in the kept what-if worker: asked again whenever the plan, the
// reference data or the tab's choice changes; a reply to an earlier choice is dropped.
import { useMemo } from 'react';
import type { Plan } from '../../../core/generated/plan';
import { currentYear } from '../../../state/PlanProvider';
import type { StressRunName } from '../../../workers/whatIfAnswers';
import { planKey, useKeptAnswer } from '../useWhatIfAnswer';

export function useStressRun<R>(name: StressRunName, plan: Plan, args: Record<string, unknown> | null): R | null {
  const key = args ? `${name}|${planKey(plan)}|${JSON.stringify(args)}` : '';
  const request = useMemo(
    () => (args ? { name, args: { plan, currentYear, ...args } } : null),
    // The key names the plan and every argument.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [key],
  );
  return useKeptAnswer<R>(request, key);
}

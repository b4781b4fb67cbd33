// A stress test run in the kept what-if worker: asked again whenever the plan, the
// reference data or the tab's choice changes; a reply to an earlier choice is dropped.
import { useMemo } from 'react';
import type { Plan } from '../../../core/generated/plan';
import { currentYear } from '../../../state/PlanProvider';
import type { StressRunName } from '../../../workers/whatIfAnswers';
import { planKey, useKeptRun } from '../useWhatIfAnswer';

/** A run that threw rather than answered, told as a failed answer in its own sentence. */
export interface StressRunFailure {
  status: 'failed';
  text: string;
  message: string;
  result: null;
  ladder: null;
}

/** Every stress answer reads `status` and `text` (the ladder `message`), and shows a
 * failed one by its sentence alone, so one failure record stands for any of them. */
export function failedRun<R>(error: string): R {
  const text = `This test could not be run: ${error}`;
  const failure: StressRunFailure = { status: 'failed', text, message: text, result: null, ladder: null };
  return failure as unknown as R;
}

/** The run's answer; null until it arrives. With `failed`, a thrown error comes back
 * as a failed answer rather than leaving the tab waiting. */
export function useStressRun<R>(
  name: StressRunName,
  plan: Plan,
  args: Record<string, unknown> | null,
  failed?: (error: string) => R,
): R | null {
  const key = args ? `${name}|${planKey(plan)}|${JSON.stringify(args)}` : '';
  const request = useMemo(
    () => (args ? { name, args: { plan, currentYear, ...args } } : null),
    // The key names the plan and every argument.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [key],
  );
  const run = useKeptRun<R>(request, key);
  if (run.error !== null && failed) return failed(run.error);
  return run.value;
}

/** The run's answer where null is an answer too: `settled` says whether it has arrived. */
export function useSettledStressRun<R>(
  name: StressRunName,
  plan: Plan,
  args: Record<string, unknown> | null,
): { value: R | null; settled: boolean } {
  const key = args ? `${name}|${planKey(plan)}|${JSON.stringify(args)}` : '';
  const request = useMemo(
    () => (args ? { name, args: { plan, currentYear, ...args } } : null),
    // The key names the plan and every argument.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [key],
  );
  const run = useKeptRun<R>(request, key);
  return { value: run.value, settled: run.settled || run.error !== null };
}

// A stress test run in the progress worker rather than on the page. The request carries
// the reference data in force as the plan store holds it, and the worker names it for
// its own core, so a plan on an activated update is tested in the background too. A
// reply to an earlier plan, bundle or choice is never returned for a later one.
import { useEffect, useRef, useState } from 'react';
import type { CoreCall } from '../../../core';
import type { Plan } from '../../../core/generated/plan';
import type { RefData } from '../../../core/generated/refdata';
import { logRecovered } from '../../../app/diagnostics';
import { currentYear, usePlanStore } from '../../../state/PlanProvider';
import { ProgressCallClient } from '../../../workers/progressCall';
import type { StressRunName } from '../../../workers/whatIfAnswers';
import { planKey } from '../useWhatIfAnswer';

/** The run as a call for the progress worker. */
export function stressCall<R>(
  name: StressRunName,
  plan: Plan,
  args: Record<string, unknown>,
  refData: RefData,
  year: number,
): CoreCall<R> {
  return { name, args: { plan, currentYear: year, ...args, refData } };
}

/** The run's answer; null until it arrives. With `failed`, an error comes back as a failed answer. */
export function useProgressRun<R>(
  name: StressRunName,
  plan: Plan,
  args: Record<string, unknown> | null,
  failed?: (error: string) => R,
): R | null {
  const { refData } = usePlanStore();
  const key = args ? `${name}|${planKey(plan)}|${JSON.stringify(args)}` : '';
  const client = useRef<ProgressCallClient | null>(null);
  const [answer, setAnswer] = useState<{ key: string; refData: RefData; value: R | null; error: string | null } | null>(
    null,
  );
  useEffect(() => () => client.current?.terminate(), []);
  useEffect(() => {
    if (!args) return;
    client.current ??= new ProgressCallClient();
    let live = true;
    void client.current.runCall(stressCall<R>(name, plan, args, refData, currentYear)).then((r) => {
      if (!live || !r.latest) return;
      if (r.result !== null) setAnswer({ key, refData, value: r.result, error: null });
      else {
        logRecovered(`whatIf.${name}`, r.error ?? 'no answer');
        setAnswer({ key, refData, value: null, error: r.error ?? 'the background run stopped' });
      }
    });
    return () => {
      live = false;
    };
    // The key names the plan and every argument; the reference data in force too.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key, refData]);
  if (!answer || answer.key !== key || answer.refData !== refData) return null;
  if (answer.error !== null) return failed ? failed(answer.error) : null;
  return answer.value;
}

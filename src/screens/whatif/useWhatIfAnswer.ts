// The answers of the what-if screens, run in a kept worker: every change of the plan,
// the reference data or the changes asks again, and only the latest request's reply
// is kept.
import { useEffect, useMemo, useRef, useState } from 'react';
import type { Plan } from '../../core/generated/plan';
import type { WhatIfCallOptions, WhatIfChange, WhatIfResult } from '../../core/whatif';
import { logRecovered } from '../../app/diagnostics';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { yearContext } from '../../state/years';
import { WhatIfAnswers, type WhatIfRequest } from '../../workers/whatIfAnswers';

/** The years the answers are projected with: the plan's first projected year and the calendar year. */
export function useYearContext(plan: Plan): WhatIfCallOptions {
  const core = useCore();
  return useMemo(() => yearContext(core, plan), [core, plan]);
}

/** The reply to one request in the kept worker, or the error it failed with; both null
 * until it arrives, and a reply to an earlier key is never returned for a later one. */
export function useKeptRun<R>(
  request: WhatIfRequest | null,
  key: string,
): { value: R | null; error: string | null; settled: boolean } {
  const core = useCore();
  const { refData } = usePlanStore();
  const client = useRef<WhatIfAnswers | null>(null);
  const [answer, setAnswer] = useState<{ key: string; value: R | null; error: string | null } | null>(null);
  useEffect(() => () => client.current?.terminate(), []);
  useEffect(() => {
    if (!request) return;
    client.current ??= new WhatIfAnswers(core);
    let live = true;
    client.current.run<R>(request).then(
      (run) => {
        if (!live || !run.latest) return;
        if (run.error !== undefined) {
          logRecovered('whatIf.answer', run.error);
          setAnswer({ key, value: null, error: run.error });
        } else setAnswer({ key, value: run.result, error: null });
      },
      (e: unknown) => logRecovered('whatIf.answer', e),
    );
    return () => {
      live = false;
    };
    // The key names everything the request carries; the reference data in force too.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [core, key, refData]);
  // An answer to an earlier question is never shown as this one's.
  return answer && answer.key === key ? { ...answer, settled: true } : { value: null, error: null, settled: false };
}

/** The reply to one request in the kept worker; null until it arrives (or when it failed). */
export function useKeptAnswer<R>(request: WhatIfRequest | null, key: string): R | null {
  return useKeptRun<R>(request, key).value;
}

const planKeys = new WeakMap<Plan, number>();
let planCounter = 0;
/** A number that names one plan object (a new object after every edit). */
export function planKey(plan: Plan): number {
  let k = planKeys.get(plan);
  if (k === undefined) {
    k = ++planCounter;
    planKeys.set(plan, k);
  }
  return k;
}

/** The answer to one question against the plan; null until it arrives. */
export function useWhatIfAnswer(plan: Plan, changes: WhatIfChange[]): WhatIfResult | null {
  const options = useYearContext(plan);
  const key = `${planKey(plan)}|${JSON.stringify(changes)}|${options.originYear}`;
  const request = useMemo<WhatIfRequest>(
    () => ({ name: 'answerWhatIf', args: { plan, changes, options } }),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [key],
  );
  return useKeptAnswer<WhatIfResult>(request, key);
}

/** The answers to several questions against one plan (its baseline projected once). */
export function useWhatIfAnswers(plan: Plan, changeLists: WhatIfChange[][]): WhatIfResult[] | null {
  const options = useYearContext(plan);
  const key = `${planKey(plan)}|${JSON.stringify(changeLists)}|${options.originYear}`;
  const request = useMemo<WhatIfRequest | null>(
    () => (changeLists.length ? { name: 'answerWhatIfs', args: { plan, changeLists, options } } : null),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [key],
  );
  const answers = useKeptAnswer<WhatIfResult[]>(request, key);
  return changeLists.length ? answers : [];
}

// The life-cover need solve for a screen: the runner's state as React state, the
// runner ended with its watchdog when the screen closes.
import { useCallback, useEffect, useState } from 'react';
import { ContingencyRunner, IDLE_STATE, type ContingencyOptions, type ContingencyState } from './contingency';

export interface ContingencySolve extends ContingencyState {
  /** Starts a solve; does nothing for a one-person plan. */
  run: (opts: ContingencyOptions) => void;
}

export function useContingencySolve(plan: unknown, refData?: unknown): ContingencySolve {
  const [state, setState] = useState<ContingencyState>(IDLE_STATE);
  const [runner] = useState(() => new ContingencyRunner({ onChange: setState }));
  useEffect(() => runner.setPlan(plan, refData), [runner, plan, refData]);
  useEffect(() => () => runner.dispose(), [runner]);
  const run = useCallback((opts: ContingencyOptions) => runner.run(opts), [runner]);
  return { ...state, run };
}

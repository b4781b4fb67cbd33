// One background comparison of a one-off decision at a time, on the screen's own
// progress worker: a new run ends the one before it. A run that fails keeps the core's
// sentence and logs it; a comparison the core declines (null) is not a failure.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { CoreCall } from '../../core';
import { logError } from '../../app/diagnostics';
import { ProgressCallClient } from '../../workers/progressCall';

export interface DecisionRun<T> {
  /** The stamp of the inputs the result was computed for. */
  stamp: string;
  result: T | null;
}

export function useDecisionRun<T>(source: string) {
  const client = useRef<ProgressCallClient | null>(null);
  const [running, setRunning] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [done, setDone] = useState<DecisionRun<T> | null>(null);
  useEffect(() => () => client.current?.terminate(), []);

  const run = useCallback(
    (call: CoreCall<T>, stamp: string): Promise<T | null> => {
      client.current ??= new ProgressCallClient();
      setRunning(true);
      setFailure(null);
      return client.current.runCall<T>(call).then((r) => {
        if (!r.latest) return null;
        setRunning(false);
        if (r.error !== undefined) {
          logError(source, new Error(r.error));
          setFailure(r.error);
          setDone(null);
          return null;
        }
        setDone({ stamp, result: r.result });
        return r.result;
      });
    },
    [source],
  );

  const clear = useCallback(() => {
    client.current?.cancel();
    setRunning(false);
    setDone(null);
  }, []);

  return { running, failure, done, run, clear };
}

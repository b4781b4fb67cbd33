// One background core call of the claim workroom at a time, with its progress, on the
// screen's one kept progress worker: a new run ends the one before it, and a failure is
// kept as the core's sentence. The calls carry the plan store's reference data, which
// the worker loads when it is not the built-in bundle.
import { useEffect, useRef, useState } from 'react';
import type { CoreCall } from '../../core';
import { ProgressCallClient } from '../../workers/progressCall';
import type { Progress } from '../../workers/protocol';

export function useClaimRoomRun<T>() {
  const client = useRef<ProgressCallClient | null>(null);
  const [running, setRunning] = useState(false);
  const [progress, setProgress] = useState<Progress | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  useEffect(() => () => client.current?.terminate(), []);
  const run = (call: CoreCall<T>): Promise<T | null> => {
    client.current ??= new ProgressCallClient();
    setRunning(true);
    setFailure(null);
    setProgress(null);
    return client.current.runCall<T>(call, setProgress).then((r) => {
      if (!r.latest) return null;
      setRunning(false);
      setProgress(null);
      if (!r.result) setFailure(r.error ?? 'The run stopped before it finished.');
      return r.result;
    });
  };
  return { running, progress, failure, run };
}

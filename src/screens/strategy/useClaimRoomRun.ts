// One background core call of the claim workroom at a time, with its progress: a new
// run ends the one before it, and a failure is kept as the core's sentence.
import { useEffect, useRef, useState } from 'react';
import { useCore } from '../../state/core';
import type { ProgressCallClient } from '../../workers/progressCall';
import type { Progress } from '../../workers/protocol';
import { claimRoomClient } from './claimRoom';

export function useClaimRoomRun<T>() {
  const core = useCore();
  const client = useRef<ProgressCallClient | null>(null);
  const [running, setRunning] = useState(false);
  const [progress, setProgress] = useState<Progress | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  useEffect(() => () => client.current?.terminate(), []);
  const run = (name: string, args: object): Promise<T | null> => {
    client.current?.terminate();
    client.current = claimRoomClient(core);
    setRunning(true);
    setFailure(null);
    setProgress(null);
    return client.current.run<T>(name, args, setProgress).then((r) => {
      if (!r.latest) return null;
      setRunning(false);
      setProgress(null);
      if (!r.result) setFailure(r.error ?? 'The run stopped before it finished.');
      return r.result;
    });
  };
  return { running, progress, failure, run };
}

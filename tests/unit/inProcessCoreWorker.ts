// A core worker played in the test's own process: it answers as core.worker.ts does,
// a turn later, or stops at its first request as a crashed worker does.
import type { VelCore } from '../../src/core';
import { coreWorkerReply, type CoreWorkerRequest } from '../../src/core/coreWorkerReply';
import { CoreWorkerPool } from '../../src/core/workerPool';

export class InProcessWorker {
  onmessage: ((event: { data: unknown }) => void) | null = null;
  onerror: ((event: { message: string; preventDefault: () => void }) => void) | null = null;
  received = 0;
  terminated = false;
  constructor(
    private readonly core: VelCore,
    private readonly stopsOnFirstCall = false,
  ) {}
  postMessage(request: CoreWorkerRequest): void {
    this.received++;
    if (this.stopsOnFirstCall) {
      setTimeout(() => this.onerror?.({ message: 'worker crashed', preventDefault: () => {} }));
      return;
    }
    void coreWorkerReply(Promise.resolve(this.core), request).then((reply) =>
      setTimeout(() => this.onmessage?.({ data: reply })),
    );
  }
  terminate(): void {
    this.terminated = true;
  }
}

/** A pool over the given workers, in order. */
export function poolOf(workers: InProcessWorker[]): CoreWorkerPool {
  let next = 0;
  return new CoreWorkerPool(workers.length, () => workers[next++] as unknown as Worker);
}

// The page's side of the progress worker: one core search in the background with its
// progress, for the workrooms' searches that would hold the page for more than a
// moment. One worker is kept per client; a new run ends the one before it (its worker
// is stopped, so a superseded search stops at once). When no worker can be made the
// search runs on the page after a zero-delay timer, so a busy state can paint first.
import { loadCore, withPageCore, type CoreCall, type VelCore } from '../core';
import { errorText, replyKind, type EngineWorkerReply, type Progress } from './protocol';
import { withNamedRefData } from './refData';

export interface ProgressCallRun<T> {
  result: T | null;
  error?: string;
  /** False when a later run or a cancel ended this one. */
  latest: boolean;
  ranOn: 'worker' | 'page';
}

export interface ProgressCallOptions {
  createWorker?: () => Worker;
  pageCore?: () => Promise<VelCore>;
}

function defaultWorker(): Worker {
  return withPageCore(new Worker(new URL('./progressCall.worker.ts', import.meta.url), { type: 'module' }));
}

export class ProgressCallClient {
  private counter = 0;
  private worker: Worker | null = null;
  private endActive: (() => void) | null = null;

  constructor(private readonly options: ProgressCallOptions = {}) {}

  run<T>(name: string, args: unknown, onProgress?: (p: Progress) => void): Promise<ProgressCallRun<T>> {
    this.cancel();
    const requestId = ++this.counter;
    let worker: Worker | null = null;
    try {
      worker = this.worker ??= (this.options.createWorker ?? defaultWorker)();
    } catch {
      worker = null;
    }
    const ranOn = worker ? 'worker' : 'page';
    return new Promise((resolve) => {
      let settled = false;
      const isCurrent = () => !settled && this.counter === requestId;
      const finish = (result: T | null, error?: string, cancelled = false) => {
        if (settled) return;
        const latest = !cancelled && this.counter === requestId;
        settled = true;
        if (this.endActive === end) this.endActive = null;
        if (worker) {
          worker.removeEventListener('message', onMessage);
          worker.removeEventListener('error', onError);
        }
        resolve({ result, error, latest, ranOn });
      };
      const onMessage = (event: MessageEvent<EngineWorkerReply<T>>) => {
        const reply = event.data;
        if (reply.requestId !== requestId || !isCurrent()) return;
        const kind = replyKind(reply);
        if (kind === 'progress' && 'progress' in reply) onProgress?.(reply.progress);
        else if (kind === 'error' && 'error' in reply) finish(null, reply.error);
        else if ('result' in reply) finish(reply.result);
      };
      const onError = (event: ErrorEvent) => {
        this.worker = null;
        finish(null, event.message || 'The background search stopped unexpectedly.');
      };
      const end = () => {
        // A superseded search in the worker is stopped by ending the worker.
        if (worker) {
          worker.terminate();
          if (this.worker === worker) this.worker = null;
        }
        finish(null, undefined, true);
      };
      this.endActive = end;
      if (worker) {
        worker.addEventListener('message', onMessage);
        worker.addEventListener('error', onError);
        worker.postMessage({ requestId, name, args });
        return;
      }
      setTimeout(async () => {
        if (!isCurrent()) return;
        try {
          const core = await (this.options.pageCore ?? loadCore)();
          if (!isCurrent()) return;
          const named = args && typeof args === 'object' ? withNamedRefData(core, args as { refData?: unknown }) : args;
          const result = core.callWithProgress<T>(name, named, (done, total) => {
            if (isCurrent()) onProgress?.({ done, total });
            return isCurrent();
          });
          finish(result);
        } catch (e) {
          finish(null, errorText(e));
        }
      }, 0);
    });
  }

  /** Runs a call a facade built (src/core/timing.ts) in the background. */
  runCall<T>(c: CoreCall<T>, onProgress?: (p: Progress) => void): Promise<ProgressCallRun<T>> {
    return this.run<T>(c.name, c.args, onProgress);
  }

  /** Ends the running search, if any (the screen closed or a new run began). */
  cancel(): void {
    const end = this.endActive;
    this.endActive = null;
    end?.();
  }

  terminate(): void {
    this.cancel();
    this.worker?.terminate();
    this.worker = null;
  }
}

// Calls the core in a background worker, for work that must not block the page.
import { withPageCore } from './index';

let worker: Worker | null = null;
let nextId = 1;
const pending = new Map<number, { resolve: (v: unknown) => void; reject: (e: Error) => void }>();

function coreWorker(): Worker {
  if (!worker) {
    worker = withPageCore(new Worker(new URL('./core.worker.ts', import.meta.url), { type: 'module' }));
    worker.onmessage = (event: MessageEvent<{ requestId: number; result?: unknown; error?: string }>) => {
      const entry = pending.get(event.data.requestId);
      if (!entry) return;
      pending.delete(event.data.requestId);
      if (event.data.error !== undefined) entry.reject(new Error(event.data.error));
      else entry.resolve(event.data.result);
    };
  }
  return worker;
}

export function callInWorker<T = unknown>(name: string, args: unknown = {}): Promise<T> {
  const requestId = nextId++;
  return new Promise<T>((resolve, reject) => {
    pending.set(requestId, { resolve: resolve as (v: unknown) => void, reject });
    coreWorker().postMessage({ requestId, name, args });
  });
}

// A few background workers, each with its own instance of the core, answering core
// calls side by side: for many independent calls (the catalog's plan reads) that would
// otherwise run one after another on the page thread. A call goes to the worker with
// the fewest calls waiting. The core's own refusal (a plan that does not parse) rejects
// with a CoreError carrying its sentence, as on the page; anything else (a worker that
// cannot start or stops, a core that could not load there) rejects with
// WorkerPoolFailure, so the caller can run the same call on the page instead of taking
// the pool's trouble for the answer.
import type { CoreWorkerReply, CoreWorkerRequest } from './coreWorkerReply';
import { CoreError, withPageCore, type CoreCall } from './index';

/** The pool could not answer; the call itself was never refused by the core. */
export class WorkerPoolFailure extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'WorkerPoolFailure';
  }
}

interface Waiting {
  resolve: (v: unknown) => void;
  reject: (e: Error) => void;
}

interface PoolMember {
  worker: Worker;
  waiting: Map<number, Waiting>;
}

/** Workers for a pool on a computer with this many logical cores: one core left to the page, at most four. */
export function coreWorkerPoolSize(cores: number | undefined): number {
  return Math.max(1, Math.min(4, (cores || 2) - 1));
}

function startCoreWorker(): Worker {
  return withPageCore(new Worker(new URL('./core.worker.ts', import.meta.url), { type: 'module' }));
}

export class CoreWorkerPool {
  private members: PoolMember[] = [];
  private started = false;
  private nextId = 1;

  constructor(
    private readonly size: number,
    private readonly createWorker: () => Worker = startCoreWorker,
  ) {}

  /** Calls a core function in one of the workers; rejects with the core's sentence. */
  call<T = unknown>(name: string, args: unknown = {}): Promise<T> {
    return this.run<T>({ name, args });
  }

  /** A call built by a facade, its text (if any) handed to the core beside the arguments. */
  run<T>({ name, args, text }: CoreCall<T>): Promise<T> {
    this.start();
    const member = this.members.reduce<PoolMember | null>(
      (best, m) => (best === null || m.waiting.size < best.waiting.size ? m : best),
      null,
    );
    if (!member) return Promise.reject(new WorkerPoolFailure('No background worker could be started.'));
    const requestId = this.nextId++;
    return new Promise<T>((resolve, reject) => {
      member.waiting.set(requestId, { resolve: resolve as (v: unknown) => void, reject });
      member.worker.postMessage({ requestId, name, args, text } satisfies CoreWorkerRequest);
    });
  }

  /** Stops every worker; calls still waiting fail. */
  terminate(): void {
    for (const m of this.members) this.drop(m, 'The background worker was stopped.');
    this.members = [];
  }

  private start(): void {
    if (this.started) return;
    this.started = true;
    for (let i = 0; i < this.size; i++) {
      let worker: Worker;
      try {
        worker = this.createWorker();
      } catch {
        continue;
      }
      const member: PoolMember = { worker, waiting: new Map() };
      worker.onmessage = (event: MessageEvent<CoreWorkerReply>) => {
        const reply = event.data;
        const entry = member.waiting.get(reply.requestId);
        if (!entry) return;
        member.waiting.delete(reply.requestId);
        if (reply.error === undefined) entry.resolve(reply.result);
        else entry.reject(reply.fromCore ? new CoreError(reply.error) : new WorkerPoolFailure(reply.error));
      };
      worker.onerror = (event: ErrorEvent) => {
        this.members = this.members.filter((m) => m !== member);
        event.preventDefault();
        this.drop(member, event.message || 'The background worker stopped unexpectedly.');
      };
      this.members.push(member);
    }
  }

  private drop(member: PoolMember, message: string): void {
    member.worker.terminate();
    for (const entry of member.waiting.values()) entry.reject(new WorkerPoolFailure(message));
    member.waiting.clear();
  }
}

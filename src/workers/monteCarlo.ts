// The page's side of the Monte Carlo worker. Requests are numbered; only the latest
// request's result is handed to `onLatest` (the shared state), while every call still
// resolves with its own outcome. Paths may be split across several kept workers: each
// projects a contiguous share of the same drawn paths, and the core summarises the
// shares together, which gives the result of a single run to the bit. A share is
// compact (its numbers packed as base64 text), so copying it back and handing it to
// the core costs little beside the paths themselves. When a worker cannot be created
// the run goes to the page thread.
import { loadCore, withPageCore, type VelCore } from '../core';
import type { MonteCarloOptions, MonteCarloResult, MonteCarloShare } from '../core/generated/risk';
import { withNamedRefData } from './refData';
import { errorText, replyKind, type EngineWorkerReply, type Progress } from './protocol';

export interface MonteCarloRun {
  /** The result, or null when the run failed. */
  result: MonteCarloResult | null;
  /** The failure's text, when it failed. */
  error?: string;
  /** Whether this request was still the latest when it finished. */
  latest: boolean;
  /** Where it ran. */
  ranOn: 'worker' | 'page';
}

export interface MonteCarloClientOptions {
  /** How many workers share the paths (at least 1). */
  workers?: number;
  createWorker?: () => Worker;
  pageCore?: () => Promise<VelCore>;
  onLatest?: (result: MonteCarloResult) => void;
  onProgress?: (progress: Progress) => void;
  /** A worker could not be created; the run went to the page thread. */
  onWorkerCreateFailed?: (error: unknown) => void;
}

function defaultWorker(): Worker {
  return withPageCore(new Worker(new URL('./mc.worker.ts', import.meta.url), { type: 'module' }));
}

/** Contiguous shares of n paths for k workers, in path order. */
export function pathShares(n: number, k: number): Array<[number, number]> {
  const size = Math.ceil(n / Math.max(1, k));
  const shares: Array<[number, number]> = [];
  for (let from = 0; from < n; from += size) shares.push([from, Math.min(n, from + size)]);
  return shares.length > 0 ? shares : [[0, 0]];
}

export class MonteCarloClient {
  private readonly pool: Worker[] = [];
  private requestCounter = 0;
  private readonly options: MonteCarloClientOptions;

  constructor(options: MonteCarloClientOptions = {}) {
    this.options = options;
  }

  /** The latest request's number. */
  get latestRequest(): number {
    return this.requestCounter;
  }

  async run(plan: unknown, refData: unknown, opts: MonteCarloOptions): Promise<MonteCarloRun> {
    const requestId = ++this.requestCounter;
    let run: MonteCarloRun;
    let workers: Worker[] | null = null;
    try {
      workers = this.workers();
    } catch (e) {
      this.options.onWorkerCreateFailed?.(e);
    }
    if (workers) {
      try {
        run = { result: await this.inWorkers(workers, requestId, plan, refData, opts), latest: false, ranOn: 'worker' };
      } catch (e) {
        run = { result: null, error: errorText(e), latest: false, ranOn: 'worker' };
      }
    } else {
      try {
        const core = await (this.options.pageCore ?? loadCore)();
        run = {
          result: core.call<MonteCarloResult>('runMonteCarloPaths', withNamedRefData(core, { plan, refData, opts })),
          latest: false,
          ranOn: 'page',
        };
      } catch (e) {
        run = { result: null, error: errorText(e), latest: false, ranOn: 'page' };
      }
    }
    run.latest = requestId === this.requestCounter;
    if (run.latest && run.result) this.options.onLatest?.(run.result);
    return run;
  }

  /** Stops every worker (the owner is going away). */
  terminate(): void {
    for (const w of this.pool) w.terminate();
    this.pool.length = 0;
  }

  private workers(): Worker[] {
    const wanted = Math.max(1, this.options.workers ?? 1);
    while (this.pool.length < wanted) this.pool.push((this.options.createWorker ?? defaultWorker)());
    return this.pool.slice(0, wanted);
  }

  private async inWorkers(
    workers: Worker[],
    requestId: number,
    plan: unknown,
    refData: unknown,
    opts: MonteCarloOptions,
  ): Promise<MonteCarloResult> {
    if (workers.length === 1) return this.ask<MonteCarloResult>(workers[0], requestId, { plan, refData, opts });
    const shares = await Promise.all(
      pathShares(opts.nPaths, workers.length).map(([from, to], i) =>
        this.ask<MonteCarloShare>(workers[i], requestId, { plan, refData, opts, from, to }),
      ),
    );
    const core = await (this.options.pageCore ?? loadCore)();
    return core.call<MonteCarloResult>('summarizeMonteCarloShares', { shares, nPaths: opts.nPaths });
  }

  // One request to one worker: replies carrying another number are not ours; the
  // worker's own error event fails the request.
  private ask<T>(worker: Worker, requestId: number, body: object): Promise<T> {
    return new Promise<T>((resolve, reject) => {
      const onMessage = (event: MessageEvent<EngineWorkerReply<T>>) => {
        const reply = event.data;
        if (reply.requestId !== requestId) return;
        const kind = replyKind(reply);
        if (kind === 'progress') {
          if (requestId === this.requestCounter && 'progress' in reply) this.options.onProgress?.(reply.progress);
          return;
        }
        cleanup();
        if (kind === 'error' && 'error' in reply) reject(new Error(reply.error));
        else if ('result' in reply) resolve(reply.result);
      };
      const onError = (event: ErrorEvent) => {
        cleanup();
        reject(new Error(event.message || 'The Monte Carlo worker stopped unexpectedly.'));
      };
      const cleanup = () => {
        worker.removeEventListener('message', onMessage as EventListener);
        worker.removeEventListener('error', onError);
      };
      worker.addEventListener('message', onMessage as EventListener);
      worker.addEventListener('error', onError);
      worker.postMessage({ requestId, ...body });
    });
  }
}

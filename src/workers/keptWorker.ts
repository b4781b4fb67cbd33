// A client of one kept background worker that answers each request with one result:
// requests are numbered, a reply is taken only by the request it carries, and a
// result reaches `onLatest` only while its request is still the latest. When the
// worker cannot be created the same computation runs on the page thread (and the next
// request tries a worker again); the worker's own error event fails the request.
import { errorText, replyKind, type EngineWorkerReply } from './protocol';

export interface KeptRun<R> {
  result: R | null;
  error?: string;
  latest: boolean;
  ranOn: 'worker' | 'page';
}

export interface KeptWorkerOptions<Q, R> {
  createWorker: () => Worker;
  /** The same computation on the page thread. */
  onPage: (request: Q) => R | Promise<R>;
  onLatest?: (result: R) => void;
  onWorkerCreateFailed?: (error: unknown) => void;
}

export class KeptWorkerClient<Q extends object, R> {
  private worker: Worker | null = null;
  private counter = 0;

  constructor(private readonly options: KeptWorkerOptions<Q, R>) {}

  async run(request: Q): Promise<KeptRun<R>> {
    const requestId = ++this.counter;
    let run: KeptRun<R>;
    let worker: Worker | null = null;
    try {
      worker = this.worker ??= this.options.createWorker();
    } catch (e) {
      this.options.onWorkerCreateFailed?.(e);
    }
    try {
      run = worker
        ? { result: await this.ask(worker, requestId, request), latest: false, ranOn: 'worker' }
        : { result: await this.options.onPage(request), latest: false, ranOn: 'page' };
    } catch (e) {
      run = { result: null, error: errorText(e), latest: false, ranOn: worker ? 'worker' : 'page' };
    }
    run.latest = requestId === this.counter;
    if (run.latest && run.result !== null) this.options.onLatest?.(run.result);
    return run;
  }

  terminate(): void {
    this.worker?.terminate();
    this.worker = null;
  }

  private ask(worker: Worker, requestId: number, request: Q): Promise<R> {
    return new Promise<R>((resolve, reject) => {
      const onMessage = (event: MessageEvent<EngineWorkerReply<R>>) => {
        const reply = event.data;
        if (reply.requestId !== requestId || replyKind(reply) === 'progress') return;
        cleanup();
        if ('error' in reply) reject(new Error(reply.error));
        else if ('result' in reply) resolve(reply.result);
      };
      const onError = (event: ErrorEvent) => {
        cleanup();
        reject(new Error(event.message || 'The background worker stopped unexpectedly.'));
      };
      const cleanup = () => {
        worker.removeEventListener('message', onMessage as EventListener);
        worker.removeEventListener('error', onError);
      };
      worker.addEventListener('message', onMessage as EventListener);
      worker.addEventListener('error', onError);
      worker.postMessage({ requestId, ...request });
    });
  }
}

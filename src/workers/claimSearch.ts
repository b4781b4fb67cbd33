// The page's side of the exhaustive claim-age search: a pool of workers made for one
// run, each given a contiguous block of grid rows; rows arrive as they finish. A block
// whose worker cannot be created runs on the page thread, one row per timer step. The
// run ends when every block has finished (done or failed); its workers then stop, and
// cancelling stops them at once. Rows come from the same core call wherever they run,
// so a pooled run gives the rows of a single one.
import { loadCore, withPageCore, type VelCore } from '../core';
import type { ClaimMember, ClaimRowsRequest } from './claim.worker';
import { errorText, replyKind, type RowWorkerReply } from './protocol';
import { withNamedRefData } from './refData';

export type { ClaimMember };

export interface ClaimSearchInput {
  plan: unknown;
  refData?: unknown;
  currentYear: number;
  a: ClaimMember;
  b: ClaimMember;
  /** The half-open range of grid rows to search; the whole grid when absent. */
  rows?: [number, number];
}

export interface ClaimSearchOptions {
  /** The processor count; the core turns it into the pool size. */
  hardwareConcurrency?: number;
  createWorker?: () => Worker;
  pageCore?: () => Promise<VelCore>;
  onRow?: (rowIndex: number, row: unknown[]) => void;
  signal?: AbortSignal;
}

export interface ClaimSearchRun<Cell = unknown> {
  /** Every finished row by its index. */
  rows: Map<number, Cell[]>;
  /** One sentence per block that failed. */
  errors: string[];
  cancelled: boolean;
}

const WORKER_STOPPED = 'A search worker stopped unexpectedly.';

function defaultWorker(): Worker {
  return withPageCore(new Worker(new URL('./claim.worker.ts', import.meta.url), { type: 'module' }));
}

/** Contiguous blocks of ceil(rows ÷ workers) rows over [from, to). */
export function rowBlocks(from: number, to: number, workers: number): Array<[number, number]> {
  const size = Math.max(1, Math.ceil((to - from) / Math.max(1, workers)));
  const blocks: Array<[number, number]> = [];
  for (let r = from; r < to; r += size) blocks.push([r, Math.min(to, r + size)]);
  return blocks;
}

let runCounter = 0;

export async function runClaimSearch<Cell = unknown>(
  input: ClaimSearchInput,
  options: ClaimSearchOptions = {},
): Promise<ClaimSearchRun<Cell>> {
  const requestId = ++runCounter;
  const core = await (options.pageCore ?? loadCore)();
  const plan = core.call<{ workers: number; blocks: Array<{ fromRow: number; toRow: number }> }>('claimGridBlocks', {
    hardwareConcurrency: options.hardwareConcurrency ?? null,
  });
  const blocks: Array<[number, number]> = input.rows
    ? rowBlocks(input.rows[0], input.rows[1], plan.workers)
    : plan.blocks.map((b) => [b.fromRow, b.toRow]);
  const run: ClaimSearchRun<Cell> = { rows: new Map(), errors: [], cancelled: false };
  const workers: Worker[] = [];
  const stops: Array<() => void> = [];
  const stopAll = () => {
    for (const stop of stops) stop();
    for (const w of workers) w.terminate();
  };
  const onAbort = () => {
    run.cancelled = true;
    stopAll();
  };
  options.signal?.addEventListener('abort', onAbort);
  const take = (rowIndex: number, row: unknown[]) => {
    if (run.cancelled) return;
    run.rows.set(rowIndex, row as Cell[]);
    options.onRow?.(rowIndex, row);
  };
  const request = (fromRow: number, toRow: number): Omit<ClaimRowsRequest, 'requestId'> => ({
    plan: input.plan,
    refData: input.refData,
    currentYear: input.currentYear,
    a: input.a,
    b: input.b,
    fromRow,
    toRow,
  });

  const inWorker = (worker: Worker, fromRow: number, toRow: number) =>
    new Promise<void>((finish) => {
      const end = (error?: string) => {
        worker.removeEventListener('message', onMessage as EventListener);
        worker.removeEventListener('error', onError);
        if (error !== undefined && !run.cancelled) run.errors.push(error);
        finish();
      };
      const onMessage = (event: MessageEvent<RowWorkerReply<unknown[]>>) => {
        const reply = event.data;
        if (reply.requestId !== requestId) return;
        const kind = replyKind(reply);
        if (kind === 'row' && 'row' in reply) take(reply.rowIndex, reply.row);
        else if (kind === 'error' && 'error' in reply) end(reply.error);
        else if ('done' in reply) end();
      };
      const onError = () => end(WORKER_STOPPED);
      stops.push(() => end());
      worker.addEventListener('message', onMessage as EventListener);
      worker.addEventListener('error', onError);
      worker.postMessage({ requestId, ...request(fromRow, toRow) });
    });

  // The page thread's share: one row per timer step, so the page keeps drawing.
  const onPage = (fromRow: number, toRow: number) =>
    new Promise<void>((finish) => {
      let r = fromRow;
      const step = () => {
        if (run.cancelled || r >= toRow) return finish();
        try {
          const rows = core.call<{ cells: unknown[][] }>('claimGridRows', withNamedRefData(core, request(r, r + 1)));
          take(r, rows.cells[0]);
          r++;
          setTimeout(step, 0);
        } catch (e) {
          run.errors.push(errorText(e));
          finish();
        }
      };
      setTimeout(step, 0);
    });

  try {
    await Promise.all(
      blocks.map(([from, to]) => {
        let worker: Worker;
        try {
          worker = (options.createWorker ?? defaultWorker)();
        } catch {
          return onPage(from, to);
        }
        workers.push(worker);
        return inWorker(worker, from, to);
      }),
    );
  } finally {
    options.signal?.removeEventListener('abort', onAbort);
    stopAll();
  }
  return run;
}

// The page's side of the staggered retirement grid: a new worker for each run, the
// previous run's worker ended first, so a superseded run stops at once and only the
// latest request's replies count. Progress arrives after every pair of years. An
// error reply or a failing worker ends the run without a result (the workroom shows
// nothing for it). When no worker can be made the grid is solved on the page thread
// after a zero-delay timer, with the same progress.
import { loadCore, withPageCore, type VelCore } from '../core';
import { errorText, replyKind, type EngineWorkerReply, type Progress, type YearRange } from './protocol';

/** The largest grid one run projects; wider ranges are refused. */
export const MAX_GRID_CELLS = 625;

export const GRID_TOO_LARGE =
  'The grid can hold at most 625 pairs of retirement years: choose narrower ranges and run it again.';

export interface RetirementGridInput {
  plan: unknown;
  refData?: unknown;
  currentYear: number;
  primaryRange: YearRange;
  spouseRange: YearRange;
}

export interface RetirementGridRun<Grid> {
  /** The grid, or null when the run failed, was cancelled or was superseded. */
  result: Grid | null;
  error?: string;
  /** Whether this run was still the latest when it ended. */
  latest: boolean;
  cancelled: boolean;
  ranOn: 'worker' | 'page';
}

export interface RetirementGridClientOptions<Grid> {
  createWorker?: () => Worker;
  pageCore?: () => Promise<VelCore>;
  onProgress?: (progress: Progress) => void;
  /** The latest run's grid. */
  onResult?: (grid: Grid) => void;
}

function defaultWorker(): Worker {
  return withPageCore(new Worker(new URL('./retirementTimingGrid.worker.ts', import.meta.url), { type: 'module' }));
}

const span = (r: YearRange) => Math.max(0, r.toYear - r.fromYear + 1);

/** The number of pairs of years a grid over the two ranges projects. */
export function gridCellCount(primaryRange: YearRange, spouseRange: YearRange): number {
  return span(primaryRange) * span(spouseRange);
}

interface ActiveRun {
  requestId: number;
  worker: Worker | null;
  end: (error?: string, cancelled?: boolean) => void;
}

export class RetirementGridClient<Grid = unknown> {
  private counter = 0;
  private active: ActiveRun | null = null;

  constructor(private readonly options: RetirementGridClientOptions<Grid> = {}) {}

  /** Starts a run, ending the one before it. */
  run(input: RetirementGridInput): Promise<RetirementGridRun<Grid>> {
    const requestId = ++this.counter;
    this.active?.end(undefined, false);
    if (gridCellCount(input.primaryRange, input.spouseRange) > MAX_GRID_CELLS)
      return Promise.resolve({ result: null, error: GRID_TOO_LARGE, latest: true, cancelled: false, ranOn: 'page' });
    const request = {
      plan: input.plan,
      refData: input.refData,
      currentYear: input.currentYear,
      primaryRange: input.primaryRange,
      spouseRange: input.spouseRange,
    };
    let worker: Worker | null = null;
    try {
      worker = (this.options.createWorker ?? defaultWorker)();
    } catch {
      worker = null;
    }
    const ranOn = worker ? 'worker' : 'page';
    return new Promise((resolve) => {
      let settled = false;
      const finish = (result: Grid | null, error?: string, cancelled = false) => {
        if (settled) return;
        settled = true;
        worker?.terminate();
        const latest = this.counter === requestId;
        if (this.active?.requestId === requestId) this.active = null;
        if (latest && result !== null && !cancelled) this.options.onResult?.(result);
        resolve({ result, error, latest, cancelled, ranOn });
      };
      const isCurrent = () => !settled && this.counter === requestId;
      const progress = (p: Progress) => {
        if (isCurrent()) this.options.onProgress?.(p);
      };
      this.active = { requestId, worker, end: (error, cancelled = false) => finish(null, error, cancelled) };

      if (worker) {
        worker.addEventListener('message', (event: MessageEvent<EngineWorkerReply<Grid>>) => {
          const reply = event.data;
          if (reply.requestId !== requestId || !isCurrent()) return;
          const kind = replyKind(reply);
          if (kind === 'progress' && 'progress' in reply) progress(reply.progress);
          else if (kind === 'error' && 'error' in reply) finish(null, reply.error);
          else if ('result' in reply) finish(reply.result);
        });
        worker.addEventListener('error', (event: ErrorEvent) =>
          finish(null, event.message || 'The retirement grid worker stopped unexpectedly.'),
        );
        worker.postMessage({ requestId, ...request });
        return;
      }
      setTimeout(async () => {
        if (!isCurrent()) return;
        try {
          const core = await (this.options.pageCore ?? loadCore)();
          if (!isCurrent()) return;
          const grid = core.callWithProgress<Grid>('scanRetirementGrid', request, (done, total) => {
            progress({ done, total });
            return isCurrent();
          });
          finish(grid);
        } catch (e) {
          finish(null, errorText(e));
        }
      }, 0);
    });
  }

  /** Ends the running run (the user cancelled, or the screen closed). */
  cancel(): void {
    this.active?.end(undefined, true);
  }
}

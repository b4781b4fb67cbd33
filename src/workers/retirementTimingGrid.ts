// The page's side of the staggered retirement grid, on the progress worker of the
// timing workrooms (ProgressCallClient): a new run ends the one before it at once, only
// the latest run's progress and grid are passed on, and without a worker the grid is
// solved on the page after a zero-delay timer. Progress arrives after every pair of
// years. Grids wider than the core is asked to project are refused here.
import type { VelCore } from '../core';
import { ProgressCallClient } from './progressCall';
import type { Progress, YearRange } from './protocol';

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

const span = (r: YearRange) => Math.max(0, r.toYear - r.fromYear + 1);

/** The number of pairs of years a grid over the two ranges projects. */
export function gridCellCount(primaryRange: YearRange, spouseRange: YearRange): number {
  return span(primaryRange) * span(spouseRange);
}

export class RetirementGridClient<Grid = unknown> {
  private readonly calls: ProgressCallClient;
  private counter = 0;
  private cancelledRun = 0;

  constructor(private readonly options: RetirementGridClientOptions<Grid> = {}) {
    this.calls = new ProgressCallClient({ createWorker: options.createWorker, pageCore: options.pageCore });
  }

  /** Starts a run, ending the one before it. */
  async run(input: RetirementGridInput): Promise<RetirementGridRun<Grid>> {
    const requestId = ++this.counter;
    if (gridCellCount(input.primaryRange, input.spouseRange) > MAX_GRID_CELLS) {
      this.calls.cancel();
      return { result: null, error: GRID_TOO_LARGE, latest: true, cancelled: false, ranOn: 'page' };
    }
    const request = {
      plan: input.plan,
      refData: input.refData,
      currentYear: input.currentYear,
      primaryRange: input.primaryRange,
      spouseRange: input.spouseRange,
    };
    const run = await this.calls.run<Grid>('scanRetirementGrid', request, (p) => this.options.onProgress?.(p));
    const cancelled = this.cancelledRun === requestId;
    const latest = this.counter === requestId && !cancelled;
    if (latest && run.result !== null) this.options.onResult?.(run.result);
    return { result: latest ? run.result : null, error: run.error, latest, cancelled, ranOn: run.ranOn };
  }

  /** Ends the running run (the user cancelled, or the screen closed). */
  cancel(): void {
    this.cancelledRun = this.counter;
    this.calls.cancel();
  }

  /** Ends the run and the kept worker. */
  terminate(): void {
    this.cancelledRun = this.counter;
    this.calls.terminate();
  }
}

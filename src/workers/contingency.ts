// The runner of the life-cover need solve: both spouses' curves in one background
// worker per run, the previous run's worker ended first and its late replies dropped.
// Every reply of the current run renews the watchdog's clock; a run that has sent
// nothing for 45 seconds (checked every 5) is ended and says so, so a solve that hangs
// or dies never leaves the screen waiting. When no worker can be made both curves are
// solved on the page thread on the next tick.
import { loadCore, withPageCore, type VelCore } from '../core';
import { errorText, replyKind, type EngineWorkerReply, type Progress } from './protocol';
import { withNamedRefData } from './refData';

export interface ContingencyOptions {
  currentYear: number;
  targetBasis: 'smoothedStandard' | 'currentBudget';
  granularity: 'coarse' | 'fine';
  sharedLivingFactor: number;
}

export interface NeedPoint {
  deathYear: number;
  deathAge: number;
  recommendedFaceToday: number;
  inForceFaceToday: number;
  shortfallInfeasible: boolean;
  shortfallBeforeDeathYear: number | null;
}

export interface NeedCurve {
  insured: 'primary' | 'spouse';
  points: NeedPoint[];
  targetBasis: ContingencyOptions['targetBasis'];
  peakFaceToday: number;
  simCount: number;
}

export interface ContingencyResult {
  primary: NeedCurve | null;
  spouse: NeedCurve | null;
}

export interface ContingencyState {
  result: ContingencyResult | null;
  /** The options the result was solved with. */
  solvedWith: ContingencyOptions | null;
  running: boolean;
  progress: Progress | null;
  error: string | null;
}

export const SOLVE_FAILED = 'The solve failed unexpectedly.';
export const SOLVE_STOPPED_RESPONDING =
  'The solve stopped responding and was canceled. Nothing has changed — try it again, and close other heavy work first if it happens twice.';
export const WATCHDOG_CHECK_MS = 5000;
export const WATCHDOG_SILENCE_MS = 45000;

export const IDLE_STATE: ContingencyState = {
  result: null,
  solvedWith: null,
  running: false,
  progress: null,
  error: null,
};

export interface ContingencyRunnerOptions {
  createWorker?: () => Worker;
  pageCore?: () => Promise<VelCore>;
  onChange?: (state: ContingencyState) => void;
}

function defaultWorker(): Worker {
  return withPageCore(new Worker(new URL('./contingencyInsurance.worker.ts', import.meta.url), { type: 'module' }));
}

/** Whether a result exists and was solved with another basis, granularity or year. */
export function isSolveStale(solvedWith: ContingencyOptions | null, current: ContingencyOptions): boolean {
  return (
    solvedWith !== null &&
    (solvedWith.targetBasis !== current.targetBasis ||
      solvedWith.granularity !== current.granularity ||
      solvedWith.currentYear !== current.currentYear)
  );
}

function peopleIn(plan: unknown): number {
  const people = (plan as { individuals?: unknown } | null)?.individuals;
  return Array.isArray(people) ? people.length : 0;
}

export class ContingencyRunner {
  private current: ContingencyState = IDLE_STATE;
  private requestId = 0;
  private worker: Worker | null = null;
  private watchdog: ReturnType<typeof setInterval> | null = null;
  private lastReplyAt = 0;
  private plan: unknown = null;
  private refData: unknown = undefined;

  constructor(private readonly options: ContingencyRunnerOptions = {}) {}

  get state(): ContingencyState {
    return this.current;
  }

  /** The plan and reference data the next run solves. */
  setPlan(plan: unknown, refData?: unknown): void {
    this.plan = plan;
    this.refData = refData;
  }

  /** Starts a solve of both spouses' curves; does nothing for a one-person plan. */
  run(opts: ContingencyOptions): void {
    if (peopleIn(this.plan) < 2) return;
    this.stop();
    const requestId = ++this.requestId;
    this.update({ result: null, solvedWith: null, running: true, progress: null, error: null });
    const request = { plan: this.plan, refData: this.refData, opts };
    let worker: Worker;
    try {
      worker = (this.options.createWorker ?? defaultWorker)();
    } catch {
      setTimeout(() => void this.onPage(requestId, request), 0);
      return;
    }
    this.worker = worker;
    const isCurrent = () => this.requestId === requestId && this.worker === worker;
    worker.addEventListener('message', (event: MessageEvent<EngineWorkerReply<ContingencyResult>>) => {
      const reply = event.data;
      if (!isCurrent() || reply?.requestId !== requestId) return;
      this.lastReplyAt = Date.now();
      const kind = replyKind(reply);
      if (kind === 'progress' && 'progress' in reply) this.update({ ...this.current, progress: reply.progress });
      else if (kind === 'error' && 'error' in reply) this.fail(reply.error);
      else if ('result' in reply) {
        this.stop();
        this.update({ ...this.current, result: reply.result, solvedWith: opts, running: false });
      }
    });
    worker.addEventListener('error', (event: Event) => {
      event.preventDefault?.();
      if (isCurrent()) this.fail(SOLVE_FAILED);
    });
    worker.addEventListener('messageerror', () => {
      if (isCurrent()) this.fail(SOLVE_FAILED);
    });
    this.lastReplyAt = Date.now();
    this.watchdog = setInterval(() => {
      if (isCurrent() && Date.now() - this.lastReplyAt >= WATCHDOG_SILENCE_MS) this.fail(SOLVE_STOPPED_RESPONDING);
    }, WATCHDOG_CHECK_MS);
    worker.postMessage({ requestId, ...request });
  }

  /** Ends the run and its watchdog (the screen is closing). */
  dispose(): void {
    this.stop();
    this.requestId++;
    if (this.current.running) this.update({ ...this.current, running: false });
  }

  private async onPage(requestId: number, request: object): Promise<void> {
    if (this.requestId !== requestId) return;
    try {
      const core = await (this.options.pageCore ?? loadCore)();
      if (this.requestId !== requestId) return;
      const args = withNamedRefData(core, request as { refData?: unknown });
      const result = core.callWithProgress<ContingencyResult>('solveContingencyNeeds', args, (done, total) => {
        if (this.requestId !== requestId) return false;
        this.update({ ...this.current, progress: { done, total } });
        return true;
      });
      const opts = (request as { opts: ContingencyOptions }).opts;
      this.update({ ...this.current, result, solvedWith: opts, running: false });
    } catch (e) {
      if (this.requestId === requestId) this.update({ ...this.current, error: errorText(e), running: false });
    }
  }

  private fail(message: string): void {
    this.stop();
    this.update({ ...this.current, error: message, running: false });
  }

  private stop(): void {
    if (this.watchdog !== null) clearInterval(this.watchdog);
    this.watchdog = null;
    this.worker?.terminate();
    this.worker = null;
  }

  private update(next: ContingencyState): void {
    this.current = next;
    this.options.onChange?.(next);
  }
}

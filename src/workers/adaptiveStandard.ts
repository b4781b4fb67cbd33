// The page's side of the adaptive living standard: one worker for the window, made at
// the first call and kept; answers cached for the life of the page under the plan's
// living-standard key and the options. Several calls may wait on the worker at once,
// each taking the reply that carries its own number. When the worker cannot be made
// the page never tries again and every later call solves on the page thread. A failed
// solve is recorded in the error log and answers null. The page's reference data is
// named for the core that solves, as every worker names it.
import { logError as logToErrorLog } from '../app/diagnostics';
import { loadCore, withPageCore, type VelCore } from '../core';
import { errorText, replyKind, type EngineWorkerReply } from './protocol';
import { withNamedRefData } from './refData';

export interface AdaptiveStandardOptions {
  currentYear: number;
  sharedLivingFactor: number;
  /** The deepest trim of the standard the adaptive policy may make, as a fraction. */
  leverMaxCutPct: number;
  nPaths: number;
  stdDev: number;
  seed?: number;
  prosperityThreshold?: number;
  capitalPreservationThreshold?: number;
  adjustmentPct?: number;
  terminalFloorTodayDollars?: number;
}

export interface PercentileTriple {
  p10: number;
  p50: number;
  p90: number;
}

export interface AdaptiveStandardResult {
  standardPerAdultYearToday: number;
  householdYear1Today: number;
  baselinePerAdultYearToday: number;
  baselineHouseholdYear1Today: number;
  certaintyPremiumHouseholdYear1Today: number;
  floorInfeasible: boolean;
  floorHeldPathShare: number;
  atCeiling: boolean;
  nPaths: number;
  seed: number;
  simCount: number;
  [figure: string]: unknown;
}

export interface AdaptiveStandardClientOptions {
  createWorker?: () => Worker;
  pageCore?: () => Promise<VelCore>;
  logError?: (source: string, error: unknown) => void;
}

function defaultWorker(): Worker {
  return withPageCore(new Worker(new URL('./adaptiveStandard.worker.ts', import.meta.url), { type: 'module' }));
}

/**
 * The cache key: the plan's living-standard key, the reference data in force and
 * every option that changes the answer, defaults applied, joined by "|".
 */
export function adaptiveStandardKey(
  core: VelCore,
  plan: unknown,
  refData: unknown,
  opts: AdaptiveStandardOptions,
): string {
  const data =
    refData === undefined || refData === null
      ? ''
      : typeof refData === 'string'
        ? refData
        : core.call<string>('refDataFingerprint', { bundle: refData });
  return [
    core.call<string>('livingStandardKey', { plan }),
    data,
    opts.leverMaxCutPct,
    opts.nPaths,
    opts.seed ?? 42,
    opts.stdDev,
    opts.sharedLivingFactor,
    opts.terminalFloorTodayDollars ?? 0,
    opts.currentYear,
    opts.prosperityThreshold ?? 0.2,
    opts.capitalPreservationThreshold ?? 0.2,
    opts.adjustmentPct ?? 0.1,
  ].join('|');
}

export class AdaptiveStandardClient {
  private worker: Worker | null = null;
  private workerUnavailable = false;
  private counter = 0;
  private readonly pending = new Map<number, (result: AdaptiveStandardResult | null) => void>();
  private readonly cache = new Map<string, AdaptiveStandardResult>();
  private readonly inFlight = new Map<string, Promise<AdaptiveStandardResult | null>>();

  constructor(private readonly options: AdaptiveStandardClientOptions = {}) {}

  /** The solve's result, from the cache when this plan and these options were solved. */
  async run(plan: unknown, refData: unknown, opts: AdaptiveStandardOptions): Promise<AdaptiveStandardResult | null> {
    const core = await (this.options.pageCore ?? loadCore)();
    let key: string;
    try {
      key = adaptiveStandardKey(core, plan, refData, opts);
    } catch (e) {
      this.log('runAdaptiveStandard.mainThread', e);
      return null;
    }
    const cached = this.cache.get(key);
    if (cached) return cached;
    let running = this.inFlight.get(key);
    if (!running) {
      running = this.solve(core, plan, refData, opts).then((result) => {
        this.inFlight.delete(key);
        if (result) this.cache.set(key, result);
        return result;
      });
      this.inFlight.set(key, running);
    }
    return running;
  }

  /** Stops the worker (the window is going away); waiting calls answer null. */
  terminate(): void {
    this.worker?.terminate();
    this.worker = null;
    this.settleAll(null);
  }

  private solve(
    core: VelCore,
    plan: unknown,
    refData: unknown,
    opts: AdaptiveStandardOptions,
  ): Promise<AdaptiveStandardResult | null> {
    const worker = this.keptWorker();
    if (!worker) {
      try {
        return Promise.resolve(
          core.call<AdaptiveStandardResult>(
            'solveAdaptiveStandard',
            withNamedRefData(core, { plan, refData, currentYear: opts.currentYear, opts }),
          ),
        );
      } catch (e) {
        this.log('runAdaptiveStandard.mainThread', e);
        return Promise.resolve(null);
      }
    }
    const requestId = ++this.counter;
    return new Promise((resolve) => {
      this.pending.set(requestId, resolve);
      worker.postMessage({ requestId, plan, refData, opts });
    });
  }

  private keptWorker(): Worker | null {
    if (this.worker || this.workerUnavailable) return this.worker;
    let worker: Worker;
    try {
      worker = (this.options.createWorker ?? defaultWorker)();
    } catch {
      this.workerUnavailable = true;
      return null;
    }
    worker.addEventListener('message', (event: MessageEvent<EngineWorkerReply<AdaptiveStandardResult>>) => {
      const reply = event.data;
      const settle = this.pending.get(reply.requestId);
      if (!settle || replyKind(reply) === 'progress') return;
      this.pending.delete(reply.requestId);
      if ('error' in reply) {
        this.log('runAdaptiveStandard.worker', new Error(reply.error));
        settle(null);
      } else if ('result' in reply) settle(reply.result);
    });
    worker.addEventListener('error', (event: ErrorEvent) => {
      this.log('runAdaptiveStandard.workerError', new Error(event.message || 'worker error'));
      // A worker that failed this way (a script that did not load, an uncaught fault)
      // would never answer again: it is dropped, and the next call makes a new one.
      if (this.worker === worker) this.worker = null;
      worker.terminate();
      this.settleAll(null);
    });
    this.worker = worker;
    return worker;
  }

  private settleAll(result: AdaptiveStandardResult | null): void {
    const waiting = [...this.pending.values()];
    this.pending.clear();
    for (const settle of waiting) settle(result);
  }

  private log(source: string, error: unknown): void {
    (this.options.logError ?? logToErrorLog)(source, error instanceof Error ? error : new Error(errorText(error)));
  }
}

let windowClient: AdaptiveStandardClient | null = null;

/**
 * The adaptive living standard of the plan under simulated markets, solved in the
 * window's worker (or on the page thread when no worker can start); null when the
 * solve failed, which the error log records.
 */
export function runAdaptiveStandard(
  plan: unknown,
  refData: unknown,
  opts: AdaptiveStandardOptions,
): Promise<AdaptiveStandardResult | null> {
  windowClient ??= new AdaptiveStandardClient();
  return windowClient.run(plan, refData, opts);
}

// The book sweep in the background: each plan's projection, readiness, checklist and
// rows run in a small pool of progress workers (one plan per worker at a time), so the
// page stays free while a book of a few hundred plans is re-checked. Progress is the
// number of plans finished. Without workers the plans run on the page, one per timer.
// A plan whose entry in the sweep cache still holds (the core checks its key) is not
// projected: its cached rows stand, and the new cache keeps the entries of this sweep.
import type { PlanSweepArgs, PlanSweepOutcome, SweepCacheKey } from '../core/monitoring';
import type { PlanSweepResult, SweepCache, SweepCacheEntry } from '../core/practice';
import { ProgressCallClient, type ProgressCallOptions } from './progressCall';

/** At most this many plans are projected at once. */
export const SWEEP_WORKERS = 4;

export interface SweepTarget {
  clientName: string;
  clientId: string | null;
  clientDir: string | null;
  planName: string;
  planPath: string;
  args: PlanSweepArgs;
}

export interface SweepSession {
  results: PlanSweepResult[];
  /** Plans projected afresh in this session. */
  simulated: number;
  total: number;
  /** Plans whose sweep failed, with the sentence. */
  failures: { planPath: string; error: string }[];
  /** The cache to keep: an entry for each plan swept (projected or read from the cache) with a fingerprint. */
  cache: SweepCache;
}

export interface SweepSessionOptions extends ProgressCallOptions {
  workers?: number;
  onProgress?: (done: number, total: number) => void;
  /** False once the screen no longer wants the outcome: the remaining plans are not started. */
  isCurrent?: () => boolean;
  /** The cache as read from the practice folder. */
  cache?: SweepCache;
}

export async function runSweepSession(
  targets: SweepTarget[],
  options: SweepSessionOptions = {},
): Promise<SweepSession> {
  const total = targets.length;
  const clients = Array.from(
    { length: Math.max(1, Math.min(options.workers ?? SWEEP_WORKERS, total)) },
    () => new ProgressCallClient(options),
  );
  const results: (PlanSweepResult | null)[] = new Array(total).fill(null);
  const failures: SweepSession['failures'] = [];
  const entries: Record<string, SweepCacheEntry> = {};
  let simulated = 0;
  let next = 0;
  let done = 0;
  const current = options.isCurrent ?? (() => true);
  const keep = (path: string, key: SweepCacheKey, entry: Omit<SweepCacheEntry, keyof SweepCacheKey>) => {
    if (key.refDataFingerprint !== null) entries[path] = { ...key, ...entry };
  };
  const lane = async (client: ProgressCallClient) => {
    while (next < total && current()) {
      const i = next++;
      const t = targets[i];
      const result = (rows: PlanSweepResult['rows'], fromCache: boolean, openings?: unknown[]): PlanSweepResult => ({
        clientName: t.clientName,
        clientId: t.clientId,
        clientDir: t.clientDir,
        planName: t.planName,
        planPath: t.planPath,
        rows,
        noBaseline: !t.args.baseline,
        fromCache,
        ...(openings ? { openings } : {}),
      });
      const cached = options.cache?.entries[t.planPath] ?? null;
      const check = cached
        ? await client.run<{ cacheKey: SweepCacheKey; hit: boolean }>('sweepCacheCheck', { ...t.args, cached })
        : null;
      if (cached && check?.result?.hit) {
        results[i] = result(cached.rows, true);
        keep(t.planPath, check.result.cacheKey, {
          sweptAt: cached.sweptAt,
          headlines: cached.headlines,
          rows: cached.rows,
        });
      } else {
        const run = await client.run<PlanSweepOutcome>('sweepPlan', t.args);
        if (run.result) {
          simulated++;
          results[i] = result(run.result.rows, false, run.result.openings);
          keep(t.planPath, run.result.cacheKey, {
            sweptAt: t.args.sweptAt,
            headlines: run.result.headlines,
            rows: run.result.rows,
          });
        } else failures.push({ planPath: t.planPath, error: run.error ?? 'The plan could not be swept.' });
      }
      done++;
      if (current()) options.onProgress?.(done, total);
    }
  };
  try {
    await Promise.all(clients.map(lane));
  } finally {
    for (const c of clients) c.terminate();
  }
  const kept = results.filter((r): r is PlanSweepResult => r !== null);
  return { results: kept, simulated, total, failures, cache: { version: 1, entries } };
}

// The book sweep in the background: each plan's projection, readiness, checklist and
// rows run in a small pool of progress workers (one plan per worker at a time), so the
// page stays free while a book of a few hundred plans is re-checked. Progress is the
// number of plans finished. Without workers the plans run on the page, one per timer.
import type { PlanSweepArgs, PlanSweepOutcome } from '../core/monitoring';
import type { PlanSweepResult } from '../core/practice';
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
}

export interface SweepSessionOptions extends ProgressCallOptions {
  workers?: number;
  onProgress?: (done: number, total: number) => void;
  /** False once the screen no longer wants the outcome: the remaining plans are not started. */
  isCurrent?: () => boolean;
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
  let next = 0;
  let done = 0;
  const current = options.isCurrent ?? (() => true);
  const lane = async (client: ProgressCallClient) => {
    while (next < total && current()) {
      const i = next++;
      const t = targets[i];
      const run = await client.run<PlanSweepOutcome>('sweepPlan', t.args);
      if (run.result) {
        results[i] = {
          clientName: t.clientName,
          clientId: t.clientId,
          clientDir: t.clientDir,
          planName: t.planName,
          planPath: t.planPath,
          rows: run.result.rows,
          noBaseline: !t.args.baseline,
          fromCache: false,
          openings: run.result.openings,
        };
      } else failures.push({ planPath: t.planPath, error: run.error ?? 'The plan could not be swept.' });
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
  return { results: kept, simulated: kept.length, total, failures };
}

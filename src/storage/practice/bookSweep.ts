// The book sweep as both practice screens run it: each plan of the chosen clients against
// its client's latest meeting snapshot and thresholds, in the background session with the
// practice folder's sweep cache, then the cache written back, the plans that could not be
// swept logged, and every client's connected-account rows put in front of its plans' rows.
// The Practice Worklist and Client Outreach differ only in which clients they hand over
// and in what they draw from the results.
import type { VelCore } from '../../core';
import type { Plan } from '../../core/generated/plan';
import * as monitoring from '../../core/monitoring';
import * as rules from '../../core/practice';
import type { PlanSweepResult } from '../../core/practice';
import { logRecovered } from '../log';
import { runSweepSession, type SweepSessionOptions, type SweepTarget } from '../../workers/sweepSession';
import { readClientRecord } from './clients';
import { withConnectRows } from './connect';
import type { PracticeFileAccess } from './fileAccess';
import type { CatalogClient } from './scan';
import { listSnapshots } from './snapshots';
import { readSweepCacheFile, writeSweepCacheFile } from './sweepCache';

export interface BookSweepArgs {
  /** The practice folder: where the cache lives and which clients are the demo's. */
  workspace: string;
  /** The clients to sweep, in catalog order. Demo clients are left out unless the folder is the demo practice. */
  clients: CatalogClient[];
  fs: PracticeFileAccess;
  /**
   * The parsed plan at a path, or null to leave it out of the sweep. A plan the catalog
   * marked unreadable is never asked for. A throw ends the sweep with that error.
   */
  planAt: (planPath: string) => Promise<Plan | null>;
  refData: unknown;
  /** The reference data's fingerprint; without one nothing is cached. */
  fingerprint: string | null;
  /** The practice's threshold overrides (the firm setting `sweepTolerances`), as stored. */
  firmTolerances: unknown;
  /** ISO time of the sweep; its year is the projection year and the year plan balances stand in. */
  sweptAt: string;
  /** The screen's log tag: a plan that could not be swept is recorded under `{tag}.sweep`. */
  tag: string;
  /** Called with the number of plans once the targets are known, before any is swept. */
  onStart?: (total: number) => void;
}

export interface BookSweep {
  /** Each plan's result, connected-account rows first; a plan that failed keeps its connected-account rows. */
  results: PlanSweepResult[];
  /** Plans projected afresh (the rest came from the cache). */
  simulated: number;
  total: number;
  /** The plans that parsed, by path. */
  plans: Map<string, Plan>;
  /**
   * Set when plans were there to sweep and none of them could be: the sweep as a whole did
   * not finish. The connected-account rows are in `results` all the same, since they do
   * not depend on the plans' projections.
   */
  error: string | null;
}

export type BookSweepOptions = Pick<SweepSessionOptions, 'isCurrent' | 'onProgress' | 'createWorker' | 'pageCore'>;

/** Null when the screen stopped wanting the outcome (`isCurrent` turned false) part-way. */
export async function sweepBook(
  core: VelCore,
  args: BookSweepArgs,
  options: BookSweepOptions = {},
): Promise<BookSweep | null> {
  const { fs, workspace } = args;
  const current = options.isCurrent ?? (() => true);
  const year = Number(args.sweptAt.slice(0, 4));
  const demoFolder = rules.isExampleWorkspace(core, workspace);
  const targets: SweepTarget[] = [];
  const plans = new Map<string, Plan>();
  const swept: CatalogClient[] = [];
  for (const client of args.clients) {
    if (!demoFolder && client.dirPath && rules.isExampleClientPath(core, workspace, client.dirPath)) continue;
    swept.push(client);
    let record: unknown = null;
    let baseline: rules.SweepHeadlines | null = null;
    if (client.dirPath) {
      record = (await readClientRecord(core, client.dirPath, fs).catch(() => ({ record: null }))).record;
      const latest = (await listSnapshots(core, client.dirPath, fs))[0];
      if (latest) baseline = monitoring.manifestHeadlines(core, latest.manifest);
    }
    const clientOverrides = (record as { sweepTolerances?: unknown } | null)?.sweepTolerances ?? null;
    const tolerances = monitoring.resolveTolerances(core, args.firmTolerances ?? null, clientOverrides).values;
    for (const p of client.plans) {
      if (p.error) continue;
      const plan = await args.planAt(p.filePath);
      if (!plan) continue;
      plans.set(p.filePath, plan);
      targets.push({
        clientName: client.displayName,
        clientId: client.id,
        clientDir: client.dirPath,
        planName: p.planName,
        planPath: p.filePath,
        args: {
          plan,
          refData: args.refData,
          asOfYear: year,
          sweptAt: args.sweptAt,
          baseline,
          tolerances,
          clientRecord: record,
          fingerprint: args.fingerprint,
        },
      });
    }
  }
  if (!current()) return null;
  args.onStart?.(targets.length);
  const cache = await readSweepCacheFile(core, workspace, fs, 'agencySweepSession');
  const session = await runSweepSession(targets, { ...options, isCurrent: current, cache });
  if (!current()) return null;
  await writeSweepCacheFile(workspace, fs, session.cache, 'agencySweepSession');
  for (const f of session.failures) logRecovered(`${args.tag}.sweep`, new Error(`${f.planPath}: ${f.error}`));
  const error = session.failures.length > 0 && session.results.length === 0 ? session.failures[0].error : null;
  // Connected-account rows are read afresh every sweep: their files change without the plan changing.
  const results = await withConnectRows(core, fs, { clients: swept, plans, results: session.results, year });
  return { results, simulated: session.simulated, total: session.total, plans, error };
}

// Connected accounts in a client folder: connect-snapshot.json, which a balance feed
// outside this program delivers and the program only reads, and connect-match.json, the
// adviser's confirmations beside it. Both are read and the match file written only in a
// real client folder directly inside the practice folder. A match file that could not
// be read is never overwritten: confirmations still on disk would be lost.
import type { VelCore } from '../../core';
import {
  CONNECT_MATCH_FILE,
  CONNECT_SNAPSHOT_FILE,
  connectMatchText,
  connectSweepRows,
  emptyConnectMatch,
  parseConnectSnapshot,
  readConnectMatch,
  type ConnectFileRead,
  type ConnectMatch,
  type ConnectSnapshot,
} from '../../core/connect';
import type { Plan } from '../../core/generated/plan';
import type { PlanSweepResult } from '../../core/practice';
import { logRecovered } from '../log';
import { assertClientFolder, messageOf, type PracticeFileAccess } from './fileAccess';
import type { CatalogClient } from './scan';

export const CONNECT_MATCH_SAVE_REFUSED =
  'Refusing to save: the existing connected-accounts match file could not be read, and writing now would replace confirmations that are still on disk. Fix or move the file first.';

export type ConnectPanelRead =
  | { kind: 'none' }
  | { kind: 'unreadable'; detail: string }
  | { kind: 'read'; snapshot: ConnectSnapshot; match: ConnectMatch; matchError: string | null };

/**
 * The two files of a client folder as the Connections tab shows them. No snapshot: nothing
 * is connected. A snapshot that cannot be opened or read: unreadable, nothing else read. A
 * match file that is missing is the empty one; one that cannot be read gives the empty one
 * and the load error, which stops every change.
 */
export async function readConnectPanel(
  core: VelCore,
  workspace: string,
  clientDir: string,
  fs: PracticeFileAccess,
): Promise<ConnectPanelRead> {
  await assertClientFolder(core, fs, workspace, clientDir);
  const snapshotPath = fs.join(clientDir, CONNECT_SNAPSHOT_FILE);
  if (!(await fs.exists(snapshotPath))) return { kind: 'none' };
  let snapshot: ConnectSnapshot;
  try {
    const parsed = parseConnectSnapshot(core, await fs.readText(snapshotPath));
    if (!parsed.snapshot) throw new Error(parsed.error ?? 'The connected-accounts file could not be read.');
    snapshot = parsed.snapshot;
  } catch (e) {
    logRecovered('connectAccounts.load', e);
    return { kind: 'unreadable', detail: messageOf(e) };
  }
  const matchPath = fs.join(clientDir, CONNECT_MATCH_FILE);
  if (!(await fs.exists(matchPath)))
    return { kind: 'read', snapshot, match: emptyConnectMatch(core), matchError: null };
  let text: string;
  try {
    text = await fs.readText(matchPath);
  } catch (e) {
    return {
      kind: 'read',
      snapshot,
      match: emptyConnectMatch(core),
      matchError: `The connected-accounts match file could not be opened: ${messageOf(e)}`,
    };
  }
  const read = readConnectMatch(core, text);
  return { kind: 'read', snapshot, match: read.match, matchError: read.error };
}

/** Writes the match file whole (through a temporary sibling), unless its last read failed. */
export async function saveConnectMatch(
  core: VelCore,
  workspace: string,
  clientDir: string,
  fs: PracticeFileAccess,
  match: ConnectMatch,
  loadError: string | null,
): Promise<void> {
  if (loadError) throw new Error(CONNECT_MATCH_SAVE_REFUSED);
  await assertClientFolder(core, fs, workspace, clientDir);
  await fs.writeTextAtomic(fs.join(clientDir, CONNECT_MATCH_FILE), connectMatchText(core, match));
}

async function readForSweep(fs: PracticeFileAccess, path: string, tag: string): Promise<ConnectFileRead> {
  let present: boolean;
  try {
    present = await fs.exists(path);
  } catch (e) {
    logRecovered('bookSweep.connect.exists', e);
    return null;
  }
  if (!present) return null;
  try {
    return { text: await fs.readText(path) };
  } catch (e) {
    logRecovered(tag, e);
    return { failed: true };
  }
}

/**
 * The sweep's results with each client's connected-account rows in front of its plans'
 * rows, in catalog order. A plan without a result (it could not be read or swept) gets a
 * result of its connected-account rows alone when there are any; `plans` holds the plans
 * that parsed, whose accounts the balances are compared against.
 */
export async function withConnectRows(
  core: VelCore,
  fs: PracticeFileAccess,
  args: {
    clients: CatalogClient[];
    plans: ReadonlyMap<string, Plan>;
    results: PlanSweepResult[];
    /** The sweep's year, the year the plan's balances stand in. */
    year: number;
  },
): Promise<PlanSweepResult[]> {
  const byPath = new Map(args.results.map((r) => [r.planPath, r]));
  const out: PlanSweepResult[] = [];
  const placed = new Set<string>();
  for (const client of args.clients) {
    let rows: PlanSweepResult['rows'][] | null = null;
    if (client.dirPath && client.plans.length > 0) {
      const snapshot = await readForSweep(
        fs,
        fs.join(client.dirPath, CONNECT_SNAPSHOT_FILE),
        'bookSweep.connect.snapshot',
      );
      if (snapshot) {
        const match = await readForSweep(fs, fs.join(client.dirPath, CONNECT_MATCH_FILE), 'bookSweep.connect.matches');
        rows = connectSweepRows(core, {
          snapshot,
          match,
          plans: client.plans.map((p) => args.plans.get(p.filePath) ?? null),
          year: args.year,
        }).rows;
      }
    }
    client.plans.forEach((p, i) => {
      const connect = rows?.[i] ?? [];
      const result = byPath.get(p.filePath);
      if (result) {
        out.push(connect.length > 0 ? { ...result, rows: [...connect, ...result.rows] } : result);
        placed.add(p.filePath);
      } else if (connect.length > 0) {
        out.push({
          clientName: client.displayName,
          clientId: client.id,
          clientDir: client.dirPath,
          planName: p.planName,
          planPath: p.filePath,
          rows: connect,
          noBaseline: false,
          fromCache: false,
        });
      }
    });
  }
  for (const r of args.results) if (!placed.has(r.planPath)) out.push(r);
  return out;
}

// The catalog's scan of the practice folder: one row per client folder and per plan
// lying loose in it, read afresh each time except plan files whose time and size are
// unchanged since the last scan (the stat cache); the folder check; and the replacement
// of legacy client ids by generated ones.
import type { VelCore } from '../../core';
import type { Plan } from '../../core/plan';
import * as rules from '../../core/practice';
import {
  firmDefaultDifferences,
  mapWithConcurrency,
  planSummary,
  sameStat,
  type PlanFolderEntry,
} from '../firmDefaults';
import {
  planFilesAmong,
  type FirmDefaults,
  type HouseViewDifference,
  type PlanCatalogFacts,
  type PlanSummary,
} from '../firmDefaults';
import { logRecovered } from '../log';
import {
  ENCRYPTED_PLAN_REJECTED,
  inspectPlanFile,
  isPlanFileName,
  PLAN_FILE_EXTENSION,
  WORKING_COPY_NAME,
} from '../planFile';
import { CLIENT_FILE, clientDisplayName, readClientRecord, withClientRecordWrite, type ClientRecord } from './clients';
import {
  messageOf,
  type FileStat,
  type FolderSnapshot,
  type PracticeFileAccess,
  type PrefetchedFile,
} from './fileAccess';

/** At most this many client folders, and plan files of one folder, are read at a time. */
export const SCAN_CONCURRENCY = 8;

export interface CatalogClient {
  id: string;
  externalId: string | null;
  inactive: boolean;
  dateOfDeath: string | null;
  displayName: string;
  dirPath: string | null;
  unfiled: boolean;
  plans: PlanFolderEntry[];
  note: string | null;
  nextReview: string | null;
  primaryAgent: string | null;
  secondaryAgent: string | null;
  thirdAgent: string | null;
  prospect: boolean;
  anchor: string | null;
  anchorOther: string | null;
  objectiveOther: string | null;
  error: string | null;
  hasRecord: boolean;
  unrecognized: boolean;
}

interface CachedPlan {
  stat: FileStat;
  planName: string;
  individuals: string[];
  refDataFingerprint: string | null;
  lastSavedByAppVersion: string | null;
  driftFromHouseView: HouseViewDifference[];
  error: string | null;
}
export type ScanCache = Map<string, CachedPlan>;

export interface ScanResult {
  clients: CatalogClient[];
  warnings: string[];
  cache: ScanCache;
}

export interface ScanOptions {
  cache?: ScanCache | null;
  houseView?: FirmDefaults | null;
  /**
   * Reads what a row shows of a plan file in one step (`planCatalogFacts`) in place of
   * the scan's parser followed by the summary and the house-view comparison: the same
   * facts, without carrying each whole plan out of the core and back in twice. It may
   * answer later (read in a worker of the core), so plan files are read side by side.
   */
  readFacts?: (
    text: string,
    fileName: string,
    houseView: FirmDefaults | null,
  ) => PlanCatalogFacts | Promise<PlanCatalogFacts>;
}

const textOrNull = (v: unknown): string | null => (typeof v === 'string' && v.trim() !== '' ? v : null);

/**
 * The previous scan's plan stats by folder, as `readFolder` takes them: a folder's key is
 * the prefix `join` gives its files, so a path is found under exactly its own folder.
 */
type KnownByFolder = Map<string, Map<string, FileStat>>;

function knownByFolder(cache: ScanCache | null | undefined): KnownByFolder {
  const out: KnownByFolder = new Map();
  for (const [path, entry] of cache ?? []) {
    const cut = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1;
    const prefix = path.slice(0, cut);
    if (!out.has(prefix)) out.set(prefix, new Map());
    out.get(prefix)!.set(path.slice(cut), entry.stat);
  }
  return out;
}

/** What a folder read brings besides the listing: the client record and the plan files. */
const SCAN_WISH = { names: [CLIENT_FILE], suffixes: [PLAN_FILE_EXTENSION], except: [WORKING_COPY_NAME] };

const knownIn = (fs: PracticeFileAccess, folder: string, known: KnownByFolder): Map<string, FileStat> =>
  known.get(fs.join(folder, 'x').slice(0, -1)) ?? new Map();

/**
 * A folder's listing with its client record and plan files read in the same call, when
 * the access object can; null when it cannot or the call fails, and the scan then reads
 * the folder entry by entry (which also reports any failure in its usual words).
 */
async function snapshotOf(
  fs: PracticeFileAccess,
  folder: string,
  known: KnownByFolder,
): Promise<FolderSnapshot | null> {
  if (!fs.readFolder) return null;
  try {
    return await fs.readFolder(folder, { ...SCAN_WISH, known: knownIn(fs, folder, known) });
  } catch {
    return null;
  }
}

/**
 * Every client folder read in one call to the host, when the access object can: each
 * folder's snapshot in order (null for one the host refused, read entry by entry as
 * above). Null when there is no such call or it failed as a whole; the folders are then
 * read one call each. One call, not one per folder: inside the desktop app each call is
 * a round trip through the web view, and hundreds of them cost more than the reading.
 */
async function snapshotsOf(
  fs: PracticeFileAccess,
  folders: string[],
  known: KnownByFolder,
): Promise<(FolderSnapshot | null)[] | null> {
  if (!fs.readFolders || folders.length === 0) return null;
  try {
    return await fs.readFolders(
      folders.map((path) => ({ path, known: knownIn(fs, path, known) })),
      SCAN_WISH,
    );
  } catch (e) {
    logRecovered('agencyClients.readFolders', e);
    return null;
  }
}

/** The client record from a folder read in one call; the record's own read when the call did not bring it. */
async function recordOf(
  core: VelCore,
  dirPath: string,
  fs: PracticeFileAccess,
  snapshot: FolderSnapshot | null,
): Promise<{ record: ClientRecord | null; error: string | null }> {
  if (snapshot && !snapshot.entries.includes(CLIENT_FILE)) return { record: null, error: null };
  const text = snapshot?.read.get(CLIENT_FILE)?.text;
  if (typeof text === 'string') return rules.readClientRecordText(core, text, dirPath);
  return readClientRecord(core, dirPath, fs);
}

async function planEntry(
  core: VelCore,
  path: string,
  fileName: string,
  fs: PracticeFileAccess,
  parsePlan: (text: string) => Plan,
  options: ScanOptions,
  next: ScanCache,
  prefetched?: PrefetchedFile,
): Promise<PlanFolderEntry> {
  let stat: FileStat = { mtimeMs: null, size: null };
  if (prefetched) stat = prefetched.stat;
  else
    try {
      stat = await fs.statFile(path);
    } catch (e) {
      logRecovered('agencyClients.statFile', e);
    }
  const cached = options.cache?.get(path);
  let derived: CachedPlan;
  if (cached && sameStat(cached.stat, stat)) {
    derived = { ...cached, stat };
  } else {
    derived = {
      stat,
      planName: fileName.slice(0, -PLAN_FILE_EXTENSION.length),
      individuals: [],
      refDataFingerprint: null,
      lastSavedByAppVersion: null,
      driftFromHouseView: [],
      error: null,
    };
    let text: string | null = null;
    try {
      text = prefetched?.text ?? (await fs.readText(path));
      let summary: PlanSummary;
      if (options.readFacts) {
        const facts = await options.readFacts(text, fileName, options.houseView ?? null);
        summary = facts;
        derived.driftFromHouseView = facts.differences;
      } else {
        const plan = parsePlan(text);
        summary = planSummary(core, plan, fileName);
        derived.driftFromHouseView = options.houseView ? firmDefaultDifferences(core, plan, options.houseView) : [];
      }
      derived.planName = summary.planName;
      derived.individuals = summary.individuals;
      derived.refDataFingerprint = summary.refDataFingerprint ?? null;
      derived.lastSavedByAppVersion = summary.lastSavedByAppVersion ?? null;
    } catch (e) {
      derived.error = messageOf(e);
      if (text !== null) {
        try {
          if (inspectPlanFile(core, text).kind === 'encrypted') derived.error = ENCRYPTED_PLAN_REJECTED;
        } catch (inspect) {
          logRecovered('agencyClients.inspectEncrypted', inspect);
        }
      }
    }
  }
  next.set(path, derived);
  return {
    filePath: path,
    fileName,
    planName: derived.planName,
    individuals: derived.individuals,
    refDataFingerprint: derived.refDataFingerprint,
    lastSavedByAppVersion: derived.lastSavedByAppVersion,
    lastModifiedMs: stat.mtimeMs,
    note: null,
    nextReview: null,
    driftFromHouseView: derived.driftFromHouseView,
    error: derived.error,
  };
}

function currentAnchor(core: VelCore, record: ClientRecord | null): string | null {
  const history = rules.clientWorkListOf<{ anchor: string }>(core, record, 'anchorHistory');
  return history.length ? history[history.length - 1].anchor : null;
}

/** Scans the practice folder; throws when it cannot be listed. */
export async function scanClients(
  core: VelCore,
  workspace: string,
  fs: PracticeFileAccess,
  parsePlan: (text: string) => Plan,
  options: ScanOptions = {},
): Promise<ScanResult> {
  const known = knownByFolder(options.cache);
  const root = await snapshotOf(fs, workspace, known);
  let files: string[];
  let dirs: string[];
  try {
    [files, dirs] = root
      ? [root.files, root.dirs]
      : await Promise.all([fs.listFiles(workspace), fs.listDirs(workspace)]);
  } catch (e) {
    throw new Error(`Could not read the workspace folder: ${messageOf(e)}`, { cause: e });
  }
  const cache: ScanCache = new Map();
  const warnings: string[] = [];
  const clientDirs = dirs.filter((d) => !rules.isReservedRootDir(core, d));
  const dirPaths = clientDirs.map((name) => fs.join(workspace, name));
  const batch = await snapshotsOf(fs, dirPaths, known);
  const folderRows = await mapWithConcurrency(clientDirs, SCAN_CONCURRENCY, async (name, i) => {
    const dirPath = dirPaths[i];
    const snapshot = batch ? batch[i] : await snapshotOf(fs, dirPath, known);
    let names: string[];
    try {
      names = snapshot ? snapshot.files : await fs.listFiles(dirPath);
    } catch (e) {
      logRecovered('agencyClients.listClientFolder', e);
      warnings.push(`Could not read the folder "${name}".`);
      return null;
    }
    let read: { record: ClientRecord | null; error: string | null };
    try {
      read = await recordOf(core, dirPath, fs, snapshot);
    } catch (e) {
      read = { record: null, error: messageOf(e) };
    }
    if (read.error) warnings.push(`${name}: ${read.error}`);
    const planNames = planFilesAmong(names);
    const plans = await mapWithConcurrency(planNames, SCAN_CONCURRENCY, (file) =>
      planEntry(core, fs.join(dirPath, file), file, fs, parsePlan, options, cache, snapshot?.read.get(file)),
    );
    const r = read.record;
    const row: CatalogClient = {
      id: r?.id ?? rules.legacyClientId(core, dirPath),
      externalId: textOrNull(r?.externalId)?.trim() ?? null,
      inactive: r?.status === 'inactive',
      dateOfDeath: textOrNull(r?.dateOfDeath),
      displayName: clientDisplayName(core, dirPath, r),
      dirPath,
      unfiled: false,
      plans,
      note: textOrNull(r?.note),
      nextReview: textOrNull(r?.nextReview),
      primaryAgent: textOrNull(r?.primaryAgent),
      secondaryAgent: textOrNull(r?.secondaryAgent),
      thirdAgent: textOrNull(r?.thirdAgent),
      prospect: r?.prospect === true,
      anchor: currentAnchor(core, r),
      anchorOther: textOrNull(r?.anchorOther),
      objectiveOther: textOrNull(r?.objectiveOther),
      error: read.error,
      hasRecord: r !== null,
      unrecognized: plans.length === 0 && r === null,
    };
    return row;
  });
  const loose = await mapWithConcurrency(files.filter(isPlanFileName), SCAN_CONCURRENCY, async (file) => {
    const path = fs.join(workspace, file);
    const entry = await planEntry(core, path, file, fs, parsePlan, options, cache, root?.read.get(file));
    const row: CatalogClient = {
      id: rules.legacyClientId(core, path),
      externalId: null,
      inactive: false,
      dateOfDeath: null,
      displayName: entry.planName,
      dirPath: null,
      unfiled: true,
      plans: [entry],
      note: null,
      nextReview: null,
      primaryAgent: null,
      secondaryAgent: null,
      thirdAgent: null,
      prospect: false,
      anchor: null,
      anchorOther: null,
      objectiveOther: null,
      error: null,
      hasRecord: false,
      unrecognized: false,
    };
    return row;
  });
  const clients = [...folderRows.filter((r): r is CatalogClient => r !== null), ...loose].sort((a, b) =>
    a.displayName.localeCompare(b.displayName),
  );
  return { clients, warnings, cache };
}

/** Plain data (rows as the scan builds them) compared by value. */
function sameRowData(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  const ka = Object.keys(a);
  const kb = Object.keys(b);
  if (ka.length !== kb.length) return false;
  const ra = a as Record<string, unknown>;
  const rb = b as Record<string, unknown>;
  return ka.every((k) => Object.prototype.hasOwnProperty.call(rb, k) && sameRowData(ra[k], rb[k]));
}

const rowKey = (row: CatalogClient): string | undefined => row.dirPath ?? row.plans[0]?.filePath;

/**
 * A new scan's rows with every row that equals the last scan's row for the same folder
 * (or loose plan) given as that same object, so a table that draws rows by identity
 * redraws only what changed.
 */
export function keepUnchangedRows(previous: readonly CatalogClient[], next: CatalogClient[]): CatalogClient[] {
  const before = new Map<string, CatalogClient>();
  for (const row of previous) {
    const key = rowKey(row);
    if (key !== undefined) before.set(key, row);
  }
  return next.map((row) => {
    const key = rowKey(row);
    const old = key === undefined ? undefined : before.get(key);
    return old && sameRowData(old, row) ? old : row;
  });
}

export interface StructureIssue {
  kind: 'duplicate-id' | 'missing-identity' | 'damaged-record' | 'unexpected-subdir';
  clientDir: string;
  name: string;
  detail: string;
  canRebuild: boolean;
}

export async function checkAgencyStructure(
  core: VelCore,
  rows: CatalogClient[],
  fs: PracticeFileAccess,
): Promise<StructureIssue[]> {
  const issues: StructureIssue[] = [];
  const folders = rows.filter((r): r is CatalogClient & { dirPath: string } => r.dirPath !== null);
  const byId = new Map<string, CatalogClient[]>();
  for (const row of folders.filter((r) => r.hasRecord)) byId.set(row.id, [...(byId.get(row.id) ?? []), row]);
  for (const [id, group] of byId) {
    if (group.length < 2) continue;
    for (const row of group)
      issues.push({
        kind: 'duplicate-id',
        clientDir: row.dirPath!,
        name: row.displayName,
        detail: `Shares an identity (${id}) with ${group.length - 1} other folder — usually a folder duplicated in Finder. Which one is the original is not something the app can work out.`,
        canRebuild: false,
      });
  }
  for (const row of folders) {
    if (row.error)
      issues.push({
        kind: 'damaged-record',
        clientDir: row.dirPath,
        name: row.displayName,
        detail: row.error,
        canRebuild: true,
      });
    else if (!row.hasRecord)
      issues.push({
        kind: 'missing-identity',
        clientDir: row.dirPath,
        name: row.displayName,
        detail:
          "No client details file yet, so this client's identity is read from the folder name and would change if the folder were renamed.",
        canRebuild: true,
      });
  }
  await mapWithConcurrency(folders, SCAN_CONCURRENCY, async (row) => {
    let subdirs: string[];
    try {
      subdirs = await fs.listDirs(row.dirPath);
    } catch (e) {
      logRecovered('agencyClients.checkSubdirs', e);
      return;
    }
    for (const sub of subdirs)
      if (!rules.isReservedSubdir(core, sub))
        issues.push({
          kind: 'unexpected-subdir',
          clientDir: row.dirPath,
          name: sub,
          detail: `"${sub}" is inside ${row.displayName}'s folder and is not one the app uses. It has been left exactly as it is.`,
          canRebuild: false,
        });
  });
  return issues;
}

export interface LegacyIdReplacement {
  migrated: number;
  created: number;
  damaged: number;
}

/** Gives every readable record that still carries a legacy id a generated one. */
export async function replaceLegacyIds(
  core: VelCore,
  rows: CatalogClient[],
  fs: PracticeFileAccess,
  uuid: () => string = () => crypto.randomUUID(),
): Promise<LegacyIdReplacement> {
  const out: LegacyIdReplacement = { migrated: 0, created: 0, damaged: 0 };
  const targets = rows.filter((r) => r.dirPath && r.hasRecord && rules.clientIdKind(core, r.id).isLegacy);
  for (const row of targets) {
    const dir = row.dirPath!;
    await withClientRecordWrite(dir, fs, async (path) => {
      if (!(await fs.exists(path))) {
        await fs.writeTextAtomic(
          path,
          `${JSON.stringify({ version: 1, id: rules.newClientId(core, uuid()) }, null, 2)}\n`,
        );
        out.created++;
        return;
      }
      const read = await readClientRecord(core, dir, fs);
      if (read.error || !read.record) {
        out.damaged++;
        return;
      }
      if (!rules.clientIdKind(core, read.record.id).isLegacy) return;
      const record = { ...read.record, id: rules.newClientId(core, uuid()) };
      await fs.writeTextAtomic(path, `${JSON.stringify(record, null, 2)}\n`);
      out.migrated++;
    });
  }
  return out;
}

/**
 * The screen's scan: scan with the kept cache, replace legacy ids and scan again without
 * the cache when any were replaced. A scan overtaken by a newer one (`isCurrent` false
 * when it ends) is dropped: its result is null and must not be drawn.
 */
export async function scanAndRepair(
  core: VelCore,
  workspace: string,
  fs: PracticeFileAccess,
  parsePlan: (text: string) => Plan,
  options: ScanOptions & { isCurrent?: () => boolean } = {},
): Promise<ScanResult | null> {
  let result = await scanClients(core, workspace, fs, parsePlan, options);
  const replaced = await replaceLegacyIds(core, result.clients, fs);
  if (replaced.migrated + replaced.created > 0)
    // Only client records were rewritten: the stat cache still knows which plans changed.
    result = await scanClients(core, workspace, fs, parsePlan, { ...options, cache: result.cache });
  return options.isCurrent && !options.isCurrent() ? null : result;
}

// The client store: client.json in each client folder. Writes to one record queue behind
// each other in this window and take a named lock shared by the program's windows; each
// re-reads the file inside the lock, merges (the core's rule) and writes atomically. A
// damaged record is never overwritten: it is copied aside and the write refused.
import type { VelCore } from '../../core';
import * as rules from '../../core/practice';
import type { ClientRecord } from '../../core/practice';
import type { Plan } from '../../core/generated/plan';
import { changeClientRecordText, type WorkflowChange } from '../../core/workspace';
import { logRecovered } from '../log';
import { isPlanFileName } from '../planFile';
import { assertClientFolder, messageOf, type PracticeFileAccess } from './fileAccess';

export type { ClientRecord };

export const CLIENT_FILE = 'client.json';

export interface ClientRead {
  record: ClientRecord | null;
  error: string | null;
}

const clientPath = (fs: PracticeFileAccess, clientDir: string) => fs.join(clientDir, CLIENT_FILE);

export async function readClientRecord(core: VelCore, clientDir: string, fs: PracticeFileAccess): Promise<ClientRead> {
  const path = clientPath(fs, clientDir);
  if (!(await fs.exists(path))) return { record: null, error: null };
  return rules.readClientRecordText(core, await fs.readText(path), clientDir);
}

const queues = new Map<string, Promise<unknown>>();

interface LockManager {
  request<T>(name: string, options: { mode: 'exclusive' }, task: () => Promise<T>): Promise<T>;
}

function lockManager(): LockManager | null {
  const nav = (globalThis as { navigator?: { locks?: LockManager } }).navigator;
  return nav?.locks && typeof nav.locks.request === 'function' ? nav.locks : null;
}

/** Runs `task` (given the record's path) in the record's queue and lock. */
export function withClientRecordWrite<T>(
  clientDir: string,
  fs: PracticeFileAccess,
  task: (path: string) => Promise<T>,
): Promise<T> {
  const path = clientPath(fs, clientDir);
  const previous = queues.get(path) ?? Promise.resolve();
  const run = previous
    .catch((e) => logRecovered('agencyClients.queueAfterFailedWrite', e))
    .then(() => {
      const locks = lockManager();
      return locks ? locks.request(`vel-client-record:${path}`, { mode: 'exclusive' }, () => task(path)) : task(path);
    });
  const settled = run.catch(() => undefined);
  queues.set(path, settled);
  void settled.then(() => {
    if (queues.get(path) === settled) queues.delete(path);
  });
  return run;
}

export async function writeClientRecordText(fs: PracticeFileAccess, path: string, text: string): Promise<void> {
  await fs.writeTextAtomic(path, text);
}

const recordText = (record: unknown) => `${JSON.stringify(record, null, 2)}\n`;

/** Copies a damaged record aside; the copy's path, or null when it could not be made. */
async function backUpUnreadable(
  core: VelCore,
  clientDir: string,
  fs: PracticeFileAccess,
  now: Date,
): Promise<string | null> {
  try {
    const copy = fs.join(clientDir, rules.clientCorruptCopyName(core, now.toISOString()));
    await fs.writeTextNew(copy, await fs.readText(clientPath(fs, clientDir)));
    return copy;
  } catch (e) {
    logRecovered('agencyClients.backUpUnreadableRecord', e);
    return null;
  }
}

/** Copies a damaged record aside and raises the refusal; nothing is written over it. */
async function refuseUnreadable(
  core: VelCore,
  clientDir: string,
  fs: PracticeFileAccess,
  now: Date,
  error: string,
): Promise<never> {
  const copy = await backUpUnreadable(core, clientDir, fs, now);
  throw new Error(
    `Client details could not be read, so they were not changed. ${error}${
      copy
        ? ` A recovery copy was saved at ${copy}.`
        : ' A recovery copy could not be created; the original file was left unchanged.'
    }`,
  );
}

async function writeMerged(
  core: VelCore,
  clientDir: string,
  fs: PracticeFileAccess,
  mode: 'write' | 'mutate',
  patchOf: (current: ClientRecord | null) => Record<string, unknown>,
  now: Date,
): Promise<ClientRecord> {
  return withClientRecordWrite(clientDir, fs, async (path) => {
    const current = await readClientRecord(core, clientDir, fs);
    if (current.error) await refuseUnreadable(core, clientDir, fs, now, current.error);
    const record = rules.mergeClientRecord(
      core,
      current.record,
      patchOf(current.record),
      mode,
      rules.legacyClientId(core, clientDir),
    );
    await writeClientRecordText(fs, path, recordText(record));
    return record;
  });
}

/** Writes a patch; work lists are united with the stored ones by their keys. */
export function writeClientRecord(
  core: VelCore,
  clientDir: string,
  patch: Record<string, unknown>,
  fs: PracticeFileAccess,
  now = new Date(),
): Promise<ClientRecord> {
  return writeMerged(core, clientDir, fs, 'write', () => patch, now);
}

/** Writes what `updater` makes of the stored record; its work lists replace the stored ones. */
export function mutateClientRecord(
  core: VelCore,
  clientDir: string,
  updater: (current: ClientRecord | null) => Record<string, unknown>,
  fs: PracticeFileAccess,
  now = new Date(),
): Promise<ClientRecord> {
  return writeMerged(core, clientDir, fs, 'mutate', updater, now);
}

/** What a household workflow write needs besides its change: its time, and for an approval the plan. */
export interface WorkflowWriteContext {
  at: string;
  plan?: Plan;
  /** The reference data's fingerprint, when the plan is projected with other than the built-in tables. */
  refData?: string;
}

/**
 * One household workflow write, as `mutateClientRecord` with the change's own patch but in
 * one core call: the stored text goes in, the text to write comes out, so a record
 * carrying many agreed plans (each a whole plan, twice) is read and written once per
 * write. 'stale-stack' when the stack was arranged from a revision that is no longer the
 * stored one (nothing written).
 */
export function changeClientRecord(
  core: VelCore,
  clientDir: string,
  change: WorkflowChange,
  fs: PracticeFileAccess,
  context: WorkflowWriteContext,
  now = new Date(),
): Promise<'written' | 'stale-stack'> {
  return withClientRecordWrite(clientDir, fs, async (path) => {
    const text = (await fs.exists(path)) ? await fs.readText(path) : null;
    const outcome = changeClientRecordText(core, { text, folderPath: clientDir, change, ...context });
    if (outcome.damaged !== null) return refuseUnreadable(core, clientDir, fs, now, outcome.damaged);
    if (outcome.staleStack || outcome.text === null) return 'stale-stack';
    await writeClientRecordText(fs, path, outcome.text);
    return 'written';
  });
}

/** Makes sure the folder has a readable record with a generated id; a damaged one is copied aside first. */
export function rebuildClient(
  core: VelCore,
  clientDir: string,
  fs: PracticeFileAccess,
  uuid: () => string = () => crypto.randomUUID(),
  now = new Date(),
): Promise<ClientRecord> {
  return withClientRecordWrite(clientDir, fs, async (path) => {
    const current = await readClientRecord(core, clientDir, fs);
    if (current.error) {
      const copy = await backUpUnreadable(core, clientDir, fs, now);
      if (!copy)
        throw new Error(
          `Client details could not be read, and a recovery copy could not be made, so they were not changed. ${current.error}`,
        );
    }
    const kept = current.record ?? {};
    const id =
      current.record && !rules.clientIdKind(core, current.record.id).isLegacy
        ? current.record.id
        : rules.newClientId(core, uuid());
    const record = { ...kept, version: 1, id } as ClientRecord;
    await writeClientRecordText(fs, path, recordText(record));
    return record;
  });
}

export type CreateClientResult = { ok: true; dirPath: string; record: ClientRecord } | { ok: false; reason: string };

/**
 * Makes a new client folder and its record. The folder is created exclusively, so two
 * advisers creating the same client cannot replace each other's id.
 */
export async function createClient(
  core: VelCore,
  workspace: string,
  name: string,
  fs: PracticeFileAccess,
  externalId?: string | null,
  uuid: () => string = () => crypto.randomUUID(),
): Promise<CreateClientResult> {
  let existing: string[];
  try {
    existing = await fs.listDirs(workspace);
  } catch (e) {
    return { ok: false, reason: `Could not read the Agency Root folder: ${messageOf(e)}` };
  }
  const checked = rules.newClientFolderName(core, name, existing);
  if (!checked.name) return { ok: false, reason: checked.reason ?? '' };
  const dirPath = fs.join(workspace, checked.name);
  try {
    await fs.makeDir(dirPath, { exclusive: true });
    const record: ClientRecord = { version: 1, id: rules.newClientId(core, uuid()) };
    const external = externalId?.trim();
    if (external) record.externalId = external;
    await fs.writeTextNew(fs.join(dirPath, CLIENT_FILE), recordText(record));
    return { ok: true, dirPath, record };
  } catch (e) {
    return { ok: false, reason: `Could not create the client folder: ${messageOf(e)}` };
  }
}

/** A free folder name for `wanted` in the practice folder, or null. */
export async function uniqueClientFolderName(
  core: VelCore,
  workspace: string,
  wanted: string,
  fs: PracticeFileAccess,
): Promise<string | null> {
  let existing: string[] | null;
  try {
    existing = await fs.listDirs(workspace);
  } catch {
    existing = null;
  }
  return rules.uniqueClientFolderName(core, wanted, existing);
}

export function clientDisplayName(core: VelCore, clientDir: string, record: ClientRecord | null): string {
  const name = typeof record?.displayName === 'string' ? record.displayName.trim() : '';
  return name || rules.baseName(core, clientDir);
}

export interface ForeignLock {
  user: string;
  host: string;
}

export type ArchiveResult = { ok: true; landedAt: string } | { ok: false; reason: string };

function localStamp(at: Date): string {
  const two = (n: number) => String(n).padStart(2, '0');
  return `${at.getFullYear()}-${two(at.getMonth() + 1)}-${two(at.getDate())}-${two(at.getHours())}${two(at.getMinutes())}`;
}

/** Moves a client folder whole into _Vel/archive, unless a colleague has one of its plans open. */
export async function archiveClient(
  core: VelCore,
  args: {
    workspace: string;
    clientDir: string;
    fs: PracticeFileAccess;
    foreignLock: (planPath: string) => Promise<ForeignLock | null>;
    now?: Date;
  },
): Promise<ArchiveResult> {
  const { workspace, clientDir, fs } = args;
  try {
    await assertClientFolder(core, fs, workspace, clientDir);
  } catch {
    return { ok: false, reason: 'That folder is not a client folder in this Agency Root.' };
  }
  let plans: string[];
  try {
    plans = (await fs.listFiles(clientDir)).filter(isPlanFileName);
  } catch (e) {
    return { ok: false, reason: `Could not read the client's folder: ${messageOf(e)}` };
  }
  for (const name of plans) {
    const lock = await args.foreignLock(fs.join(clientDir, name));
    if (lock)
      return {
        ok: false,
        reason: `${name} appears to be open by ${lock.user} on ${lock.host}. Archiving now would move the folder out from under them — ask them to close it first.`,
      };
  }
  const archive = fs.join(fs.join(workspace, '_Vel'), 'archive');
  try {
    await fs.makeDir(archive);
  } catch (e) {
    return { ok: false, reason: `Could not create the archive folder: ${messageOf(e)}` };
  }
  const name = rules.baseName(core, clientDir);
  let target = fs.join(archive, name);
  if (await fs.exists(target)) {
    target = fs.join(archive, `${name} (archived ${localStamp(args.now ?? new Date())})`);
    if (await fs.exists(target))
      return {
        ok: false,
        reason: 'An archive of this client from this same minute already exists. Try again in a moment.',
      };
  }
  try {
    await fs.renameDir(clientDir, target);
  } catch (e) {
    return { ok: false, reason: `Could not move the folder: ${messageOf(e)}` };
  }
  return { ok: true, landedAt: target };
}

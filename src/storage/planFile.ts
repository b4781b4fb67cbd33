// Plan files on disk: open, save, save as, rename, copy, delete, reveal, and the
// working copy. The format itself (wrapper, stamp, hash, names, the reader) is the
// core's; this module moves text between it and the host's disk.
import type { VelCore } from '../core';
import type { Plan } from '../core/plan';
import { currentRefDataFingerprint } from '../core/refdata';
import * as format from '../core/storage';
import * as practice from '../core/practice';
import type { EncryptionHeader, ParsedPlanFile, PlanFileInspection } from '../core/storage';
import type { FileKey } from './fileCipher';
import { fileHost } from './fileHost';
import { readWorkspaceFolder } from './firmDefaults';
import { logRecovered, messageOf } from './log';

export type { FileKey, ParsedPlanFile, PlanFileInspection };

export const PLAN_FILE_EXTENSION = '.velplan.json';
export const WORKING_COPY_NAME = 'working.velplan.json';
/** A saved plan's file name: the plan ending, and not the working copy. */
export const isPlanFileName = (name: string) => name.endsWith(PLAN_FILE_EXTENSION) && name !== WORKING_COPY_NAME;
/** Files above this size are refused before they are read (the core holds the same limit). */
export const MAX_PLAN_FILE_BYTES = 20 * 1024 * 1024;
const TOO_LARGE = 'File is too large to be a plan file (over 20 MB).';
const DIALOG_FILTERS = [{ name: 'Retirement Plan', extensions: ['json'] }];

export const ENCRYPTED_PLAN_REJECTED =
  'This plan file is password-protected. The practice edition does not open protected plans — open it in the personal edition, remove the password, and save it again.';
const DAMAGED_HEADER =
  'This file looks password-protected but its encryption details are damaged, so no password can open it.';

export class EncryptedPlanRejectedError extends Error {
  constructor(readonly path: string) {
    super(ENCRYPTED_PLAN_REJECTED);
    this.name = 'EncryptedPlanRejectedError';
  }
}

export class PlanFileLockedError extends Error {
  constructor(
    readonly header: EncryptionHeader,
    readonly path?: string,
  ) {
    super(`"${header.planName}" is password-protected.`);
    this.name = 'PlanFileLockedError';
  }
}

/** The session's protected-file key: this edition opens and writes no protected file, so it stays null. */
let sessionFileKey: FileKey | null = null;

export function setSessionFileKey(key: FileKey | null): void {
  sessionFileKey = key;
}

export function currentFileKey(): FileKey | null {
  return sessionFileKey;
}

export type SaveAsResult = { path: string; filename: string } | { refused: string } | undefined;

export function wasRefused(value: unknown): value is { refused: string } {
  return typeof value === 'object' && value !== null && 'refused' in value;
}

/** Backslashes become "/"; every path this module receives passes through here. */
export function normPath(path: string): string {
  return path.replace(/\\/g, '/');
}

function folderOf(path: string): string {
  const slash = path.lastIndexOf('/');
  return slash < 0 ? '' : path.slice(0, slash);
}

function baseNameOf(path: string): string {
  return path.slice(path.lastIndexOf('/') + 1);
}

export function hashText(core: VelCore, text: string): string {
  return format.hashText(core, text);
}

export function planContentHash(core: VelCore, plan: unknown): string {
  return format.planContentHash(core, plan);
}

export function inspectPlanFile(core: VelCore, text: string): PlanFileInspection {
  return format.inspectPlanFile(core, text);
}

export function parsePlanFile(core: VelCore, text: string): ParsedPlanFile {
  return format.parsePlanFile(core, text);
}

/**
 * Reads a file that may be protected. This edition holds no key, so a protected file
 * ends here with PlanFileLockedError (or the damaged-header sentence).
 */
export async function parsePlanFileWithKey(core: VelCore, text: string, key: FileKey | null): Promise<ParsedPlanFile> {
  let root: unknown;
  try {
    root = JSON.parse(text);
  } catch {
    return parsePlanFile(core, text);
  }
  if (!format.hasEncryptionBlock(core, root)) return parsePlanFile(core, text);
  const header = format.readEncryptionHeader(core, root);
  if (!header) throw new Error(DAMAGED_HEADER);
  void key;
  throw new PlanFileLockedError(header);
}

/** The stamped plan file of `plan` as text (always plain). */
export function planFileText(core: VelCore, plan: Plan, now = new Date().toISOString()): string {
  return format.buildPlanFileText(core, plan, {
    exportedAt: now,
    refDataFingerprint: currentRefDataFingerprint(),
    stamp: true,
  }).text;
}

function buildText(core: VelCore, plan: Plan, key: FileKey | null | undefined) {
  const resolved = key === undefined ? sessionFileKey : key;
  // Protected saves are not offered in this edition; a key reaching here must not be
  // answered with a plaintext file the user believes protected.
  if (resolved) throw new Error('Password-protected saving is not available in this edition. Nothing was written.');
  return format.buildPlanFileText(core, plan, {
    exportedAt: new Date().toISOString(),
    refDataFingerprint: currentRefDataFingerprint(),
    stamp: true,
  });
}

export async function statContentHash(core: VelCore, path: string): Promise<string | null> {
  const host = fileHost();
  if (!host.available()) return null;
  try {
    return hashText(core, await host.readTextFile(normPath(path)));
  } catch (e) {
    logRecovered('planFile.statContentHash', e);
    return null;
  }
}

export async function checkUnchanged(
  core: VelCore,
  path: string,
  known: string | null | undefined,
): Promise<'ok' | 'changed' | 'unknown'> {
  if (!known) return 'unknown';
  const current = await statContentHash(core, path);
  if (current === null) return 'unknown';
  return current === known ? 'ok' : 'changed';
}

/**
 * Replaces the file at `path` with `text`. The host writes a temporary sibling,
 * flushes it and renames it over the target, so a failure leaves the old file whole;
 * there is no fall-back that writes the target directly.
 */
export async function atomicWriteText(path: string, text: string): Promise<void> {
  try {
    await fileHost().writeTextFile(path, text);
  } catch (e) {
    throw new Error(`Could not save to ${path}: ${messageOf(e)} Your previous file is unchanged.`, { cause: e });
  }
}

/** Removes temporaries of this plan left by an interrupted save ("<name>.tmp-…"). */
export async function sweepStaleTmps(path: string, tag: string): Promise<void> {
  const host = fileHost();
  const normal = normPath(path);
  const prefix = `${baseNameOf(normal)}.tmp-`;
  const folder = folderOf(normal);
  let names: string[];
  try {
    names = (await host.readDir(folder || '.')).filter((e) => e.name.startsWith(prefix)).map((e) => e.name);
  } catch (e) {
    logRecovered('planFile.sweepStaleTmps.readDir', e, tag);
    return;
  }
  await Promise.all(
    names.map((name) =>
      host.remove(folder ? `${folder}/${name}` : name).catch((e) => logRecovered('planFile.sweepStaleTmps.remove', e)),
    ),
  );
}

async function readPlanText(path: string): Promise<string> {
  const host = fileHost();
  const info = await host.stat(path);
  if (info.size > MAX_PLAN_FILE_BYTES) throw new Error(TOO_LARGE);
  return host.readTextFile(path);
}

export async function openPlanFromPath(core: VelCore, path: string, key?: FileKey | null): Promise<ParsedPlanFile> {
  const host = fileHost();
  if (!host.available()) throw new Error('Direct file access not available in browser mode.');
  const normal = normPath(path);
  const text = await readPlanText(normal);
  if (inspectPlanFile(core, text).kind === 'encrypted') throw new EncryptedPlanRejectedError(normal);
  void sweepStaleTmps(normal, 'open');
  try {
    return await parsePlanFileWithKey(core, text, key === undefined ? sessionFileKey : key);
  } catch (e) {
    if (e instanceof PlanFileLockedError && !e.path) throw new PlanFileLockedError(e.header, normal);
    throw e;
  }
}

export async function openPlanWithDialog(core: VelCore): Promise<{ path: string; result: ParsedPlanFile } | null> {
  const host = fileHost();
  if (!host.available()) return null;
  const picked = await host.openDialog({ filters: DIALOG_FILTERS });
  if (typeof picked !== 'string') return null;
  const path = normPath(picked);
  return { path, result: await openPlanFromPath(core, path, sessionFileKey) };
}

export async function savePlanInPlace(core: VelCore, path: string, plan: Plan, key?: FileKey | null): Promise<void> {
  if (!fileHost().available()) return;
  const normal = normPath(path);
  await atomicWriteText(normal, buildText(core, plan, key).text);
  void sweepStaleTmps(normal, 'save');
}

/**
 * The practice folder's rule for where a plan may be saved (the folder this device works
 * in): a sentence refuses the path, null allows it.
 */
export async function practiceSaveVerdict(core: VelCore, path: string): Promise<string | null> {
  const verdict = practice.saveTargetVerdict(core, path, readWorkspaceFolder());
  return verdict.ok ? null : (verdict.reason ?? 'That folder cannot hold a plan file.');
}

/**
 * Save As. `saveTargetVerdict` says where a plan may be saved: a sentence refuses the
 * path, null allows it; by default the practice folder's rule.
 */
export async function savePlanAs(
  core: VelCore,
  plan: Plan,
  key?: FileKey | null,
  saveTargetVerdict: (path: string) => Promise<string | null> = (path) => practiceSaveVerdict(core, path),
): Promise<SaveAsResult> {
  const { text, fileName } = buildText(core, plan, key);
  const host = fileHost();
  if (!host.available()) {
    offerDownload(text, fileName);
    return { path: fileName, filename: fileName };
  }
  const picked = await host.saveDialog({ defaultPath: fileName, filters: DIALOG_FILTERS });
  if (!picked) return undefined;
  const path = normPath(picked);
  const refusal = await saveTargetVerdict(path);
  if (refusal) return { refused: refusal };
  await atomicWriteText(path, text);
  return { path, filename: baseNameOf(path) };
}

function offerDownload(text: string, fileName: string): void {
  if (typeof document === 'undefined') return;
  const url = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = fileName;
  a.click();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

export async function renamePlanFileOnDisk(
  core: VelCore,
  path: string,
  newName: string,
): Promise<{ newPath: string } | null> {
  const host = fileHost();
  if (!host.available()) return null;
  const normal = normPath(path);
  const target = format.renameTargetFor(core, normal, newName);
  if (target.path !== normal && (await host.exists(target.path)))
    throw new Error(`A file named "${target.fileName}" already exists in that folder. Choose a different name.`);
  const text = await readPlanText(normal);
  let rewritten = format.renamePlanInText(core, text, newName);
  if (rewritten === null) {
    logRecovered('planFile.renamePlanFile.rewriteName', new Error('The file is not a plan file; its text is kept.'));
    rewritten = text;
  }
  await atomicWriteText(target.path, rewritten);
  if (target.path !== normal)
    await host.remove(normal).catch((e) => logRecovered('planFile.renamePlanFile.removeOld', e));
  return { newPath: target.path };
}

export async function createPlanFileCopy(core: VelCore, path: string): Promise<string> {
  const host = fileHost();
  if (!host.available()) throw new Error('File copy not available in browser mode.');
  const normal = normPath(path);
  const copy = format.copyPathFor(core, normal, new Date().toISOString());
  await atomicWriteText(copy, await readPlanText(normal));
  return copy;
}

export async function deletePlanFileOnDisk(path: string): Promise<boolean> {
  const host = fileHost();
  if (!host.available()) return false;
  try {
    await host.remove(normPath(path));
    return true;
  } catch (e) {
    logRecovered('planFile.deletePlanFileOnDisk', e);
    return false;
  }
}

export async function revealInFolder(path: string): Promise<void> {
  const host = fileHost();
  if (!host.available()) return;
  await host.reveal(normPath(path)).catch((e) => logRecovered('planFile.revealInFolder', e));
}

async function workingCopyPath(): Promise<{ dir: string; path: string }> {
  const dir = await fileHost().appDataDir();
  return { dir, path: `${dir}/${WORKING_COPY_NAME}` };
}

/** Writes the working copy (plain, unstamped); with `clear` set only deletes it. */
export async function saveWorkingCopy(core: VelCore, plan: Plan, clear: boolean): Promise<void> {
  const host = fileHost();
  if (!host.available()) return;
  if (clear) {
    await deleteWorkingCopy();
    return;
  }
  try {
    const { dir, path } = await workingCopyPath();
    if (!(await host.exists(dir))) await host.mkdir(dir, true);
    const { text } = format.buildPlanFileText(core, plan, {
      exportedAt: new Date().toISOString(),
      refDataFingerprint: null,
      stamp: false,
    });
    await atomicWriteText(path, text);
  } catch (e) {
    logRecovered('planFile.saveWorkingCopy', e);
  }
}

export async function loadWorkingCopy(core: VelCore): Promise<Plan | null> {
  const host = fileHost();
  if (!host.available()) return null;
  try {
    const { path } = await workingCopyPath();
    if (!(await host.exists(path))) return null;
    return parsePlanFile(core, await readPlanText(path)).plan;
  } catch (e) {
    logRecovered('planFile.loadWorkingCopy', e);
    return null;
  }
}

/** Deletes the working copy; false (the failure logged) when it could not be deleted. */
export async function deleteWorkingCopy(): Promise<boolean> {
  const host = fileHost();
  if (!host.available()) return true;
  try {
    const { path } = await workingCopyPath();
    if (await host.exists(path)) await host.remove(path);
    return true;
  } catch (e) {
    logRecovered('planFile.deleteWorkingCopy', e);
    return false;
  }
}

/**
 * Whether a path read from inside a file (an heir plan named in a plan, a member of a
 * scenario set) may be opened without asking: it lies directly in the folder of the
 * file that named it, its name ends with `suffix`, and it is not a symbolic link.
 * Otherwise the user picks the file in a dialog.
 */
export async function pathFromFileIsSafe(
  core: VelCore,
  namingFilePath: string,
  candidate: string,
  suffix = PLAN_FILE_EXTENSION,
): Promise<boolean> {
  const folder = folderOf(normPath(namingFilePath));
  if (!format.isPathInFolder(core, folder, candidate, suffix)) return false;
  try {
    return !(await fileHost().lstat(normPath(candidate))).isSymlink;
  } catch {
    return false;
  }
}

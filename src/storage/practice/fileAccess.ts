// The practice folder as every practice operation sees it: one access object handed in
// as an argument, so the stores run over the desktop host or a test's folder alike.
// Every write goes through the host's atomic write (a temporary sibling renamed over the
// target); `writeTextNew` and `writeBinary(…, true)` refuse a name that exists.
import type { VelCore } from '../../core';
import * as rules from '../../core/practice';
import { fileHost, type FileHost } from '../fileHost';

export const CATALOG_NEEDS_DESKTOP =
  'The client catalog needs the desktop app — a browser cannot read a folder on your computer.';
export const SNAPSHOTS_NEED_DESKTOP =
  'Snapshots need the desktop app — a browser cannot write to a folder on your computer.';

export interface FileStat {
  mtimeMs: number | null;
  size: number | null;
}

export interface PracticeFileAccess {
  join(folder: string, name: string): string;
  /** Names of the plain files (dot-files included). */
  listFiles(folder: string): Promise<string[]>;
  /** Names of the sub-folders, without dot-names. */
  listDirs(folder: string): Promise<string[]>;
  /** Every name in the folder. */
  listEntries(folder: string): Promise<string[]>;
  readText(path: string): Promise<string>;
  writeTextAtomic(path: string, text: string): Promise<void>;
  /** Writes only while nothing has the name; raises otherwise. */
  writeTextNew(path: string, text: string): Promise<void>;
  statFile(path: string): Promise<FileStat>;
  /** A real folder: a directory and not a symbolic link to one. */
  isRealDir(path: string): Promise<boolean>;
  /** A symbolic link, whatever it points at. */
  isLink(path: string): Promise<boolean>;
  exists(path: string): Promise<boolean>;
  /** Creates missing parents too unless `exclusive`, which fails when the folder exists. */
  makeDir(path: string, options?: { exclusive?: boolean }): Promise<void>;
  remove(path: string): Promise<void>;
  writeBinary(path: string, bytes: Uint8Array, createNew?: boolean): Promise<void>;
  readBinary(path: string): Promise<Uint8Array>;
  renameDir(from: string, to: string): Promise<void>;
}

/** The practice folder over a file host (the desktop host unless a test put its own in place). */
export function hostPracticeFs(core: VelCore, host: FileHost = fileHost()): PracticeFileAccess {
  const read = async <T>(fn: () => Promise<T>): Promise<T> => {
    if (!host.available()) throw new Error(CATALOG_NEEDS_DESKTOP);
    return fn();
  };
  const write = async <T>(fn: () => Promise<T>): Promise<T> => {
    if (!host.available()) throw new Error(SNAPSHOTS_NEED_DESKTOP);
    return fn();
  };
  return {
    join: (folder, name) => rules.joinPath(core, folder, name),
    listFiles: (folder) => read(async () => (await host.readDir(folder)).filter((e) => e.isFile).map((e) => e.name)),
    listDirs: (folder) =>
      read(async () =>
        (await host.readDir(folder)).filter((e) => e.isDirectory && !e.name.startsWith('.')).map((e) => e.name),
      ),
    listEntries: (folder) => read(async () => (await host.readDir(folder)).map((e) => e.name)),
    readText: (path) => read(() => host.readTextFile(path)),
    writeTextAtomic: (path, text) => read(() => host.writeTextFile(path, text)),
    writeTextNew: (path, text) => write(() => host.writeNewTextFile(path, text)),
    statFile: (path) =>
      read(async () => {
        const info = await host.stat(path);
        return {
          mtimeMs: Number.isFinite(info.mtime) ? info.mtime : null,
          size: Number.isFinite(info.size) ? info.size : null,
        };
      }),
    isRealDir: (path) =>
      read(async () => {
        try {
          const info = await host.lstat(path);
          return info.isDirectory && !info.isSymlink;
        } catch {
          return false;
        }
      }),
    isLink: (path) =>
      read(async () => {
        try {
          return (await host.lstat(path)).isSymlink;
        } catch {
          return false;
        }
      }),
    exists: (path) => read(() => host.exists(path)),
    makeDir: (path, options = {}) => write(() => host.mkdir(path, !options.exclusive)),
    remove: (path) => write(() => host.remove(path)),
    writeBinary: (path, bytes, createNew = false) => write(() => host.writeBinaryFile(path, bytes, createNew)),
    readBinary: (path) => write(() => host.readBinaryFile(path)),
    renameDir: (from, to) => write(() => host.rename(from, to)),
  };
}

export function messageOf(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

/**
 * Refuses a write into `clientDir` unless it is a real folder (not a link) directly
 * inside the practice folder and not one of its reserved folders (`_Vel`, dot-folders,
 * so "." and ".." too): a folder name from a shared drive or an address cannot carry a
 * write elsewhere.
 */
export async function assertClientFolder(
  core: VelCore,
  fs: PracticeFileAccess,
  workspace: string,
  clientDir: string,
): Promise<void> {
  const trimmed = clientDir.replace(/[\\/]+$/, '');
  const parent = rules.parentDir(core, trimmed);
  const same = (a: string | null, b: string) =>
    a !== null && a.replace(/[\\/]+$/, '').replace(/\\/g, '/') === b.replace(/[\\/]+$/, '').replace(/\\/g, '/');
  if (
    !same(parent, workspace) ||
    rules.isReservedRootDir(core, rules.baseName(core, trimmed)) ||
    !(await fs.isRealDir(clientDir))
  )
    throw new Error('That folder is not a client folder in this Agency Root.');
}

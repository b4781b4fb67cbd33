// The practice folder as every practice operation sees it: one access object handed in
// as an argument, so the stores run over the desktop host or a test's folder alike.
// Every write goes through the host's atomic write (a temporary sibling renamed over the
// target); `writeTextNew` and `writeBinary(…, true)` refuse a name that exists.
import type { VelCore } from '../../core';
import * as rules from '../../core/practice';
import type { FolderRead } from '../../host/host';
import { fileHost, type FileHost } from '../fileHost';

export const CATALOG_NEEDS_DESKTOP =
  'The client catalog needs the desktop app — a browser cannot read a folder on your computer.';
export const SNAPSHOTS_NEED_DESKTOP =
  'Snapshots need the desktop app — a browser cannot write to a folder on your computer.';

export interface FileStat {
  mtimeMs: number | null;
  size: number | null;
}

/** A wanted file read with its folder: its stat, and its text unless the host left it out. */
export interface PrefetchedFile {
  stat: FileStat;
  text: string | null;
}

/** A folder read in one call: what `listFiles`, `listDirs` and `listEntries` give, and the wanted files. */
export interface FolderSnapshot {
  files: string[];
  dirs: string[];
  entries: string[];
  read: Map<string, PrefetchedFile>;
}

export interface FolderWish {
  /** Read by exact name. */
  names: string[];
  /** Read by ending, except the names in `except`. */
  suffixes: string[];
  except: string[];
  /** Stats already held per file name: those files' texts are not sent again while unchanged. */
  known: Map<string, FileStat>;
}

export interface PracticeFileAccess {
  join(folder: string, name: string): string;
  /** Names of the plain files (dot-files included). */
  listFiles(folder: string): Promise<string[]>;
  /** Names of the sub-folders, without dot-names. */
  listDirs(folder: string): Promise<string[]>;
  /** Every name in the folder. */
  listEntries(folder: string): Promise<string[]>;
  /**
   * The listing and the wanted files of a folder the user picked, in one call to the
   * host; absent where the host has no such call. A file missing from `read` (a link,
   * one that could not be opened) or read without text is for the caller to read itself.
   */
  readFolder?(folder: string, wish: FolderWish): Promise<FolderSnapshot>;
  /**
   * Several folders as `readFolder` reads one, in one call to the host, each with its
   * own known stats: the snapshots in the folders' order, null for a folder the host
   * refused or could not read (for the caller to read entry by entry). Absent where
   * the host has no such call.
   */
  readFolders?(
    folders: { path: string; known: Map<string, FileStat> }[],
    wish: Omit<FolderWish, 'known'>,
  ): Promise<(FolderSnapshot | null)[]>;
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
const finiteOrNull = (n: number): number | null => (Number.isFinite(n) ? n : null);

/** The host's answer as the practice stores read a folder: files, sub-folders (no dot-names), every name. */
function folderSnapshot(answer: FolderRead): FolderSnapshot {
  const read = new Map<string, PrefetchedFile>();
  for (const f of answer.files)
    read.set(f.name, {
      stat: { mtimeMs: finiteOrNull(f.mtime), size: finiteOrNull(f.size) },
      text: typeof f.text === 'string' ? f.text : null,
    });
  return {
    files: answer.entries.filter((e) => e.isFile).map((e) => e.name),
    dirs: answer.entries.filter((e) => e.isDirectory && !e.name.startsWith('.')).map((e) => e.name),
    entries: answer.entries.map((e) => e.name),
    read,
  };
}

/** Known stats as the host takes them: a file without a whole stat is left out, so its text is sent. */
function knownForHost(known: Map<string, FileStat>): Record<string, { mtime: number; size: number }> {
  const out: Record<string, { mtime: number; size: number }> = {};
  for (const [name, stat] of known)
    if (stat.mtimeMs !== null && stat.size !== null) out[name] = { mtime: stat.mtimeMs, size: stat.size };
  return out;
}

export function hostPracticeFs(core: VelCore, host: FileHost = fileHost()): PracticeFileAccess {
  const read = async <T>(fn: () => Promise<T>): Promise<T> => {
    if (!host.available()) throw new Error(CATALOG_NEEDS_DESKTOP);
    return fn();
  };
  const write = async <T>(fn: () => Promise<T>): Promise<T> => {
    if (!host.available()) throw new Error(SNAPSHOTS_NEED_DESKTOP);
    return fn();
  };
  const readFolder = host.readFolder?.bind(host);
  const readFolders = host.readFolders?.bind(host);
  return {
    join: (folder, name) => rules.joinPath(core, folder, name),
    ...(readFolder
      ? {
          readFolder: (folder: string, wish: FolderWish) =>
            read(async () =>
              folderSnapshot(
                await readFolder(folder, {
                  names: wish.names,
                  suffixes: wish.suffixes,
                  except: wish.except,
                  known: knownForHost(wish.known),
                }),
              ),
            ),
        }
      : {}),
    ...(readFolders
      ? {
          readFolders: (folders: { path: string; known: Map<string, FileStat> }[], wish: Omit<FolderWish, 'known'>) =>
            read(async () => {
              const answers = await readFolders(
                folders.map((f) => ({ path: f.path, known: knownForHost(f.known) })),
                { names: wish.names, suffixes: wish.suffixes, except: wish.except },
              );
              if (!Array.isArray(answers) || answers.length !== folders.length)
                throw new Error('The host did not answer every folder.');
              return answers.map((a) => ('error' in a ? null : folderSnapshot(a)));
            }),
        }
      : {}),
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
        return { mtimeMs: finiteOrNull(info.mtime), size: finiteOrNull(info.size) };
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

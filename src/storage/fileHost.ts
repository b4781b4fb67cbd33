// The disk as the storage modules see it. Inside the desktop host every call goes to
// the host's file-system, path, dialog and opener plug-ins (which write every file
// atomically: a temporary sibling "<name>.tmp-" + 8 hex digits, flushed, renamed over
// the target). Outside the host `available()` is false and the modules do what each
// operation does without the disk. Tests put their own host in place.
import {
  dialog,
  fs,
  invoke,
  isInHost,
  opener,
  type DialogFilter,
  type DirEntry,
  type FileInfo,
  type FolderAsked,
  type FolderRead,
  type FolderReadAnswer,
  type FolderWanted,
} from '../host/host';

export interface FileHost {
  available(): boolean;
  readTextFile(path: string): Promise<string>;
  writeTextFile(path: string, text: string): Promise<void>;
  /** The same atomic write, leaving the file readable by its owner alone (0600): for a stored token. */
  writeOwnerOnlyTextFile(path: string, text: string): Promise<void>;
  /** The same atomic write, refused when anything already has the name (nothing is replaced). */
  writeNewTextFile(path: string, text: string): Promise<void>;
  readBinaryFile(path: string): Promise<Uint8Array>;
  /** Atomic like writeTextFile; `createNew` refuses an existing name. */
  writeBinaryFile(path: string, data: Uint8Array, createNew?: boolean): Promise<void>;
  /** Moves a file or folder to a new path on the same disk. */
  rename(from: string, to: string): Promise<void>;
  exists(path: string): Promise<boolean>;
  remove(path: string): Promise<void>;
  readDir(path: string): Promise<DirEntry[]>;
  /**
   * A folder's listing and the stat and text of its wanted plain files in one call (a
   * host without it is read entry by entry). Only folders the user picked.
   */
  readFolder?(path: string, wanted: FolderWanted): Promise<FolderRead>;
  /**
   * Several folders as `readFolder` reads one, in one call: each answer in the folders'
   * order, or `{ error }` for a folder refused or unreadable (the others still answer).
   */
  readFolders?(folders: FolderAsked[], wanted: Omit<FolderWanted, 'known'>): Promise<FolderReadAnswer[]>;
  /** Follows symbolic links. */
  stat(path: string): Promise<FileInfo>;
  /** Describes a symbolic link itself. */
  lstat(path: string): Promise<FileInfo>;
  mkdir(path: string, recursive: boolean): Promise<void>;
  /** The application-data folder, with "/" separators. */
  appDataDir(): Promise<string>;
  openDialog(options: { filters: DialogFilter[] }): Promise<string | string[] | null>;
  saveDialog(options: { defaultPath: string; filters: DialogFilter[] }): Promise<string | null>;
  /** A question box with two buttons; true for the first. */
  ask(message: string, options: { title: string; okLabel: string; cancelLabel: string }): Promise<boolean>;
  reveal(path: string): Promise<void>;
}

export const desktopHost: FileHost = {
  available: isInHost,
  readTextFile: (path) => fs.readTextFile(path),
  writeTextFile: async (path, text) => {
    await fs.writeTextFile(path, text);
  },
  writeOwnerOnlyTextFile: async (path, text) => {
    await fs.writeTextFile(path, text, { ownerOnly: true });
  },
  writeNewTextFile: async (path, text) => {
    await fs.writeTextFile(path, text, { createNew: true });
  },
  readBinaryFile: (path) => fs.readFile(path),
  writeBinaryFile: async (path, data, createNew = false) => {
    await fs.writeFile(path, data, { createNew });
  },
  rename: async (from, to) => {
    await fs.rename(from, to);
  },
  exists: (path) => fs.exists(path),
  remove: async (path) => {
    await fs.remove(path);
  },
  readDir: (path) => fs.readDir(path),
  readFolder: (path, wanted) => fs.readFolder(path, wanted),
  readFolders: (folders, wanted) => fs.readFolders(folders, wanted),
  stat: (path) => fs.stat(path),
  lstat: (path) => fs.lstat(path),
  mkdir: async (path, recursive) => {
    await fs.mkdir(path, { recursive });
  },
  appDataDir: async () =>
    (await invoke<string>('plugin:path|resolve_directory', { directory: 'AppData' })).replace(/\\/g, '/'),
  openDialog: (options) => dialog.open(options),
  saveDialog: (options) => dialog.save(options),
  ask: (message, options) => dialog.confirm(message, { ...options, kind: 'warning' }),
  reveal: async (path) => {
    await opener.revealItemInDir(path);
  },
};

let current: FileHost = desktopHost;

export function fileHost(): FileHost {
  return current;
}

/** Replaces the disk (tests); returns the previous one. */
export function setFileHost(host: FileHost): FileHost {
  const previous = current;
  current = host;
  return previous;
}

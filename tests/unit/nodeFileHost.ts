// The desktop host's disk played by Node's file system, for the storage tests.
import {
  chmodSync,
  existsSync,
  lstatSync,
  mkdirSync,
  readdirSync,
  linkSync,
  readFileSync,
  renameSync,
  rmSync,
  rmdirSync,
  statSync,
  writeFileSync,
  type Stats,
} from 'node:fs';
import type { FileHost } from '../../src/storage/fileHost';
import { readFolderFromDisk, readFoldersFromDisk } from '../e2e/read-folder.mjs';

let tmpCount = 0;

// As the host writes: a whole temporary sibling renamed over the target, never through a link.
function writeAtomically(path: string, data: string | Uint8Array): void {
  const tmp = `${path}.tmp-${(tmpCount++).toString(16).padStart(8, '0')}`;
  writeFileSync(tmp, data);
  renameSync(tmp, path);
}

// As the host's createNew: a temporary linked in under the name, refused when it is taken.
function writeNew(path: string, data: string | Uint8Array): void {
  const tmp = `${path}.tmp-${(tmpCount++).toString(16).padStart(8, '0')}`;
  writeFileSync(tmp, data);
  try {
    linkSync(tmp, path);
  } finally {
    rmSync(tmp);
  }
}

/** A host whose application-data folder is `appData()`; question boxes answer false and are recorded. */
export function nodeFileHost(appData: () => string, asked: string[] = []): FileHost {
  const wrap = <T>(fn: () => T) =>
    new Promise<T>((resolve, reject) => {
      try {
        resolve(fn());
      } catch (e) {
        reject(`failed: ${(e as Error).message}`);
      }
    });
  const info = (s: Stats) => ({
    isFile: s.isFile(),
    isDirectory: s.isDirectory(),
    isSymlink: s.isSymbolicLink(),
    size: s.size,
    mtime: s.mtimeMs,
    atime: s.atimeMs,
    readonly: false,
  });
  return {
    available: () => true,
    readTextFile: (p) => wrap(() => readFileSync(p, 'utf8')),
    writeTextFile: (p, t) => wrap(() => writeAtomically(p, t)),
    writeOwnerOnlyTextFile: (p, t) =>
      wrap(() => {
        writeAtomically(p, t);
        chmodSync(p, 0o600);
      }),
    writeNewTextFile: (p, t) => wrap(() => writeNew(p, t)),
    readBinaryFile: (p) => wrap(() => new Uint8Array(readFileSync(p))),
    writeBinaryFile: (p, d, createNew = false) => wrap(() => (createNew ? writeNew(p, d) : writeAtomically(p, d))),
    rename: (a, b) => wrap(() => renameSync(a, b)),
    exists: (p) => wrap(() => existsSync(p)),
    // As the host: a file, or an empty folder.
    remove: (p) => wrap(() => (statSync(p).isDirectory() ? rmdirSync(p) : rmSync(p))),
    readDir: (p) =>
      wrap(() =>
        readdirSync(p, { withFileTypes: true }).map((e) => ({
          name: e.name,
          isDirectory: e.isDirectory(),
          isFile: e.isFile(),
          isSymlink: e.isSymbolicLink(),
        })),
      ),
    readFolder: (p, wanted) => wrap(() => readFolderFromDisk(p, wanted)),
    readFolders: (folders, wanted) => wrap(() => readFoldersFromDisk(folders, wanted)),
    stat: (p) => wrap(() => info(statSync(p))),
    lstat: (p) => wrap(() => info(lstatSync(p))),
    mkdir: (p, recursive) => wrap(() => void mkdirSync(p, { recursive })),
    appDataDir: async () => appData(),
    openDialog: async () => null,
    saveDialog: async () => null,
    ask: async (message) => {
      asked.push(message);
      return false;
    },
    reveal: async () => {},
  };
}

/** Local or session storage held in memory (Node has none). */
export class MemoryStorage {
  private items = new Map<string, string>();
  get length() {
    return this.items.size;
  }
  key(i: number) {
    return [...this.items.keys()][i] ?? null;
  }
  getItem(k: string) {
    return this.items.has(k) ? this.items.get(k)! : null;
  }
  setItem(k: string, v: string) {
    this.items.set(k, String(v));
  }
  removeItem(k: string) {
    this.items.delete(k);
  }
  clear() {
    this.items.clear();
  }
}

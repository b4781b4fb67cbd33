// The host's one-call folder read (plugin:fs|read_folder) played by Node's file system,
// for the storage tests and the browser checks' host stand-in: the listing as read_dir
// gives it, and the stat and text of the wanted plain files, each opened without
// following a link; a file whose known time and size are unchanged comes without text.
// The batch read (plugin:fs|read_folders) answers each folder so, or with its own error.
import { closeSync, constants, fstatSync, openSync, readdirSync, readFileSync } from 'node:fs';

export function readFolderFromDisk(path, wanted) {
  const entries = readdirSync(path, { withFileTypes: true }).map((e) => ({
    name: e.name,
    isDirectory: e.isDirectory(),
    isFile: e.isFile(),
    isSymlink: e.isSymbolicLink(),
  }));
  const except = wanted.except ?? [];
  const isWanted = (name) =>
    wanted.names.includes(name) ||
    (!except.includes(name) && wanted.suffixes.some((s) => s && name.length > s.length && name.endsWith(s)));
  const files = [];
  for (const entry of entries) {
    if (!entry.isFile || !isWanted(entry.name)) continue;
    let fd;
    try {
      fd = openSync(
        `${path.replace(/\/+$/, '')}/${entry.name}`,
        constants.O_RDONLY | constants.O_NOFOLLOW | constants.O_NONBLOCK,
      );
    } catch {
      continue;
    }
    try {
      const st = fstatSync(fd);
      if (!st.isFile()) continue;
      const file = { name: entry.name, size: st.size, mtime: st.mtimeMs };
      const known = wanted.known?.[entry.name];
      if (!(known && known.mtime === file.mtime && known.size === file.size)) file.text = readFileSync(fd, 'utf8');
      files.push(file);
    } finally {
      closeSync(fd);
    }
  }
  return { entries, files };
}

/** Each of `folders` ({path, known}) read as readFolderFromDisk reads one, or `{ error }` for that folder alone. */
export function readFoldersFromDisk(folders, wanted) {
  return folders.map(({ path, known }) => {
    try {
      return readFolderFromDisk(path, { ...wanted, known });
    } catch (e) {
      return { error: e instanceof Error ? e.message : String(e) };
    }
  });
}

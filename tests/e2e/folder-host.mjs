// A desktop-host stand-in for browser checks: the page sees itself inside the host, and
// its file commands are answered from a real temporary folder by Node's file system.
// Commands a check does not need are refused, as the host refuses an unknown command.
import {
  existsSync,
  lstatSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  renameSync,
  rmSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import { dirname } from 'node:path';
import { readFolderFromDisk, readFoldersFromDisk } from './read-folder.mjs';

const info = (s) => ({
  isFile: s.isFile(),
  isDirectory: s.isDirectory(),
  isSymlink: s.isSymbolicLink(),
  size: s.size,
  mtime: s.mtimeMs,
  atime: s.atimeMs,
  readonly: false,
});

// Writes as the host does: a temporary sibling renamed over the target; `createNew` refuses an existing name.
function write(path, data, createNew) {
  if (createNew && existsSync(path)) throw `${path} already exists.`;
  const tmp = `${path}.tmp-${Math.random().toString(16).slice(2, 10)}`;
  writeFileSync(tmp, data);
  renameSync(tmp, path);
}

/**
 * Installs the stand-in on `page`. `home` is the home folder; `pick()` answers the
 * folder dialog, `save(args)` the save dialog (a path, or null for cancel). `asked` collects every command name. With `sent`, the events the page
 * sends to other windows and the windows it opens are collected there ({cmd, args})
 * instead of refused; no other window exists.
 */
export async function installFolderHost(page, { home, appData, pick = () => null, save = () => null, sent = null }) {
  const asked = [];
  const commands = {
    'plugin:fs|exists': (a) => existsSync(a.path),
    'plugin:fs|read_text_file': (a) => readFileSync(a.path, 'utf8'),
    'plugin:fs|read_file': (a) => [...readFileSync(a.path)],
    'plugin:fs|write_text_file': (a) => write(a.path, a.contents, a.createNew),
    'plugin:fs|write_file': (a) =>
      write(
        a.path,
        a.dataBase64 === undefined ? Buffer.from(a.data) : Buffer.from(a.dataBase64, 'base64'),
        a.createNew,
      ),
    'plugin:fs|mkdir': (a) => {
      mkdirSync(a.path, { recursive: a.recursive });
      return null;
    },
    // As the host does: "Vel_Clients" in the home folder, made when missing.
    'plugin:fs|create_practice_folder': () => {
      const path = `${home.replace(/\/+$/, '')}/Vel_Clients`;
      mkdirSync(path, { recursive: true });
      return path;
    },
    'plugin:fs|remove': (a) => rmSync(a.path, { recursive: a.recursive }),
    'plugin:fs|rename': (a) => {
      mkdirSync(dirname(a.newPath), { recursive: true });
      renameSync(a.oldPath, a.newPath);
    },
    'plugin:fs|read_dir': (a) =>
      readdirSync(a.path, { withFileTypes: true }).map((e) => ({
        name: e.name,
        isDirectory: e.isDirectory(),
        isFile: e.isFile(),
        isSymlink: e.isSymbolicLink(),
      })),
    'plugin:fs|read_folder': (a) => readFolderFromDisk(a.path, a),
    'plugin:fs|read_folders': (a) => readFoldersFromDisk(a.folders, a),
    'plugin:fs|stat': (a) => info(statSync(a.path)),
    'plugin:fs|lstat': (a) => info(lstatSync(a.path)),
    'plugin:path|resolve_directory': (a) => (a.directory === 'Home' ? home : appData),
    'plugin:dialog|open': () => pick(),
    'plugin:dialog|save': (a) => save(a),
    'plugin:event|listen': () => 1,
    'plugin:event|unlisten': () => null,
    'plugin:event|emit': () => null,
    'plugin:event|emit_to': () => null,
    get_platform_info: () => ({ os: 'linux', arch: 'x86_64', family: 'unix' }),
    lock_identity: () => ({ user: 'adviser', host: 'desk', os: 'linux' }),
    lock_holder_alive: () => true,
    show_main_window: () => null,
    // The web view's print dialog: nothing to show here; the caller's request is counted in `asked`.
    print_webview: () => null,
  };
  if (sent) {
    const collect = (cmd) => (args) => {
      sent.push({ cmd, args });
      return null;
    };
    commands['plugin:event|emit_to'] = collect('plugin:event|emit_to');
    commands['plugin:webview|create_webview_window'] = collect('plugin:webview|create_webview_window');
    commands['plugin:window|get_all_windows'] = () => ['main'];
  }
  await page.exposeFunction('velFolderHost', (cmd, args) => {
    asked.push(cmd);
    const command = commands[cmd];
    if (!command) return { ok: false, error: 'Not here.' };
    try {
      const value = command(args ?? {});
      return { ok: true, value: value === undefined ? null : value };
    } catch (e) {
      return { ok: false, error: e instanceof Error ? e.message : String(e) };
    }
  });
  await page.addInitScript(() => {
    window.webkit = { messageHandlers: { vel: { postMessage: ({ cmd, args }) => window.velFolderHost(cmd, args) } } };
  });
  return asked;
}

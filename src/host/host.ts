// Typed access to the native host for every page: the host's own commands, the
// platform plug-ins (files, dialogs, HTTP, opener, window state) and the events
// between windows. Everything goes through `invoke`; in a plain browser the
// in-page stand-in answers (see transport.browser.ts).
import { invoke, isInHost } from './invoke';

export interface PlatformInfo {
  os: string;
  arch: string;
  family: string;
}

export interface LockIdentity {
  user: string;
  host: string;
  os: string;
  pid?: number;
  pidStartedAt?: number;
}

export interface CrmReply {
  status: number;
  body: string;
}

/** The host's own commands (every window may call them). */
export const hostCommands = {
  getPlatformInfo: () => invoke<PlatformInfo>('get_platform_info'),
  showMainWindow: () => invoke<null>('show_main_window'),
  printWebview: () => invoke<null>('print_webview'),
  lockIdentity: () => invoke<LockIdentity>('lock_identity'),
  lockHolderAlive: (pid: number, startedAt: number | null) => invoke<boolean>('lock_holder_alive', { pid, startedAt }),
  velCrmFetch: (baseUrl: string, token: string, method: 'GET' | 'POST', path: string, body: unknown = null) =>
    invoke<CrmReply>('vel_crm_fetch', { baseUrl, token, method, path, body }),
  countTtsTokens: (text: string) => invoke<number>('dev_count_tts_tokens', { text }),
  // Narration of course steps: answered only by a development build of the host.
  generateTtsAudio: async (args: {
    text: string;
    voice: string;
    instructions: string | null;
    apiKeyOverride: string | null;
  }) => Uint8Array.from(await invoke<number[]>('dev_generate_tts_audio', { ...args })),
  validateOpenAiApiKey: (apiKey: string) => invoke<null>('dev_validate_openai_api_key', { apiKey }),
  saveOpenAiApiKey: (apiKey: string) => invoke<null>('dev_save_openai_api_key', { apiKey }),
  writePronunciationCatalog: (content: string) => invoke<null>('dev_write_pronunciation_catalog', { content }),
};

export interface DirEntry {
  name: string;
  isDirectory: boolean;
  isFile: boolean;
  isSymlink: boolean;
}

export interface FileInfo {
  isFile: boolean;
  isDirectory: boolean;
  isSymlink: boolean;
  size: number;
  mtime: number;
  atime: number;
  readonly: boolean;
}

/** A wanted file of a folder read in one call: its stat, and its text unless it was not sent. */
export interface FolderFile {
  name: string;
  size: number;
  mtime: number;
  /** Left out for a file whose `known` stat is unchanged, one too large for one answer, or one that failed to read. */
  text?: string;
}

export interface FolderRead {
  /** As `readDir` lists them. */
  entries: DirEntry[];
  /** The wanted plain files that could be opened (links never are). */
  files: FolderFile[];
}

/** Which files of a folder to read with its listing: by name, or by ending unless excepted. */
export interface FolderWanted {
  names: string[];
  suffixes: string[];
  except: string[];
  /** Time and size already held for a file name: its text is not sent again while they are unchanged. */
  known: Record<string, { mtime: number; size: number }>;
}

/** One folder of a batch read: its path and the stats already held for its files (as `FolderWanted.known`). */
export interface FolderAsked {
  path: string;
  known: FolderWanted['known'];
}

/** A folder of a batch read: its answer as `readFolder` gives it, or why that folder alone was refused. */
export type FolderReadAnswer = FolderRead | { error: string };

/** Standard base64 text of the bytes, built a slice at a time to keep each string call small. */
export function base64Of(bytes: Uint8Array): string {
  const SLICE = 0x8000;
  let binary = '';
  for (let i = 0; i < bytes.length; i += SLICE) binary += String.fromCharCode(...bytes.subarray(i, i + SLICE));
  return btoa(binary);
}

/** Files, within the calling window's scopes (absolute paths). */
export const fs = {
  exists: (path: string) => invoke<boolean>('plugin:fs|exists', { path }),
  readTextFile: (path: string) => invoke<string>('plugin:fs|read_text_file', { path }),
  readFile: async (path: string) => Uint8Array.from(await invoke<number[]>('plugin:fs|read_file', { path })),
  /**
   * `createNew`: refused when the name exists, so nothing is ever replaced. `ownerOnly`:
   * the file is readable by its owner alone (0600), for a stored token.
   */
  writeTextFile: (
    path: string,
    contents: string,
    options: { append?: boolean; createNew?: boolean; ownerOnly?: boolean } = {},
  ) =>
    invoke<null>('plugin:fs|write_text_file', {
      path,
      contents,
      append: options.append ?? false,
      ...(options.createNew ? { createNew: true } : {}),
      ...(options.ownerOnly ? { ownerOnly: true } : {}),
    }),
  writeFile: (path: string, data: Uint8Array, options: { append?: boolean; createNew?: boolean } = {}) =>
    invoke<null>('plugin:fs|write_file', {
      path,
      // As base64 text: a list of numbers would pass and parse as several times the file's size.
      dataBase64: base64Of(data),
      append: options.append ?? false,
      ...(options.createNew ? { createNew: true } : {}),
    }),
  mkdir: (path: string, options: { recursive?: boolean } = {}) =>
    invoke<null>('plugin:fs|mkdir', { path, recursive: options.recursive ?? false }),
  remove: (path: string, options: { recursive?: boolean } = {}) =>
    invoke<null>('plugin:fs|remove', { path, recursive: options.recursive ?? false }),
  rename: (oldPath: string, newPath: string) => invoke<null>('plugin:fs|rename', { oldPath, newPath }),
  readDir: (path: string) => invoke<DirEntry[]>('plugin:fs|read_dir', { path }),
  /** A folder the user picked (the main window only): listing and wanted files in one call. */
  readFolder: (path: string, wanted: FolderWanted) => invoke<FolderRead>('plugin:fs|read_folder', { path, ...wanted }),
  /** Several picked folders as `readFolder` reads one, in one call: the answers in the folders' order. */
  readFolders: (folders: FolderAsked[], wanted: Omit<FolderWanted, 'known'>) =>
    invoke<FolderReadAnswer[]>('plugin:fs|read_folders', { folders, ...wanted }),
  stat: (path: string) => invoke<FileInfo>('plugin:fs|stat', { path }),
  /** Like stat, but a symbolic link is described itself rather than followed. */
  lstat: (path: string) => invoke<FileInfo>('plugin:fs|lstat', { path }),
};

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: DialogFilter[];
  directory?: boolean;
  multiple?: boolean;
}

export interface MessageDialogOptions {
  title?: string;
  kind?: 'info' | 'warning' | 'error';
  okLabel?: string;
  cancelLabel?: string;
}

/** Dialogs (main window only). A picked path becomes reachable to `fs`. */
export const dialog = {
  open: (options: OpenDialogOptions = {}) => invoke<string | string[] | null>('plugin:dialog|open', { options }),
  save: (options: Omit<OpenDialogOptions, 'directory' | 'multiple'> = {}) =>
    invoke<string | null>('plugin:dialog|save', { options }),
  message: (message: string, options: MessageDialogOptions = {}) =>
    invoke<boolean>('plugin:dialog|message', { message, ...options }),
  confirm: (message: string, options: MessageDialogOptions = {}) =>
    invoke<boolean>('plugin:dialog|message', {
      message,
      ...options,
      okLabel: options.okLabel ?? 'OK',
      cancelLabel: options.cancelLabel ?? 'Cancel',
    }),
};

function fromBase64(text: string): Uint8Array {
  const raw = atob(text);
  const out = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; i++) out[i] = raw.charCodeAt(i);
  return out;
}

export interface HostResponse {
  status: number;
  url: string;
  headers: [string, string][];
  body: Uint8Array;
  text(): string;
}

/**
 * An HTTP request through the host's allow-list (main window only). Redirects are
 * answered, not followed.
 */
export async function hostFetch(
  url: string,
  init: { method?: string; headers?: Record<string, string>; body?: string | Uint8Array; timeoutMs?: number } = {},
): Promise<HostResponse> {
  const data = init.body === undefined ? null : typeof init.body === 'string' ? init.body : Array.from(init.body);
  const rid = await invoke<number>('plugin:http|fetch', {
    clientConfig: {
      method: init.method ?? 'GET',
      url,
      headers: Object.entries(init.headers ?? {}),
      data,
      connectTimeout: init.timeoutMs ?? null,
    },
  });
  const meta = await invoke<{ status: number; url: string; headers: [string, string][] }>('plugin:http|fetch_send', {
    rid,
  });
  const body = fromBase64(await invoke<string>('plugin:http|fetch_read_body', { rid }));
  return { ...meta, body, text: () => new TextDecoder().decode(body) };
}

/** Addresses and files handed to the desktop (main window only). */
export const opener = {
  openUrl: (url: string) => invoke<null>('plugin:opener|open_url', { url }),
  revealItemInDir: (path: string) => invoke<null>('plugin:opener|reveal_item_in_dir', { path }),
};

export type PopOutLabel =
  | 'training-guide'
  | 'training-editor'
  | 'training-diagrams'
  | 'notes'
  | 'calculators'
  | 'handrail'
  | 'help-guide'
  | 'search';

export interface PopOutOptions {
  title: string;
  /** The page's own address with its query; "index.html?window=<label>" when absent. */
  url?: string;
  width?: number;
  height?: number;
  x?: number;
  y?: number;
  resizable?: boolean;
}

/** Windows: pop-outs are created from the main window only. */
export const windows = {
  createPopOut: (label: PopOutLabel, options: PopOutOptions) =>
    invoke<null>('plugin:webview|create_webview_window', {
      options: { label, url: `index.html?window=${label}`, ...options },
    }),
  /** Asks the calling window, or (from main) the window with this label, to close. */
  close: (label?: string) => invoke<null>('plugin:window|close', label ? { label } : {}),
  /** Removes the window at once: the main window's page uses it once it has finished closing. */
  destroy: (label?: string) => invoke<null>('plugin:window|destroy', label ? { label } : {}),
  setFocus: (label?: string) => invoke<null>('plugin:window|set_focus', label ? { label } : {}),
  isVisible: (label?: string) => invoke<boolean>('plugin:window|is_visible', label ? { label } : {}),
  all: () => invoke<string[]>('plugin:window|get_all_windows'),
  saveState: () => invoke<null>('plugin:window-state|save_window_state', { flags: 60 }),
};

export type EventHandler<T> = (payload: T, source: string) => void;

interface HostEventDetail {
  event: string;
  payload: unknown;
  source: string;
}

const handlers = new Map<string, Set<EventHandler<unknown>>>();
let receiving = false;

function receive(): void {
  if (receiving || typeof window === 'undefined') return;
  receiving = true;
  window.addEventListener('vel-host-event', (e) => {
    const { event, payload, source } = (e as CustomEvent<HostEventDetail>).detail;
    for (const h of handlers.get(event) ?? []) h(payload, source);
  });
}

/**
 * Events between windows (`notes-command` towards main, `notes-sync` back,
 * `diagnostic-breadcrumb`). Returns the function that stops listening; a pop-out
 * may not unlisten on the host, so the page drops its own handler first and a
 * refusal there is only logged.
 */
export async function listen<T>(event: string, handler: EventHandler<T>): Promise<() => Promise<void>> {
  receive();
  const set = handlers.get(event) ?? new Set();
  set.add(handler as EventHandler<unknown>);
  handlers.set(event, set);
  if (set.size === 1) await invoke('plugin:event|listen', { event });
  return async () => {
    set.delete(handler as EventHandler<unknown>);
    if (set.size > 0) return;
    handlers.delete(event);
    await invoke('plugin:event|unlisten', { event }).catch((e: unknown) => console.warn('event.unlisten', e));
  };
}

/**
 * The host's own event to the main window: the user asked to close it. The window
 * stays open while the page listens; the page destroys it when it is done. Only the
 * host sends it (with an empty sender); no page may send an event named "vel://…".
 */
export const CLOSE_REQUESTED_EVENT = 'vel://close-requested';
export const HOST_SENDER = '';

export const emit = (event: string, payload: unknown = null) => invoke<null>('plugin:event|emit', { event, payload });
export const emitTo = (target: string, event: string, payload: unknown = null) =>
  invoke<null>('plugin:event|emit_to', { target, event, payload });

export { invoke, isInHost };

// Requests to outside services. Inside the desktop app every request goes through
// the host's HTTP plug-in, whose allow-list decides which hosts may be reached; in a
// plain browser it is the page's own fetch. No request runs on its own and none
// carries plan data.
import { hostFetch, isInHost } from '../host/host';

export const APP_VERSION = '1.13.0';
/** The release channel (on the host's allow-list) and the product's download page. */
export const RELEASE_CHANNEL = 'https://downloads.velmoor.app';
export const DOWNLOAD_PAGE = 'https://velmoor.app/download';

export interface AppFetchInit {
  method?: string;
  headers?: Record<string, string>;
  /** The request's body as text (JSON for the CRM). */
  body?: string;
  /** Milliseconds before the request is given up. */
  timeoutMs?: number;
  /** "manual": a redirect is answered, not followed (the host never follows them). */
  redirect?: 'manual' | 'follow';
}

export interface AppResponse {
  ok: boolean;
  status: number;
  statusText: string;
  headers: Map<string, string>;
  text(): Promise<string>;
  json(): Promise<unknown>;
  /** The body's bytes as received (pictures and narration). */
  bytes?(): Promise<Uint8Array<ArrayBuffer>>;
}

const STATUS_TEXT: Record<number, string> = {
  200: 'OK',
  206: 'Partial Content',
  301: 'Moved Permanently',
  302: 'Found',
  304: 'Not Modified',
  400: 'Bad Request',
  401: 'Unauthorized',
  403: 'Forbidden',
  404: 'Not Found',
  405: 'Method Not Allowed',
  429: 'Too Many Requests',
  500: 'Internal Server Error',
  501: 'Not Implemented',
  502: 'Bad Gateway',
  503: 'Service Unavailable',
  504: 'Gateway Timeout',
};

async function withTimeout<T>(work: Promise<T>, timeoutMs: number | undefined): Promise<T> {
  if (!timeoutMs) return work;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const expired = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(`The request took longer than ${timeoutMs / 1000} seconds.`)), timeoutMs);
  });
  try {
    return await Promise.race([work, expired]);
  } finally {
    clearTimeout(timer);
  }
}

export async function appFetch(url: string, init: AppFetchInit = {}): Promise<AppResponse> {
  if (isInHost()) {
    const r = await withTimeout(
      hostFetch(url, { method: init.method, headers: init.headers, body: init.body, timeoutMs: init.timeoutMs }),
      init.timeoutMs,
    );
    const body = r.text();
    return {
      ok: r.status >= 200 && r.status < 300,
      status: r.status,
      statusText: STATUS_TEXT[r.status] ?? '',
      headers: new Map(r.headers.map(([k, v]) => [k.toLowerCase(), v])),
      text: async () => body,
      json: async () => JSON.parse(body) as unknown,
      bytes: async () => new Uint8Array(r.body),
    };
  }
  const r = await fetch(url, {
    method: init.method,
    headers: init.headers,
    body: init.body,
    redirect: init.redirect,
    signal: init.timeoutMs ? AbortSignal.timeout(init.timeoutMs) : undefined,
  });
  const headers = new Map<string, string>();
  r.headers.forEach((v, k) => headers.set(k.toLowerCase(), v));
  return {
    ok: r.ok,
    status: r.status,
    statusText: r.statusText,
    headers,
    text: () => r.text(),
    json: () => r.json() as Promise<unknown>,
    bytes: async () => new Uint8Array(await r.arrayBuffer()),
  };
}

/** Whether a failure of appFetch is the allow-list refusing the address. */
export function isHostNotAllowed(error: unknown): boolean {
  const message = (
    typeof error === 'string' ? error : error instanceof Error ? error.message : String(error)
  ).toLowerCase();
  return ['scope', 'not allowed', 'forbidden', 'url not allowed'].some((m) => message.includes(m));
}

/** A failure's message for "Network error: <message>". */
export function failureMessage(error: unknown): string {
  return typeof error === 'string' ? error : error instanceof Error ? error.message : String(error);
}

function versionParts(version: string): number[] {
  return version
    .trim()
    .replace(/^[vV]/, '')
    .split('.')
    .map((part) => {
      const digits = /^\d+/.exec(part);
      return digits ? parseInt(digits[0], 10) : 0;
    });
}

/** >0 when `a` is newer than `b`, <0 when older, 0 when equal. */
export function compareVersions(a: string, b: string): number {
  const x = versionParts(a);
  const y = versionParts(b);
  for (let i = 0; i < Math.max(x.length, y.length); i++) {
    const d = (x[i] ?? 0) - (y[i] ?? 0);
    if (d !== 0) return d;
  }
  return 0;
}

export type UpdateCheck =
  | { kind: 'up-to-date' }
  | { kind: 'update-available'; latestVersion: string; downloadUrl: string }
  | { kind: 'error'; message: string };

const UPDATE_CHECK_FAILED = 'Unable to check for updates right now.';

/**
 * The download address a version file names is used only when it is https on the
 * release channel's own host; anything else (another host, another scheme) gives the
 * product's download page, so a tampered file cannot send the user elsewhere.
 */
export function safeDownloadUrl(url: unknown): string {
  if (typeof url !== 'string' || !url.trim()) return DOWNLOAD_PAGE;
  try {
    const parsed = new URL(url.trim());
    const own = new URL(RELEASE_CHANNEL);
    if (parsed.protocol === 'https:' && parsed.host === own.host && !parsed.username && !parsed.password)
      return parsed.href;
  } catch {
    // not an address
  }
  return DOWNLOAD_PAGE;
}

/** The user's own "Check for updates": asks the release channel, never raises. */
export async function checkForAppUpdate(
  fetcher: typeof appFetch = appFetch,
  appVersion: string = APP_VERSION,
): Promise<UpdateCheck> {
  try {
    const r = await fetcher(`${RELEASE_CHANNEL}/velmoor/agency/version.json`, {
      headers: { Accept: 'application/json' },
      timeoutMs: 8000,
    });
    if (!r.ok) return { kind: 'error', message: UPDATE_CHECK_FAILED };
    const info = (await r.json()) as { version?: unknown; url?: unknown } | null;
    if (!info || typeof info.version !== 'string' || !info.version.trim())
      return { kind: 'error', message: UPDATE_CHECK_FAILED };
    if (compareVersions(info.version, appVersion) <= 0) return { kind: 'up-to-date' };
    return { kind: 'update-available', latestVersion: info.version, downloadUrl: safeDownloadUrl(info.url) };
  } catch {
    return { kind: 'error', message: UPDATE_CHECK_FAILED };
  }
}

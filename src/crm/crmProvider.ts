// The Wealthbox client: the few operations the program uses, reached from the page
// through the HTTP plug-in (its allow-list holds the vendor's API address). Requests to
// one host are paced — one at a time, each starting at least a second after the one
// before — and a "429 Too Many Requests" is retried twice after the wait the vendor
// asks for. A wait longer than a minute is not sat through: the operation stops with
// a sentence instead of freezing the screen.
import { appFetch, failureMessage, type AppResponse } from '../refdata/outbound';
import { readCrmCredential, type CrmProviderId } from './crmCredentials';

/** The vendor's API (https, path /v1); its host is on the application's HTTP allow-list. */
export const WEALTHBOX_API_BASE = 'https://api.crmworkspace.com/v1';
/** Requests to one host start at least this far apart. */
export const PACING_MS = 1000;
/** The longest wait a "429" may ask for before the operation stops rather than waits. */
export const LONGEST_RETRY_WAIT_MS = 60_000;
const REQUEST_TIMEOUT_MS = 30_000;

export interface PacedRequest {
  method: 'GET' | 'POST';
  url: string;
  headers?: Record<string, string>;
  body?: unknown;
}

export interface PacedReply {
  status: number;
  /** Names in lower case. */
  headers: Map<string, string>;
  json(): Promise<unknown>;
}

export interface PacingDeps {
  fetcher: typeof appFetch;
  sleep(ms: number): Promise<void>;
}

const defaultDeps: PacingDeps = {
  fetcher: (url, init) => appFetch(url, init),
  sleep: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
};

// Pacing state for the page's life: the chain of requests per host and when the last began.
const chains = new Map<string, Promise<void>>();
const lastStart = new Map<string, number>();

/** Forgets the pacing state (tests). */
export function resetPacing(): void {
  chains.clear();
  lastStart.clear();
}

function hostOf(url: string): string {
  try {
    return new URL(url).host;
  } catch {
    return 'unparseable';
  }
}

/** One request in its host's chain: after the previous one has answered, and a second after it began. */
async function pacedOnce(request: PacedRequest, deps: PacingDeps): Promise<AppResponse> {
  const host = hostOf(request.url);
  const previous = chains.get(host) ?? Promise.resolve();
  let release: () => void = () => undefined;
  const mine = new Promise<void>((resolve) => (release = resolve));
  const chain = previous.then(() => mine);
  chains.set(host, chain);
  await previous;
  try {
    const last = lastStart.get(host);
    if (last !== undefined) {
      const wait = last + PACING_MS - Date.now();
      if (wait > 0) await deps.sleep(wait);
    }
    lastStart.set(host, Date.now());
    const headers: Record<string, string> = { ...(request.headers ?? {}) };
    return await deps.fetcher(request.url, {
      method: request.method,
      headers,
      body: request.body === undefined ? undefined : JSON.stringify(request.body),
      timeoutMs: REQUEST_TIMEOUT_MS,
    });
  } finally {
    release();
    if (chains.get(host) === chain) chains.delete(host);
  }
}

/** The wait a 429 asks for, in milliseconds; `attempt` (1 or 2) sets the wait when none is given. */
export function retryWaitMs(headers: Map<string, string>, attempt: number, now: number = Date.now()): number {
  const raw = headers.get('retry-after') ?? headers.get('Retry-After');
  if (raw === undefined) return PACING_MS * attempt;
  const text = raw.trim();
  const seconds = Number(text);
  if (Number.isFinite(seconds)) return Math.max(0, seconds * 1000);
  const at = Date.parse(text);
  if (!Number.isNaN(at)) return Math.max(0, at - now);
  return PACING_MS * attempt;
}

/** A "429" asked for a longer wait than is sat through; nothing more was sent. */
export class RetryWaitTooLongError extends Error {
  constructor(
    readonly host: string,
    readonly waitSeconds: number,
  ) {
    super(
      `${host} is limiting requests and asked Vel to wait ${waitSeconds} seconds before the next one. Nothing more was sent; try again later.`,
    );
  }
}

/** A paced JSON request, retried up to twice on "429"; any other reply (and a third 429) is returned. */
export async function pacedJsonRequest(request: PacedRequest, deps: PacingDeps = defaultDeps): Promise<PacedReply> {
  for (let attempt = 1; ; attempt++) {
    const r = await pacedOnce(request, deps);
    if (r.status === 429 && attempt <= 2) {
      const wait = retryWaitMs(r.headers, attempt);
      if (wait > LONGEST_RETRY_WAIT_MS) throw new RetryWaitTooLongError(hostOf(request.url), Math.ceil(wait / 1000));
      await deps.sleep(wait);
      continue;
    }
    return { status: r.status, headers: r.headers, json: () => r.json() };
  }
}

// Wealthbox.

export interface CrmLink {
  remoteContactId: string;
  remoteDisplayName: string;
}

export interface ContactMatch {
  provider: 'wealthbox';
  remoteContactId: string;
  remoteHouseholdId: null;
  displayName: string;
  detail: string | null;
}

export interface CreatedItem {
  provider: 'wealthbox';
  remoteId: string;
  url: null;
}

export type ConnectionTest =
  { provider: 'wealthbox'; ok: true; displayName: string | null } | { provider: 'wealthbox'; ok: false; error: string };

export interface WealthboxProvider {
  id: 'wealthbox';
  testConnection(): Promise<ConnectionTest>;
  searchContacts(name: string): Promise<ContactMatch[]>;
  createNote(note: { subject: string; body: string; link: CrmLink }): Promise<CreatedItem>;
  createTask(task: { title: string; dueDate?: string | null; link: CrmLink }): Promise<CreatedItem>;
  createEvent(event: { title: string; startsOn: string; body: string; link: CrmLink }): Promise<CreatedItem>;
}

export interface ProviderOptions {
  /** The API's base address; the vendor's own unless a test stands in for it. */
  baseUrl?: string;
  deps?: PacingDeps;
}

const nonBlank = (v: unknown): v is string => typeof v === 'string' && v.trim() !== '';
const idText = (v: unknown) => (typeof v === 'string' || typeof v === 'number' ? String(v) : '');

/** The body's `errors` as one text, or null. */
function errorText(errors: unknown): string | null {
  if (nonBlank(errors)) return errors;
  if (!Array.isArray(errors)) return null;
  const parts = errors
    .map((e) =>
      typeof e === 'string' ? e : typeof e === 'object' && e !== null ? (e as { message?: unknown }).message : null,
    )
    .filter(nonBlank);
  return parts.length ? parts.join('; ') : null;
}

/** The reply's body as an object; a status outside 2xx raises "{label} failed with HTTP {status}…". */
export async function wealthboxJson(reply: PacedReply, label: string): Promise<Record<string, unknown>> {
  const success = reply.status >= 200 && reply.status <= 299;
  let value: unknown;
  try {
    value = await reply.json();
  } catch {
    if (success) throw new Error(`${label} failed: the reply was not JSON (HTTP ${reply.status}).`);
    value = null;
  }
  const body =
    typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
  if (!success) {
    const text = errorText(body.errors);
    throw new Error(`${label} failed with HTTP ${reply.status}${text ? `: ${text}` : ''}`);
  }
  return body;
}

/** A contact's name: `name`, else first and last name, else "Unnamed contact". */
export function contactDisplayName(contact: Record<string, unknown>): string {
  if (nonBlank(contact.name)) return contact.name;
  const parts = [contact.first_name, contact.last_name].filter(nonBlank);
  return parts.length ? parts.join(' ') : 'Unnamed contact';
}

const NO_CONTACT_ID = 'This CRM link has no usable Wealthbox contact id, so nothing can be attached to it.';

export function linkedTo(link: CrmLink): { id: number; type: 'Contact'; name: string }[] {
  const text = typeof link.remoteContactId === 'string' ? link.remoteContactId.trim() : '';
  const id = Number(text);
  if (text === '' || !Number.isFinite(id)) throw new Error(NO_CONTACT_ID);
  return [{ id, type: 'Contact', name: link.remoteDisplayName }];
}

const two = (n: number) => String(n).padStart(2, '0');

/** A date as Wealthbox takes it, in the adviser's time zone: "2026-03-04 09:05 AM -0500". */
export function formatWealthboxDate(date: Date): string {
  const h = date.getHours();
  const offset = -date.getTimezoneOffset();
  const abs = Math.abs(offset);
  return (
    `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())} ` +
    `${two(h % 12 === 0 ? 12 : h % 12)}:${two(date.getMinutes())} ${h < 12 ? 'AM' : 'PM'} ` +
    `${offset >= 0 ? '+' : '-'}${two(Math.floor(abs / 60))}${two(abs % 60)}`
  );
}

/** "2026-03-04" is local midnight of that day; any other text is read as a date-time. */
export function wealthboxDate(text: string): string {
  const day = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  const date = day ? new Date(Number(day[1]), Number(day[2]) - 1, Number(day[3])) : new Date(text);
  if (Number.isNaN(date.getTime())) throw new Error(`Not a date Wealthbox can be given: ${text}`);
  return formatWealthboxDate(date);
}

function wealthbox(token: string, options: ProviderOptions): WealthboxProvider {
  const base = (options.baseUrl ?? WEALTHBOX_API_BASE).replace(/\/+$/, '');
  const deps = options.deps ?? defaultDeps;
  const call = async (label: string, method: 'GET' | 'POST', path: string, body?: unknown) => {
    const headers: Record<string, string> = { Accept: 'application/json', ACCESS_TOKEN: token };
    if (body !== undefined) headers['Content-Type'] = 'application/json';
    let reply: PacedReply;
    try {
      reply = await pacedJsonRequest({ method, url: `${base}${path}`, headers, body }, deps);
    } catch (e) {
      if (e instanceof RetryWaitTooLongError)
        throw new Error(
          `${label} stopped: Wealthbox is limiting requests and asked Vel to wait ${e.waitSeconds} seconds before the next one. Nothing more was sent; try again later.`,
          { cause: e },
        );
      throw new Error(`${label} could not reach Wealthbox: ${failureMessage(e)}`, { cause: e });
    }
    return wealthboxJson(reply, label);
  };
  const created = (body: Record<string, unknown>): CreatedItem => ({
    provider: 'wealthbox',
    remoteId: idText(body.id),
    url: null,
  });
  return {
    id: 'wealthbox',
    testConnection: async () => {
      try {
        const me = await call('Wealthbox connection test', 'GET', '/me');
        const displayName = nonBlank(me.name) ? me.name : nonBlank(me.email) ? me.email : null;
        return { provider: 'wealthbox', ok: true, displayName };
      } catch (e) {
        return { provider: 'wealthbox', ok: false, error: failureMessage(e) };
      }
    },
    searchContacts: async (name) => {
      const query = new URLSearchParams();
      if (name !== '' && name !== null && name !== undefined) query.append('name', name);
      query.append('per_page', '50');
      const body = await call('Wealthbox contact search', 'GET', `/contacts?${query.toString()}`);
      const contacts = Array.isArray(body.contacts) ? body.contacts : [];
      return contacts
        .filter((c): c is Record<string, unknown> => typeof c === 'object' && c !== null && !Array.isArray(c))
        .map((c) => ({
          provider: 'wealthbox' as const,
          remoteContactId: idText(c.id),
          remoteHouseholdId: null,
          displayName: contactDisplayName(c),
          detail: [c.email, c.contact_type, c.type].find(nonBlank) ?? null,
        }));
    },
    createNote: async ({ subject, body, link }) => {
      const linked = linkedTo(link);
      const content = [subject, body].filter(nonBlank).join('\n\n');
      return created(await call('Wealthbox note create', 'POST', '/notes', { content, linked_to: linked }));
    },
    createTask: async ({ title, dueDate, link }) => {
      const linked = linkedTo(link);
      const due = dueDate ? wealthboxDate(dueDate) : formatWealthboxDate(new Date());
      return created(
        await call('Wealthbox task create', 'POST', '/tasks', { name: title, due_date: due, linked_to: linked }),
      );
    },
    createEvent: async ({ title, startsOn, body, link }) => {
      const linked = linkedTo(link);
      const starts = wealthboxDate(startsOn);
      const startDate = /^\d{4}-\d{2}-\d{2}$/.test(startsOn)
        ? new Date(Number(startsOn.slice(0, 4)), Number(startsOn.slice(5, 7)) - 1, Number(startsOn.slice(8, 10)))
        : new Date(startsOn);
      const ends = formatWealthboxDate(new Date(startDate.getTime() + 3_600_000));
      return created(
        await call('Wealthbox event create', 'POST', '/events', {
          title,
          starts_at: starts,
          ends_at: ends,
          description: body,
          linked_to: linked,
        }),
      );
    },
  };
}

/** A provider object for this token, or null for a provider this build cannot reach directly. */
export function providerWithToken(
  id: CrmProviderId,
  token: string,
  options: ProviderOptions = {},
): WealthboxProvider | null {
  return id === 'wealthbox' ? wealthbox(token, options) : null;
}

/** The provider object built with the stored token, or null when none is stored or it has none. */
export async function providerFromStoredCredential(
  id: CrmProviderId,
  options: ProviderOptions = {},
): Promise<WealthboxProvider | null> {
  if (id !== 'wealthbox') return null;
  const credential = await readCrmCredential(id);
  return credential ? providerWithToken(id, credential.token, options) : null;
}

// The page's side of the link to the practice's own CRM server (Vel Practice CRM):
// requests through the host relay `vel_crm_fetch`, the connection check, the paged
// client list, the batched client load and the finding upload. Every operation returns
// its failure as a value with a sentence for the adviser; the household payload itself
// (its refusals and hash) is built by the core. Requests are made one after another.
import { hostCommands, isInHost, type CrmReply } from '../host/host';
import { messageOf } from '../storage/log';

export type CrmMethod = 'GET' | 'POST';

export interface CrmRelayRequest {
  baseUrl: string;
  token: string;
  method: CrmMethod;
  path: string;
  body: unknown;
}

/** The way to the server: the host relay in the desktop app (tests put a stand-in in its place). */
export interface CrmRelay {
  desktop(): boolean;
  fetch(request: CrmRelayRequest): Promise<CrmReply>;
}

export const hostRelay: CrmRelay = {
  desktop: isInHost,
  fetch: (r) => hostCommands.velCrmFetch(r.baseUrl, r.token, r.method, r.path, r.body),
};

export type CrmResult =
  | { ok: true; status: number; data: unknown }
  | { ok: false; kind: 'unreachable'; message: string }
  | { ok: false; kind: 'refused'; status: number; error: { error: string; message: string } };

export interface CrmFailure {
  ok: false;
  kind: 'unreachable' | 'refused';
  status?: number;
  message: string;
}

export interface PracticeConnection {
  practiceName: string;
  capabilities: string[];
  [member: string]: unknown;
}

export type LoadOutcome = 'created' | 'updated' | 'unchanged' | 'conflict' | 'possible_relink' | 'refused';

export interface LoadResult {
  velClientId?: string;
  outcome?: LoadOutcome | string;
  conflicts?: { field?: string; crm?: unknown; vel?: unknown }[];
  candidate?: { linkedVelClientId?: string; matchedOn?: string[] };
  skipped?: string[];
  [member: string]: unknown;
}

export type LoadRun =
  | { ok: true; results: LoadResult[] }
  | { ok: false; results: LoadResult[]; failure: { kind: CrmFailure['kind']; message: string; afterClients: number } };

export const CRM_NEEDS_DESKTOP = 'Connecting to a CRM needs the installed app — a browser preview cannot reach one.';
const NOT_THE_API = (status: number) =>
  `The address answered with something that is not the CRM's API (HTTP ${status}). Check the address points at Vel Practice CRM rather than at a proxy or another service.`;
const NO_PRACTICE =
  'That address answered, but did not say which practice it belongs to. Check it points at Vel Practice CRM.';
const NOT_A_LIST = 'The address answered, but not with a client list. Check it points at Vel Practice CRM.';
const SAME_PAGE_TWICE = 'The CRM returned the same page twice. Nothing was written; try again.';
const LIST_NEVER_ENDS = "The CRM's client list did not end. Nothing was written; try again.";
const NO_PROGRESS = 'The load stopped making progress and was halted. Nothing further was sent.';
const NO_LOAD_RESULTS = 'The CRM accepted the batch but did not say what it did with it.';
const NO_ACCEPTED = 'The CRM took the evidence but did not say what it accepted.';

/** At most this many pages are asked for before the listing is taken as endless. */
export const MAX_CLIENT_PAGES = 500;
/** Households per load request, halved while the server finds a batch too large. */
export const LOAD_BATCH_SIZE = 50;

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

/** One request through the relay; the body is parsed before the status is read. */
export async function crmRequest(
  address: string,
  token: string,
  method: CrmMethod,
  path: string,
  body?: unknown,
  relay: CrmRelay = hostRelay,
): Promise<CrmResult> {
  if (!relay.desktop()) return { ok: false, kind: 'unreachable', message: CRM_NEEDS_DESKTOP };
  let reply: CrmReply;
  try {
    reply = await relay.fetch({ baseUrl: address, token, method, path, body: body ?? null });
  } catch (e) {
    return { ok: false, kind: 'unreachable', message: messageOf(e) };
  }
  let data: unknown = null;
  if (reply.body !== '') {
    try {
      data = JSON.parse(reply.body) as unknown;
    } catch {
      // An HTML error page from a proxy, whatever its status, is not the CRM speaking.
      return { ok: false, kind: 'unreachable', message: NOT_THE_API(reply.status) };
    }
  }
  if (reply.status >= 200 && reply.status <= 299) return { ok: true, status: reply.status, data };
  const error = isObject(data) && typeof data.error === 'string' ? data.error : 'unknown_error';
  const message =
    isObject(data) && typeof data.message === 'string' && data.message !== ''
      ? data.message
      : `The CRM refused the request (HTTP ${reply.status}) without saying why.`;
  return { ok: false, kind: 'refused', status: reply.status, error: { error, message } };
}

export function crmFailure(result: Exclude<CrmResult, { ok: true }>): CrmFailure {
  if (result.kind === 'refused')
    return { ok: false, kind: 'refused', status: result.status, message: result.error.message };
  return { ok: false, kind: 'unreachable', message: result.message };
}

const unreachable = (message: string): CrmFailure => ({ ok: false, kind: 'unreachable', message });

export async function fetchPracticeConnection(
  address: string,
  token: string,
  relay: CrmRelay = hostRelay,
): Promise<{ ok: true; connection: PracticeConnection } | CrmFailure> {
  const r = await crmRequest(address, token, 'GET', '/v1/vel/connection', undefined, relay);
  if (!r.ok) return crmFailure(r);
  const d = r.data;
  if (!isObject(d) || typeof d.practiceName !== 'string' || d.practiceName === '' || !Array.isArray(d.capabilities))
    return unreachable(NO_PRACTICE);
  return { ok: true, connection: d as PracticeConnection };
}

export function hasPracticeSync(connection: PracticeConnection): boolean {
  return connection.capabilities.includes('practice-sync');
}

/** Every entry of every page, following the cursor; a repeated cursor or an endless list stops it. */
export async function listCrmClients(
  address: string,
  token: string,
  relay: CrmRelay = hostRelay,
): Promise<{ ok: true; clients: unknown[] } | CrmFailure> {
  let cursor = '';
  const seen = new Set<string>();
  const clients: unknown[] = [];
  for (let page = 0; page < MAX_CLIENT_PAGES; page++) {
    const r = await crmRequest(
      address,
      token,
      'GET',
      `/v1/vel/clients?cursor=${encodeURIComponent(cursor)}`,
      undefined,
      relay,
    );
    if (!r.ok) return crmFailure(r);
    if (!isObject(r.data) || !Array.isArray(r.data.data)) return unreachable(NOT_A_LIST);
    clients.push(...(r.data.data as unknown[]));
    const next = r.data.nextCursor;
    if (next === null || next === undefined || next === '') return { ok: true, clients };
    if (typeof next !== 'string') return unreachable(NOT_A_LIST);
    if (seen.has(next)) return unreachable(SAME_PAGE_TWICE);
    seen.add(next);
    cursor = next;
  }
  return unreachable(LIST_NEVER_ENDS);
}

/** Whether a failed load reads as the server finding the batch too large. */
export function readsAsTooLarge(status: number, message: string): boolean {
  if (status === 413 || /payload_too_large/i.test(message)) return true;
  return /too large|payload size|request entity|body.*limit/is.test(message);
}

/**
 * Sends the payloads in batches of at most 50, halving the batch while the server
 * finds it too large (it never grows back); stops at the first other failure with
 * what came back before it.
 */
export async function loadClientsToCrm(
  address: string,
  token: string,
  payloads: readonly unknown[],
  options: { dryRun: boolean; relay?: CrmRelay },
): Promise<LoadRun> {
  const relay = options.relay ?? hostRelay;
  const results: LoadResult[] = [];
  let position = 0;
  let batchSize = LOAD_BATCH_SIZE;
  let steps = 0;
  // Each payload once, plus the halvings from 50 down to 1 (6) and a margin of 8.
  const stepLimit = payloads.length + Math.ceil(Math.log2(LOAD_BATCH_SIZE)) + 8;
  const stop = (kind: CrmFailure['kind'], message: string): LoadRun => ({
    ok: false,
    results,
    failure: { kind, message, afterClients: results.length },
  });
  while (position < payloads.length) {
    steps += 1;
    if (steps > stepLimit) return stop('unreachable', NO_PROGRESS);
    const batch = payloads.slice(position, position + batchSize);
    const r = await crmRequest(
      address,
      token,
      'POST',
      '/v1/vel/clients',
      { dryRun: options.dryRun, clients: batch },
      relay,
    );
    if (!r.ok) {
      const failure = crmFailure(r);
      const status = r.kind === 'refused' ? r.status : 0;
      if (batch.length > 1 && readsAsTooLarge(status, failure.message)) {
        batchSize = Math.max(1, Math.floor(batch.length / 2));
        continue;
      }
      return stop(failure.kind, failure.message);
    }
    if (!isObject(r.data) || !Array.isArray(r.data.results)) return stop('unreachable', NO_LOAD_RESULTS);
    results.push(...(r.data.results as LoadResult[]));
    position += batch.length;
  }
  return { ok: true, results };
}

/** Uploads finding events; an empty list sends nothing. */
export async function postSyncEvents(
  address: string,
  token: string,
  events: readonly unknown[],
  relay: CrmRelay = hostRelay,
): Promise<{ ok: true; accepted: unknown[] } | CrmFailure> {
  if (events.length === 0) return { ok: true, accepted: [] };
  const r = await crmRequest(address, token, 'POST', '/v1/vel/sync-events', { events }, relay);
  if (!r.ok) return crmFailure(r);
  if (!isObject(r.data) || !Array.isArray(r.data.accepted)) return unreachable(NO_ACCEPTED);
  return { ok: true, accepted: r.data.accepted as unknown[] };
}

// The registry of publications the reference data and rules cite, the screens each
// category's numbers appear on, and the source-change check that asks each source's
// server for its identifying headers and compares them with the last ones seen. The
// registry itself lives in the core, which checks every record; the page reads it
// once the core has loaded.
import type { VelCore } from '../core';
import {
  SourceCategoryLabels,
  type SourceCategory,
  type SourceRecord,
  type SourceRegistry,
} from '../core/generated/refdata';
import { STORAGE_KEYS, localStore } from '../storage/keys';
import { logRecovered } from '../storage/log';
import { appFetch, failureMessage, isHostNotAllowed } from './outbound';

export type { SourceCategory, SourceRecord };

function hostOf(url: string): string {
  try {
    return new URL(url).host || url;
  } catch {
    return url;
  }
}

export const SOURCE_CATEGORY_LABELS = SourceCategoryLabels;

const screen = (label: string, route: string) => ({ label, route });
const TAXES = screen('Taxes', '/taxes');
const THIS_YEAR = screen('This Year', '/this-year');
const ROTH = screen('Roth Conversion', '/roth-conversion');
const WITHDRAWAL = screen('Withdrawal Strategy', '/withdrawal-strategy');
const CONTRIBUTIONS = screen('Contributions', '/contributions');
const LIFETIME_INCOME = screen('Lifetime Income', '/lifetime-income');
const ASSETS = screen('Assets', '/assets');
const RELOCATE = screen('What If Explorer (Relocate)', '/what-if?tab=relocate');
const LTC = screen('Long-Term Care', '/ltc-funding');

export const CATEGORY_SCREENS: Record<SourceCategory, ReadonlyArray<{ label: string; route: string }>> = {
  'federal-tax': [TAXES, THIS_YEAR, ROTH, WITHDRAWAL],
  obbba: [TAXES, THIS_YEAR],
  ltcg: [TAXES, CONTRIBUTIONS, screen('Liquidatable Assets', '/sell-it-all')],
  irmaa: [screen('Medicare Cost', '/medicare-cost'), ROTH, TAXES],
  'social-security': [
    screen('Individuals', '/individuals'),
    screen('SS Claim-Age Optimizer', '/ss-optimizer'),
    LIFETIME_INCOME,
  ],
  rmd: [ROTH, WITHDRAWAL, ASSETS],
  'retirement-accounts': [ASSETS, ROTH, CONTRIBUTIONS],
  estate: [screen('Estate', '/estate'), screen('At-Death Checklist', '/at-death')],
  'state-tax': [TAXES, RELOCATE],
  ltc: [LTC],
  medicaid: [LTC],
  aca: [screen('Medical', '/medical'), TAXES],
  'cost-of-living': [RELOCATE],
  methodology: [
    screen('Living Standard', '/living-standard'),
    screen('Spending Guardrails', '/spending-guardrails'),
    LIFETIME_INCOME,
  ],
  'data-file': [screen('Reference Data', '/reference-data')],
};

const registryRecords: SourceRecord[] = [];
const registryGroups = new Map<SourceCategory, SourceRecord[]>();

/** The registry in registry order; empty until `loadSources` has read it from the core. */
export const SOURCES: readonly SourceRecord[] = registryRecords;

/** The records grouped by category, registry order kept within a group; filled with `SOURCES`. */
export const sourcesByCategory: ReadonlyMap<SourceCategory, SourceRecord[]> = registryGroups;

/**
 * Reads the registry from the core into `SOURCES` and `sourcesByCategory`, once per
 * window; later calls return the records at once. A registry with problems is refused
 * with the first three of them and leaves both empty.
 */
export function loadSources(core: VelCore): readonly SourceRecord[] {
  if (registryRecords.length) return SOURCES;
  const registry = core.call<SourceRegistry>('sourceRegistry');
  if (registry.problems.length)
    throw new Error(`The sources registry is invalid: ${registry.problems.slice(0, 3).join(' ')}`);
  registryRecords.push(...registry.records);
  for (const s of registryRecords) registryGroups.set(s.category, [...(registryGroups.get(s.category) ?? []), s]);
  return SOURCES;
}

/**
 * Reads the registry once the window's core is ready: in a pop-out before its screen
 * is drawn (it is the first to wait on the core), in the main window once the frame is
 * on screen. A refused registry is logged and leaves the lists empty.
 */
export function loadSourcesWhenReady(core: Promise<VelCore>): Promise<readonly SourceRecord[]> {
  return core.then(
    (c) => {
      try {
        return loadSources(c);
      } catch (e) {
        logRecovered('sources.load', e);
        return SOURCES;
      }
    },
    () => SOURCES, // a core that failed to load is reported by the window itself
  );
}

/** The problems of a registry, one sentence each; an empty list when it is sound. */
export function registryProblems(core: VelCore, records: unknown): string[] {
  return core.call<string[]>('sourceRegistryProblems', { records });
}

export function sourceById(id: string): SourceRecord | undefined {
  return SOURCES.find((s) => s.id === id);
}

export function sourceCheckUrl(record: SourceRecord): string {
  return record.dataUrl ?? record.url;
}

const routePath = (route: string) => route.split('?')[0];

export function screenLabelForRoute(route: string): string | undefined {
  const path = routePath(route);
  for (const screens of Object.values(CATEGORY_SCREENS))
    for (const s of screens) if (routePath(s.route) === path) return s.label;
  return undefined;
}

export function categoriesForRoute(route: string): SourceCategory[] {
  const path = routePath(route);
  return (Object.keys(CATEGORY_SCREENS) as SourceCategory[]).filter((c) =>
    CATEGORY_SCREENS[c].some((s) => routePath(s.route) === path),
  );
}

// The source-change check.

export interface SourceSignature {
  etag?: string;
  lastModified?: string;
  contentLength?: number;
}

export type SourceCheckResult =
  | { kind: 'baseline' }
  | { kind: 'current' }
  | { kind: 'changed'; previous: SourceSignature; current: SourceSignature }
  | { kind: 'failed'; reason: string };

export interface SourceCheckEntry {
  signature?: SourceSignature;
  lastCheckedAt: string;
  lastResult: SourceCheckResult;
}

export type SourceCheckLog = Record<string, SourceCheckEntry>;

export type ProbeResult =
  (SourceSignature & { status: number }) | { _error: string; status?: number; signature?: SourceSignature };

const PROBE_TIMEOUT_MS = 12_000;

function signatureOf(headers: Map<string, string>): SourceSignature {
  const out: SourceSignature = {};
  const etag = headers.get('etag');
  const modified = headers.get('last-modified');
  const length = headers.get('content-length');
  if (etag) out.etag = etag;
  if (modified) out.lastModified = modified;
  if (length && /^\d+$/.test(length.trim())) out.contentLength = parseInt(length, 10);
  return out;
}

export async function probeSource(url: string, fetcher: typeof appFetch = appFetch): Promise<ProbeResult> {
  try {
    let r = await fetcher(url, { method: 'HEAD', redirect: 'manual', timeoutMs: PROBE_TIMEOUT_MS });
    if (r.status === 405 || r.status === 501)
      r = await fetcher(url, {
        method: 'GET',
        headers: { Range: 'bytes=0-1023' },
        redirect: 'manual',
        timeoutMs: PROBE_TIMEOUT_MS,
      });
    const signature = signatureOf(r.headers);
    if (r.status >= 400) return { _error: `HTTP ${r.status}`, status: r.status, signature };
    if (r.status >= 300 && r.status < 400 && !signature.etag && !signature.lastModified)
      return { _error: `Redirected (${r.status})`, status: r.status, signature };
    return { ...signature, status: r.status };
  } catch (e) {
    const message = failureMessage(e);
    if (/timeout|timed out|longer than/i.test(message)) return { _error: 'Timeout (12s)' };
    if (isHostNotAllowed(e)) return { _error: `Refused by the app's allowed list (${hostOf(url)})` };
    if (/CORS|blocked by|Access-Control|Failed to fetch|Load failed/i.test(message))
      return {
        _error:
          'The browser blocked the request (CORS); the desktop build checks it, or follow the link to verify the source.',
      };
    return { _error: message.slice(0, 200) };
  }
}

export function signaturesMatch(a: SourceSignature, b: SourceSignature): boolean {
  if (a.etag !== undefined && b.etag !== undefined) return a.etag === b.etag;
  if (a.lastModified !== undefined && b.lastModified !== undefined) return a.lastModified === b.lastModified;
  if (a.contentLength !== undefined && b.contentLength !== undefined) return a.contentLength === b.contentLength;
  return false;
}

export async function checkSource(
  record: SourceRecord,
  log: SourceCheckLog,
  fetcher: typeof appFetch = appFetch,
  now: () => string = () => new Date().toISOString(),
): Promise<SourceCheckEntry> {
  const previous = log[record.id];
  const probe = await probeSource(sourceCheckUrl(record), fetcher);
  const failed = (reason: string): SourceCheckEntry => ({
    ...previous,
    lastCheckedAt: now(),
    lastResult: { kind: 'failed', reason },
  });
  if ('_error' in probe) return failed(probe._error);
  const signature: SourceSignature = {};
  if (probe.etag !== undefined) signature.etag = probe.etag;
  if (probe.lastModified !== undefined) signature.lastModified = probe.lastModified;
  if (probe.contentLength !== undefined) signature.contentLength = probe.contentLength;
  if (!Object.keys(signature).length) return failed('Server returned no ETag, Last-Modified, or Content-Length');
  if (!previous?.signature) return { signature, lastCheckedAt: now(), lastResult: { kind: 'baseline' } };
  if (signaturesMatch(previous.signature, signature))
    return { ...previous, lastCheckedAt: now(), lastResult: { kind: 'current' } };
  return {
    signature,
    lastCheckedAt: now(),
    lastResult: { kind: 'changed', previous: previous.signature, current: signature },
  };
}

export function loadSourceCheckLog(): SourceCheckLog {
  try {
    const raw = localStore()?.getItem(STORAGE_KEYS.sourceCheckLog);
    const value = raw ? (JSON.parse(raw) as unknown) : null;
    return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as SourceCheckLog) : {};
  } catch (e) {
    logRecovered('sourceCheck.loadLog', e);
    return {};
  }
}

function saveSourceCheckLog(log: SourceCheckLog): void {
  try {
    localStore()?.setItem(STORAGE_KEYS.sourceCheckLog, JSON.stringify(log));
  } catch (e) {
    logRecovered('sourceCheck.saveLog', e);
  }
}

/** Checks every source, one after another, reporting before each and at the end. */
export async function checkAllSources(
  progress: (p: { current?: string; done: number; total: number }) => void = () => {},
  fetcher: typeof appFetch = appFetch,
): Promise<SourceCheckLog> {
  const log = loadSourceCheckLog();
  const total = SOURCES.length;
  for (const [done, record] of SOURCES.entries()) {
    progress({ current: record.id, done, total });
    log[record.id] = await checkSource(record, log, fetcher);
    saveSourceCheckLog(log);
  }
  progress({ done: total, total });
  return log;
}

export function sourceCheckStatus(
  id: string,
  log: SourceCheckLog = loadSourceCheckLog(),
): SourceCheckEntry | { kind: 'never' } {
  return log[id] ?? { kind: 'never' };
}

export function describeSignature(signature: SourceSignature | undefined): string {
  const parts: string[] = [];
  if (signature?.etag) parts.push(`ETag: ${signature.etag}`);
  if (signature?.lastModified) parts.push(`Modified: ${signature.lastModified}`);
  if (signature?.contentLength !== undefined) parts.push(`${signature.contentLength.toLocaleString('en-US')} bytes`);
  return parts.length ? parts.join(' · ') : '(no signature)';
}

export function sourceCheckSummary(
  log: SourceCheckLog,
): Record<'current' | 'baseline' | 'changed' | 'failed' | 'never', number> {
  const counts = { current: 0, baseline: 0, changed: 0, failed: 0, never: 0 };
  for (const s of SOURCES) {
    const entry = log[s.id];
    counts[entry ? entry.lastResult.kind : 'never']++;
  }
  return counts;
}

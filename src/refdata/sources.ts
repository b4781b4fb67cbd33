// The registry of publications the reference data and rules cite, the screens each
// category's numbers appear on, and the source-change check that asks each source's
// server for its identifying headers and compares them with the last ones seen.
import registry from '../../core/refdata/data/sources/sources.json';
import { STORAGE_KEYS, localStore } from '../storage/keys';
import { logRecovered } from '../storage/log';
import { appFetch, failureMessage, isHostNotAllowed } from './outbound';

function hostOf(url: string): string {
  try {
    return new URL(url).host || url;
  } catch {
    return url;
  }
}

export const SOURCE_CATEGORY_LABELS = {
  'federal-tax': 'Federal income tax',
  obbba: 'OBBBA (One Big Beautiful Bill Act)',
  ltcg: 'Long-term capital gains + NIIT',
  irmaa: 'Medicare IRMAA',
  'social-security': 'Social Security',
  rmd: 'Required Minimum Distributions',
  'retirement-accounts': 'Retirement account rules',
  estate: 'Estate tax',
  'state-tax': 'State income tax',
  ltc: 'Long-term care costs',
  medicaid: 'Medicaid long-term-care eligibility',
  aca: 'ACA premium subsidies',
  'cost-of-living': 'Cost of living (state comparison)',
  methodology: 'Methodology references',
  'data-file': 'Bundled data files',
} as const;

export type SourceCategory = keyof typeof SOURCE_CATEGORY_LABELS;

export interface SourceRecord {
  id: string;
  category: SourceCategory;
  title: string;
  publisher: string;
  url: string;
  dataUrl?: string;
  version?: string;
  publishedDate?: string;
  retrievedDate: string;
  appliesTo: string[];
  expectedNextUpdate?: string;
  notes?: string;
}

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

const DATE = /^\d{4}-\d{2}-\d{2}$/;

function isAddress(v: unknown): boolean {
  if (typeof v !== 'string') return false;
  try {
    return /^https?:$/.test(new URL(v).protocol);
  } catch {
    return false;
  }
}

/** The problems of a registry, one sentence each; an empty list when it is sound. */
export function registryProblems(records: unknown): string[] {
  if (!Array.isArray(records)) return ['The sources registry is not a list.'];
  const problems: string[] = [];
  const seen = new Set<string>();
  records.forEach((r: Record<string, unknown>, i) => {
    const where = `Source ${typeof r?.id === 'string' ? r.id : `#${i}`}`;
    if (typeof r?.id !== 'string' || !r.id) problems.push(`${where}: id must be text.`);
    else if (seen.has(r.id)) problems.push(`${where}: the id is used twice.`);
    else seen.add(r.id);
    if (!(typeof r?.category === 'string' && r.category in SOURCE_CATEGORY_LABELS))
      problems.push(`${where}: unknown category.`);
    for (const key of ['title', 'publisher'])
      if (typeof r?.[key] !== 'string' || !(r[key] as string).trim()) problems.push(`${where}: ${key} must be text.`);
    if (!isAddress(r?.url)) problems.push(`${where}: url must be an address.`);
    if (r?.dataUrl !== undefined && !isAddress(r.dataUrl)) problems.push(`${where}: dataUrl must be an address.`);
    if (typeof r?.retrievedDate !== 'string' || !DATE.test(r.retrievedDate))
      problems.push(`${where}: retrievedDate must be a date.`);
    if (r?.publishedDate !== undefined && (typeof r.publishedDate !== 'string' || !DATE.test(r.publishedDate)))
      problems.push(`${where}: publishedDate must be a date.`);
    if (!Array.isArray(r?.appliesTo) || !r.appliesTo.every((t) => typeof t === 'string'))
      problems.push(`${where}: appliesTo must be a list of text.`);
    for (const key of ['version', 'expectedNextUpdate', 'notes'])
      if (r?.[key] !== undefined && typeof r[key] !== 'string') problems.push(`${where}: ${key} must be text.`);
  });
  return problems;
}

function loadRegistry(records: unknown): SourceRecord[] {
  const problems = registryProblems(records);
  if (problems.length) throw new Error(`The sources registry is invalid: ${problems.slice(0, 3).join(' ')}`);
  return records as SourceRecord[];
}

export const SOURCES: readonly SourceRecord[] = loadRegistry(registry);

export const sourcesByCategory: ReadonlyMap<SourceCategory, SourceRecord[]> = (() => {
  const groups = new Map<SourceCategory, SourceRecord[]>();
  for (const s of SOURCES) groups.set(s.category, [...(groups.get(s.category) ?? []), s]);
  return groups;
})();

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

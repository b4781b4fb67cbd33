// The window's error log and breadcrumb trail, forwarded from pop-outs to the main
// window and turned there into a plain-text bug report. Nothing a user typed leaves
// in that report: credential and note fields are redacted by name before any value
// becomes text, user texts of the plan are scrubbed from messages, and the plan's
// name (a client household's name) is left out.
import type { Plan } from '../core/generated/plan';

export const APP_VERSION = '1.13.0';
export const MAX_ERROR_ENTRIES = 20;
export const PERSISTED_ENTRIES = 8;
export const BREADCRUMB_LIMIT = 100;
export const ERROR_LOG_KEY = 'velmoor:error-log:v1';

export type Severity = 'error' | 'recovered';

export interface ErrorLogEntry {
  at: string;
  source: string;
  message: string;
  stack?: string;
  severity: Severity;
  repeated?: number;
  window?: string;
}

export type BreadcrumbKind = 'nav' | 'click' | 'error' | 'recovered';

export interface Breadcrumb {
  at: string;
  kind: BreadcrumbKind;
  route: string;
  target: string;
  detail?: string;
  source?: string;
}

export interface PlatformInfo {
  os: string;
  arch: string;
  family: string;
}

interface LogState {
  entries: ErrorLogEntry[];
  previous: ErrorLogEntry[];
  crumbs: Breadcrumb[];
  plan: Plan | null;
  platform: PlatformInfo | null;
  crumbListener: ((c: Breadcrumb) => void) | null;
  entryListener: ((e: ErrorLogEntry) => void) | null;
  captureInstalled: boolean;
  crumbsInstalled: boolean;
  now: () => string;
}

const state: LogState = {
  entries: [],
  previous: [],
  crumbs: [],
  plan: null,
  platform: null,
  crumbListener: null,
  entryListener: null,
  captureInstalled: false,
  crumbsInstalled: false,
  now: () => new Date().toISOString(),
};

/** Starts the log afresh (tests), optionally with a fixed clock. */
export function resetDiagnostics(now?: () => string): void {
  Object.assign(state, {
    entries: [],
    previous: [],
    crumbs: [],
    plan: null,
    platform: null,
    crumbListener: null,
    entryListener: null,
    now: now ?? (() => new Date().toISOString()),
  });
}

export function errorLogEntries(): readonly ErrorLogEntry[] {
  return state.entries;
}
export function breadcrumbTrail(): readonly Breadcrumb[] {
  return state.crumbs;
}

// Field names whose values never become text: credentials, contact details and notes.
const REDACTED_FIELDS = new Set([
  'password',
  'userid',
  'lastfour',
  'routinglastfour',
  'pin',
  'token',
  'apikey',
  'secret',
  'notes',
  'note',
  'body',
  'email',
  'phone',
  'address',
  'vaultmastercipher',
  'scramblemastercipher',
  'vaultcheck',
  'scramblecheck',
  'vaultsalt',
  'vaultmastersalt',
]);

/** A copy of the value with every credential and note field replaced by a marker. */
export function redactByFieldName(value: unknown, depth = 0): unknown {
  if (depth > 40 || value === null || typeof value !== 'object') return value;
  if (Array.isArray(value)) return value.map((v) => redactByFieldName(v, depth + 1));
  const out: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(value as Record<string, unknown>)) {
    out[k] =
      REDACTED_FIELDS.has(k.toLowerCase()) && v !== null && v !== '' ? '«redacted»' : redactByFieldName(v, depth + 1);
  }
  return out;
}

function describe(value: unknown): string {
  if (value instanceof Error) return value.stack ?? value.message;
  if (typeof value === 'string') return value;
  try {
    return JSON.stringify(redactByFieldName(value)) ?? String(value);
  } catch {
    return String(value);
  }
}

function persist(): void {
  try {
    const kept = state.entries.slice(-PERSISTED_ENTRIES).map(({ stack: _stack, ...rest }) => rest);
    localStorage.setItem(ERROR_LOG_KEY, JSON.stringify(kept));
  } catch {
    // Logging never throws.
  }
}

function trim(entries: ErrorLogEntry[]): void {
  while (entries.length > MAX_ERROR_ENTRIES) {
    const recovered = entries.findIndex((e) => e.severity === 'recovered');
    entries.splice(recovered >= 0 ? recovered : 0, 1);
  }
}

function currentRoute(): string {
  return typeof location === 'undefined' ? '' : location.pathname + location.search;
}

export function logError(source: string, error: unknown, detail?: string, severity: Severity = 'error'): void {
  try {
    let message = error instanceof Error ? error.message : describe(error);
    if (detail) message = `${message} (${detail})`;
    const last = state.entries[state.entries.length - 1];
    const at = state.now();
    if (last && last.source === source && last.message === message && last.severity === severity) {
      last.repeated = (last.repeated ?? 1) + 1;
      last.at = at;
      return;
    }
    const entry: ErrorLogEntry = { at, source, message, severity };
    if (error instanceof Error && error.stack) entry.stack = error.stack.slice(0, 2000);
    state.entries.push(entry);
    trim(state.entries);
    persist();
    state.entryListener?.(entry);
    addBreadcrumb(severity, source, undefined, { at, local: true });
  } catch {
    // Logging never throws.
  }
}

export function logRecovered(source: string, error: unknown, detail?: string): void {
  logError(source, error, detail, 'recovered');
}

export function addBreadcrumb(
  kind: BreadcrumbKind,
  target: string,
  detail?: string,
  options?: { route?: string; at?: string; source?: string; local?: boolean },
): void {
  const crumb: Breadcrumb = { at: options?.at ?? state.now(), kind, route: options?.route ?? currentRoute(), target };
  if (detail !== undefined) crumb.detail = detail;
  if (options?.source !== undefined) crumb.source = options.source;
  state.crumbs.push(crumb);
  if (state.crumbs.length > BREADCRUMB_LIMIT) state.crumbs.splice(0, state.crumbs.length - BREADCRUMB_LIMIT);
  if (!options || options.local) state.crumbListener?.(crumb);
}

export function setBreadcrumbListener(fn: ((c: Breadcrumb) => void) | null): void {
  state.crumbListener = fn;
}
export function setErrorEntryListener(fn: ((e: ErrorLogEntry) => void) | null): void {
  state.entryListener = fn;
}

/** Reads (and removes) the previous run's persisted entries. */
export function takePreviousEntries(storage: Pick<Storage, 'getItem' | 'removeItem'>): ErrorLogEntry[] {
  try {
    const text = storage.getItem(ERROR_LOG_KEY);
    storage.removeItem(ERROR_LOG_KEY);
    const parsed: unknown = text ? JSON.parse(text) : [];
    if (!Array.isArray(parsed)) return [];
    return parsed
      .filter(
        (e): e is ErrorLogEntry =>
          !!e &&
          typeof e === 'object' &&
          typeof e.at === 'string' &&
          typeof e.source === 'string' &&
          typeof e.message === 'string',
      )
      .slice(-PERSISTED_ENTRIES);
  } catch {
    return [];
  }
}

/** Hooks uncaught errors, rejections and console errors into the log; once per window. */
export function installErrorCapture(platformInfo?: () => Promise<PlatformInfo>): void {
  if (state.captureInstalled) return;
  state.captureInstalled = true;
  state.previous = takePreviousEntries(localStorage);
  window.addEventListener('error', (e) => {
    const file = e.filename ? `${e.filename.split('/').pop()}:${e.lineno}` : undefined;
    logError('window.error', e.error ?? e.message, file);
  });
  window.addEventListener('unhandledrejection', (e) => logError('unhandledrejection', e.reason));
  for (const level of ['error', 'warn'] as const) {
    const original = console[level].bind(console);
    console[level] = (...args: unknown[]) => {
      logError(`console.${level}`, args.map(describe).join(' '));
      // Objects go to the console redacted as well: a plan's credentials never reach it.
      original(...args.map((a) => (a instanceof Error || typeof a !== 'object' ? a : redactByFieldName(a))));
    };
  }
  platformInfo?.().then(
    (info) => (state.platform = info),
    () => {},
  );
}

function elementLabel(el: Element | null): string {
  if (!el) return '<unknown>';
  let at: Element | null = el;
  for (let i = 0; at && i <= 12; i++, at = at.parentElement) {
    const id = at.getAttribute('data-training-id') ?? at.getAttribute('data-bc');
    if (id) return id;
  }
  return `<${el.tagName.toLowerCase()}>`;
}

/** Records clicks and route changes; once per window. */
export function installBreadcrumbs(): void {
  if (state.crumbsInstalled) return;
  state.crumbsInstalled = true;
  document.addEventListener('click', (e) => addBreadcrumb('click', elementLabel(e.target as Element | null)), true);
  let last = currentRoute();
  const check = () => {
    const route = currentRoute();
    if (route !== last) {
      last = route;
      addBreadcrumb('nav', route);
    }
  };
  window.addEventListener('popstate', check);
  for (const method of ['pushState', 'replaceState'] as const) {
    const original = history[method].bind(history);
    history[method] = (...args: Parameters<History['pushState']>) => {
      original(...args);
      check();
    };
  }
  addBreadcrumb('nav', last, 'session start');
}

export function addRemoteErrorEntry(entry: ErrorLogEntry): void {
  state.entries.push(entry);
  state.entries.sort((a, b) => (a.at < b.at ? -1 : a.at > b.at ? 1 : 0));
  trim(state.entries);
}

const KINDS: readonly string[] = ['nav', 'click', 'error', 'recovered'];
const isText = (v: unknown, max = Infinity): v is string => typeof v === 'string' && v.length <= max;

/**
 * One forwarded payload, as the main window receives it. `sender` is the label the
 * host stamped on the event: a payload claiming another window is refused.
 */
export function receiveForwarded(payload: unknown, sender: string | null): void {
  if (!payload || typeof payload !== 'object') return;
  const p = payload as Record<string, unknown>;
  if (p.type === 'error') {
    const e = (p.entry ?? null) as Record<string, unknown> | null;
    if (!e || typeof e !== 'object') return;
    if (!isText(e.at) || !isText(e.source, 200) || !isText(e.message, 4000)) return;
    if (e.severity !== 'error' && e.severity !== 'recovered') return;
    if (!isText(e.window, 40) || (sender !== null && e.window !== sender)) return;
    const entry: ErrorLogEntry = {
      at: e.at,
      source: e.source,
      message: e.message,
      severity: e.severity,
      window: e.window,
    };
    if (typeof e.stack === 'string') entry.stack = e.stack.slice(0, 4000);
    addRemoteErrorEntry(entry);
    return;
  }
  const c = (p.crumb ?? null) as Record<string, unknown> | null;
  if (!c || typeof c !== 'object') return;
  if (!isText(c.target, 200) || !isText(c.route, 200) || !isText(c.at)) return;
  if (typeof c.kind !== 'string' || !KINDS.includes(c.kind)) return;
  if (c.detail !== undefined && !isText(c.detail, 200)) return;
  if (!isText(c.source, 40) || (sender !== null && c.source !== sender)) return;
  addBreadcrumb(c.kind as BreadcrumbKind, c.target, c.detail as string | undefined, {
    at: c.at,
    route: c.route,
    source: c.source,
  });
}

export function setBugReportPlan(plan: Plan | null): void {
  state.plan = plan;
}

export function setPlatformInfo(info: PlatformInfo | null): void {
  state.platform = info;
}

/** Every user text of the plan, 4 characters or longer, longest first. */
export function collectUserTexts(plan: Plan): string[] {
  const texts: unknown[] = [];
  const each = <T>(list: T[] | undefined, ...keys: (keyof T)[]) => {
    for (const item of list ?? []) for (const k of keys) texts.push(item[k]);
  };
  each(plan.individuals, 'name');
  each(plan.children, 'name');
  each(plan.dependents, 'name');
  each(plan.heirs, 'name');
  each(plan.trusts, 'name');
  each(plan.cashAccounts, 'description');
  each(plan.investments, 'description');
  each(plan.policies, 'description');
  each(plan.termLife, 'description' as never);
  each(plan.vehicles, 'description' as never);
  each(plan.homes, 'description' as never);
  each(plan.rentals, 'description' as never);
  each(plan.income, 'description' as never);
  each(plan.budget, 'description' as never, 'category' as never);
  each(plan.notes, 'title' as never, 'body' as never);
  each(
    plan.accounts?.cards,
    'name',
    'bank' as never,
    'address' as never,
    'phone' as never,
    'email' as never,
    'userId' as never,
  );
  each(plan.accounts?.bankAccounts, 'name', 'bank', 'phone', 'email');
  texts.push((plan.meta as { reportTagline?: unknown }).reportTagline);
  const kept = new Set<string>();
  for (const t of texts) if (typeof t === 'string' && t.trim().length >= 4) kept.add(t.trim());
  return [...kept].sort((a, b) => b.length - a.length);
}

const escapeRe = (s: string) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

export function scrubUserText(text: string, userTexts: readonly string[]): string {
  let out = text;
  for (const t of userTexts) out = out.replace(new RegExp(escapeRe(t), 'gi'), '«user-text»');
  return out
    .replace(/[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)*\.[A-Za-z]{2,}/g, '«email»')
    .replace(/\d{4}-\d{2}-\d{2}(?:T[\d:.]+)?Z?/g, '«date»')
    .replace(/\$ ?-?[\d,]+(?:\.\d+)?/g, '«amount»')
    .replace(/(?<![\d.])\d{5,}(?![\d])/g, '«number»');
}

function scrubStack(stack: string, userTexts: readonly string[]): string {
  return stack
    .split('\n')
    .map((line) => (/^\s+at /.test(line) ? line : scrubUserText(line, userTexts)))
    .join('\n');
}

function planShape(plan: Plan): string {
  const counts: Array<[number, string]> = [
    [plan.individuals?.length ?? 0, 'individuals'],
    [plan.cashAccounts?.length ?? 0, 'cash accounts'],
    [plan.investments?.length ?? 0, 'investments'],
    [plan.income?.length ?? 0, 'income streams'],
    [plan.budget?.length ?? 0, 'budget lines'],
    [plan.homes?.length ?? 0, 'homes'],
    [plan.rentals?.length ?? 0, 'rentals'],
    [plan.vehicles?.length ?? 0, 'vehicles'],
    [plan.policies?.length ?? 0, 'policies'],
    [plan.heirs?.length ?? 0, 'heirs'],
    [plan.trusts?.length ?? 0, 'trusts'],
    [plan.accounts?.cards?.length ?? 0, 'cards'],
  ];
  const shown = counts.filter(([n]) => n > 0).map(([n, what]) => `${n} ${what}`);
  return shown.length ? shown.join(', ') : '(empty plan)';
}

export function buildBugReport(userAgent = typeof navigator === 'undefined' ? '' : navigator.userAgent): string {
  const lines: string[] = [`Vel v${APP_VERSION} — bug report`, `Generated: ${state.now()}`];
  if (state.platform) lines.push(`Platform: ${state.platform.os}/${state.platform.arch} (${state.platform.family})`);
  if (userAgent) {
    lines.push(`User-Agent: ${userAgent}`);
    if (state.platform)
      lines.push("  (note: macOS WebKit hardcodes 'Intel' regardless of actual chip — see Platform line above)");
  }
  const plan = state.plan;
  const userTexts = plan ? collectUserTexts(plan) : [];
  if (plan) {
    const meta = plan.meta as { schemaVersion?: number; isExample?: boolean; loadedFromExampleId?: string | null };
    lines.push(
      '',
      `Schema: v${meta.schemaVersion ?? '?'}`,
      meta.isExample
        ? `Example plan: ${meta.loadedFromExampleId ?? '(unknown id)'}`
        : "Example plan: no (user's own plan)",
      `Shape: ${planShape(plan)}`,
    );
  }
  if (state.previous.length) {
    lines.push('', `From the PREVIOUS session (recovered after a restart) — ${state.previous.length} entr(ies):`);
    for (const e of state.previous) {
      const times = e.repeated && e.repeated > 1 ? `  (x${e.repeated})` : '';
      lines.push(`  ${e.at}  [${e.severity}] ${e.source}: ${scrubUserText(e.message, userTexts)}${times}`);
    }
    lines.push('  (Stacks are not carried across a restart — only the messages.)');
  }
  type Line = { at: string; text: string; stack?: string };
  const timeline: Line[] = [];
  for (const c of state.crumbs) {
    if (state.entries.some((e) => e.at === c.at && e.source === c.target)) continue;
    const from = c.source ? `[${c.source}] ` : '';
    const where = c.kind === 'nav' ? '' : `${c.route}  `;
    const detail = c.detail ? ` (${c.detail})` : '';
    timeline.push({ at: c.at, text: `${c.kind.padEnd(9)} ${from}${where}${c.target}${detail}` });
  }
  for (const e of state.entries) {
    const from = e.window ? `[${e.window}] ` : '';
    const times = e.repeated ? `  (×${e.repeated})` : '';
    timeline.push({
      at: e.at,
      text: `${e.severity.toUpperCase().padEnd(9)} ${from}${e.source}: ${e.message}${times}`,
      stack: e.stack,
    });
  }
  timeline.sort((a, b) => (a.at < b.at ? -1 : a.at > b.at ? 1 : 0));
  lines.push('');
  if (!timeline.length) lines.push('(No activity or errors captured this session.)');
  else {
    const errors = state.entries.filter((e) => e.severity === 'error').length;
    lines.push(
      `Session timeline — ${timeline.length} entries (${errors} error(s), ${state.entries.length - errors} recovered):`,
    );
    for (const l of timeline) {
      lines.push(`[${l.at}] ${scrubUserText(l.text, userTexts)}`);
      if (l.stack) lines.push(scrubStack(l.stack, userTexts));
    }
  }
  return lines.join('\n');
}

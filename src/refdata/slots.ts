// The reference data in force: the built-in bundle unless the user has activated a
// newer one. Updates are fetched by the user into a staged slot, activated (the
// active bundle kept for a one-step rollback) and logged; the slots are files in the
// application-data folder, read and checked by the core, written atomically by the
// host. A damaged active slot is set aside under a new name, never overwritten.
import type { VelCore } from '../core';
import type { Plan } from '../core/plan';
import { ensureRefDataFingerprint, invalidateRefDataFingerprint, loadRefData, validateRefData } from '../core/refdata';
import { fileHost } from '../storage/fileHost';
import { STORAGE_KEYS, localStore } from '../storage/keys';
import { logRecovered, messageOf } from '../storage/log';
import { appFetch, failureMessage, isHostNotAllowed } from './outbound';

export type SlotName = 'staged' | 'active' | 'previous';

export interface RefDataActivation {
  at: string;
  action: 'activate' | 'rollback' | 'migrate-legacy-import';
  bundleId?: string;
  bundleVersion?: string;
  taxYear?: number;
  note?: string;
}

const slotFile = (slot: SlotName) => `refdata-${slot}.json`;
const LOG_FILE = 'refdata-activations.json';

async function pathOf(name: string): Promise<string> {
  return `${await fileHost().appDataDir()}/${name}`;
}

/** A slot's bundle as text, checked by the whole-bundle schema; null when absent or damaged. */
export async function readSlotText(core: VelCore, slot: SlotName): Promise<string | null> {
  const host = fileHost();
  if (!host.available()) return null;
  try {
    const path = await pathOf(slotFile(slot));
    if (!(await host.exists(path))) return null;
    const text = await host.readTextFile(path);
    const check = validateRefData(core, JSON.parse(text));
    if (!check.ok) {
      const issues = check.issues
        .slice(0, 3)
        .map((i) => `${i.path.length ? i.path.join('.') : '(root)'}: ${i.message}`)
        .join('; ');
      logRecovered(
        `refDataSlots.readSlot(${slot})`,
        new Error(`Slot "${slot}" failed validation and was left in place for diagnosis: ${issues}`),
      );
      return null;
    }
    return text;
  } catch (e) {
    logRecovered(`refDataSlots.readSlot(${slot})`, e);
    return null;
  }
}

export async function readSlot(core: VelCore, slot: SlotName): Promise<unknown> {
  const text = await readSlotText(core, slot);
  return text === null ? null : (JSON.parse(text) as unknown);
}

/** Writes a slot (2-space JSON, atomically); failures reach the caller. */
export async function writeSlot(slot: SlotName, bundle: unknown): Promise<void> {
  await fileHost().writeTextFile(await pathOf(slotFile(slot)), JSON.stringify(bundle, null, 2));
}

export async function clearSlot(slot: SlotName): Promise<void> {
  const host = fileHost();
  if (!host.available()) return;
  try {
    const path = await pathOf(slotFile(slot));
    if (await host.exists(path)) await host.remove(path);
  } catch (e) {
    logRecovered(`refDataSlots.clearSlot(${slot})`, e);
  }
}

export async function readActivationLog(): Promise<RefDataActivation[]> {
  const host = fileHost();
  if (!host.available()) return [];
  try {
    const path = await pathOf(LOG_FILE);
    if (!(await host.exists(path))) return [];
    const value = JSON.parse(await host.readTextFile(path)) as unknown;
    return Array.isArray(value) ? (value as RefDataActivation[]) : [];
  } catch (e) {
    logRecovered('refDataSlots.readActivationLog', e);
    return [];
  }
}

export async function appendActivationLog(entry: RefDataActivation): Promise<void> {
  const host = fileHost();
  if (!host.available()) return;
  try {
    const log = await readActivationLog();
    await host.writeTextFile(await pathOf(LOG_FILE), JSON.stringify([...log, entry], null, 2));
  } catch (e) {
    logRecovered('refDataSlots.appendActivationLog', e);
  }
}

function manifestOf(bundle: unknown): { bundleId?: string; bundleVersion?: string; taxYear?: number } {
  const b = bundle as { manifest?: { bundleId?: string; bundleVersion?: string }; taxYear?: number } | null;
  return { bundleId: b?.manifest?.bundleId, bundleVersion: b?.manifest?.bundleVersion, taxYear: b?.taxYear };
}

export type FetchResult =
  | { ok: true; taxYear: number; host: string; fingerprint: string; bundleId: string; bundleVersion: string }
  | { ok: false; error: string };

/**
 * Fetches a published bundle and stages it. The answer names the host it came from
 * and the bundle's fingerprint, for the review before activation. Nothing in force
 * changes; a bundle that fails any check stages nothing.
 */
export async function fetchBundleToStaged(
  core: VelCore,
  address: string,
  fetcher: typeof appFetch = appFetch,
): Promise<FetchResult> {
  const url = address.trim();
  if (!url) return { ok: false, error: 'No bundle URL is configured. Set one on the Taxes screen first.' };
  if (!/^https:\/\//i.test(url)) return { ok: false, error: 'URL must start with https://' };
  let response;
  try {
    response = await fetcher(url, { timeoutMs: 15_000 });
  } catch (e) {
    if (isHostNotAllowed(e))
      return {
        ok: false,
        error:
          "This host isn't on the app's allowed list, so the fetch was blocked. Allowed hosts are vetted in the app's capabilities.",
      };
    return { ok: false, error: `Network error: ${failureMessage(e)}` };
  }
  if (!response.ok) return { ok: false, error: `HTTP ${response.status} ${response.statusText}` };
  const text = await response.text();
  let bundle: unknown;
  try {
    bundle = JSON.parse(text);
  } catch {
    return { ok: false, error: 'Response is not valid JSON.' };
  }
  let loaded;
  try {
    // The core checks the schema, then the manifest, and gives the sentence of the first failure.
    loaded = loadRefData(core, text);
  } catch (e) {
    return { ok: false, error: messageOf(e) };
  }
  await writeSlot('staged', bundle);
  return {
    ok: true,
    taxYear: loaded.taxYear,
    host: new URL(url).host,
    fingerprint: loaded.fingerprint,
    bundleId: loaded.bundleId,
    bundleVersion: loaded.bundleVersion,
  };
}

async function setAsideDamagedActive(core: VelCore, now: string): Promise<void> {
  const host = fileHost();
  const path = await pathOf(slotFile('active'));
  if (!(await host.exists(path)) || (await readSlotText(core, 'active')) !== null) return;
  const text = await host.readTextFile(path);
  await host.writeTextFile(`${path}.damaged-${now.replace(/[:.]/g, '-')}`, text);
  await host.remove(path);
}

export async function activateStaged(
  core: VelCore,
  note?: string,
  now = new Date().toISOString(),
): Promise<
  | { ok: true; activated: { bundleId?: string; bundleVersion?: string; taxYear?: number } }
  | { ok: false; error: string }
> {
  const staged = await readSlot(core, 'staged');
  if (!staged) return { ok: false, error: 'There is no staged reference data to activate.' };
  try {
    const active = await readSlot(core, 'active');
    if (active) await writeSlot('previous', active);
    else await setAsideDamagedActive(core, now);
    await writeSlot('active', staged);
    await clearSlot('staged');
    const m = manifestOf(staged);
    await appendActivationLog({ at: now, action: 'activate', ...m, ...(note ? { note } : {}) });
    return { ok: true, activated: m };
  } catch (e) {
    logRecovered('refDataSlots.activateStaged', e);
    return { ok: false, error: messageOf(e) };
  }
}

export async function rollback(
  core: VelCore,
  now = new Date().toISOString(),
): Promise<{ ok: true; restored: 'previous' | 'bundled' } | { ok: false; error: string }> {
  try {
    const previous = await readSlot(core, 'previous');
    if (previous) {
      await writeSlot('active', previous);
      await clearSlot('previous');
      await appendActivationLog({ at: now, action: 'rollback', ...manifestOf(previous) });
      return { ok: true, restored: 'previous' };
    }
    await clearSlot('active');
    await appendActivationLog({
      at: now,
      action: 'rollback',
      note: 'No previous bundle was available; reverted to the data built into the app.',
    });
    return { ok: true, restored: 'bundled' };
  } catch (e) {
    logRecovered('refDataSlots.rollback', e);
    return { ok: false, error: messageOf(e) };
  }
}

/** Moves a bundle an earlier version imported into local storage into the active slot, once. */
export async function migrateLegacyImport(core: VelCore, now = new Date().toISOString()): Promise<boolean> {
  if (!fileHost().available()) return false;
  try {
    const raw = localStore()?.getItem(STORAGE_KEYS.taxDataImport);
    if (!raw || (await readSlot(core, 'active'))) return false;
    const bundle = JSON.parse(raw) as unknown;
    if (!validateRefData(core, bundle).ok) {
      logRecovered(
        'refDataSlots.migrateLegacyImport',
        new Error(
          'A previously imported reference-data bundle no longer meets the schema (it predates the requirement that every domain cite its source), so it was not migrated. The app is using its built-in data.',
        ),
      );
      return false;
    }
    await writeSlot('active', bundle);
    localStore()?.removeItem(STORAGE_KEYS.taxDataImport);
    await appendActivationLog({
      at: now,
      action: 'migrate-legacy-import',
      ...manifestOf(bundle),
      note: "Moved from browser storage into the app's data folder.",
    });
    return true;
  } catch (e) {
    logRecovered('refDataSlots.migrateLegacyImport', e);
    return false;
  }
}

function legacyImportText(core: VelCore): string | null {
  try {
    const raw = localStore()?.getItem(STORAGE_KEYS.taxDataImport);
    if (!raw) return null;
    if (!validateRefData(core, JSON.parse(raw)).ok) throw new Error('The imported bundle fails the schema.');
    return raw;
  } catch (e) {
    logRecovered('taxDataImport.loadImportedRefData', e);
    return null;
  }
}

/**
 * At the start of a window: the older import moved into the slots, then the data in
 * force chosen (the active slot, else the older import, else the built-in bundle),
 * loaded into the core and its fingerprint made current. Returns that fingerprint.
 */
export async function initRefDataSlots(core: VelCore): Promise<string> {
  await migrateLegacyImport(core);
  invalidateRefDataFingerprint();
  const text = (await readSlotText(core, 'active')) ?? legacyImportText(core);
  if (text) {
    try {
      return await ensureRefDataFingerprint(core, loadRefData(core, text).fingerprint);
    } catch (e) {
      logRecovered('refDataSlots.initRefDataSlots', e);
    }
  }
  return ensureRefDataFingerprint(core);
}

// A plan's own corrections to the reference data.

interface Overrides {
  federal?: unknown;
  irmaa?: unknown;
  states?: Record<string, unknown>;
}

const overridesOf = (plan: Plan): Overrides | undefined =>
  (plan.settings as unknown as { referenceDataUpdates?: { overrides?: Overrides } }).referenceDataUpdates?.overrides;

export function describePlanOverrides(plan: Plan): string[] {
  const o = overridesOf(plan);
  if (!o) return [];
  const labels: string[] = [];
  if (o.federal) labels.push('Federal brackets and standard deduction');
  if (o.irmaa) labels.push('Medicare IRMAA thresholds and Part B premium');
  for (const code of Object.keys(o.states ?? {})) labels.push(`${code} state income tax`);
  return labels;
}

export function withoutPlanOverrides(plan: Plan): Plan {
  const settings = plan.settings as unknown as { referenceDataUpdates?: Record<string, unknown> };
  return {
    ...plan,
    settings: {
      ...plan.settings,
      referenceDataUpdates: { ...settings.referenceDataUpdates, overrides: { federal: null, irmaa: null, states: {} } },
    },
  } as Plan;
}

export interface RefDataChange {
  path: string;
  domain: string;
  before: unknown;
  after: unknown;
}

/** Every leaf that differs between two bundles, with its dotted path (list positions as numbers). */
export function diffRefData(a: unknown, b: unknown): RefDataChange[] {
  const out: RefDataChange[] = [];
  const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null;
  const walk = (x: unknown, y: unknown, path: string[]) => {
    if (!isObject(x) || !isObject(y)) {
      if (JSON.stringify(x) !== JSON.stringify(y))
        out.push({ path: path.join('.'), domain: path[0] ?? '', before: x, after: y });
      return;
    }
    const keys = [...Object.keys(x), ...Object.keys(y).filter((k) => !(k in x))];
    for (const k of keys) walk(x[k], y[k], [...path, k]);
  };
  walk(a, b, []);
  return out;
}

// Reviewing what activating a staged bundle would change for the open plan.

export const IMPACT_FLOOR = {
  dollars: 100,
  percent: 0.001,
  rationale:
    'A difference smaller than $100 and 0.1% of the figure is treated as no measurable effect. Over a projection spanning decades, a movement that small is arithmetic noise rather than a change to your plan.',
} as const;

export type ImpactClass = 'not-applicable' | 'masked-by-override' | 'affects-outcome' | 'no-measurable-effect';

export interface ClassifiedChange extends RefDataChange {
  impactClass: ImpactClass;
  comment: string;
}

export interface OutcomeSummary {
  moneyLastedFullHorizon: boolean;
  yearsLasted: number;
  terminalYear: number;
  terminalBalance: number;
  totalTaxesPaid: number;
  peakNetWorth: number;
}

export interface StagedImpact {
  changes: ClassifiedChange[];
  before: OutcomeSummary;
  after: OutcomeSummary;
  movedOutcomes: string[];
  floor: typeof IMPACT_FLOOR;
}

// Accounts whose required distributions follow the owner's age.
const AGE_RMD_BUCKETS = new Set(['traditional-ira', '401k', '403b', '457b', 'tsp', 'sep-ira', 'simple-ira']);

interface PlanFacts {
  states: string[];
  reaches65: boolean;
  taxDeferred: boolean;
  employment: boolean;
  claimsSocialSecurity: boolean;
}

function planFacts(plan: Plan): PlanFacts {
  const income = plan.income as unknown as Array<Record<string, unknown>>;
  const recurring = income.filter((i) => i.kind === 'recurring');
  const end = plan.retirement.startYear + plan.retirement.horizonYears;
  return {
    states: [plan.taxes.state],
    reaches65: plan.individuals.some((p) => Number(p.dateOfBirth.slice(0, 4)) + 65 <= end),
    taxDeferred: (plan.investments as unknown as Array<{ bucket: string }>).some((i) => AGE_RMD_BUCKETS.has(i.bucket)),
    employment: recurring.some((i) => i.category === 'employment'),
    claimsSocialSecurity: recurring.some(
      (i) =>
        i.taxTreatment === 'social-security' &&
        ((typeof i.monthlyAmountTodayDollars === 'number' && i.monthlyAmountTodayDollars > 0) ||
          (typeof i.ssaPia === 'number' && i.ssaPia > 0) ||
          (typeof i.ssGrossMonthly === 'number' && i.ssGrossMonthly > 0) ||
          i.ssaClaimAge != null),
    ),
  };
}

function applicable(change: RefDataChange, f: PlanFacts): boolean {
  const parts = change.path.split('.');
  switch (change.domain) {
    case 'manifest':
      return false;
    case 'states':
    case 'costOfLiving':
    case 'modestBudget':
      return parts[2] === undefined || f.states.includes(parts[2]);
    case 'irmaa':
      return f.reaches65;
    case 'rmd':
      return f.taxDeferred;
    case 'parameters':
      return parts[1] === 'payroll' ? f.employment : f.claimsSocialSecurity || f.employment;
    case 'awiSeries':
      return f.claimsSocialSecurity || f.employment;
    default:
      return true;
  }
}

function valueText(v: unknown): string {
  if (v === undefined) return 'not set';
  if (typeof v === 'number') {
    if (v !== 0 && Math.abs(v) < 1) return `${(v * 100).toFixed(2)}%`;
    return v.toLocaleString('en-US', { maximumFractionDigits: 2 });
  }
  return typeof v === 'string' ? v : JSON.stringify(v);
}

function measurable(before: number, after: number): boolean {
  const d = Math.abs(after - before);
  return d >= IMPACT_FLOOR.dollars && d >= IMPACT_FLOOR.percent * Math.max(Math.abs(before), 1);
}

function outcomeOf(core: VelCore, plan: Plan, fingerprint: string): OutcomeSummary {
  const s = core.call<{ summary: OutcomeSummary }>('simulate', {
    plan,
    options: { validateInput: false, trace: false },
    refData: fingerprint,
  }).summary;
  return {
    moneyLastedFullHorizon: s.moneyLastedFullHorizon,
    yearsLasted: s.yearsLasted,
    terminalYear: s.terminalYear,
    terminalBalance: s.terminalBalance,
    totalTaxesPaid: s.totalTaxesPaid,
    peakNetWorth: s.peakNetWorth,
  };
}

/** What activating `staged` in place of `active` would change for the plan. */
export function reviewStagedImpact(core: VelCore, plan: Plan, activeText: string, stagedText: string): StagedImpact {
  const active = JSON.parse(activeText) as unknown;
  const staged = JSON.parse(stagedText) as unknown;
  const changes = diffRefData(active, staged);
  const facts = planFacts(plan);
  const overridden = core.call<unknown>('applyPlanRefDataOverrides', { refData: active, plan });
  const masked = new Set(diffRefData(active, overridden).map((c) => c.path));
  const before = outcomeOf(core, plan, loadRefData(core, activeText).fingerprint);
  const after = outcomeOf(core, plan, loadRefData(core, stagedText).fingerprint);
  const movedOutcomes: string[] = [];
  if (before.moneyLastedFullHorizon !== after.moneyLastedFullHorizon)
    movedOutcomes.push('Whether the money lasts the full horizon');
  if (before.yearsLasted !== after.yearsLasted) movedOutcomes.push('How many years the money lasts');
  if (measurable(before.terminalBalance, after.terminalBalance)) movedOutcomes.push('Ending balance');
  if (measurable(before.totalTaxesPaid, after.totalTaxesPaid)) movedOutcomes.push('Lifetime taxes');
  if (measurable(before.peakNetWorth, after.peakNetWorth)) movedOutcomes.push('Peak net worth');
  return {
    changes: changes.map((c) => ({
      ...c,
      impactClass: !applicable(c, facts)
        ? 'not-applicable'
        : masked.has(c.path)
          ? 'masked-by-override'
          : movedOutcomes.length
            ? 'affects-outcome'
            : 'no-measurable-effect',
      comment: `${c.path}: ${valueText(c.before)} → ${valueText(c.after)}`,
    })),
    before,
    after,
    movedOutcomes,
    floor: IMPACT_FLOOR,
  };
}

// The older single-step import: kept in local storage, in force at once while no
// active slot exists, and moved into the active slot at the next start.

/** The repository of published bundles on the host's allow-list, named in the refusal. */
export const BUNDLE_REPOSITORY_HOST = 'raw.githubusercontent.com';

export interface TaxDataImportMeta {
  importedAt: string;
  sourceUrl: string;
  taxYear: number;
}

export async function importRefDataFromUrl(
  core: VelCore,
  address: string,
  fetcher: typeof appFetch = appFetch,
  now = new Date().toISOString(),
): Promise<{ ok: true; meta: TaxDataImportMeta } | { ok: false; error: string }> {
  const url = address.trim();
  if (!url) return { ok: false, error: 'No URL configured.' };
  if (!/^https:\/\//i.test(url)) return { ok: false, error: 'URL must start with https://' };
  let response;
  try {
    response = await fetcher(url, { timeoutMs: 15_000 });
  } catch (e) {
    if (isHostNotAllowed(e))
      return {
        ok: false,
        error: `This host isn't on the app's allowed list, so the import was blocked. Allowed import hosts are vetted in the app's capabilities (e.g. ${BUNDLE_REPOSITORY_HOST}). To import from another host, it must be added there.`,
      };
    return { ok: false, error: `Network error: ${failureMessage(e)}` };
  }
  if (!response.ok) return { ok: false, error: `HTTP ${response.status} ${response.statusText}` };
  const text = await response.text();
  let bundle: unknown;
  try {
    bundle = JSON.parse(text);
  } catch {
    return { ok: false, error: 'Response is not valid JSON.' };
  }
  let loaded;
  try {
    loaded = loadRefData(core, text);
  } catch (e) {
    return { ok: false, error: messageOf(e) };
  }
  const meta: TaxDataImportMeta = { importedAt: now, sourceUrl: url, taxYear: loaded.taxYear };
  try {
    const store = localStore();
    if (!store) throw new Error('no local storage');
    store.setItem(STORAGE_KEYS.taxDataImport, JSON.stringify(bundle));
    store.setItem(STORAGE_KEYS.taxDataImportMeta, JSON.stringify(meta));
  } catch {
    return { ok: false, error: 'Could not save to localStorage (storage may be full).' };
  }
  return { ok: true, meta };
}

export const taxDataImport = {
  loadImportMeta(): TaxDataImportMeta | null {
    try {
      const raw = localStore()?.getItem(STORAGE_KEYS.taxDataImportMeta);
      return raw ? (JSON.parse(raw) as TaxDataImportMeta) : null;
    } catch (e) {
      logRecovered('taxDataImport.loadImportMeta', e);
      return null;
    }
  },
  clear(): void {
    try {
      localStore()?.removeItem(STORAGE_KEYS.taxDataImport);
      localStore()?.removeItem(STORAGE_KEYS.taxDataImportMeta);
    } catch (e) {
      logRecovered('taxDataImport.clear', e);
    }
  },
};

// The reference data in force: the built-in bundle unless the user has activated a
// newer one. Updates are fetched by the user into a staged slot, activated (the
// active bundle kept for a one-step rollback) and logged; the slots are files in the
// application-data folder, read and checked by the core, written atomically by the
// host. A damaged active slot is set aside under a new name, never overwritten.
import type { VelCore } from '../core';
import type { Plan } from '../core/plan';
import type { RefDataImpact } from '../core/generated/projection';
import {
  analyzeRefDataImpact,
  ensureRefDataFingerprint,
  invalidateRefDataFingerprint,
  getRefData,
  loadRefData,
  validateRefData,
} from '../core/refdata';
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
/** Where the staged bundle came from, shown before it is activated. */
const ORIGIN_FILE = 'refdata-staged-origin.json';

export interface StagedOrigin {
  url: string;
  host: string;
  fingerprint: string;
  fetchedAt: string;
}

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
    for (const name of slot === 'staged' ? [slotFile(slot), ORIGIN_FILE] : [slotFile(slot)]) {
      const path = await pathOf(name);
      if (await host.exists(path)) await host.remove(path);
    }
  } catch (e) {
    logRecovered(`refDataSlots.clearSlot(${slot})`, e);
  }
}

/** The address and fingerprint the staged bundle was fetched with; null when unknown. */
export async function readStagedOrigin(): Promise<StagedOrigin | null> {
  const host = fileHost();
  if (!host.available()) return null;
  try {
    const path = await pathOf(ORIGIN_FILE);
    if (!(await host.exists(path))) return null;
    const value = JSON.parse(await host.readTextFile(path)) as Partial<StagedOrigin> | null;
    return value &&
      typeof value.url === 'string' &&
      typeof value.host === 'string' &&
      typeof value.fingerprint === 'string'
      ? (value as StagedOrigin)
      : null;
  } catch (e) {
    logRecovered('refDataSlots.readStagedOrigin', e);
    return null;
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
  now = new Date().toISOString(),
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
  const origin: StagedOrigin = { url, host: new URL(url).host, fingerprint: loaded.fingerprint, fetchedAt: now };
  await fileHost().writeTextFile(await pathOf(ORIGIN_FILE), JSON.stringify(origin, null, 2));
  return {
    ok: true,
    taxYear: loaded.taxYear,
    host: origin.host,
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

// Reviewing what activating a staged bundle would change for the open plan: the
// core diffs the two bundles, classes each change for the plan and projects the plan
// once with each (analyzeRefDataImpact).

/**
 * The review of the staged bundle against the one in force (`activeFingerprint`,
 * without the plan's overrides). The staged text is loaded into the core first.
 */
export function reviewStagedImpact(
  core: VelCore,
  plan: Plan,
  activeFingerprint: string,
  stagedText: string,
  currentYear?: number,
): RefDataImpact {
  const staged = loadRefData(core, stagedText).fingerprint;
  return analyzeRefDataImpact(core, plan, activeFingerprint, staged, currentYear);
}

// The older single-step import kept a bundle in local storage, in force at once while
// no active slot existed; an earlier version's import is moved into the active slot at
// the next start (migrateLegacyImport). An import by address now goes through the
// staged slot like any other update, so it is reviewed and activated before it counts.

export interface TaxDataImportMeta {
  importedAt: string;
  sourceUrl: string;
  taxYear: number;
}

/** Stages the bundle at the address (the import panel's "Import now"); nothing in force changes. */
export async function importRefDataFromUrl(
  core: VelCore,
  address: string,
  fetcher: typeof appFetch = appFetch,
  now = new Date().toISOString(),
): Promise<FetchResult> {
  if (!address.trim()) return { ok: false, error: 'No URL configured.' };
  return fetchBundleToStaged(core, address, fetcher, now);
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

export interface RefDataInForce {
  /** "built-in" when the app's own bundle applies. */
  source: 'built-in' | 'activated';
  fingerprint: string;
  bundleId: string;
  bundleVersion: string;
  taxYear: number;
  builtOn: string;
}

/** The bundle actually in force: what every status line reads. */
export function refDataInForce(core: VelCore, fingerprint: string, builtIn: string): RefDataInForce {
  const m = getRefData(core, fingerprint).manifest;
  return {
    source: fingerprint === builtIn ? 'built-in' : 'activated',
    fingerprint,
    bundleId: m.bundleId,
    bundleVersion: m.bundleVersion,
    taxYear: m.taxYear,
    builtOn: m.builtOn,
  };
}

/**
 * Puts the built-in data back: the active bundle is kept as the previous one (so
 * "Put the previous data back" can restore it), an older import in local storage is
 * dropped, and the change is logged.
 */
export async function revertToBundledData(
  core: VelCore,
  now = new Date().toISOString(),
): Promise<{ ok: true } | { ok: false; error: string }> {
  try {
    taxDataImport.clear();
    const active = await readSlot(core, 'active');
    if (active) {
      await writeSlot('previous', active);
      await clearSlot('active');
      await appendActivationLog({
        at: now,
        action: 'rollback',
        ...manifestOf(active),
        note: 'Reverted to the data built into the app.',
      });
    }
    return { ok: true };
  } catch (e) {
    logRecovered('taxDataImport.revert', e);
    return { ok: false, error: messageOf(e) };
  }
}

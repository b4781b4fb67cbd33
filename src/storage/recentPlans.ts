// The plans recently opened or saved, most recent first, and the one-time folding of
// this device's older records into the plan.
import type { Plan } from '../core/plan';
import { LEGACY_FOLD_MARKER_KEY, STORAGE_KEYS, localStore } from './keys';
import { loadLegacyAccounts } from './accountStore';
import { logRecovered } from './log';
import { normPath } from './planFile';

export interface RecentPlan {
  path: string;
  name: string;
  accessedAt: string;
  lastSaved: string | null;
}

export const MAX_RECENT_PLANS = 30;

// Paths are compared after backslashes become "/", as everywhere else, so one file
// opened through two spellings of its path is one entry.
const samePath = (a: string, b: string) => normPath(a) === normPath(b);

export function readRecentPlans(): RecentPlan[] {
  try {
    const raw = localStore()?.getItem(STORAGE_KEYS.recentPlans);
    if (!raw) return [];
    const list = JSON.parse(raw) as unknown;
    return Array.isArray(list) ? (list as RecentPlan[]) : [];
  } catch (e) {
    logRecovered('recentPlans.read', e);
    return [];
  }
}

function writeRecentPlans(list: RecentPlan[]): void {
  try {
    localStore()?.setItem(STORAGE_KEYS.recentPlans, JSON.stringify(list.slice(0, MAX_RECENT_PLANS)));
  } catch (e) {
    logRecovered('recentPlans.write', e);
  }
}

export function addRecentPlan(entry: {
  path: string;
  name: string;
  accessedAt: string;
  lastSaved?: string | null;
}): void {
  const list = readRecentPlans();
  const old = list.find((e) => samePath(e.path, entry.path));
  const lastSaved = entry.lastSaved ?? old?.lastSaved ?? null;
  writeRecentPlans([
    { path: entry.path, name: entry.name, accessedAt: entry.accessedAt, lastSaved },
    ...list.filter((e) => !samePath(e.path, entry.path)),
  ]);
}

export function noteRecentPlanSaved(path: string, name: string, now = new Date().toISOString()): void {
  const list = readRecentPlans();
  const old = list.find((e) => samePath(e.path, path));
  writeRecentPlans([
    { path, name, accessedAt: old?.accessedAt ?? now, lastSaved: now },
    ...list.filter((e) => !samePath(e.path, path)),
  ]);
}

export function noteRecentPlanSavedAs(path: string, name: string, now = new Date().toISOString()): void {
  const list = readRecentPlans();
  const old = list.find((e) => samePath(e.path, path));
  writeRecentPlans([
    { path, name: old ? old.name : name, accessedAt: old?.accessedAt ?? now, lastSaved: now },
    ...list.filter((e) => !samePath(e.path, path)),
  ]);
}

export function moveRecentPlan(oldPath: string, newPath: string, name: string, now = new Date().toISOString()): void {
  const list = readRecentPlans();
  const at = list.findIndex((e) => samePath(e.path, oldPath));
  if (at < 0) return addRecentPlan({ path: newPath, name, accessedAt: now });
  const moved = { ...list[at], path: newPath, name };
  writeRecentPlans(list.flatMap((e, i) => (i === at ? [moved] : samePath(e.path, newPath) ? [] : [e])));
}

export function forgetRecentPlan(path: string): void {
  writeRecentPlans(readRecentPlans().filter((e) => !samePath(e.path, path)));
}

function readJson(key: string): unknown {
  try {
    const raw = localStore()?.getItem(key);
    return raw ? (JSON.parse(raw) as unknown) : null;
  } catch (e) {
    logRecovered('foldLegacyAccounts.readLS', e, key);
    return null;
  }
}

const VAULT_FIELDS = [
  'scrambleCheck',
  'scrambleMasterCipher',
  'vaultSalt',
  'vaultCheck',
  'vaultMasterSalt',
  'vaultMasterCipher',
] as const;

/**
 * Folds this device's older records (payment accounts, the retirement-timing range,
 * the survivor stress preferences) into the plan, once per device profile. Returns the
 * changed plan, or undefined when nothing was folded or it ran before.
 */
export async function foldLegacyAccounts(plan: Plan): Promise<Plan | undefined> {
  // Without local storage the fold could not be marked done, so it does not run.
  const store = localStore();
  if (!store) return undefined;
  try {
    if (store.getItem(LEGACY_FOLD_MARKER_KEY) !== null) return undefined;
  } catch (e) {
    logRecovered('foldLegacyAccounts.readMigratedFlag', e);
    return undefined;
  }
  let next: Plan = plan;
  let changed = false;
  try {
    const legacy = await loadLegacyAccounts();
    const has = legacy.cards.length > 0 || legacy.bankAccounts.length > 0;
    const accounts = (plan as unknown as { accounts?: { cards?: unknown[]; bankAccounts?: unknown[] } }).accounts;
    const planHas = (accounts?.cards?.length ?? 0) > 0 || (accounts?.bankAccounts?.length ?? 0) > 0;
    if (has && !planHas) {
      const folded: Record<string, unknown> = {
        ...(accounts ?? {}),
        cards: legacy.cards,
        bankAccounts: legacy.bankAccounts,
        cardGroups: Array.isArray(legacy.cardGroups) ? legacy.cardGroups : [],
      };
      for (const f of VAULT_FIELDS) folded[f] = legacy[f] ?? null;
      next = { ...next, accounts: folded } as unknown as Plan;
      changed = true;
    }
  } catch (e) {
    logRecovered('foldLegacyAccounts.loadAccounts', e);
  }
  const settings = next.settings as unknown as Record<string, unknown>;
  const range = readJson(STORAGE_KEYS.retirementTimingRange) as { fromYear?: unknown; toYear?: unknown } | null;
  let newSettings = settings;
  if (
    settings.retirementTimingRange == null &&
    typeof range?.fromYear === 'number' &&
    typeof range?.toYear === 'number'
  )
    newSettings = { ...newSettings, retirementTimingRange: { fromYear: range.fromYear, toYear: range.toYear } };
  const prefs = readJson(STORAGE_KEYS.survivorStressPrefs) as { scenario?: unknown; paceIdx?: unknown } | null;
  if (
    settings.survivorStressPrefs == null &&
    (prefs?.scenario === 'conv' || prefs?.scenario === 'noconv') &&
    typeof prefs?.paceIdx === 'number'
  )
    newSettings = { ...newSettings, survivorStressPrefs: { scenario: prefs.scenario, paceIdx: prefs.paceIdx } };
  if (newSettings !== settings) {
    next = { ...next, settings: newSettings } as unknown as Plan;
    changed = true;
  }
  try {
    store.setItem(LEGACY_FOLD_MARKER_KEY, '1');
  } catch (e) {
    logRecovered('foldLegacyAccounts.setMigratedFlag', e);
  }
  return changed ? next : undefined;
}

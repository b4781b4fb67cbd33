// The launcher's pinned shortcuts: which routed features the user keeps at hand, in the
// order they were pinned. Stored once per machine; every view that offers pins reads the
// same record and hears when another one writes it.
import { useEffect, useMemo, useState } from 'react';
import { nowIsoString } from './dates';
import { logRecovered } from '../storage/log';
import { AGENCY_EXCLUDED_FEATURES } from './routeTable';
import { shortcutCandidates } from './hubs';
import { localStore, STORAGE_KEYS } from '../storage/keys';

export interface LauncherPrefs {
  pinnedFeatureIds: string[];
  hiddenFeatureIds?: string[];
  /** When the record was last written (ISO 8601); empty when never. */
  updatedAt: string;
}

export const LAUNCHER_PREFS_CHANGED = 'velmoor:launcher-prefs-changed';

export const DEFAULT_PINS: readonly string[] = [
  'home',
  'plan-health',
  'quick-track',
  'assets',
  'scenario-check',
  'levers',
  'projection',
  'zazeraz',
  'this-year',
];

/** Always on hand elsewhere, so never offered as a pin. */
export const ALWAYS_PRESENT: readonly string[] = [
  'home',
  'plan-health',
  'assets',
  'scenario-check',
  'levers',
  'projection',
  'this-year',
];

export function isPinnableFeature(id: string): boolean {
  return !AGENCY_EXCLUDED_FEATURES.includes(id) && !ALWAYS_PRESENT.includes(id);
}

/** The ids the view knows, each once, at its first position. */
export function keepKnownFeatureIds(ids: readonly unknown[], known: ReadonlySet<string>): string[] {
  const out: string[] = [];
  for (const id of ids) if (typeof id === 'string' && known.has(id) && !out.includes(id)) out.push(id);
  return out;
}

/** The features a launcher view may pin: the shortcut candidates that are pinnable. */
export function knownPinIds(): Set<string> {
  return new Set(
    shortcutCandidates()
      .map((c) => c.featureId)
      .filter(isPinnableFeature),
  );
}

export function readLauncherPrefs(known: ReadonlySet<string>): LauncherPrefs {
  let raw: string | null;
  try {
    raw = localStore()?.getItem(STORAGE_KEYS.launcherPrefs) ?? null;
  } catch {
    raw = null;
  }
  const empty: LauncherPrefs = { pinnedFeatureIds: [], updatedAt: '' };
  if (!raw) return empty;
  let parsed: unknown;
  try {
    parsed = JSON.parse(raw);
  } catch {
    return empty;
  }
  if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) return empty;
  const rec = parsed as Record<string, unknown>;
  const list = (v: unknown) => (Array.isArray(v) ? keepKnownFeatureIds(v, known) : []);
  const prefs: LauncherPrefs = {
    pinnedFeatureIds: list(rec.pinnedFeatureIds),
    updatedAt: typeof rec.updatedAt === 'string' ? rec.updatedAt : '',
  };
  if (Array.isArray(rec.hiddenFeatureIds)) prefs.hiddenFeatureIds = list(rec.hiddenFeatureIds);
  return prefs;
}

export function writeLauncherPrefs(prefs: LauncherPrefs): void {
  try {
    localStore()?.setItem(STORAGE_KEYS.launcherPrefs, JSON.stringify(prefs));
    if (typeof window !== 'undefined') window.dispatchEvent(new CustomEvent(LAUNCHER_PREFS_CHANGED, { detail: prefs }));
  } catch (e) {
    logRecovered('launcherPrefs.write', e);
  }
}

/**
 * The pins a view starts with: the stored record once the user has pinned or unpinned
 * anything (an emptied list stays empty), else the defaults the view knows, unwritten.
 */
export function startingPins(known: ReadonlySet<string>): LauncherPrefs {
  const stored = readLauncherPrefs(known);
  if (stored.pinnedFeatureIds.length > 0 || stored.updatedAt) return stored;
  return { ...stored, pinnedFeatureIds: keepKnownFeatureIds(DEFAULT_PINS, known) };
}

/** Pins or unpins one feature and writes the record with the time of the change. */
export function togglePin(prefs: LauncherPrefs, id: string, known: ReadonlySet<string>, nowIso: string): LauncherPrefs {
  const pinned = prefs.pinnedFeatureIds.includes(id)
    ? prefs.pinnedFeatureIds.filter((p) => p !== id)
    : [...prefs.pinnedFeatureIds, id];
  const next: LauncherPrefs = { ...prefs, pinnedFeatureIds: keepKnownFeatureIds(pinned, known), updatedAt: nowIso };
  writeLauncherPrefs(next);
  return next;
}

/** The pins of a launcher view, kept in step with every other view's writes. */
export function useLauncherPins(): {
  known: ReadonlySet<string>;
  pinned: readonly string[];
  toggle: (id: string) => void;
} {
  const known = useMemo(() => knownPinIds(), []);
  const [prefs, setPrefs] = useState(() => startingPins(known));
  useEffect(() => {
    const heard = () => setPrefs(startingPins(known));
    window.addEventListener(LAUNCHER_PREFS_CHANGED, heard);
    return () => window.removeEventListener(LAUNCHER_PREFS_CHANGED, heard);
  }, [known]);
  return {
    known,
    pinned: prefs.pinnedFeatureIds,
    toggle: (id) => setPrefs(togglePin(prefs, id, known, nowIsoString())),
  };
}

// The launcher's pinned shortcuts: defaults, the stored record read back clean, and a
// toggle that writes the whole list with its time. Easy Cash Flow is hidden in this
// edition, so it is neither pinnable nor a default the launcher shows.
import { afterAll, beforeEach, describe, expect, it } from 'vitest';
import {
  DEFAULT_PINS,
  isPinnableFeature,
  keepKnownFeatureIds,
  knownPinIds,
  LAUNCHER_PREFS_CHANGED,
  readLauncherPrefs,
  startingPins,
  togglePin,
  type LauncherPrefs,
} from '../../src/app/launcherPins';
import { setRecoveredSink, STORAGE_KEYS } from '../../src/storage';
import { MemoryStorage } from './nodeFileHost';

const globals = globalThis as Record<string, unknown>;
let store: MemoryStorage;
let heard: LauncherPrefs[] = [];
let logged: string[] = [];

beforeEach(() => {
  store = new MemoryStorage();
  globals.localStorage = store;
  const win = new EventTarget();
  win.addEventListener(LAUNCHER_PREFS_CHANGED, (e) => heard.push((e as CustomEvent<LauncherPrefs>).detail));
  globals.window = win;
  heard = [];
  logged = [];
  setRecoveredSink((source) => logged.push(source));
});
afterAll(() => {
  delete globals.localStorage;
  delete globals.window;
});

const known = new Set(['quick-track', 'zazeraz', 'monte-carlo', 'estate']);

describe('launcher pins', () => {
  it('offers as pins only features that are neither always present nor hidden in this edition', () => {
    const cases: Array<[string, boolean]> = [
      ['home', false],
      ['plan-health', false],
      ['this-year', false],
      ['quick-track', false],
      ['monte-carlo', true],
      ['estate', true],
    ];
    for (const [id, pinnable] of cases) expect(isPinnableFeature(id), id).toBe(pinnable);
    const ids = knownPinIds();
    expect(ids.has('home')).toBe(false);
    expect([...ids].every(isPinnableFeature)).toBe(true);
    expect(ids.size).toBeGreaterThan(10);
  });

  it('keeps each known id once at its first position', () => {
    expect(keepKnownFeatureIds(['zazeraz', 'nope', 'estate', 'zazeraz', 7, 'quick-track'], known)).toEqual([
      'zazeraz',
      'estate',
      'quick-track',
    ]);
  });

  it('starts from the defaults the view knows, unwritten, until the first toggle', () => {
    expect(startingPins(known)).toEqual({ pinnedFeatureIds: ['quick-track', 'zazeraz'], updatedAt: '' });
    expect(store.getItem(STORAGE_KEYS.launcherPrefs)).toBeNull();
    expect(DEFAULT_PINS.filter((id) => known.has(id))).toEqual(['quick-track', 'zazeraz']);

    let prefs = togglePin(startingPins(known), 'estate', known, '2026-12-14T10:00:00.000Z');
    expect(prefs).toEqual({
      pinnedFeatureIds: ['quick-track', 'zazeraz', 'estate'],
      updatedAt: '2026-12-14T10:00:00.000Z',
    });
    expect(JSON.parse(store.getItem(STORAGE_KEYS.launcherPrefs) ?? '')).toEqual(prefs);
    expect(heard).toEqual([prefs]);

    // Emptied by the user, the list stays empty rather than falling back to the defaults.
    for (const id of ['quick-track', 'zazeraz', 'estate']) prefs = togglePin(prefs, id, known, '2026-12-14T10:01:00Z');
    expect(startingPins(known)).toEqual({ pinnedFeatureIds: [], updatedAt: '2026-12-14T10:01:00Z' });
  });

  it('reads a stored record back cleaned, and anything unreadable as nothing stored', () => {
    const cases: Array<[string, LauncherPrefs]> = [
      [
        '{"pinnedFeatureIds":["estate","gone","estate","zazeraz"],"hiddenFeatureIds":["x","monte-carlo"],"updatedAt":"t"}',
        { pinnedFeatureIds: ['estate', 'zazeraz'], hiddenFeatureIds: ['monte-carlo'], updatedAt: 't' },
      ],
      ['{"pinnedFeatureIds":"estate","updatedAt":5}', { pinnedFeatureIds: [], updatedAt: '' }],
      ['not json', { pinnedFeatureIds: [], updatedAt: '' }],
      ['[1,2]', { pinnedFeatureIds: [], updatedAt: '' }],
    ];
    for (const [text, want] of cases) {
      store.setItem(STORAGE_KEYS.launcherPrefs, text);
      expect(readLauncherPrefs(known), text).toEqual(want);
    }
  });

  it('logs a failed write and still hands back the toggled list', () => {
    globals.localStorage = Object.assign(new MemoryStorage(), {
      setItem() {
        throw new Error('QuotaExceededError');
      },
    });
    const prefs = togglePin({ pinnedFeatureIds: [], updatedAt: '' }, 'estate', known, 'now');
    expect(prefs.pinnedFeatureIds).toEqual(['estate']);
    expect(logged).toEqual(['launcherPrefs.write']);
    expect(heard).toEqual([]);
  });
});

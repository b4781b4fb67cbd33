// The regional care-cost panel's edits: a household entry replaces or removes that
// setting's row, a practice entry touches only its state and setting, the look-up's
// lines, and two advisers typing practice figures from panels opened on the same list.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { nodeFileHost } from '../../../tests/unit/nodeFileHost';
import { loadCore, type VelCore } from '../../core';
import type { LtcRegionalCost } from '../../core/generated/plan';
import type { FirmCostOfCareRow } from '../../core/generated/refdata';
import { resolveAllCareCosts } from '../../core/refdata';
import { setFileHost, setRecoveredSink } from '../../storage';
import { saveFirmCareCosts } from '../../storage/firmDefaults';
import { lookUpLines, SURVEY_PAGE, withHouseholdCareCost, withPracticeCareCost } from './regionalCareCosts';

const TODAY = '2026-12-17';
const household = (setting: LtcRegionalCost['setting'], annual: number): LtcRegionalCost => ({
  setting,
  annual,
  vintage: '2025 survey',
  retrievedDate: '2026-01-05',
  location: '',
});
const practiceRow = (state: string, setting: FirmCostOfCareRow['setting'], annual: number): FirmCostOfCareRow => ({
  state,
  setting,
  annual,
  vintage: '2025 survey',
  retrievedDate: '2026-01-05',
});

describe('a household entry', () => {
  const start = [household('inHome', 70000), household('nursingPrivate', 150000)];
  it.each([
    [
      'a new setting is added with today as its date',
      'assistedLiving',
      81000,
      ['inHome', 'nursingPrivate', 'assistedLiving'],
    ],
    ['a changed figure replaces the row', 'inHome', 72000, ['nursingPrivate', 'inHome']],
    ['0 removes the row', 'inHome', 0, ['nursingPrivate']],
    ['a blank removes the row', 'nursingPrivate', null, ['inHome']],
  ] as const)('%s', (_name, setting, annual, settings) => {
    const rows = withHouseholdCareCost(start, setting, annual, TODAY);
    expect(rows.map((r) => r.setting)).toEqual(settings);
    const entered = rows.find((r) => r.setting === setting);
    if (annual)
      expect(entered).toEqual({ setting, annual, vintage: '2025 survey', retrievedDate: TODAY, location: '' });
  });
});

describe('a practice entry', () => {
  it('replaces only its own state and setting, and 0 removes it', () => {
    const rows = [practiceRow('OR', 'inHome', 70000), practiceRow('WA', 'inHome', 90000)];
    expect(withPracticeCareCost(rows, 'OR', 'inHome', 75000, TODAY)).toEqual([
      practiceRow('WA', 'inHome', 90000),
      { state: 'OR', setting: 'inHome', annual: 75000, vintage: '2025 survey', retrievedDate: TODAY },
    ]);
    expect(withPracticeCareCost(rows, 'OR', 'assistedLiving', 0, TODAY)).toEqual(rows);
    expect(withPracticeCareCost(rows, 'WA', 'inHome', null, TODAY)).toEqual([practiceRow('OR', 'inHome', 70000)]);
  });
});

describe('the look-up lines', () => {
  it.each([
    [true, true, 'OR is on your clipboard. Paste it into', null],
    [false, true, 'The page is open, but OR could not be copied', null],
    [true, false, null, `OR is on your clipboard, but the page would not open. Go to ${SURVEY_PAGE} yourself.`],
    [false, false, null, `Could not open the page or copy OR. Go to ${SURVEY_PAGE} and search for it there.`],
  ])('copied %s, opened %s', (copied, opened, success, error) => {
    const lines = lookUpLines('OR', { copied, opened });
    if (success) expect(lines.success).toMatch(new RegExp(`^${success}`));
    else expect(lines.success).toBeNull();
    expect(lines.error).toBe(error);
  });
});

describe('the figure in use', () => {
  const wasmBinary = readFileSync(new URL('../../core/wasm/velcore.wasm', import.meta.url));
  let core: VelCore;
  let dir = '';
  beforeAll(async () => {
    core = await loadCore({ wasmBinary });
  }, 60_000);
  beforeEach(() => {
    dir = mkdtempSync(join(tmpdir(), 'vel-regional-'));
    (globalThis as Record<string, unknown>).window = new EventTarget();
    setFileHost(nodeFileHost(() => join(dir, 'appdata')));
    setRecoveredSink(() => {});
  });
  afterEach(() => rmSync(dir, { recursive: true, force: true }));

  it('is the household figure over the practice one; 0 falls back to the practice, then the national median', () => {
    const firm = [practiceRow('OR', 'nursingPrivate', 160000)];
    const inUse = (rows: LtcRegionalCost[], state = 'OR') =>
      resolveAllCareCosts(core, { household: rows, firm, state }).find((r) => r.setting === 'nursingPrivate');
    const typed = withHouseholdCareCost([], 'nursingPrivate', 150000, TODAY);
    expect(inUse(typed)).toMatchObject({ annual: 150000, tier: 'household' });
    expect(inUse(withHouseholdCareCost(typed, 'nursingPrivate', 0, TODAY))).toMatchObject({
      annual: 160000,
      tier: 'firm',
    });
    expect(inUse([], 'WA')?.tier).toBe('national');
    const adultDay = resolveAllCareCosts(core, { household: [], firm, state: 'OR' }).find(
      (r) => r.setting === 'adultDay',
    );
    expect(adultDay?.annual).toBeNull();
  });

  it('keeps the rows two advisers typed from panels opened on the same list', async () => {
    const practice = join(dir, 'practice');
    const opened = [practiceRow('OR', 'inHome', 70000)];
    await saveFirmCareCosts(core, practice, opened, { basis: [] });
    // Both panels opened on [OR in-home]. Ann adds Oregon assisted living; Ben then
    // clears Oregon in-home from the list he opened with.
    await saveFirmCareCosts(core, practice, withPracticeCareCost(opened, 'OR', 'assistedLiving', 81000, TODAY), {
      basis: opened,
    });
    await saveFirmCareCosts(core, practice, withPracticeCareCost(opened, 'OR', 'inHome', 0, TODAY), {
      basis: opened,
    });
    const stored = JSON.parse(readFileSync(join(practice, '_Vel', 'firm', 'firm.json'), 'utf8')) as {
      ltcCostOfCare: FirmCostOfCareRow[];
    };
    expect(stored.ltcCostOfCare).toEqual([
      { state: 'OR', setting: 'assistedLiving', annual: 81000, vintage: '2025 survey', retrievedDate: TODAY },
    ]);
  });
});

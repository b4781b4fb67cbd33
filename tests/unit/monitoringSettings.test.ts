// The practice's monitoring settings in firm.json: thresholds and the expected cadence
// round-trip through the practice folder, each save leaves the file's other fields as
// they are, a stored object the schema refuses reads as no thresholds, and a save with
// nowhere to go is refused with its sentence rather than pretended.
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import { setFileHost, setRecoveredSink } from '../../src/storage';
import { readFirmSettings } from '../../src/storage/firmDefaults';
import {
  CADENCE_NEEDS_A_FOLDER,
  monitoringSettingsOf,
  NO_WORKSPACE_OPEN,
  saveSweepCadence,
  saveToleranceOverrides,
  THRESHOLDS_NEED_A_FOLDER,
} from '../../src/storage/practice';
import { nodeFileHost } from './nodeFileHost';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const globals = globalThis as Record<string, unknown>;

let core: VelCore;
let dir = '';
let practice = '';
const firmFile = () => join(practice, '_Vel', 'firm', 'firm.json');

beforeAll(async () => {
  core = await loadCore({ wasmBinary });
}, 60_000);
beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'vel-monitoring-settings-'));
  practice = join(dir, 'practice');
  mkdirSync(join(practice, '_Vel', 'firm'), { recursive: true });
  globals.window = new EventTarget();
  setFileHost(nodeFileHost(() => join(dir, 'appdata')));
  setRecoveredSink(() => {});
});
afterEach(() => rmSync(dir, { recursive: true, force: true }));
afterAll(() => {
  delete globals.window;
});

describe("the practice's monitoring settings", () => {
  it('read what firm.json holds, and anything the schema refuses as nothing', () => {
    const cases: Array<[string, Record<string, unknown> | null, object, string]> = [
      ['no firm.json', null, {}, 'none'],
      [
        'both set',
        { sweepTolerances: { readinessPoints: 5 }, sweepCadence: { cadence: 'weekly' } },
        { readinessPoints: 5 },
        'weekly',
      ],
      // One value out of range fails the whole object, so every threshold is the default.
      ['a threshold out of range', { sweepTolerances: { railMarginPoints: 11, readinessPoints: 5 } }, {}, 'none'],
      ['an unknown cadence', { sweepCadence: { cadence: 'hourly' } }, {}, 'none'],
      ['a cadence stored as bare text', { sweepCadence: 'daily' }, {}, 'none'],
    ];
    for (const [what, firm, overrides, cadence] of cases)
      expect(monitoringSettingsOf(core, firm), what).toEqual({ overrides, cadence });
  });

  it('save each setting into firm.json, keeping its other fields, and read back the same', async () => {
    writeFileSync(firmFile(), JSON.stringify({ presentationMode: true, sweepCadence: { cadence: 'monthly' } }));
    expect(await saveToleranceOverrides(core, practice, { readinessPoints: 0, railMarginPoints: 0.3 })).toEqual({
      saved: true,
    });
    expect(await saveSweepCadence(practice, 'daily')).toEqual({ saved: true });
    const stored = JSON.parse(readFileSync(firmFile(), 'utf8')) as Record<string, unknown>;
    expect(stored).toEqual({
      presentationMode: true,
      sweepCadence: { cadence: 'daily' },
      sweepTolerances: { readinessPoints: 0, railMarginPoints: 0.3 },
    });
    expect(monitoringSettingsOf(core, await readFirmSettings(practice))).toEqual({
      overrides: { readinessPoints: 0, railMarginPoints: 0.3 },
      cadence: 'daily',
    });
    // Emptying every box stores no overrides at all.
    await saveToleranceOverrides(core, practice, {});
    expect(monitoringSettingsOf(core, await readFirmSettings(practice)).overrides).toEqual({});
  });

  it('refuse thresholds the schema would refuse, leaving the file as it was', async () => {
    const before = JSON.stringify({ sweepTolerances: { readinessPoints: 5 } });
    writeFileSync(firmFile(), before);
    await expect(saveToleranceOverrides(core, practice, { moneyLastsYears: 1.5 })).rejects.toThrow(/outside its range/);
    await expect(saveToleranceOverrides(core, practice, { deadlineHorizonDays: 366 })).rejects.toThrow();
    expect(readFileSync(firmFile(), 'utf8')).toBe(before);
  });

  it('say why nothing was saved when there is no practice folder or no desktop', async () => {
    expect(await saveToleranceOverrides(core, null, { readinessPoints: 5 })).toEqual({
      saved: false,
      sentence: NO_WORKSPACE_OPEN,
    });
    expect(await saveSweepCadence(null, 'daily')).toEqual({ saved: false, sentence: NO_WORKSPACE_OPEN });
    setFileHost({ ...nodeFileHost(() => join(dir, 'appdata')), available: () => false });
    expect(await saveToleranceOverrides(core, practice, { readinessPoints: 5 })).toEqual({
      saved: false,
      sentence: THRESHOLDS_NEED_A_FOLDER,
    });
    expect(await saveSweepCadence(practice, 'daily')).toEqual({ saved: false, sentence: CADENCE_NEEDS_A_FOLDER });
  });
});

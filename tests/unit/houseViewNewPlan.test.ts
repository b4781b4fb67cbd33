// A new plan starts from the practice folder's house view, and Quick Start opens at the
// firm's default detail level.
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import { createBlankPlan } from '../../src/core/plan';
import { firmDefaults, setFileHost, setRecoveredSink } from '../../src/storage';
import { STORAGE_KEYS } from '../../src/storage/keys';
import { DETAIL_LEVEL_KEY, quickStartDetailLevel } from '../../src/screens/nav/QuickStartModal';
import { MemoryStorage, nodeFileHost } from './nodeFileHost';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';

let core: VelCore;
let dir = '';
const globals = globalThis as Record<string, unknown>;

beforeAll(async () => {
  core = await loadCore({ wasmBinary });
}, 60_000);
beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'vel-house-view-'));
  globals.localStorage = new MemoryStorage();
  setFileHost(nodeFileHost(() => join(dir, 'appdata')));
  setRecoveredSink(() => {});
});
afterEach(() => rmSync(dir, { recursive: true, force: true }));
afterAll(() => {
  delete globals.localStorage;
});

function practiceWith(houseView: Record<string, unknown>) {
  const folder = join(dir, 'practice');
  mkdirSync(join(folder, '_Vel', 'firm'), { recursive: true });
  writeFileSync(join(folder, '_Vel', 'firm', 'firm.json'), JSON.stringify({ firmDefaults: houseView }));
  localStorage.setItem(STORAGE_KEYS.agencyWorkspace, folder);
}

describe('a new plan and the house view', () => {
  it('starts from the practice folder house view and says so', async () => {
    practiceWith({ targetReturn: 0.045, horizonYears: 35, detailLevel: 'simple' });
    const defaults = await firmDefaults.currentFirmDefaults(core);
    const started = firmDefaults.startFromHouseView(core, createBlankPlan(core, 'Lee', NOW), defaults, NOW);
    expect(started.fromHouseView).toBe(true);
    expect(started.plan.retirement.targetReturn).toEqual({ kind: 'constant', ratePerYear: 0.045 });
    expect(started.plan.retirement.horizonYears).toBe(35);
    expect(started.plan.settings.detailLevel).toBe('simple');
    expect(started.plan.meta.createdAt).toBe(NOW);
  });

  it('without a practice folder the plain blank plan opens, not said to be from a house view', async () => {
    const blank = createBlankPlan(core, 'Lee', NOW);
    const started = firmDefaults.startFromHouseView(core, blank, await firmDefaults.currentFirmDefaults(core), NOW);
    expect(started.fromHouseView).toBe(false);
    expect(started.plan.retirement).toEqual(blank.retirement);
  });

  it.each([
    ['the firm level wins over the one chosen last time', { detailLevel: 'full' }, 'simple', 'full'],
    ['no firm level: the one chosen last time', { targetReturn: 0.05 }, 'simple', 'simple'],
    ['neither: standard', {}, null, 'standard'],
  ])('Quick Start opens at its level: %s', async (_name, houseView, remembered, expected) => {
    practiceWith(houseView);
    if (remembered) localStorage.setItem(DETAIL_LEVEL_KEY, remembered);
    expect(await quickStartDetailLevel(core)).toBe(expected);
  });
});

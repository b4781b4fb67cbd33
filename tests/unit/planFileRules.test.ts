// Saving and opening plan files: Save As asks the practice folder's rule, the backup of a
// displaced plan names the opened path, and a lock without its holder reads sensibly.
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import { createBlankPlan } from '../../src/core/plan';
import { openedBackupReason, planFile, planLock, setFileHost, setRecoveredSink } from '../../src/storage';
import { normPath } from '../../src/storage/planFile';
import { STORAGE_KEYS } from '../../src/storage/keys';
import { MemoryStorage, nodeFileHost } from './nodeFileHost';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';

let core: VelCore;
let dir = '';
let picked: string | null = null;
const globals = globalThis as Record<string, unknown>;

beforeAll(async () => {
  core = await loadCore({ wasmBinary });
}, 60_000);
beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'vel-plan-file-rules-'));
  globals.localStorage = new MemoryStorage();
  setFileHost({ ...nodeFileHost(() => join(dir, 'appdata')), saveDialog: async () => picked });
  setRecoveredSink(() => {});
  const practice = join(dir, 'practice');
  mkdirSync(join(practice, 'Lee household'), { recursive: true });
  localStorage.setItem(STORAGE_KEYS.agencyWorkspace, practice);
});
afterEach(() => rmSync(dir, { recursive: true, force: true }));
afterAll(() => {
  delete globals.localStorage;
});

describe('Save As and the practice folder', () => {
  it.each([
    ['loose in the practice folder', ['practice', 'Lee.velplan.json'], 'with no client to open it from'],
    ["inside the program's own folder", ['practice', '_Vel', 'Lee.velplan.json'], 'belongs to Vel itself'],
  ])('refuses a plan %s and writes nothing', async (_name, parts, reason) => {
    picked = join(dir, ...parts);
    const res = await planFile.savePlanAs(core, createBlankPlan(core, 'Lee', NOW));
    expect(planFile.wasRefused(res) && res.refused).toContain(reason);
    expect(existsSync(picked)).toBe(false);
  });

  it.each([
    ["in a client's folder", ['practice', 'Lee household', 'Lee.velplan.json']],
    ['outside the practice folder', ['elsewhere.velplan.json']],
  ])('writes a plan %s', async (_name, parts) => {
    picked = join(dir, ...parts);
    const res = await planFile.savePlanAs(core, createBlankPlan(core, 'Lee', NOW));
    expect(res).toEqual({ path: normPath(picked), filename: parts[parts.length - 1] });
    expect(existsSync(picked)).toBe(true);
  });
});

describe('opening and locks', () => {
  it('keeps the displaced plan under the opened path in quotes', () => {
    expect(openedBackupReason('/plans/Lee household/Lee.velplan.json')).toBe(
      'Opened "/plans/Lee household/Lee.velplan.json"',
    );
  });

  it('describes a lock without user or computer without the word undefined', () => {
    const lock = planLock.parseLockText(JSON.stringify({ lockId: 'x', acquiredAt: 'not a date', user: '  ' }));
    expect(lock && planLock.describeLock(lock)).toBe('unknown user on unknown computer (since not a date)');
    const named = planLock.parseLockText(JSON.stringify({ lockId: 'x', acquiredAt: 'then', user: 'ann', host: 'pc1' }));
    expect(named && planLock.describeLock(named)).toBe('ann on pc1 (since then)');
    expect(planLock.parseLockText('[]')).toBeNull();
  });
});

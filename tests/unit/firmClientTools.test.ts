// The plan context's findings follow the client tools the practice hides in firm.json.
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import { planFindings } from '../../src/core/health';
import { buildExamplePlan } from '../../src/core/plan';
import { firmDefaults, setFileHost, setRecoveredSink, STORAGE_KEYS } from '../../src/storage';
import { readHiddenClientTools } from '../../src/state/firmClientTools';
import { MemoryStorage, nodeFileHost } from './nodeFileHost';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';
// Only the Long-Term Care tool answers this rule, so hiding the tool drops it.
const LTC_RULE = 'G28_LTC_RISK_NOT_MODELED';

let core: VelCore;
let dir = '';
const globals = globalThis as Record<string, unknown>;

beforeAll(async () => {
  core = await loadCore({ wasmBinary });
}, 60_000);
beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'vel-client-tools-'));
  globals.localStorage = new MemoryStorage();
  globals.window = new EventTarget();
  setFileHost(nodeFileHost(() => join(dir, 'appdata')));
  setRecoveredSink(() => {});
});
afterEach(() => rmSync(dir, { recursive: true, force: true }));
afterAll(() => {
  delete globals.localStorage;
  delete globals.window;
});

function practiceWithFirmFile(text: string | null) {
  const practice = join(dir, 'practice');
  mkdirSync(join(practice, '_Vel', 'firm'), { recursive: true });
  if (text !== null) writeFileSync(join(practice, '_Vel', 'firm', 'firm.json'), text);
  localStorage.setItem(STORAGE_KEYS.agencyWorkspace, practice);
  return practice;
}

async function contextCodes(): Promise<string[]> {
  const plan = buildExamplePlan(core, 'single-retiree', NOW);
  const hidden = await readHiddenClientTools(core);
  return planFindings(core, { plan, today: '2026-05-01', currentYear: 2026, hiddenClientTools: hidden }).map(
    (f) => f.code,
  );
}

describe("the practice's hidden client tools", () => {
  it('drop the findings only a hidden tool answers, and nothing when the setting is absent or malformed', async () => {
    const cases: Array<[string, string | null | 'no practice', string[], boolean]> = [
      ['no practice folder', 'no practice', [], true],
      ['no firm.json', null, [], true],
      ['firm.json without client tools', '{"presentationMode": false}', [], true],
      ['the Long-Term Care tool hidden', '{"clientTools": {"hidden": ["ltc"]}}', ['ltc'], false],
      ['another tool hidden', '{"clientTools": {"hidden": ["roth"]}}', ['roth'], true],
      ['hidden is not a list', '{"clientTools": {"hidden": "ltc"}}', [], true],
      ['a list with a non-text entry', '{"clientTools": {"hidden": ["ltc", 3]}}', [], true],
      ['firm.json that is not JSON', '{"clientTools": ', [], true],
    ];
    for (const [what, file, tools, ltcRaised] of cases) {
      localStorage.clear();
      if (file !== 'no practice') practiceWithFirmFile(file);
      expect([what, await readHiddenClientTools(core)]).toEqual([what, tools]);
      expect([what, (await contextCodes()).includes(LTC_RULE)]).toEqual([what, ltcRaised]);
    }
  });

  it('are read again when firm.json is saved, which the window hears about', async () => {
    const practice = practiceWithFirmFile('{"presentationMode": false}');
    let heard = 0;
    window.addEventListener(firmDefaults.FIRM_DEFAULTS_CHANGED_EVENT, () => heard++);
    expect((await contextCodes()).includes(LTC_RULE)).toBe(true);
    await firmDefaults.saveFirmSetting(practice, 'clientTools', { hidden: ['ltc'] });
    expect(heard).toBe(1);
    expect(await readHiddenClientTools(core)).toEqual(['ltc']);
    expect((await contextCodes()).includes(LTC_RULE)).toBe(false);
  });
});

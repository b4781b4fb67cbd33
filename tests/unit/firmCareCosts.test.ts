// The practice's care costs and rate cards in firm.json: two advisers saving in turn,
// or at once, both keep what they saved.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import type { FirmCostOfCareRow, LtcRateCard } from '../../src/core/generated/refdata';
import { firmDefaults, setFileHost, setRecoveredSink } from '../../src/storage';
import { nodeFileHost } from './nodeFileHost';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));

let core: VelCore;
let dir = '';
const globals = globalThis as Record<string, unknown>;

beforeAll(async () => {
  core = await loadCore({ wasmBinary });
}, 60_000);
beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'vel-firm-care-'));
  globals.window = new EventTarget();
  setFileHost(nodeFileHost(() => join(dir, 'appdata')));
  setRecoveredSink(() => {});
});
afterEach(() => rmSync(dir, { recursive: true, force: true }));
afterAll(() => {
  delete globals.window;
});

const practice = () => join(dir, 'practice');
const firmFile = () => join(practice(), '_Vel', 'firm', 'firm.json');
const stored = () => JSON.parse(readFileSync(firmFile(), 'utf8')) as Record<string, unknown>;

function row(state: string, setting: FirmCostOfCareRow['setting'], annual: number): FirmCostOfCareRow {
  return { state, setting, annual, vintage: '2025', retrievedDate: '2026-02-01' };
}

function card(id: string, carrier: string): LtcRateCard {
  return {
    id,
    carrier,
    product: 'Care',
    kind: 'traditional',
    approvedStates: ['OR'],
    effectiveDate: '2026-01-01',
    source: 'Carrier rate sheet',
    reference: {
      monthlyBenefit: 5000,
      benefitPeriodMonths: 36,
      benefitPool: null,
      eliminationPeriodDays: 90,
      premiumYears: null,
      deathBenefit: null,
    },
    grid: [{ issueAge: 60, applicant: 'female', healthClass: 'standard', inflation: 'none', annualPremium: 2000 }],
    discounts: { couple: null, preferredHealth: null },
    notes: '',
  };
}

describe("the practice's care costs", () => {
  it("keep both advisers' rows, whether they save in turn or at once", async () => {
    // Both open the screen on an empty list. Ann saves Oregon, then Ben saves Washington
    // from the list he opened with: Ann's row stays.
    await firmDefaults.saveFirmCareCosts(core, practice(), [row('OR', 'inHome', 70000)], { basis: [] });
    await firmDefaults.saveFirmCareCosts(core, practice(), [row('WA', 'inHome', 90000)], { basis: [] });
    expect(stored().ltcCostOfCare).toEqual([row('OR', 'inHome', 70000), row('WA', 'inHome', 90000)]);

    // At the same moment: Ann changes her row, Ben adds assisted living in Washington.
    await Promise.all([
      firmDefaults.saveFirmCareCosts(core, practice(), [row('OR', 'inHome', 72000)], {
        basis: [row('OR', 'inHome', 70000)],
      }),
      firmDefaults.saveFirmCareCosts(
        core,
        practice(),
        [row('WA', 'inHome', 90000), row('WA', 'assistedLiving', 81000)],
        { basis: [row('WA', 'inHome', 90000)] },
      ),
    ]);
    expect(stored().ltcCostOfCare).toEqual([
      row('OR', 'inHome', 72000),
      row('WA', 'inHome', 90000),
      row('WA', 'assistedLiving', 81000),
    ]);

    // Ann deletes her row: only the row she had is removed.
    await firmDefaults.saveFirmCareCosts(core, practice(), [], { basis: [row('OR', 'inHome', 72000)] });
    expect(stored().ltcCostOfCare).toEqual([row('WA', 'inHome', 90000), row('WA', 'assistedLiving', 81000)]);
  });

  it('refuse an invalid row and leave firm.json and its other settings as they were', async () => {
    await firmDefaults.saveFirmSetting(practice(), 'presentationMode', true);
    await firmDefaults.saveFirmCareCosts(core, practice(), [row('OR', 'inHome', 70000)]);
    const before = readFileSync(firmFile(), 'utf8');
    await expect(firmDefaults.saveFirmCareCosts(core, practice(), [row('Oregon', 'inHome', 1)])).rejects.toThrow(
      /practice care cost cannot be read/,
    );
    await expect(firmDefaults.saveFirmCareCosts(core, practice(), [row('OR', 'inHome', -5)])).rejects.toThrow();
    expect(readFileSync(firmFile(), 'utf8')).toBe(before);
    expect(stored().presentationMode).toBe(true);

    // A later save still works after a refused one.
    await firmDefaults.saveFirmCareCosts(core, practice(), [row('OR', 'nursingPrivate', 140000)]);
    expect(stored().ltcCostOfCare).toEqual([row('OR', 'inHome', 70000), row('OR', 'nursingPrivate', 140000)]);
  });

  it("give a state's rows in the household's shape", () => {
    const rows = [row('OR', 'inHome', 70000), row('WA', 'inHome', 90000)];
    expect(firmDefaults.firmCareCostsForState(core, rows, 'OR')).toEqual([
      { setting: 'inHome', annual: 70000, vintage: '2025', retrievedDate: '2026-02-01', location: 'OR' },
    ]);
    expect(firmDefaults.firmCareCostsForState(core, rows, null)).toEqual([]);
  });
});

describe("the practice's rate cards", () => {
  it("keep both advisers' cards and refuse an invalid one", async () => {
    await Promise.all([
      firmDefaults.saveFirmRateCards(core, practice(), [card('c1', 'Acme')], { basis: [] }),
      firmDefaults.saveFirmRateCards(core, practice(), [card('c2', 'Birch')], { basis: [] }),
    ]);
    expect((stored().ltcRateCards as LtcRateCard[]).map((c) => c.id)).toEqual(['c1', 'c2']);
    await expect(
      firmDefaults.saveFirmRateCards(core, practice(), [{ ...card('c3', 'Cedar'), grid: [] }]),
    ).rejects.toThrow(/rate card cannot be read/);
    expect((stored().ltcRateCards as LtcRateCard[]).map((c) => c.id)).toEqual(['c1', 'c2']);
  });
});

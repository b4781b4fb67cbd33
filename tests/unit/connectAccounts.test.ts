// Connected accounts over a real temporary practice folder: the Connections tab's read of
// the snapshot and match files, the match file's save (refused outside a client folder
// and while the file on disk could not be read), and the sweep's connected-account rows
// in front of each plan's rows.
import { mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import * as connect from '../../src/core/connect';
import type { Plan } from '../../src/core/generated/plan';
import { createBlankPlan } from '../../src/core/plan';
import type { PlanSweepResult } from '../../src/core/practice';
import { setFileHost, setRecoveredSink } from '../../src/storage';
import * as practice from '../../src/storage/practice';
import { nodeFileHost } from './nodeFileHost';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));

let core: VelCore;
let dir: string;
let root: string;
let lee: string;
let fs: practice.PracticeFileAccess;
const recovered: string[] = [];

const account = (id: string, institution: string, kind: string, balance: number, mask: string | null = null) => ({
  accountId: id,
  institution,
  name: null,
  mask,
  kind,
  ownerName: null,
  balance,
  observedAt: null,
});

const snapshotText = (accounts: unknown[], provenance: unknown = null) =>
  JSON.stringify({
    version: 2,
    clientId: 'velc_lee',
    source: 'test feed',
    provenance,
    capturedAt: '2026-12-01T08:00:00Z',
    accounts,
  });

beforeAll(async () => {
  core = await loadCore({ wasmBinary });
  setRecoveredSink((tag) => recovered.push(tag));
}, 60_000);

beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'vel-connect-'));
  root = join(dir, 'Vel_Clients');
  lee = join(root, 'Lee');
  mkdirSync(lee, { recursive: true });
  setFileHost(nodeFileHost(() => join(dir, 'appdata')));
  fs = practice.hostPracticeFs(core);
  recovered.length = 0;
});

afterEach(() => rmSync(dir, { recursive: true, force: true }));

describe('the Connections tab reading a client folder', () => {
  it('tells nothing connected, an unreadable snapshot and a readable one apart', async () => {
    expect(await practice.readConnectPanel(core, root, lee, fs)).toEqual({ kind: 'none' });

    writeFileSync(join(lee, connect.CONNECT_SNAPSHOT_FILE), JSON.stringify({ version: 1, accounts: [] }));
    expect(await practice.readConnectPanel(core, root, lee, fs)).toEqual({
      kind: 'unreadable',
      detail:
        "The connected-accounts file could not be read, so this household's balances are unknown rather than absent.",
    });
    expect(recovered).toContain('connectAccounts.load');

    writeFileSync(join(lee, connect.CONNECT_SNAPSHOT_FILE), snapshotText([account('a1', 'Ally', 'roth-ira', 10)]));
    const read = await practice.readConnectPanel(core, root, lee, fs);
    expect(read.kind).toBe('read');
    if (read.kind !== 'read') return;
    expect(read.match).toEqual({ version: 1, matches: [] });
    expect(read.matchError).toBeNull();
    expect(read.snapshot.accounts[0].currency).toBe('USD');
  });

  it('refuses a folder that is not a client folder directly inside the practice folder', async () => {
    mkdirSync(join(dir, 'Elsewhere'));
    writeFileSync(join(dir, 'Elsewhere', connect.CONNECT_SNAPSHOT_FILE), snapshotText([]));
    symlinkSync(join(dir, 'Elsewhere'), join(root, 'Linked'));
    mkdirSync(join(root, '_Vel'));
    for (const folder of [join(dir, 'Elsewhere'), join(root, 'Linked'), join(root, '_Vel'), join(lee, 'documents')]) {
      await expect(practice.readConnectPanel(core, root, folder, fs)).rejects.toThrow(
        'That folder is not a client folder in this Agency Root.',
      );
      await expect(
        practice.saveConnectMatch(core, root, folder, fs, connect.emptyConnectMatch(core), null),
      ).rejects.toThrow('That folder is not a client folder in this Agency Root.');
    }
    expect(() => readFileSync(join(dir, 'Elsewhere', connect.CONNECT_MATCH_FILE))).toThrow();
  });

  it('keeps a match file it cannot read, and refuses to save over it', async () => {
    writeFileSync(join(lee, connect.CONNECT_SNAPSHOT_FILE), snapshotText([account('a1', 'Ally', 'roth-ira', 10)]));
    const cases: Array<[string, string]> = [
      ['{ not json', 'The connected-accounts match file is not valid JSON.'],
      ['{"version": 1}', 'The connected-accounts match file does not have the shape this app writes.'],
    ];
    for (const [text, error] of cases) {
      writeFileSync(join(lee, connect.CONNECT_MATCH_FILE), text);
      const read = await practice.readConnectPanel(core, root, lee, fs);
      if (read.kind !== 'read') throw new Error('expected the snapshot to be read');
      expect(read.matchError).toBe(error);
      expect(read.match).toEqual({ version: 1, matches: [] });
      await expect(practice.saveConnectMatch(core, root, lee, fs, read.match, read.matchError)).rejects.toThrow(
        practice.CONNECT_MATCH_SAVE_REFUSED,
      );
      expect(readFileSync(join(lee, connect.CONNECT_MATCH_FILE), 'utf8')).toBe(text);
    }
  });

  it('writes a confirmation with a 2-space indent and a final line break, and reads it back matched', async () => {
    const a = account('a1', 'Ally', 'roth-ira', 10, '12');
    writeFileSync(join(lee, connect.CONNECT_SNAPSHOT_FILE), snapshotText([a]));
    const read = await practice.readConnectPanel(core, root, lee, fs);
    if (read.kind !== 'read') throw new Error('expected the snapshot to be read');
    const match = connect.confirmConnectMatch(core, read.match, read.snapshot.accounts[0], 'inv-1', '2026-12-17');
    await practice.saveConnectMatch(core, root, lee, fs, match, read.matchError);
    const text = readFileSync(join(lee, connect.CONNECT_MATCH_FILE), 'utf8');
    expect(text).toBe(`${JSON.stringify(match, null, 2)}\n`);
    const again = await practice.readConnectPanel(core, root, lee, fs);
    if (again.kind !== 'read') throw new Error('expected the snapshot to be read');
    expect(connect.connectMatchState(core, again.snapshot.accounts[0], again.match)).toEqual({
      state: 'matched',
      planAccountId: 'inv-1',
      confirmedOn: '2026-12-17',
    });
  });
});

describe("the sweep's connected-account rows", () => {
  const result = (planPath: string, signal: string): PlanSweepResult => ({
    clientName: 'Lee',
    clientId: 'velc_lee',
    clientDir: lee,
    planName: 'A',
    planPath,
    rows: [{ signal, headline: signal, before: null, after: null, unit: null, detail: null, overTolerance: true }],
    noBaseline: true,
    fromCache: false,
  });

  it('puts them before each plan’s rows, and reports an unreadable file even for a plan that could not be read', async () => {
    writeFileSync(join(lee, connect.CONNECT_SNAPSHOT_FILE), '{ broken');
    const client = {
      displayName: 'Lee',
      id: 'velc_lee',
      dirPath: lee,
      plans: [
        { filePath: join(lee, 'a.velplan.json'), planName: 'A', error: null },
        { filePath: join(lee, 'b.velplan.json'), planName: 'B', error: 'unreadable' },
      ],
    } as unknown as practice.CatalogClient;
    const out = await practice.withConnectRows(core, fs, {
      clients: [client],
      plans: new Map<string, Plan>(),
      results: [result(join(lee, 'a.velplan.json'), 'HEADLINE_READINESS')],
      year: 2026,
    });
    expect(out.map((r) => [r.planName, r.rows.map((row) => row.signal)])).toEqual([
      ['A', ['CONNECT_SNAPSHOT_UNREADABLE', 'HEADLINE_READINESS']],
      ['B', ['CONNECT_SNAPSHOT_UNREADABLE']],
    ]);
    expect(out[1].rows[0].detail).toBe(
      'The connected-accounts file is not valid JSON. Nothing below reflects the connected balances, and their absence here does not mean nothing has changed.',
    );
  });

  it('compares balances against the plan’s accounts as of the sweep year, and adds a kind the plan lacks', async () => {
    const a = account('a1', 'Ally', 'roth-ira', 125_000, '9');
    writeFileSync(join(lee, connect.CONNECT_SNAPSHOT_FILE), snapshotText([a]));
    const read = await practice.readConnectPanel(core, root, lee, fs);
    if (read.kind !== 'read') throw new Error('expected the snapshot to be read');
    const blank = createBlankPlan(core, 'Lee', '2026-12-17T10:00:00.000Z');
    const found = read.snapshot.accounts[0];
    // A plan without a Roth IRA: nothing to suggest, so "Add to plan" makes one.
    const planned = connect.planAccountsForMatching(core, blank);
    expect(connect.suggestPlanAccounts(core, found, planned, [])).toEqual([]);
    const inv = connect.investmentFromConnectedAccount(core, found, 'k3y4bc00', '2026-12-17T10:00:00.000Z');
    expect(inv).toMatchObject({
      id: 'inv-k3y4bc00',
      bucket: 'roth-ira',
      description: 'Ally Roth IRA',
      ownedBy: 'joint',
    });
    const plan: Plan = { ...blank, investments: [...blank.investments, { ...inv!, balance: 100_000 }] };
    const match = connect.confirmConnectMatch(core, read.match, found, 'inv-k3y4bc00', '2026-12-17');
    writeFileSync(join(lee, connect.CONNECT_MATCH_FILE), connect.connectMatchText(core, match));

    const planPath = join(lee, 'a.velplan.json');
    const client = {
      displayName: 'Lee',
      id: 'velc_lee',
      dirPath: lee,
      plans: [{ filePath: planPath, planName: 'A', error: null }],
    } as unknown as practice.CatalogClient;
    const out = await practice.withConnectRows(core, fs, {
      clients: [client],
      plans: new Map([[planPath, plan]]),
      results: [result(planPath, 'HEADLINE_READINESS')],
      year: 2027,
    });
    const drift = out[0].rows[0];
    expect(drift).toMatchObject({
      signal: 'CONNECT_BALANCE_DRIFT',
      headline: 'Ally Roth IRA holds $25,000 more than the plan assumes.',
      before: 100_000,
      after: 125_000,
      unit: 'dollars',
      overTolerance: true,
    });
    expect(drift.detail).toContain('as it stands in 2027;');
  });
});

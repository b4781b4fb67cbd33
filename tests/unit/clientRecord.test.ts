// The client record screen's model over a real temporary practice folder: the tab and
// folder an address asks for, the folders an address may not name, readiness for a
// meeting, and the private note's save keeping the rest of the record.
import { mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import { setFileHost, setRecoveredSink } from '../../src/storage';
import * as practice from '../../src/storage/practice';
import {
  chooseClientFolder,
  clientAddress,
  documentSize,
  listClientDocuments,
  meetingReadiness,
  noteFormOf,
  outstandingLine,
  saveClientNote,
  tabSearch,
  NOT_A_CLIENT_FOLDER,
  type ReadinessInput,
} from '../../src/screens/workspace/clientRecord';
import { MemoryStorage, nodeFileHost } from './nodeFileHost';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));

let core: VelCore;
let dir: string;
let root: string;
let fs: practice.PracticeFileAccess;

beforeAll(async () => {
  core = await loadCore({ wasmBinary });
  setRecoveredSink(() => undefined);
}, 60_000);

beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'vel-client-record-'));
  root = join(dir, 'Vel_Clients');
  mkdirSync(join(root, 'Lee'), { recursive: true });
  (globalThis as Record<string, unknown>).localStorage = new MemoryStorage();
  setFileHost(nodeFileHost(() => join(dir, 'appdata')));
  fs = practice.hostPracticeFs(core);
});

afterEach(() => rmSync(dir, { recursive: true, force: true }));

describe('the address', () => {
  it('takes the tab from `tab` and `focus`, and choosing a tab drops focus and the overview’s tab', () => {
    const cases: Array<[string, string, boolean]> = [
      ['', 'overview', false],
      ['?tab=plans', 'plans', false],
      ['?tab=notes&dir=%2Fx%2FLee', 'notes', false],
      ['?tab=connections', 'connections', false],
      ['?tab=charts', 'charts', false],
      ['?tab=meeting', 'overview', false],
      ['?tab=PLANS', 'overview', false],
      ['?focus=connect&tab=notes', 'connections', true],
    ];
    for (const [search, tab, focus] of cases) {
      const a = clientAddress(search);
      expect([search, a.tab, a.focusConnect]).toEqual([search, tab, focus]);
    }
    expect(clientAddress('?dir=%2Fx%2FLee%20%26%20Bo').dir).toBe('/x/Lee & Bo');
    expect(clientAddress('?dir=').dir).toBeNull();
    expect(tabSearch('?dir=%2Fx%2FLee&focus=connect', 'plans')).toBe('?dir=%2Fx%2FLee&tab=plans');
    expect(tabSearch('?dir=%2Fx&tab=notes', 'overview')).toBe('?dir=%2Fx');
    expect(tabSearch('?tab=notes', 'overview')).toBe('');
  });
});

describe('the client folder an address names', () => {
  it('uses a real folder directly inside the practice folder, and refuses every other, writing nothing', async () => {
    mkdirSync(join(root, '_Vel', 'training', 'Ng'), { recursive: true });
    mkdirSync(join(root, 'Lee', 'documents'));
    mkdirSync(join(dir, 'Elsewhere'));
    symlinkSync(join(dir, 'Elsewhere'), join(root, 'Linked'));
    writeFileSync(join(root, 'loose.txt'), 'x');
    const refused: Array<[string, string]> = [
      ['outside the practice folder', join(dir, 'Elsewhere')],
      ['the practice folder itself', root],
      ['a reserved folder', join(root, '_Vel')],
      ['a folder inside a reserved one', join(root, '_Vel', 'training', 'Ng')],
      ['a sub-folder of a client', join(root, 'Lee', 'documents')],
      ['a link to a folder elsewhere', join(root, 'Linked')],
      ['a climb out through ..', `${root}/Lee/../../Elsewhere`],
      ['a dot folder', `${root}/.`],
      ['a file', join(root, 'loose.txt')],
      ['a folder that does not exist', join(root, 'Nobody')],
      ['a relative name', 'Lee'],
    ];
    for (const [why, path] of refused) {
      const choice = await chooseClientFolder(core, fs, root, path, null);
      expect([why, choice]).toEqual([why, { kind: 'refused', message: NOT_A_CLIENT_FOLDER }]);
      await expect(saveClientNote(core, fs, root, path, noteFormOf(null)), why).rejects.toThrow(NOT_A_CLIENT_FOLDER);
    }
    // Nothing was written anywhere a refused address pointed.
    expect(readFileSync(join(root, 'loose.txt'), 'utf8')).toBe('x');
    for (const d of [join(dir, 'Elsewhere'), root, join(root, '_Vel'), join(root, 'Lee', 'documents')])
      expect(() => readFileSync(join(d, 'client.json'))).toThrow();
    // No practice folder: no address is a client folder.
    expect(await chooseClientFolder(core, fs, null, join(root, 'Lee'), null)).toEqual({
      kind: 'refused',
      message: NOT_A_CLIENT_FOLDER,
    });

    expect(await chooseClientFolder(core, fs, root, `${join(root, 'Lee')}/`, null)).toEqual({
      kind: 'folder',
      dir: join(root, 'Lee'),
    });
    // Without `dir`: the open plan's own client folder, or none for a loose plan.
    const plan = join(root, 'Lee', 'Lee.velplan.json');
    expect(await chooseClientFolder(core, fs, root, null, plan)).toEqual({ kind: 'folder', dir: join(root, 'Lee') });
    expect(await chooseClientFolder(core, fs, root, null, join(root, 'loose.velplan.json'))).toEqual({ kind: 'none' });
    expect(await chooseClientFolder(core, fs, null, null, plan)).toEqual({ kind: 'none' });
  });
});

describe('the private note', () => {
  it('writes the note and filing facts trimmed, empties as null, and keeps every other field', async () => {
    const lee = join(root, 'Lee');
    const pins = [{ id: 'p1', title: 'Roth', audience: 'advisor-only' }];
    writeFileSync(
      join(lee, 'client.json'),
      JSON.stringify({
        version: 1,
        id: 'velc_1',
        displayName: 'Ann Lee & Bo Lee',
        prospect: false,
        externalId: '10447',
        note: 'old',
        pins,
        ladder: ['w1'],
        crmLinks: [{ provider: 'wealthbox', remoteContactId: '9' }],
      }),
    );
    const form = {
      ...noteFormOf(JSON.parse(readFileSync(join(lee, 'client.json'), 'utf8'))),
      note: '  Prefers <b>mornings</b>  ',
      externalId: '   ',
      nextReview: '2027-03-01',
      inactive: true,
      primaryAgent: ' Dana ',
    };
    expect(form.externalId).toBe('   ');
    await saveClientNote(core, fs, root, lee, form);
    const stored = JSON.parse(readFileSync(join(lee, 'client.json'), 'utf8')) as Record<string, unknown>;
    expect(stored).toMatchObject({
      id: 'velc_1',
      displayName: 'Ann Lee & Bo Lee',
      prospect: false,
      note: 'Prefers <b>mornings</b>',
      externalId: null,
      nextReview: '2027-03-01',
      status: 'inactive',
      dateOfDeath: null,
      primaryAgent: 'Dana',
      secondaryAgent: null,
      ladder: ['w1'],
      crmLinks: [{ provider: 'wealthbox', remoteContactId: '9' }],
    });
    expect((stored.pins as unknown[]).length).toBe(1);
    // Saving again as read back changes nothing, and clearing "inactive" stores null.
    const again = noteFormOf(stored as practice.ClientRecord);
    expect(again.inactive).toBe(true);
    await saveClientNote(core, fs, root, lee, { ...again, inactive: false });
    expect(JSON.parse(readFileSync(join(lee, 'client.json'), 'utf8'))).toMatchObject({
      note: 'Prefers <b>mornings</b>',
      status: null,
      ladder: ['w1'],
    });
  });
});

describe('ready for a meeting', () => {
  const base: ReadinessInput = {
    plans: 1,
    prospect: false,
    staleBalances: false,
    nextReview: '2027-01-15',
    primaryAgent: 'Dana',
    snapshots: 2,
    documents: 3,
  };
  const states = (i: ReadinessInput) => meetingReadiness(i).map((r) => `${r.state}:${r.text}`);

  it('marks each row ready, missing or unknown and counts what is missing', () => {
    expect(states(base)).toEqual([
      'ready:One plan',
      'ready:No stale-balance finding on the open plan',
      'ready:2027-01-15',
      'ready:Dana',
      'ready:2 snapshots on file',
      "ready:3 in the client's folder",
    ]);
    expect(outstandingLine(meetingReadiness(base))).toBe('Nothing outstanding.');
    const bare = { ...base, plans: 0, nextReview: null, primaryAgent: null, snapshots: 0, documents: 0 };
    expect(outstandingLine(meetingReadiness(bare))).toBe('5 things outstanding.');
    expect(outstandingLine(meetingReadiness({ ...base, staleBalances: true }))).toBe('One thing outstanding.');
    // Another client's plan open: the balances are unknown whatever that plan says.
    expect(states({ ...base, staleBalances: null })[1]).toBe('unknown:Only checked for the client whose plan is open');
    expect(states({ ...base, documents: null })[5]).toBe('unknown:Not read yet');
    // A prospect with no plan is not missing a plan, review or baseline; an agent still counts.
    const prospect = meetingReadiness({ ...bare, prospect: true, staleBalances: null });
    expect(prospect.map((r) => r.state)).toEqual(['unknown', 'unknown', 'unknown', 'missing', 'unknown', 'missing']);
  });
});

describe('the documents folder', () => {
  it('lists names, sizes and dates, and nothing when the folder is absent or a link', async () => {
    const lee = join(root, 'Lee');
    expect(await listClientDocuments(fs, lee)).toEqual([]);
    mkdirSync(join(lee, 'documents'));
    writeFileSync(join(lee, 'documents', 'b.pdf'), Buffer.alloc(2048));
    writeFileSync(join(lee, 'documents', 'a.txt'), 'hello');
    expect((await listClientDocuments(fs, lee)).map((d) => [d.name, d.size])).toEqual([
      ['a.txt', 5],
      ['b.pdf', 2048],
    ]);
    mkdirSync(join(root, 'Ng'));
    symlinkSync(join(lee, 'documents'), join(root, 'Ng', 'documents'));
    expect(await listClientDocuments(fs, join(root, 'Ng'))).toEqual([]);
    const sizes: Array<[number | null, string]> = [
      [null, '—'],
      [1023, '1023 B'],
      [1024, '1 KB'],
      [1048575, '1024 KB'],
      [1048576, '1.0 MB'],
      [5_500_000, '5.2 MB'],
    ];
    for (const [bytes, shown] of sizes) expect([bytes, documentSize(bytes)]).toEqual([bytes, shown]);
  });
});

// The practice folder's store on a real temporary folder (the desktop host's disk played
// by Node's file system): the catalog scan, client records, filing, returns, the demo
// practice and meeting snapshots.
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  symlinkSync,
  utimesSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import { buildExamplePlan, type Plan } from '../../src/core/plan';
import { setFileHost, setRecoveredSink } from '../../src/storage';
import {
  planCatalogFacts,
  planCatalogFactsInPool,
  readFirmDefaults,
  saveFirmSetting,
  type FirmDefaults,
} from '../../src/storage/firmDefaults';
import { parsePlanFile, planFileText } from '../../src/storage/planFile';
import * as practice from '../../src/storage/practice';
import type { FolderRead } from '../../src/host/host';
import type { FileHost } from '../../src/storage/fileHost';
import { InProcessWorker, poolOf } from './inProcessCoreWorker';
import { MemoryStorage, nodeFileHost } from './nodeFileHost';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';

let core: VelCore;
let plan: Plan;
let dir: string;
let root: string;
let fs: practice.PracticeFileAccess;
const recovered: string[] = [];

beforeAll(async () => {
  core = await loadCore({ wasmBinary });
  plan = buildExamplePlan(core, 'single-retiree', NOW);
  setRecoveredSink((tag) => recovered.push(tag));
}, 60_000);

beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'vel-practice-'));
  root = join(dir, 'Vel_Clients');
  mkdirSync(root);
  (globalThis as Record<string, unknown>).localStorage = new MemoryStorage();
  setFileHost(nodeFileHost(() => join(dir, 'appdata')));
  fs = practice.hostPracticeFs(core);
  recovered.length = 0;
});

afterEach(() => rmSync(dir, { recursive: true, force: true }));

const parse = (text: string) => parsePlanFile(core, text).plan;
const put = (path: string, text: string) => {
  mkdirSync(join(path, '..'), { recursive: true });
  writeFileSync(path, text);
};
const planText = (name = 'Lee plan') =>
  planFileText(core, { ...plan, meta: { ...plan.meta, planName: name } } as Plan, NOW);
const json = (path: string) => JSON.parse(readFileSync(path, 'utf8')) as Record<string, unknown>;
const noLock = async () => null;

describe('the catalog scan', () => {
  it('lists clients and loose plans, reusing unchanged plans from its cache', async () => {
    put(join(root, 'Lee', 'a.velplan.json'), planText('Lee A'));
    put(join(root, 'Lee', 'working.velplan.json'), planText('working'));
    put(join(root, 'Lee', 'client.json'), JSON.stringify({ id: 'velc_1', nextReview: '2026-06-01', note: 'hi' }));
    put(join(root, 'Ames.velplan.json'), planText('Ames loose'));
    put(join(root, 'broken.velplan.json'), '{"format":');
    mkdirSync(join(root, '_Vel', 'training', 'X'), { recursive: true });
    mkdirSync(join(root, '.hidden'));

    const first = await practice.scanClients(core, root, fs, parse);
    expect(first.clients.map((c) => [c.displayName, c.unfiled, c.plans.length])).toEqual([
      ['Ames loose', true, 1],
      ['broken', true, 1],
      ['Lee', false, 1],
    ]);
    const lee = first.clients[2];
    expect(lee).toMatchObject({ id: 'velc_1', nextReview: '2026-06-01', note: 'hi', hasRecord: true });
    expect(lee.plans[0].planName).toBe('Lee A');
    expect(first.clients[1].plans[0].error).toBeTruthy();

    // Unchanged time and size: the cached name stands even though the text now differs.
    const path = join(root, 'Lee', 'a.velplan.json');
    const stamp = new Date('2026-01-01T00:00:00Z');
    utimesSync(path, stamp, stamp);
    const cached = await practice.scanClients(core, root, fs, parse);
    const same = planText('Lee B').replace('Lee B', 'Lee C');
    writeFileSync(path, same.length === readFileSync(path).length ? same : readFileSync(path));
    utimesSync(path, stamp, stamp);
    const again = await practice.scanClients(core, root, fs, parse, { cache: cached.cache });
    expect(again.clients[2].plans[0].planName).toBe('Lee A');
    const fresh = await practice.scanClients(core, root, fs, parse);
    expect(fresh.clients[2].plans[0].planName).not.toBe('Lee A');
  });

  it('replaces legacy ids and reports duplicates, damage, missing records and stray folders', async () => {
    put(join(root, 'Old', 'client.json'), JSON.stringify({ note: 'kept' }));
    put(join(root, 'Copy A', 'client.json'), JSON.stringify({ id: 'velc_same' }));
    put(join(root, 'Copy B', 'client.json'), JSON.stringify({ id: 'velc_same' }));
    put(join(root, 'Damaged', 'client.json'), '[1, 2]');
    mkdirSync(join(root, 'Bare', 'old stuff'), { recursive: true });

    const result = await practice.scanAndRepair(core, root, fs, parse);
    const old = json(join(root, 'Old', 'client.json'));
    expect(old.id).toMatch(/^velc_/);
    expect(old.note).toBe('kept');
    expect(result!.clients.find((c) => c.displayName === 'Old')!.id).toBe(old.id);

    const issues = await practice.checkAgencyStructure(core, result!.clients, fs);
    const summary = issues.map((i) => `${i.kind}:${i.name}`).sort();
    expect(summary).toEqual([
      'damaged-record:Damaged',
      'duplicate-id:Copy A',
      'duplicate-id:Copy B',
      'missing-identity:Bare',
      'unexpected-subdir:old stuff',
    ]);
    expect(issues.find((i) => i.name === 'Copy A')!.detail).toContain('(velc_same) with 1 other folder');
    expect(readFileSync(join(root, 'Damaged', 'client.json'), 'utf8')).toBe('[1, 2]');
    expect(existsSync(join(root, 'Bare', 'client.json'))).toBe(false);
  });

  it('reads every client folder in one host call and each plan in one core call, with the same rows as before', async () => {
    put(join(root, 'Lee', 'client.json'), JSON.stringify({ id: 'velc_1', note: 'hi' }));
    put(join(root, 'Lee', 'a.velplan.json'), planText('Lee A'));
    put(join(root, 'Lee', 'b.velplan.json'), planText('Lee B'));
    put(join(root, 'Lee', 'working.velplan.json'), planText('working'));
    put(join(root, 'Lee', 'notes.txt'), 'not a plan');
    put(join(root, 'Bare', 'x.velplan.json'), planText('Bare X'));
    put(join(root, 'Damaged', 'client.json'), '{"id":');
    put(join(dir, 'outside', 'client.json'), JSON.stringify({ id: 'velc_outside' }));
    put(join(dir, 'outside', 'o.velplan.json'), planText('Outside'));
    mkdirSync(join(root, 'Linked'));
    symlinkSync(join(dir, 'outside', 'client.json'), join(root, 'Linked', 'client.json'));
    symlinkSync(join(dir, 'outside', 'o.velplan.json'), join(root, 'Linked', 'o.velplan.json'));
    put(join(root, 'Ames.velplan.json'), planText('Ames loose'));
    put(join(root, 'broken.velplan.json'), '{"format":');

    const calls: string[] = [];
    const counted = (host: FileHost): FileHost =>
      Object.fromEntries(
        Object.entries(host).map(([name, fn]) => [
          name,
          (...args: unknown[]) => {
            if (name !== 'available') calls.push(`${name} ${String(args[0]).slice(root.length)}`);
            return (fn as (...a: unknown[]) => unknown)(...args);
          },
        ]),
      ) as unknown as FileHost;
    const batched = practice.hostPracticeFs(core, counted(nodeFileHost(() => join(dir, 'appdata'))));
    const { readFolders: _batch, ...perFolderHost } = nodeFileHost(() => join(dir, 'appdata'));
    const perFolder = practice.hostPracticeFs(core, perFolderHost);
    const { readFolder: _dropped, ...entrywiseHost } = perFolderHost;
    const entrywise = practice.hostPracticeFs(core, entrywiseHost);
    // A host that refuses one folder of the batch (that folder is then read entry by
    // entry), and one whose batch call fails as a whole (each folder is then read alone).
    const host = nodeFileHost(() => join(dir, 'appdata'));
    const refusingLee = practice.hostPracticeFs(core, {
      ...host,
      readFolders: async (folders, wanted) =>
        (await host.readFolders!(folders, wanted)).map((answer, i) =>
          folders[i].path.endsWith('/Lee') ? { error: `forbidden path: ${folders[i].path}` } : answer,
        ),
    });
    const batchFails = practice.hostPracticeFs(core, {
      ...host,
      readFolders: async () => Promise.reject('The command plugin:fs|read_folders failed.'),
    });

    // The house view differs from the plans in three ways, so every row carries differences.
    const houseView = readFirmDefaults(core, {
      firmDefaults: { horizonYears: 35, inflation: 0.09, targetReturn: 0.11 },
    });
    const readFacts = (text: string, fileName: string, view: FirmDefaults | null) =>
      planCatalogFacts(core, text, fileName, view);
    const one = await practice.scanClients(core, root, batched, parse, { houseView, readFacts });
    const other = await practice.scanClients(core, root, entrywise, parse, { houseView });
    // As the screen scans: the plans read in a pool of core workers, answering out of turn.
    const pool = poolOf([new InProcessWorker(core), new InProcessWorker(core)]);
    const pooled = await practice.scanClients(core, root, entrywise, parse, {
      houseView,
      readFacts: (text, fileName, view) => planCatalogFactsInPool(core, pool, text, fileName, view),
    });
    expect(one.clients.find((c) => c.displayName === 'Lee')!.plans[0].driftFromHouseView.length).toBeGreaterThan(0);
    const others = [other, pooled];
    for (const access of [perFolder, refusingLee, batchFails])
      others.push(await practice.scanClients(core, root, access, parse, { houseView, readFacts }));
    for (const scan of others) {
      expect(one.clients).toEqual(scan.clients);
      expect([...one.warnings].sort()).toEqual([...scan.warnings].sort());
      // The cache is keyed by path; plans read side by side enter it in another order.
      const byPath = (cache: practice.ScanCache) => [...cache].sort(([a], [b]) => a.localeCompare(b));
      expect(byPath(one.cache)).toEqual(byPath(scan.cache));
    }
    expect(one.clients.map((c) => [c.displayName, c.plans.map((p) => p.planName)])).toEqual([
      ['Ames loose', ['Ames loose']],
      ['Bare', ['Bare X']],
      ['broken', ['broken']],
      ['Damaged', []],
      ['Lee', ['Lee A', 'Lee B']],
      ['Linked', []],
    ]);
    expect(one.clients.find((c) => c.displayName === 'Linked')).toMatchObject({ id: 'velc_outside', hasRecord: true });
    // One call for the practice folder and one for all its client folders; only the
    // linked record is read on its own, as before.
    expect(calls.filter((c) => !c.startsWith('readFolder')).sort()).toEqual([
      'exists /Linked/client.json',
      'readTextFile /Linked/client.json',
    ]);
    expect(calls.filter((c) => c.startsWith('readFolder')).map((c) => c.split(' ')[0])).toEqual([
      'readFolder',
      'readFolders',
    ]);

    // A rescan sends no unchanged text; a plan saved meanwhile is read again.
    const sentTexts: string[] = [];
    const noteSent = (answer: FolderRead) => {
      for (const f of answer.files) if (f.text !== undefined && f.name !== 'client.json') sentTexts.push(f.name);
    };
    const watching = practice.hostPracticeFs(core, {
      ...host,
      readFolder: async (path, wanted) => {
        const answer = await host.readFolder!(path, wanted);
        noteSent(answer);
        return answer;
      },
      readFolders: async (folders, wanted) => {
        const answers = await host.readFolders!(folders, wanted);
        for (const answer of answers) if (!('error' in answer)) noteSent(answer);
        return answers;
      },
    });
    writeFileSync(join(root, 'Lee', 'b.velplan.json'), planText('Lee B, revised'));
    const again = await practice.scanClients(core, root, watching, parse, { cache: one.cache });
    expect(sentTexts).toEqual(['b.velplan.json']);
    expect(again.clients.find((c) => c.displayName === 'Lee')!.plans.map((p) => p.planName)).toEqual([
      'Lee A',
      'Lee B, revised',
    ]);
  });

  it('drops a scan that a newer one overtook', async () => {
    put(join(root, 'Lee', 'client.json'), JSON.stringify({ id: 'velc_1' }));
    let current = true;
    const pending = practice.scanAndRepair(core, root, fs, parse, { isCurrent: () => current });
    current = false;
    expect(await pending).toBeNull();
  });

  it('gives a rescan the last rows back as the same objects where nothing changed', async () => {
    for (const name of ['Ames', 'Lee', 'Moss']) put(join(root, name, 'a.velplan.json'), planText(`${name} A`));
    put(join(root, 'Lee', 'client.json'), JSON.stringify({ id: 'velc_1', note: 'hi' }));
    put(join(root, 'Moss', 'client.json'), JSON.stringify({ id: 'velc_2' }));
    put(join(root, 'Loose.velplan.json'), planText('Loose'));
    const first = await practice.scanClients(core, root, fs, parse);

    const same = practice.keepUnchangedRows(first.clients, (await practice.scanClients(core, root, fs, parse)).clients);
    expect(same.map((row, i) => row === first.clients[i])).toEqual([true, true, true, true]);

    // A plan saved anew, a note edited, a folder gone and one added.
    writeFileSync(join(root, 'Ames', 'a.velplan.json'), planText('Ames A, revised'));
    put(join(root, 'Lee', 'client.json'), JSON.stringify({ id: 'velc_1', note: 'changed' }));
    rmSync(join(root, 'Moss'), { recursive: true });
    put(join(root, 'Nye', 'a.velplan.json'), planText('Nye A'));
    const next = practice.keepUnchangedRows(
      first.clients,
      (await practice.scanClients(core, root, fs, parse, { cache: first.cache })).clients,
    );
    const byName = (name: string) => next.find((r) => r.displayName === name)!;
    expect(next.map((r) => r.displayName)).toEqual(['Ames', 'Lee', 'Loose', 'Nye']);
    expect(byName('Ames').plans[0].planName).toBe('Ames A, revised');
    expect(byName('Lee').note).toBe('changed');
    expect(next.map((row) => first.clients.includes(row))).toEqual([false, false, true, false]);
  });
});

describe('client records', () => {
  it('never overwrites a damaged record and keeps a recovery copy', async () => {
    const clientDir = join(root, 'Lee');
    put(join(clientDir, 'client.json'), '{"id": "velc_1", ');
    await expect(
      practice.writeClientRecord(core, clientDir, { note: 'x' }, fs, new Date('2026-03-04T05:06:07.000Z')),
    ).rejects.toThrow(
      /^Client details could not be read, so they were not changed\. .* A recovery copy was saved at .*client\.json\.corrupt-20260304T050607Z\.bak\.$/,
    );
    expect(readFileSync(join(clientDir, 'client.json'), 'utf8')).toBe('{"id": "velc_1", ');
    expect(readFileSync(join(clientDir, 'client.json.corrupt-20260304T050607Z.bak'), 'utf8')).toBe('{"id": "velc_1", ');

    const rebuilt = await practice.rebuildClient(core, clientDir, fs, () => 'fresh', new Date('2026-03-04T05:07:00Z'));
    expect(rebuilt).toEqual({ version: 1, id: 'velc_fresh' });
  });

  it('serialises writes so concurrent patches both land', async () => {
    const clientDir = join(root, 'Lee');
    mkdirSync(clientDir);
    const review = (area: string) => ({ area, disposition: 'exploring', note: '', updatedAt: NOW });
    await Promise.all([
      practice.writeClientRecord(core, clientDir, { protectionReviews: [review('term-life')] }, fs),
      practice.writeClientRecord(core, clientDir, { protectionReviews: [review('long-term-care')] }, fs),
      practice.writeClientRecord(core, clientDir, { note: 'n' }, fs),
    ]);
    const record = json(join(clientDir, 'client.json'));
    expect(record.id).toBe(core.call<{ legacy: string }>('clientId', { folderPath: clientDir }).legacy);
    expect((record.protectionReviews as { area: string }[]).map((r) => r.area)).toEqual([
      'term-life',
      'long-term-care',
    ]);
    expect(record.note).toBe('n');
  });

  it('creates a client folder exclusively, so two creates cannot both win', async () => {
    let n = 0;
    const uuid = () => `u${++n}`;
    const [a, b] = await Promise.all([
      practice.createClient(core, root, 'Lee', fs, ' 042 ', uuid),
      practice.createClient(core, root, 'Lee', fs, null, uuid),
    ]);
    expect([a.ok, b.ok].sort()).toEqual([false, true]);
    const winner = (a.ok ? a : b) as Extract<practice.CreateClientResult, { ok: true }>;
    expect(json(join(root, 'Lee', 'client.json')).id).toBe(winner.record.id);
    expect(await practice.createClient(core, root, 'lee', fs)).toEqual({
      ok: false,
      reason:
        'There is already a folder called "Lee", which is the same name on this disk — folder names here are not case-sensitive.',
    });
  });

  it('archives a client unless a colleague has one of its plans open', async () => {
    const clientDir = join(root, 'Lee');
    put(join(clientDir, 'a.velplan.json'), planText());
    const held = await practice.archiveClient(core, {
      workspace: root,
      clientDir,
      fs,
      foreignLock: async () => ({ user: 'kim', host: 'desk-2' }),
    });
    expect(held).toEqual({
      ok: false,
      reason:
        'a.velplan.json appears to be open by kim on desk-2. Archiving now would move the folder out from under them — ask them to close it first.',
    });
    expect(existsSync(join(clientDir, 'a.velplan.json'))).toBe(true);
    const done = await practice.archiveClient(core, { workspace: root, clientDir, fs, foreignLock: noLock });
    expect(done).toEqual({ ok: true, landedAt: join(root, '_Vel', 'archive', 'Lee') });
    expect(existsSync(clientDir)).toBe(false);
  });

  it('keeps a key another computer saved to firm.json', async () => {
    await saveFirmSetting(root, 'clientTools', { hidden: ['roth'] });
    const path = join(root, '_Vel', 'firm', 'firm.json');
    writeFileSync(path, JSON.stringify({ ...json(path), branding: { firmName: 'Other desk' } }));
    await saveFirmSetting(root, 'presentationMode', true);
    expect(json(path)).toEqual({
      clientTools: { hidden: ['roth'] },
      branding: { firmName: 'Other desk' },
      presentationMode: true,
    });
  });
});

describe('filing and returns', () => {
  it('files a loose plan with its scenario set, repointing the set at the moved plan', async () => {
    const loose = join(root, 'Lee.velplan.json');
    put(loose, planText());
    put(join(root, 'Lee', 'Lee.velplan.json'), planText('theirs already'));
    writeFileSync(
      join(root, 'Lee.velset'),
      JSON.stringify({
        members: [
          { id: 'a', path: loose, displayName: 'Base' },
          { id: 'b', path: join(root, 'Lee branch.velplan.json'), displayName: 'Branch' },
        ],
      }),
    );
    const result = await practice.fileUnderClient(core, {
      workspace: root,
      planPath: loose,
      clientName: 'Lee',
      fs,
      foreignLock: noLock,
    });
    const moved = join(root, 'Lee', 'Lee (2).velplan.json');
    expect(result).toEqual({ ok: true, clientDir: join(root, 'Lee'), movedPlanTo: moved, movedScenarioSet: true });
    expect(existsSync(loose)).toBe(false);
    expect(readFileSync(join(root, 'Lee', 'Lee.velplan.json'), 'utf8')).toContain('theirs already');
    const set = json(join(root, 'Lee', 'Lee (2).velset')) as { members: { path: string }[] };
    expect(set.members.map((m) => m.path)).toEqual([moved, join(root, 'Lee branch.velplan.json')]);
    expect(json(join(root, 'Lee', 'client.json')).id).toMatch(/^velc_/);

    put(loose, planText());
    const refused = await practice.fileUnderClient(core, {
      workspace: root,
      planPath: loose,
      clientName: 'Kim',
      fs,
      foreignLock: async () => ({ user: 'kim', host: 'desk' }),
    });
    expect(refused.ok).toBe(false);
    expect(existsSync(loose)).toBe(true);
  });

  it('imports the same return three times beside the copies, never over them', async () => {
    const clientDir = join(root, 'Lee');
    mkdirSync(clientDir);
    const source = join(dir, 'from client.json');
    writeFileSync(source, planText('sent back'));
    const landed: string[] = [];
    for (let i = 0; i < 3; i++) {
      const result = await practice.importReturnedPlan(core, {
        workspace: root,
        clientDir,
        sourcePath: source,
        receivedOn: '2026-05-01',
        fs,
        parsePlan: parse,
      });
      expect(result.ok).toBe(true);
      if (result.ok) landed.push(result.landedAt.slice(clientDir.length + 1));
    }
    expect(landed).toEqual([
      'from client.json (returned 2026-05-01).velplan.json',
      'from client.json (returned 2026-05-01) (2).velplan.json',
      'from client.json (returned 2026-05-01) (3).velplan.json',
    ]);
    expect(readFileSync(source, 'utf8')).toContain('sent back');
    writeFileSync(source, 'not a plan');
    const bad = await practice.importReturnedPlan(core, {
      workspace: root,
      clientDir,
      sourcePath: source,
      receivedOn: '2026-05-01',
      fs,
      parsePlan: parse,
    });
    expect(bad.ok).toBe(false);
  });
});

describe('the demo practice', () => {
  it('rewrites the 23 households and never follows a link out of the demo folder', async () => {
    const outside = join(dir, 'outside');
    mkdirSync(outside);
    writeFileSync(join(outside, 'precious.txt'), 'keep');
    const training = join(root, '_Vel', 'training');
    mkdirSync(join(training, 'Brennan, Ruth', 'snapshots'), { recursive: true });
    writeFileSync(join(training, 'Brennan, Ruth', 'stray.txt'), 'x');
    writeFileSync(join(training, 'Brennan, Ruth', 'snapshots', 'keep.txt'), 'x');
    symlinkSync(outside, join(training, 'Linked'));

    const result = await practice.seedExampleClients(core, root, fs, new Date(NOW));
    expect(result.created).toHaveLength(23);
    expect(readFileSync(join(outside, 'precious.txt'), 'utf8')).toBe('keep');
    expect(existsSync(join(training, 'Brennan, Ruth', 'stray.txt'))).toBe(false);
    expect(existsSync(join(training, 'Brennan, Ruth', 'snapshots', 'keep.txt'))).toBe(true);
    expect(readdirSync(join(training, 'Castillo, Diego'))).toEqual(['client.json']);
    expect(json(join(training, 'Brennan, Ruth', 'client.json'))).toMatchObject({
      version: 1,
      id: 'example_brennan-ruth',
      nextReview: '2026-07-03',
    });
    const scan = await practice.scanClients(core, training, fs, parse);
    expect(scan.clients.filter((c) => !c.unrecognized && c.dirPath !== join(training, 'Linked'))).toHaveLength(23);
  }, 60_000);
});

describe('meeting snapshots', () => {
  const clientDir = () => join(root, 'Lee');
  const capture = (at: string, p: unknown, document?: { fileName: string; title: string; bytes: Uint8Array }) =>
    practice.writeSnapshot(
      core,
      {
        workspace: root,
        clientDir: clientDir(),
        clientName: 'Lee',
        planFileName: 'Lee.velplan.json',
        plan: p as practice.SnapshotCapture['plan'],
        appVersion: '1.13.0',
        refDataTaxYear: 2026,
        reason: document ? 'document' : 'manual',
        at: new Date(at),
        document,
      },
      fs,
    );

  it('files two documents of one plan together and gives a changed plan its own folder', async () => {
    mkdirSync(clientDir());
    const pdf = new TextEncoder().encode('%PDF-1.7 one');
    const a = await capture('2026-05-01T09:30:10Z', plan, { fileName: 'report.pdf', title: 'Summary', bytes: pdf });
    const b = await capture('2026-05-01T09:30:40Z', plan, { fileName: 'report.pdf', title: 'Summary', bytes: pdf });
    expect(a.createdNew).toBe(true);
    expect(b.createdNew).toBe(false);
    expect(b.entry.manifest.documents.map((d) => d.fileName)).toEqual(['report.pdf', 'report-2.pdf']);

    const changed = { ...plan, meta: { ...plan.meta, planName: 'Changed' } };
    const c = await capture('2026-05-01T09:30:50Z', changed);
    expect(c.createdNew).toBe(true);
    expect(c.entry.id).toBe(`${a.entry.id}-2`);
    expect(readFileSync(join(a.entry.dirPath, 'plan.velplan.json'), 'utf8')).toContain(plan.meta.planName);

    const listed = await practice.listSnapshots(core, clientDir(), fs);
    expect(listed.map((e) => e.id)).toEqual([c.entry.id, a.entry.id]);
    expect((await practice.verifySnapshot(core, listed[1], fs)).sentence).toBe('Unchanged since it was taken.');

    writeFileSync(join(a.entry.dirPath, 'plan.velplan.json'), '{}\n');
    expect((await practice.verifySnapshot(core, listed[1], fs)).verdict.status).toBe('altered');
    const manifestPath = join(c.entry.dirPath, 'manifest.json');
    const old = json(manifestPath);
    delete old.planSha256;
    writeFileSync(manifestPath, JSON.stringify(old));
    const [oldEntry] = await practice.listSnapshots(core, clientDir(), fs);
    expect((await practice.verifySnapshot(core, oldEntry, fs)).verdict).toEqual({
      status: 'unverifiable',
      altered: [],
      unchecked: ['plan.velplan.json'],
    });
  });

  it('keeps a document named like a path inside the snapshot folder', async () => {
    mkdirSync(clientDir());
    const r = await capture('2026-05-01T09:30:10Z', plan, {
      fileName: '../../client.json',
      title: 'Odd',
      bytes: new Uint8Array([1]),
    });
    expect(r.entry.manifest.documents[0].fileName).toBe('client.json');
    expect(existsSync(join(r.entry.dirPath, 'client.json'))).toBe(true);
    expect(existsSync(join(clientDir(), 'client.json'))).toBe(false);
  });

  it('says why a document was not filed', async () => {
    const request = {
      desktop: true,
      workspace: root,
      planPath: join(root, 'Loose.velplan.json'),
      plan,
      appVersion: '1.13.0',
      refDataTaxYear: 2026,
      at: new Date(NOW),
    };
    const outcome = await practice.captureForDocument(core, request, fs);
    expect(outcome).toEqual({ kind: 'blocked', reason: 'unfiled-plan' });
    expect(core.call('describeSnapshotOutcome', { outcome })).toMatchObject({ tone: 'warn' });
  });
});

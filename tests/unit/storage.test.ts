// Plan files, locks and the stored document on a real folder: the desktop host's
// disk is played by Node's file system in a temporary folder.
import {
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  writeFileSync,
  statSync,
  existsSync,
  mkdirSync,
  symlinkSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import { buildExamplePlan, createBlankPlan, type Plan } from '../../src/core/plan';
import { setHostStandIn } from '../../src/host/invoke';
import { MemoryStorage, nodeFileHost } from './nodeFileHost';
import {
  addRecentPlan,
  DOCUMENT_KEYS,
  EncryptedPlanRejectedError,
  loadDocument,
  moveRecentPlan,
  noteRecentPlanSaved,
  noteRecentPlanSavedAs,
  planBackup,
  planFile,
  planLock,
  readRecentPlans,
  saveDocument,
  scenarioSets,
  setFileHost,
  setRecoveredSink,
  shouldConfirmClientPlan,
  shouldDeferClientPlan,
  STORAGE_KEYS,
  foldLegacyAccounts,
  firmDefaults,
  loadLegacyAccountStore,
  paymentMethodLabel,
} from '../../src/storage';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';

let dir: string;
let appData: string;
const asked: string[] = [];

/** Every file in the folder with its text, so "nothing changed" can be checked whole. */
function snapshot(): Record<string, string> {
  const out: Record<string, string> = {};
  for (const name of readdirSync(dir)) {
    const p = join(dir, name);
    if (statSync(p).isFile()) out[name] = readFileSync(p, 'latin1');
  }
  return out;
}

let core: VelCore;
let plan: Plan;

beforeAll(async () => {
  core = await loadCore({ wasmBinary });
  plan = createBlankPlan(core, 'Smith Household', NOW);
  setRecoveredSink(() => {});
}, 60_000);

beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'vel-storage-'));
  appData = join(dir, 'appdata');
  (globalThis as Record<string, unknown>).localStorage = new MemoryStorage();
  (globalThis as Record<string, unknown>).sessionStorage = new MemoryStorage();
  setFileHost(nodeFileHost(() => appData, asked));
  asked.length = 0;
});

afterEach(() => rmSync(dir, { recursive: true, force: true }));
afterAll(() => {
  delete (globalThis as Record<string, unknown>).localStorage;
  delete (globalThis as Record<string, unknown>).sessionStorage;
});

describe('plan files', () => {
  it('saves, reads back, and tells whether the file changed since', async () => {
    const path = join(dir, 'Smith.velplan.json');
    await planFile.savePlanInPlace(core, path, plan);
    const text = readFileSync(path, 'utf8');
    expect(Object.keys(JSON.parse(text))).toEqual(['format', 'formatVersion', 'exportedAt', 'plan']);
    expect(JSON.parse(text).plan.meta.lastSavedByAppVersion).toBe('1.13.0');
    const opened = await planFile.openPlanFromPath(core, path);
    expect(opened.warnings).toEqual([]);
    expect(opened.plan.meta.planName).toBe('Smith Household');

    const hash = await planFile.statContentHash(core, path);
    expect(hash).toBe(planFile.hashText(core, text));
    expect(await planFile.checkUnchanged(core, path, hash)).toBe('ok');
    expect(await planFile.checkUnchanged(core, path, null)).toBe('unknown');
    writeFileSync(path, text.replace('Smith Household', 'Changed elsewhere'));
    expect(await planFile.checkUnchanged(core, path, hash)).toBe('changed');
    expect(await planFile.checkUnchanged(core, join(dir, 'gone.velplan.json'), hash)).toBe('unknown');
  });

  it('refuses every bad file with its sentence and changes nothing on disk', async () => {
    const good = planFile.planFileText(core, plan, NOW);
    const future = JSON.parse(good);
    future.plan.meta.schemaVersion = 9;
    const cases: Array<[string, string | Buffer, RegExp]> = [
      ['truncated.velplan.json', good.slice(0, 200), /^File is not valid JSON\. /],
      ['binary.velplan.json', Buffer.from([0x89, 0x50, 0x4e, 0x47, 0, 0, 0, 0x0d, 0xff]), /^File is not a text file/],
      ['huge.velplan.json', Buffer.alloc(20 * 1024 * 1024 + 1, 0x20), /^File is too large to be a plan file/],
      ['sheet.velplan.json', '{"rows": []}', /^Unrecognized file format\./],
      ['future.velplan.json', JSON.stringify(future), /^migratePlan: saved schema version 9 is newer/],
      [
        'numeric.velplan.json',
        good.replace('"formatVersion": "1"', '"formatVersion": 1'),
        /formatVersion is a number, not text/,
      ],
    ];
    for (const [name, content] of cases) writeFileSync(join(dir, name), content);
    const before = snapshot();
    for (const [name, , sentence] of cases)
      await expect(planFile.openPlanFromPath(core, join(dir, name)), name).rejects.toThrow(sentence);
    expect(snapshot()).toEqual(before);
  }, 30_000);

  it('refuses a protected file before any sweep, and sweeps stale temporaries of a plain one', async () => {
    const locked = join(dir, 'Locked.velplan.json');
    const header = { kdf: 'PBKDF2-SHA256', iterations: 600000, salt: 'c2FsdA==', check: 'Y2hlY2s=', planName: 'Ann' };
    writeFileSync(
      locked,
      JSON.stringify({
        format: 'velmoor-velplan',
        formatVersion: '1',
        exportedAt: NOW,
        encryption: header,
        plan: 'AAAA',
      }),
    );
    writeFileSync(`${locked}.tmp-0badf00d`, 'partial');
    const refusal = planFile.openPlanFromPath(core, locked);
    await expect(refusal).rejects.toBeInstanceOf(EncryptedPlanRejectedError);
    await expect(refusal).rejects.toThrow(/^This plan file is password-protected\./);
    expect(planFile.inspectPlanFile(core, readFileSync(locked, 'utf8'))).toEqual({ kind: 'encrypted', header });
    await new Promise((r) => setTimeout(r, 20));
    expect(existsSync(`${locked}.tmp-0badf00d`)).toBe(true);

    const plain = join(dir, 'Plain.velplan.json');
    await planFile.savePlanInPlace(core, plain, plan);
    writeFileSync(`${plain}.tmp-12345678`, 'partial');
    writeFileSync(join(dir, 'Plain.velplan.json.lock'), '{}');
    await planFile.openPlanFromPath(core, plain);
    await new Promise((r) => setTimeout(r, 20));
    expect(readdirSync(dir).sort()).toEqual(
      [
        'Locked.velplan.json',
        'Locked.velplan.json.tmp-0badf00d',
        'Plain.velplan.json',
        'Plain.velplan.json.lock',
      ].sort(),
    );
  });

  it('renames in place or to a free name, and never onto another file', async () => {
    const path = join(dir, 'Smith.velplan.json');
    await planFile.savePlanInPlace(core, path, plan);
    writeFileSync(join(dir, 'Jones.velplan.json'), 'theirs');
    await expect(planFile.renamePlanFileOnDisk(core, path, 'Jones')).rejects.toThrow(
      'A file named "Jones.velplan.json" already exists in that folder. Choose a different name.',
    );
    expect(readFileSync(join(dir, 'Jones.velplan.json'), 'utf8')).toBe('theirs');

    expect(await planFile.renamePlanFileOnDisk(core, path, 'Smith')).toEqual({ newPath: path });
    expect(readdirSync(dir).sort()).toEqual(['Jones.velplan.json', 'Smith.velplan.json']);

    const moved = await planFile.renamePlanFileOnDisk(core, path, 'Smith / 2027!');
    expect(moved).toEqual({ newPath: join(dir, 'Smith-2027.velplan.json') });
    expect(existsSync(path)).toBe(false);
    expect(JSON.parse(readFileSync(moved!.newPath, 'utf8')).plan.meta.planName).toBe('Smith / 2027!');

    const copy = await planFile.createPlanFileCopy(core, moved!.newPath);
    expect(copy).toMatch(/\/Smith-2027_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.velplan\.json$/);
    expect(readFileSync(copy, 'utf8')).toBe(readFileSync(moved!.newPath, 'utf8'));
  });

  it('keeps the working copy unstamped in the application-data folder', async () => {
    await planFile.saveWorkingCopy(core, plan, false);
    const text = readFileSync(join(appData, 'working.velplan.json'), 'utf8');
    expect(JSON.parse(text).plan.meta.lastSavedByAppVersion).toBeNull();
    expect((await planFile.loadWorkingCopy(core))?.meta.planName).toBe('Smith Household');
    await planFile.saveWorkingCopy(core, plan, true);
    expect(existsSync(join(appData, 'working.velplan.json'))).toBe(false);
    expect(await planFile.loadWorkingCopy(core)).toBeNull();
  });
});

describe('plan lock', () => {
  it('tells our own lock, a live foreign one and a stale one apart, and releases only its own', async () => {
    let alive = true;
    const questions: unknown[] = [];
    setHostStandIn((name, args) => {
      if (name === 'lock_identity') return { user: 'ann', host: 'desk', os: 'linux', pid: 100, pidStartedAt: 5 };
      if (name === 'lock_holder_alive') {
        questions.push(args);
        return alive;
      }
      throw `Command ${name} not found`;
    });
    const path = join(dir, 'Smith.velplan.json');
    await planLock.acquireLock(core, path, NOW);
    const mine = await planLock.readLock(core, path);
    expect(Object.keys(mine!)).toEqual(['lockId', 'user', 'host', 'platform', 'acquiredAt', 'pid', 'pidStartedAt']);
    expect(await planLock.getForeignLock(core, path)).toBeNull();

    // Another window of a program still running: live, and a save asks first.
    const theirs = { ...mine!, lockId: 'other-window', pid: 200, pidStartedAt: 7 };
    writeFileSync(`${path}.lock`, JSON.stringify(theirs));
    expect(await planLock.getForeignLock(core, path)).toEqual(theirs);
    expect(questions.at(-1)).toEqual({ pid: 200, startedAt: 7 });
    expect(await planLock.confirmSaveAllowed(core, path)).toBe(false);
    expect(asked[0]).toMatch(
      /^This plan appears to be open by ann on desk \(since .+\)\.\n\nSaving now could overwrite/,
    );

    await planLock.releaseLock(core, path);
    expect(existsSync(`${path}.lock`)).toBe(true);

    // Its process has gone: stale, and the save goes ahead without a question.
    alive = false;
    expect(await planLock.getForeignLock(core, path)).toBeNull();
    expect(await planLock.confirmSaveAllowed(core, path)).toBe(true);
    // Another computer's lock stays live whatever its process.
    writeFileSync(`${path}.lock`, JSON.stringify({ ...theirs, host: 'laptop' }));
    expect(await planLock.getForeignLock(core, path)).not.toBeNull();
    setHostStandIn(() => {
      throw 'unused';
    });
  });
});

describe('stored document', () => {
  it('falls back to the backup and sets a bad main value aside once', () => {
    const good = { openDoc: { path: '/p/a.velplan.json', savedPlanHash: 'h' }, plan };
    saveDocument(good);
    saveDocument({ ...good, openDoc: { path: null } });
    expect(localStorage.getItem(DOCUMENT_KEYS.backup)).toContain('/p/a.velplan.json');
    localStorage.setItem(DOCUMENT_KEYS.main, '{not json');
    const loaded = loadDocument(core);
    expect(loaded?.kind === 'document' && loaded.doc.openDoc).toEqual({
      path: '/p/a.velplan.json',
      savedPlanHash: 'h',
    });
    expect(localStorage.getItem(DOCUMENT_KEYS.recovery)).toBe('{not json');
    expect(localStorage.getItem(DOCUMENT_KEYS.main)).toBe('{not json');
    localStorage.setItem(DOCUMENT_KEYS.main, '{"openDoc": {}}');
    loadDocument(core);
    expect(localStorage.getItem(DOCUMENT_KEYS.recovery)).toBe('{not json');

    localStorage.setItem(
      DOCUMENT_KEYS.main,
      JSON.stringify({ openDoc: { path: 'C:/plans/a.velplan.json', encrypted: true } }),
    );
    expect(loadDocument(core)).toEqual({ kind: 'locked', path: 'C:/plans/a.velplan.json' });
  });

  it('keeps one displaced plan and rejects a backup without its reason', () => {
    expect(planBackup.saveBackup(plan, 'Started a new plan', NOW)).toBe(true);
    expect(planBackup.loadBackup(core)?.reason).toBe('Started a new plan');
    localStorage.setItem(STORAGE_KEYS.planBackup, JSON.stringify({ displacedAt: NOW, plan }));
    expect(planBackup.loadBackup(core)).toBeNull();
  });

  it('decides whether a stored client plan comes back at start', () => {
    const facts = { agencyMode: true, currentPlanHash: 'h1' };
    expect(shouldDeferClientPlan({ ...facts, pathWithinWorkspace: false })).toBe(true);
    expect(shouldDeferClientPlan({ ...facts, pathWithinWorkspace: null })).toBe(false);
    expect(shouldDeferClientPlan({ ...facts, pathWithinWorkspace: true, savedPlanHash: 'h1' })).toBe(true);
    expect(shouldConfirmClientPlan({ ...facts, pathWithinWorkspace: true, savedPlanHash: 'h0' })).toBe(true);
    expect(shouldConfirmClientPlan({ ...facts, pathWithinWorkspace: null })).toBe(false);
  });

  it("counts a plan as the practice's only in the practice folder or a client folder directly in it", () => {
    const cases: [string | null, string, boolean][] = [
      ['/home/ann/Practice', '/home/ann/Practice/Smith/Smith.velplan.json', true],
      ['/home/ann/Practice/', '/home/ann/Practice/loose.velplan.json', true],
      ['C:\\Practice', 'C:/Practice/Smith/Smith.velplan.json', true],
      ['/home/ann/Practice', '/home/ann/Practice/Smith/old/Smith.velplan.json', false],
      ['/home/ann/Practice', '/home/ann/PracticeOld/Smith/Smith.velplan.json', false],
      ['/home/ann/Practice', '/home/ann/Smith.velplan.json', false],
      ['/home/ann/Practice', 'Smith.velplan.json', false],
      [null, '/home/ann/Practice/Smith/Smith.velplan.json', false],
    ];
    for (const [folder, path, want] of cases)
      expect([folder, path, firmDefaults.planPathWithinWorkspace(core, folder, path)]).toEqual([folder, path, want]);
  });
});

describe('recent plans', () => {
  it('keeps thirty, one entry per file whatever its separators', () => {
    for (let i = 0; i < 31; i++) addRecentPlan({ path: `C:/p/${i}.velplan.json`, name: `P${i}`, accessedAt: NOW });
    expect(readRecentPlans()).toHaveLength(30);
    expect(readRecentPlans().at(-1)?.path).toBe('C:/p/1.velplan.json');

    noteRecentPlanSaved('C:/p/5.velplan.json', 'Five', '2026-06-01T00:00:00.000Z');
    addRecentPlan({ path: 'C:\\p\\5.velplan.json', name: 'Five', accessedAt: '2026-07-01T00:00:00.000Z' });
    const five = readRecentPlans().filter((e) => e.name === 'Five');
    expect(five).toHaveLength(1);
    expect(five[0].lastSaved).toBe('2026-06-01T00:00:00.000Z');

    noteRecentPlanSavedAs('C:/p/7.velplan.json', 'Renamed', NOW);
    expect(readRecentPlans()[0].name).toBe('P7');
    moveRecentPlan('C:/p/not-listed.velplan.json', 'C:/p/new.velplan.json', 'New', NOW);
    expect(readRecentPlans()[0].path).toBe('C:/p/new.velplan.json');
  });
});

describe('scenario sets', () => {
  it('branches twice into numbered files listed in the set beside the base', async () => {
    const base = join(dir, 'Household.velplan.json');
    await planFile.savePlanInPlace(core, base, plan);
    const first = await scenarioSets.branchScenario(core, {
      currentPlan: plan,
      currentPath: base,
      branchName: 'Retire early',
      existing: null,
    });
    const second = await scenarioSets.branchScenario(core, {
      currentPlan: plan,
      currentPath: base,
      branchName: 'Retire early',
      existing: first.set,
    });
    expect(first.newPath).toBe(join(dir, 'Household - Retire-early.velplan.json'));
    expect(second.newPath).toBe(join(dir, 'Household - Retire-early (2).velplan.json'));
    const setFile = JSON.parse(readFileSync(join(dir, 'Household.velset'), 'utf8'));
    expect(Object.keys(setFile)).toEqual(['schemaVersion', 'setName', 'baseId', 'members']);
    expect(setFile.members.map((m: { path: string }) => m.path)).toEqual([base, first.newPath, second.newPath]);
    expect(setFile.baseId).toBe(setFile.members[0].id);
    expect(JSON.parse(localStorage.getItem(STORAGE_KEYS.planBackup)!).reason).toBe('Branch scenario "Retire early"');

    const found = await scenarioSets.findScenarioSet(core, second.newPath, null);
    expect(found).toBeNull(); // the branch's own set file does not exist
    expect((await scenarioSets.findScenarioSet(core, second.newPath, second.velsetPath))?.members).toHaveLength(3);
  });

  it('opens a member path only inside the set folder and not through a link', async () => {
    const set = join(dir, 'Household.velset');
    const member = join(dir, 'Household - A.velplan.json');
    writeFileSync(member, '{}');
    symlinkSync(member, join(dir, 'Link.velplan.json'));
    expect(await scenarioSets.memberPathIsSafe(core, set, member)).toBe(true);
    expect(await scenarioSets.memberPathIsSafe(core, set, join(dir, 'Link.velplan.json'))).toBe(false);
    expect(await scenarioSets.memberPathIsSafe(core, set, join(dir, '..', 'x.velplan.json'))).toBe(false);
    expect(await scenarioSets.memberPathIsSafe(core, set, '/etc/passwd')).toBe(false);
  });

  it('levers that change nothing give back the same plan and hash', () => {
    const example = buildExamplePlan(core, 'age-gap-couple', NOW);
    const levers = scenarioSets.leversFromPlan(core, example);
    expect(scenarioSets.applyScenarioLevers(core, example, levers)).toBe(example);
    const moved = scenarioSets.applyScenarioLevers(core, example, { ...levers, spendingMultiplier: 1.1 });
    expect(planFile.planContentHash(core, moved)).not.toBe(planFile.planContentHash(core, example));
    expect(scenarioSets.leverChanges(core, { ...levers, spendingMultiplier: 1.1 }, example)).toEqual([
      { label: 'Spending', from: 'as planned', to: '110%' },
    ]);
  });
});

describe('firm defaults on disk', () => {
  it('writes only its own field of firm.json and never over a damaged one', async () => {
    const practice = join(dir, 'Vel_Clients');
    const firmFile = join(practice, '_Vel', 'firm', 'firm.json');
    const defaults = firmDefaults.readFirmDefaults(core, { firmDefaults: { horizonYears: 35, inflation: 0.9 } });
    expect(defaults.horizonYears).toBe(35);
    expect(defaults.inflation).toBeNull();
    expect(await firmDefaults.writeFirmDefaults(null, defaults)).toBe(false);
    expect(await firmDefaults.writeFirmDefaults(practice, defaults, { isDemo: true })).toBe(false);
    expect(await firmDefaults.writeFirmDefaults(practice, defaults)).toBe(true);
    writeFileSync(firmFile, JSON.stringify({ firmName: 'Ann & Co', firmDefaults: {} }));
    expect(await firmDefaults.writeFirmDefaults(practice, defaults)).toBe(true);
    const written = JSON.parse(readFileSync(firmFile, 'utf8'));
    expect(written.firmName).toBe('Ann & Co');
    expect(written.firmDefaults.horizonYears).toBe(35);
    writeFileSync(firmFile, '{damaged');
    expect(await firmDefaults.writeFirmDefaults(practice, defaults)).toBe(false);
    expect(readFileSync(firmFile, 'utf8')).toBe('{damaged');
  });

  it('lists plan files and the reviews due', async () => {
    expect(
      firmDefaults.planFilesAmong(['working.velplan.json', 'b.velplan.json', 'a.velplan.json', 'a.velset']),
    ).toEqual(['a.velplan.json', 'b.velplan.json']);
    const started: number[] = [];
    const out = await firmDefaults.mapWithConcurrency([30, 10, 20], 4, async (ms, i) => {
      started.push(i);
      await new Promise((r) => setTimeout(r, ms));
      return ms * 2;
    });
    expect(out).toEqual([60, 20, 40]);
    expect(started).toEqual([0, 1, 2]);
    expect(await firmDefaults.mapWithConcurrency([], 4, async () => 1)).toEqual([]);
    const due = firmDefaults.plansDueForReview(
      [{ nextReview: '2026-06-01' }, { nextReview: null }, { nextReview: '2026-03-01' }, { nextReview: '2026-09-01' }],
      '2026-06-01',
    );
    expect(due.map((e) => e.nextReview)).toEqual(['2026-03-01', '2026-06-01']);
  });
});

describe('legacy payment accounts', () => {
  it('reads the older store once into the plan and labels payment references', async () => {
    mkdirSync(join(appData, 'velmoor'), { recursive: true });
    writeFileSync(join(appData, 'velmoor', 'accounts.json'), '{not json');
    writeFileSync(
      join(appData, 'velmoor', 'accounts.backup.json'),
      JSON.stringify({
        cards: [{ id: 'x123', name: 'Visa', lastFour: '12345' }],
        bankAccounts: [
          { id: 'b1', name: 'Checking', lastFour: '9876', paymentMethods: [{ id: 'pm1', type: 'draft' }] },
        ],
      }),
    );
    const load = await loadLegacyAccountStore();
    expect(load.status).toBe('ok');
    const cases: Array<[string, string | null]> = [
      ['x123', 'Visa \u00b7\u00b7\u00b72345'],
      ['card:x123', 'Visa \u00b7\u00b7\u00b72345'],
      ['bank:pm1', 'Checking — Bank Draft'],
      ['bank:b1', 'Checking \u00b7\u00b7\u00b79876'],
      ['cash', null],
      ['money-order', null],
      ['card:none', null],
    ];
    for (const [ref, label] of cases) expect(paymentMethodLabel(ref, load.store), ref).toBe(label);

    const folded = await foldLegacyAccounts(plan);
    expect((folded as unknown as { accounts: { cards: unknown[] } }).accounts.cards).toHaveLength(1);
    expect(await foldLegacyAccounts(plan)).toBeUndefined();
  });
});

describe('without the host', () => {
  it('answers each plan-file operation as a plain browser page can', async () => {
    const offline = { ...nodeFileHost(() => appData), available: () => false };
    setFileHost(offline);
    const path = join(dir, 'Smith.velplan.json');
    await expect(planFile.openPlanFromPath(core, path)).rejects.toThrow(
      'Direct file access not available in browser mode.',
    );
    await expect(planFile.createPlanFileCopy(core, path)).rejects.toThrow('File copy not available in browser mode.');
    expect(await planFile.statContentHash(core, path)).toBeNull();
    expect(await planFile.checkUnchanged(core, path, 'abc:1')).toBe('unknown');
    expect(await planFile.openPlanWithDialog(core)).toBeNull();
    expect(await planFile.renamePlanFileOnDisk(core, path, 'x')).toBeNull();
    expect(await planFile.deletePlanFileOnDisk(path)).toBe(false);
    expect(await planFile.loadWorkingCopy(core)).toBeNull();
    await planFile.savePlanInPlace(core, path, plan);
    await planFile.saveWorkingCopy(core, plan, false);
    expect(await planLock.readLock(core, path)).toBeNull();
    expect(await planLock.getForeignLock(core, path)).toBeNull();
    expect(await planLock.confirmSaveAllowed(core, path)).toBe(true);
    await expect(
      scenarioSets.branchScenario(core, { currentPlan: plan, currentPath: path, branchName: 'B', existing: null }),
    ).rejects.toThrow('Scenario files require the desktop app.');
    expect(readdirSync(dir)).toEqual([]);
  });
});

describe('saved what-ifs', () => {
  it('stamps a what-if and tells whether the plan moved since', () => {
    const outcome = { depletionAge: null, terminalBalance: 500_000, peakNetWorth: 900_000 };
    const saved = scenarioSets.makeSavedWhatIf(core, {
      id: 'w1',
      name: '  ',
      changes: [{ kind: 'spending', factor: 0.9 }],
      plan,
      outcome,
      now: new Date('2026-05-01T23:30:00Z'),
    });
    expect(saved).toMatchObject({ name: 'Untitled what-if', description: '', createdAt: '2026-05-01' });
    const withIt = scenarioSets.upsertWhatIf(plan, saved);
    // The plan's own what-ifs do not count as a change of the plan.
    expect(scenarioSets.compareWhatIfStamp(core, saved, withIt, outcome).kind).toBe('planUnchanged');
    const edited = { ...withIt, retirement: { ...withIt.retirement, startYear: withIt.retirement.startYear + 1 } };
    const cosmetic = { ...withIt, settings: { ...withIt.settings, uiTheme: 'dark' as const } };
    expect(scenarioSets.compareWhatIfStamp(core, saved, cosmetic, outcome).kind).toBe('planUnchanged');
    expect(
      scenarioSets.compareWhatIfStamp(core, saved, edited, { ...outcome, depletionAge: 91, terminalBalance: 0 }),
    ).toMatchObject({
      kind: 'changed',
      brokeSince: true,
      fixedSince: false,
      depletionMoved: null,
      terminalMoved: -500_000,
    });
    const renamed = scenarioSets.renameWhatIf(withIt, 'w1', ' Leaner ');
    expect((renamed as unknown as { whatIfs: Array<{ name: string }> }).whatIfs[0].name).toBe('Leaner');
    expect(scenarioSets.renameWhatIf(renamed, 'w1', '   ')).toEqual(renamed);
    expect((scenarioSets.removeWhatIf(renamed, 'w1') as unknown as { whatIfs: unknown[] }).whatIfs).toEqual([]);
  });
});

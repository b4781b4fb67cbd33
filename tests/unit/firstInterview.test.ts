// The meeting record and the first interview over a real temporary practice folder: the
// snapshot folder named by local time and reused for the same plan's documents, a
// snapshot's plan read back, an interview saved part-way and continued, the plan it
// builds filed beside an existing one, and the refusals that write nothing.
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import { buildExamplePlan, type Plan } from '../../src/core/plan';
import { setFileHost } from '../../src/storage';
import * as rules from '../../src/core/practice';
import { parseIntakeDraft } from '../../src/core/workspace';
import * as practice from '../../src/storage/practice';
import { MemoryStorage, nodeFileHost } from './nodeFileHost';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';
const YEARS = { currentYear: 2026, today: '2026-05-01' };

let core: VelCore;
let plan: Plan;
let dir: string;
let root: string;
let fs: practice.PracticeFileAccess;

beforeAll(async () => {
  core = await loadCore({ wasmBinary });
  plan = buildExamplePlan(core, 'single-retiree', NOW);
}, 60_000);

beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'vel-interview-'));
  root = join(dir, 'Vel_Clients');
  mkdirSync(root);
  (globalThis as Record<string, unknown>).localStorage = new MemoryStorage();
  setFileHost(nodeFileHost(() => join(dir, 'appdata')));
  fs = practice.hostPracticeFs(core);
});

afterEach(() => rmSync(dir, { recursive: true, force: true }));

const json = (path: string) => JSON.parse(readFileSync(path, 'utf8')) as Record<string, unknown>;

describe('the meeting record', () => {
  const clientDir = () => join(root, 'Lee');
  const capture = (at: Date, document?: { fileName: string; title: string; bytes: Uint8Array }) =>
    practice.writeSnapshot(
      core,
      {
        workspace: root,
        clientDir: clientDir(),
        clientName: 'Lee',
        planFileName: 'Lee.velplan.json',
        plan,
        appVersion: '1.13.0',
        refDataTaxYear: 2026,
        reason: document ? 'document' : 'manual',
        at,
        document,
      },
      fs,
    );

  it('names the folder by local time and files later documents of the same plan into it', async () => {
    mkdirSync(clientDir());
    // Local wall-clock time, whatever the zone the test runs in.
    const first = await capture(new Date(2026, 0, 2, 7, 5, 30));
    expect(first.entry.id).toBe('2026-01-02-0705');
    expect(first.entry.manifest.reason).toBe('manual');

    const pdf = new TextEncoder().encode('%PDF-1.7');
    const later = await capture(new Date(2026, 0, 2, 9, 41), { fileName: 'summary.pdf', title: 'Summary', bytes: pdf });
    expect(later.createdNew).toBe(false);
    expect(later.entry.id).toBe(first.entry.id);
    // The folder keeps when it was first taken; bringing a document makes it a document's record.
    expect(later.entry.manifest.takenAt).toBe(first.entry.manifest.takenAt);
    expect(later.entry.manifest.reason).toBe('document');
    expect(readdirSync(first.entry.dirPath).sort()).toEqual(['manifest.json', 'plan.velplan.json', 'summary.pdf']);

    expect(await practice.readSnapshotPlan(core, later.entry, fs)).toMatchObject({ meta: plan.meta });
    writeFileSync(join(first.entry.dirPath, 'plan.velplan.json'), JSON.stringify({ format: 'x', plan: { meta: 3 } }));
    await expect(practice.readSnapshotPlan(core, later.entry, fs)).rejects.toThrow(
      /^snapshot plan at .*plan\.velplan\.json is not a plan: /,
    );
  });

  it('reads the outcomes of the plan shown and the plan now side by side', () => {
    const richer = { ...plan, budget: plan.budget.map((b) => ({ ...b, amount: b.amount * 3 })) } as Plan;
    const same = rules.meetingOutcomes(core, plan, plan, YEARS);
    expect(same.map((o) => [o.label, o.changed])).toEqual([
      ['Money lasts', false],
      ['Readiness', false],
      ['Essentials covered', false],
    ]);
    const moved = rules.meetingOutcomes(core, plan, richer, YEARS);
    expect(moved[0].text).toBe(`${moved[0].before} → ${moved[0].after}`);
  });
});

describe('the first interview', () => {
  const opened: [string, string][] = [];
  const openClientPlan = async (path: string, reason: string) => {
    opened.push([path, reason]);
    return { ok: true as const };
  };
  const filing = (over: Partial<practice.IntakeFiling> = {}): practice.IntakeFiling => ({
    workspace: root,
    householdName: 'Lee, Ann and Bo',
    anchor: 'tax-exposure',
    objective: null,
    plan: null,
    draft: { savedAt: NOW, answers: { primaryName: 'Ann Lee', annualIncome: 120000 } },
    now: new Date(NOW),
    appVersion: '1.13.0',
    refDataTaxYear: 2026,
    unanswered: null,
    topics: { recordedAt: NOW, responses: { 'legacy-intent': 'needs-attention' } },
    openClientPlan,
    ...over,
  });
  beforeEach(() => {
    opened.length = 0;
  });

  it('saves part-way as a prospect, then continues in the same folder without repeating the agenda', async () => {
    const first = await practice.fileIntake(core, filing({ clientNumber: ' 042 ', followUp: '2026-06-01' }), fs);
    expect(first).toEqual({ ok: true, dirPath: join(root, 'Lee, Ann and Bo'), planPath: null });
    const path = join(root, 'Lee, Ann and Bo', 'client.json');
    const saved = json(path);
    expect(saved).toMatchObject({ externalId: '042', prospect: true, nextReview: '2026-06-01' });
    expect(saved.displayName).toBeUndefined();
    expect((saved.agenda as { text: string }[]).map((a) => a.text)).toEqual([
      'Show the lifetime tax shape before proposing anything about it',
      'Clarify estate, heir, and legacy intentions',
    ]);

    const again = await practice.fileIntake(core, filing({ existingDir: first.ok ? first.dirPath : '' }), fs);
    expect(again.ok).toBe(true);
    const continued = json(path);
    expect((continued.agenda as unknown[]).length).toBe(2);
    expect(continued.prospect).toBe(true);
    // The draft resumes with the old single income figure as a wages row of a twelfth.
    expect(parseIntakeDraft(core, continued.intakeDraft)?.answers).toEqual({
      primaryName: 'Ann Lee',
      incomes: [{ id: 'legacy-annualIncome', kind: 'wages', monthly: 10000, owner: 'primary' }],
    });
    expect(readdirSync(root)).toEqual(['Lee, Ann and Bo']);
  });

  it('builds the plan beside an existing one of the same name, snapshots it and opens it', async () => {
    const folder = join(root, 'Lee, Ann and Bo');
    const made = await practice.fileIntake(core, filing(), fs);
    expect(made.ok).toBe(true);
    const named = { ...plan, meta: { ...plan.meta, planName: 'Ann & Bo' } } as Plan;
    writeFileSync(join(folder, 'Ann-Bo.velplan.json'), 'theirs');

    const built = await practice.fileIntake(
      core,
      filing({ existingDir: folder, plan: named, unanswered: ['monthlyPension'], followUp: '2026-06-01' }),
      fs,
    );
    expect(built).toEqual({ ok: true, dirPath: folder, planPath: join(folder, 'Ann-Bo (2).velplan.json') });
    expect(readFileSync(join(folder, 'Ann-Bo.velplan.json'), 'utf8')).toBe('theirs');
    expect(opened).toEqual([[join(folder, 'Ann-Bo (2).velplan.json'), 'before opening Lee, Ann and Bo']]);
    const record = json(join(folder, 'client.json'));
    expect(record).toMatchObject({ prospect: false, openQuestions: { askedAt: NOW, unanswered: ['monthlyPension'] } });
    expect(record.nextReview).toBeUndefined();
    const [snapshot] = await practice.listSnapshots(core, folder, fs);
    expect(snapshot.manifest).toMatchObject({ reason: 'manual', sourceFileName: 'Ann-Bo (2).velplan.json' });
  });

  it('refuses a folder outside the practice folder, and a name already taken on disk, writing nothing', async () => {
    const outside = join(dir, 'elsewhere');
    mkdirSync(outside);
    expect(await practice.fileIntake(core, filing({ existingDir: outside }), fs)).toEqual({
      ok: false,
      reason: 'That folder is not a client folder in this Agency Root.',
    });
    expect(readdirSync(outside)).toEqual([]);

    // A plain file holds the household's name: the folder cannot be made, nothing else is written.
    writeFileSync(join(root, 'Lee, Ann and Bo'), '');
    const refused = await practice.fileIntake(core, filing(), fs);
    expect(refused.ok).toBe(false);
    expect(readdirSync(root)).toEqual(['Lee, Ann and Bo']);
    expect(existsSync(join(root, 'Lee, Ann and Bo (2)'))).toBe(false);

    expect(await practice.fileIntake(core, filing({ householdName: '  ' }), fs)).toEqual({
      ok: false,
      reason: 'Give the household a name before filing them.',
    });
  });

  it('reads back only the planning topics and open questions it knows', () => {
    expect(
      practice.parsePlanningTopics({
        recordedAt: NOW,
        responses: { 'legacy-intent': 'later', 'family-commitments': 'maybe', other: 'later' },
      }),
    ).toEqual({ recordedAt: NOW, responses: { 'legacy-intent': 'later' } });
    expect(practice.parsePlanningTopics({ responses: {} })).toBeNull();

    const rows = practice.unansweredIntakeFacts({ askedAt: NOW, unanswered: ['taxableCostBasis', 'monthlyPension'] });
    expect(rows.map((r) => r.id)).toEqual(['monthlyPension', 'taxableCostBasis']);
    expect(practice.unansweredSummary(rows)).toBe(
      'Still to find out: monthly pension, cost basis of the taxable account.',
    );
    expect(practice.unansweredIntakeFacts({ askedAt: NOW, unanswered: ['monthlyPension', 7] })).toEqual([]);
    expect(practice.unansweredSummary([])).toBe('Nothing was left unanswered.');
    expect(practice.intakeHref('/p/Lee, Ann & Bo', 'Lee, Ann and Bo')).toBe(
      '/intake?dir=%2Fp%2FLee%2C%20Ann%20%26%20Bo&name=Lee%2C%20Ann%20and%20Bo',
    );
  });
});

// The Practice Worklist's stores and core calls on a real temporary folder: the work
// queue written by re-reading the file under the lock (another window's entry survives,
// an unreadable file refuses every write), and the worklist and the background sweep
// over a small book read from disk, and the book sweep the worklist and outreach share.
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import * as monitoring from '../../src/core/monitoring';
import { buildExamplePlan, type Plan } from '../../src/core/plan';
import { setFileHost, setRecoveredSink } from '../../src/storage';
import { parsePlanFile, planFileText } from '../../src/storage/planFile';
import * as practice from '../../src/storage/practice';
import {
  agentFilterKeeps,
  driftChip,
  driftPinInput,
  statusFilterKeeps,
  structureInput,
  worklistClients,
  type StatusFilter,
} from '../../src/screens/practice/worklist';
import { sweepBook } from '../../src/storage/practice/bookSweep';
import { writePinForClient } from '../../src/storage/practice/meeting';
import { readSweepCacheFile, writeSweepCacheFile } from '../../src/storage/practice/sweepCache';
import { runSweepSession } from '../../src/workers/sweepSession';
import { MemoryStorage, nodeFileHost } from './nodeFileHost';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';
const TODAY = NOW.slice(0, 10);

let core: VelCore;
let plan: Plan;
let dir: string;
let root: string;
let fs: practice.PracticeFileAccess;

beforeAll(async () => {
  core = await loadCore({ wasmBinary });
  plan = buildExamplePlan(core, 'single-retiree', NOW);
  setRecoveredSink(() => undefined);
}, 60_000);

beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'vel-worklist-'));
  root = join(dir, 'Book');
  mkdirSync(join(root, '_Vel'), { recursive: true });
  (globalThis as Record<string, unknown>).localStorage = new MemoryStorage();
  setFileHost(nodeFileHost(() => join(dir, 'appdata')));
  fs = practice.hostPracticeFs(core);
});

afterEach(() => rmSync(dir, { recursive: true, force: true }));

const queueFile = () => join(root, '_Vel', 'queue.json');
const entry = (key: string, action: 'done' | 'acknowledged') => ({
  key,
  action,
  at: TODAY,
  evidence: 'HEADLINE_READINESS|74.3|71.2',
  snoozedUntil: null,
  appointment: null,
  note: null,
});

describe('the work queue file', () => {
  it('keeps an entry another window wrote after this screen read the file', async () => {
    const read = await practice.readQueueFile(core, root, fs);
    expect(read).toEqual({ queue: { version: 1, entries: {} }, error: null });
    // Another window records its answer meanwhile.
    writeFileSync(queueFile(), JSON.stringify({ version: 1, entries: { theirs: entry('theirs', 'acknowledged') } }));
    const mine = monitoring.recordQueueAction(core, read.queue, 'mine', {
      action: 'done',
      at: TODAY,
      evidence: 'HEADLINE_READINESS|74.3|71.2',
    });
    const written = await practice.writeQueueChange(core, root, fs, {
      readError: null,
      key: 'mine',
      entry: mine.entries.mine,
    });
    const onDisk = JSON.parse(readFileSync(queueFile(), 'utf8'));
    expect(Object.keys(onDisk.entries).sort()).toEqual(['mine', 'theirs']);
    expect(written).toEqual(onDisk);
    // "Undo" removes only this window's entry.
    await practice.writeQueueChange(core, root, fs, { readError: null, key: 'mine', entry: null });
    expect(Object.keys(JSON.parse(readFileSync(queueFile(), 'utf8')).entries)).toEqual(['theirs']);
    expect(readdirSync(join(root, '_Vel'))).toEqual(['queue.json']);
  });

  it('refuses every write while the file cannot be read, and leaves it as it was', async () => {
    writeFileSync(queueFile(), '{ not json');
    const read = await practice.readQueueFile(core, root, fs);
    expect(read.error).toBe(
      'The work queue file is not valid JSON, so nothing recorded against these findings is shown. It has not been overwritten.',
    );
    const refusal =
      'Refusing to save: the existing work queue could not be read, and writing now would replace records that are still on disk. Fix or move the file first.';
    await expect(
      practice.writeQueueChange(core, root, fs, { readError: read.error, key: 'k', entry: entry('k', 'done') }),
    ).rejects.toThrow(refusal);
    // Read fine once, but damaged on disk by the time of the write: refused as well.
    await expect(
      practice.writeQueueChange(core, root, fs, { readError: null, key: 'k', entry: entry('k', 'done') }),
    ).rejects.toThrow(refusal);
    expect(readFileSync(queueFile(), 'utf8')).toBe('{ not json');
  });
});

describe('the worklist over a folder', () => {
  it('lists a review due today and an unreadable plan, and the sweep supplies the plans its openings', async () => {
    const put = (path: string, text: string) => {
      mkdirSync(join(path, '..'), { recursive: true });
      writeFileSync(path, text);
    };
    put(join(root, 'Lee', 'client.json'), JSON.stringify({ version: 1, id: 'velc_lee', nextReview: TODAY }));
    put(join(root, 'Lee', 'Lee plan.velplan.json'), planFileText(core, plan, NOW));
    put(join(root, 'Ng', 'client.json'), JSON.stringify({ version: 1, id: 'velc_ng', nextReview: '2027-01-01' }));
    put(join(root, 'Ng', 'Ng plan.velplan.json'), '{"not": "a plan"}');
    const parse = (text: string) => parsePlanFile(core, text).plan;
    const { clients } = await practice.scanClients(core, root, fs, parse);
    const findings = { unanswered: {}, strategy: {}, openings: {}, unreadable: {} } as Record<
      'unanswered' | 'strategy' | 'openings',
      Record<string, unknown[]>
    > & { unreadable: Record<string, string> };
    for (const c of clients)
      for (const p of c.plans) {
        if (p.error) findings.unreadable[p.filePath] = p.error;
        else {
          const sorted = monitoring.worklistPlanFindings(core, {
            plan: parse(readFileSync(p.filePath, 'utf8')),
            today: TODAY,
          });
          findings.unanswered[p.filePath] = sorted.unanswered;
          findings.strategy[p.filePath] = sorted.strategy;
          findings.openings[p.filePath] = sorted.openings;
        }
      }
    const { worklist } = monitoring.buildWorklist(core, {
      workspace: root,
      clients: worklistClients(clients),
      structure: structureInput(await practice.checkAgencyStructure(core, clients, fs)),
      today: TODAY,
      findings: findings as never,
      currentRefDataFingerprint: null,
    });
    expect(worklist.clientsExamined).toBe(2);
    expect(worklist.overdue).toEqual([
      { clientId: 'velc_lee', clientName: 'Lee', clientDir: join(root, 'Lee'), nextReview: TODAY, daysOverdue: 0 },
    ]);
    expect(worklist.notAssessed.map((r) => r.clientName)).toEqual(['Ng']);

    // The sweep on the page (no workers here): one result per readable plan, and its
    // openings replace the plan-level ones.
    const target = {
      clientName: 'Lee',
      clientId: 'velc_lee',
      clientDir: join(root, 'Lee'),
      planName: 'Lee plan',
      planPath: join(root, 'Lee', 'Lee plan.velplan.json'),
      args: { plan, asOfYear: 2026, sweptAt: NOW },
    };
    const progress: number[] = [];
    const session = await runSweepSession([target], {
      createWorker: () => {
        throw new Error('no workers here');
      },
      pageCore: async () => core,
      onProgress: (done) => progress.push(done),
    });
    expect(session).toMatchObject({ simulated: 1, total: 1, failures: [] });
    expect(progress).toEqual([1]);
    const merged = monitoring.mergeOpenings(core, worklist.openings, session.results);
    const fresh = session.results[0].openings as unknown[];
    expect(merged.length).toBe(fresh.length > 0 ? 1 : 0);

    // The cache: written to the practice folder and read back, a second sweep the same day
    // reads the rows instead of projecting; changed thresholds or a new snapshot project again.
    const onPage = {
      createWorker: (): Worker => {
        throw new Error('no workers here');
      },
      pageCore: async () => core,
    };
    const keyed = { ...target, args: { ...target.args, fingerprint: 'fp-test' } };
    const first = await runSweepSession([keyed], onPage);
    expect(Object.keys(first.cache.entries)).toEqual([keyed.planPath]);
    await writeSweepCacheFile(root, fs, first.cache, 'test');
    const cache = await readSweepCacheFile(core, root, fs, 'test');
    const again = await runSweepSession([keyed], { ...onPage, cache });
    expect(again).toMatchObject({ simulated: 0, total: 1, failures: [] });
    expect(again.results[0].fromCache).toBe(true);
    expect(again.results[0].rows).toEqual(first.results[0].rows);
    const changes: Partial<monitoring.PlanSweepArgs>[] = [
      { tolerances: { ...monitoring.resolveTolerances(core, null, null).values, moneyLastsYears: 3 } },
      {
        baseline: {
          terminalYear: 2040,
          readinessTotal: 50,
          essentialsCoveredPct: null,
          survivorFloorPct: null,
          bequestMetPct: null,
        },
      },
    ];
    for (const change of changes) {
      const moved = await runSweepSession([{ ...keyed, args: { ...keyed.args, ...change } }], { ...onPage, cache });
      expect(moved.simulated, JSON.stringify(change)).toBe(1);
      expect(moved.results[0].fromCache).toBe(false);
    }
    // Without a fingerprint nothing is kept, and a damaged file reads as the empty cache.
    expect((await runSweepSession([target], onPage)).cache.entries).toEqual({});
    writeFileSync(join(root, '_Vel', 'sweep-cache.json'), '{"version":1,"entries":[');
    expect(await readSweepCacheFile(core, root, fs, 'test')).toEqual({ version: 1, entries: {} });
  }, 120_000);
});

describe('the drift panel filters', () => {
  it('shows a snoozed row only under "Snoozed" and keeps open and reopened under "Needs attention"', () => {
    const states = ['open', 'acknowledged', 'scheduled', 'done', 'snoozed', 'reopened'] as const;
    const kept: [StatusFilter, string[]][] = [
      ['attention', ['open', 'reopened']],
      ['every', ['open', 'acknowledged', 'scheduled', 'done', 'reopened']],
      ['snoozed', ['snoozed']],
      ['done', ['done']],
    ];
    for (const [filter, expected] of kept)
      expect(
        states.filter((s) => statusFilterKeeps(filter, s)),
        filter,
      ).toEqual(expected);
  });

  it('"Nobody assigned" keeps only clients without an agent', () => {
    const cases: [Parameters<typeof agentFilterKeeps>[0], string[], boolean][] = [
      [{ kind: 'everyone' }, ['Ana'], true],
      [{ kind: 'nobody' }, [], true],
      [{ kind: 'nobody' }, ['Ana'], false],
      [{ kind: 'agent', name: 'Ana' }, ['Bo', 'Ana'], true],
      [{ kind: 'agent', name: 'Ana' }, [], false],
    ];
    for (const [filter, agents, keeps] of cases) expect(agentFilterKeeps(filter, agents)).toBe(keeps);
  });

  it('labels each row by its kind and pins it to the next meeting for the adviser only', async () => {
    const labels: [string, string][] = [
      ['CONNECT_BALANCE_DRIFT', 'Connected'],
      ['RAIL_PROXIMITY', 'Guardrail'],
      ['DEADLINE_NEAR', 'Deadline'],
      ['HEADLINE_MONEY_LASTS', 'Projection'],
      ['ROTH_WINDOW_CLOSING', 'Strategy'],
      ['RECOMMENDED_STRATEGY_STALE', 'Strategy'],
      ['FLOWTHRU_SEED_DRIFT', 'Cash flow'],
      ['SOMETHING_NEW', 'Review'],
    ];
    for (const [signal, label] of labels) expect(driftChip(signal).label, signal).toBe(label);

    const clientDir = join(root, 'Lovelace');
    mkdirSync(clientDir);
    const rail = 'In 2031 the plan sits 0.4 points of withdrawal rate from a spending cut.';
    const detail = 'The rail is a portfolio of about $812,000.';
    const pin = (dirPath: string, headline: string, second: string | null) =>
      writePinForClient(core, root, dirPath, driftPinInput({ headline, detail: second }), fs, 'Ana');
    expect(await pin(clientDir, rail, detail)).toBe(true);
    expect(await pin(clientDir, 'Plan readiness is 71.2, down 3.1 points.', null)).toBe(true);
    const pins = (JSON.parse(readFileSync(join(clientDir, 'client.json'), 'utf8')) as { pins: unknown[] }).pins;
    expect(pins).toEqual([
      expect.objectContaining({
        featureId: 'agency-practice',
        route: '/agency-practice',
        title: rail,
        summary: `${rail} ${detail}`,
        audience: 'advisor-only',
        createdBy: 'Ana',
      }),
      expect.objectContaining({ summary: 'Plan readiness is 71.2, down 3.1 points.' }),
    ]);
    // A folder outside the practice is never written to.
    const outside = join(dir, 'elsewhere');
    mkdirSync(outside);
    expect(await pin(outside, rail, null)).toBe(false);
    expect(readdirSync(outside)).toEqual([]);
  });
});

describe('the book sweep both practice screens run', () => {
  // Lee's household: one plan, and a balance feed holding a Roth IRA the plan does not have.
  const book = async () => {
    const lee = join(root, 'Lee');
    mkdirSync(lee);
    writeFileSync(join(lee, 'client.json'), JSON.stringify({ version: 1, id: 'velc_lee' }));
    writeFileSync(join(lee, 'Lee plan.velplan.json'), planFileText(core, plan, NOW));
    writeFileSync(
      join(lee, 'connect-snapshot.json'),
      JSON.stringify({
        version: 2,
        clientId: 'velc_lee',
        source: 'test feed',
        capturedAt: '2026-04-30T08:00:00Z',
        accounts: [
          {
            accountId: 'a1',
            institution: 'Ally',
            name: null,
            mask: '9',
            kind: 'roth-ira',
            ownerName: null,
            balance: 12_000,
            observedAt: null,
          },
        ],
      }),
    );
    const parse = (text: string) => parsePlanFile(core, text).plan;
    const { clients } = await practice.scanClients(core, root, fs, parse);
    return {
      workspace: root,
      clients,
      fs,
      planAt: async (path: string) => parse(readFileSync(path, 'utf8')),
      refData: undefined,
      fingerprint: 'fp-test',
      firmTolerances: null,
      sweptAt: NOW,
      tag: 'agencyPractice',
    };
  };
  const noWorker = (): Worker => {
    throw new Error('no workers here');
  };

  it('puts connected-account rows in front of the plan’s rows and writes the cache', async () => {
    const args = await book();
    const swept = await sweepBook(core, args, { createWorker: noWorker, pageCore: async () => core });
    expect(swept).toMatchObject({ simulated: 1, total: 1, error: null });
    const [lee] = swept!.results;
    expect(lee.rows[0].signal).toBe('CONNECT_UNMATCHED_ACCOUNT');
    expect(lee.rows.slice(1).some((r) => r.signal.startsWith('CONNECT_'))).toBe(false);
    const cache = await readSweepCacheFile(core, root, fs, 'test');
    expect(Object.keys(cache.entries)).toEqual([lee.planPath]);
    // The cached rows are the plan's own: connected-account rows are read afresh every time.
    expect(cache.entries[lee.planPath].rows).toEqual(lee.rows.slice(1));
  }, 120_000);

  it('still reports connected-account rows beside the error when no plan could be swept', async () => {
    const logged: string[] = [];
    setRecoveredSink((tag) => logged.push(tag));
    try {
      const swept = await sweepBook(core, await book(), {
        createWorker: noWorker,
        pageCore: async () => {
          throw new Error('The engine could not be started.');
        },
      });
      expect(swept?.error).toBe('The engine could not be started.');
      expect(swept?.simulated).toBe(0);
      expect(swept?.results.map((r) => [r.clientName, r.rows.map((row) => row.signal)])).toEqual([
        ['Lee', ['CONNECT_UNMATCHED_ACCOUNT']],
      ]);
      // What the worklist draws beside the error: the household's card with that row.
      expect(monitoring.partitionSweep(core, swept!.results).plans).toHaveLength(1);
      expect(logged).toContain('agencyPractice.sweep');
    } finally {
      setRecoveredSink(() => undefined);
    }
  }, 120_000);
});

// The follow-through boards: the lifecycle stages they show, observed figures against the
// plan, and the workflow's writes (task status, implemented baseline, comparisons) over a
// real temporary practice folder.
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import { buildExamplePlan } from '../../src/core/plan';
import { monitoringExpected } from '../../src/core/workspace';
import { setFileHost } from '../../src/storage';
import * as practice from '../../src/storage/practice';
import {
  comparisonLines,
  milestoneStages,
  signedPercent,
  yearActionRows,
} from '../../src/screens/workspace/monitorBoards';
import {
  workflowChanges,
  writeWorkflowChange,
  type WorkflowWrite,
} from '../../src/screens/workspace/useAgencyWorkflow';
import { MemoryStorage, nodeFileHost } from './nodeFileHost';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const NOW = new Date('2026-05-01T09:30:00.000Z');

let core: VelCore;
let dir: string;
let lee: string;
let fs: practice.PracticeFileAccess;

beforeAll(async () => {
  core = await loadCore({ wasmBinary });
}, 60_000);

beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'vel-monitor-'));
  lee = join(dir, 'Vel_Clients', 'Lee');
  mkdirSync(lee, { recursive: true });
  (globalThis as Record<string, unknown>).localStorage = new MemoryStorage();
  setFileHost(nodeFileHost(() => join(dir, 'appdata')));
  fs = practice.hostPracticeFs(core);
});

afterEach(() => rmSync(dir, { recursive: true, force: true }));

const stored = () => JSON.parse(readFileSync(join(lee, 'client.json'), 'utf8')) as Record<string, unknown>;
const comparison = (id: string, asOfDate: string, expected: number, observed: number) => ({
  id,
  asOfDate,
  label: 'Investable assets',
  expected,
  observed,
  evidence: 'Custodian statement',
  note: '',
  createdAt: 'c',
});

describe('lifecycle stages', () => {
  it('shows each stage reached with its date, else "not yet", and the tip for an unopened household', () => {
    const dates = { presentedAt: '2026-03-05T10:00:00Z', agreedAt: null, implementedAt: null, monitoredAt: null };
    const meeting = milestoneStages('meeting', dates, true);
    expect(meeting.heading).toBe('Meeting milestones');
    expect(meeting.stages.map((s) => [s.text, s.reached])).toEqual([
      ['Plan presented · 2026-03-05', true],
      ['Client agreed · not yet', false],
    ]);
    const monitor = milestoneStages('monitor', null, false);
    expect(monitor.heading).toBe('Follow-through');
    expect(monitor.stages.map((s) => [s.text, s.tip])).toEqual([
      ['Implemented · not yet', 'Open a household to see its milestones.'],
      ['Monitoring review · not yet', 'Open a household to see its milestones.'],
    ]);
  });
});

describe('observed against the plan', () => {
  it('signs the difference and its share, newest first', () => {
    const lines = comparisonLines(core, [
      comparison('a', '2026-01-31', 100000, 95000),
      comparison('b', '2026-03-31', 0, 500),
      comparison('c', '2026-02-28', 200000, 210000),
    ]);
    expect(lines.map((l) => [l.entry.id, l.difference, l.percent])).toEqual([
      ['b', '+$500', 'No percentage'],
      ['c', '+$10K', '+5.0%'],
      ['a', '-$5K', '-5.0%'],
    ]);
    expect([signedPercent(-0.0004), signedPercent(0.1234)]).toEqual(['0.0%', '+12.3%']);
  });
});

describe('the year’s action rows', () => {
  it('matches stored actions by year and deadline key; unmatched ones of the year follow; other years drop', () => {
    const deadline = (key: string, label: string) => ({
      key,
      urgency: 'deadline' as const,
      label,
      detail: '',
      consequence: '',
      by: 'December 31',
      byDate: '2026-12-31',
      to: '/rmd',
      toLabel: 'RMD',
    });
    const action = (id: string, year: number, status: 'open' | 'confirmed', note: string) => ({
      id,
      year,
      label: `Stored ${id}`,
      dueDate: null,
      status,
      note,
      updatedAt: 'u',
    });
    const rows = yearActionRows(
      [deadline('rmd', 'Take the RMD'), deadline('qcd', 'Give through a QCD')],
      [
        action('2026:rmd', 2026, 'confirmed', 'Custodian confirmation 12 Nov'),
        action('2026:gone', 2026, 'open', ''),
        action('2025:qcd', 2025, 'confirmed', 'old'),
      ],
      2026,
    );
    expect(
      rows.map((r) => [r.record.id, r.record.label, r.record.status, r.record.note, r.deadline?.key ?? null]),
    ).toEqual([
      ['2026:rmd', 'Stored 2026:rmd', 'confirmed', 'Custodian confirmation 12 Nov', 'rmd'],
      ['2026:qcd', 'Give through a QCD', 'open', '', 'qcd'],
      ['2026:gone', 'Stored 2026:gone', 'open', '', null],
    ]);
    expect(rows[1].record.dueDate).toBe('2026-12-31');
  });
});

describe('the workflow’s writes', () => {
  it('keeps both comparisons when two views record at once, stamped with the write time', async () => {
    writeFileSync(join(lee, 'client.json'), JSON.stringify({ id: 'velc_1' }));
    const write = (id: string) =>
      writeWorkflowChange(
        core,
        lee,
        fs,
        workflowChanges.reconciliation(comparison(id, '2026-04-30', 1, 2)),
        NOW.toISOString(),
        NOW,
      );
    await Promise.all([write('x'), write('y')]);
    const list = stored().monitoringReconciliations as Array<Record<string, unknown>>;
    expect(list.map((r) => [r.id, r.createdAt])).toEqual([
      ['x', NOW.toISOString()],
      ['y', NOW.toISOString()],
    ]);
  });

  it('completes and reopens a task, and marking the latest agreement implemented moves the baseline', async () => {
    const plan = buildExamplePlan(core, 'single-retiree', NOW.toISOString());
    const projected = {
      ...plan,
      investments: plan.investments.map((a, i) => (i === 0 ? { ...a, balance: a.balance + 50000 } : a)),
    };
    const version = (id: string) => ({
      id,
      sourceWhatIfId: 'w1',
      sourceScenarioName: `Agreement ${id}`,
      sourcePlanHash: 'h',
      projectedPlanHash: 'h',
      agreedAt: '2026-04-01T00:00:00Z',
      projectedPlan: projected,
    });
    const task = {
      id: 'scenario-w1-0',
      title: 'Start the Roth conversion',
      sourceWhatIfId: 'w1',
      sourceScenarioName: 'Roth',
      status: 'not-started',
      createdAt: 'c',
      completedAt: null,
    };
    writeFileSync(
      join(lee, 'client.json'),
      JSON.stringify({ id: 'velc_1', agreedPlanVersions: [version('v1'), version('v2')], implementationTasks: [task] }),
    );
    const apply = (write: WorkflowWrite, at: string) => writeWorkflowChange(core, lee, fs, write, at, NOW);

    await apply(workflowChanges.taskStatus(task.id, 'complete'), 't1');
    expect((stored().implementationTasks as Array<Record<string, unknown>>)[0]).toMatchObject({
      status: 'complete',
      completedAt: 't1',
    });
    await apply(workflowChanges.taskStatus(task.id, 'in-progress'), 't2');
    expect((stored().implementationTasks as Array<Record<string, unknown>>)[0].completedAt).toBeNull();

    const working =
      plan.investments.reduce((s, a) => s + a.balance, 0) + plan.cashAccounts.reduce((s, a) => s + a.balance, 0);
    expect(monitoringExpected(core, stored(), plan)).toMatchObject({ implemented: false, investable: working });
    await apply(workflowChanges.versionImplemented('v2'), '2026-05-01T09:30:00.000Z');
    expect(monitoringExpected(core, stored(), plan)).toMatchObject({
      implemented: true,
      scenarioName: 'Agreement v2',
      implementedAt: '2026-05-01T09:30:00.000Z',
      investable: working + 50000,
    });
  });
});

// The scenario boards' writes over a real temporary practice folder: the stack's revision
// rule (two arrangements from one revision, the second refused), and the decisions
// recorded from the stack (approval twice, keep-plan and "continue considering" with a
// product), plus the rules the boards word their results with.
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import { firstSimulatedYear } from '../../src/core/engine';
import type { Plan, SavedWhatIf } from '../../src/core/generated/plan';
import { buildExamplePlan } from '../../src/core/plan';
import type { ScenarioCombinationSearch } from '../../src/core/workspace';
import { setFileHost } from '../../src/storage';
import * as practice from '../../src/storage/practice';
import {
  boardArrangement,
  combinationSummary,
  decisionButton,
  stackKey,
  type DecisionForm,
} from '../../src/screens/workspace/scenarioBoards';
import { stageLabel } from '../../src/screens/workspace/ProtectionDiscovery';
import { currentPlanLine } from '../../src/screens/workspace/YearAlternatives';
import {
  STACK_CHANGED_ELSEWHERE,
  productStagesOf,
  stackRevisionOf,
  workflowChanges,
  writeWorkflowChange,
  type DecisionContext,
  type ScenarioDecision,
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
  dir = mkdtempSync(join(tmpdir(), 'vel-stack-'));
  lee = join(dir, 'Vel_Clients', 'Lee');
  mkdirSync(lee, { recursive: true });
  (globalThis as Record<string, unknown>).localStorage = new MemoryStorage();
  setFileHost(nodeFileHost(() => join(dir, 'appdata')));
  fs = practice.hostPracticeFs(core);
});

afterEach(() => rmSync(dir, { recursive: true, force: true }));

const stored = () => JSON.parse(readFileSync(join(lee, 'client.json'), 'utf8')) as Record<string, unknown>;
const apply = (write: WorkflowWrite, at = NOW.toISOString()) => writeWorkflowChange(core, lee, fs, write, at, NOW);

const whatIf = (id: string, name: string, changes: SavedWhatIf['changes']): SavedWhatIf =>
  ({
    id,
    name,
    description: '',
    createdAt: NOW.toISOString(),
    changes,
    stamp: { savedAt: NOW.toISOString(), planHash: '', depletionAge: null, terminalBalance: 0, peakNetWorth: 0 },
  }) as SavedWhatIf;

function planWithQuestions(): Plan {
  const plan = buildExamplePlan(core, 'single-retiree', NOW.toISOString());
  plan.whatIfs = [
    whatIf('w1', 'Spend less', [
      { kind: 'spendingChange', pct: -10 },
      { kind: 'oneTimeExpense', year: 2031, amount: 20000, label: 'Roof' },
    ] as SavedWhatIf['changes']),
    whatIf('w2', 'Care cover', [{ kind: 'spendingChange', pct: -5 }] as SavedWhatIf['changes']),
  ];
  return plan;
}

describe('scenario stack revision', () => {
  it('refuses the second of two saves made from one revision, and keeps the first', async () => {
    await apply(workflowChanges.scenarioStack([{ whatIfId: 'w1', enabled: true }], 0));
    expect(stored().scenarioStackRevision).toBe(1);
    // A second view still holding revision 0 arranges the stack differently.
    await expect(apply(workflowChanges.scenarioStack([{ whatIfId: 'w2', enabled: true }], 0))).rejects.toThrow(
      STACK_CHANGED_ELSEWHERE,
    );
    expect(stored().scenarioStack).toEqual([{ whatIfId: 'w1', enabled: true }]);
    // Once it has read the stored revision, its save goes through.
    const record = (await practice.readClientRecord(core, lee, fs)).record;
    await apply(workflowChanges.scenarioStack([{ whatIfId: 'w2', enabled: false }], stackRevisionOf(record)));
    expect(stored().scenarioStack).toEqual([{ whatIfId: 'w2', enabled: false }]);
    expect(stored().scenarioStackRevision).toBe(2);
  });

  it('reads a missing or unreadable revision as 0', () => {
    const rec = (r: unknown) => ({ version: 1 as const, id: 'x', scenarioStackRevision: r });
    expect([null, rec(undefined), rec('3'), rec(-1), rec(1.5), rec(4)].map((r) => stackRevisionOf(r))).toEqual([
      0, 0, 0, 0, 0, 4,
    ]);
  });

  it('shows the board’s own arrangement only while the stored stack is the one it was made from', () => {
    const storedStack = [{ whatIfId: 'w1', enabled: false }];
    const local = { entries: [{ whatIfId: 'w1', enabled: true }], madeFrom: stackKey(storedStack) };
    expect(boardArrangement(storedStack, local)).toBe(local.entries);
    const changed = [
      { whatIfId: 'w1', enabled: false },
      { whatIfId: 'w2', enabled: true },
    ];
    expect(boardArrangement(changed, local)).toBe(changed);
  });
});

describe('recording a decision', () => {
  let plan: Plan;
  let ctx: DecisionContext;
  let n: number;
  beforeEach(() => {
    plan = planWithQuestions();
    n = 0;
    ctx = {
      plan,
      options: { originYear: firstSimulatedYear(core, plan, 2026), currentYear: 2026 },
      createdBy: 'Ann Adviser',
      uuid: () => `u${++n}`,
    };
  });
  const decide = (d: Partial<ScenarioDecision>) =>
    apply(
      workflowChanges.scenarioDecision(
        core,
        { whatIfId: 'w1', scenarioName: 'Spend less', disposition: 'adopt', note: '', ...d },
        ctx,
      ),
    );

  it('approving twice adds a second version and response but no duplicate task', async () => {
    await decide({ note: 'Agreed at the table' });
    await decide({});
    const record = stored();
    const tasks = record.implementationTasks as { id: string; agreedPlanVersionId?: string }[];
    expect(tasks.map((t) => t.id)).toEqual(['scenario-w1-0', 'scenario-w1-1']);
    expect(tasks[0].agreedPlanVersionId).toBe('u2');
    const versions = record.agreedPlanVersions as { id: string; sourcePlan?: unknown; projectedPlan: Plan }[];
    expect(versions.map((v) => v.id)).toEqual(['u2', 'u4']);
    // Recording agreement only keeps no copy of the plan before the change.
    expect(versions[0].sourcePlan).toBeUndefined();
    expect(versions[0].projectedPlan.whatIfs.map((w) => w.id)).toEqual(['w1', 'w2']);
    const responses = record.scenarioResponses as { agreedPlanVersionId?: string; createdBy: string | null }[];
    expect(responses.map((r) => r.agreedPlanVersionId)).toEqual(['u2', 'u4']);
    expect(responses[0].createdBy).toBe('Ann Adviser');
  });

  it('a product recommendation takes its status from the response and makes a task only when approved', async () => {
    const recommendation = {
      area: 'long-term-care' as const,
      recommendation: 'Hybrid policy, $6K a month',
      quoteReference: 'Carrier A · $4.2K annual',
      planEffect: 'Not calculated for this scenario.',
    };
    await decide({ disposition: 'consider', recommendation });
    expect((stored().protectionRecommendations as { status: string }[])[0].status).toBe('draft');
    expect(stored().implementationTasks).toBeUndefined();
    await decide({ disposition: 'keep-plan', recommendation });
    expect((stored().protectionRecommendations as { status: string }[]).map((r) => r.status)).toEqual(['declined']);
    expect(stored().implementationTasks).toBeUndefined();
    await decide({ disposition: 'adopt', recommendation });
    const tasks = stored().implementationTasks as { id: string; title: string }[];
    // The recommendation's task instead of one per change.
    expect(tasks.map((t) => [t.id, t.title])).toEqual([
      ['protection-long-term-care', 'Implement: Hybrid policy, $6K a month'],
    ]);
  });

  it('promoting keeps the plan as it was beside the changed one', async () => {
    await decide({ promoteToWorkingPlan: true });
    const [version] = stored().agreedPlanVersions as { sourcePlan?: Plan; projectedPlan: Plan }[];
    expect(version.sourcePlan?.meta.planName).toBe(plan.meta.planName);
    expect(version.projectedPlan).not.toEqual(version.sourcePlan);
  });

  it('an approval that no longer applies writes nothing', async () => {
    plan.whatIfs[0].changes = [
      { kind: 'sellProperty', propertyId: 'no-such-home', saleYear: 2030 },
    ] as SavedWhatIf['changes'];
    await expect(decide({})).rejects.toThrow('no longer fits this plan');
    expect(() => stored()).toThrow();
  });
});

describe('board wording', () => {
  const form = (f: Partial<DecisionForm>): DecisionForm => ({
    disposition: 'consider',
    note: '',
    promote: false,
    product: false,
    coverage: '',
    quote: '',
    ...f,
  });

  it('labels and guards the decision button', () => {
    const cases: [Partial<DecisionForm>, { disposition: 'consider' | 'adopt' } | null, boolean, string, boolean][] = [
      [{}, null, true, 'Record response', false],
      [{ disposition: 'adopt' }, null, true, 'Approve and create implementation work', false],
      [{ disposition: 'adopt', promote: true }, null, true, 'Approve and promote plan', false],
      [{}, { disposition: 'consider' }, true, 'Decision recorded', true],
      [{ note: 'Wants the numbers again' }, { disposition: 'consider' }, true, 'Record response', false],
      [{}, null, false, 'Record response', true],
      [{ product: true, coverage: 'Hybrid', quote: ' ' }, null, true, 'Record response', true],
    ];
    for (const [f, last, open, label, disabled] of cases) {
      const b = decisionButton(form(f), last, open, false);
      expect([b.label, b.disabled]).toEqual([label, disabled]);
    }
    expect(decisionButton(form({}), null, true, true).label).toBe('Recording…');
  });

  it('summarises a search that covered every set and one cut short', () => {
    const search = (truncated: boolean, represented: number) =>
      ({
        evaluated: 60,
        skipped: 3,
        truncated,
        representedIds: Array(represented).fill('w'),
      }) as ScenarioCombinationSearch;
    expect(combinationSummary(search(false, 6), 6)).toBe(
      '60 scenario sets calculated · 3 conflicting sets skipped · all sets covered',
    );
    expect(combinationSummary(search(true, 7), 7)).toBe(
      '60 scenario sets calculated · 3 conflicting sets skipped · work limit reached · 7 of 7 scenarios represented',
    );
  });

  it('shows each area’s sales-cycle stage from the stage the workrooms store', () => {
    const stages = productStagesOf({ version: 1, id: 'x', ltcStage: 'needs-analysis', lifeStage: 'application' });
    expect(stages).toEqual({
      'long-term-care': 'needs-analysis',
      'life-insurance': 'application',
      'term-life': 'application',
      'lifetime-income': null,
    });
    expect(stageLabel('needs-analysis')).toBe('Needs analysis');
  });

  it('reads the year’s current plan from its projected year, or says it has none', () => {
    expect(currentPlanLine(core, null)).toBe('Current-year projection is not available.');
    const year = { budget: 84000, tax: { total: 9100 }, actualWithdrawal: 40000 } as Parameters<
      typeof currentPlanLine
    >[1];
    expect(currentPlanLine(core, year)).toBe(
      'Current plan: $84K planned spending; $9K estimated tax; $40K portfolio withdrawal.',
    );
  });
});

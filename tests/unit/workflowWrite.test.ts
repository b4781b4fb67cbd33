// A household workflow write is one core call over the stored text. It must store
// exactly what the write made of the record when each work list crossed to the core and
// back on its own (read the record, take the list, change it, merge, stringify): the
// same bytes in client.json, change by change, on a record that also holds entries its
// validators refuse, fields the workflow does not know and two agreed plans.
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import { firstSimulatedYear } from '../../src/core/engine';
import type { Plan, SavedWhatIf } from '../../src/core/generated/plan';
import { buildExamplePlan } from '../../src/core/plan';
import type { AgreedPlanVersion, ImplementationTask, ProtectionRecommendation } from '../../src/core/practice';
import { clientWorkListOf } from '../../src/core/practice';
import { whatIfPlanHash } from '../../src/core/storage';
import {
  recommendationStatusFor,
  taskFromRecommendation,
  tasksFromAdoptedScenario,
  upsertAgreedVersion,
  upsertById,
  upsertProtectionReview,
  withTaskStatus,
  withVersionImplemented,
} from '../../src/core/workspace';
import { planWithChanges } from '../../src/screens/whatif/makeReal';
import {
  STACK_CHANGED_ELSEWHERE,
  workflowChanges,
  writeWorkflowChange,
  type DecisionContext,
  type ScenarioDecision,
  type WorkflowWrite,
} from '../../src/screens/workspace/useAgencyWorkflow';
import { setFileHost } from '../../src/storage';
import * as practice from '../../src/storage/practice';
import { MemoryStorage, nodeFileHost } from './nodeFileHost';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const NOW = new Date('2026-05-01T09:30:00.000Z');
const AT = NOW.toISOString();

let core: VelCore;
let plan: Plan;
let dir: string;
let lee: string;
let fs: practice.PracticeFileAccess;

const whatIf = (id: string, name: string, changes: unknown[]): SavedWhatIf =>
  ({
    id,
    name,
    description: '',
    createdAt: AT,
    changes,
    stamp: { savedAt: AT, planHash: '', depletionAge: null, terminalBalance: 0, peakNetWorth: 0 },
  }) as SavedWhatIf;

beforeAll(async () => {
  core = await loadCore({ wasmBinary });
  plan = buildExamplePlan(core, 'single-retiree', AT);
  plan.whatIfs = [
    whatIf('w1', 'Spend less', [
      { kind: 'spendingChange', pct: -10 },
      { kind: 'oneTimeExpense', year: 2031, amount: 20000, label: 'Roof' },
    ]),
  ];
}, 60_000);

beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'vel-workflow-write-'));
  lee = join(dir, 'Vel_Clients', 'Lee');
  mkdirSync(lee, { recursive: true });
  (globalThis as Record<string, unknown>).localStorage = new MemoryStorage();
  setFileHost(nodeFileHost(() => join(dir, 'appdata')));
  fs = practice.hostPracticeFs(core);
});

afterEach(() => rmSync(dir, { recursive: true, force: true }));

/** A record as a household with some history has it, written as the store writes it. */
function fixtureText(): string {
  const version = (id: string, implementedAt?: string) => ({
    id,
    sourceWhatIfId: 'w1',
    sourceScenarioName: 'Spend less',
    sourcePlanHash: 'h1',
    projectedPlanHash: 'h2',
    agreedAt: '2026-03-01T10:00:00.000Z',
    sourcePlan: plan,
    projectedPlan: { ...plan, meta: { ...plan.meta, planName: `Agreed ${id}` } },
    ...(implementedAt ? { implementedAt } : {}),
  });
  const record = {
    version: 1,
    id: 'velc_lee',
    displayName: 'Lee household',
    note: 'Prefers morning meetings · “quoted” text',
    nextReview: '2026-09-01',
    agreedPlanVersions: [version('v1', '2026-03-15T00:00:00.000Z'), { id: 'broken' }, version('v2')],
    implementationTasks: [
      {
        id: 'scenario-w1-0',
        title: 'Spend 10% less',
        sourceWhatIfId: 'w1',
        sourceScenarioName: 'Spend less',
        agreedPlanVersionId: 'v1',
        status: 'in-progress',
        createdAt: '2026-03-01T10:00:00.000Z',
        completedAt: null,
      },
      { id: 7, title: 'not a task' },
    ],
    protectionReviews: [
      { area: 'long-term-care', disposition: 'exploring', note: 'Asked about cost', updatedAt: 'u0' },
    ],
    scenarioResponses: [
      {
        id: 'r0',
        whatIfId: 'w1',
        scenarioName: 'Spend less',
        note: '',
        disposition: 'consider',
        createdAt: '2026-02-01T10:00:00.000Z',
        createdBy: null,
        extra: 'kept as it stands',
      },
    ],
    annualActions: [
      {
        id: '2026:rmd',
        year: 2026,
        label: 'Take the RMD',
        dueDate: '2026-12-31',
        status: 'open',
        note: '',
        updatedAt: 'u',
      },
    ],
    monitoringReconciliations: [
      {
        id: 'm0',
        asOfDate: '2026-01-31',
        label: 'Investable assets',
        expected: 1234567.891,
        observed: 1.5e-7,
        evidence: 'Statement',
        note: '',
        createdAt: 'c0',
      },
    ],
    scenarioStack: [{ whatIfId: 'w1', enabled: true }],
    scenarioStackRevision: 3,
    ltcStage: 'quote-requested',
  };
  return `${JSON.stringify(record, null, 2)}\n`;
}

type Patch = (current: practice.ClientRecord | null, at: string) => Record<string, unknown>;
const listOf = <T>(current: practice.ClientRecord | null, name: string) => clientWorkListOf<T>(core, current, name);

/** The decision's patch as the workflow made it from separate core calls. */
function decisionPatch(decision: ScenarioDecision, ctx: DecisionContext): Patch {
  return (current, at) => {
    const patch: Record<string, unknown> = {};
    const response: Record<string, unknown> = {
      id: ctx.uuid(),
      whatIfId: decision.whatIfId,
      scenarioName: decision.scenarioName,
      note: decision.note,
      disposition: decision.disposition,
      createdAt: at,
      createdBy: ctx.createdBy,
    };
    let recommendation: ProtectionRecommendation | null = null;
    if (decision.recommendation) {
      const recs = upsertById(
        core,
        'protectionRecommendations',
        listOf(current, 'protectionRecommendations'),
        {
          id: `protection-${decision.recommendation.area}`,
          ...decision.recommendation,
          scenarioId: decision.whatIfId,
          scenarioName: decision.scenarioName,
          status: recommendationStatusFor(core, decision.disposition),
        },
        at,
      );
      recommendation = recs[recs.length - 1];
      patch.protectionRecommendations = recs;
    }
    const w = ctx.plan.whatIfs.find((x) => x.id === decision.whatIfId);
    if (decision.disposition === 'adopt' && w) {
      const made = planWithChanges(core, ctx.plan, w.changes, ctx.options);
      if (!made.ok) throw new Error('no longer fits');
      const versionId = ctx.uuid();
      response.agreedPlanVersionId = versionId;
      const version = {
        id: versionId,
        sourceWhatIfId: w.id,
        sourceScenarioName: decision.scenarioName,
        sourcePlanHash: whatIfPlanHash(core, ctx.plan),
        projectedPlanHash: whatIfPlanHash(core, made.plan),
        agreedAt: at,
        ...(decision.promoteToWorkingPlan ? { sourcePlan: ctx.plan } : {}),
        projectedPlan: made.plan,
      } as AgreedPlanVersion;
      patch.agreedPlanVersions = upsertAgreedVersion(core, listOf(current, 'agreedPlanVersions'), version);
      const tasks = listOf<ImplementationTask>(current, 'implementationTasks');
      patch.implementationTasks = recommendation
        ? taskFromRecommendation(core, recommendation, tasks, at, versionId)
        : tasksFromAdoptedScenario(core, {
            plan: ctx.plan,
            whatIf: w,
            tasks,
            at,
            originYear: ctx.options.originYear,
            versionId,
          });
    }
    patch.scenarioResponses = [...listOf(current, 'scenarioResponses'), response];
    return patch;
  };
}

function decisionContext(): DecisionContext {
  let n = 0;
  return {
    plan,
    options: { originYear: firstSimulatedYear(core, plan, 2026), currentYear: 2026 },
    createdBy: 'Ann Adviser',
    uuid: () => `u${++n}`,
  };
}

const recommendation = {
  area: 'long-term-care' as const,
  recommendation: 'Hybrid policy, $6K a month',
  quoteReference: 'Carrier A · $4.2K annual',
  planEffect: 'Not calculated for this scenario.',
};
const decision = (d: Partial<ScenarioDecision>): ScenarioDecision => ({
  whatIfId: 'w1',
  scenarioName: 'Spend less',
  disposition: 'adopt',
  note: 'Agreed at the table',
  ...d,
});

// Each change as the workflow writes it now, beside the patch it used to be written with.
const cases: Array<[string, () => WorkflowWrite, () => Patch]> = [
  [
    'a task completed',
    () => workflowChanges.taskStatus('scenario-w1-0', 'complete'),
    () => (c, at) => ({
      implementationTasks: withTaskStatus(core, listOf(c, 'implementationTasks'), 'scenario-w1-0', 'complete', at),
    }),
  ],
  [
    'an agreed version marked implemented',
    () => workflowChanges.versionImplemented('v2'),
    () => (c, at) => ({ agreedPlanVersions: withVersionImplemented(core, listOf(c, 'agreedPlanVersions'), 'v2', at) }),
  ],
  [
    'a protection review recorded',
    () => workflowChanges.protectionReview({ area: 'life-insurance', disposition: 'covered', note: 'Group cover' }),
    () => (c, at) => ({
      protectionReviews: upsertProtectionReview(
        core,
        listOf(c, 'protectionReviews'),
        { area: 'life-insurance', disposition: 'covered', note: 'Group cover' },
        at,
      ),
    }),
  ],
  [
    'an annual action confirmed',
    () =>
      workflowChanges.annualAction({
        id: '2026:rmd',
        year: 2026,
        label: 'Take the RMD',
        dueDate: '2026-12-31',
        status: 'confirmed',
        note: 'Custodian letter',
      }),
    () => (c, at) => ({
      annualActions: upsertById(
        core,
        'annualActions',
        listOf(c, 'annualActions'),
        {
          id: '2026:rmd',
          year: 2026,
          label: 'Take the RMD',
          dueDate: '2026-12-31',
          status: 'confirmed',
          note: 'Custodian letter',
        },
        at,
      ),
    }),
  ],
  [
    'an annual alternative saved',
    () =>
      workflowChanges.annualAlternative({
        id: 'annual-alternative-2026',
        year: 2026,
        title: 'Smaller Roth conversion',
        currentPlanSummary: 'Current plan: $80K planned spending.',
        alternativeSummary: 'Convert $40K instead of $60K.',
        status: 'draft',
        evidence: '',
      }),
    () => (c, at) => ({
      annualAlternatives: upsertById(
        core,
        'annualAlternatives',
        listOf(c, 'annualAlternatives'),
        {
          id: 'annual-alternative-2026',
          year: 2026,
          title: 'Smaller Roth conversion',
          currentPlanSummary: 'Current plan: $80K planned spending.',
          alternativeSummary: 'Convert $40K instead of $60K.',
          status: 'draft',
          evidence: '',
        },
        at,
      ),
    }),
  ],
  [
    'a comparison recorded',
    () =>
      workflowChanges.reconciliation({
        id: 'm1',
        asOfDate: '2026-04-30',
        label: 'Investable assets',
        expected: 100000,
        observed: 95000.5,
        evidence: 'Statement',
        note: 'Market fall',
      }),
    () => (c, at) => ({
      monitoringReconciliations: [
        ...listOf(c, 'monitoringReconciliations'),
        {
          id: 'm1',
          asOfDate: '2026-04-30',
          label: 'Investable assets',
          expected: 100000,
          observed: 95000.5,
          evidence: 'Statement',
          note: 'Market fall',
          createdAt: at,
        },
      ],
    }),
  ],
  [
    'the scenario stack arranged',
    () => workflowChanges.scenarioStack([{ whatIfId: 'w1', enabled: false }], 3),
    () => () => ({ scenarioStack: [{ whatIfId: 'w1', enabled: false }], scenarioStackRevision: 4 }),
  ],
  [
    'an approval, promoted',
    () => workflowChanges.scenarioDecision(core, decision({ promoteToWorkingPlan: true }), decisionContext()),
    () => decisionPatch(decision({ promoteToWorkingPlan: true }), decisionContext()),
  ],
  [
    'an approval with a recommendation',
    () => workflowChanges.scenarioDecision(core, decision({ recommendation }), decisionContext()),
    () => decisionPatch(decision({ recommendation }), decisionContext()),
  ],
  [
    'a response to keep considering, with a recommendation',
    () =>
      workflowChanges.scenarioDecision(core, decision({ disposition: 'consider', recommendation }), decisionContext()),
    () => decisionPatch(decision({ disposition: 'consider', recommendation }), decisionContext()),
  ],
];

describe('a workflow write in one core call', () => {
  it.each(cases)('stores the same bytes as before: %s', async (_name, write, patch) => {
    const path = join(lee, 'client.json');
    writeFileSync(path, fixtureText());
    await practice.mutateClientRecord(core, lee, (current) => patch()(current, AT), fs, NOW);
    const before = readFileSync(path, 'utf8');
    writeFileSync(path, fixtureText());
    await writeWorkflowChange(core, lee, fs, write(), AT, NOW);
    const after = readFileSync(path, 'utf8');
    expect(after).not.toBe(fixtureText());
    expect(after).toBe(before);
  });

  it('writes a first record into a folder that has none, as before', async () => {
    const path = join(lee, 'client.json');
    await practice.mutateClientRecord(core, lee, (current) => cases[1][2]()(current, AT), fs, NOW);
    const before = readFileSync(path, 'utf8');
    rmSync(path);
    await writeWorkflowChange(core, lee, fs, workflowChanges.versionImplemented('v2'), AT, NOW);
    expect(readFileSync(path, 'utf8')).toBe(before);
  });

  it('leaves a damaged record as it is, with a recovery copy, and a stale stack unwritten', async () => {
    const path = join(lee, 'client.json');
    writeFileSync(path, '{"id": "velc_lee", ');
    await expect(writeWorkflowChange(core, lee, fs, workflowChanges.versionImplemented('v2'), AT, NOW)).rejects.toThrow(
      /could not be read, so they were not changed.*A recovery copy was saved/,
    );
    expect(readFileSync(path, 'utf8')).toBe('{"id": "velc_lee", ');

    writeFileSync(path, fixtureText());
    await expect(
      writeWorkflowChange(core, lee, fs, workflowChanges.scenarioStack([{ whatIfId: 'w1', enabled: false }], 2), AT),
    ).rejects.toThrow(STACK_CHANGED_ELSEWHERE);
    expect(readFileSync(path, 'utf8')).toBe(fixtureText());
  });
});

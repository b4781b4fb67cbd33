// The household workflow of one view: the open household's record and the writes the
// follow-through boards make to it. Every write goes through the record's write lock
// (read, merge, write), is stamped with the page's clock, shows "Saved" for two seconds
// and tells the window's other views; a failure is logged under its board's tag and kept
// as the workflow's error until dismissed. The scenario stack is written whole, so its
// save is also checked against the revision this view last read: an arrangement made
// from a stack another view has since changed is refused, never written over it.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { Plan, SavedWhatIf } from '../../core/generated/plan';
import type {
  AgreedPlanVersion,
  AnnualAction,
  AnnualAlternative,
  ClientRecord,
  ImplementationTask,
  MonitoringReconciliation,
  ProtectionRecommendation,
  ProtectionReview,
  ScenarioDisposition,
  ScenarioResponse,
  ScenarioStackEntry,
} from '../../core/practice';
import * as rules from '../../core/practice';
import type { VelCore } from '../../core';
import { whatIfPlanHash } from '../../core/storage';
import type { WhatIfCallOptions } from '../../core/whatif';
import { recommendationStatusFor, type WorkflowChange } from '../../core/workspace';
import { currentRefDataFingerprint } from '../../core/refdata';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { yearContext } from '../../state/years';
import { agentDisplayName } from '../../storage/agentProfile';
import { logRecovered } from '../../storage/log';
import { changeClientRecord, type PracticeFileAccess } from '../../storage/practice';
import { planWithChanges } from '../whatif/makeReal';
import { AGENCY_WORKFLOW_UPDATED, announce } from './events';
import { useHouseholdRecord } from './useHouseholdRecord';
import type { OpenHousehold } from './useOpenHousehold';

export type NewReconciliation = Omit<MonitoringReconciliation, 'createdAt'>;

export type ProductStage = Record<ProtectionReview['area'], string | null>;

/** What the decision board records for one saved what-if. */
export interface ScenarioDecision {
  whatIfId: string;
  scenarioName: string;
  disposition: ScenarioDisposition;
  note: string;
  promoteToWorkingPlan?: boolean;
  recommendation?: Pick<ProtectionRecommendation, 'area' | 'recommendation' | 'quoteReference' | 'planEffect'>;
}

export const STACK_CHANGED_ELSEWHERE =
  'This scenario stack changed in another window. Reload it before saving your arrangement.';
export const SCENARIO_GONE = 'The selected scenario is no longer available. Reopen it before promoting it.';
export const SCENARIO_NO_LONGER_FITS_PROMOTION =
  'The approved scenario no longer fits this plan. Reopen it and resolve the change before promoting it.';
export const SCENARIO_NO_LONGER_FITS_APPROVAL =
  'The approved scenario no longer fits this plan. Reopen it and resolve the change before recording approval.';
export const STILL_LOADING = 'The household record is still loading. Wait for it to finish before saving.';

/** The stored stack revision: a whole number, 0 when absent or unreadable. */
export function stackRevisionOf(record: ClientRecord | null): number {
  const r = record?.scenarioStackRevision;
  return typeof r === 'number' && Number.isInteger(r) && r >= 0 ? r : 0;
}

/** The sales-cycle stage of each protection area from the stage strings the workrooms store. */
export function productStagesOf(record: ClientRecord | null): ProductStage {
  const stage = (key: string) => {
    const v = record?.[key];
    return typeof v === 'string' && v.trim() ? v.trim() : null;
  };
  const life = stage('lifeStage');
  return {
    'long-term-care': stage('ltcStage'),
    'life-insurance': life,
    'term-life': life,
    'lifetime-income': stage('annuityStage'),
  };
}

/** The plan a decision is recorded against, and what it is applied with. */
export interface DecisionContext {
  plan: Plan;
  options: WhatIfCallOptions;
  refData?: string;
  createdBy: string | null;
  uuid: () => string;
}

export interface AgencyWorkflow {
  /** A household is open, its files are reachable and its record has been read. */
  available: boolean;
  loading: boolean;
  record: ClientRecord | null;
  error: string | null;
  saved: boolean;
  dismissError: () => void;
  tasks: ImplementationTask[];
  agreedVersions: AgreedPlanVersion[];
  reconciliations: MonitoringReconciliation[];
  reviews: ProtectionReview[];
  annualActions: AnnualAction[];
  saveAnnualAction: (
    action: Omit<AnnualAction, 'updatedAt'>,
    tag: 'annualAction' | 'newAnnualAction',
  ) => Promise<boolean>;
  saveProtectionReview: (review: Omit<ProtectionReview, 'updatedAt'>) => Promise<boolean>;
  setTaskStatus: (id: string, status: ImplementationTask['status']) => Promise<boolean>;
  markVersionImplemented: (id: string) => Promise<boolean>;
  addReconciliation: (entry: NewReconciliation) => Promise<boolean>;
  responses: ScenarioResponse[];
  recommendations: ProtectionRecommendation[];
  annualAlternatives: AnnualAlternative[];
  productStages: ProductStage;
  /** The stored stack, validated (entries of deleted what-ifs included). */
  stack: ScenarioStackEntry[];
  /** The stack revision this view last read. */
  stackRevision: number;
  saveScenarioStack: (
    entries: ScenarioStackEntry[],
    tag?: 'scenarioStack' | 'searchedScenarioStack',
  ) => Promise<boolean>;
  recordScenarioDecision: (decision: ScenarioDecision) => Promise<boolean>;
  saveAnnualAlternative: (alternative: Omit<AnnualAlternative, 'updatedAt'>) => Promise<boolean>;
}

const listOf = <T>(core: VelCore, current: ClientRecord | null, name: string) =>
  rules.clientWorkListOf<T>(core, current, name);

/** A workflow write made at `at`: the change, and the working plan an approval's tasks are read from. */
export type WorkflowWrite = (at: string) => { change: WorkflowChange; plan?: Plan; refData?: string };

/**
 * The workflow's writes. Each is applied by the core to the record as stored when the
 * write lock is held (`changeClientRecord`), so two views changing one list keep both
 * changes and a record's whole text crosses to the core and back once per write.
 */
export const workflowChanges = {
  taskStatus:
    (id: string, status: ImplementationTask['status']): WorkflowWrite =>
    () => ({ change: { kind: 'task-status', id, status } }),
  versionImplemented:
    (id: string): WorkflowWrite =>
    () => ({ change: { kind: 'version-implemented', id } }),
  protectionReview:
    (review: Omit<ProtectionReview, 'updatedAt'>): WorkflowWrite =>
    (at) => ({ change: { kind: 'protection-review', review: { ...review, updatedAt: at } } }),
  annualAction:
    (action: Omit<AnnualAction, 'updatedAt'>): WorkflowWrite =>
    (at) => ({ change: { kind: 'annual-action', action: { ...action, updatedAt: at } } }),
  reconciliation:
    (entry: NewReconciliation): WorkflowWrite =>
    (at) => ({ change: { kind: 'reconciliation', entry: { ...entry, createdAt: at } } }),
  annualAlternative:
    (alternative: Omit<AnnualAlternative, 'updatedAt'>): WorkflowWrite =>
    (at) => ({ change: { kind: 'annual-alternative', alternative: { ...alternative, updatedAt: at } } }),
  /** The whole stack, written only while the stored revision is still `revision`. */
  scenarioStack:
    (entries: ScenarioStackEntry[], revision: number): WorkflowWrite =>
    () => ({
      change: {
        kind: 'scenario-stack',
        entries: entries.map((e) => ({ whatIfId: e.whatIfId, enabled: e.enabled })),
        revision,
      },
    }),
  /**
   * The client's response appended; a recommendation upserted with the status the
   * response gives it; on approval an agreed version of the plan with the what-if
   * applied, and its tasks (the recommendation's, else one per change). Raises when an
   * approved what-if no longer applies, so nothing is written.
   */
  scenarioDecision:
    (core: VelCore, decision: ScenarioDecision, ctx: DecisionContext): WorkflowWrite =>
    (at) => {
      const response: ScenarioResponse = {
        id: ctx.uuid(),
        whatIfId: decision.whatIfId,
        scenarioName: decision.scenarioName,
        note: decision.note,
        disposition: decision.disposition,
        createdAt: at,
        createdBy: ctx.createdBy,
      };
      const recommendation: ProtectionRecommendation | undefined = decision.recommendation && {
        id: `protection-${decision.recommendation.area}`,
        ...decision.recommendation,
        scenarioId: decision.whatIfId,
        scenarioName: decision.scenarioName,
        status: recommendationStatusFor(core, decision.disposition),
        updatedAt: at,
      };
      const whatIf = ctx.plan.whatIfs.find((w) => w.id === decision.whatIfId);
      if (decision.disposition !== 'adopt' || !whatIf)
        return { change: { kind: 'scenario-decision', response, ...(recommendation ? { recommendation } : {}) } };
      const made = planWithChanges(core, ctx.plan, whatIf.changes, ctx.options);
      if (!made.ok) throw new Error(SCENARIO_NO_LONGER_FITS_APPROVAL);
      const versionId = ctx.uuid();
      response.agreedPlanVersionId = versionId;
      const version = {
        id: versionId,
        sourceWhatIfId: whatIf.id,
        sourceScenarioName: decision.scenarioName,
        sourcePlanHash: whatIfPlanHash(core, ctx.plan),
        projectedPlanHash: whatIfPlanHash(core, made.plan),
        agreedAt: at,
        ...(decision.promoteToWorkingPlan ? { sourcePlan: ctx.plan } : {}),
        projectedPlan: made.plan,
      } as AgreedPlanVersion;
      return {
        change: {
          kind: 'scenario-decision',
          response,
          ...(recommendation ? { recommendation } : {}),
          version,
          whatIf: whatIf as SavedWhatIf,
          originYear: ctx.options.originYear,
        },
        plan: ctx.plan,
        ...(ctx.refData ? { refData: ctx.refData } : {}),
      };
    },
};

/** Writes one workflow change made at `at`; a stack arranged from a stale revision raises its sentence. */
export async function writeWorkflowChange(
  core: VelCore,
  clientDir: string,
  fs: PracticeFileAccess,
  write: WorkflowWrite,
  at: string,
  now = new Date(),
): Promise<void> {
  const { change, ...context } = write(at);
  if ((await changeClientRecord(core, clientDir, change, fs, { at, ...context }, now)) === 'stale-stack')
    throw new Error(STACK_CHANGED_ELSEWHERE);
}

const WRITE_FAILED = 'The household record could not be written.';

export function useAgencyWorkflow(household: OpenHousehold): AgencyWorkflow {
  const core = useCore();
  const { plan, updatePlan } = usePlanStore();
  const held = useHouseholdRecord(household);
  const { clientDir, fs } = household;
  // The stack revision this view last read; a save moves it on, a refused save puts it back.
  const revision = useRef(0);
  const readRevision = stackRevisionOf(held.record);
  useEffect(() => {
    revision.current = readRevision;
  }, [readRevision, held.record]);
  const [error, setError] = useState<string | null>(null);
  const [saved, setSaved] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(
    () => () => {
      if (timer.current) clearTimeout(timer.current);
    },
    [],
  );
  const write = useCallback(
    async (tag: string, change: WorkflowWrite) => {
      if (!clientDir || !fs) return false;
      if (held.loading) {
        setError(STILL_LOADING);
        return false;
      }
      setError(null);
      const at = new Date().toISOString();
      try {
        await writeWorkflowChange(core, clientDir, fs, change, at);
      } catch (e) {
        logRecovered(`agencyWorkflow.ui.${tag}`, e);
        setError(`Save failed. Nothing was changed. ${e instanceof Error && e.message ? e.message : WRITE_FAILED}`);
        return false;
      }
      setSaved(true);
      if (timer.current) clearTimeout(timer.current);
      timer.current = setTimeout(() => setSaved(false), 2000);
      announce(AGENCY_WORKFLOW_UPDATED);
      return true;
    },
    [core, clientDir, fs, held.loading],
  );

  const saveScenarioStack = async (entries: ScenarioStackEntry[], tag = 'scenarioStack') => {
    const r = revision.current;
    revision.current = r + 1;
    const ok = await write(tag, workflowChanges.scenarioStack(entries, r));
    if (!ok) {
      revision.current = r;
      // Read the household again, so the stack another view stored is the one shown and
      // the next arrangement is made from it.
      announce(AGENCY_WORKFLOW_UPDATED);
    }
    return ok;
  };

  const recordScenarioDecision = async (decision: ScenarioDecision) => {
    const options = yearContext(core, plan);
    const promote = decision.disposition === 'adopt' && decision.promoteToWorkingPlan === true;
    let promoted: Plan | null = null;
    if (promote) {
      const whatIf = plan.whatIfs.find((w) => w.id === decision.whatIfId);
      const made = whatIf ? planWithChanges(core, plan, whatIf.changes, options) : null;
      if (!whatIf || !made || !made.ok) {
        setError(!whatIf ? SCENARIO_GONE : SCENARIO_NO_LONGER_FITS_PROMOTION);
        return false;
      }
      promoted = made.plan;
    }
    const fingerprint = currentRefDataFingerprint();
    const ok = await write(
      'scenarioDecision',
      workflowChanges.scenarioDecision(core, decision, {
        plan,
        options,
        ...(fingerprint ? { refData: fingerprint } : {}),
        createdBy: agentDisplayName(),
        uuid: () => crypto.randomUUID(),
      }),
    );
    // The saved what-ifs stay as they were; only the plan's own figures change.
    if (ok && promoted) {
      const next = promoted;
      updatePlan((p) => ({ ...next, whatIfs: p.whatIfs }));
    }
    return ok;
  };

  const record = held.record;
  // Read once per record read, not on every drawing of every board: each list crosses to
  // the core with the whole record, which a long history makes large.
  const lists = useMemo(
    () => ({
      tasks: listOf<ImplementationTask>(core, record, 'implementationTasks'),
      agreedVersions: listOf<AgreedPlanVersion>(core, record, 'agreedPlanVersions'),
      reconciliations: listOf<MonitoringReconciliation>(core, record, 'monitoringReconciliations'),
      reviews: listOf<ProtectionReview>(core, record, 'protectionReviews'),
      annualActions: listOf<AnnualAction>(core, record, 'annualActions'),
      responses: listOf<ScenarioResponse>(core, record, 'scenarioResponses'),
      recommendations: listOf<ProtectionRecommendation>(core, record, 'protectionRecommendations'),
      annualAlternatives: listOf<AnnualAlternative>(core, record, 'annualAlternatives'),
      stack: listOf<ScenarioStackEntry>(core, record, 'scenarioStack'),
    }),
    [core, record],
  );
  return {
    available: clientDir !== null && fs !== null && !held.loading && !held.error,
    loading: held.loading,
    record,
    error: error ?? held.error,
    saved,
    dismissError: () => setError(null),
    tasks: lists.tasks,
    agreedVersions: lists.agreedVersions,
    reconciliations: lists.reconciliations,
    reviews: lists.reviews,
    annualActions: lists.annualActions,
    saveAnnualAction: (action, tag) => write(tag, workflowChanges.annualAction(action)),
    saveProtectionReview: (review) => write('protectionReview', workflowChanges.protectionReview(review)),
    setTaskStatus: (id, status) => write('implementationTask', workflowChanges.taskStatus(id, status)),
    markVersionImplemented: (id) => write('implementedBaseline', workflowChanges.versionImplemented(id)),
    addReconciliation: (entry) => write('reconciliation', workflowChanges.reconciliation(entry)),
    responses: lists.responses,
    recommendations: lists.recommendations,
    annualAlternatives: lists.annualAlternatives,
    productStages: productStagesOf(record),
    stack: lists.stack,
    stackRevision: readRevision,
    saveScenarioStack,
    recordScenarioDecision,
    saveAnnualAlternative: (alternative) => write('annualAlternative', workflowChanges.annualAlternative(alternative)),
  };
}

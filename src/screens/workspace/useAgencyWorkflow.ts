// The household workflow of one view: the open household's record and the writes the
// follow-through boards make to it. Every write goes through the record's write lock
// (read, merge, write), is stamped with the page's clock, shows "Saved" for two seconds
// and tells the window's other views; a failure is logged under its board's tag and kept
// as the workflow's error until dismissed.
import { useCallback, useEffect, useRef, useState } from 'react';
import type {
  AgreedPlanVersion,
  AnnualAction,
  ClientRecord,
  ImplementationTask,
  MonitoringReconciliation,
  ProtectionReview,
} from '../../core/practice';
import * as rules from '../../core/practice';
import type { VelCore } from '../../core';
import { upsertById, upsertProtectionReview, withTaskStatus, withVersionImplemented } from '../../core/workspace';
import { useCore } from '../../state/core';
import { logRecovered } from '../../storage/log';
import { mutateClientRecord } from '../../storage/practice';
import { AGENCY_WORKFLOW_UPDATED, announce } from './events';
import { useHouseholdRecord } from './useHouseholdRecord';
import type { OpenHousehold } from './useOpenHousehold';

export type NewReconciliation = Omit<MonitoringReconciliation, 'createdAt'>;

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
}

type Patch = (current: ClientRecord | null, at: string) => Record<string, unknown>;
const listOf = <T>(core: VelCore, current: ClientRecord | null, name: string) =>
  rules.clientWorkListOf<T>(core, current, name);

/** The record patches the workflow writes, each made from the stored record under the write lock. */
export const workflowPatches = {
  taskStatus:
    (core: VelCore, id: string, status: ImplementationTask['status']): Patch =>
    (current, at) => ({
      implementationTasks: withTaskStatus(core, listOf(core, current, 'implementationTasks'), id, status, at),
    }),
  versionImplemented:
    (core: VelCore, id: string): Patch =>
    (current, at) => ({
      agreedPlanVersions: withVersionImplemented(core, listOf(core, current, 'agreedPlanVersions'), id, at),
    }),
  protectionReview:
    (core: VelCore, review: Omit<ProtectionReview, 'updatedAt'>): Patch =>
    (current, at) => ({
      protectionReviews: upsertProtectionReview(core, listOf(core, current, 'protectionReviews'), review, at),
    }),
  annualAction:
    (core: VelCore, action: Omit<AnnualAction, 'updatedAt'>): Patch =>
    (current, at) => ({
      annualActions: upsertById(core, 'annualActions', listOf(core, current, 'annualActions'), action, at),
    }),
  reconciliation:
    (core: VelCore, entry: NewReconciliation): Patch =>
    (current, at) => ({
      monitoringReconciliations: [
        ...listOf<MonitoringReconciliation>(core, current, 'monitoringReconciliations'),
        { ...entry, createdAt: at },
      ],
    }),
};

const WRITE_FAILED = 'The household record could not be written; nothing was changed.';

export function useAgencyWorkflow(household: OpenHousehold): AgencyWorkflow {
  const core = useCore();
  const held = useHouseholdRecord(household);
  const { clientDir, fs } = household;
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
    async (tag: string, patch: Patch) => {
      if (!clientDir || !fs) return false;
      setError(null);
      const at = new Date().toISOString();
      try {
        await mutateClientRecord(core, clientDir, (current) => patch(current, at), fs);
      } catch (e) {
        logRecovered(`agencyWorkflow.ui.${tag}`, e);
        setError(e instanceof Error && e.message ? e.message : WRITE_FAILED);
        return false;
      }
      setSaved(true);
      if (timer.current) clearTimeout(timer.current);
      timer.current = setTimeout(() => setSaved(false), 2000);
      announce(AGENCY_WORKFLOW_UPDATED);
      return true;
    },
    [core, clientDir, fs],
  );

  const record = held.record;
  return {
    available: clientDir !== null && fs !== null && !held.loading && !held.error,
    loading: held.loading,
    record,
    error: error ?? held.error,
    saved,
    dismissError: () => setError(null),
    tasks: listOf<ImplementationTask>(core, record, 'implementationTasks'),
    agreedVersions: listOf<AgreedPlanVersion>(core, record, 'agreedPlanVersions'),
    reconciliations: listOf<MonitoringReconciliation>(core, record, 'monitoringReconciliations'),
    reviews: listOf<ProtectionReview>(core, record, 'protectionReviews'),
    annualActions: listOf<AnnualAction>(core, record, 'annualActions'),
    saveAnnualAction: (action, tag) => write(tag, workflowPatches.annualAction(core, action)),
    saveProtectionReview: (review) => write('protectionReview', workflowPatches.protectionReview(core, review)),
    setTaskStatus: (id, status) => write('implementationTask', workflowPatches.taskStatus(core, id, status)),
    markVersionImplemented: (id) => write('implementedBaseline', workflowPatches.versionImplemented(core, id)),
    addReconciliation: (entry) => write('reconciliation', workflowPatches.reconciliation(core, entry)),
  };
}

// Typed facade of the practice's monitoring in the core: one plan's sweep (run by the
// workers, one plan at a time), the partition of a sweep, the send policy, the work
// queue, the thresholds, the cadence and the scheduled runner's results, and the
// scheduler commands. Today, now and the sweep time are always passed in.
import type { VelCore } from './index';
import type { Finding } from './generated/health';
import type {
  CadenceStatus,
  FindingSendPlan,
  PlanFindings,
  PlanFindingsRow,
  StructureIssueInput,
  Worklist,
  WorklistClientInput,
  PlanSweepResult,
  ResolvedTolerances,
  SchedulerBlock,
  SweepCache,
  SweepCacheEntry,
  SweepCadence,
  SweepHeadlines,
  SweepPartition,
  SweepResults,
  SweepSignal,
  SweepToleranceOverrides,
  SweepTolerances,
  QueueEntry,
  QueueState,
  WorkQueue,
} from './generated/practice';

export type ToleranceKey = keyof SweepTolerances;

export interface PlanSweepArgs {
  plan: unknown;
  refData?: unknown;
  asOfYear: number;
  sweptAt: string;
  baseline?: SweepHeadlines | null;
  tolerances?: SweepTolerances;
  clientRecord?: unknown;
  hiddenClientTools?: string[];
  fingerprint?: string | null;
}
export interface PlanSweepOutcome {
  headlines: SweepHeadlines;
  rows: SweepSignal[];
  openings: unknown[];
  cacheKey: SweepCacheKey;
}
export interface SweepCacheKey {
  planContentHash: string;
  refDataFingerprint: string | null;
  appVersion: string;
  inputsHash: string;
}
/** Whether the cache's entry for a plan may stand for sweeping it now, with the plan's key. */
export const sweepCacheCheck = (core: VelCore, args: PlanSweepArgs & { cached: SweepCacheEntry | null }) =>
  core.call<{ cacheKey: SweepCacheKey; hit: boolean }>('sweepCacheCheck', args);
/** The cache file's text as read; a text that does not fit reads as the empty cache. */
export const readSweepCache = (core: VelCore, text: string) => core.call<SweepCache>('readSweepCache', { text });
export const sweepPlan = (core: VelCore, args: PlanSweepArgs) => core.call<PlanSweepOutcome>('sweepPlan', args);
export const manifestHeadlines = (core: VelCore, manifest: unknown) =>
  core.call<{ headlines: SweepHeadlines | null }>('sweepManifestHeadlines', { manifest }).headlines;
export const partitionSweep = (core: VelCore, results: PlanSweepResult[]) =>
  core.call<SweepPartition>('partitionSweep', { results });
export const findingSendPolicy = (core: VelCore, row: SweepSignal) =>
  core.call<{ send: boolean; heldBackReason: string | null }>('findingSendPolicy', { row });

export const queueKey = (
  core: VelCore,
  clientId: string,
  planPath: string | null,
  signal: string,
  discriminator: string | null = null,
) => core.call<{ key: string }>('queueKey', { clientId, planPath, signal, discriminator }).key;
export const evidenceOf = (core: VelCore, row: { signal: string; before?: number | null; after?: number | null }) =>
  core.call<{ evidence: string }>('evidenceOf', {
    signal: row.signal,
    before: row.before ?? null,
    after: row.after ?? null,
  }).evidence;
export const queueState = (core: VelCore, entry: QueueEntry | null, currentEvidence: string | null, today: string) =>
  core.call<{ state: QueueState; needsAttention: boolean; snoozed: boolean }>('queueState', {
    entry,
    currentEvidence,
    today,
  });
export interface QueueActionInput {
  action: QueueEntry['action'];
  at: string;
  evidence?: string | null;
  snoozedUntil?: string | null;
  appointment?: string | null;
  note?: string | null;
}
/** A new queue with the key's entry replaced; `null` removes it ("Undo"). */
export const recordQueueAction = (core: VelCore, queue: WorkQueue, key: string, action: QueueActionInput | null) =>
  core.call<{ queue: WorkQueue }>('recordQueueAction', { queue, key, action }).queue;
/** The queue file's text (null: no file), or the failure to read it. */
export const readQueue = (core: VelCore, text: string | null, failure: string | null = null) =>
  core.call<{ queue: WorkQueue; error: string | null }>('readQueue', { text, failure });
/** The file as it stands now with only this change applied; throws the refusal when unreadable. */
export const mergeQueueChange = (
  core: VelCore,
  args: { readError: string | null; onDisk: string | null; key: string; entry: QueueEntry | null },
) => core.call<{ queue: WorkQueue; text: string }>('mergeQueueChange', args);

export interface ToleranceResolution {
  resolved: ResolvedTolerances;
  values: SweepTolerances;
  descriptions: Record<ToleranceKey, string>;
  firm: SweepToleranceOverrides | null;
  client: SweepToleranceOverrides | null;
}
/** Stored overrides as found; one that fails the schema counts as none. */
export const resolveTolerances = (core: VelCore, firm: unknown, client: unknown = null) =>
  core.call<ToleranceResolution>('resolveTolerances', { firm, client });

export interface CadenceReading {
  cadence: SweepCadence;
  label: string;
  status: CadenceStatus;
  text: string;
  lastRun: string;
  results: SweepResults | null;
}
export const cadenceStatus = (
  core: VelCore,
  args: { resultsText: string | null; cadence: unknown; now: string; fingerprint: string | null },
) => core.call<CadenceReading>('cadenceStatus', args);
export const readSweepResults = (core: VelCore, resultsText: string | null) =>
  core.call<{ results: SweepResults | null }>('readSweepResults', { resultsText }).results;
export const schedulerCommands = (core: VelCore, workspace: string, runnerFolder: string) =>
  core.call<{ blocks: SchedulerBlock[] }>('schedulerCommands', { workspace, runnerFolder }).blocks;

/** The canonical JSON text of a value and its "sha256:" hash. */
export const canonicalJson = (core: VelCore, value: unknown) =>
  core.call<{ text: string; hash: string }>('crmCanonicalJson', { value });
export interface CatalogClientInfo {
  id: string;
  displayName: string;
  prospect?: boolean;
  inactive?: boolean;
}
/** One household as sent in a client load; throws the sentence shown for a household that is not sent. */
export const buildClientSyncPayload = (
  core: VelCore,
  args: { client: CatalogClientInfo; record: unknown; plan: unknown; planFileName: string | null; createdBy: string },
) => core.call<{ payload: Record<string, unknown> }>('buildClientSyncPayload', args).payload;
export const buildFindingEvent = (
  core: VelCore,
  args: {
    crmHouseholdId: string;
    velClientId: string;
    velClientName: string;
    planFileName: string;
    planName: string;
    row: SweepSignal;
    sweptAt: string;
    createdBy: string;
  },
) => core.call<{ event: Record<string, unknown> }>('buildFindingEvent', args).event;
/**
 * What a sweep's findings come to for the practice CRM: the events to post, the rows
 * below the threshold, the clients the CRM holds no household for and the rows kept back.
 * `linked` maps a client id to the CRM's household id.
 */
export const planFindingSends = (
  core: VelCore,
  args: { plans: PlanSweepResult[]; linked: Record<string, string>; sweptAt: string; createdBy: string },
) => core.call<FindingSendPlan>('planFindingSends', args);

export const fillTemplate = (core: VelCore, text: string, values: Record<string, string>) =>
  core.call<{ text: string; missing: string[]; unknown: string[] }>('outreachFillTemplate', { text, values });
export interface OutreachDraft {
  subject: string;
  body: string;
  channel: string;
  blockedBy: string[];
  mailto: string | null;
}
export const composeDraft = (
  core: VelCore,
  args: {
    template: { channel: 'email' | 'sms'; subject?: string; body: string };
    clientName: string;
    advisorName: string | null;
    firmName: string | null;
    lastReviewed: string | null;
    findings: string[];
  },
) => core.call<OutreachDraft>('outreachComposeDraft', args);
export type CalendarFormat = 'ics' | 'google' | 'outlook' | 'yahoo' | 'csv';
export type CalendarExport =
  { kind: 'file'; fileName: string; mimeType: string; contents: string } | { kind: 'url'; url: string };
export const buildCalendarExport = (
  core: VelCore,
  args: {
    appointment: { date: string; title: string; description: string; organiserName: string | null };
    format: CalendarFormat;
    uid: string;
    stamp: string;
  },
) => core.call<CalendarExport>('buildCalendarExport', args);

/** One readable plan's plan rules sorted into the worklist's kinds. */
export interface ClassifiedFindings {
  unanswered: Finding[];
  strategy: Finding[];
  openings: Finding[];
}
export const worklistPlanFindings = (
  core: VelCore,
  args: { plan: unknown; refData?: unknown; today: string; hiddenClientTools?: string[] },
) => core.call<ClassifiedFindings>('worklistPlanFindings', args);
export const buildWorklist = (
  core: VelCore,
  args: {
    workspace: string;
    clients: WorklistClientInput[];
    structure: StructureIssueInput[];
    today: string;
    findings: PlanFindings;
    currentRefDataFingerprint: string | null;
  },
) => core.call<{ worklist: Worklist; hasWork: boolean }>('buildWorklist', args);
/** The openings after the sweep: fresh projections replace a plan's entry, cached ones keep it. */
export const mergeOpenings = (core: VelCore, openings: PlanFindingsRow[], results: PlanSweepResult[]) =>
  core.call<{ openings: PlanFindingsRow[] }>('mergeOpenings', { openings, results }).openings;

/** The stored cadence setting ({cadence}) as read: anything unreadable is "none". */
export const parseCadence = (core: VelCore, stored: unknown) =>
  core.call<{ cadence: SweepCadence; label: string }>('parseCadence', { stored: stored ?? null });

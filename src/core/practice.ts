// Typed facade of the practice folder's rules in the core: path arithmetic, the folder
// verdict, the practice log, client ids and records, filing, the demo practice and
// meeting snapshots. The page's practice store (src/storage/practice/) calls these and
// reaches the disk through the host.
import type { VelCore } from './index';
import type { Plan } from './generated/plan';
import type { GuardrailFirings } from './generated/risk';
import type {
  ChangeRow,
  GuardrailSpendLevels,
  MeetingOutcomeRow,
  OutcomeText,
  PacketRailPlan,
  PaycheckStatus,
  SaveVerdict,
  SnapshotManifest,
  SnapshotVerdict,
  WorkspaceVerdict,
} from './generated/practice';

export type * from './generated/practice';

export type ClientRecord = Record<string, unknown> & { version: 1; id: string };

export const joinPath = (core: VelCore, folder: string, name: string) =>
  core.call<{ path: string }>('practiceJoinPath', { folder, name }).path;
export const baseName = (core: VelCore, path: string) => core.call<{ name: string }>('practiceBaseName', { path }).name;
export const parentDir = (core: VelCore, path: string) =>
  core.call<{ path: string | null }>('practiceParentDir', { path }).path;
export const clientDirForPlanPath = (core: VelCore, workspace: string, planPath: string) =>
  core.call<{ dir: string | null }>('clientDirForPlanPath', { workspace, planPath }).dir;
export const planPathWithinWorkspace = (core: VelCore, workspace: string | null, planPath: string) =>
  core.call<{ value: boolean }>('planPathWithinWorkspace', { workspace, planPath }).value;
export const isWithinWorkspace = (core: VelCore, workspace: string, path: string) =>
  core.call<{ value: boolean }>('isWithinWorkspace', { workspace, path }).value;
export const isReservedRootDir = (core: VelCore, name: string) =>
  core.call<{ rootDir: boolean }>('practiceReservedName', { name }).rootDir;
export const isReservedSubdir = (core: VelCore, name: string) =>
  core.call<{ subdir: boolean }>('practiceReservedName', { name }).subdir;
export const normaliseClientFolderName = (core: VelCore, name: string) =>
  core.call<{ name: string | null }>('normaliseClientFolderName', { name }).name;

export function checkWorkspaceFolder(
  core: VelCore,
  entries: string[],
  clientDirs: string[],
): { verdict: WorkspaceVerdict; sentence: string } {
  return core.call('checkWorkspaceFolder', { entries, clientDirs });
}

export const practiceLogPath = (core: VelCore, workspace: string, host: string) =>
  core.call<{ path: string }>('practiceLogPath', { workspace, host }).path;
export const practiceLogAppend = (
  core: VelCore,
  args: { existing: string; time: string; user: string; host: string; message: string },
) => core.call<{ text: string }>('practiceLogAppend', args).text;

export type PracticeLogMessage =
  | { kind: 'filed'; fileName: string; clientDir: string; newFileName: string | null; movedScenarioSet: boolean }
  | { kind: 'setUp'; clientDir: string }
  | { kind: 'archived'; clientDir: string; archivePath: string }
  | { kind: 'checked'; issues: { name: string; kind: string }[] }
  | { kind: 'rebuiltExamples' };
export const practiceLogMessage = (core: VelCore, message: PracticeLogMessage) =>
  core.call<{ message: string }>('practiceLogMessage', message).message;

export const newClientId = (core: VelCore, uuid: string) =>
  core.call<{ generated: string }>('clientId', { uuid }).generated;
export const legacyClientId = (core: VelCore, folderPath: string) =>
  core.call<{ legacy: string }>('clientId', { folderPath }).legacy;
export const clientIdKind = (core: VelCore, id: string) =>
  core.call<{ isGenerated: boolean; isLegacy: boolean }>('clientId', { id });

export function readClientRecordText(
  core: VelCore,
  text: string,
  folderPath: string,
): { record: ClientRecord | null; error: string | null } {
  return core.call('readClientRecordText', { text, folderPath });
}
export const clientWorkListOf = <T = unknown>(core: VelCore, record: unknown, list: string) =>
  core.call<{ entries: T[] }>('clientWorkListOf', { record, list }).entries;
export interface PlanningAnchorText {
  key: string;
  question: string;
  label: string;
  /** Feature catalogue ids that answer the question; the first is opened after the first interview. */
  features: string[];
  /** The agenda item the first interview adds for the first meeting. */
  agendaSeed: string;
}
/** The planning questions a household may come in asking, in display order. */
export const planningAnchors = (core: VelCore) =>
  core.call<{ anchors: PlanningAnchorText[] }>('planningAnchors', {}).anchors;
export function mergeClientRecord(
  core: VelCore,
  stored: ClientRecord | null,
  patch: Record<string, unknown>,
  mode: 'write' | 'mutate',
  legacyId: string,
): ClientRecord {
  return core.call<{ record: ClientRecord }>('mergeClientRecord', { stored, patch, mode, legacyId }).record;
}
export const clientCorruptCopyName = (core: VelCore, now: string) =>
  core.call<{ name: string }>('clientCorruptCopyName', { now }).name;
export const newClientFolderName = (core: VelCore, name: string, existing: string[]) =>
  core.call<{ name: string | null; reason: string | null }>('newClientFolderName', { name, existing });
export const uniqueClientFolderName = (core: VelCore, name: string, existing: string[] | null) =>
  core.call<{ name: string | null }>('uniqueClientFolderName', { name, existing }).name;

export const saveTargetVerdict = (core: VelCore, path: string, workspace: string | null, agencyEdition = true) =>
  core.call<SaveVerdict>('saveTargetVerdict', { path, workspace, agencyEdition });
export const filedPlanName = (core: VelCore, fileName: string, n: number) =>
  core.call<{ name: string }>('practicePlanFileName', { kind: 'filed', fileName, n }).name;
export const returnedPlanName = (core: VelCore, fileName: string, date: string, n: number) =>
  core.call<{ name: string }>('practicePlanFileName', { kind: 'returned', fileName, date, n }).name;
export const clientCopyFileName = (core: VelCore, planName: string) =>
  core.call<{ name: string }>('practicePlanFileName', { kind: 'clientCopy', fileName: '', planName }).name;
export const stripForClient = <T>(core: VelCore, plan: T) => core.call<{ plan: T }>('stripForClient', { plan }).plan;
export const repointScenarioSet = <T>(core: VelCore, set: T, oldPlanPath: string, newPlanPath: string) =>
  core.call<{ set: T }>('repointScenarioSet', { set, oldPlanPath, newPlanPath }).set;

export interface ExampleClient {
  folder: string;
  planIds: string[];
  teaches: string;
  record: ClientRecord;
}
export const exampleClients = (core: VelCore, nowMs: number) =>
  core.call<{ clients: ExampleClient[] }>('exampleClients', { nowMs }).clients;
export const exampleClientsRoot = (core: VelCore, workspace: string) =>
  core.call<{ examplesRoot: string }>('examplePaths', { workspace }).examplesRoot;
export const isExampleWorkspace = (core: VelCore, path: string) =>
  core.call<{ isExample: boolean }>('examplePaths', { path }).isExample;
export const agencyRootOfExampleWorkspace = (core: VelCore, path: string) =>
  core.call<{ root: string }>('examplePaths', { path }).root;
export const isExampleClientPath = (core: VelCore, folder: string, path: string) =>
  core.call<{ inExamples: boolean }>('examplePaths', { path, workspace: folder }).inExamples;
export const markExampleName = (core: VelCore, name: string) =>
  core.call<{ marked: string }>('examplePaths', { name }).marked;

/** The folder of a snapshot taken at `at` (local time), never one of `existing`. */
export function snapshotId(core: VelCore, at: Date, existing: string[]): string {
  return core.call<{ id: string }>('snapshotId', {
    year: at.getFullYear(),
    month: at.getMonth() + 1,
    day: at.getDate(),
    hour: at.getHours(),
    minute: at.getMinutes(),
    existing,
  }).id;
}
export const snapshotDocumentName = (core: VelCore, name: string, taken: string[]) =>
  core.call<{ name: string }>('snapshotDocumentName', { name, taken }).name;

export interface SnapshotCaptureFields {
  clientName: string;
  planFileName: string;
  planName: string;
  appVersion: string;
  refDataTaxYear: number;
  reason: string;
  at: string;
  headlines?: unknown;
  documentName?: string;
  documentTitle?: string;
  documentSha256?: string;
}
export const snapshotManifest = (
  core: VelCore,
  reused: SnapshotManifest | null,
  capture: SnapshotCaptureFields,
  planSha256: string,
) => core.call<{ manifest: SnapshotManifest }>('snapshotManifest', { reused, capture, planSha256 }).manifest;
export const isReadableSnapshotManifest = (core: VelCore, manifest: unknown): manifest is SnapshotManifest =>
  core.call<{ readable: boolean }>('readableSnapshotManifest', { manifest }).readable;
export const judgeSnapshot = (core: VelCore, manifest: SnapshotManifest, actual: Record<string, string | null>) =>
  core.call<{ verdict: SnapshotVerdict; sentence: string }>('judgeSnapshot', { manifest, actual });
export const describeSnapshot = (core: VelCore, manifest: SnapshotManifest) =>
  core.call<{ text: string }>('describeSnapshot', { manifest }).text;

export type CaptureOutcome =
  | { kind: 'captured'; entry: SnapshotEntry; createdNew: boolean }
  | { kind: 'blocked'; reason: 'not-desktop' | 'no-workspace' | 'unsaved-plan' | 'unfiled-plan' }
  | { kind: 'failed'; message: string };
export const describeOutcome = (core: VelCore, outcome: CaptureOutcome) =>
  core.call<OutcomeText>('describeSnapshotOutcome', {
    outcome: outcome.kind === 'captured' ? { kind: 'captured', createdNew: outcome.createdNew } : outcome,
  });

export interface SnapshotEntry {
  id: string;
  dirPath: string;
  manifest: SnapshotManifest;
}
export const chooseBaseline = (core: VelCore, entries: SnapshotEntry[], selected: string | null) =>
  core.call<{ id: string | null }>('chooseSnapshotBaseline', {
    entries: entries.map((e) => ({ id: e.id, manifest: e.manifest })),
    selected,
  }).id;
export const planChangeRows = (core: VelCore, baseline: unknown, current: unknown) =>
  core.call<{ rows: ChangeRow[] }>('planChangeRows', { baseline, current }).rows;
/**
 * Money lasts, readiness and essentials covered of the plan a snapshot holds and the
 * plan now, each projected in `currentYear` with the named reference data and its own
 * overrides; runs two projections.
 */
export const meetingOutcomes = (
  core: VelCore,
  baseline: Plan,
  current: Plan,
  years: { currentYear: number; today: string },
  refData?: string,
): MeetingOutcomeRow[] => core.fn('meetingOutcomes', { baseline, current, ...years, ...(refData ? { refData } : {}) });

/** Where this year's spending stands against the plan's guardrails (runs the page's projection). */
export const paycheckStatus = (core: VelCore, plan: unknown, options: unknown = {}, refData?: unknown) =>
  core.call<PaycheckStatus>('paycheckStatus', { plan, options, ...(refData === undefined ? {} : { refData }) });

/**
 * What the plan's spending rails would do, in bands of years that read alike, in today's
 * dollars (runs the page's projection); kind "none" for a policy without rails. With the
 * guardrail record of a Monte Carlo run of the same plan, each band says how many of the
 * simulated histories had stepped down by its last year, and the plan how many ever did.
 */
export const meetingPacketRails = (
  core: VelCore,
  plan: unknown,
  options: unknown = {},
  refData?: unknown,
  guardrailFirings?: GuardrailFirings | null,
) =>
  core.call<PacketRailPlan>('meetingPacketRails', {
    plan,
    options,
    ...(refData === undefined ? {} : { refData }),
    ...(guardrailFirings ? { guardrailFirings } : {}),
  });

/** The planned, raised and cut spending of a year's guardrail state (scheduled spending rides on each). */
export const guardrailSpendLevels = (
  core: VelCore,
  state: {
    plannedSpend: number;
    adjustmentPct: number;
    scheduledSpend?: number | null;
    raiseTo?: number | null;
    cutTo?: number | null;
  },
) =>
  core.call<GuardrailSpendLevels>('guardrailSpendLevels', {
    plannedSpend: state.plannedSpend,
    adjustmentPct: state.adjustmentPct,
    scheduledSpend: state.scheduledSpend ?? null,
    raiseTo: state.raiseTo ?? null,
    cutTo: state.cutTo ?? null,
  });

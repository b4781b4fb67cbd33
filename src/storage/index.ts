// Plan files, storage and locks: the one entry point the plan context and the screens
// use. Operations that need the core take it as their first argument; the disk is
// reached only through the host (see fileHost.ts).
import * as planFileOps from './planFile';

export { setRecoveredSink, logRecovered } from './log';
export { setFileHost, fileHost, desktopHost, type FileHost } from './fileHost';
export {
  STORAGE_KEYS,
  DOCUMENT_KEYS,
  START_FRESH_KEPT_KEYS,
  START_FRESH_EXTRA_KEYS,
  KEY_PREFIX,
  type StorageKeyName,
} from './keys';
export {
  ENCRYPTED_PLAN_REJECTED,
  EncryptedPlanRejectedError,
  PlanFileLockedError,
  PLAN_FILE_EXTENSION,
  WORKING_COPY_NAME,
  MAX_PLAN_FILE_BYTES,
  type FileKey,
  type ParsedPlanFile,
  type PlanFileInspection,
  type SaveAsResult,
} from './planFile';
export {
  EncryptedFileCorruptError,
  PBKDF2_ITERATIONS,
  createFileKey,
  unlockFileKey,
  encryptPlanPayload,
  decryptPlanPayload,
} from './fileCipher';
export { planLock, lockSessionId, isStale, type PlanLock } from './planLock';
export {
  loadDocument,
  saveDocument,
  saveLockedStub,
  shouldDeferClientPlan,
  shouldConfirmClientPlan,
  planBackup,
  saveBackup,
  loadBackup,
  backupRaw,
  clearBackup,
  startFresh,
  recoveryNotice,
  openedBackupReason,
  type OpenDoc,
  type StoredDocument,
  type LoadResult,
  type PlanBackup,
  type RecoverySnapshot,
  type ClientPlanFacts,
} from './documentStore';
export {
  readRecentPlans,
  addRecentPlan,
  noteRecentPlanSaved,
  noteRecentPlanSavedAs,
  moveRecentPlan,
  forgetRecentPlan,
  foldLegacyAccounts,
  MAX_RECENT_PLANS,
  type RecentPlan,
} from './recentPlans';
export * as scenarioSets from './scenarioSets';
export type {
  ScenarioSet,
  ScenarioSetMember,
  ScenarioOverlay,
  ScenarioLevers,
  SavedWhatIf,
  WhatIfStamp,
  WhatIfOutcome,
  BranchResult,
} from './scenarioSets';
export * as firmDefaults from './firmDefaults';
export type { FirmDefaults, HouseViewDifference, PlanFolderEntry, PlanSummary } from './firmDefaults';
export {
  loadLegacyAccountStore,
  loadLegacyAccounts,
  parsePaymentRef,
  paymentMethodLabel,
  PAYMENT_METHOD_LABELS,
  type LegacyAccountStore,
} from './accountStore';

/** The plan-file module as one namespace, so callers can load it on demand. */
export const planFile = planFileOps;

// The open plan kept in local storage so that a reload or a crash brings back what
// was on screen: the stored document with its backup and recovery copies, the
// displaced-plan backup, and the boot decisions for a stored client plan.
import type { VelCore } from '../core';
import { loadPlan, type Plan } from '../core/plan';
import {
  DOCUMENT_KEYS,
  KEY_PREFIX,
  STORAGE_KEYS,
  START_FRESH_EXTRA_KEYS,
  START_FRESH_KEPT_KEYS,
  localStore,
} from './keys';
import { logRecovered } from './log';
import { currentFileKey } from './planFile';

export interface OpenDoc {
  path: string | null;
  diskContentHash?: string;
  savedPlanHash?: string;
  encrypted?: boolean;
}

export interface StoredDocument {
  openDoc: OpenDoc;
  plan: Plan;
}

export type LoadResult = { kind: 'document'; doc: StoredDocument } | { kind: 'locked'; path: string } | null;

export interface PlanBackup {
  displacedAt: string;
  reason: string;
  plan: Plan;
}

export interface RecoverySnapshot {
  at: string;
  reason: string;
  snapshot: Record<string, string>;
}

function normalizeStoredPlan(core: VelCore, plan: unknown): Plan {
  return loadPlan(core, plan, undefined, { reportGeneratedIds: false }).plan;
}

function readSlot(core: VelCore, raw: string | null): LoadResult {
  if (!raw) return null;
  const value = JSON.parse(raw) as unknown;
  if (value === null) return null;
  const record = (typeof value === 'object' ? value : {}) as { openDoc?: Partial<OpenDoc>; plan?: unknown };
  const openDoc = record.openDoc ?? {};
  if (openDoc.encrypted && typeof openDoc.path === 'string') return { kind: 'locked', path: openDoc.path };
  if (record.plan === undefined)
    throw new Error('stored document has an unrecognized shape — preserving it rather than overwriting');
  const doc: OpenDoc = { path: typeof openDoc.path === 'string' ? openDoc.path : null };
  if (typeof openDoc.diskContentHash === 'string') doc.diskContentHash = openDoc.diskContentHash;
  if (typeof openDoc.savedPlanHash === 'string') doc.savedPlanHash = openDoc.savedPlanHash;
  return { kind: 'document', doc: { openDoc: doc, plan: normalizeStoredPlan(core, record.plan) } };
}

export function loadDocument(core: VelCore): LoadResult {
  const store = localStore();
  if (!store) return null;
  let raw: string | null = null;
  try {
    raw = store.getItem(DOCUMENT_KEYS.main);
    const main = readSlot(core, raw);
    if (main) return main;
  } catch (e) {
    logRecovered('documentStore.loadDocument.main', e);
    // The unreadable text is set aside once; the main key itself is not touched.
    try {
      if (raw !== null && !store.getItem(DOCUMENT_KEYS.recovery)) store.setItem(DOCUMENT_KEYS.recovery, raw);
    } catch (e2) {
      logRecovered('documentStore.preserveCorruptDoc', e2);
    }
  }
  try {
    const backup = readSlot(core, store.getItem(DOCUMENT_KEYS.backup));
    if (backup) return backup;
  } catch (e) {
    logRecovered('documentStore.loadDocument.backup', e);
  }
  return migrateFromRegistry(core, store);
}

function migrateFromRegistry(core: VelCore, store: Storage): LoadResult {
  try {
    const id = store.getItem(DOCUMENT_KEYS.legacyActivePlanId);
    if (!id) return null;
    const text = store.getItem(DOCUMENT_KEYS.legacyPlanPrefix + id);
    if (!text) return null;
    const plan = normalizeStoredPlan(core, JSON.parse(text));
    let path: string | null = null;
    try {
      const paths = JSON.parse(store.getItem(STORAGE_KEYS.planSavePaths) ?? '{}') as Record<string, unknown>;
      if (typeof paths?.[id] === 'string') path = paths[id] as string;
    } catch (e) {
      logRecovered('documentStore.legacySavePaths', e);
    }
    const doc: StoredDocument = { openDoc: { path }, plan };
    saveDocument(doc);
    return { kind: 'document', doc };
  } catch (e) {
    logRecovered('documentStore.migrateFromRegistry', e);
    return null;
  }
}

export function saveDocument(doc: StoredDocument): void {
  if (doc.openDoc.encrypted) return saveLockedStub(doc.openDoc);
  const store = localStore();
  if (!store) return;
  try {
    const previous = store.getItem(DOCUMENT_KEYS.main);
    if (previous !== null) store.setItem(DOCUMENT_KEYS.backup, previous);
  } catch (e) {
    logRecovered('documentStore.saveDocument.backup', e);
  }
  try {
    store.setItem(DOCUMENT_KEYS.main, JSON.stringify(doc));
  } catch (e) {
    logRecovered('documentStore.saveDocument', e);
  }
}

/** A protected plan leaves nothing readable behind: only where it came from. */
export function saveLockedStub(openDoc: OpenDoc): void {
  const store = localStore();
  if (!store) return;
  try {
    store.setItem(DOCUMENT_KEYS.main, JSON.stringify({ openDoc: { ...openDoc, encrypted: true } }));
    store.removeItem(DOCUMENT_KEYS.backup);
    store.removeItem(DOCUMENT_KEYS.recovery);
  } catch (e) {
    logRecovered('documentStore.saveLockedStub', e);
  }
}

export interface ClientPlanFacts {
  agencyMode: boolean;
  pathWithinWorkspace: boolean | null;
  savedPlanHash?: string | null;
  currentPlanHash: string;
}

/** The stored client plan is not brought back (no client open at start). */
export function shouldDeferClientPlan(f: ClientPlanFacts): boolean {
  if (!f.agencyMode) return false;
  return f.pathWithinWorkspace === false || (!!f.savedPlanHash && f.savedPlanHash === f.currentPlanHash);
}

/** The stored client plan is brought back and the user asked whether to keep it. */
export function shouldConfirmClientPlan(f: ClientPlanFacts): boolean {
  if (!f.agencyMode) return false;
  return f.pathWithinWorkspace === true && (!f.savedPlanHash || f.savedPlanHash !== f.currentPlanHash);
}

export function saveBackup(plan: Plan, reason: string, now = new Date().toISOString()): boolean {
  const store = localStore();
  if (!store) return false;
  try {
    if (currentFileKey()) {
      store.removeItem(STORAGE_KEYS.planBackup);
      return false;
    }
    store.setItem(STORAGE_KEYS.planBackup, JSON.stringify({ displacedAt: now, reason, plan }));
    return true;
  } catch (e) {
    logRecovered('planBackup.saveBackup', e, reason);
    return false;
  }
}

export function backupRaw(): string | null {
  try {
    return localStore()?.getItem(STORAGE_KEYS.planBackup) ?? null;
  } catch {
    return null;
  }
}

export function loadBackup(core: VelCore): PlanBackup | null {
  let raw: string | null;
  try {
    raw = localStore()?.getItem(STORAGE_KEYS.planBackup) ?? null;
  } catch (e) {
    logRecovered('planBackup.loadBackup.read', e);
    return null;
  }
  if (!raw) return null;
  try {
    const value = JSON.parse(raw) as Partial<PlanBackup> | null;
    if (
      !value ||
      typeof value !== 'object' ||
      typeof value.displacedAt !== 'string' ||
      typeof value.reason !== 'string'
    )
      return null;
    // Migration, the schema and the claim ages only, as the backup was taken.
    const plan = loadPlan(core, value.plan, undefined, { reportGeneratedIds: false, normalize: false }).plan;
    return { displacedAt: value.displacedAt, reason: value.reason, plan };
  } catch (e) {
    logRecovered('planBackup.loadBackup.parse', e);
    return null;
  }
}

export function clearBackup(): void {
  try {
    localStore()?.removeItem(STORAGE_KEYS.planBackup);
  } catch (e) {
    logRecovered('planBackup.clearBackup', e);
  }
}

export const planBackup = { backupRaw, clearBackup, loadBackup, saveBackup };

const START_FRESH_REASON = 'user-initiated Start Fresh from BootErrorBoundary';

/**
 * Start Fresh: every key the program owns is copied into the recovery snapshot and
 * removed. The caller reloads the page afterwards.
 */
export function startFresh(now = new Date().toISOString()): RecoverySnapshot | null {
  const store = localStore();
  if (!store) return null;
  const keys: string[] = [];
  for (let i = 0; i < store.length; i++) {
    const key = store.key(i);
    if (key === null || START_FRESH_KEPT_KEYS.includes(key)) continue;
    if (key.startsWith(KEY_PREFIX) || START_FRESH_EXTRA_KEYS.includes(key)) keys.push(key);
  }
  const snapshot: Record<string, string> = {};
  for (const key of keys) snapshot[key] = store.getItem(key) ?? '';
  const record: RecoverySnapshot = { at: now, reason: START_FRESH_REASON, snapshot };
  store.setItem(STORAGE_KEYS.recoverySnapshot, JSON.stringify(record));
  for (const key of keys) store.removeItem(key);
  return record;
}

/** The backup reason of a plan displaced by opening the file at `path`. */
export function openedBackupReason(path: string): string {
  return `Opened "${path}"`;
}

/** The boot notice of a Start Fresh snapshot, or null when there is none. */
export function recoveryNotice(): string | null {
  try {
    const raw = localStore()?.getItem(STORAGE_KEYS.recoverySnapshot);
    if (!raw) return null;
    const record = JSON.parse(raw) as Partial<RecoverySnapshot>;
    if (typeof record.reason !== 'string' || !record.reason.includes('Start Fresh')) return null;
    const day = typeof record.at === 'string' ? record.at.slice(0, 10) : 'an earlier session';
    return `Previous data preserved from your Start Fresh on ${day}.`;
  } catch (e) {
    logRecovered('PlanProvider.readRecoverySnapshot', e);
    return null;
  }
}

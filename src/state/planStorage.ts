// What the plan context needs from storage: the stored document, the working copy,
// plan files and their locks. storageAdapter.ts fills it from the storage module;
// tests and other hosts may install their own (`setPlanStorage`).
import type { Plan } from '../core/generated/plan';
import type { PlanLock } from '../core/storage';

export interface OpenDoc {
  path: string | null;
  diskContentHash?: string;
  savedPlanHash?: string;
  encrypted?: boolean;
}

export type LoadedDocument =
  { kind: 'none' } | { kind: 'locked-stub'; path: string } | { kind: 'document'; openDoc: OpenDoc; plan: Plan };

/** The lock file of a plan another live session holds. */
export type ForeignLock = PlanLock;

export interface PlanStorage {
  /** The stored document; raises when it cannot be read. */
  loadDocument(): LoadedDocument;
  saveDocument(doc: { openDoc: OpenDoc; plan: Plan }): void;
  planContentHash(plan: Plan): string;
  saveWorkingCopy(plan: Plan, encrypted: boolean): Promise<void>;
  loadWorkingCopy(): Promise<Plan | null>;
  savePlanInPlace(path: string, plan: Plan): Promise<void>;
  saveBackup(plan: Plan, reason: string): void;
  getForeignLock(path: string): Promise<ForeignLock | null>;
  acquireLock(path: string): Promise<void>;
  releaseLock(path: string): Promise<void>;
  /** Whether the path lies in the practice folder; null when no folder is set. */
  planPathWithinWorkspace(path: string): boolean | null;
  /** The user picks a plan file; null when the dialog was cancelled. */
  openPlanWithDialog(): Promise<{ path: string; plan: Plan } | null>;
  openPlanFromPath(path: string): Promise<Plan>;
  /** Copies the plan file beside itself under a dated name; answers the copy's path. */
  createPlanFileCopy(path: string): Promise<string>;
  statContentHash(path: string): Promise<string | null>;
  addRecentPlan(path: string, name: string): void;
  /** Whether the plan file at the path is password-protected. */
  isProtectedPlanFile(path: string): Promise<boolean>;
  /** The sentence a protected plan file is refused with. */
  protectedPlanRefusal: string;
  /** Folds the payment accounts kept outside plans into the plan, once; undefined when nothing changed. */
  foldLegacyAccounts(plan: Plan): Promise<Plan | undefined>;
}

let installed: PlanStorage | null = null;

export function setPlanStorage(storage: PlanStorage | null): void {
  installed = storage;
}

export function planStorage(fallback: () => PlanStorage): PlanStorage {
  return installed ?? fallback();
}

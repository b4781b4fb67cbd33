// What the plan context needs from storage: the stored document, the working copy,
// plan files and their locks. storageAdapter.ts fills it from the storage module;
// tests and other hosts may install their own (`setPlanStorage`).
import type { Plan } from '../core/generated/plan';

export interface OpenDoc {
  path: string | null;
  diskContentHash?: string;
  savedPlanHash?: string;
  encrypted?: boolean;
}

export type LoadedDocument =
  { kind: 'none' } | { kind: 'locked-stub'; path: string } | { kind: 'document'; openDoc: OpenDoc; plan: Plan };

export interface ForeignLock {
  lockId: string;
  user: string;
  host: string;
  acquiredAt: string;
}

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
}

let installed: PlanStorage | null = null;

export function setPlanStorage(storage: PlanStorage | null): void {
  installed = storage;
}

export function planStorage(fallback: () => PlanStorage): PlanStorage {
  return installed ?? fallback();
}

// What the plan context needs from storage: the stored document, the working copy,
// plan files and their locks. The storage module supplies the implementation
// (`setPlanStorage`); until it does, nothing is kept, so a plan that may carry
// card or bank credentials is never written anywhere in clear.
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

function nothingKept(hash: (plan: Plan) => string): PlanStorage {
  return {
    loadDocument: () => ({ kind: 'none' }),
    saveDocument: () => {},
    planContentHash: hash,
    saveWorkingCopy: async () => {},
    loadWorkingCopy: async () => null,
    savePlanInPlace: async () => {
      throw new Error('Saving plan files is not available yet.');
    },
    saveBackup: () => {},
    getForeignLock: async () => null,
    acquireLock: async () => {},
    releaseLock: async () => {},
    planPathWithinWorkspace: () => null,
  };
}

let installed: PlanStorage | null = null;

export function setPlanStorage(storage: PlanStorage | null): void {
  installed = storage;
}

export function planStorage(hash: (plan: Plan) => string): PlanStorage {
  return installed ?? nothingKept(hash);
}

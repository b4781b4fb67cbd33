// The plan context's storage, filled by the storage module. Nothing leaves here with
// a credential in clear: until the user puts them under the vault, the stored copies
// (document, backup, working copy) carry the plan without them.
import type { VelCore } from '../core';
import * as storage from '../storage';
import { withoutClearCredentials } from './credentialVault';
import type { PlanStorage } from './planStorage';

export function storagePlanStorage(core: VelCore): PlanStorage {
  return {
    loadDocument() {
      const r = storage.loadDocument(core);
      if (!r) return { kind: 'none' };
      if (r.kind === 'locked') return { kind: 'locked-stub', path: r.path };
      return { kind: 'document', openDoc: r.doc.openDoc, plan: r.doc.plan };
    },
    saveDocument: (doc) => storage.saveDocument({ openDoc: doc.openDoc, plan: withoutClearCredentials(doc.plan) }),
    planContentHash: (plan) => storage.planFile.planContentHash(core, plan),
    saveWorkingCopy: (plan, encrypted) =>
      storage.planFile.saveWorkingCopy(core, withoutClearCredentials(plan), encrypted),
    loadWorkingCopy: () => storage.planFile.loadWorkingCopy(core),
    savePlanInPlace: (path, plan) => storage.planFile.savePlanInPlace(core, path, withoutClearCredentials(plan)),
    saveBackup: (plan, reason) => void storage.saveBackup(withoutClearCredentials(plan), reason),
    getForeignLock: (path) => storage.planLock.getForeignLock(core, path),
    acquireLock: (path) => storage.planLock.acquireLock(core, path),
    releaseLock: (path) => storage.planLock.releaseLock(core, path),
    // Without a practice folder the stored plan is the user's own (null: it reopens as
    // the exit-save question promises); with one, plans outside it are set aside.
    planPathWithinWorkspace: (path) => {
      const folder = storage.firmDefaults.readWorkspaceFolder();
      return folder === null ? null : storage.firmDefaults.planPathWithinWorkspace(core, folder, path);
    },
    openPlanWithDialog: async () => {
      const picked = await storage.planFile.openPlanWithDialog(core);
      return picked && { path: picked.path, plan: picked.result.plan };
    },
    openPlanFromPath: async (path) => (await storage.planFile.openPlanFromPath(core, path)).plan,
    createPlanFileCopy: (path) => storage.planFile.createPlanFileCopy(core, path),
    statContentHash: (path) => storage.planFile.statContentHash(core, path),
    addRecentPlan: (path, name) => storage.addRecentPlan({ path, name, accessedAt: new Date().toISOString() }),
    isProtectedPlanFile: async (path) =>
      storage.planFile.inspectPlanFile(core, await storage.fileHost().readTextFile(path)).kind === 'encrypted',
    protectedPlanRefusal: storage.ENCRYPTED_PLAN_REJECTED,
    foldLegacyAccounts: (plan) => storage.foldLegacyAccounts(plan),
  };
}

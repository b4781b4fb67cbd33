// The one way the practice screens make a client's plan file the working plan: the
// unsaved-work question, the colleague's lock (asked before anything is taken, so a
// live lock gets the lock choices and is never replaced unasked), the read, a backup of
// the displaced plan and the recent-plans entry. The provider moves the lock itself
// once the open file's path changes.
import { useCallback, useState, type ReactNode } from 'react';
import { logRecovered } from '../../app/diagnostics';
import { windows } from '../../host/host';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { addRecentPlan, planFile, planLock, saveBackup, type PlanLock } from '../../storage';
import { PlanLockWarning, type LockAnswer } from '../nav/PlanDialogs';

export type OpenClientResult = { ok: true } | { ok: false; canceled: true } | { ok: false; error: string };

const messageOf = (e: unknown) => (e instanceof Error ? e.message : String(e));

export function useOpenClientPlan(): {
  openClientPlan: (path: string, reason: string) => Promise<OpenClientResult>;
  /** The lock choices while one is asked; render it. */
  lockDialog: ReactNode;
} {
  const core = useCore();
  const { plan, openDocument, noteDiskHash, confirmClientSwitch } = usePlanStore();
  const [asking, setAsking] = useState<{ lock: PlanLock; path: string; answer: (a: LockAnswer) => void } | null>(null);

  const openClientPlan = useCallback(
    async (path: string, reason: string): Promise<OpenClientResult> => {
      try {
        if ((await confirmClientSwitch(path)) === 'cancel') return { ok: false, canceled: true };
        let target = path;
        const lock = await planLock.getForeignLock(core, path);
        if (lock) {
          const answer = await new Promise<LockAnswer>((a) => setAsking({ lock, path, answer: a }));
          setAsking(null);
          if (answer === 'pick-other') return { ok: false, canceled: true };
          if (answer === 'quit') {
            await windows.close('main').catch((e: unknown) => logRecovered('openClientPlan.quit', e));
            return { ok: false, canceled: true };
          }
          if (answer === 'open-copy') target = await planFile.createPlanFileCopy(core, path);
          else
            await planLock.acquireLock(core, path).catch((e: unknown) => logRecovered('openClientPlan.acquireLock', e));
        }
        const read = await planFile.openPlanFromPath(core, target);
        saveBackup(plan, reason);
        openDocument(read.plan, { path: target });
        noteDiskHash(await planFile.statContentHash(core, target));
        addRecentPlan({ path: target, name: read.plan.meta.planName, accessedAt: new Date().toISOString() });
        return { ok: true };
      } catch (e) {
        setAsking(null);
        return { ok: false, error: messageOf(e) };
      }
    },
    [confirmClientSwitch, core, noteDiskHash, openDocument, plan],
  );

  const lockDialog = asking ? (
    <PlanLockWarning lock={asking.lock} path={asking.path} onAnswer={(a) => asking.answer(a)} />
  ) : null;
  return { openClientPlan, lockDialog };
}

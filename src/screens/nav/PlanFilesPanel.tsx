// The open plan and its file: name it, start a new one, open, save and save as, and
// put back the plan a recent operation replaced.
import { useEffect, useRef, useState } from 'react';
import { ConfirmModal, LearnMore, useModalA11y } from '../../components';
import { logError, logRecovered } from '../../app/diagnostics';
import { createBlankPlan, type Plan } from '../../core/plan';
import { isInHost, windows } from '../../host/host';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import {
  addRecentPlan,
  backupRaw,
  clearBackup,
  firmDefaults,
  loadBackup,
  noteRecentPlanSaved,
  noteRecentPlanSavedAs,
  openedBackupReason,
  planFile,
  planLock,
  saveBackup,
  type PlanBackup,
  type PlanLock,
} from '../../storage';
import { ManagePlanFilesHelp, PlanLockWarning, PromptDialog, type LockAnswer } from './PlanDialogs';

const BTN =
  'rounded-md border border-slate-300 bg-white px-3 py-1.5 text-sm text-slate-700 hover:bg-slate-50 disabled:opacity-40';

export function fileNameOf(path: string): string {
  return path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}

/** The name typed into the field, or null when it changes nothing. */
export function renamedTo(typed: string, current: string): string | null {
  const name = typed.trim();
  return name && name !== current ? name : null;
}

function messageOf(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

export function PlanFilesPanel({ onClose }: { onClose?: () => void }) {
  const core = useCore();
  const { plan, setPlan, openDoc, openDocument, setOpenDocPath, noteDiskHash, noteSaved } = usePlanStore();
  const [name, setName] = useState(plan.meta.planName);
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<{ kind: 'status' | 'error'; text: string } | null>(null);
  const [backup, setBackup] = useState<PlanBackup | null>(null);
  const lastRaw = useRef<string | null | undefined>(undefined);
  const [confirmRestore, setConfirmRestore] = useState(false);
  const [newOpen, setNewOpen] = useState(false);
  const [helpOpen, setHelpOpen] = useState(false);
  const [overwrite, setOverwrite] = useState<((ok: boolean) => void) | null>(null);
  const [lockAsk, setLockAsk] = useState<{ lock: PlanLock; path: string; answer: (a: LockAnswer) => void } | null>(
    null,
  );
  const status = (text: string) => setMessage({ kind: 'status', text });
  const fail = (text: string) => setMessage({ kind: 'error', text });

  // The field follows the plan name when it changes elsewhere.
  const [shownName, setShownName] = useState(plan.meta.planName);
  if (shownName !== plan.meta.planName) {
    setShownName(plan.meta.planName);
    setName(plan.meta.planName);
  }
  useEffect(() => {
    const raw = backupRaw();
    if (raw === lastRaw.current) return;
    lastRaw.current = raw;
    setBackup(raw ? loadBackup(core) : null);
  }, [plan, core]);

  const rename = () => {
    const next = renamedTo(name, plan.meta.planName);
    if (!next) return;
    setPlan({ ...plan, meta: { ...plan.meta, planName: next, updatedAt: new Date().toISOString() } });
    status(`Plan renamed to "${next}". Save to update the file.`);
  };

  const saveAs = async () => {
    setBusy(true);
    try {
      const res = await planFile.savePlanAs(core, plan);
      if (res === undefined) return;
      if (planFile.wasRefused(res)) {
        fail(res.refused);
        return;
      }
      setOpenDocPath(isInHost() ? res.path : null);
      if (isInHost()) {
        noteDiskHash(await planFile.statContentHash(core, res.path));
        noteSaved(plan);
        noteRecentPlanSavedAs(res.path, plan.meta.planName);
        status(`Saved as ${res.filename}.`);
      } else {
        noteSaved(plan);
        status(`Downloaded ${res.filename}.`);
      }
    } catch (e) {
      logError('plan-save', e);
      fail(messageOf(e));
    } finally {
      setBusy(false);
    }
  };

  const save = async () => {
    const path = openDoc.path;
    if (!path || !isInHost()) return saveAs();
    setBusy(true);
    try {
      if (!(await planLock.confirmSaveAllowed(core, path))) return;
      const unchanged = await planFile.checkUnchanged(core, path, openDoc.diskContentHash);
      if (unchanged === 'changed' && !(await new Promise<boolean>((ok) => setOverwrite(() => ok)))) return;
      await planFile.savePlanInPlace(core, path, plan);
      noteDiskHash(await planFile.statContentHash(core, path));
      noteSaved(plan);
      noteRecentPlanSaved(path, plan.meta.planName);
      status(`Saved to ${fileNameOf(path)}.`);
    } catch (e) {
      logError('plan-save', e);
      fail(messageOf(e));
    } finally {
      setBusy(false);
      setOverwrite(null);
    }
  };

  const openFrom = async (path: string, parsed: { plan: Plan }) => {
    saveBackup(plan, openedBackupReason(path));
    openDocument(parsed.plan, { path });
    noteDiskHash(await planFile.statContentHash(core, path));
    addRecentPlan({ path, name: parsed.plan.meta.planName, accessedAt: new Date().toISOString() });
    status(`Opened ${fileNameOf(path)}.`);
  };

  const open = async (): Promise<void> => {
    setBusy(true);
    try {
      const picked = await planFile.openPlanWithDialog(core);
      if (!picked) return;
      const lock = await planLock.getForeignLock(core, picked.path);
      if (lock) {
        const answer = await new Promise<LockAnswer>((a) => setLockAsk({ lock, path: picked.path, answer: a }));
        setLockAsk(null);
        if (answer === 'pick-other') return void (await open());
        if (answer === 'quit') {
          await windows.close('main').catch((e: unknown) => logRecovered('planLockWarning.quit', e));
          return;
        }
        if (answer === 'open-copy') {
          const copy = await planFile.createPlanFileCopy(core, picked.path);
          return void (await openFrom(copy, await planFile.openPlanFromPath(core, copy)));
        }
      }
      await openFrom(picked.path, picked.result);
    } catch (e) {
      logError('plan-open', e);
      fail(messageOf(e));
    } finally {
      setBusy(false);
    }
  };

  const startNew = async (planName: string) => {
    setNewOpen(false);
    saveBackup(plan, 'Started a new plan');
    const now = new Date().toISOString();
    // The house view lives in the practice folder's firm.json; without one nothing changes.
    const defaults = await firmDefaults.currentFirmDefaults(core);
    const started = firmDefaults.startFromHouseView(core, createBlankPlan(core, planName, now), defaults, now);
    openDocument({ ...started.plan, meta: { ...started.plan.meta, planName } }, { path: null });
    status(
      `Started a new plan "${planName}"${started.fromHouseView ? " from your firm's house view" : ''}. Use Save As to write it to a file.`,
    );
  };

  const restore = () => {
    if (!backup) return;
    openDocument(backup.plan, { path: null });
    clearBackup();
    lastRaw.current = null;
    setBackup(null);
    setConfirmRestore(false);
    status(`Restored the plan from before "${backup.reason}". It is unsaved — use Save As… to keep it.`);
  };

  const body = (
    <div className="flex flex-col gap-4" data-testid="plan-files-panel">
      {!isInHost() && (
        <p className="m-0 rounded-md bg-slate-100 px-3 py-2 text-xs text-slate-600">
          Browser mode. Files are not read from disk here: Save and Save As download the plan file.
        </p>
      )}
      {backup && (
        <section
          className="rounded-lg border border-amber-200 bg-amber-50 p-3"
          data-training-id="training-manage-plans-undo"
        >
          <h2 className="m-0 flex items-center gap-2 text-sm font-semibold text-slate-800">
            Undo the last replacement
            <LearnMore title="Undo the last replacement">
              Starting a new plan, building one with Quick Start, loading an example or opening a file keeps a copy of
              the plan that was open, so one slip can be undone. Only the most recent copy is kept. A password-protected
              plan gets no copy, because the copy would be kept unencrypted.
            </LearnMore>
          </h2>
          <p className="m-0 text-xs text-slate-500">
            The plan that was open before the most recent operation that replaced it.
          </p>
          <p className="m-0 mt-2 text-sm" data-testid="backup-line">
            {backup.reason} replaced the plan that was open on {new Date(backup.displacedAt).toLocaleString()}. A copy
            of it was kept.
          </p>
          <div className="mt-2 flex gap-2">
            <button type="button" className={BTN} disabled={busy} onClick={() => setConfirmRestore(true)}>
              Restore this copy
            </button>
            <button
              type="button"
              className={BTN}
              disabled={busy}
              onClick={() => {
                clearBackup();
                lastRaw.current = null;
                setBackup(null);
              }}
            >
              Discard it
            </button>
          </div>
        </section>
      )}
      <section
        className="rounded-lg border border-slate-200 bg-white p-3"
        data-training-id="training-manage-plans-this-plan"
      >
        <h2 className="m-0 flex items-center gap-2 text-sm font-semibold text-slate-800">
          This plan
          <LearnMore title="This plan">
            Save writes the plan back to the file it was opened from; Save As chooses a new file, which becomes the
            current one. A password-protected file stays encrypted when saved.
          </LearnMore>
        </h2>
        <p className="m-0 text-xs text-slate-500">What you&apos;re editing right now.</p>
        <input
          aria-label="Plan name"
          title="Edit the plan name. The new name is saved with the next Save or Save As."
          className="mt-2 w-full rounded-md border border-slate-300 px-2 py-1 text-sm"
          value={name}
          onChange={(e) => setName(e.target.value)}
          onBlur={rename}
          onKeyDown={(e) => {
            if (e.key === 'Enter') e.currentTarget.blur();
            if (e.key === 'Escape') {
              setName(plan.meta.planName);
              e.currentTarget.blur();
            }
          }}
        />
        <p className="m-0 mt-2 text-xs text-slate-600" data-testid="plan-file-path">
          {openDoc.path ? <>📁 {openDoc.path}</> : 'Not saved to a file yet — use Save As… to choose a location.'}
        </p>
        <div className="mt-2 flex flex-wrap gap-2">
          <button
            type="button"
            className={BTN}
            disabled={busy}
            title="Start a blank plan in memory. Use Save As… afterward to write it to a file."
            onClick={() => setNewOpen(true)}
          >
            + New
          </button>
          {isInHost() && (
            <button
              type="button"
              className={BTN}
              disabled={busy}
              title="Open a plan file from disk. The plan open now is kept as the one backup."
              onClick={() => void open()}
            >
              Open…
            </button>
          )}
          <button
            type="button"
            className={BTN}
            disabled={busy}
            title={
              openDoc.path
                ? 'Write the current plan back to the file it was opened from.'
                : 'No file yet — behaves like Save As… and prompts for a location.'
            }
            onClick={() => void save()}
          >
            Save
          </button>
          <button
            type="button"
            className={BTN}
            disabled={busy}
            title="Choose a new location/filename via the OS file picker. That path becomes the current file going forward."
            onClick={() => void saveAs()}
          >
            Save As…
          </button>
        </div>
        {openDoc.encrypted && (
          <p className="m-0 mt-2 text-xs text-slate-600">
            This plan file is password-protected. Saves stay encrypted, and no readable copy is kept for crash recovery.
          </p>
        )}
        {message?.kind === 'status' && (
          <p role="status" className="m-0 mt-2 text-sm text-emerald-700" data-testid="plan-files-status">
            {message.text}
          </p>
        )}
        {message?.kind === 'error' && (
          <p role="alert" className="m-0 mt-2 text-sm text-red-700">
            ⚠ {message.text}
          </p>
        )}
      </section>
      {newOpen && (
        <PromptDialog
          title="Start a new plan"
          body="The plan you have open is kept — Manage Plans can put it back from “Undo the last replacement”."
          label="Name for the new plan"
          initialValue="New Plan"
          confirmLabel="Create plan"
          onSubmit={(v) => void startNew(v)}
          onCancel={() => setNewOpen(false)}
        />
      )}
      {confirmRestore && (
        <ConfirmModal
          title="Restore this copy?"
          body="This replaces what is open now. If the current plan has unsaved changes, save it first — restoring does not keep a second copy, so the plan on screen would be the one lost."
          confirmLabel="Restore it"
          onConfirm={restore}
          onCancel={() => setConfirmRestore(false)}
        />
      )}
      {overwrite && (
        <ConfirmModal
          danger
          title="Plan changed on disk"
          body={
            <>
              <p className="m-0">
                This plan was modified on disk since you opened it — probably saved by someone else.
              </p>
              <p className="m-0 mt-2">
                Overwrite their changes with your version? (Cancel, then use &ldquo;Save As&rdquo; to keep both.)
              </p>
            </>
          }
          confirmLabel="Overwrite"
          onConfirm={() => overwrite(true)}
          onCancel={() => overwrite(false)}
        />
      )}
      {lockAsk && <PlanLockWarning lock={lockAsk.lock} path={lockAsk.path} onAnswer={lockAsk.answer} />}
      {helpOpen && <ManagePlanFilesHelp onClose={() => setHelpOpen(false)} />}
    </div>
  );

  if (!onClose)
    return (
      <>
        <div className="mb-2 flex justify-end">
          <button
            type="button"
            className="text-xs text-blue-700 underline"
            data-training-id="training-manage-plan-files-help-btn"
            onClick={() => setHelpOpen(true)}
          >
            Help on plan files
          </button>
        </div>
        {body}
      </>
    );
  return (
    <PlanFilesModal onClose={onClose} onHelp={() => setHelpOpen(true)}>
      {body}
    </PlanFilesModal>
  );
}

function PlanFilesModal({
  onClose,
  onHelp,
  children,
}: {
  onClose: () => void;
  onHelp: () => void;
  children: React.ReactNode;
}) {
  const ref = useModalA11y<HTMLDivElement>(onClose);
  return (
    <div className="fixed inset-0 z-[60] flex items-center justify-center bg-black/50 p-4" onClick={onClose}>
      <div
        ref={ref}
        role="dialog"
        aria-modal="true"
        aria-label="Plan files"
        className="flex max-h-[90vh] w-full max-w-[36rem] flex-col overflow-hidden rounded-xl bg-slate-50 shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <header className="flex items-center gap-2 border-b border-slate-200 bg-white px-5 py-3">
          <h2 className="m-0 flex-1 text-base font-semibold">📁 Manage plan files</h2>
          <button
            type="button"
            aria-label="Help on plan files"
            data-training-id="training-manage-plan-files-help-btn"
            onClick={onHelp}
          >
            ?
          </button>
          <button type="button" aria-label="Close" onClick={onClose}>
            ✕
          </button>
        </header>
        <div className="overflow-auto p-4">{children}</div>
        <footer className="flex justify-end border-t border-slate-200 bg-white px-5 py-3">
          <button type="button" className={BTN} onClick={onClose}>
            Close
          </button>
        </footer>
      </div>
    </div>
  );
}

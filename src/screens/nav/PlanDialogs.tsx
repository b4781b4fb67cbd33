// Dialogs of the plan files: the one-field prompt, the warning that a plan file may be
// in use, and the help on managing plan files.
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { useModalA11y } from '../../components';
import { logRecovered } from '../../app/diagnostics';
import { identity, type PlanLock } from '../../storage/planLock';

const FIELD =
  'w-full rounded-md border border-slate-300 px-2 py-1 text-sm focus:ring-2 focus:ring-emerald-500 focus:outline-none';

export interface PromptDialogProps {
  title: string;
  body?: ReactNode;
  label: string;
  initialValue?: string;
  placeholder?: string;
  secondField?: { label: string; placeholder?: string; initialValue?: string; standsAlone?: boolean };
  confirmLabel: string;
  cancelLabel?: string;
  onSubmit: (value: string, second: string) => void;
  onCancel: () => void;
}

export function promptCanSubmit(first: string, second: string, standsAlone?: boolean): boolean {
  return first.trim() !== '' || (!!standsAlone && second.trim() !== '');
}

export function PromptDialog(p: PromptDialogProps) {
  const [value, setValue] = useState(p.initialValue ?? '');
  const [second, setSecond] = useState(p.secondField?.initialValue ?? '');
  const ref = useModalA11y<HTMLDivElement>(p.onCancel);
  // The offered value is selected, so that typing replaces it rather than adding to it.
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => {
    input.current?.focus();
    input.current?.select();
  }, []);
  const ok = promptCanSubmit(value, second, p.secondField?.standsAlone);
  const submit = () => ok && p.onSubmit(value.trim(), second.trim());
  const onKey = (e: React.KeyboardEvent) => {
    if (e.key === 'Enter') {
      e.preventDefault();
      submit();
    }
  };
  return (
    <div className="fixed inset-0 z-[70] flex items-center justify-center bg-black/50 p-4" onClick={p.onCancel}>
      <div
        ref={ref}
        role="dialog"
        aria-modal="true"
        aria-label={p.title}
        className="w-full max-w-[28rem] overflow-hidden rounded-xl bg-white shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <h2 className="m-0 bg-slate-50 px-5 py-3 text-base font-semibold text-slate-900">{p.title}</h2>
        <div className="flex flex-col gap-3 px-5 py-4 text-sm text-slate-700">
          {p.body && <div>{p.body}</div>}
          <label className="flex flex-col gap-1 text-xs font-semibold">
            {p.label}
            <input
              ref={input}
              className={FIELD}
              value={value}
              placeholder={p.placeholder}
              data-training-id="training-prompt-modal-input"
              onChange={(e) => setValue(e.target.value)}
              onKeyDown={onKey}
            />
          </label>
          {p.secondField && (
            <label className="flex flex-col gap-1 text-xs font-semibold">
              {p.secondField.label}
              <input
                className={FIELD}
                value={second}
                placeholder={p.secondField.placeholder}
                onChange={(e) => setSecond(e.target.value)}
                onKeyDown={onKey}
              />
            </label>
          )}
        </div>
        <div className="flex justify-end gap-2 px-5 pb-4">
          <button
            type="button"
            className="rounded-md border border-slate-300 bg-white px-3 py-1.5 text-sm"
            onClick={p.onCancel}
          >
            {p.cancelLabel ?? 'Cancel'}
          </button>
          <button
            type="button"
            disabled={!ok}
            data-training-id="training-prompt-modal-submit"
            className="rounded-md bg-emerald-700 px-3 py-1.5 text-sm font-semibold text-white disabled:opacity-40"
            onClick={submit}
          >
            {p.confirmLabel}
          </button>
        </div>
      </div>
    </div>
  );
}

export type LockAnswer = 'pick-other' | 'open-copy' | 'proceed' | 'quit';

function pad(n: number) {
  return String(n).padStart(2, '0');
}

/** "<stem>_YYYY-MM-DD_HH-MM-SS.velplan.json" beside the plan file, in UTC. */
export function lockCopyName(path: string, now: Date): string {
  const base = path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
  const stem = base.endsWith('.velplan.json') ? base.slice(0, -'.velplan.json'.length) : base;
  const stamp = `${now.getUTCFullYear()}-${pad(now.getUTCMonth() + 1)}-${pad(now.getUTCDate())}_${pad(now.getUTCHours())}-${pad(now.getUTCMinutes())}-${pad(now.getUTCSeconds())}`;
  return `${stem}_${stamp}.velplan.json`;
}

export function PlanLockWarning({
  lock,
  path,
  onAnswer,
}: {
  lock: PlanLock;
  path: string;
  onAnswer: (a: LockAnswer) => void;
}) {
  const [mine, setMine] = useState(false);
  const ref = useModalA11y<HTMLDivElement>(() => {});
  useEffect(() => {
    let live = true;
    identity().then(
      (me) => live && setMine(me.user === lock.user && me.host === lock.host),
      (e: unknown) => logRecovered('planLockWarning.identity', e),
    );
    return () => {
      live = false;
    };
  }, [lock.user, lock.host]);
  const at = new Date(lock.acquiredAt);
  const opened = Number.isNaN(at.getTime()) ? String(lock.acquiredAt) : at.toLocaleString();
  const base = path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
  const choice = (answer: LockAnswer, title: string, line: string) => (
    <button
      type="button"
      className="plan-lock-option flex w-full flex-col items-start rounded-md border border-slate-200 px-3 py-2 text-left hover:border-emerald-500 hover:bg-emerald-50"
      onClick={() => onAnswer(answer)}
    >
      <span className="text-sm font-semibold text-slate-800">{title}</span>
      <span className="text-xs text-slate-600">{line}</span>
    </button>
  );
  return (
    <div className="fixed inset-0 z-[80] flex items-center justify-center bg-black/50 p-4">
      <div
        ref={ref}
        role="alertdialog"
        aria-modal="true"
        aria-label="Plan file may be in use"
        tabIndex={-1}
        className="plan-lock-warning-modal w-full max-w-[32rem] rounded-xl bg-white p-5 shadow-2xl"
      >
        <div className="plan-lock-warning-header">
          <h2 className="plan-lock-warning-title m-0 text-base font-semibold text-amber-900">
            {mine ? 'Open in another window' : 'Plan file may be in use'}
          </h2>
          <p className="plan-lock-warning-path m-0 mt-1 font-mono text-xs text-slate-600">{base}</p>
        </div>
        <div className="mt-3 rounded-md bg-amber-50 px-3 py-2 text-sm">
          <div className="font-semibold">
            {lock.user} on {lock.host}
          </div>
          <div className="text-xs text-slate-600">
            {lock.platform} · Opened {opened}
          </div>
        </div>
        <p className="m-0 mt-3 text-sm text-slate-700">
          {mine
            ? 'That is this computer and your own sign-in, and the app that opened it is still running — so this plan is almost certainly open in another window right now. Saving in both windows will overwrite one of them. Choose how to proceed:'
            : 'If both users save changes, one version will overwrite the other. Choose how to proceed:'}
        </p>
        <div className="mt-3 flex flex-col gap-2">
          {choice('pick-other', 'Open a different file', 'Choose a different plan file instead of this one')}
          {choice(
            'open-copy',
            'Open a copy',
            `Creates ${lockCopyName(path, new Date())} in the same folder and opens that instead`,
          )}
          {choice(
            'proceed',
            'Open anyway',
            'Takes the lock and opens the original file — the other user will see a warning if they try to save',
          )}
        </div>
        <div className="mt-4 flex justify-end">
          <button
            type="button"
            className="plan-lock-quit-button rounded-md border border-slate-300 px-3 py-1.5 text-sm"
            onClick={() => onAnswer('quit')}
          >
            Quit application
          </button>
        </div>
      </div>
    </div>
  );
}

export function ManagePlanFilesHelp({ onClose }: { onClose: () => void }) {
  const ref = useModalA11y<HTMLDivElement>(onClose);
  const block = (title: string, children: ReactNode, training?: string) => (
    <section className="mt-3" data-training-id={training}>
      <h3 className="m-0 text-sm font-semibold text-slate-800">{title}</h3>
      <div className="text-xs text-slate-600">{children}</div>
    </section>
  );
  return (
    <div className="fixed inset-0 z-[75] flex items-center justify-center bg-black/50 p-4" onClick={onClose}>
      <div
        ref={ref}
        role="dialog"
        aria-modal="true"
        aria-label="Manage Plan Files"
        className="max-h-[85vh] w-full max-w-[36rem] overflow-auto rounded-xl bg-white p-5 shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <div className="flex items-start justify-between">
          <div>
            <div className="text-[0.68rem] font-bold text-slate-500 uppercase">Help</div>
            <h2 className="m-0 text-base font-semibold">Manage Plan Files</h2>
          </div>
          <button type="button" aria-label="Close help" onClick={onClose}>
            ✕
          </button>
        </div>
        <p className="m-0 mt-2 text-xs text-slate-600">
          One plan is open at a time. Plan files are plain JSON text whose names end in &ldquo;.velplan.json&rdquo;, so
          they can be copied, mailed and backed up like any other document.
        </p>
        {block(
          'Scenarios (branching)',
          'A scenario changes some assumptions of the open plan without touching it; scenarios are kept inside the plan and saved with it.',
        )}
        {block(
          'Document actions',
          <ul className="m-0 pl-4">
            <li>New — start a plan in memory; the plan that was open is kept as the one backup.</li>
            <li>New from example — open one of the worked example households from Start a Plan.</li>
            <li>Open — read a plan file from disk.</li>
            <li>Save — write the plan back to the file it came from.</li>
            <li>Save As — choose a new file; that file becomes the current one.</li>
          </ul>,
        )}
        {block(
          'Recent files — row actions',
          'Open / Reload reads the file again; Rename changes the file and the plan name together; Reveal shows the file in its folder; Remove takes the row off the list and leaves the file alone.',
        )}
        {block(
          'Shared drives & conflict protection',
          'While a plan is open a small ".lock" file sits beside it naming who holds it. Opening a held plan asks first, and saving checks whether the file changed on disk since it was read, so two people never overwrite each other silently.',
          'training-file-sharing-section',
        )}
        {block(
          'Common pitfalls',
          'A plan that is not saved to a file yet lives only in this app until you use Save As. Deleting the open file from disk does not close the plan; save it again to keep it. A file moved outside the app is found again with Open.',
        )}
        <p className="m-0 mt-3 text-xs text-slate-500">Click outside or press ✕ to close this help.</p>
      </div>
    </div>
  );
}

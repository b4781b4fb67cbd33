// The two questions closing the main window may ask: a plan with no file yet, and a
// plan whose file is behind what is on screen.
import { useModalA11y } from '../components/useModalA11y';
import { baseName } from './ClientPrompts';

const SHADE = 'fixed inset-0 z-[60] flex items-center justify-center bg-black/50 p-4';
const BOX = 'w-full max-w-[30rem] rounded-xl bg-white p-5 shadow-2xl';
const PRIMARY = 'rounded-md bg-blue-600 px-3 py-2 text-sm text-white hover:bg-blue-700 disabled:opacity-50';
const SECONDARY =
  'rounded-md border border-slate-300 px-3 py-2 text-sm text-slate-700 hover:bg-slate-50 disabled:opacity-50';

/** A click outside it or Escape keeps working. */
export function SaveBeforeClosingPrompt({
  planName,
  onSaveAs,
  onCloseWithoutFile,
  onCancel,
}: {
  planName: string;
  onSaveAs: () => void;
  onCloseWithoutFile: () => void;
  onCancel: () => void;
}) {
  const ref = useModalA11y<HTMLDivElement>(onCancel);
  return (
    <div className={SHADE} onClick={onCancel}>
      <div
        ref={ref}
        role="dialog"
        aria-label="Save plan before closing"
        className={BOX}
        onClick={(e) => e.stopPropagation()}
      >
        <h2 className="m-0 text-lg font-semibold text-slate-900">Save your plan before closing?</h2>
        <p className="mt-3 text-sm text-slate-700">
          <strong>&ldquo;{planName}&rdquo;</strong> has not been saved to a file yet. Choose what to do:
        </p>
        <div className="mt-3 rounded-lg border border-blue-200 bg-blue-50 p-3">
          <div className="text-sm font-semibold text-slate-900">💾 Save to a file (recommended)</div>
          <p className="m-0 mt-1 text-xs text-slate-600">
            Pick a name and location for your plan file. The saved file will reload automatically the next time you open
            the app — it becomes your default plan.
          </p>
          <button type="button" className={`${PRIMARY} mt-2`} onClick={onSaveAs}>
            Save As…
          </button>
        </div>
        <p className="mt-3 text-xs text-slate-500" data-testid="exit-no-file-choices">
          <strong>Save As…</strong> writes the plan to a file you name; the app closes once it is saved.{' '}
          <strong>Close without a file</strong> closes the app now without making a file: the plan stays in this app and
          opens again next time. <strong>Cancel</strong> keeps the window open.
        </p>
        <div className="mt-4 flex flex-wrap justify-end gap-2">
          <button type="button" className={SECONDARY} onClick={onCloseWithoutFile}>
            Close without a file
          </button>
          <button type="button" className={SECONDARY} onClick={onCancel}>
            Cancel — keep working
          </button>
        </div>
      </div>
    </div>
  );
}

/** Escape and clicks outside do nothing: the user answers with a button. */
export function SaveBeforeQuittingPrompt({
  path,
  planName,
  busy,
  error,
  onKeepWorking,
  onSaveAndQuit,
  onQuitWithoutSaving,
}: {
  path: string;
  planName: string;
  busy: boolean;
  error: string | null;
  onKeepWorking: () => void;
  onSaveAndQuit: () => void;
  onQuitWithoutSaving: () => void;
}) {
  const ref = useModalA11y<HTMLDivElement>(() => {});
  return (
    <div className={SHADE}>
      <div ref={ref} role="dialog" aria-label="Save plan before quitting" className={BOX}>
        <h2 className="m-0 text-lg font-semibold text-slate-900">Save this plan before quitting?</h2>
        <p className="mt-0.5 font-mono text-xs text-slate-500">{baseName(path)}</p>
        <p className="mt-3 text-sm text-slate-700">
          <strong>{planName}</strong> has changes that are not saved to its plan file yet.
        </p>
        <p className="mt-2 text-sm text-slate-700">
          Save the plan before the app closes so the next session opens the current work.
        </p>
        {error !== null && (
          <div role="alert" className="mt-3 rounded-md border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-800">
            <strong>Save did not complete.</strong> {error} Keep the app open and try again.
          </div>
        )}
        {/* Saving comes first for the keyboard (it takes the focus) and last on screen. */}
        <div className="mt-4 flex flex-row-reverse flex-wrap gap-2">
          <button type="button" disabled={busy} className={PRIMARY} onClick={onSaveAndQuit}>
            {busy ? 'Saving…' : 'Save and quit'}
          </button>
          <button type="button" disabled={busy} className={SECONDARY} onClick={onKeepWorking}>
            Keep working
          </button>
          <button type="button" disabled={busy} className={SECONDARY} onClick={onQuitWithoutSaving}>
            Quit without saving
          </button>
        </div>
      </div>
    </div>
  );
}

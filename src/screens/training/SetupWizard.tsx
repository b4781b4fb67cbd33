// The setup wizard: a checklist of the ten screens to fill in, in order, when building
// a plan from a blank one. Ticks are the user's own; the dialog remembers them.
import { useEffect, useState } from 'react';
import { useNavigate } from 'react-router';
import { useModalA11y } from '../../components/useModalA11y';
import {
  dismissWizardBanner,
  pageWizardStore,
  readWizardProgress,
  SETUP_WIZARD_STEPS,
  setWizardStepDone,
  startWizard,
  updateWizardProgress,
  WIZARD_PROGRESS_EVENT,
  type WizardProgress,
} from '../../training/setupWizard';

/** The stored progress, following every change made in this window (and in others). */
export function useWizardProgress(): WizardProgress {
  const [store] = useState(pageWizardStore);
  const [value, setValue] = useState(() => readWizardProgress(store));
  useEffect(() => {
    const read = () => setValue(readWizardProgress(store));
    read();
    window.addEventListener(WIZARD_PROGRESS_EVENT, read);
    window.addEventListener('storage', read);
    return () => {
      window.removeEventListener(WIZARD_PROGRESS_EVENT, read);
      window.removeEventListener('storage', read);
    };
  }, [store]);
  return value;
}

export function SetupWizard({ onClose }: { onClose: () => void }) {
  const [store] = useState(pageWizardStore);
  const navigate = useNavigate();
  const ref = useModalA11y<HTMLDivElement>(onClose);
  useEffect(() => void startWizard(store), [store]);
  const progress = useWizardProgress();

  const total = SETUP_WIZARD_STEPS.length;
  const done = SETUP_WIZARD_STEPS.filter((s) => progress.completed.includes(s.id)).length;
  const percent = Math.round((done / total) * 100);
  const nextId = SETUP_WIZARD_STEPS.find((s) => !progress.completed.includes(s.id))?.id;

  return (
    <div
      className="fixed inset-0 z-[60] flex items-center justify-center bg-black/50 p-4"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <div
        ref={ref}
        aria-labelledby="setup-wizard-heading"
        className="flex max-h-[90vh] w-full max-w-2xl flex-col overflow-hidden rounded-xl bg-white shadow-2xl"
        data-testid="setup-wizard"
      >
        <div className="flex items-center gap-3 bg-blue-600 px-5 py-3 text-white">
          <h2 id="setup-wizard-heading" className="m-0 flex-1 text-base font-semibold">
            Setup wizard
          </h2>
          <span className="text-sm text-blue-100" data-testid="setup-wizard-count">
            {done}/{total} complete
          </span>
          <button
            type="button"
            className="rounded px-2 py-0.5 text-white hover:bg-blue-500"
            aria-label="Close setup wizard"
            title="Close setup wizard"
            onClick={onClose}
          >
            ✕
          </button>
        </div>
        <div
          role="progressbar"
          aria-valuemin={0}
          aria-valuemax={100}
          aria-valuenow={percent}
          aria-label={`${percent}% complete`}
          className="h-2 bg-blue-100"
        >
          <div className="h-full bg-blue-600 transition-all" style={{ width: `${percent}%` }} />
        </div>
        <ol className="m-0 flex-1 list-none space-y-2 overflow-y-auto p-4">
          {SETUP_WIZARD_STEPS.map((step, i) => {
            const ticked = progress.completed.includes(step.id);
            const n = i + 1;
            return (
              <li
                key={step.id}
                className={`flex gap-3 rounded-lg border p-3 ${
                  step.id === nextId ? 'border-blue-400 bg-blue-50' : 'border-slate-200'
                }`}
                data-wizard-step={step.id}
              >
                <input
                  type="checkbox"
                  className="mt-1 h-4 w-4"
                  checked={ticked}
                  aria-label={`Mark step ${n} ${ticked ? 'incomplete' : 'complete'}`}
                  onChange={(e) => setWizardStepDone(store, step.id, e.currentTarget.checked)}
                />
                <div className="min-w-0 flex-1">
                  <div className="flex items-center gap-2">
                    <span className="text-xs font-semibold tracking-wide text-slate-500 uppercase">Step {n}</span>
                    {step.id === nextId && (
                      <span className="rounded-full bg-blue-600 px-2 py-0.5 text-xs font-semibold text-white">
                        Next
                      </span>
                    )}
                  </div>
                  <h3 className={`m-0 text-sm font-semibold text-slate-900 ${ticked ? 'line-through opacity-60' : ''}`}>
                    {step.title}
                  </h3>
                  <p className="my-1 text-sm text-slate-700">{step.explanation}</p>
                  <button
                    type="button"
                    className="text-sm font-medium text-blue-700 hover:underline"
                    onClick={() => {
                      onClose();
                      void navigate(step.route);
                    }}
                  >
                    {step.linkLabel} →
                  </button>
                </div>
              </li>
            );
          })}
        </ol>
        <div className="flex flex-wrap items-center gap-2 border-t border-slate-200 px-4 py-3">
          <button
            type="button"
            className="rounded-md border border-slate-300 px-3 py-1.5 text-sm text-slate-700 hover:bg-slate-50"
            onClick={() => updateWizardProgress(store, { completed: [] })}
          >
            Reset progress
          </button>
          <button
            type="button"
            className="rounded-md border border-slate-300 px-3 py-1.5 text-sm text-slate-700 hover:bg-slate-50"
            onClick={() => updateWizardProgress(store, { completed: SETUP_WIZARD_STEPS.map((s) => s.id) })}
          >
            Mark all complete
          </button>
          <span className="flex-1" />
          <button
            type="button"
            className="rounded-md px-3 py-1.5 text-sm text-slate-600 hover:bg-slate-100"
            title="Hides the 'First time here?' banner on the Welcome page. Doesn't affect the floating Return-to-wizard pill (use the × on the pill to hide that)."
            onClick={() => {
              dismissWizardBanner(store);
              onClose();
            }}
          >
            Hide guided setup banner
          </button>
        </div>
      </div>
    </div>
  );
}

// The floating "Return to setup wizard" pill of the main window: while a started wizard
// has steps left, one click brings the checklist back from any screen. Its × sets the
// wizard back to not started (the ticks stay), which hides the pill.
import { useState } from 'react';
import { isWizardUnfinished, pageWizardStore, resetWizardStage, SETUP_WIZARD_STEPS } from '../../training/setupWizard';
import { SetupWizard, useWizardProgress } from './SetupWizard';

export function SetupWizardPill() {
  const progress = useWizardProgress();
  const [open, setOpen] = useState(false);
  const total = SETUP_WIZARD_STEPS.length;
  const done = SETUP_WIZARD_STEPS.filter((s) => progress.completed.includes(s.id)).length;
  if (open) return <SetupWizard onClose={() => setOpen(false)} />;
  if (!isWizardUnfinished(progress)) return null;
  return (
    <div
      className="fixed right-4 bottom-4 z-40 flex items-center overflow-hidden rounded-full bg-blue-600 text-sm text-white shadow-lg print:hidden"
      data-testid="setup-wizard-pill"
    >
      <button
        type="button"
        className="py-2 pr-2 pl-4 font-semibold hover:bg-blue-700"
        title="Open the setup wizard's checklist again"
        onClick={() => setOpen(true)}
      >
        ↩ Return to setup wizard
        <span className="ml-2 font-normal text-blue-100">
          {done}/{total}
        </span>
      </button>
      <button
        type="button"
        className="py-2 pr-3 pl-2 text-blue-100 hover:bg-blue-700 hover:text-white"
        aria-label="Hide the return-to-wizard pill"
        title="Hide this pill. Your ticks are kept."
        onClick={() => resetWizardStage(pageWizardStore())}
      >
        ×
      </button>
    </div>
  );
}

// The "First time here?" strip of the Help & Guide page in the main window: replaces
// the plan with a blank one and opens the setup wizard.
import { useState } from 'react';
import { ConfirmModal } from '../../components/Modals';
import { createBlankPlan } from '../../core/plan';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { saveBackup } from '../../storage';
import {
  clearSetupWizardProgress,
  pageWizardStore,
  SETUP_WIZARD_STEPS,
  shouldResumeWizard,
} from '../../training/setupWizard';
import { SetupWizard, useWizardProgress } from './SetupWizard';

export function SetupWizardPrompt() {
  const core = useCore();
  const { plan, openDocument } = usePlanStore();
  const progress = useWizardProgress();
  const [asking, setAsking] = useState(false);
  const [open, setOpen] = useState(false);
  const done = SETUP_WIZARD_STEPS.filter((s) => progress.completed.includes(s.id)).length;
  const hidden = done >= SETUP_WIZARD_STEPS.length || progress.dismissedCta;

  const start = () => {
    setAsking(false);
    clearSetupWizardProgress(pageWizardStore());
    // The plan on screen is kept as the one backup, as loading an example keeps it.
    saveBackup(plan, 'Replaced by a blank plan for the setup wizard');
    openDocument(createBlankPlan(core, 'My Plan', new Date().toISOString()), { path: null });
    setOpen(true);
  };

  return (
    <>
      {!hidden && (
        <div
          className="mt-4 flex flex-wrap items-center gap-3 rounded-lg border border-blue-200 bg-blue-50 px-4 py-3"
          data-testid="setup-wizard-prompt"
        >
          <div className="min-w-0 flex-1">
            <p className="m-0 text-sm font-semibold text-blue-900">First time here?</p>
            <p className="m-0 text-sm text-blue-900">
              Start your own plan from a blank one: a checklist of ten screens walks you through what to enter, in
              order.
            </p>
          </div>
          <button
            type="button"
            className="rounded-md bg-blue-600 px-3 py-1.5 text-sm font-semibold text-white hover:bg-blue-700"
            onClick={() => setAsking(true)}
          >
            Start setup wizard →
          </button>
        </div>
      )}
      {asking && (
        <ConfirmModal
          title="Start your own plan — clear current data?"
          body={
            <p className="m-0">
              All of the current plan’s data is replaced by a blank plan named “My Plan”. This cannot be undone — save
              the current plan to a file first if you may want it again.
            </p>
          }
          confirmLabel="Clear data and open wizard"
          danger
          onConfirm={start}
          onCancel={() => setAsking(false)}
        />
      )}
      {open && <SetupWizard onClose={() => setOpen(false)} />}
    </>
  );
}

/** The main window: a wizard started and left unfinished opens again once when the program starts. */
export function SetupWizardResume() {
  const [open, setOpen] = useState(() => shouldResumeWizard(pageWizardStore()));
  return open ? <SetupWizard onClose={() => setOpen(false)} /> : null;
}

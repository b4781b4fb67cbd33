// The Help & Guide page in the main window (/welcome), with the example plans that
// open in place of the plan on screen.
import { useMemo } from 'react';
import { useNavigate } from 'react-router';
import { buildExamplePlan, examplePlanMetas, type ExamplePlanMeta } from '../../core/plan';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { saveBackup } from '../../storage';
import { clearSetupWizardProgress, pageWizardStore } from '../../training/setupWizard';
import { ExamplePlanCard } from '../nav/ExamplePlanCard';
import { SetupWizardPrompt } from '../training/SetupWizardPrompt';
import { HelpGuidePage } from './HelpGuidePage';

function ExamplePlans() {
  const core = useCore();
  const { plan, openDocument } = usePlanStore();
  const navigate = useNavigate();
  const metas = useMemo(() => examplePlanMetas(core), [core]);
  const open = (meta: ExamplePlanMeta) => {
    // The plan on screen is kept as the one backup, as the Start a Plan hub keeps it.
    saveBackup(plan, `Loaded the example "${meta.title}"`);
    // An example is not the plan the wizard was building.
    clearSetupWizardProgress(pageWizardStore());
    openDocument(buildExamplePlan(core, meta.id), { path: null });
    void navigate('/');
  };
  return (
    <section className="mt-6" data-testid="guide-examples">
      <h3 className="m-0 text-base font-semibold text-slate-900" data-training-id="training-example-plans-heading">
        Try an example plan
      </h3>
      <p className="mt-1 text-sm text-slate-700">
        Each example is a whole household to explore; it opens in place of the plan on screen, which is kept as a
        backup, and is not saved to a file until you save it.
      </p>
      <div className="grid grid-cols-1 gap-3 sm:grid-cols-2 lg:grid-cols-3">
        {metas.map((m) => (
          <ExamplePlanCard key={m.id} meta={m} onClick={() => open(m)} />
        ))}
      </div>
    </section>
  );
}

export default function WelcomeScreen() {
  const { refData } = usePlanStore();
  return <HelpGuidePage examples={<ExamplePlans />} refData={refData} wizardPrompt={<SetupWizardPrompt />} />;
}

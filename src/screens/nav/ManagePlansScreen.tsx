// Manage plans: which plan is open, its file, and the plan files panel.
import { CommonScreenHeader } from '../../components';
import { Link } from 'react-router';
import { usePlanStore } from '../../state/PlanProvider';
import { PlanFilesPanel } from './PlanFilesPanel';

export default function ManagePlansScreen({ path }: { path: string; screen: string }) {
  const { plan, openDoc } = usePlanStore();
  const hasFile = openDoc.path !== null;
  return (
    <div className="take2-workspace-screen" data-route={path}>
      <CommonScreenHeader
        eyebrow="Client / Plan files"
        heading={<span data-training-id="training-manage-plans-heading">Manage plans</span>}
        question="Which client plan is open, and what should happen to it next?"
        summary="Keep the working plan, saved files, and branched possibilities organized without changing the client's numbers."
        actions={
          <Link to="/compare" className="text-sm font-semibold text-emerald-700">
            Compare plans
          </Link>
        }
        metrics={[
          { label: 'Open plan', value: plan.meta.planName, detail: 'Current working plan' },
          {
            label: 'File status',
            value: hasFile ? 'Connected' : 'Not saved',
            detail: openDoc.encrypted
              ? 'Password protected'
              : hasFile
                ? 'Saved plan file'
                : 'Choose Save As to create a file',
          },
          { label: 'People', value: plan.individuals.length, detail: 'Included in the household' },
          { label: 'Accounts', value: plan.investments.length, detail: 'Investment accounts in the plan' },
        ]}
      />
      <PlanFilesPanel />
    </div>
  );
}

// The compact family and legacy panel of the overview and the client workspace: the
// education and support commitments, and how far the estate directions have got, each
// a tile that opens its screen.
import { Link } from 'react-router';
import type { Plan } from '../../core/generated/plan';
import { useCore } from '../../state/core';
import { BENEFICIARY_FORM_BUCKETS } from './atDeath';
import { familyLegacyFigures } from './estate';
import { wholeDollars } from './format';

const count = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

export function FamilyLegacySummary({ plan }: { plan: Plan }) {
  const core = useCore();
  const f = familyLegacyFigures(
    core,
    plan,
    (date) => core.call<number | null>('yearOfDate', { date }),
    (b) => BENEFICIARY_FORM_BUCKETS.includes(b),
  );
  const years =
    f.firstYear === null || f.commitments === 0
      ? 'No commitments recorded'
      : f.firstYear === f.lastYear
        ? `Costs affect ${f.firstYear}`
        : `Costs affect ${f.firstYear}-${f.lastYear}`;
  const funding =
    f.commitments === 0
      ? null
      : f.linkedCommitments === 0
        ? 'Funded from normal plan resources'
        : `${f.linkedCommitments} of ${f.commitments} commitments link to an account`;
  const legacy = [
    f.goal.enabled ? `${wholeDollars(f.goal.amountTodayDollars)} goal for ${f.goal.kind}` : 'No bequest goal recorded',
    f.planningStarted
      ? `${count(f.unassignedAssets, 'asset needs', 'assets need')} direction`
      : 'Asset directions not started',
    f.formAccounts === 0
      ? 'No beneficiary-form accounts in the plan'
      : `${f.formsConfirmed} of ${f.formAccounts} beneficiary forms confirmed`,
    f.linkedHeirPlans > 0 ? count(f.linkedHeirPlans, 'linked heir plan', 'linked heir plans') : null,
  ];
  const tile =
    'block rounded-lg border border-slate-200 bg-white p-3 text-sm text-slate-700 no-underline hover:border-emerald-600';
  return (
    <section aria-label="Family and legacy plan context" className="flex flex-col gap-2">
      <h2 className="m-0 text-base font-semibold text-slate-800">Family and legacy</h2>
      <div className="grid grid-cols-1 gap-2 md:grid-cols-2">
        <Link to="/individuals?tab=children" aria-label="Open family, education and support planning" className={tile}>
          <div className="font-semibold">Family, education &amp; support</div>
          <div>
            {count(f.children, 'child', 'children')} ·{' '}
            {count(f.dependents, 'supported relative', 'supported relatives')}
          </div>
          <div className="text-xs text-slate-500">{[years, funding].filter(Boolean).join(' · ')}</div>
        </Link>
        <Link to="/estate" aria-label="Open estate and legacy planning" className={tile}>
          <div className="font-semibold">Estate &amp; legacy</div>
          <div>
            {count(f.heirs, 'heir or charity', 'heirs or charities')} · {count(f.trusts, 'trust', 'trusts')}
          </div>
          <div className="text-xs text-slate-500">{legacy.filter(Boolean).join(' · ')}</div>
        </Link>
      </div>
    </section>
  );
}

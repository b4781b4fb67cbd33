// Guided plan, step 4: what would make spending change — the plan's guardrails in
// dollars a month, read off the projection's first year with rails.
import { useMemo } from 'react';
import { logError } from '../../../app/diagnostics';
import { paycheckStatus } from '../../../core/practice';
import { useCore } from '../../../state/core';
import { currentYear, usePlanStore } from '../../../state/PlanProvider';
import { withNamedRefData } from '../../../workers/refData';
import { GuidedFrame, GuidedPanel, ScreenLink } from './GuidedFrame';
import { money } from './guidedText';

export default function GuidedGuardrailsScreen() {
  const core = useCore();
  const { plan, refData, result } = usePlanStore();
  const status = useMemo(() => {
    try {
      const named = withNamedRefData(core, { refData: refData as unknown }).refData;
      return paycheckStatus(core, plan, { currentYear }, named);
    } catch (e) {
      logError('guided.guardrails.paycheckStatus', e);
      return null;
    }
    // The projection is the core's own; a new result re-reads it.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [core, plan, refData, result]);

  const detail =
    status?.kind === 'otherPolicy'
      ? `This plan runs ${status.policyName}, which does not set rails.`
      : status?.kind === 'unavailable'
        ? status.reason
        : status === null
          ? 'The rails could not be read for this plan.'
          : undefined;
  const rails =
    status?.kind === 'guardrails' &&
    status.plannedAnnual !== undefined &&
    status.cutAnnual !== undefined &&
    status.raisedAnnual !== undefined
      ? [
          ['Spending today', status.plannedAnnual],
          ['If the lower rail is reached', status.cutAnnual],
          ['If the upper rail is reached', status.raisedAnnual],
        ]
      : null;

  return (
    <GuidedFrame
      heading="Explore your spending guardrails"
      headingTrainingId="training-guided-guardrails-heading"
      question="What would make our spending change?"
      detail={detail}
      action={<ScreenLink to="/spending-guardrails">Open Spending Guardrails</ScreenLink>}
      previous={{ route: '/guided/capacity', label: 'Spending capacity' }}
      next={{ route: '/guided/tax-smart', label: 'Make income tax-smart' }}
    >
      <GuidedPanel title="Where this plan stands" trainingId="training-guided-guardrails-position">
        {rails === null ? (
          <p className="m-0 text-sm text-slate-700">
            No rails for this plan yet. <ScreenLink to="/withdrawal-strategy">Choose a spending policy</ScreenLink>
          </p>
        ) : (
          <dl className="m-0 grid grid-cols-1 gap-3 sm:grid-cols-3" data-testid="guided-rails">
            {rails.map(([label, annual]) => (
              <div key={label as string} className="rounded border border-slate-200 p-3">
                <dt className="text-xs text-slate-500">{label}</dt>
                <dd className="m-0 text-lg font-semibold tabular-nums">{`${money(Math.round((annual as number) / 12))} / mo`}</dd>
              </div>
            ))}
          </dl>
        )}
      </GuidedPanel>
    </GuidedFrame>
  );
}

// Guided plan, step 1: what the household can fund retirement from — investment
// balances by tax family and the recurring income streams, in today's dollars.
import { usePlanStore } from '../../../state/PlanProvider';
import { GuidedFrame, GuidedPanel, ScreenLink } from './GuidedFrame';
import { compactUsd } from '../guardrailTrack';
import { money } from './guidedText';
import { useGuidedNumbers } from './useGuidedNumbers';

const SHARES = [
  { key: 'taxable', label: 'Taxable', color: 'bg-blue-500' },
  { key: 'taxDeferred', label: 'Tax-deferred', color: 'bg-amber-500' },
  { key: 'taxFree', label: 'Tax-free', color: 'bg-emerald-500' },
] as const;

export default function GuidedResourcesScreen() {
  const { plan, refData, result } = usePlanStore();
  const { resources } = useGuidedNumbers(plan, refData, result, false);
  const percent = {
    taxable: resources.taxablePercent,
    taxDeferred: resources.taxDeferredPercent,
    taxFree: resources.taxFreePercent,
  };
  return (
    <GuidedFrame
      heading="Start with the resources you have"
      headingTrainingId="training-guided-resources-heading"
      question="What resources can fund retirement?"
      action={<ScreenLink to="/quick-entry">Add resource</ScreenLink>}
      next={{ route: '/guided/core-plan', label: 'Continue to core plan' }}
    >
      <GuidedPanel
        title="Available resources"
        hint="Today's dollars"
        action={<ScreenLink to="/quick-entry">Quick update</ScreenLink>}
        trainingId="training-guided-resources-list"
      >
        <table className="w-full border-collapse text-sm" data-testid="guided-resources-table">
          <thead>
            <tr className="border-b border-slate-200 text-left text-xs text-slate-500">
              <th className="py-1 pr-3 font-medium">Resource</th>
              <th className="py-1 pr-3 font-medium">Owner</th>
              <th className="py-1 text-right font-medium">Amount</th>
            </tr>
          </thead>
          <tbody>
            {[
              ['Taxable investments', resources.taxable],
              ['Traditional retirement accounts', resources.taxDeferred],
              // Roth, HSA and 529 balances together: the tax-free family, not Roth alone.
              ['Tax-free accounts (Roth, HSA, 529)', resources.taxFree],
            ].map(([label, amount]) => (
              <tr key={label} className="border-b border-slate-100">
                <td className="py-1.5 pr-3">{label}</td>
                <td className="py-1.5 pr-3 text-slate-600">Joint</td>
                <td className="py-1.5 text-right tabular-nums">{money(amount as number)}</td>
              </tr>
            ))}
            {resources.streams.map((s, i) => (
              <tr key={`${s.description}-${i}`} className="border-b border-slate-100">
                <td className="py-1.5 pr-3">{s.description}</td>
                <td className="py-1.5 pr-3 text-slate-600">{s.owner}</td>
                <td className="py-1.5 text-right tabular-nums">{`${money(s.annual)} / yr`}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </GuidedPanel>
      <GuidedPanel title="Resources at a glance" trainingId="training-guided-resources-glance">
        <div className="flex flex-col gap-3">
          <div
            className="flex h-4 w-full overflow-hidden rounded bg-slate-100"
            role="img"
            aria-label="Investable assets by tax family"
          >
            {SHARES.map((s) => (
              <div key={s.key} className={s.color} style={{ width: `${percent[s.key]}%` }} />
            ))}
          </div>
          <div className="flex flex-wrap gap-4 text-sm text-slate-700">
            {SHARES.map((s) => (
              <span key={s.key} className="flex items-center gap-1.5">
                <span className={`inline-block h-3 w-3 rounded-sm ${s.color}`} />
                {`${s.label} ${percent[s.key]}%`}
              </span>
            ))}
          </div>
          <dl className="m-0 grid grid-cols-2 gap-3">
            <div>
              <dt className="text-xs text-slate-500">Investable assets</dt>
              <dd className="m-0 text-xl font-semibold" data-testid="guided-investable">
                {compactUsd(resources.total)}
              </dd>
            </div>
            <div>
              <dt className="text-xs text-slate-500">Recurring income before taxes</dt>
              <dd className="m-0 text-xl font-semibold">{`${money(resources.recurringAnnual)} / yr`}</dd>
            </div>
          </dl>
        </div>
      </GuidedPanel>
    </GuidedFrame>
  );
}

// Guided plan, step 5: how the income is drawn and taxed — the plan as it stands
// against a recommendation only a strategy search can make, this year's sourcing, the
// withdrawal order and the Roth conversion settings.
import { useMemo, useState, type ReactNode } from 'react';
import { Link } from 'react-router';
import { Button, HoverTip, TabStrip } from '../../../components';
import { bucketLabel } from '../../../core/guided';
import type { Plan } from '../../../core/generated/plan';
import { useCore } from '../../../state/core';
import { usePlanStore } from '../../../state/PlanProvider';
import { GuidedFrame, GuidedPanel, LINK, ScreenLink } from './GuidedFrame';
import { compactUsd } from '../guardrailTrack';
import { conversionTarget, conversionWindow, distributionOrder, money } from './guidedText';
import { useGuidedNumbers, type GuidedFigures } from './useGuidedNumbers';

type Tab = 'comparison' | 'sourcing' | 'conversion';
const TABS = [
  { id: 'comparison', label: 'Strategy comparison' },
  { id: 'sourcing', label: 'Income sourcing' },
  { id: 'conversion', label: 'Roth conversion' },
];

export default function GuidedTaxSmartScreen() {
  const { plan, refData, result } = usePlanStore();
  const g = useGuidedNumbers(plan, refData, result);
  const [tab, setTab] = useState<Tab>('comparison');
  const capacity = g.numbers.capacityMonthly;
  return (
    <GuidedFrame
      heading="Make the income plan tax-smart"
      headingTrainingId="training-guided-tax-smart-heading"
      question={
        capacity === null
          ? 'How can we fund this lifestyle after tax?'
          : `How can we spend ${money(capacity)} per month after tax?`
      }
      action={<ScreenLink to="/strategy-search">Run strategy search</ScreenLink>}
    >
      <TabStrip tabs={TABS} active={tab} onChange={(id) => setTab(id as Tab)} />
      {tab === 'comparison' && <Comparison plan={plan} g={g} />}
      {tab === 'sourcing' && <Sourcing g={g} />}
      {tab === 'conversion' && (
        <GuidedPanel title="Roth conversion" action={<ScreenLink to="/roth-conversion">Roth Conversion</ScreenLink>}>
          <ConversionSummary plan={plan} g={g} />
        </GuidedPanel>
      )}
      <DistributionOrder plan={plan} />
      <GuidedPanel
        title="Conversion window"
        hover="Convert before required distributions begin."
        trainingId="training-guided-tax-smart-conversion"
      >
        <ConversionSummary plan={plan} g={g} />
      </GuidedPanel>
      <div className="flex items-center justify-between border-t border-slate-200 pt-3">
        <Link className={LINK} to="/guided/guardrails">
          ← Guardrails
        </Link>
        <HoverTip text="Apply is available once a strategy has been run. Vel recommends; the household decides.">
          <span>
            <Button variant="primary" disabled>
              Apply strategy to plan
            </Button>
          </span>
        </HoverTip>
      </div>
    </GuidedFrame>
  );
}

function Comparison({ plan, g }: { plan: Plan; g: GuidedFigures }) {
  const converts = plan.retirement.rothConversion.strategy !== 'none';
  const figure = (v: number | null) => (v === null ? '—' : compactUsd(v));
  return (
    <div className="grid grid-cols-1 gap-3 md:grid-cols-2" data-training-id="training-guided-tax-smart-comparison">
      <div className="rounded-lg border border-slate-200 bg-white p-4">
        <div className="flex items-center gap-2">
          <span className="font-semibold text-slate-800">Current approach</span>
          <HoverTip
            text={`The plan as it stands — its own withdrawal order and ${converts ? 'its configured conversions' : 'no conversions'}.`}
          >
            <span className="cursor-help rounded-full bg-slate-100 px-2 py-0.5 text-xs text-slate-700">Baseline</span>
          </HoverTip>
        </div>
        <dl className="m-0 mt-3 grid grid-cols-2 gap-3">
          <div>
            <dt className="text-xs text-slate-500">Lifetime taxes</dt>
            <dd className="m-0 text-xl font-semibold" data-testid="guided-lifetime-taxes">
              {figure(g.totalTaxes)}
            </dd>
          </div>
          <div>
            <dt className="text-xs text-slate-500">Net legacy</dt>
            <dd className="m-0 text-xl font-semibold">{figure(g.terminalBalance)}</dd>
          </div>
        </dl>
      </div>
      <div className="rounded-lg border border-dashed border-slate-300 bg-slate-50 p-4">
        <div className="flex items-center gap-2">
          <span className="font-semibold text-slate-800">Recommended strategy</span>
          <span className="rounded-full bg-amber-100 px-2 py-0.5 text-xs text-amber-800">Not run yet</span>
        </div>
        <p className="mt-3 mb-2 text-sm text-slate-700">
          <HoverTip text="Until the search has run, Vel will not show a recommendation it did not compute.">
            <span className="cursor-help underline decoration-dotted">No recommendation until the search runs.</span>
          </HoverTip>
        </p>
        <ScreenLink to="/strategy-search">Open Strategy Search</ScreenLink>
      </div>
    </div>
  );
}

function Sourcing({ g }: { g: GuidedFigures }) {
  const y = g.yearOne;
  return (
    <GuidedPanel
      title="Income sourcing"
      hint={y ? `Age ${y.age}` : undefined}
      action={<ScreenLink to="/withdrawal-strategy">Withdrawal Strategy</ScreenLink>}
    >
      {!y ? (
        <p className="m-0 text-sm text-slate-600">Run a projection to see this year’s sourcing.</p>
      ) : (
        <table className="w-full border-collapse text-sm">
          <tbody>
            {[
              ...y.incomeRows.map((r) => [r.label, money(r.amount)]),
              ['Portfolio withdrawal', money(y.withdrawal)],
              ['Taxes', `−${money(y.tax)}`],
            ].map(([label, value]) => (
              <tr key={label} className="border-b border-slate-100">
                <td className="py-1.5 pr-3">{label}</td>
                <td className="py-1.5 text-right tabular-nums">{value}</td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </GuidedPanel>
  );
}

function DistributionOrder({ plan }: { plan: Plan }) {
  const core = useCore();
  const strategy = plan.retirement.withdrawalStrategy;
  const order = useMemo(() => distributionOrder(strategy), [strategy]);
  const labels = useMemo(() => order.steps.map((s) => bucketLabel(core, s.bucket)), [core, order]);
  return (
    <GuidedPanel
      title="Distribution order"
      hover={order.hover}
      hint={order.hint ?? undefined}
      action={<ScreenLink to="/withdrawal-strategy">Edit order</ScreenLink>}
      trainingId="training-guided-tax-smart-order"
    >
      {order.other ? (
        <p className="m-0 text-sm text-slate-700">
          <ScreenLink to="/withdrawal-strategy" plain>
            See Withdrawal Strategy
          </ScreenLink>{' '}
          — this plan runs a strategy not summarised here
        </p>
      ) : (
        <ol className="m-0 flex list-decimal flex-col gap-1.5 pl-5 text-sm text-slate-700">
          {order.steps.map((s, i) => (
            <li key={`${s.bucket}-${i}`}>
              <span className="font-medium text-slate-800">{labels[i]}</span>{' '}
              <span className="text-slate-500">{s.note}</span>
            </li>
          ))}
        </ol>
      )}
    </GuidedPanel>
  );
}

function Row({ label, children }: { label: ReactNode; children: ReactNode }) {
  return (
    <div className="flex justify-between gap-3 border-b border-slate-100 py-1.5 text-sm">
      <dt className="text-slate-600">{label}</dt>
      <dd className="m-0 text-right font-medium text-slate-800">{children}</dd>
    </div>
  );
}

function ConversionSummary({ plan, g }: { plan: Plan; g: GuidedFigures }) {
  const r = plan.retirement.rothConversion;
  if (r.strategy === 'none')
    return (
      <p className="m-0 text-sm text-slate-700">
        <HoverTip text="A conversion window, target bracket and IRMAA check appear here once a strategy is set.">
          <span className="cursor-help underline decoration-dotted">This plan converts nothing.</span>
        </HoverTip>{' '}
        Set a strategy on{' '}
        <ScreenLink to="/roth-conversion" plain>
          Roth Conversion
        </ScreenLink>
        .
      </p>
    );
  const y = g.yearOne;
  return (
    <dl className="m-0">
      <Row label="Window">{conversionWindow(r)}</Row>
      <Row label="Target">{conversionTarget(r)}</Row>
      <Row label="Annual cap">{r.annualCapTodayDollars == null ? 'None' : money(r.annualCapTodayDollars)}</Row>
      <Row label={y ? `Converted in ${y.year}` : 'Converted'}>{y ? money(y.conversion) : '—'}</Row>
      {r.strategy === 'fillIrmaaThreshold' && (
        <p className="mt-2 mb-0 text-sm text-slate-700">
          <HoverTip text="So a small income surprise does not push the household over the tier.">
            <span className="cursor-help underline decoration-dotted">{`Conversions stop ${money(r.irmaaSafetyBuffer)} short of the tier.`}</span>
          </HoverTip>
        </p>
      )}
    </dl>
  );
}

// Guided plan, step 3: how much the plan can support — the living-standard solve over
// this year's budget — where this year's money comes from, and spending over time.
import { HoverTip } from '../../../components';
import { usePlanStore } from '../../../state/PlanProvider';
import { CardRow, GuidedFrame, GuidedPanel, MetricCard, ScreenLink } from './GuidedFrame';
import { barPercent, money, overTimeIndices } from './guidedText';
import { useGuidedNumbers, type GuidedFigures } from './useGuidedNumbers';

function capacityLabel(g: GuidedFigures): string {
  if (g.numbers.floorInfeasible) return 'the plan cannot fund the essentials floor';
  if (g.numbers.capacityMonthly !== null) return 'per month, after tax';
  if (g.solving) return 'solving the living standard…';
  if (g.solveFailed) return 'the living-standard solve failed';
  return 'run a projection to solve this';
}

export default function GuidedCapacityScreen() {
  const { plan, refData, result } = usePlanStore();
  const g = useGuidedNumbers(plan, refData, result);
  const n = g.numbers;
  return (
    <GuidedFrame
      heading="Here is what the plan can support"
      headingTrainingId="training-guided-capacity-heading"
      question="How much can we spend?"
      action={<ScreenLink to="/print">Share summary</ScreenLink>}
      previous={{ route: '/guided/core-plan', label: 'Core plan' }}
      next={{ route: '/guided/guardrails', label: 'Explore guardrails' }}
    >
      <CardRow>
        <MetricCard
          title="Spending capacity"
          value={n.capacityMonthly === null ? 'Not yet' : money(n.capacityMonthly)}
          label={capacityLabel(g)}
          hover={
            n.capacityMonthly === null
              ? undefined
              : 'The plan supports this amount while reserving the goals already included.'
          }
          accent="green"
          trainingId="training-guided-capacity-answer"
          testId="guided-capacity"
        />
        <MetricCard
          title="This year's income and withdrawals"
          value={n.grossMonthly === null ? '—' : money(n.grossMonthly)}
          label="per month, before tax"
          accent="blue"
          testId="guided-gross"
        />
        <MetricCard
          title="Room above baseline"
          value={n.roomMonthly === null ? '—' : money(n.roomMonthly)}
          label="per month of flexibility"
          accent="teal"
          testId="guided-room"
        />
      </CardRow>
      <Sourcing g={g} />
      <OverTime g={g} />
    </GuidedFrame>
  );
}

const FLOW_BOX = 'flex flex-col rounded border px-3 py-2 text-sm';

function Sourcing({ g }: { g: GuidedFigures }) {
  const y = g.yearOne;
  return (
    <GuidedPanel
      title="Where this year's income comes from"
      hint={y ? `Age ${y.age}` : undefined}
      action={
        y ? <span className="text-sm text-slate-600">{`${money(y.incomeTotal + y.withdrawal)} gross`}</span> : undefined
      }
      trainingId="training-guided-capacity-sourcing"
    >
      {!y ? (
        <p className="m-0 text-sm text-slate-600">Run a projection to see this year&apos;s sourcing.</p>
      ) : (
        <div className="flex flex-col gap-3">
          <div className="flex flex-wrap items-stretch gap-2" data-testid="guided-sourcing-flow">
            {y.incomeRows.map((r) => (
              <div key={r.label} className={`${FLOW_BOX} border-emerald-300 bg-emerald-50`}>
                <span className="text-xs text-slate-600">{r.label}</span>
                <span className="font-semibold tabular-nums">{money(r.amount)}</span>
              </div>
            ))}
            <div className={`${FLOW_BOX} border-blue-300 bg-blue-50`}>
              <span className="text-xs text-slate-600">Portfolio</span>
              <span className="font-semibold tabular-nums">{money(y.withdrawal)}</span>
            </div>
            <span className="self-center text-slate-400" aria-hidden>
              →
            </span>
            <div className={`${FLOW_BOX} border-rose-300 bg-rose-50`}>
              <span className="text-xs text-slate-600">taxes</span>
              <span className="font-semibold tabular-nums">{money(y.tax)}</span>
            </div>
            <span className="self-center text-slate-400" aria-hidden>
              →
            </span>
            <div className={`${FLOW_BOX} border-slate-400 bg-white`}>
              <span className="text-xs text-slate-600">Spendable cash</span>
              <strong className="text-lg tabular-nums">{money(y.budget)}</strong>
            </div>
          </div>
          {y.conversion > 0 && (
            <p className="m-0 text-sm text-slate-700">
              <HoverTip text="A conversion moves money between the household's own accounts, so it is not income above — but it is taxed.">
                <span className="cursor-help underline decoration-dotted">{`Taxes include ${money(y.conversion)} Roth conversion.`}</span>
              </HoverTip>
            </p>
          )}
          {y.reinvested > 0 && (
            <p className="m-0 text-sm text-slate-700">{`${money(y.reinvested)} above this year’s need is reinvested.`}</p>
          )}
          <div className="flex flex-wrap gap-4 text-xs text-slate-600">
            <span className="flex items-center gap-1.5">
              <span className="inline-block h-3 w-3 rounded-sm bg-emerald-300" />
              Reliable income
            </span>
            <span className="flex items-center gap-1.5">
              <span className="inline-block h-3 w-3 rounded-sm bg-blue-300" />
              Portfolio withdrawals
            </span>
            <span className="flex items-center gap-1.5">
              <span className="inline-block h-3 w-3 rounded-sm bg-rose-300" />
              Taxes
            </span>
          </div>
        </div>
      )}
    </GuidedPanel>
  );
}

function OverTime({ g }: { g: GuidedFigures }) {
  const points = overTimeIndices(g.series.length).map((i) => g.series[i]);
  const largest = Math.max(1, ...points.map((p) => p.spending));
  return (
    <GuidedPanel
      title="Spending over time"
      hint="Per month, today's dollars"
      action={<ScreenLink to="/guided/guardrails">What could change this?</ScreenLink>}
      trainingId="training-guided-capacity-over-time"
    >
      {points.length === 0 ? (
        <p className="m-0 text-sm text-slate-600">Run a projection to see capacity over time.</p>
      ) : (
        <ul className="m-0 flex list-none flex-col gap-2 p-0" data-testid="guided-over-time">
          {points.map((p) => (
            <li key={p.year} className="flex items-center gap-3 text-sm">
              <span className="w-16 text-slate-600">{`Age ${p.age}`}</span>
              <span className="h-3 flex-1 rounded bg-slate-100">
                <span
                  className="block h-3 rounded bg-teal-500"
                  style={{ width: `${barPercent(p.spending, largest)}%` }}
                />
              </span>
              <span className="w-20 text-right tabular-nums">{money(p.spending)}</span>
            </li>
          ))}
        </ul>
      )}
    </GuidedPanel>
  );
}

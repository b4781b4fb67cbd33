// Guided plan, step 2: what the plan has to pay for — the everyday budget, the
// time-bounded goals, the legacy goal — and how spending runs across the years.
import { Area, AreaChart, CartesianGrid, ReferenceLine, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts';
import { usePlanStore } from '../../../state/PlanProvider';
import { CardRow, GuidedFrame, GuidedPanel, MetricCard, ScreenLink } from './GuidedFrame';
import { compactUsd } from '../guardrailTrack';
import { money, thousandsAxis } from './guidedText';
import { useGuidedNumbers } from './useGuidedNumbers';

export default function GuidedCorePlanScreen() {
  const { plan, refData, result } = usePlanStore();
  const g = useGuidedNumbers(plan, refData, result, false);
  const events = plan.oneTimeEvents;
  const temporary = events.reduce((sum, e) => sum + e.amountTodayDollars, 0);
  const named = events.slice(0, 3).map((e) => e.description);
  const goal = plan.retirement.bequestGoal;
  const legacy = goal.enabled ? goal.amountTodayDollars : 0;
  const baseline = g.numbers.baselineMonthly;

  const ingredients = [
    ...plan.income.flatMap((s) =>
      s.kind === 'recurring' ? [`${s.description || 'Income'} begins in ${s.startYear}`] : [],
    ),
    ...events
      .filter((e) => e.description.trim() !== '')
      .slice(0, 2)
      .map((e) => `${e.description} in ${e.year}`),
    ...(goal.enabled && goal.amountTodayDollars > 0 ? ['Legacy floor is included in the plan'] : []),
  ];
  // At most six lines; the medical-cost line is always among them.
  const lines = [...ingredients.slice(0, 5), 'Medical costs grow separately from inflation'];

  return (
    <GuidedFrame
      heading="Build the core plan"
      headingTrainingId="training-guided-core-plan-heading"
      question="What needs to happen in this plan?"
      action={<ScreenLink to="/budget">Add goal</ScreenLink>}
      previous={{ route: '/guided/resources', label: 'Resources' }}
      next={{ route: '/guided/capacity', label: 'See spending capacity' }}
    >
      <CardRow>
        <MetricCard
          title="Baseline lifestyle"
          value={baseline === null ? '—' : money(baseline)}
          label="per month, after tax"
          hover="Everything the plan pays this year, after tax."
          accent="blue"
          trainingId="training-guided-core-plan-baseline"
          testId="guided-baseline"
        >
          <ScreenLink to="/budget">Edit expenses</ScreenLink>
        </MetricCard>
        <MetricCard
          title="Temporary goals"
          value={compactUsd(temporary)}
          label={named.length > 0 ? named.join(', ') : 'time-bounded commitments'}
          accent="teal"
        >
          <ScreenLink to="/budget">View schedule</ScreenLink>
        </MetricCard>
        <MetricCard
          title="Legacy goal"
          value={compactUsd(legacy)}
          label={g.lastAge === null ? 'target estate at the end of the plan' : `target estate at age ${g.lastAge}`}
          accent="green"
        >
          <ScreenLink to="/estate">Edit legacy goal</ScreenLink>
        </MetricCard>
      </CardRow>
      <GuidedPanel
        title="Goal timeline"
        hover="Commitments beyond ordinary monthly spending."
        action={
          <span className="text-sm text-slate-600">{g.lastAge === null ? 'Full horizon' : `To age ${g.lastAge}`}</span>
        }
        trainingId="training-guided-core-plan-timeline"
      >
        {g.series.length === 0 ? (
          <p className="m-0 text-sm text-slate-600">Run a projection to see the timeline.</p>
        ) : (
          <div style={{ height: 260 }}>
            <ResponsiveContainer width="100%" height="100%">
              <AreaChart data={g.series} margin={{ top: 10, right: 16, bottom: 0, left: 0 }}>
                <CartesianGrid strokeDasharray="3 3" stroke="#e2e8f0" />
                <XAxis dataKey="age" tick={{ fontSize: 12 }} />
                <YAxis tickFormatter={thousandsAxis} tick={{ fontSize: 12 }} width={48} />
                <Tooltip
                  labelFormatter={(age) => `Age ${age}`}
                  formatter={(v) => [money(Number(v)), 'Projected spending']}
                />
                <Area
                  type="monotone"
                  dataKey="spending"
                  name="Projected spending"
                  stroke="#0d9488"
                  fill="#99f6e4"
                  isAnimationActive={false}
                />
                {baseline !== null && (
                  <ReferenceLine
                    y={baseline}
                    stroke="#2563eb"
                    strokeDasharray="4 4"
                    label={{ value: 'Baseline lifestyle', position: 'insideTopRight', fontSize: 12, fill: '#1d4ed8' }}
                  />
                )}
              </AreaChart>
            </ResponsiveContainer>
          </div>
        )}
      </GuidedPanel>
      <GuidedPanel title="Plan ingredients" action={<ScreenLink to="/zazeraz">Open plan details</ScreenLink>}>
        <ul className="m-0 flex list-none flex-col gap-1.5 p-0 text-sm text-slate-700">
          {lines.map((line, i) => (
            <li key={`${line}-${i}`} className="flex gap-2">
              <span className="text-emerald-600" aria-hidden>
                ✓
              </span>
              {line}
            </li>
          ))}
        </ul>
      </GuidedPanel>
    </GuidedFrame>
  );
}

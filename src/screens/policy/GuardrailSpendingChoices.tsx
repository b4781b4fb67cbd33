// Explore spending choices: a scenario pad for another monthly spending level and rail
// adjustments, carried to But What If as what-if changes. It never changes the plan.
import { useMemo, useState } from 'react';
import { useNavigate } from 'react-router';
import { Button, SectionPanel } from '../../components';
import { guardrailSeedChanges, type GuardrailReading } from '../../core/guardrails';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { padRange, positionHighlighted, startingPositions, usd, type StartingPosition } from './guardrailTrack';

const TONE: Record<StartingPosition['tone'], string> = {
  healthy: 'border-emerald-300',
  current: 'border-slate-400',
  warning: 'border-amber-300',
  neutral: 'border-slate-200',
};

function SliderRow(p: {
  label: string;
  sub: string;
  value: number;
  min: number;
  max: number;
  step: number;
  onChange: (v: number) => void;
}) {
  return (
    <div className="grid items-center gap-2 sm:grid-cols-[12rem_1fr_6rem]">
      <div>
        <div className="text-sm font-medium">{p.label}</div>
        <div className="text-xs text-slate-500">{p.sub}</div>
      </div>
      <input
        type="range"
        aria-label={p.label}
        min={p.min}
        max={p.max}
        step={p.step}
        value={p.value}
        onChange={(e) => p.onChange(Number(e.target.value))}
      />
      <div className="text-right text-sm tabular-nums">{usd(p.value)}</div>
    </div>
  );
}

export function GuardrailSpendingChoices({ reading, onCancel }: { reading: GuardrailReading; onCancel: () => void }) {
  const core = useCore();
  const { plan } = usePlanStore();
  const navigate = useNavigate();
  // A plan already past a trigger spends outside the trigger spends: the slider reaches
  // today's spending too, so that it shows the value the pad holds.
  const range = padRange(reading);
  const initial = {
    spending: reading.plannedMonthly,
    lower: Math.max(0, reading.plannedMonthly - reading.cutMonthly),
    upper: Math.max(0, reading.raiseMonthly - reading.plannedMonthly),
  };
  const [spending, setSpending] = useState(initial.spending);
  const [lower, setLower] = useState(initial.lower);
  const [upper, setUpper] = useState(initial.upper);
  const changed = spending !== initial.spending || lower !== initial.lower || upper !== initial.upper;
  const seedChanges = useMemo(
    () => guardrailSeedChanges(core, plan, reading, spending, lower),
    [core, plan, reading, spending, lower],
  );
  // A change travels when the spending moved, or when a moved lower rail is carried as the
  // policy's own adjustment (rate rails only); a moved upper rail never travels.
  const travels =
    seedChanges.some((c) => c.kind === 'spendingChange') ||
    (lower !== initial.lower && seedChanges.some((c) => c.kind === 'spendingPolicy'));
  const target = reading.targetMonthly;
  const riskRails = reading.band.trigger === 'risk';

  let summary: string;
  if (target === null)
    summary = `a cut would take spending to ${usd(Math.max(0, spending - lower))} and a raise to ${usd(spending + upper)}.`;
  else if (spending > target)
    summary = `this plan spends ${usd(spending - target)} a month above its balanced target. A cut would take it to ${usd(Math.max(0, spending - lower))}.`;
  else
    summary = `this plan spends ${usd(target - spending)} a month below its balanced target, leaving more room before a cut is indicated.`;

  return (
    <div className="space-y-4">
      <div
        className="flex flex-wrap items-start justify-between gap-4 rounded-lg border border-teal-200 bg-teal-50 p-4 text-sm"
        data-training-id="training-guardrails-explore"
      >
        <div>
          <div className="text-xs font-semibold uppercase tracking-wide text-teal-800">Planning scenario</div>
          <p className="m-0 mt-1">
            Explore the tradeoff between <strong>income today</strong> and the room available before a future spending
            adjustment.
          </p>
        </div>
        <div className="ml-auto text-right">
          <div className="text-xs text-slate-500">Editing mode</div>
          <div className="font-semibold">Scenario</div>
          <div className="text-xs text-slate-600">
            Nothing changes in the client plan until you apply this scenario.
          </div>
        </div>
      </div>
      <SectionPanel
        title="Set the initial spending choice"
        hint="Use this with the household. It translates a preference into an income experience."
      >
        <div className="space-y-3">
          <SliderRow
            label="Monthly spending"
            sub="Before tax"
            value={spending}
            min={Math.min(range.lo, reading.plannedMonthly)}
            max={Math.max(range.hi, reading.plannedMonthly)}
            step={50}
            onChange={setSpending}
          />
          <SliderRow
            label="Lower-rail adjustment"
            sub="If a cut is called for"
            value={lower}
            min={0}
            max={range.lowerMax}
            step={20}
            onChange={setLower}
          />
          <SliderRow
            label="Upper-rail adjustment"
            sub="If a raise is called for"
            value={upper}
            min={0}
            max={range.upperMax}
            step={20}
            onChange={setUpper}
          />
        </div>
      </SectionPanel>
      <SectionPanel
        title="Starting-position comparison"
        hint="Choose the story that best fits the client conversation."
      >
        <div className="grid gap-3 sm:grid-cols-2 lg:grid-cols-4">
          {startingPositions(reading).map((p) => {
            const on = positionHighlighted(p, spending);
            return (
              <button
                key={p.key}
                type="button"
                aria-pressed={on}
                onClick={() => setSpending(p.monthly)}
                className={`rounded-lg border-2 p-3 text-left text-sm ${TONE[p.tone]} ${on ? 'bg-teal-50 ring-2 ring-teal-600' : 'bg-white'}`}
              >
                <div className="font-semibold">{p.label}</div>
                <div className="text-lg tabular-nums">{usd(p.monthly)}</div>
                <div className="text-xs text-slate-600">{p.note}</div>
              </button>
            );
          })}
        </div>
      </SectionPanel>
      <p className="m-0 text-sm" data-testid="guardrail-pad-summary">
        At {usd(spending)} per month, {summary}
      </p>
      <div className="flex flex-wrap items-center justify-between gap-3 border-t border-slate-200 pt-3">
        <p className="m-0 text-sm text-slate-600">
          {changed ? 'Nothing here has touched the plan.' : 'This scenario matches the household plan.'}
        </p>
        <div className="flex gap-2">
          <Button size="sm" variant="secondary" onClick={onCancel}>
            Cancel
          </Button>
          <Button
            size="sm"
            disabled={!travels}
            onClick={() => void navigate('/but-what-if', { state: { seedChanges } })}
          >
            Take this to But What If →
          </Button>
        </div>
      </div>
      <p className="m-0 text-xs text-slate-500">
        But What If is where a scenario lives: stack a bad market decade or a care event on top of this one, and apply
        it there when you are ready. Nothing reaches the plan until you do.
        {riskRails
          ? ' On this policy the two adjustments are solved rather than set, so the spending level is what travels — the rails recompute their own moves from it.'
          : ' The spending level and the adjustment travel together.'}
      </p>
    </div>
  );
}

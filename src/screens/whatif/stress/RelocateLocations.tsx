// The relocate tab's locations of the selected state: the statewide average and its
// metro areas by regional price parity, the budget at the chosen one's cost of living,
// and on request the cost of living and the total tax over every projected year.
import { useState } from 'react';
import { CartesianGrid, Legend, Line, LineChart, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts';
import { LearnMore } from '../../../components';
import { formatAxisDollars } from '../../../components/chart';
import type { CostOfLivingComparison, RelocationBudgetYear, StateTaxRows } from '../../../core/generated/health';
import type { Plan } from '../../../core/generated/plan';
import { formatCurrency } from '../../results/format';
import { Panel, Working } from './StressParts';
import { rppColor, type RelocateLocation } from './relocateMap';
import { useSettledStressRun, useStressRun } from './useStressRun';

function LocationChart({
  plan,
  own,
  ownName,
  state,
  stateName,
  location,
  currentRpp,
}: {
  plan: Plan;
  own: string;
  ownName: string;
  state: string;
  stateName: string;
  location: RelocateLocation;
  currentRpp: number;
}) {
  const budget = useStressRun<RelocationBudgetYear[]>('relocationBudgetSeries', plan, {
    currentRpp,
    targetRpp: location.rpp,
  });
  const taxRun = useSettledStressRun<StateTaxRows>('stateTaxRows', plan, { targetState: state });
  const tax = taxRun.value;
  return (
    <div className="space-y-3">
      <figure className="m-0">
        <figcaption className="text-sm font-medium">Estimated cost of living, every projected year</figcaption>
        {!budget ? (
          <Working />
        ) : (
          <div className="h-56">
            <ResponsiveContainer width="100%" height="100%">
              <LineChart data={budget}>
                <CartesianGrid stroke="var(--chart-grid)" />
                <XAxis dataKey="year" />
                <YAxis tickFormatter={formatAxisDollars} width={70} />
                <Tooltip labelFormatter={(y) => `Year ${y}`} formatter={(v) => formatCurrency(Number(v))} />
                <Legend />
                <Line dataKey="currentBudget" name={ownName} stroke="#334155" dot={false} isAnimationActive={false} />
                <Line
                  dataKey="targetBudget"
                  name={location.name}
                  stroke="#0f766e"
                  dot={false}
                  isAnimationActive={false}
                />
              </LineChart>
            </ResponsiveContainer>
          </div>
        )}
      </figure>
      <figure className="m-0">
        <figcaption className="text-sm font-medium">Estimated total tax, every projected year</figcaption>
        {!taxRun.settled ? (
          <Working />
        ) : !tax || tax.rows.length === 0 ? (
          <p className="m-0 text-sm">Tax projection unavailable for this state.</p>
        ) : (
          <>
            <div className="h-56">
              <ResponsiveContainer width="100%" height="100%">
                <LineChart data={tax.rows}>
                  <CartesianGrid stroke="var(--chart-grid)" />
                  <XAxis dataKey="year" />
                  <YAxis tickFormatter={formatAxisDollars} width={70} />
                  <Tooltip labelFormatter={(y) => `Year ${y}`} formatter={(v) => formatCurrency(Number(v))} />
                  <Legend />
                  <Line dataKey="currentTax" name={ownName} stroke="#334155" dot={false} isAnimationActive={false} />
                  <Line dataKey="targetTax" name={stateName} stroke="#0f766e" dot={false} isAnimationActive={false} />
                </LineChart>
              </ResponsiveContainer>
            </div>
            {tax.targetOmitsAlternativeLocalTax && own !== state && (
              <p className="m-0 text-sm text-amber-800">
                {stateName} has no income tax — the tax line above likely understates what you&apos;d actually pay there
                (property/sales/franchise tax isn&apos;t modeled since your plan has no alternative local tax
                configured).
              </p>
            )}
          </>
        )}
      </figure>
    </div>
  );
}

function LocationDetail({
  plan,
  state,
  stateName,
  location,
}: {
  plan: Plan;
  state: string;
  stateName: string;
  location: RelocateLocation;
}) {
  const run = useSettledStressRun<CostOfLivingComparison>('costOfLivingComparison', plan, {
    targetState: state,
    targetRppOverride: location.rpp,
  });
  const c = run.value;
  if (!run.settled) return <Working />;
  if (!c) return null;
  const diff = c.estimatedTargetAnnualBudget - c.currentAnnualBudget;
  return (
    <p className="m-0 text-sm">
      At this location&apos;s cost of living, your {formatCurrency(c.currentAnnualBudget)}/yr budget would be roughly{' '}
      {formatCurrency(c.estimatedTargetAnnualBudget)}/yr ({diff < 0 ? '−' : '+'}
      {formatCurrency(Math.abs(diff))}, {(c.pctDelta * 100).toFixed(1)}%).
      {location.metro &&
        ` State taxes don't vary by metro area — see the state-level tax comparison above for ${stateName}.`}
    </p>
  );
}

export function RelocateLocations({
  plan,
  own,
  ownName,
  state,
  stateName,
  locations,
  selectedId,
  onSelect,
  chartedId,
  onChart,
  currentRpp,
}: {
  plan: Plan;
  own: string;
  ownName: string;
  state: string;
  stateName: string;
  locations: RelocateLocation[];
  selectedId: string | null;
  onSelect: (id: string | null) => void;
  chartedId: string | null;
  onChart: (id: string | null) => void;
  currentRpp: number | undefined;
}) {
  const [open, setOpen] = useState(true);
  const charted = chartedId;
  return (
    <Panel title={`Locations in ${stateName}`} trainingId="training-relocate-metro-list">
      <div className="flex items-center gap-2">
        <button
          type="button"
          aria-expanded={open}
          className="text-sm text-teal-700 underline"
          onClick={() => setOpen((o) => !o)}
        >
          {open ? 'Hide locations' : 'Show locations'}
        </button>
        <LearnMore title="Comparing states on more than the headline rate">
          <p>
            Prices differ as much inside a state as between states: a metro area’s regional price parity can sit well
            above or below its statewide average. Pick the place you would actually live.
          </p>
          <p>
            The budget is rescaled by the ratio of the two price levels; taxes are the state’s, since state income tax
            does not change between its metro areas. Local taxes are not modelled unless the plan sets them.
          </p>
        </LearnMore>
      </div>
      {open && (
        <ul className="m-0 list-none space-y-1 p-0">
          {locations.map((l) => {
            const on = l.id === selectedId;
            return (
              <li key={l.id} className="rounded border border-slate-200">
                <button
                  type="button"
                  aria-pressed={on}
                  onClick={() => onSelect(on ? null : l.id)}
                  className={`flex w-full items-center gap-2 px-2 py-1 text-left text-sm ${on ? 'bg-teal-50' : ''}`}
                >
                  <span className="inline-block h-3 w-3 rounded-full" style={{ background: rppColor(l.rpp) }} />
                  <span className="flex-1">{l.name}</span>
                  <span className="tabular-nums text-slate-600">RPP {l.rpp.toFixed(1)}</span>
                </button>
                {on && (
                  <div className="space-y-2 p-2">
                    <LocationDetail plan={plan} state={state} stateName={stateName} location={l} />
                    {currentRpp !== undefined && (
                      <button
                        type="button"
                        className="rounded border border-slate-300 px-3 py-1 text-sm"
                        onClick={() => onChart(charted === l.id ? null : l.id)}
                      >
                        {charted === l.id ? 'Hide chart' : 'Chart the retirement horizon'}
                      </button>
                    )}
                    {charted === l.id && currentRpp !== undefined && (
                      <LocationChart
                        plan={plan}
                        own={own}
                        ownName={ownName}
                        state={state}
                        stateName={stateName}
                        location={l}
                        currentRpp={currentRpp}
                      />
                    )}
                  </div>
                )}
              </li>
            );
          })}
        </ul>
      )}
    </Panel>
  );
}

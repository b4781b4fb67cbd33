// The relocate tab: a tile map of the states coloured by cost of living is the choice,
// the panel beside it the answer (the yearly change in everyday spending and income
// taxes), an optional working-years mode, and a ranking of the plan in every state.
// Selecting a state never changes the plan.
import { useMemo, useState } from 'react';
import { useNavigate } from 'react-router';
import type { RelocationComparison, StateRanking } from '../../../core/generated/health';
import type { WorkingYearsMoveEffect } from '../../../core/stress';
import { currentYear, usePlanStore } from '../../../state/PlanProvider';
import { ALL_STATES } from '../../nav/states';
import { formatCurrency } from '../../results/format';
import { Footer, Panel, Working } from './StressParts';
import { PITCH, rppColor, STATE_TILES, stateLocations, TILE } from './relocateMap';
import { RelocateLocations } from './RelocateLocations';
import { useStressRun } from './useStressRun';

function stateName(code: string): string {
  if (code === 'DC') return 'Washington D.C.';
  return ALL_STATES.find((s) => s.code === code)?.name ?? code;
}

function StateGridMap({
  rpp,
  own,
  selected,
  onHover,
  onSelect,
}: {
  rpp: Record<string, number>;
  own: string;
  selected: string | null;
  onHover: (code: string | null) => void;
  onSelect: (code: string) => void;
}) {
  const [hover, setHover] = useState<string | null>(null);
  const hovered = (code: string | null) => {
    setHover(code);
    onHover(code);
  };
  return (
    <svg viewBox="0 0 744 496" className="w-full max-w-3xl" role="group" aria-label="States by cost of living">
      {STATE_TILES.map(([code, row, col]) => {
        const value = rpp[code];
        const name = stateName(code);
        return (
          <g
            key={code}
            role="button"
            tabIndex={0}
            aria-label={`${name}: RPP ${value === undefined ? 'unavailable' : value.toFixed(1)}`}
            aria-pressed={selected === code}
            opacity={hover && hover !== code ? 0.55 : 1}
            onMouseEnter={() => hovered(code)}
            onMouseLeave={() => hovered(null)}
            onClick={() => onSelect(code)}
            onKeyDown={(e) => {
              if (e.key === 'Enter' || e.key === ' ') {
                e.preventDefault();
                onSelect(code);
              }
            }}
            className="cursor-pointer"
          >
            <rect
              x={col * PITCH + 2}
              y={row * PITCH + 2}
              width={TILE}
              height={TILE}
              rx={8}
              fill={rppColor(value)}
              stroke={selected === code ? '#0f766e' : code === own ? '#0f172a' : '#ffffff'}
              strokeWidth={selected === code || code === own ? 4 : 1}
            />
            <text
              x={col * PITCH + 2 + TILE / 2}
              y={row * PITCH + 2 + TILE / 2 + (code === own ? -2 : 4)}
              textAnchor="middle"
              fontSize={14}
              fontWeight={600}
              fill={value !== undefined && value > 100 ? '#ffffff' : '#0f172a'}
            >
              {code}
            </text>
            {code === own && (
              <text
                x={col * PITCH + 2 + TILE / 2}
                y={row * PITCH + 2 + TILE / 2 + 14}
                textAnchor="middle"
                fontSize={10}
              >
                (you)
              </text>
            )}
          </g>
        );
      })}
    </svg>
  );
}

const perYear = (v: number) =>
  Math.abs(v) < 1 ? 'About the same' : `${v < 0 ? '-' : '+'}${formatCurrency(Math.abs(v))}/yr`;

export function RelocateTab() {
  const { plan, refData } = usePlanStore();
  const navigate = useNavigate();
  const own = plan.taxes.state;
  const rpp = refData.costOfLiving.rppByState;
  const [hover, setHover] = useState<string | null>(null);
  const [selected, setSelectedState] = useState<string | null>(null);
  const [locationId, setLocationId] = useState<string | null>(null);
  const [chartedId, setChartedId] = useState<string | null>(null);
  const locations = useMemo(
    () => (selected ? stateLocations(selected, stateName(selected), rpp, refData.costOfLiving.metroAreas) : []),
    [selected, rpp, refData],
  );
  const location = locations.find((l) => l.id === locationId) ?? null;
  // Choosing a tile makes its statewide average the chosen location.
  const setSelected = (code: string) => {
    setSelectedState(code);
    const statewide = rpp[code] !== undefined ? `state:${code}` : null;
    setLocationId(statewide);
    setChartedId(statewide);
  };
  const [working, setWorking] = useState(false);
  const [rankAsked, setRankAsked] = useState(0);
  const [showAll, setShowAll] = useState(false);
  const compared = hover ?? selected;
  const other = compared && compared !== own ? compared : null;
  const stillWorking = currentYear < plan.retirement.startYear;
  const comparison = useStressRun<RelocationComparison>(
    'relocationComparison',
    plan,
    other ? { targetState: other } : null,
  );
  const effect = useStressRun<WorkingYearsMoveEffect | null>(
    'workingYearsMoveEffect',
    plan,
    other && working && stillWorking ? { targetState: other } : null,
  );
  const ranking = useStressRun<StateRanking>('stateComparison', plan, rankAsked ? { asked: rankAsked } : null);
  const total =
    comparison?.costOfLiving && comparison.tax
      ? comparison.costOfLiving.dollarDelta + comparison.tax.dollarDelta
      : null;
  const rows = ranking?.ranking ?? [];
  const rankRow = (r: (typeof rows)[number], rank: number) => (
    <tr key={r.state} className={r.state === own ? 'bg-teal-50' : ''}>
      <td>{rank}</td>
      <td>
        {stateName(r.state)}
        {r.state === own ? ' (yours)' : ''}
      </td>
      <td>{r.moneyLastedFullHorizon ? 'Full horizon' : `${r.yearsLasted} yrs`}</td>
      <td className="tabular-nums">{formatCurrency(r.terminalBalance)}</td>
    </tr>
  );
  return (
    <div className="space-y-4">
      <Panel title="Compare locations">
        <p className="m-0 text-sm">
          Choose a state to compare it with {stateName(own)}. The map is the choice; the panel beside it is the answer.
        </p>
        {stillWorking && (
          <label className="flex items-center gap-2 text-sm" data-training-id="training-relocate-remote-work">
            <input type="checkbox" checked={working} onChange={(e) => setWorking(e.target.checked)} />
            Move while still working
            <span className="text-xs text-slate-500">Include working-year budget, wage tax, and compounding.</span>
          </label>
        )}
        {working && stillWorking && (
          <p className="m-0 text-xs text-slate-500">
            Assumes salary is unchanged, the move is permanent, and only Budget lines are scaled for cost of living.
            Confirm remote-worker wage sourcing before relying on the tax comparison.
          </p>
        )}
        <div className="grid gap-4 lg:grid-cols-[2fr_1fr]">
          <div data-training-id="training-relocate-map">
            <StateGridMap rpp={rpp} own={own} selected={selected} onHover={setHover} onSelect={setSelected} />
            <div className="flex flex-wrap gap-3 text-xs">
              {(
                [
                  ['Lower cost', rppColor(85)],
                  ['Near average', rppColor(100)],
                  ['Higher cost', rppColor(115)],
                ] as const
              ).map(([label, colour]) => (
                <span key={label} className="flex items-center gap-1">
                  <span className="inline-block h-3 w-3 rounded" style={{ background: colour }} />
                  {label}
                </span>
              ))}
              <span className="flex items-center gap-1">
                <span className="inline-block h-3 w-3 rounded border-2 border-slate-900" />
                Current state
              </span>
            </div>
          </div>
          <section aria-live="polite" className="space-y-2 rounded border border-slate-200 p-3 text-sm">
            {!compared ? (
              <>
                <p className="m-0 text-xs text-slate-500 uppercase">Start with a place</p>
                <h3 className="m-0 text-base font-semibold">Where might you live?</h3>
                <p className="m-0">
                  Hover to preview. Click a state to keep the comparison and explore its metro areas.
                </p>
              </>
            ) : !other ? (
              <>
                <p className="m-0 text-xs text-slate-500 uppercase">Current plan</p>
                <h3 className="m-0 text-base font-semibold">{stateName(own)}</h3>
                <p className="m-0">
                  This is the plan&apos;s current tax state. Choose another state to compare a move.
                </p>
              </>
            ) : !comparison ? (
              <Working />
            ) : (
              <>
                <p className="m-0 text-xs text-slate-500 uppercase">
                  {hover && hover !== selected ? 'Preview' : 'Selected comparison'}
                </p>
                <p className="m-0">
                  {stateName(own)} to {stateName(other)}
                </p>
                <h3 className="m-0 text-base font-semibold">
                  {total === null
                    ? 'Comparison unavailable'
                    : Math.abs(total) < 1
                      ? 'About the same each year'
                      : `${formatCurrency(Math.abs(total))} ${total < 0 ? 'less' : 'more'} each year`}
                </h3>
                <p className="m-0 text-xs text-slate-500">
                  Directional estimate from the plan&apos;s current budget and this year&apos;s tax calculation.
                </p>
                {comparison.costOfLiving && (
                  <p className="m-0">
                    Everyday spending: {perYear(comparison.costOfLiving.dollarDelta)}{' '}
                    <span className="text-xs text-slate-500">
                      {formatCurrency(comparison.costOfLiving.currentAnnualBudget)} now to{' '}
                      {formatCurrency(comparison.costOfLiving.estimatedTargetAnnualBudget)}
                    </span>
                  </p>
                )}
                {comparison.tax && (
                  <p className="m-0">
                    Income taxes: {perYear(comparison.tax.dollarDelta)}{' '}
                    <span className="text-xs text-slate-500">
                      {formatCurrency(comparison.tax.currentTaxTotal)} now to{' '}
                      {formatCurrency(comparison.tax.targetTaxTotal)}
                    </span>
                  </p>
                )}
                {comparison.tax?.targetOmitsAlternativeLocalTax && (
                  <p className="m-0 text-amber-800">
                    This state replaces some income tax with property, sales, or other taxes that are not yet in this
                    comparison.
                  </p>
                )}
                {effect && (
                  <div>
                    <p className="m-0 font-semibold">Working-years effect</p>
                    <p className="m-0">{effect.text}</p>
                    <p className="m-0 text-xs text-slate-500">
                      Remote-worker tax caution: some states may still tax wages under “convenience of the employer”
                      rules. This comparison assumes a clean change of wage-tax state; confirm the actual sourcing rule
                      before relying on it.
                    </p>
                  </div>
                )}
              </>
            )}
            {selected && locations.length > 0 && (
              <div className="space-y-1 border-t border-slate-200 pt-2">
                <p className="m-0 font-semibold">Location detail</p>
                <select
                  aria-label="Location"
                  value={locationId ?? ''}
                  onChange={(e) => {
                    setLocationId(e.target.value || null);
                    setChartedId(e.target.value || null);
                  }}
                  className="w-full rounded border border-slate-300 px-2 py-1"
                >
                  {!location && <option value="">Choose a location</option>}
                  {locations.map((l) => (
                    <option key={l.id} value={l.id}>
                      {l.name}
                    </option>
                  ))}
                </select>
                {location && (
                  <p className="m-0 text-xs text-slate-500">
                    Cost index {location.rpp.toFixed(1)}. U.S. average is 100.
                  </p>
                )}
              </div>
            )}
            <button
              type="button"
              disabled={!selected || selected === own}
              className="rounded border border-slate-300 px-3 py-1 disabled:opacity-50"
              onClick={() =>
                selected &&
                navigate('/but-what-if', {
                  state: {
                    seedChanges: [{ kind: 'moveState', state: selected }],
                    seedQuestion: `we moved from ${stateName(own)} to ${stateName(selected)}?`,
                    seedDescription: `Compare resident state taxes in ${stateName(selected)}. Cost of living and a future move date remain exploration inputs until they are added to the scenario.`,
                  },
                })
              }
            >
              Continue as tax scenario
            </button>
            <p className="m-0 text-xs text-slate-500">
              The saved scenario changes resident state tax. Move timing and cost of living remain visible assumptions
              until the scenario model supports them directly.
            </p>
          </section>
        </div>
      </Panel>
      {selected && locations.length > 0 && (
        <RelocateLocations
          plan={plan}
          own={own}
          ownName={stateName(own)}
          state={selected}
          stateName={stateName(selected)}
          locations={locations}
          selectedId={locationId}
          onSelect={(id) => {
            setLocationId(id);
            setChartedId(null);
          }}
          chartedId={chartedId}
          onChart={setChartedId}
          currentRpp={rpp[own]}
        />
      )}
      <Panel title="Find states worth discussing">
        <div className="flex gap-2" data-training-id="training-relocate-ranking-controls">
          <button
            type="button"
            data-training-id="training-relocate-rank-button"
            className="rounded border border-slate-300 px-3 py-1 text-sm"
            onClick={() => {
              setShowAll(false);
              setRankAsked((n) => n + 1);
            }}
          >
            {rankAsked ? 'Re-run' : 'Rank all states for this plan'}
          </button>
          {ranking && rows.length > 10 && (
            <button type="button" className="text-sm text-teal-700 underline" onClick={() => setShowAll((s) => !s)}>
              {showAll ? 'Hide full ranking' : `Show all ${rows.length} states`}
            </button>
          )}
        </div>
        {rankAsked > 0 && !ranking && (
          <p className="m-0 text-sm">Ranking… running the full simulation for every state.</p>
        )}
        {ranking && (
          <table className="w-full text-left text-sm">
            <thead>
              <tr className="text-xs text-slate-500">
                <th>#</th>
                <th>State</th>
                <th>Money lasts</th>
                <th>Terminal balance</th>
              </tr>
            </thead>
            <tbody>
              {showAll ? (
                rows.map((r, i) => rankRow(r, i + 1))
              ) : (
                <>
                  <tr>
                    <td colSpan={4} className="pt-2 font-semibold">
                      Best 5
                    </td>
                  </tr>
                  {rows.slice(0, 5).map((r, i) => rankRow(r, i + 1))}
                  <tr>
                    <td colSpan={4} className="pt-2 font-semibold">
                      Worst 5
                    </td>
                  </tr>
                  {rows
                    .slice(-5)
                    .reverse()
                    .map((r, i) => rankRow(r, rows.length - i))}
                </>
              )}
            </tbody>
          </table>
        )}
      </Panel>
      <Footer>
        Cost of living: BEA Regional Price Parities, 2024 (tables SARPP, MARPP). See Settings → Reference Data → Sources
        for the full citation.
      </Footer>
    </div>
  );
}

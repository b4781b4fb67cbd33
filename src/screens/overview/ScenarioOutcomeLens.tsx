// The Scenario Workroom's Outcome tab: the plan's and the scenario's net worth across
// the whole horizon, the scenario's changes pinned to the years they touch, and a side
// panel with the selected year's comparison and the whole-plan figures. Amounts are the
// projections' own figures, exact.
import { useMemo } from 'react';
import { logError } from '../../app/diagnostics';
import type { Plan } from '../../core/generated/plan';
import type { SimulationResult } from '../../core/generated/projection';
import { changeSpan, describeChange, yearRangeLabel, type WhatIfChange } from '../../core/whatif';
import { useCore } from '../../state/core';
import { yearContext } from '../../state/years';
import { formatCurrency } from '../results/format';
import { useKindTable } from '../whatif/kindTable';
import {
  alignScenario,
  changeBand,
  labelCentre,
  nearestYear,
  OUTCOME,
  OUTCOME_PLOT,
  outcomeScale,
  yearAtClick,
} from './outcomeChart';
import type { OutcomeRow } from './zazeraz';

interface PinnedChange {
  year: number;
  endYear: number;
  label: string;
  shortLabel: string;
  kind: WhatIfChange['kind'];
}

const changeText = (delta: number) =>
  Math.abs(delta) < 1 ? 'No change' : `${delta > 0 ? '+' : '-'}${formatCurrency(Math.abs(delta))}`;

export function ScenarioOutcomeLens(p: {
  plan: Plan;
  planResult: SimulationResult;
  scenarioResult: SimulationResult;
  name: string;
  changes: WhatIfChange[];
  rows: OutcomeRow[];
  year: number;
  age: number | null;
  selectYear: (year: number) => void;
}) {
  const core = useCore();
  const kinds = useKindTable();
  const pinned: PinnedChange[] = useMemo(() => {
    try {
      const { originYear } = yearContext(core, p.plan);
      const call = { plan: p.plan, options: { originYear } };
      return p.changes.flatMap((change) => {
        const span = changeSpan(core, p.plan, change);
        if (!span) return [];
        return [
          {
            year: span.startYear,
            endYear: span.endYear,
            label: describeChange(core, call, change),
            shortLabel: span.label,
            kind: change.kind,
          },
        ];
      });
    } catch (e) {
      logError('ZazEraz.outcome', e);
      return [];
    }
  }, [core, p.plan, p.changes]);
  const range = (c: PinnedChange) => yearRangeLabel(core, c.year, c.endYear);

  const planSeries = p.planResult.yearResults.map((y) => ({ year: y.year, value: y.endingNetWorth }));
  const scenarioSeries = alignScenario(
    planSeries,
    p.scenarioResult.yearResults.map((y) => ({ year: y.year, value: y.endingNetWorth })),
  );
  const scale = outcomeScale(planSeries, scenarioSeries, p.year);
  const line = (series: { year: number; value: number }[]) =>
    series.map((s, i) => `${i === 0 ? 'M' : 'L'}${scale.x(s.year)},${scale.y(s.value)}`).join('');
  const band =
    planSeries.length > 0
      ? `${line(planSeries)}${[...scenarioSeries]
          .reverse()
          .map((s) => `L${scale.x(s.year)},${scale.y(s.value)}`)
          .join('')}Z`
      : '';
  const summary = p.scenarioResult.summary;
  const short = !summary.moneyLastedFullHorizon;
  const shortYear = short
    ? nearestYear(
        p.scenarioResult.yearResults.map((y) => y.year),
        summary.terminalYear,
      )
    : null;
  const valueAt = (series: { year: number; value: number }[], year: number) =>
    series.find((s) => s.year === year)?.value ?? null;
  const selectedPlan = valueAt(planSeries, p.year);
  const selectedScenario = valueAt(scenarioSeries, p.year);
  const base = p.planResult.summary;
  const activeNow = pinned.filter((c) => p.year >= c.year && p.year <= c.endYear);
  const kindColor = (kind: WhatIfChange['kind']) => {
    try {
      return kinds.of(kind).colour;
    } catch {
      return '#64748b';
    }
  };
  const kindCode = (kind: WhatIfChange['kind']) => {
    try {
      return kinds.of(kind).code;
    } catch {
      return '?';
    }
  };

  return (
    <div className="grid gap-4 lg:grid-cols-[1fr_18rem]" data-testid="zazeraz-outcome">
      <section className="space-y-2 rounded-lg border border-slate-200 bg-white p-3">
        <div className="flex flex-wrap items-baseline justify-between gap-2">
          <h2 className="m-0 text-base font-semibold">Total net worth across the plan</h2>
          <span
            className="text-xs text-slate-500"
            title="Scenario timing is pinned to the years it affects. Select any year to inspect the result."
          >
            Select a year
          </span>
        </div>
        <div className="flex flex-wrap gap-4 text-xs text-slate-600">
          <span>
            <svg width="24" height="6" aria-hidden>
              <line x1="0" x2="24" y1="3" y2="3" stroke="#64748b" strokeWidth="3" strokeDasharray="9 7" />
            </svg>{' '}
            Current plan
          </span>
          <span>
            <svg width="24" height="6" aria-hidden>
              <line x1="0" x2="24" y1="3" y2="3" stroke="#059669" strokeWidth="4" />
            </svg>{' '}
            {p.name}
          </span>
          <span>
            <span className="inline-block h-2 w-5 align-middle" style={{ background: '#d1fae5' }} /> Difference
          </span>
        </div>
        <svg
          viewBox={`0 0 ${OUTCOME.width} ${OUTCOME.height}`}
          className="block w-full cursor-crosshair"
          role="img"
          aria-label={`Net worth comparison from ${scale.first} through ${scale.last}. Current plan is dashed and ${p.name} is solid.`}
          onClick={(e) => {
            const box = e.currentTarget.getBoundingClientRect();
            if (box.width <= 0) return;
            const year = yearAtClick(scale, ((e.clientX - box.left) / box.width) * OUTCOME.width);
            if (planSeries.some((s) => s.year === year)) p.selectYear(year);
          }}
        >
          {scale.grid.map((v, i) => (
            <g key={i}>
              <line
                x1={OUTCOME.left}
                x2={OUTCOME.left + OUTCOME_PLOT.width}
                y1={scale.y(v)}
                y2={scale.y(v)}
                stroke="#e2e8f0"
              />
              <text x={OUTCOME.left - 6} y={scale.y(v) + 4} fontSize="11" textAnchor="end" fill="#64748b">
                {formatCurrency(v)}
              </text>
            </g>
          ))}
          {pinned.map((c, i) => {
            const b = changeBand(scale, c.year, c.endYear);
            if (!b) return null;
            const color = kindColor(c.kind);
            const rowY = 24 + (i % 2) * 27;
            const centre = labelCentre(b);
            return (
              <g key={i} data-testid="zazeraz-outcome-change">
                <rect
                  x={b.x}
                  y={OUTCOME.top}
                  width={b.width}
                  height={OUTCOME_PLOT.height}
                  fill={color}
                  opacity={0.07}
                />
                <line
                  x1={b.startX}
                  x2={b.startX}
                  y1={OUTCOME.top}
                  y2={OUTCOME.top + OUTCOME_PLOT.height}
                  stroke={color}
                  strokeDasharray="4 4"
                />
                {b.endX !== null && (
                  <line
                    x1={b.endX}
                    x2={b.endX}
                    y1={OUTCOME.top}
                    y2={OUTCOME.top + OUTCOME_PLOT.height}
                    stroke={color}
                    strokeDasharray="4 4"
                    opacity={0.45}
                  />
                )}
                <rect x={b.x} y={rowY + 20} width={b.width} height={4} fill={color} rx={2} />
                <rect
                  x={centre - 86}
                  y={rowY}
                  width={172}
                  height={19}
                  rx={4}
                  fill="white"
                  stroke={color}
                  strokeWidth={1}
                />
                <rect x={centre - 82} y={rowY + 3} width={13} height={13} rx={2} fill={color} />
                <text x={centre - 75.5} y={rowY + 13} fontSize="9" fill="white" textAnchor="middle">
                  {kindCode(c.kind)}
                </text>
                <text x={centre - 64} y={rowY + 13.5} fontSize="10.5" fill="#334155">
                  {`${c.shortLabel} ${range(c)}`.slice(0, 30)}
                </text>
              </g>
            );
          })}
          <path d={band} fill="#d1fae5" opacity={0.72} />
          <path d={line(planSeries)} fill="none" stroke="#64748b" strokeWidth={3} strokeDasharray="9 7" />
          <path d={line(scenarioSeries)} fill="none" stroke="#059669" strokeWidth={4} />
          {shortYear !== null && (
            <g data-testid="zazeraz-outcome-shortfall">
              <line
                x1={scale.x(shortYear)}
                x2={scale.x(shortYear)}
                y1={OUTCOME.top}
                y2={OUTCOME.top + OUTCOME_PLOT.height}
                stroke="#dc2626"
                strokeDasharray="5 4"
              />
              <circle
                cx={scale.x(shortYear)}
                cy={scale.y(valueAt(scenarioSeries, shortYear) ?? 0)}
                r={7}
                fill="none"
                stroke="#dc2626"
                strokeWidth={2}
              />
              <text
                x={scale.x(shortYear) + (scale.x(shortYear) > 770 ? -8 : 8)}
                y={OUTCOME.top + 14}
                fontSize="12"
                fill="#b91c1c"
                textAnchor={scale.x(shortYear) > 770 ? 'end' : 'start'}
              >
                First spending shortfall {summary.terminalYear}
              </text>
            </g>
          )}
          {selectedPlan !== null && (
            <g>
              <line
                x1={scale.x(p.year)}
                x2={scale.x(p.year)}
                y1={OUTCOME.top}
                y2={OUTCOME.top + OUTCOME_PLOT.height}
                stroke="#2563eb"
                strokeWidth={1.5}
              />
              <circle
                cx={scale.x(p.year)}
                cy={scale.y(selectedPlan)}
                r={6}
                fill="white"
                stroke="#64748b"
                strokeWidth={2}
              />
              {selectedScenario !== null && (
                <circle cx={scale.x(p.year)} cy={scale.y(selectedScenario)} r={5} fill="#059669" />
              )}
              <rect x={scale.x(p.year) - 22} y={OUTCOME.height - 24} width={44} height={18} rx={9} fill="#2563eb" />
              <text x={scale.x(p.year)} y={OUTCOME.height - 11} fontSize="11" fill="white" textAnchor="middle">
                {p.year}
              </text>
            </g>
          )}
          <text x={OUTCOME.left} y={OUTCOME.height - 11} fontSize="11" fill="#64748b">
            {scale.first}
          </text>
          <text
            x={OUTCOME.left + OUTCOME_PLOT.width}
            y={OUTCOME.height - 11}
            fontSize="11"
            fill="#64748b"
            textAnchor="end"
          >
            {scale.last}
          </text>
        </svg>
        <div className="flex flex-wrap gap-2">
          {pinned.map((c, i) => (
            <button
              key={i}
              type="button"
              className={`rounded border-2 px-2 py-0.5 text-xs ${
                p.year >= c.year && p.year <= c.endYear ? 'bg-blue-50' : 'bg-white'
              }`}
              style={{ borderColor: kindColor(c.kind) }}
              onClick={() => p.selectYear(c.year)}
            >
              {range(c)} {c.shortLabel}
            </button>
          ))}
        </div>
      </section>

      <aside
        className="space-y-3 rounded-lg border border-slate-200 bg-white p-3 text-sm"
        data-testid="zazeraz-outcome-side"
      >
        <h2 className="m-0 text-base font-semibold">Changes in {p.year}</h2>
        <div>
          <div className="text-xs text-slate-500">Selected year</div>
          <div className="text-lg font-semibold">{p.year}</div>
          {p.age !== null && <div className="text-xs text-slate-500">Age {p.age}</div>}
        </div>
        {activeNow.length > 0 && (
          <ul className="m-0 list-none space-y-1 p-0">
            {activeNow.map((c, i) => (
              <li key={i}>
                <div className="font-medium">
                  {c.shortLabel} {range(c)}
                </div>
                <div className="text-xs text-slate-600">{c.label}</div>
              </li>
            ))}
          </ul>
        )}
        <table className="w-full tabular-nums">
          <tbody>
            {p.rows.map((r) => (
              <tr key={r.label} className="border-t border-slate-100">
                <td className="py-1">
                  {r.label}
                  <div className="text-xs text-slate-500">Plan {formatCurrency(r.base)}</div>
                </td>
                <td className="py-1 text-right">
                  {formatCurrency(r.base + r.delta)}
                  <div
                    className={`text-xs ${
                      Math.abs(r.delta) < 1 ? 'text-slate-500' : r.good ? 'text-emerald-700' : 'text-rose-700'
                    }`}
                  >
                    {changeText(r.delta)}
                  </div>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
        <div className="space-y-1">
          <div className="font-semibold">Whole plan</div>
          {short ? (
            <p className="m-0 text-rose-700">First spending shortfall in {summary.terminalYear}</p>
          ) : (
            <p className="m-0 text-emerald-700">Planned spending is funded through {summary.terminalYear}</p>
          )}
          <WholeFigure
            label={short ? 'Investments at first shortfall' : `Investments at ${summary.terminalYear}`}
            value={summary.terminalBalance}
            base={base.terminalBalance}
          />
          <WholeFigure label="Peak net worth" value={summary.peakNetWorth} base={base.peakNetWorth} />
          <WholeFigure label="Lifetime taxes" value={summary.totalTaxesPaid} base={base.totalTaxesPaid} />
          <p
            className="m-0 text-xs text-slate-500"
            title="Total net worth includes property, cash, policy value, protected reserves, and investments, less debt. A spending shortfall can occur while total net worth is still positive."
          >
            What net worth includes ⓘ
          </p>
        </div>
      </aside>
    </div>
  );
}

function WholeFigure({ label, value, base }: { label: string; value: number; base: number }) {
  return (
    <div className="flex justify-between gap-2">
      <span>{label}</span>
      <span className="tabular-nums">
        {formatCurrency(value)} <span className="text-xs text-slate-500">({changeText(value - base)})</span>
      </span>
    </div>
  );
}

// Net worth over time with the changes' timing drawn above it: one band and labelled
// bar per change span, the plan today dashed, the what-if solid, and the first
// shortfall marked.
import { ComposedChart, ReferenceArea, ReferenceLine, XAxis, YAxis } from 'recharts';
import type { Plan } from '../../core/generated/plan';
import { changeSpan, yearRangeLabel, type WhatIfAnswer, type WhatIfChange } from '../../core/whatif';
import { useCore } from '../../state/core';
import { useKindTable } from './kindTable';
import { NetWorthKey, netWorthRows, netWorthSeries } from './parts';

const WIDTH = 720;
const HEIGHT = 286;
const LEFT = 22;
const PLOT_WIDTH = 676;
const TOP = 78;
const BOTTOM = 248;

interface ViewBox {
  x?: number;
  y?: number;
  width?: number;
  height?: number;
}

/** Five year ticks spread over the points, duplicates dropped. */
export function timingTicks<T extends { year: number }>(points: T[]): T[] {
  const n = points.length;
  if (n === 0) return [];
  const out: T[] = [];
  for (let i = 0; i <= 4; i++) {
    const pt = points[Math.round((i * (n - 1)) / 4)];
    if (!out.some((o) => o.year === pt.year)) out.push(pt);
  }
  return out;
}

export function ScenarioTimingChart({
  plan,
  changes,
  answer,
}: {
  plan: Plan;
  changes: WhatIfChange[];
  answer: WhatIfAnswer;
}) {
  const core = useCore();
  const kinds = useKindTable();
  const base = answer.baseline.netWorthByYear;
  const scen = answer.scenario.netWorthByYear;
  if (base.length === 0 && scen.length === 0) return null;
  const all = [...base, ...scen];
  const top = Math.max(1, ...all.map((p) => p.netWorth)) * 1.05;
  const s = Math.min(...all.map((p) => p.year));
  const c = Math.max(...all.map((p) => p.year));
  const span = Math.max(1, c - s);
  const x = (year: number) => LEFT + ((year - s) / span) * PLOT_WIDTH;
  const data = netWorthRows(answer, 'year');
  const clampYear = (y: number) => Math.min(c, Math.max(s, y));

  const spans = changes
    .map((ch) => changeSpan(core, plan, ch))
    .filter((sp) => sp !== null && sp.endYear >= s && sp.startYear <= c);
  const ticks = timingTicks(scen.length ? scen : base);
  const depletion = answer.scenario.depletionAge;
  let short: (typeof scen)[number] | undefined;
  if (depletion !== null)
    for (const p of scen) if (!short || Math.abs(p.age - depletion) < Math.abs(short.age - depletion)) short = p;

  return (
    <figure className="m-0">
      <ComposedChart
        width={WIDTH}
        height={HEIGHT}
        data={data}
        margin={{ top: TOP, right: WIDTH - LEFT - PLOT_WIDTH, bottom: HEIGHT - BOTTOM, left: LEFT }}
        accessibilityLayer
        aria-label="Net worth over time with scenario timing above it: your plan as a dashed line, this what-if as a solid line."
      >
        <XAxis dataKey="at" type="number" domain={[s, c]} hide allowDataOverflow />
        <YAxis hide domain={[0, top]} allowDataOverflow />
        <text x={22} y={14} fontSize={11} fontWeight={700} fill="#475569">
          SCENARIO TIMING
        </text>
        {ticks.map((t) => (
          <ReferenceLine
            key={`tick-${t.year}`}
            x={t.year}
            stroke="#e2e8f0"
            label={(props: { viewBox?: ViewBox }) => {
              const tx = props.viewBox?.x ?? x(t.year);
              return (
                <g>
                  <text x={tx} y={268} textAnchor="middle" fontSize={11} fill="#334155">
                    {t.year}
                  </text>
                  <text x={tx} y={280} textAnchor="middle" fontSize={10} fill="#94a3b8">
                    {`age ${t.age}`}
                  </text>
                </g>
              );
            }}
          />
        ))}
        {spans.map((sp, k) => {
          if (!sp) return null;
          const colour = kinds.of(sp.kind).colour;
          const code = kinds.of(sp.kind).code;
          const x1Year = clampYear(sp.startYear);
          const x2Year = clampYear(sp.startYear === sp.endYear ? sp.endYear : sp.endYear + 1);
          const x1 = x(x1Year);
          const x2 = x(x2Year);
          const r = 27 + 24 * (k % 2);
          const m = Math.min(618, Math.max(102, (x1 + x2) / 2));
          const label = `${sp.label} ${yearRangeLabel(core, sp.startYear, sp.endYear)}`;
          return (
            <ReferenceArea
              key={`span-${k}`}
              x1={x1Year}
              x2={x2Year === x1Year ? x1Year + (span / PLOT_WIDTH) * 4 : x2Year}
              fill={colour}
              fillOpacity={0.07}
              ifOverflow="visible"
              label={() => (
                <g data-testid="timing-span">
                  <line
                    x1={x1}
                    x2={x1}
                    y1={r + 8}
                    y2={BOTTOM}
                    stroke={colour}
                    strokeDasharray="3 4"
                    strokeWidth={1.25}
                    strokeOpacity={0.7}
                  />
                  {sp.endYear > sp.startYear && (
                    <line
                      x1={x2}
                      x2={x2}
                      y1={r + 8}
                      y2={BOTTOM}
                      stroke={colour}
                      strokeDasharray="3 4"
                      strokeWidth={1}
                      strokeOpacity={0.45}
                    />
                  )}
                  <line
                    x1={x1}
                    x2={Math.max(x1 + 4, x2)}
                    y1={r + 8}
                    y2={r + 8}
                    stroke={colour}
                    strokeWidth={5}
                    strokeLinecap="round"
                  />
                  <rect x={m - 80} y={r - 9} width={160} height={18} rx={4} fill="#fff" stroke={colour} />
                  <rect x={m - 77} y={r - 7} width={14} height={14} rx={2} fill={colour} />
                  <text x={m - 70} y={r + 3} textAnchor="middle" fontSize={8} fontWeight={700} fill="#fff">
                    {code}
                  </text>
                  <text x={m - 59} y={r + 4} fontSize={10} fill="#1e293b">
                    {label.length > 28 ? `${label.slice(0, 27)}…` : label}
                  </text>
                </g>
              )}
            />
          );
        })}
        {netWorthSeries(3)}
        {short && depletion !== null && (
          <ReferenceLine
            x={short.year}
            stroke="#dc2626"
            strokeDasharray="4 4"
            label={() => {
              const sx = x(short.year);
              const sy = TOP + (1 - Math.max(0, short.netWorth) / top) * (BOTTOM - TOP);
              const bx = Math.min(624, Math.max(96, sx));
              return (
                <g>
                  <circle cx={sx} cy={sy} r={4.5} fill="#fff" stroke="#dc2626" strokeWidth={2} />
                  <rect x={bx - 74} y={85} width={148} height={18} rx={4} fill="#fff" stroke="#dc2626" />
                  <text x={bx} y={98} textAnchor="middle" fontSize={10} fill="#b91c1c">
                    {`Money runs short - age ${depletion}`}
                  </text>
                </g>
              );
            }}
          />
        )}
      </ComposedChart>
      <figcaption className="space-y-1 text-xs text-slate-600">
        <NetWorthKey solidWidth={3} />
        <span className="block">
          The chart is total net worth, including property, cash, policy value and protected reserves. A spending
          shortfall means available investments no longer cover the plan&apos;s intended spending; it does not mean the
          household&apos;s net worth is zero.
        </span>
      </figcaption>
    </figure>
  );
}

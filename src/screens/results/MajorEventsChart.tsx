// The plan's major events, one lane per category, across the years from the earliest past
// event (or today) to the plan's last year; below it the same events listed by category.
import { useMemo } from 'react';
import { CURRENT_YEAR } from '../../components';
import { listMajorEvents, majorEventCategories } from '../../core/health';
import type { Plan } from '../../core/generated/plan';
import { useCore } from '../../state/core';
import {
  EVENTS_WIDTH,
  eventHoverText,
  eventsAxis,
  eventsByCategory,
  eventsSizeFactor,
  eventsTicks,
} from './majorEvents';

const LANES = 12;
const PAST_GREY = 'var(--chart-ref)';

export function MajorEventsChart({ plan }: { plan: Plan }) {
  const core = useCore();
  const events = useMemo(() => listMajorEvents(core, plan), [core, plan]);
  const categories = useMemo(() => majorEventCategories(core), [core]);
  const today = CURRENT_YEAR;
  const retireYear = plan.retirement.startYear;
  const axis = eventsAxis(events, today, retireYear + plan.retirement.horizonYears - 1);
  const k = eventsSizeFactor(plan.settings?.fontSize);
  const h = 26 * k;
  const height = LANES * h + 30 * k;
  const m = 115 * k;
  const plotW = EVENTS_WIDTH - m - 10;
  const x = (year: number) => m + ((year - axis.start) / axis.span) * plotW;
  const laneOf = new Map(categories.map((c) => [c.key, c]));
  const laneMid = (lane: number) => lane * h + h / 2;
  const inAxis = (year: number) => year >= axis.start && year <= axis.end;
  const groups = eventsByCategory(events, categories);
  return (
    <div data-testid="major-events-chart">
      <div className="overflow-x-auto">
        <svg
          viewBox={`0 0 ${EVENTS_WIDTH} ${height}`}
          width="100%"
          height={height + 20}
          style={{ minWidth: 500 }}
          role="img"
          aria-label="Major events by year and category"
        >
          {categories.map((c) => (
            <g key={c.key}>
              <rect
                x={m}
                y={laneMid(c.lane) - 9 * k}
                width={plotW}
                height={18 * k}
                fill={c.lane % 2 === 0 ? '#f8fafc' : '#f1f5f9'}
              />
              <text
                x={m - 6 * k}
                y={laneMid(c.lane)}
                textAnchor="end"
                dominantBaseline="middle"
                fontSize={11 * k}
                fontWeight={600}
                fill={c.colour}
              >
                {c.label}
              </text>
            </g>
          ))}
          {axis.showsPast && (
            <>
              <rect x={m} y={0} width={x(today) - m} height={LANES * h} fill="#94a3b8" fillOpacity={0.08} />
              <line
                x1={x(today)}
                x2={x(today)}
                y1={0}
                y2={LANES * h}
                stroke={PAST_GREY}
                strokeDasharray="2 2"
                strokeOpacity={0.7}
              />
            </>
          )}
          {inAxis(retireYear) && (
            <line
              x1={x(retireYear)}
              x2={x(retireYear)}
              y1={0}
              y2={LANES * h}
              stroke="#0f766e"
              strokeWidth={1.2}
              strokeDasharray="3 2"
              strokeOpacity={0.6}
            />
          )}
          {eventsTicks(axis).map((t) => (
            <text key={t} x={x(t)} y={LANES * h + 16 * k} textAnchor="middle" fontSize={10 * k} fill="#64748b">
              {t}
            </text>
          ))}
          {events.map((e, i) => {
            const c = laneOf.get(e.category);
            // An event after the plan's last year has no place on the axis; the list below still names it.
            if (!c || !inAxis(e.year)) return null;
            const past = e.year < today;
            const colour = past ? PAST_GREY : c.colour;
            const cx = x(e.year);
            const cy = laneMid(c.lane);
            return (
              <g key={i} opacity={past ? 0.4 : 1} data-testid="major-event-dot">
                <title>{eventHoverText(e, today)}</title>
                <line x1={cx} x2={cx} y1={cy - 8 * k} y2={cy + 8 * k} stroke={colour} strokeWidth={1.5} />
                <circle cx={cx} cy={cy} r={5 * k} fill={colour} />
              </g>
            );
          })}
        </svg>
      </div>
      <p className="m-0 mt-1 text-xs text-slate-500">
        Dashed teal = retirement start · gray dashed = today · faded dots = past events · hover a dot for details
      </p>
      <h3 className="m-0 mt-3 text-sm font-semibold text-slate-800">Events by category</h3>
      <div className="mt-2 grid grid-cols-1 gap-x-6 gap-y-3 text-sm sm:grid-cols-2">
        {groups.map(({ category, events: list }) => (
          <div key={category.key}>
            <div className="font-semibold" style={{ color: category.colour }}>
              {category.label}
            </div>
            <ul className="m-0 list-none p-0">
              {list.map((e, i) => {
                const past = e.year < today;
                return (
                  <li key={i} className={past ? 'text-slate-400 italic' : 'text-slate-700'}>
                    <span className="font-mono tabular-nums">{e.year}</span> {e.label}
                    {e.who ? ` — ${e.who}` : ''}
                    {past && <span className="ml-1 text-xs">past</span>}
                  </li>
                );
              })}
            </ul>
          </div>
        ))}
      </div>
    </div>
  );
}

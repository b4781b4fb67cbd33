// The what-if timeline board: the plan's own events above a rail of years, the
// question's changes as pills in lanes above the rail, dragged along it to move them.
// The caller owns the changes and applies every move, selection and removal.
import { useLayoutEffect, useMemo, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import type { Plan } from '../../core/generated/plan';
import { changeAnchorYear, describeChange, type WhatIfChange } from '../../core/whatif';
import { useCore } from '../../state/core';
import { useKindTable } from './kindTable';
import { perChange } from './planReading';
import {
  DEFAULT_BOARD_WIDTH,
  DENSITY_SIZES,
  EVENT_ROW_PITCH,
  EVENT_ROW_TOP,
  RAIL_DOT_SIZE,
  SIDE_INSET,
  draggedYear,
  layoutTimeline,
  markerTop,
  type PlanEvent,
  type TimelineDensity,
  type TimelineLayout,
  type TimelineRange,
} from './timelineLayout';
import { useYearContext } from './useWhatIfAnswer';

export interface PlacedChange {
  id: string;
  change: WhatIfChange;
}

export interface WhatIfTimelineProps {
  plan: Plan;
  planEvents: PlanEvent[];
  placed: PlacedChange[];
  horizonStart: number;
  horizonEnd: number;
  birthYear: number;
  todayYear: number;
  selectedId: string | null;
  onMove: (id: string, year: number) => void;
  onSelect: (id: string) => void;
  onRemove: (id: string) => void;
  density?: TimelineDensity;
  range?: TimelineRange;
  onDensityChange?: (density: TimelineDensity) => void;
  onRangeChange?: (range: TimelineRange) => void;
  hideControls?: boolean;
}

interface Drag {
  ids: string[];
  startYear: number;
  startX: number;
  layout: TimelineLayout;
  moved: boolean;
  lastYear: number;
}

const DENSITY_CHOICES: [TimelineDensity, string, string][] = [
  ['full', 'Labels', 'Labels'],
  ['compact', 'Short', 'Short labels'],
  ['dots', 'Dots', 'Dots'],
];
const RANGE_CHOICES: [TimelineRange, string][] = [
  ['horizon', 'Whole plan'],
  ['changes', 'Fit to changes'],
];

function clip(text: string, chars: number): string {
  return text.length <= chars ? text : `${text.slice(0, Math.max(1, chars - 1))}…`;
}

export function WhatIfTimeline(p: WhatIfTimelineProps) {
  const core = useCore();
  const kinds = useKindTable();
  const options = useYearContext(p.plan);
  const [ownDensity, setOwnDensity] = useState<TimelineDensity>('full');
  const [ownRange, setOwnRange] = useState<TimelineRange>('horizon');
  const density = p.density ?? ownDensity;
  const range = p.range ?? ownRange;
  const [expandedYear, setExpandedYear] = useState<number | null>(null);
  const [width, setWidth] = useState(DEFAULT_BOARD_WIDTH);
  const box = useRef<HTMLDivElement>(null);
  const drag = useRef<Drag | null>(null);
  const suppressClick = useRef(false);

  useLayoutEffect(() => {
    const el = box.current;
    if (!el) return;
    const measure = () => setWidth(el.clientWidth || DEFAULT_BOARD_WIDTH);
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  const anchorOf = useMemo(() => perChange((c) => changeAnchorYear(core, p.plan, c)), [core, p.plan]);
  const yeared = useMemo(
    () =>
      p.placed.flatMap((c) => {
        const year = anchorOf(c.change);
        return year === null ? [] : [{ id: c.id, year, change: c.change }];
      }),
    [anchorOf, p.placed],
  );
  const layout = layoutTimeline({
    changes: yeared,
    planEvents: p.planEvents,
    horizonStart: p.horizonStart,
    horizonEnd: p.horizonEnd,
    birthYear: p.birthYear,
    todayYear: p.todayYear,
    width,
    density,
    range,
    expandedYear,
  });
  const byId = new Map(yeared.map((c) => [c.id, c]));
  // Each change's sentence, worked out when that change is placed or edited, not on every drag step.
  const sentenceOf = useMemo(
    () => perChange((c) => describeChange(core, { plan: p.plan, options }, c)),
    [core, p.plan, options],
  );
  const sentences = useMemo(() => new Map(p.placed.map((c) => [c.id, sentenceOf(c.change)])), [sentenceOf, p.placed]);
  const sizes = DENSITY_SIZES[density];
  const labelChars = density === 'full' ? 15 : 7;

  const startDrag = (e: ReactPointerEvent, ids: string[], year: number) => {
    if (e.button !== 0) return;
    (e.currentTarget as Element).setPointerCapture?.(e.pointerId);
    drag.current = { ids, startYear: year, startX: e.clientX, layout, moved: false, lastYear: year };
    suppressClick.current = false;
  };
  const moveDrag = (e: ReactPointerEvent) => {
    const d = drag.current;
    if (!d) return;
    const dx = e.clientX - d.startX;
    const whole = Math.round((dx / d.layout.plotWidth) * d.layout.span);
    if (whole === 0 && !d.moved) return;
    d.moved = true;
    const year = draggedYear(d.startYear, dx, d.layout.plotWidth, d.layout.span, d.layout.low, d.layout.high);
    if (year === d.lastYear) return;
    d.lastYear = year;
    for (const id of d.ids) p.onMove(id, year);
  };
  const endDrag = () => {
    if (drag.current?.moved) suppressClick.current = true;
    drag.current = null;
  };
  const clicked = (action: () => void) => () => {
    if (suppressClick.current) {
      suppressClick.current = false;
      return;
    }
    action();
  };
  const dragHandlers = (ids: string[], year: number) => ({
    onPointerDown: (e: ReactPointerEvent) => startDrag(e, ids, year),
    onPointerMove: moveDrag,
    onPointerUp: endDrag,
    onPointerCancel: endDrag,
  });

  const pill = (id: string, x: number, top: number) => {
    const c = byId.get(id);
    if (!c) return null;
    const k = kinds.of(c.change.kind);
    const selected = id === p.selectedId;
    const w = sizes.markerWidth;
    const h = sizes.markerHeight;
    const left = x - w / 2;
    return (
      <g key={id}>
        <g
          role="button"
          tabIndex={0}
          aria-label={`${k.label}, ${c.year}. Click to adjust.`}
          aria-pressed={selected}
          className="cursor-grab focus:outline-none"
          {...dragHandlers([id], c.year)}
          onClick={clicked(() => p.onSelect(id))}
          onKeyDown={(e) => {
            if (e.key === 'Enter' || e.key === ' ') {
              e.preventDefault();
              p.onSelect(id);
            }
          }}
        >
          <title>{`${k.label} · ${c.year}\n${sentences.get(id) ?? ''}`}</title>
          <rect
            x={left}
            y={top}
            width={w}
            height={h}
            rx={h / 2}
            fill={k.style.pillFill}
            stroke={selected ? k.style.ring : k.style.pillBorder}
            strokeWidth={selected ? 2.5 : 1}
          />
          <rect x={left + 2} y={top + 2} width={h - 4} height={h - 4} rx={4} fill={k.style.badge} />
          <text x={left + h / 2} y={top + h / 2 + 3.5} textAnchor="middle" fontSize={9} fontWeight={700} fill="#fff">
            {k.code}
          </text>
          {density !== 'dots' && (
            <text x={left + h + 2} y={top + h / 2 + 4} fontSize={11} fill={k.style.pillText}>
              {clip(k.label, labelChars)}
            </text>
          )}
        </g>
        {density !== 'dots' && (
          <g
            role="button"
            tabIndex={0}
            aria-label={`Remove ${k.label}`}
            className="cursor-pointer"
            onClick={() => p.onRemove(id)}
            onKeyDown={(e) => {
              if (e.key === 'Enter' || e.key === ' ') {
                e.preventDefault();
                p.onRemove(id);
              }
            }}
          >
            <circle cx={left + w - 10} cy={top + h / 2} r={7} fill="transparent" />
            <text x={left + w - 10} y={top + h / 2 + 4} textAnchor="middle" fontSize={11} fill={k.style.pillText}>
              ✕
            </text>
          </g>
        )}
      </g>
    );
  };

  const cluster = (year: number, ids: string[], x: number, top: number) => {
    const open = expandedYear === year;
    const w = sizes.markerWidth;
    const h = sizes.markerHeight;
    const changes = ids.map((id) => byId.get(id)).filter((c) => c !== undefined);
    return (
      <g
        key={`cluster-${year}`}
        role="button"
        tabIndex={0}
        aria-label={`${year}: ${ids.length} changes. Click to ${open ? 'collapse' : 'expand'}.`}
        aria-expanded={open}
        className="cursor-grab"
        {...dragHandlers(ids, year)}
        onClick={clicked(() => setExpandedYear(open ? null : year))}
        onKeyDown={(e) => {
          if (e.key === 'Enter' || e.key === ' ') {
            e.preventDefault();
            setExpandedYear(open ? null : year);
          }
        }}
      >
        <title>{`${year}\n${changes.map((c) => sentences.get(c.id) ?? '').join(' ')}`}</title>
        <rect x={x - w / 2} y={top} width={w} height={h} rx={h / 2} fill="#f8fafc" stroke="#94a3b8" />
        {changes.slice(0, 4).map((c, i) => (
          <rect
            key={c.id}
            x={x - w / 2 + 6 + i * 5}
            y={top + 5}
            width={3}
            height={h - 10}
            rx={1}
            fill={kinds.of(c.change.kind).style.badge}
          />
        ))}
        {density !== 'dots' && (
          <text x={x - w / 2 + 30} y={top + h / 2 + 4} fontSize={11} fill="#334155">
            {`${ids.length} changes ${open ? '▾' : '▸'}`}
          </text>
        )}
      </g>
    );
  };

  return (
    <div data-training-id="training-but-what-if-timeline" className="space-y-2">
      {!p.hideControls && (
        <div className="flex flex-wrap items-center gap-4 text-xs text-slate-600">
          <div className="flex items-center gap-1" role="group" aria-label="Timeline detail">
            <span className="mr-1 font-semibold">Timeline detail</span>
            {DENSITY_CHOICES.map(([value, label]) => (
              <button
                key={value}
                type="button"
                aria-pressed={density === value}
                className={`rounded border px-2 py-0.5 ${density === value ? 'border-slate-700 bg-slate-700 text-white' : 'border-slate-300 bg-white'}`}
                onClick={() => (p.onDensityChange ? p.onDensityChange(value) : setOwnDensity(value))}
              >
                {label}
              </button>
            ))}
          </div>
          <div className="flex items-center gap-1" role="group" aria-label="Years shown">
            <span className="mr-1 font-semibold">Years shown</span>
            {RANGE_CHOICES.map(([value, label]) => (
              <button
                key={value}
                type="button"
                aria-pressed={range === value}
                className={`rounded border px-2 py-0.5 ${range === value ? 'border-slate-700 bg-slate-700 text-white' : 'border-slate-300 bg-white'}`}
                onClick={() => (p.onRangeChange ? p.onRangeChange(value) : setOwnRange(value))}
              >
                {label}
              </button>
            ))}
          </div>
        </div>
      )}
      <div ref={box} className="relative overflow-x-auto">
        {p.placed.length === 0 && (
          <p className="m-0 p-2 text-sm text-slate-500">Add a change from the left to start building your question.</p>
        )}
        {layout.outsideYears > 0 && (
          <span className="absolute right-2 top-1 rounded-full bg-slate-100 px-2 py-0.5 text-xs text-slate-600">
            {layout.outsideYears} outside this view
          </span>
        )}
        <svg
          width={layout.width}
          height={layout.height}
          viewBox={`0 0 ${layout.width} ${layout.height}`}
          role="group"
          aria-label="What-if timeline"
          className="block select-none"
        >
          {layout.events.map((e, i) => {
            const y = EVENT_ROW_TOP + e.row * EVENT_ROW_PITCH + 11;
            return (
              <g key={`ev-${i}`}>
                <text x={e.x} y={y} textAnchor="middle" fontSize={11} fill="#64748b">
                  {e.label}
                </text>
                <line x1={e.x} x2={e.x} y1={y + 3} y2={layout.railY} stroke="#cbd5e1" strokeDasharray="3 3" />
                <circle cx={e.x} cy={layout.railY} r={7} fill="#fff" stroke="#94a3b8" strokeWidth={2} />
              </g>
            );
          })}
          <rect x={0} y={layout.railY - 26} width={layout.width} height={52} fill="#f8fafc" />
          <rect x={SIDE_INSET} y={layout.railY - 2} width={layout.width - 2 * SIDE_INSET} height={4} fill="#cbd5e1" />
          {layout.ticks.map((t) => (
            <g key={t.year}>
              <line x1={t.x} x2={t.x} y1={layout.railY + 4} y2={layout.railY + 10} stroke="#94a3b8" />
              <text x={t.x} y={layout.railY + 38} textAnchor="middle" fontSize={11} fill="#334155">
                {t.year}
              </text>
              <text x={t.x} y={layout.railY + 52} textAnchor="middle" fontSize={10} fill="#94a3b8">
                {`age ${t.age}`}
              </text>
            </g>
          ))}
          {layout.todayX !== null && (
            <g>
              <line
                x1={layout.todayX}
                x2={layout.todayX}
                y1={layout.railY - 12}
                y2={layout.railY + 12}
                stroke="#d97706"
                strokeWidth={3}
              />
              <text x={layout.todayX} y={layout.railY + 66} textAnchor="middle" fontSize={10} fill="#b45309">
                You are here
              </text>
            </g>
          )}
          {layout.groups.map((g) => {
            const top = markerTop(layout.railY, g.lane, density);
            const single = g.ids.length === 1 ? byId.get(g.ids[0]) : undefined;
            const dotColour = single ? kinds.of(single.change.kind).style.dot : '#94a3b8';
            const expanded = expandedYear === g.year && g.ids.length > 1;
            return (
              <g key={g.year}>
                <line
                  x1={g.markerX}
                  x2={g.dotX}
                  y1={top + sizes.markerHeight}
                  y2={layout.railY}
                  stroke={single ? kinds.of(single.change.kind).style.line : '#cbd5e1'}
                />
                <circle
                  cx={g.dotX}
                  cy={layout.railY}
                  r={RAIL_DOT_SIZE / 2}
                  fill={dotColour}
                  stroke="#fff"
                  strokeWidth={2}
                  className="cursor-grab"
                  aria-hidden
                  {...dragHandlers(g.ids, g.year)}
                />
                {single ? pill(g.ids[0], g.markerX, top) : cluster(g.year, g.ids, g.markerX, top)}
                {expanded && g.ids.map((id, r) => pill(id, g.markerX, top - (g.ids.length - r) * sizes.lanePitch))}
              </g>
            );
          })}
        </svg>
      </div>
    </div>
  );
}

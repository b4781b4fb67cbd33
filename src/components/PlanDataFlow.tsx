// A flow diagram of plan records: the sections (records) in the left column, the
// fields of the chosen section in the right one, a band from the section to each of
// its fields. Nodes with an address are links, reached with the keyboard and opened
// with Enter; every label is drawn as SVG text, never as markup.
import { useLayoutEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useLocation, useNavigate } from 'react-router';
import { useChartFontScale } from './chart';
import { flowHeight, flowLabel } from './planDataFlowLayout';

export { flowHeight, flowLabel };

export type FlowStatus = 'ok' | 'warning' | 'empty';

export interface FlowField {
  label: string;
  status: FlowStatus;
  value?: number;
  href?: string;
}

export interface FlowSection {
  id: string;
  label: string;
  status: FlowStatus;
  fields: FlowField[];
}

export const FLOW_STATUS_COLORS: Record<FlowStatus, string> = { ok: '#16a34a', warning: '#f59e0b', empty: '#94a3b8' };

const MARGIN = { top: 8, right: 185, bottom: 8, left: 165 };
const NODE_WIDTH = 12;
const NODE_GAP = 18;
const WHOLE = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });

interface Box {
  y: number;
  h: number;
}

// Stacks `weights` down a column of `height`, a gap between nodes.
function stack(weights: number[], height: number): Box[] {
  const gaps = NODE_GAP * Math.max(0, weights.length - 1);
  const total = weights.reduce((s, w) => s + w, 0) || 1;
  const room = Math.max(weights.length, height - gaps);
  let y = 0;
  return weights.map((w) => {
    const h = Math.max(1, (w / total) * room);
    const box = { y, h };
    y += h + NODE_GAP;
    return box;
  });
}

function Node({
  x,
  box,
  color,
  label,
  href,
  side,
  fontSize,
  fromPath,
  onSelect,
}: {
  x: number;
  box: Box;
  color: string;
  label: string;
  href?: string;
  side: 'left' | 'right';
  fontSize: number;
  fromPath: string;
  onSelect?: () => void;
}) {
  const navigate = useNavigate();
  const shown = flowLabel(label) + (href ? ' ↗' : '');
  const activate = () => {
    if (href) navigate(href, { state: { fromPath } });
    else onSelect?.();
  };
  const interactive = !!href || !!onSelect;
  return (
    <g
      role={href ? 'link' : onSelect ? 'button' : undefined}
      tabIndex={interactive ? 0 : undefined}
      aria-label={interactive ? label : undefined}
      className={interactive ? 'cursor-pointer focus:outline-none [&:focus>rect]:stroke-slate-900' : undefined}
      onClick={interactive ? activate : undefined}
      onKeyDown={
        interactive
          ? (e: KeyboardEvent) => {
              if (e.key === 'Enter' || (e.key === ' ' && !href)) {
                e.preventDefault();
                activate();
              }
            }
          : undefined
      }
    >
      <title>{label}</title>
      <rect x={x} y={box.y} width={NODE_WIDTH} height={box.h} rx={2} fill={color} strokeWidth={2} />
      <text
        x={side === 'left' ? x - 6 : x + NODE_WIDTH + 6}
        y={box.y + box.h / 2}
        dy="0.35em"
        textAnchor={side === 'left' ? 'end' : 'start'}
        fontSize={fontSize}
        fill="#334155"
        textDecoration={href ? 'underline' : undefined}
      >
        {shown}
      </text>
    </g>
  );
}

export function PlanDataFlow({
  sections,
  chosenId,
  onSelect,
}: {
  sections: FlowSection[];
  chosenId: string | null;
  onSelect: (id: string) => void;
}) {
  const scale = useChartFontScale();
  const location = useLocation();
  const fromPath = location.pathname + location.search + location.hash;
  const frame = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState(720);
  useLayoutEffect(() => {
    const el = frame.current;
    if (!el) return;
    const measure = () => setWidth(Math.max(MARGIN.left + MARGIN.right + 80, el.clientWidth));
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  const chosen = sections.find((s) => s.id === chosenId) ?? sections[0];
  const fields = chosen?.fields ?? [];
  const height = flowHeight(sections.length, fields.length);
  const inner = height - MARGIN.top - MARGIN.bottom;
  const left = MARGIN.left;
  const right = width - MARGIN.right - NODE_WIDTH;
  const sectionBoxes = stack(
    sections.map(() => 1),
    inner,
  );
  const weights = fields.map((f) => Math.max(f.value ?? 0, 10));
  const fieldBoxes = stack(weights, inner);
  const chosenIndex = chosen ? sections.indexOf(chosen) : -1;
  const source = chosenIndex >= 0 ? sectionBoxes[chosenIndex] : null;
  const total = weights.reduce((s, w) => s + w, 0) || 1;
  const fontSize = 11 * scale.k;
  const anyValue = fields.some((f) => typeof f.value === 'number');

  let offset = 0;
  return (
    <div ref={frame} className="w-full">
      <svg width="100%" height={height} viewBox={`0 0 ${width} ${height}`} role="group" aria-label="Plan data flow">
        <g transform={`translate(0,${MARGIN.top})`}>
          {source &&
            chosen &&
            fields.map((f, i) => {
              const band = Math.max(1, (weights[i] / total) * source.h);
              const y0 = source.y + offset + band / 2;
              offset += band;
              const y1 = fieldBoxes[i].y + fieldBoxes[i].h / 2;
              const x0 = left + NODE_WIDTH;
              const mid = (x0 + right) / 2;
              return (
                <path
                  key={`band-${i}`}
                  d={`M${x0},${y0} C${mid},${y0} ${mid},${y1} ${right},${y1}`}
                  fill="none"
                  stroke={FLOW_STATUS_COLORS[chosen.status]}
                  strokeOpacity={0.35}
                  strokeWidth={Math.max(1, Math.min(band, fieldBoxes[i].h))}
                >
                  {anyValue && typeof f.value === 'number' && (
                    <title>{`${f.label}: $${WHOLE.format(Math.round(f.value))}`}</title>
                  )}
                </path>
              );
            })}
          {sections.map((s, i) => (
            <Node
              key={`s-${s.id}`}
              x={left}
              box={sectionBoxes[i]}
              color={FLOW_STATUS_COLORS[s.status]}
              label={s.label}
              side="left"
              fontSize={fontSize}
              fromPath={fromPath}
              onSelect={sections.length > 1 ? () => onSelect(s.id) : undefined}
            />
          ))}
          {fields.map((f, i) => (
            <Node
              key={`f-${i}`}
              x={right}
              box={fieldBoxes[i]}
              color={FLOW_STATUS_COLORS[f.status]}
              label={f.label}
              href={f.href}
              side="right"
              fontSize={fontSize}
              fromPath={fromPath}
            />
          ))}
        </g>
      </svg>
      {sections.length > 1 && (
        <div className="mt-2 flex flex-wrap gap-2" role="group" aria-label="Sections">
          {sections.map((s) => {
            const pressed = chosen?.id === s.id;
            return (
              <button
                key={s.id}
                type="button"
                aria-pressed={pressed}
                className={`data-explorer-section-chip rounded-full border px-3 py-0.5 text-xs ${pressed ? 'border-emerald-700 bg-emerald-700 text-white' : 'border-slate-300 bg-white text-slate-700 hover:bg-slate-50'}`}
                onClick={() => onSelect(s.id)}
              >
                {pressed ? '✓ ' : ''}
                {s.label}
              </button>
            );
          })}
        </div>
      )}
    </div>
  );
}

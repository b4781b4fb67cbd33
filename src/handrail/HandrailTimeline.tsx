// The shown Handrail stops on an age axis, with the present age, the active stop and a
// scrubber beneath that lines up with the axis.
import { memo, useEffect, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { HoverTipPortal } from '../components';
import { transitionAfterPaint } from './afterPaint';
import type { Rect } from '../components/tipPlacement';
import { HEAD_FILL, INK, INK_3 } from './panelGeometry';
import {
  AXIS_LEFT,
  AXIS_RIGHT,
  AXIS_Y,
  domainColor,
  labelHalfWidth,
  labelX,
  labelY,
  LABEL_SIZE,
  layoutStops,
  legendDomains,
  markerName,
  nearestStop,
  steadyFrame,
  timelineScale,
  TIMELINE_WIDTH,
  type HandrailTool,
} from './timelineGeometry';
import type { HandrailPost } from './types';
import './handrail.css';

const SPOT = 'var(--rail-spot, #a8432a)';
const EXPLORE = 'var(--rail-explore, #2f6fb0)';

const rectOf = (el: Element): Rect => {
  const r = el.getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
};

export interface HandrailTimelineProps {
  posts: readonly HandrailPost[];
  activeIndex: number;
  profileAge: number;
  /** Ids of the posts selected for the plan's own profile. */
  inPlan: ReadonlySet<string>;
  /** The tool a post's action opens, by post id. */
  tools: ReadonlyMap<string, HandrailTool>;
  exploring: boolean;
  onSelect: (index: number) => void;
}

// Drawn again only when its own props change: the window redraws around it as a stop's
// text follows the stop.
export const HandrailTimeline = memo(function HandrailTimeline({
  posts,
  activeIndex,
  profileAge,
  inPlan,
  tools,
  exploring,
  onSelect,
}: HandrailTimelineProps) {
  const [tip, setTip] = useState<{ rect: Rect; text: string } | null>(null);
  // The stop the scrubber reached, shown at once while the window draws it in the
  // background; it gives way once the window's active stop catches up with it, and
  // holds only for the stops it was reached among.
  const [reached, setReached] = useState<{ index: number; posts: readonly HandrailPost[] } | null>(null);
  if (reached && (reached.index === activeIndex || reached.posts !== posts)) setReached(null);
  const shownIndex = reached && reached.posts === posts ? reached.index : activeIndex;
  const scale = useMemo(
    () =>
      timelineScale(
        profileAge,
        posts.map((p) => p.age),
      ),
    [profileAge, posts],
  );
  const { stops } = layoutStops(posts, shownIndex, scale);
  const { top, bottom } = useMemo(() => steadyFrame(posts, scale), [posts, scale]);
  const active = posts[shownIndex] as HandrailPost | undefined;
  const domains = legendDomains(posts.flatMap((p) => tools.get(p.id)?.domain ?? []));
  const anyExploreOnly = posts.some((p) => !inPlan.has(p.id));

  // The scrubber holds the dragged value itself, so a move that stays on the same stop
  // draws nothing; at rest its thumb sits on the active stop's age.
  const scrubber = useRef<HTMLInputElement>(null);
  const dragging = useRef(false);
  const restValue = active?.age ?? scale.lo;
  useLayoutEffect(() => {
    if (scrubber.current && !dragging.current) scrubber.current.value = String(restValue);
  }, [restValue, scale.lo, scale.hi]);

  // A stop reached by the scrubber is handed to the window after the frame that shows
  // the move, and drawn there in the background: the drag keeps its frames while the
  // stop's scene, cards and narration follow. Only the latest stop reached is handed on.
  const handOver = useRef(() => {});
  const cancelHandOver = () => handOver.current();
  useEffect(() => cancelHandOver, []);
  const scrub = (value: number) => {
    dragging.current = true;
    const i = nearestStop(posts, value);
    if (i < 0 || i === shownIndex) return;
    setReached({ index: i, posts });
    cancelHandOver();
    handOver.current = transitionAfterPaint(() => onSelect(i));
  };
  const settle = () => {
    dragging.current = false;
    if (scrubber.current) scrubber.current.value = String(restValue);
  };

  return (
    <div data-testid="handrail-timeline">
      <svg
        viewBox={`0 ${top} ${TIMELINE_WIDTH} ${bottom - top}`}
        width="100%"
        role="group"
        aria-label="Stops by age"
        style={{ overflow: 'visible' }}
      >
        <line
          x1={AXIS_LEFT}
          y1={AXIS_Y}
          x2={AXIS_RIGHT}
          y2={AXIS_Y}
          stroke={exploring ? EXPLORE : INK}
          strokeWidth={2.5}
          strokeLinecap="round"
        />
        {stops.map(({ index, post, x, text, row }) => {
          const off = post.placement === 'off_axis';
          const isActive = index === shownIndex;
          const planned = inPlan.has(post.id);
          const tool = tools.get(post.id);
          const name = markerName(post, planned, tool);
          const half = labelHalfWidth(text);
          const ring = isActive
            ? { stroke: SPOT, strokeWidth: 3 }
            : planned
              ? off
                ? { stroke: INK, strokeWidth: 2.5 }
                : {}
              : { stroke: EXPLORE, strokeWidth: 2.5, strokeDasharray: '3 3' };
          const select = () => {
            cancelHandOver();
            setReached(null);
            onSelect(index);
          };
          return (
            <g
              key={post.id}
              className="mark"
              role="button"
              tabIndex={0}
              aria-label={name}
              aria-current={isActive || undefined}
              data-testid="handrail-marker"
              onClick={select}
              onKeyDown={(e: KeyboardEvent) => {
                if (e.key === 'Enter' || e.key === ' ') {
                  e.preventDefault();
                  select();
                }
              }}
              onPointerEnter={(e) => setTip({ rect: rectOf(e.currentTarget), text: name })}
              onPointerLeave={() => setTip(null)}
              onFocus={(e) => setTip({ rect: rectOf(e.currentTarget), text: name })}
              onBlur={() => setTip(null)}
            >
              {off ? (
                <line x1={x} y1={48} x2={x} y2={84} stroke={INK_3} strokeWidth={1.6} strokeDasharray="3 4" />
              ) : (
                <line x1={x} y1={AXIS_Y} x2={x} y2={70} stroke={INK} strokeWidth={2} />
              )}
              <circle
                cx={x}
                cy={off ? 92 : AXIS_Y}
                r={isActive ? 11 : 8}
                fill={tool ? domainColor(tool.domain) : off ? HEAD_FILL : INK}
                {...ring}
              />
              <text
                x={labelX(x, half)}
                y={labelY(post.placement, row)}
                textAnchor="middle"
                fontSize={LABEL_SIZE}
                letterSpacing="0.06em"
                fontWeight={isActive ? 600 : 400}
                fill={isActive ? SPOT : planned ? INK_3 : EXPLORE}
              >
                {text}
              </text>
            </g>
          );
        })}
        <line x1={scale.x(profileAge)} y1={22} x2={scale.x(profileAge)} y2={60} stroke={SPOT} strokeWidth={2} />
        <circle
          cx={active ? scale.x(active.age) : AXIS_LEFT}
          cy={AXIS_Y}
          r={6}
          fill={HEAD_FILL}
          stroke={SPOT}
          strokeWidth={3}
          pointerEvents="none"
        />
      </svg>
      <input
        type="range"
        aria-label="Scrub the timeline"
        aria-valuetext={active ? `${active.age} — ${active.label}` : undefined}
        min={scale.lo}
        max={scale.hi}
        step={0.1}
        ref={scrubber}
        defaultValue={restValue}
        disabled={posts.length <= 1}
        onChange={(e) => scrub(Number(e.currentTarget.value))}
        onPointerUp={settle}
        onPointerLeave={settle}
        onKeyUp={settle}
        className="block"
        style={{
          marginLeft: `${(AXIS_LEFT / TIMELINE_WIDTH) * 100}%`,
          width: `${((AXIS_RIGHT - AXIS_LEFT) / TIMELINE_WIDTH) * 100}%`,
          accentColor: SPOT,
        }}
        data-testid="handrail-scrubber"
      />
      {posts.length > 0 && (
        <ul className="mt-2 flex list-none flex-wrap gap-x-4 gap-y-1 p-0 text-sm" data-testid="handrail-legend">
          <li className="flex items-center gap-1.5" style={exploring ? { color: EXPLORE } : undefined}>
            <svg width="22" height="8" aria-hidden>
              <line
                x1="1"
                y1="4"
                x2="21"
                y2="4"
                stroke={exploring ? EXPLORE : INK}
                strokeWidth={2.5}
                strokeLinecap="round"
              />
            </svg>
            {exploring ? 'a what-if — not your plan' : 'your plan'}
          </li>
          {domains.map(({ domain, text }) => (
            <li key={domain} className="flex items-center gap-1.5">
              <svg width="12" height="12" aria-hidden>
                <circle cx="6" cy="6" r="5" fill={domainColor(domain)} />
              </svg>
              {text}
            </li>
          ))}
          {anyExploreOnly && (
            <li className="flex items-center gap-1.5">
              <svg width="14" height="14" aria-hidden>
                <circle cx="7" cy="7" r="5" fill="none" stroke={EXPLORE} strokeWidth={2} strokeDasharray="3 3" />
              </svg>
              only appears on this what-if
            </li>
          )}
        </ul>
      )}
      <HoverTipPortal rect={tip?.rect ?? null} text={tip?.text} />
    </div>
  );
});

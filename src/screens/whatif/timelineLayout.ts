// Geometry of the what-if timeline board: which years are shown, where each year,
// plan event and change marker sits, and how tall the board is. Pure, so the board
// component only draws what this returns.

export type TimelineDensity = 'full' | 'compact' | 'dots';
export type TimelineRange = 'horizon' | 'changes';

export const DENSITY_SIZES: Record<TimelineDensity, { markerWidth: number; markerHeight: number; lanePitch: number }> =
  {
    full: { markerWidth: 138, markerHeight: 22, lanePitch: 30 },
    compact: { markerWidth: 86, markerHeight: 20, lanePitch: 26 },
    dots: { markerWidth: 26, markerHeight: 18, lanePitch: 22 },
  };

export const SIDE_INSET = 28;
export const EVENT_ROW_TOP = 10;
export const EVENT_ROW_PITCH = 18;
const EVENTS_TO_LANES = 18;
const LANES_TO_RAIL = 20;
const BELOW_RAIL = 72;
export const RAIL_DOT_SIZE = 18;
const RAIL_DOT_GAP = 22;
export const DEFAULT_BOARD_WIDTH = 900;
export const MIN_BOARD_WIDTH = 620;

export interface PlanEvent {
  year: number;
  label: string;
}

/** A placed change with its anchor year (changes without one are not drawn). */
export interface YearedChange {
  id: string;
  year: number;
}

export interface TimelineInput {
  changes: YearedChange[];
  planEvents: PlanEvent[];
  horizonStart: number;
  horizonEnd: number;
  birthYear: number;
  todayYear: number;
  /** As measured; the board never draws narrower than MIN_BOARD_WIDTH. */
  width: number;
  density: TimelineDensity;
  range: TimelineRange;
  expandedYear: number | null;
}

export interface EventMark extends PlanEvent {
  x: number;
  row: number;
}

export interface YearGroup {
  year: number;
  ids: string[];
  /** The year's place on the rail. */
  x: number;
  /** The marker's centre, held inside the board. */
  markerX: number;
  dotX: number;
  lane: number;
}

export interface TimelineLayout {
  low: number;
  high: number;
  first: number;
  last: number;
  span: number;
  plotWidth: number;
  width: number;
  events: EventMark[];
  rows: number;
  groups: YearGroup[];
  lanes: number;
  lanesTop: number;
  railY: number;
  height: number;
  ticks: { year: number; x: number; age: number }[];
  todayX: number | null;
  outsideYears: number;
}

/** The years a change may be moved within: two before the earlier start, to the later end. */
export function timelineBounds(
  horizonStart: number,
  horizonEnd: number,
  years: number[],
): { low: number; high: number } {
  const earliest = years.length ? Math.min(...years) : horizonStart;
  const latest = years.length ? Math.max(...years) : horizonEnd;
  return { low: Math.min(horizonStart, earliest) - 2, high: Math.max(horizonEnd, latest) };
}

export function shownRange(
  low: number,
  high: number,
  years: number[],
  range: TimelineRange,
): { first: number; last: number } {
  if (range === 'horizon' || years.length === 0) return { first: low, last: high };
  const earliest = Math.min(...years);
  const latest = Math.max(...years);
  let first = Math.max(low, earliest - 2);
  let last = Math.min(high, latest + 2);
  if (last - first < 4) {
    first = Math.max(low, first - 2);
    last = Math.min(high, last + 2);
  }
  return { first, last };
}

export function tickStep(span: number): number {
  if (span <= 12) return 2;
  if (span <= 24) return 3;
  return 4;
}

/** The nearest whole-year move of a drag, held within the board's bounds. */
export function draggedYear(
  startYear: number,
  dx: number,
  plotWidth: number,
  span: number,
  low: number,
  high: number,
): number {
  const whole = Math.round((dx / plotWidth) * span);
  return Math.min(high, Math.max(low, startYear + whole));
}

function labelHalfWidth(label: string): number {
  return label.length * 3.5 + 10;
}

export function layoutTimeline(input: TimelineInput): TimelineLayout {
  const { markerWidth, lanePitch } = DENSITY_SIZES[input.density];
  const width = Math.max(MIN_BOARD_WIDTH, input.width);
  const byYear = new Map<number, string[]>();
  for (const c of input.changes) byYear.set(c.year, [...(byYear.get(c.year) ?? []), c.id]);
  const years = [...byYear.keys()].sort((a, b) => a - b);

  const { low, high } = timelineBounds(input.horizonStart, input.horizonEnd, years);
  const { first, last } = shownRange(low, high, years, input.range);
  const span = Math.max(1, last - first);
  const plotWidth = Math.max(1, width - 2 * SIDE_INSET);
  const xOf = (year: number) => SIDE_INSET + ((year - first) / span) * plotWidth;
  const shown = (year: number) => year >= first && year <= last;

  // Plan events: each label takes the first row it does not overlap.
  const rowEnds: number[] = [];
  const events = input.planEvents
    .filter((e) => shown(e.year))
    .sort((a, b) => a.year - b.year)
    .map((e) => {
      const x = xOf(e.year);
      const half = labelHalfWidth(e.label);
      let row = rowEnds.findIndex((end) => end < x - half);
      if (row < 0) row = rowEnds.length;
      rowEnds[row] = x + half;
      return { ...e, x, row };
    });
  const rows = Math.max(1, rowEnds.length);

  // Change markers: each year takes the first lane a marker width clear of its last one.
  const laneEnds: number[] = [];
  let prevDot = -Infinity;
  const half = markerWidth / 2 + 4;
  const groups = years.filter(shown).map((year) => {
    const x = xOf(year);
    let lane = laneEnds.findIndex((end) => x - end >= markerWidth);
    if (lane < 0) lane = laneEnds.length;
    laneEnds[lane] = x;
    const dotX = Math.max(x, prevDot + RAIL_DOT_GAP);
    prevDot = dotX;
    const markerX = Math.min(width - half, Math.max(half, x));
    return { year, ids: byYear.get(year) ?? [], x, markerX, dotX, lane };
  });
  const lanes = Math.max(1, laneEnds.length);

  const expanded = input.expandedYear === null ? 0 : (byYear.get(input.expandedYear)?.length ?? 0);
  const expandedCount = expanded > 1 && shown(input.expandedYear ?? NaN) ? expanded : 0;
  const lanesTop = EVENT_ROW_TOP + rows * EVENT_ROW_PITCH + EVENTS_TO_LANES;
  const railY = lanesTop + (lanes + expandedCount) * lanePitch + LANES_TO_RAIL;

  const step = tickStep(span);
  const ticks = [];
  for (let year = first; year <= last; year += step) ticks.push({ year, x: xOf(year), age: year - input.birthYear });

  return {
    low,
    high,
    first,
    last,
    span,
    plotWidth,
    width,
    events,
    rows,
    groups,
    lanes,
    lanesTop,
    railY,
    height: railY + BELOW_RAIL,
    ticks,
    todayX: shown(input.todayYear) ? xOf(input.todayYear) : null,
    outsideYears: years.filter((y) => !shown(y)).length,
  };
}

/** Top edge of a marker in lane `lane` (lanes counted upward from the rail). */
export function markerTop(railY: number, lane: number, density: TimelineDensity): number {
  const { markerHeight, lanePitch } = DENSITY_SIZES[density];
  return railY - LANES_TO_RAIL - (lane + 1) * lanePitch + (lanePitch - markerHeight) / 2;
}

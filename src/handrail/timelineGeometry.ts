// The Handrail's age timeline as numbers: the scale from ages to the axis, the rows
// that keep labels apart, the drawing's frame, the stop a scrubbed age lands on and
// the legend's entries.
import type { HandrailPost } from './types';

export const TIMELINE_WIDTH = 940;
export const AXIS_LEFT = 40;
export const AXIS_RIGHT = 900;
export const AXIS_Y = 44;
export const ON_LABEL_Y = 24;
export const OFF_LABEL_Y = 116;
export const LABEL_ROW = 17;
export const LABEL_SIZE = 14;
/** Estimated label width per character at the label size. */
const LABEL_CHAR_WIDTH = 7.8;
/** Labels sharing a row keep more than this apart. */
const LABEL_GAP = 8;

export interface TimelineScale {
  lo: number;
  hi: number;
  x: (age: number) => number;
}

/** The axis spans from a year before the earliest age to two after the latest. */
export function timelineScale(profileAge: number, ages: readonly number[]): TimelineScale {
  const lo = Math.min(profileAge, ...ages) - 1;
  const hi = Math.max(profileAge, ...ages) + 2;
  return { lo, hi, x: (age) => AXIS_LEFT + ((age - lo) / (hi - lo)) * (AXIS_RIGHT - AXIS_LEFT) };
}

/** "63" on the axis, "~63" off it; the active stop adds its label. */
export function stopLabel(post: Pick<HandrailPost, 'age' | 'placement' | 'label'>, active: boolean): string {
  const age = `${post.placement === 'off_axis' ? '~' : ''}${post.age}`;
  return active ? `${age} · ${post.label}` : age;
}

export const labelHalfWidth = (text: string) => (text.length * LABEL_CHAR_WIDTH) / 2;

/**
 * The row of each label, given in increasing x: the first row whose last label ends
 * more than the gap before this one starts, else a new row.
 */
export function labelRows(labels: readonly { x: number; text: string }[]): number[] {
  const rowEnds: number[] = [];
  return labels.map(({ x, text }) => {
    const half = labelHalfWidth(text);
    let row = rowEnds.findIndex((end) => end + LABEL_GAP < x - half);
    if (row < 0) row = rowEnds.length;
    rowEnds[row] = x + half;
    return row;
  });
}

/** The drawing's frame from the highest label row above and below the axis. */
export function timelineFrame(onRows: number, offRows: number): { top: number; bottom: number } {
  return {
    top: Math.min(0, ON_LABEL_Y - onRows * LABEL_ROW - 13),
    bottom: Math.max(OFF_LABEL_Y + offRows * LABEL_ROW + 6, 118),
  };
}

export const labelY = (placement: HandrailPost['placement'], row: number) =>
  placement === 'off_axis' ? OFF_LABEL_Y + row * LABEL_ROW : ON_LABEL_Y - row * LABEL_ROW;

/** A label's centre, kept inside the drawing. */
export const labelX = (x: number, half: number) => Math.min(Math.max(x, half + 2), TIMELINE_WIDTH - half - 2);

export interface TimelineStop {
  index: number;
  post: HandrailPost;
  x: number;
  text: string;
  row: number;
}

/** Every shown stop with its x, label text and label row; and the highest row on each side. */
export function layoutStops(
  posts: readonly HandrailPost[],
  activeIndex: number,
  scale: TimelineScale,
): { stops: TimelineStop[]; onRows: number; offRows: number } {
  const stops: TimelineStop[] = posts.map((post, index) => ({
    index,
    post,
    x: scale.x(post.age),
    text: stopLabel(post, index === activeIndex),
    row: 0,
  }));
  const highest = { on_axis: 0, off_axis: 0 };
  for (const placement of ['on_axis', 'off_axis'] as const) {
    const group = stops.filter((s) => s.post.placement === placement).sort((a, b) => a.x - b.x);
    labelRows(group).forEach((row, i) => {
      group[i].row = row;
      highest[placement] = Math.max(highest[placement], row);
    });
  }
  return { stops, onRows: highest.on_axis, offRows: highest.off_axis };
}

/**
 * The drawing's frame whichever stop is active. The active stop's longer label can take
 * another row; a frame that grew and shrank with it would move the scrubber beneath the
 * drawing up and down while it is dragged.
 */
export function steadyFrame(posts: readonly HandrailPost[], scale: TimelineScale): { top: number; bottom: number } {
  const frame = timelineFrame(0, 0);
  for (let active = 0; active < posts.length; active++) {
    const { onRows, offRows } = layoutStops(posts, active, scale);
    const { top, bottom } = timelineFrame(onRows, offRows);
    frame.top = Math.min(frame.top, top);
    frame.bottom = Math.max(frame.bottom, bottom);
  }
  return frame;
}

/** The stop nearest a scrubbed age; the earlier wins a tie. */
export function nearestStop(posts: readonly Pick<HandrailPost, 'age'>[], age: number): number {
  let best = -1;
  for (let i = 0; i < posts.length; i++)
    if (best < 0 || Math.abs(posts[i].age - age) < Math.abs(posts[best].age - age)) best = i;
  return best;
}

export interface HandrailTool {
  name: string;
  domain: string;
}

/** A marker's accessible name, which its tooltip also shows. */
export function markerName(
  post: Pick<HandrailPost, 'age' | 'placement' | 'label'>,
  inPlan: boolean,
  tool: HandrailTool | undefined,
): string {
  let name = `${stopLabel(post, false)} · ${post.label}`;
  if (!inPlan) name += ' — exploring; not in your plan';
  if (tool) name += ` — opens ${tool.name}`;
  return name;
}

const DOMAINS: Record<string, string> = {
  cashflow: 'a budget / cash-flow tool answers this',
  taxes: 'a tax or IRMAA tool answers this',
  investments: 'an accounts & withdrawals tool answers this',
  income: 'a Social Security / income tool answers this',
  medical: 'a Medicare / medical tool answers this',
  estate: 'an estate & legacy tool answers this',
};

/** The colour of a tool's domain; a domain without its own colour takes the tool colour. */
export const domainColor = (domain: string) =>
  domain in DOMAINS ? `var(--rail-domain-${domain}, var(--rail-tool, #0f766e))` : 'var(--rail-tool, #0f766e)';

/** The legend's dot entries: one per distinct domain among the tools shown, in domain-id order. */
export function legendDomains(domains: Iterable<string>): { domain: string; text: string }[] {
  return [...new Set(domains)].sort().map((domain) => ({ domain, text: DOMAINS[domain] ?? domain }));
}

// The Major Events view's layout: the year axis, its ticks and the size factor of the
// plan's text-size setting. The events and their categories are the core's.
import type { MajorEvent, MajorEventCategory } from '../../core/health';

const EVENTS_SIZE_FACTOR: Record<string, number> = { sm: 0.85, md: 1, lg: 1.2, xl: 1.4, xxl: 1.6 };

/** The drawing's size factor for the plan's text size (1 when unset or unknown). */
export function eventsSizeFactor(fontSize: string | null | undefined): number {
  return (fontSize && EVENTS_SIZE_FACTOR[fontSize]) || 1;
}

export const EVENTS_WIDTH = 620;

export interface EventsAxis {
  start: number;
  end: number;
  span: number;
  /** The axis starts before today: the past is shaded and a today line is drawn. */
  showsPast: boolean;
}

/** From the earliest past event (or today) to the plan's last year. */
export function eventsAxis(events: readonly MajorEvent[], today: number, lastPlanYear: number): EventsAxis {
  const past = events.filter((e) => e.year < today).map((e) => e.year);
  const start = past.length ? Math.min(...past) : today;
  return { start, end: lastPlanYear, span: Math.max(1, lastPlanYear - start), showsPast: start < today };
}

/** Every multiple of 5 in the axis, with the start and end years added when they are not ticks already. */
export function eventsTicks(axis: EventsAxis): number[] {
  const ticks: number[] = [];
  for (let y = Math.ceil(axis.start / 5) * 5; y <= axis.end; y += 5) ticks.push(y);
  if (ticks[0] !== axis.start) ticks.unshift(axis.start);
  if (ticks[ticks.length - 1] !== axis.end && axis.end > axis.start) ticks.push(axis.end);
  return ticks;
}

/** "2031: Retire — Ann (past)". */
export function eventHoverText(e: MajorEvent, today: number): string {
  return `${e.year}: ${e.label}${e.who ? ` — ${e.who}` : ''}${e.year < today ? ' (past)' : ''}`;
}

/** The categories that have events, in lane order, each with its events in list order. */
export function eventsByCategory(
  events: readonly MajorEvent[],
  categories: readonly MajorEventCategory[],
): Array<{ category: MajorEventCategory; events: MajorEvent[] }> {
  return [...categories]
    .sort((a, b) => a.lane - b.lane)
    .map((category) => ({ category, events: events.filter((e) => e.category === category.key) }))
    .filter((g) => g.events.length > 0);
}

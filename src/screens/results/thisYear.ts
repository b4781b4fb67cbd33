// This Year's own arithmetic: the soonest dated item, a card's date badge and the
// three header figures. The items themselves come from the core (`yearDeadlines`).
import type { VelCore } from '../../core';
import type { Deadline } from '../../core/generated/health';
import type { Plan } from '../../core/generated/plan';
import { formatCurrency } from './format';

/** The year's dated actions, sorted by urgency (permanent, deadline, opportunity). */
export function yearDeadlines(
  core: VelCore,
  plan: Plan,
  year: number,
  currentYear: number,
  refData?: string,
): Deadline[] {
  return core.fn('yearDeadlines', { plan, year, currentYear, ...(refData ? { refData } : {}) });
}

/** The dated item with the earliest date; items without a date never count. */
export function soonestDeadline(items: Deadline[]): Deadline | null {
  let soonest: Deadline | null = null;
  for (const item of items)
    if (item.byDate !== null && (soonest === null || item.byDate < (soonest.byDate as string))) soonest = item;
  return soonest;
}

/** The card's badge: the due date in words, or "No fixed date". */
export function deadlineByLabel(item: Deadline): string {
  return item.byDate !== null ? item.by : 'No fixed date';
}

export interface HeaderFigure {
  label: string;
  value: string;
  detail: string;
}

/** "Closing this year", "Soonest" and "Year status" for the year's items and draw. */
export function thisYearFigures(items: Deadline[], actualWithdrawal: number): HeaderFigure[] {
  const soonest = soonestDeadline(items);
  const drawn = actualWithdrawal > 0.5;
  return [
    {
      label: 'Closing this year',
      value: String(items.length),
      detail: items.length === 1 ? 'item this year' : 'items this year',
    },
    {
      label: 'Soonest',
      value: soonest ? soonest.by : 'No deadline',
      detail: soonest ? soonest.label : 'No modeled deadline is currently visible',
    },
    {
      label: 'Year status',
      value: drawn ? 'Portfolio draw' : 'No portfolio draw',
      detail: drawn ? `${formatCurrency(actualWithdrawal)} planned` : 'Income covers the modeled spending',
    },
  ];
}

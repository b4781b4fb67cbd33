// The date-bounded items of a plan, laid out on a year axis: budget lines with a start
// or stop year, vehicle loans, mortgages and one-time events, in today's dollars.
import type { Plan } from '../../core/generated/plan';

export interface TimelineItem {
  label: string;
  category: string;
  start: number | null;
  stop: number | null;
  yearlyAmount: number;
  oneTime: boolean;
  month: number | null;
  order: number;
}

export const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

/** `timesPerYear` gives a budget line's payments per year (the core's frequency rule). */
export function timelineItems(
  plan: Plan,
  firstYear: number,
  timesPerYear: (line: Plan['budget'][number]) => number,
): TimelineItem[] {
  const items: TimelineItem[] = [];
  for (const l of plan.budget)
    if (l.startYear != null || l.stopYear != null)
      items.push({
        label: l.description || l.category,
        category: l.category,
        start: l.startYear,
        stop: l.stopYear,
        yearlyAmount: l.amount * timesPerYear(l),
        oneTime: false,
        month: null,
        order: items.length,
      });
  for (const v of plan.vehicles)
    if (v.monthlyPayment > 0 && v.loanPayoffYear != null)
      items.push({
        label: `${v.make ? `${v.make} ` : ''}${v.description} loan`,
        category: 'Transport',
        start: firstYear,
        stop: v.loanPayoffYear,
        yearlyAmount: v.monthlyPayment * 12,
        oneTime: false,
        month: null,
        order: items.length,
      });
  for (const h of plan.homes)
    if (h.mortgage && h.mortgage.payoffYear != null && h.mortgage.monthlyPayment > 0)
      items.push({
        label: `${h.description || h.addressLine || 'Home'} mortgage`,
        category: 'Housing',
        start: firstYear,
        stop: h.mortgage.payoffYear,
        yearlyAmount: h.mortgage.monthlyPayment * 12,
        oneTime: false,
        month: null,
        order: items.length,
      });
  for (const e of plan.oneTimeEvents)
    items.push({
      label: e.description || e.category,
      category: 'One-time',
      start: e.year,
      stop: e.year,
      yearlyAmount: e.amountTodayDollars,
      oneTime: true,
      month: e.month ?? null,
      order: items.length,
    });
  const span = (i: TimelineItem) => (i.stop == null ? Number.POSITIVE_INFINITY : i.stop - (i.start ?? -Infinity));
  return items.sort((a, b) => {
    if ((a.start == null) !== (b.start == null)) return a.start == null ? -1 : 1;
    if (a.start != null && b.start != null && a.start !== b.start) return a.start - b.start;
    const sa = span(a);
    const sb = span(b);
    if (sa !== sb) return sb - sa;
    return a.order - b.order;
  });
}

export function barGeometry(item: TimelineItem, first: number, last: number): { left: number; width: number } {
  const span = Math.max(1, last - first);
  const s = item.start ?? first;
  const e = item.stop ?? last;
  return {
    left: Math.max(0, (s - first) / span),
    width: Math.max(0.01, (Math.min(e, last) - Math.max(s, first)) / span),
  };
}

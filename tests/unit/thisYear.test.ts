import { describe, expect, it } from 'vitest';
import type { Deadline } from '../../src/core/generated/health';
import { deadlineByLabel, soonestDeadline, thisYearFigures } from '../../src/screens/results/thisYear';

const item = (key: string, byDate: string | null, by = byDate ?? ''): Deadline => ({
  key,
  urgency: 'deadline',
  label: `${key} label`,
  detail: '',
  consequence: '',
  by,
  byDate,
  to: '',
  toLabel: '',
});

describe('This Year header figures', () => {
  it.each([
    {
      name: 'no items',
      items: [],
      draw: 0,
      want: [
        ['Closing this year', '0', 'items this year'],
        ['Soonest', 'No deadline', 'No modeled deadline is currently visible'],
        ['Year status', 'No portfolio draw', 'Income covers the modeled spending'],
      ],
    },
    {
      name: 'one undated item and a draw under half a dollar',
      items: [item('qcd', null)],
      draw: 0.4,
      want: [
        ['Closing this year', '1', 'item this year'],
        ['Soonest', 'No deadline', 'No modeled deadline is currently visible'],
        ['Year status', 'No portfolio draw', 'Income covers the modeled spending'],
      ],
    },
    {
      name: 'the earliest dated item, whatever its place in the list',
      items: [item('rmd', '2026-12-31', 'Dec 31'), item('none', null), item('irmaa', '2026-04-15', 'Apr 15')],
      draw: 42000,
      want: [
        ['Closing this year', '3', 'items this year'],
        ['Soonest', 'Apr 15', 'irmaa label'],
        ['Year status', 'Portfolio draw', '$42,000 planned'],
      ],
    },
  ])('$name', ({ items, draw, want }) => {
    expect(thisYearFigures(items, draw).map((f) => [f.label, f.value, f.detail])).toEqual(want);
  });

  it('labels a card by its date in words, or as having none', () => {
    expect(deadlineByLabel(item('rmd', '2026-12-31', 'Dec 31'))).toBe('Dec 31');
    expect(deadlineByLabel(item('gift', null, 'Any time'))).toBe('No fixed date');
    expect(soonestDeadline([item('gift', null)])).toBeNull();
  });
});

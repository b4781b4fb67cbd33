// The one-page overview's frame rules: the view an address names and how a tab
// rewrites it, the default year, the money text and the owner filter.
import { describe, expect, it } from 'vitest';
import type { MapLeaf } from '../../src/core/reports';
import {
  defaultYearIndex,
  dollarBasisText,
  filterLeavesByOwner,
  formatFlow,
  formatRounded,
  paramsForView,
  resolveView,
} from '../../src/screens/overview/zazeraz';

describe('address rules', () => {
  it('defaults to the map for the plan and the summary for a what-if', () => {
    expect(resolveView(null, false)).toBe('map');
    expect(resolveView(null, true)).toBe('summary');
    expect(resolveView('nonsense', false)).toBe('map');
    expect(resolveView('map', true)).toBe('map');
    expect(resolveView('flow', false)).toBe('flow');
  });

  it('drops view for the default map and keeps every other parameter', () => {
    const start = new URLSearchParams('view=flow&year=2030');
    expect(paramsForView(start, 'map', false).toString()).toBe('year=2030');
    expect(paramsForView(start, 'map', true).get('view')).toBe('map');
    expect(paramsForView(start, 'balance', false).toString()).toBe('view=balance&year=2030');
    expect(start.toString()).toBe('view=flow&year=2030'); // the current address is not changed in place
  });

  it('selects the eleventh year, or the last of a shorter projection', () => {
    expect(defaultYearIndex(30)).toBe(10);
    expect(defaultYearIndex(5)).toBe(4);
    expect(defaultYearIndex(0)).toBe(0);
  });
});

describe('money text', () => {
  it('rounds to thousands only from 1,000 up', () => {
    expect(formatRounded(12345, true)).toBe('$12,000');
    expect(formatRounded(950, true)).toBe('$950');
    expect(formatRounded(-12_600, true)).toBe('-$13,000');
    expect(formatRounded(12345, false)).toBe('$12,345');
  });

  it('marks per-month flows with /mo and leaves yearly ones bare', () => {
    expect(formatFlow(24_000, { thousands: false, perMonth: true })).toBe('$2,000/mo');
    expect(formatFlow(24_000, { thousands: false, perMonth: false })).toBe('$24,000');
  });

  it("names today's dollars by the current year and the plan's inflation", () => {
    expect(dollarBasisText('today', 2026, { kind: 'constant', ratePerYear: 0.025 })).toBe(
      "today's $ (2026), deflated at 2.50%/yr",
    );
    expect(dollarBasisText('today', 2026, { kind: 'perYear' })).toBe(
      "today's $ (2026), deflated along the plan's per-year inflation schedule",
    );
    expect(dollarBasisText('nominal', 2026, { kind: 'constant', ratePerYear: 0.025 })).toBe(
      'nominal dollars for the year shown',
    );
  });
});

describe('owner filter', () => {
  const leaf = (label: string, who?: MapLeaf['who']): MapLeaf =>
    ({ label, amount: 1, who, source: { kind: 'computed', quickEdit: 'routeOnly' } }) as MapLeaf;
  const leaves = [leaf('Mine', 'primary'), leaf('Theirs', 'spouse'), leaf('Ours', 'joint'), leaf('Taxes')];
  const labels = (owner: Parameters<typeof filterLeavesByOwner>[1]) =>
    filterLeavesByOwner(leaves, owner).leaves.map((l) => l.label);

  it('keeps a person’s own and the joint items, and drops household items', () => {
    expect(labels(null)).toEqual(['Mine', 'Theirs', 'Ours', 'Taxes']);
    expect(labels('spouse')).toEqual(['Theirs', 'Ours']);
    expect(labels('primary')).toEqual(['Mine', 'Ours']);
    expect(labels('joint')).toEqual(['Ours']);
    expect(filterLeavesByOwner(leaves, 'joint').unattributed).toBe(1);
  });
});

// The Engine Viewer's year labels and the Data Explorer's address and filter rules.
import { describe, expect, it } from 'vitest';
import { clampIndex, yearOptionLabel } from '../../src/screens/results/engineView';
import {
  categoryFromQuery,
  toggleStatus,
  withCategory,
  withSection,
  type Status,
} from '../../src/screens/results/dataExplorer';
import { flowHeight, flowLabel } from '../../src/components/planDataFlowLayout';

describe('engine viewer years', () => {
  it('labels a single person’s and a couple’s years', () => {
    expect(yearOptionLabel({ year: 2031, ages: { primary: 67, spouse: null } })).toBe('2031 (age 67)');
    expect(yearOptionLabel({ year: 2031, ages: { primary: 67, spouse: 65 } })).toBe('2031 (age 67/65)');
  });
  it('keeps the chosen year within a new, shorter projection', () => {
    expect(clampIndex(12, 30)).toBe(12);
    expect(clampIndex(12, 5)).toBe(4);
    expect(clampIndex(3, 0)).toBe(0);
  });
});

describe('data explorer address', () => {
  const q = (s: string) => new URLSearchParams(s);
  it.each([
    ['', 'budget'],
    ['category=taxes', 'taxes'],
    ['category=nonsense', 'budget'],
    ['category=', 'budget'],
  ])('%s opens on %s', (query, category) => expect(categoryFromQuery(q(query))).toBe(category));

  it('choosing a category clears the section and keeps the other values; budget leaves no category', () => {
    const from = q('category=income&section=inc-1&from=x');
    expect(withCategory(from, 'taxes').toString()).toBe('category=taxes&from=x');
    expect(withCategory(from, 'budget').toString()).toBe('from=x');
    expect(from.toString()).toBe('category=income&section=inc-1&from=x'); // the given query is left alone
  });

  it('choosing a section writes it', () => {
    expect(withSection(q('category=income'), 'a b&c').get('section')).toBe('a b&c');
  });
});

describe('data explorer status filter', () => {
  it('toggles a status but never switches the last one off', () => {
    let visible: Set<Status> = new Set(['ok', 'warning', 'empty']);
    visible = toggleStatus(visible, 'ok');
    visible = toggleStatus(visible, 'empty');
    expect([...visible]).toEqual(['warning']);
    expect([...toggleStatus(visible, 'warning')]).toEqual(['warning']);
    expect([...toggleStatus(visible, 'ok')].sort()).toEqual(['ok', 'warning']);
  });
});

describe('plan data flow', () => {
  it('cuts long labels to 23 characters and an ellipsis', () => {
    expect(flowLabel('A'.repeat(24))).toBe('A'.repeat(24));
    expect(flowLabel('Property taxes and insurance')).toBe('Property taxes and insu…');
  });
  it('is at least 140 pixels and 36 a row of the taller column', () => {
    expect(flowHeight(2, 3)).toBe(140);
    expect(flowHeight(2, 9)).toBe(324);
  });
});

// The example assumptions check: which areas of a plan that began as a built-in
// example still hold the example's values, and so still need confirming for the client.
import type { DiffSection } from '../../core/storage';

export const SECTION_ROUTES: Record<string, string> = {
  Individuals: '/individuals',
  Dependents: '/individuals',
  Assets: '/assets',
  Vehicles: '/vehicle',
  Housing: '/housing',
  'Rental Property': '/rental',
  Income: '/income',
  Budget: '/budget',
  Medical: '/medical',
  'Estate & Planning': '/estate',
  'Long-Term Care': '/ltc-funding',
  Taxes: '/taxes',
  'Retirement Settings': '/settings',
  Scenarios: '/but-what-if',
};

/** The areas shown, the most unchanged first; payment types are never shown. */
export function reviewSections(sections: DiffSection[]): DiffSection[] {
  return sections.filter((s) => s.label !== 'Payment Types').sort((a, b) => b.pctUnchanged - a.pctUnchanged);
}

export function reviewTotals(sections: DiffSection[]) {
  let fields = 0;
  let matching = 0;
  let changed = 0;
  let areas = 0;
  for (const s of sections) {
    fields += s.total;
    matching += s.unchanged.length;
    changed += s.changed.length + s.added.length + s.removed.length;
    if (s.unchanged.length > 0) areas++;
  }
  return { fields, matching, changed, areas };
}

export function reviewStatus(share: number): string {
  if (share >= 0.8) return 'Review first';
  if (share >= 0.35) return 'Partly reviewed';
  return 'Mostly changed';
}

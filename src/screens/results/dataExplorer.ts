// The Data Explorer's own rules: its categories, the address that names the category
// and the chosen section, and the status filter that always keeps one status on.
export const DATA_EXPLORER_CATEGORIES = [
  { id: 'individuals', label: 'Individuals' },
  { id: 'income', label: 'Income' },
  { id: 'assets', label: 'Assets' },
  { id: 'budget', label: 'Budget' },
  { id: 'housing', label: 'Housing' },
  { id: 'vehicle', label: 'Vehicle' },
  { id: 'medical', label: 'Medical' },
  { id: 'rental', label: 'Rental Property' },
  { id: 'taxes', label: 'Taxes' },
] as const;
export type ExplorerCategory = (typeof DATA_EXPLORER_CATEGORIES)[number]['id'];
export const DEFAULT_CATEGORY: ExplorerCategory = 'budget';

export type Status = 'ok' | 'warning' | 'empty';
export const STATUSES: readonly Status[] = ['ok', 'warning', 'empty'];
export const STATUS_NAMES: Record<Status, string> = { ok: 'No issues', warning: 'Flagged', empty: 'Not entered' };

/** The category the address names: `budget` when absent or not one of the list. */
export function categoryFromQuery(params: URLSearchParams): ExplorerCategory {
  const value = params.get('category');
  return DATA_EXPLORER_CATEGORIES.find((c) => c.id === value)?.id ?? DEFAULT_CATEGORY;
}

/** The query after choosing a category: it is written (removed for budget) and the section cleared. */
export function withCategory(params: URLSearchParams, category: ExplorerCategory): URLSearchParams {
  const next = new URLSearchParams(params);
  if (category === DEFAULT_CATEGORY) next.delete('category');
  else next.set('category', category);
  next.delete('section');
  return next;
}

/** The query after choosing a section. */
export function withSection(params: URLSearchParams, sectionId: string): URLSearchParams {
  const next = new URLSearchParams(params);
  next.set('section', sectionId);
  return next;
}

/** A status pressed in the filter: removed from the visible set, unless it is the last one left, or added back. */
export function toggleStatus(visible: ReadonlySet<Status>, status: Status): Set<Status> {
  const next = new Set(visible);
  if (!next.has(status)) next.add(status);
  else if (next.size > 1) next.delete(status);
  return next;
}

/** How many fields of the sections have each status. */
export function countByStatus(sections: ReadonlyArray<{ fields: ReadonlyArray<{ status: Status }> }>) {
  const counts: Record<Status, number> = { ok: 0, warning: 0, empty: 0 };
  for (const s of sections) for (const f of s.fields) counts[f.status]++;
  return counts;
}

// The add-item catalogue's data: groups of tiles, the search over them and the
// tile chosen at once when only one can be picked.

export type ChipKind = 'tax' | 'esc' | 'warn' | 'ok' | 'plain';

export interface CatalogChip {
  text: string;
  kind: ChipKind;
}

export interface CatalogTile<P = unknown> {
  id: string;
  label: string;
  icon: string;
  hint: string;
  chips?: CatalogChip[];
  badge?: string;
  preset?: P & { presetSummary: string };
  availability?: { enabled: boolean; reason: string };
  redirect?: { route?: string };
  search?: string[];
}

export interface CatalogGroup<P = unknown> {
  label: string;
  hint?: string;
  tiles: Array<CatalogTile<P>>;
}

/** The groups left after the search; groups with no tile left drop out. */
export function filterCatalog<P>(groups: Array<CatalogGroup<P>>, query: string): Array<CatalogGroup<P>> {
  const q = query.trim().toLowerCase();
  if (!q) return groups;
  return groups
    .map((g) => ({
      ...g,
      tiles: g.tiles.filter((t) => [t.label, t.hint, ...(t.search ?? [])].join(' ').toLowerCase().includes(q)),
    }))
    .filter((g) => g.tiles.length > 0);
}

/** The one tile with a preset and no redirect, when there is exactly one. */
export function soleTile<P>(groups: Array<CatalogGroup<P>>): CatalogTile<P> | null {
  const candidates = groups.flatMap((g) => g.tiles).filter((t) => t.preset && !t.redirect);
  return candidates.length === 1 ? candidates[0] : null;
}

// The feature map's matrix: every capability of the practice edition with its areas,
// kind, technical flags and dependencies, filtered and sorted as the map's controls say.
// Pure, so the ordering and the filters can be checked without a page.
import {
  DOMAIN_LABELS,
  FEATURE_TYPE_LABELS,
  type DomainKey,
  type Feature,
  type FeatureType,
} from '../../app/featureCatalog';
import { PRACTICE_PREREQUISITES } from './featureReadiness';

export type MapSort = 'foundational' | 'value';
export type TechnicalFilter = 'all' | 'engine' | 'stochastic' | 'writes' | 'read-only';

export interface MapFilter {
  sort: MapSort;
  area: DomainKey | 'all';
  type: FeatureType | 'all';
  technical: TechnicalFilter;
  coupleOnly: boolean;
}

export const DEFAULT_MAP_FILTER: MapFilter = {
  sort: 'foundational',
  area: 'all',
  type: 'all',
  technical: 'all',
  coupleOnly: false,
};

export const MAP_SORT_LABELS: Record<MapSort, string> = {
  foundational: 'Sort: Foundational → advanced',
  value: 'Sort: Value to most users',
};

export const TECHNICAL_LABELS: Record<TechnicalFilter, string> = {
  all: 'All',
  engine: 'Runs the engine',
  stochastic: 'Stochastic (randomized)',
  writes: 'Changes the plan',
  'read-only': 'Read-only',
};

export const LAYER_HEADINGS: Record<number, string> = {
  1: '1 · Data you enter',
  2: '2 · Structural choices',
  3: '3 · Core analysis',
  4: '4 · Stress tests & advanced',
  5: '5 · Strategy & tools',
};

export const AREA_CHOICES = Object.entries(DOMAIN_LABELS) as Array<[DomainKey, string]>;
export const TYPE_CHOICES = Object.entries(FEATURE_TYPE_LABELS) as Array<[FeatureType, string]>;

function technicalMatches(f: Feature, t: TechnicalFilter): boolean {
  switch (t) {
    case 'all':
      return true;
    case 'engine':
      return f.engine;
    case 'stochastic':
      return f.stochastic;
    case 'writes':
      return f.writes;
    case 'read-only':
      return !f.writes;
  }
}

const byName = (a: Feature, b: Feature) => a.name.localeCompare(b.name);

/** The entries the controls keep, in the chosen order. */
export function mapRows(entries: readonly Feature[], filter: MapFilter): Feature[] {
  const kept = entries.filter(
    (f) =>
      (filter.area === 'all' || f.domains.includes(filter.area)) &&
      (filter.type === 'all' || f.type === filter.type) &&
      technicalMatches(f, filter.technical) &&
      (!filter.coupleOnly || f.needsCouple),
  );
  return kept.sort(
    filter.sort === 'foundational'
      ? (a, b) => a.foundational - b.foundational || b.value - a.value || byName(a, b)
      : (a, b) => b.value - a.value || b.foundational - a.foundational || byName(a, b),
  );
}

/** In foundational order, the layer heading above each row that starts a layer. */
export function layerHeadings(rows: readonly Feature[], sort: MapSort): Map<string, string> {
  const headings = new Map<string, string>();
  if (sort !== 'foundational') return headings;
  let layer = 0;
  for (const f of rows)
    if (f.foundational !== layer) {
      layer = f.foundational;
      headings.set(f.id, LAYER_HEADINGS[layer] ?? `${layer}`);
    }
  return headings;
}

/** Each shown prerequisite with the names of the entries that depend on it. */
export function enablers(entries: readonly Feature[]) {
  return PRACTICE_PREREQUISITES.map((p) => ({
    ...p,
    unlocks: entries.filter((f) => f.dependsOn.includes(p.id)).map((f) => f.name),
  }));
}

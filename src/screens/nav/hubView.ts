// What a hub shows: its features filtered, sorted, grouped and sectioned, and the
// address each row opens. Pure, so the rules can be tested without a page.
import {
  DOMAIN_LABELS,
  FEATURE_TYPE_LABELS,
  type DomainKey,
  type Feature,
  type FeatureType,
} from '../../app/featureCatalog';
import { hubFeatures, hubGroupLabel } from '../../app/hubs';
import { PRESENTATION_HIDDEN_FEATURES } from '../../app/presentation';
import { featureMapEntries, type FeatureReadiness, type ReadinessState } from './featureReadiness';

export type HubSort = 'recommended' | 'az' | 'needs-data';

export const HUB_SORT_LABELS: Record<HubSort, string> = {
  recommended: 'Recommended',
  az: 'A-Z',
  'needs-data': 'Needs data first',
};

export interface HubFilter {
  search: string;
  area: DomainKey | 'all';
  sort: HubSort;
}

export const NO_FILTER: HubFilter = { search: '', area: 'all', sort: 'recommended' };

export interface HubRow {
  feature: Feature;
  readiness: FeatureReadiness;
}

const PRACTICE = new Map(featureMapEntries().map((f) => [f.id, f]));

/**
 * The features a hub lists, in membership order: each as the practice edition records
 * it, less the features hidden for the plan (`hidden`: feature id → reason) and, while
 * presenting, those kept off the client's screen.
 */
export function hubFeatureList(
  hubId: string,
  hidden: Readonly<Record<string, string>>,
  presenting: boolean,
): Feature[] {
  return hubFeatures(hubId)
    .map((f) => PRACTICE.get(f.id) ?? f)
    .filter((f) => !Object.hasOwn(hidden, f.id))
    .filter((f) => !(presenting && PRESENTATION_HIDDEN_FEATURES.includes(f.id)));
}

export interface HubSection {
  title: string;
  hint?: string;
  rows: Array<HubRow & { groupHeading?: string }>;
}

const SECTION_TITLES: Record<FeatureType, string> = {
  input: 'Set up',
  analysis: 'Review',
  stress: 'Explore',
  strategy: 'Decide',
  tool: 'Tools',
  transparency: 'Understand',
};

const STATE_ORDER: ReadinessState[] = ['needs-inputs', 'needs-couple', 'unavailable', 'available', 'ready'];

const byName = (a: Feature, b: Feature) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0);

/** Hubs with more than eight features get search, area filter and sort. */
export function hubHasControls(featureCount: number): boolean {
  return featureCount > 8;
}

export function areaChoices(features: readonly Feature[]): Array<{ key: DomainKey; label: string }> {
  const present = new Set(features.flatMap((f) => f.domains));
  return [...present].map((key) => ({ key, label: DOMAIN_LABELS[key] })).sort((a, b) => (a.label < b.label ? -1 : 1));
}

export function filterAndSort(hubId: string, rows: readonly HubRow[], filter: HubFilter): HubRow[] {
  if (!hubHasControls(rows.length)) return [...rows];
  const q = filter.search.trim().toLowerCase();
  const kept = rows.filter(
    ({ feature: f }) =>
      (filter.area === 'all' || f.domains.includes(filter.area)) &&
      (!q || [f.name, f.hubBlurb ?? '', f.blurb].some((t) => t.toLowerCase().includes(q))),
  );
  const sorted = [...kept].sort((a, b) => {
    if (filter.sort === 'az') return byName(a.feature, b.feature);
    if (filter.sort === 'needs-data') {
      const d = STATE_ORDER.indexOf(a.readiness.state) - STATE_ORDER.indexOf(b.readiness.state);
      return d || byName(a.feature, b.feature);
    }
    return (
      b.feature.value - a.feature.value ||
      a.feature.foundational - b.feature.foundational ||
      byName(a.feature, b.feature)
    );
  });
  // Ungrouped rows first, then each group in order of its first appearance.
  const ungrouped = sorted.filter((r) => !hubGroupLabel(hubId, r.feature.id));
  const groups: string[] = [];
  for (const r of sorted) {
    const g = hubGroupLabel(hubId, r.feature.id);
    if (g && !groups.includes(g)) groups.push(g);
  }
  return [...ungrouped, ...groups.flatMap((g) => sorted.filter((r) => hubGroupLabel(hubId, r.feature.id) === g))];
}

export function hubSections(hubId: string, hubTitle: string, rows: readonly HubRow[]): HubSection[] {
  const withHeadings = rows.map((r, i) => {
    const g = hubGroupLabel(hubId, r.feature.id);
    const prev = i > 0 ? hubGroupLabel(hubId, rows[i - 1].feature.id) : undefined;
    return g && g !== prev ? { ...r, groupHeading: g } : { ...r };
  });
  if (rows.length < 8) return rows.length ? [{ title: hubTitle, rows: withHeadings }] : [];
  const out: HubSection[] = [];
  for (const type of Object.keys(FEATURE_TYPE_LABELS) as FeatureType[]) {
    const inType = rows.filter((r) => r.feature.type === type);
    if (!inType.length) continue;
    const sectionRows = inType.map((r, i) => {
      const g = hubGroupLabel(hubId, r.feature.id);
      const prev = i > 0 ? hubGroupLabel(hubId, inType[i - 1].feature.id) : undefined;
      return g && g !== prev ? { ...r, groupHeading: g } : { ...r };
    });
    out.push({
      title: SECTION_TITLES[type],
      hint: `${inType.length} ${inType.length === 1 ? 'capability' : 'capabilities'}`,
      rows: sectionRows,
    });
  }
  return out;
}

/** The row's address: a main-window command stays on the hub, so it runs without leaving it. */
export function rowAction(to: string, currentPath: string): string {
  const m = /^\/\?([A-Za-z]+)=1$/.exec(to);
  return m ? `${currentPath}?${m[1]}=1` : to;
}

// The practice sidebar's sections and which of its items the address makes active.
import { FEATURE_ROUTES, PRACTICE_SIDEBAR_ITEMS, pathOnly, type SidebarItem } from './routeTable';
import { PRESENTATION_HIDDEN_CROSS_CLIENT, PRESENTATION_HIDDEN_FEATURES } from './presentation';

export interface SidebarSection {
  label: string;
  items: SidebarItem[];
}

export function practiceSidebarSections(presenting = false): SidebarSection[] {
  const hiddenPaths = new Set(
    FEATURE_ROUTES.filter(
      (f) =>
        PRESENTATION_HIDDEN_FEATURES.includes(f.featureId) || PRESENTATION_HIDDEN_CROSS_CLIENT.includes(f.featureId),
    ).map((f) => f.path),
  );
  const sections: SidebarSection[] = [];
  const seenSubgroups = new Set<string>();
  for (const item of PRACTICE_SIDEBAR_ITEMS) {
    let section = sections.find((s) => s.label === item.group);
    if (!section) sections.push((section = { label: item.group, items: [] }));
    if (item.subgroup) {
      if (seenSubgroups.has(item.subgroup)) continue;
      seenSubgroups.add(item.subgroup);
      section.items.push({ ...item, label: item.subgroup });
    } else section.items.push(item);
  }
  if (!presenting) return sections;
  return sections
    .map((s) => ({ ...s, items: s.items.filter((i) => !hiddenPaths.has(pathOnly(i.to))) }))
    .filter((s) => s.items.length > 0);
}

/** The candidate to mark active: longest matching path, then most matching query pairs. */
export function bestNavMatch(candidates: readonly string[], location: { pathname: string; search: string }) {
  const query = new URLSearchParams(location.search);
  let best: string | undefined;
  let bestScore = -1;
  for (const to of candidates) {
    const [path, q = ''] = to.split('?');
    const matches =
      path === '/' ? location.pathname === '/' : location.pathname === path || location.pathname.startsWith(`${path}/`);
    if (!matches) continue;
    const pairs = [...new URLSearchParams(q)];
    if (!pairs.every(([k, v]) => query.get(k) === v)) continue;
    const score = path.length * 1000 + pairs.length;
    if (score > bestScore) {
      best = to;
      bestScore = score;
    }
  }
  return best;
}

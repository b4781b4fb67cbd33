// The guided form's data: collapsed sections (kept per user, by step position), the
// route and target lists of its pickers, the outline's badges and step moves.
import { FEATURE_ROUTES, type FeatureRoute } from '../../app/routeTable';
import type { CourseDraft, StepDraft } from './draft';
import type { PickerGroup } from './SearchablePicker';
import { GLOBAL_TARGETS, ROUTE_TARGETS, targetsForRoute } from './targets';

export type StepSection = 'basic' | 'image' | 'audio' | 'callout' | 'animation';
export const stepSectionKey = (position: number, section: StepSection) => `step-${position}-${section}`;

/** The stored collapsed sections; anything unreadable expands everything. */
export function parseCollapsed(stored: string | null): Set<string> {
  if (!stored) return new Set();
  try {
    const v = JSON.parse(stored) as unknown;
    return Array.isArray(v) ? new Set(v.filter((x): x is string => typeof x === 'string')) : new Set();
  } catch {
    return new Set();
  }
}

export function toggleCollapsed(set: ReadonlySet<string>, key: string): Set<string> {
  const next = new Set(set);
  if (!next.delete(key)) next.add(key);
  return next;
}

export const routePath = (route: string) => route.split('?')[0];

export function featureOf(route: string): FeatureRoute | undefined {
  const path = routePath(route.trim());
  return FEATURE_ROUTES.find((f) => f.path === path);
}

/** One group per feature section, in first-seen order. */
export function routeGroups(): PickerGroup[] {
  const groups = new Map<string, { value: string; label: string; subLabel: string }[]>();
  const seen = new Set<string>();
  for (const f of FEATURE_ROUTES) {
    if (seen.has(f.path)) continue;
    seen.add(f.path);
    const list = groups.get(f.section) ?? [];
    list.push({ value: f.path, label: f.label, subLabel: f.path });
    groups.set(f.section, list);
  }
  return [...groups].map(([label, options]) => ({ label, options }));
}

/** The target picker: the route's own targets, and for "/" the global ones after them. */
export function targetGroups(route: string): PickerGroup[] {
  const path = routePath(route.trim());
  const own = ROUTE_TARGETS[path] ?? [];
  const heading = (featureOf(route)?.label ?? path) || 'this screen';
  const toOption = (t: { id: string; description: string }) => ({ value: t.id, label: t.description, subLabel: t.id });
  const groups: PickerGroup[] = [
    { label: own.length ? heading : `${heading} — no specific targets registered yet`, options: own.map(toOption) },
  ];
  if (path === '/')
    groups.push({ label: 'Global (top bar / sidebar, any screen)', options: GLOBAL_TARGETS.map(toOption) });
  return groups;
}

export function targetDescription(route: string, id: string): string | undefined {
  return targetsForRoute(route).find((t) => t.id === id)?.description;
}

export interface Badge {
  icon: string;
  label: string;
  section: StepSection;
}

export function stepBadges(s: StepDraft): Badge[] {
  const out: Badge[] = [];
  if (s.imageFilename) out.push({ icon: '🖼', label: 'Image', section: 'image' });
  if (s.audioFilename) out.push({ icon: '🔊', label: 'Audio', section: 'audio' });
  if (s.calloutText.trim()) out.push({ icon: '🎥', label: 'Callout', section: 'callout' });
  if (s.autoFillValue.trim()) out.push({ icon: '🖊️', label: 'Auto-fill', section: 'basic' });
  if (s.route.includes('?tab=')) out.push({ icon: '🔖', label: 'Tab-scoped route', section: 'basic' });
  return out;
}

/** The draft with the step at `from` moved to `to`; out-of-range or equal positions change nothing. */
export function moveStep(d: CourseDraft, from: number, to: number): CourseDraft {
  if (from === to || from < 0 || to < 0 || from >= d.steps.length || to >= d.steps.length) return d;
  const steps = [...d.steps];
  const [s] = steps.splice(from, 1);
  steps.splice(to, 0, s);
  return { ...d, steps };
}

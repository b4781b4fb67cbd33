// One search over everything a planner may look for: screens and their help
// documents, fields and common mistakes, hub cards and charts, reports, glossary
// terms, cited sources, courses, how-to guides and "Ask Your Plan" questions.
//
// The ranking is plain substring matching with fixed weights (a label that starts
// with the query beats one that only contains it), so a linear scan over a few
// thousand entries on every keystroke is all it takes.
import type { Feature } from '../app/featureCatalog';
import { HUB_MEMBERSHIP, hubById, inConsumerSidebar, practiceLabelsForPath } from '../app/hubs';
import { dispositionForFeature, dispositionForPath, FEATURE_ROUTES, pathOnly } from '../app/routeTable';
import { featureMapEntries } from '../screens/nav/featureReadiness';
import { SOURCE_CATEGORY_LABELS, SOURCES, type SourceRecord } from '../refdata/sources';
import { LESSON_CATALOG } from '../training/catalog';
import type { LessonCatalogEntry } from '../training/catalogTypes';
import { HELP_KEY_ROUTES, type HelpKey } from './helpKeys';

export type SearchKind =
  | 'screen'
  | 'hub-card'
  | 'chart'
  | 'report'
  | 'scenario'
  | 'course'
  | 'how-to'
  | 'glossary'
  | 'field'
  | 'pitfall'
  | 'source';

export interface SearchEntry {
  kind: SearchKind;
  label: string;
  context: string;
  href: string;
  hash?: string;
  helpKey: string | null;
  lessonId?: string;
  featureId?: string;
  keywords?: string[];
  body?: string;
  featureValue?: number;
  featureFoundational?: number;
}

interface KindInfo {
  weight: number;
  icon: string;
  label: string;
  /** The group heading; null: the context's text before " — ". */
  group: string | null;
}

export const SEARCH_KINDS: Readonly<Record<SearchKind, KindInfo>> = {
  screen: { weight: 100, icon: '■', label: 'Screen', group: null },
  'hub-card': { weight: 100, icon: '◆', label: 'Hub card', group: null },
  chart: { weight: 100, icon: '▥', label: 'Chart', group: 'Charts' },
  report: { weight: 100, icon: '▤', label: 'Report', group: 'Reports' },
  scenario: { weight: 70, icon: '◇', label: 'Ask Your Plan', group: 'Ask Your Plan' },
  course: { weight: 60, icon: '🎓', label: 'Training course', group: 'Training courses' },
  'how-to': { weight: 60, icon: '▶', label: 'How-to', group: 'How-to guides' },
  glossary: { weight: 40, icon: '≡', label: 'Glossary', group: 'Glossary' },
  field: { weight: 30, icon: '●', label: 'Field', group: null },
  pitfall: { weight: 30, icon: '⚠', label: 'Common mistake', group: null },
  source: { weight: 20, icon: '🔗', label: 'Source', group: 'Sources & Citations' },
};

/** The heading a result is listed under. */
export function searchGroup(entry: SearchEntry): string {
  const fixed = SEARCH_KINDS[entry.kind].group;
  if (fixed !== null) return fixed;
  const cut = entry.context.indexOf(' — ');
  return cut < 0 ? entry.context : entry.context.slice(0, cut);
}

/** Groups results under their headings, groups in order of their first result. */
export function groupResults(entries: readonly SearchEntry[]): Array<{ group: string; entries: SearchEntry[] }> {
  const groups = new Map<string, SearchEntry[]>();
  for (const e of entries) {
    const g = searchGroup(e);
    groups.set(g, [...(groups.get(g) ?? []), e]);
  }
  return [...groups].map(([group, list]) => ({ group, entries: list }));
}

// ---- help keys and their screens ---------------------------------------------------

/** The route of a help key's screen; "/" for a key it does not know. */
export function helpKeyRoute(key: string): string {
  return Object.hasOwn(HELP_KEY_ROUTES, key) ? HELP_KEY_ROUTES[key as HelpKey] : '/';
}

export const REPORT_SEARCH_ENTRIES: readonly SearchEntry[] = [
  {
    kind: 'report',
    label: 'Brochure',
    href: '/print?mode=brochure',
    context: 'Reports — polished multi-page planning brochure',
    helpKey: 'reports',
    keywords: ['presentation', 'planner', 'cpa', 'financial planner', 'report'],
  },
  {
    kind: 'report',
    label: 'Custom full',
    href: '/print?mode=full',
    context: 'Reports — choose exact sections',
    helpKey: 'reports',
    keywords: ['full report', 'custom report', 'sections', 'charts'],
  },
  {
    kind: 'report',
    label: 'Validation',
    href: '/print?mode=validation',
    context: 'Reports — calculation validation report',
    helpKey: 'reports',
    keywords: ['calculation validation', 'irs', 'cms', 'ssa', 'report'],
  },
];

// ---- what the index is gathered from -------------------------------------------------

/** A help document as the index reads it (the help panel's documents). */
export interface HelpDocSource {
  key: string;
  title: string;
  fields: ReadonlyArray<{ label: string; keywords?: readonly string[] }>;
  pitfalls: ReadonlyArray<{ title: string }>;
}

/** A glossary term the reader's edition shows, with its entry. */
export interface GlossaryTermSource {
  term: string;
  short: string;
  glossarySlug?: string;
}

/** An "Ask Your Plan" question. */
export interface QuestionSource {
  id: string;
  label: string;
  groupLabel: string;
}

export interface SearchSources {
  helpDocs: readonly HelpDocSource[];
  glossary: readonly GlossaryTermSource[];
  questions: readonly QuestionSource[];
  sources?: readonly Pick<SourceRecord, 'title' | 'version' | 'publisher' | 'category'>[];
  lessons?: readonly LessonCatalogEntry[];
  /** The catalogue as the practice edition shows it. */
  features?: readonly Feature[];
}

/** A feature is visible unless the practice edition hides its route. */
function featureVisible(featureId: string): boolean {
  return dispositionForFeature(featureId)?.agency !== 'hidden';
}

/** A route is visible unless the feature routed there is hidden. */
function routeVisible(route: string): boolean {
  return dispositionForPath(pathOnly(route))?.agency !== 'hidden';
}

function isSidebarScreen(featureId: string): boolean {
  return FEATURE_ROUTES.some((r) => r.featureId === featureId) && inConsumerSidebar(featureId);
}

const present = (values: ReadonlyArray<string | undefined>): string[] =>
  values.filter((v): v is string => typeof v === 'string' && v !== '');

function hubContext(f: Feature): string {
  const hubs = HUB_MEMBERSHIP.filter((m) => m.featureId === f.id)
    .map((m) => hubById(m.hubId)?.label)
    .filter((l): l is string => !!l)
    .filter((l, i, all) => all.indexOf(l) === i);
  if (hubs.length === 1) return `On ${hubs[0]}`;
  if (hubs.length > 1) return `On ${hubs[0]} — also in ${hubs.slice(1).join(', ')}`;
  const path = pathOnly(f.to ?? '/');
  const screen = FEATURE_ROUTES.find((r) => r.path === path)?.label ?? (path === '/' ? 'Dashboard' : path.slice(1));
  return `${screen} — ${f.name}`;
}

function upperFirst(s: string): string {
  return s.charAt(0).toUpperCase() + s.slice(1);
}

/** The index, in the order the sources are read. */
export function gatherSearchIndex(src: SearchSources): SearchEntry[] {
  const out: SearchEntry[] = [];
  for (const doc of src.helpDocs) {
    const href = helpKeyRoute(doc.key);
    if (!routeVisible(href)) continue;
    const sidebar = practiceLabelsForPath(pathOnly(href));
    out.push({
      kind: 'screen',
      label: doc.title,
      context: 'Screen',
      href,
      helpKey: doc.key,
      ...(sidebar.length ? { keywords: sidebar } : {}),
    });
    for (const field of doc.fields)
      out.push({
        kind: 'field',
        label: field.label,
        context: `${doc.title} — field`,
        href,
        helpKey: doc.key,
        ...(field.keywords ? { keywords: [...field.keywords] } : {}),
      });
    for (const pitfall of doc.pitfalls)
      out.push({
        kind: 'pitfall',
        label: pitfall.title,
        context: `${doc.title} — common mistake`,
        href,
        helpKey: doc.key,
      });
  }
  for (const s of src.sources ?? SOURCES)
    out.push({
      kind: 'source',
      label: s.version || s.title,
      context: `${s.publisher} · ${SOURCE_CATEGORY_LABELS[s.category]} (Reference Data)`,
      href: '/reference-data',
      hash: 'sources',
      helpKey: null,
    });
  for (const g of src.glossary)
    out.push({
      kind: 'glossary',
      label: g.term,
      context: g.short,
      href: '/welcome',
      hash: g.glossarySlug ? `glossary-${g.glossarySlug}` : 'glossary',
      helpKey: null,
    });
  for (const lesson of src.lessons ?? LESSON_CATALOG) {
    const howTo = lesson.kind === 'how-to';
    const level = lesson.level ? upperFirst(lesson.level) : undefined;
    const keywords = present([lesson.description, level]);
    out.push({
      kind: howTo ? 'how-to' : 'course',
      label: lesson.title,
      context: `${lesson.category}${level ? ` · ${level}` : ''} — ${howTo ? 'How-to' : 'Training course'}`,
      href: '/',
      helpKey: null,
      lessonId: lesson.id,
      ...(keywords.length ? { keywords } : {}),
    });
  }
  if (routeVisible('/scenario-check'))
    for (const q of src.questions)
      out.push({
        kind: 'scenario',
        label: q.label,
        context: `${q.groupLabel} — Ask Your Plan`,
        href: `/scenario-check?scenario=${q.id}`,
        helpKey: 'scenario-check',
      });

  const features = (src.features ?? featureMapEntries()).filter(
    (f) => f.to !== undefined && featureVisible(f.id) && routeVisible(f.to),
  );
  for (const f of features) {
    if (f.id.startsWith('chart-') || isSidebarScreen(f.id)) continue;
    const keywords = present([f.hubBlurb, ...(f.keywords ?? []), ...practiceLabelsForPath(pathOnly(f.to!))]);
    out.push({
      kind: 'hub-card',
      label: f.name,
      context: hubContext(f),
      href: f.to!,
      helpKey: null,
      featureId: f.id,
      ...(keywords.length ? { keywords } : {}),
      body: f.blurb,
      featureValue: f.value,
      featureFoundational: f.foundational,
    });
  }
  for (const f of features) {
    if (!isSidebarScreen(f.id)) continue;
    const path = pathOnly(f.to!);
    if (out.some((e) => e.kind === 'screen' && e.label === f.name && pathOnly(e.href) === path)) continue;
    const keywords = present([f.hubBlurb, f.blurb, ...f.domains, ...practiceLabelsForPath(path)]);
    out.push({
      kind: 'screen',
      label: f.name,
      context: 'Screen',
      href: f.to!,
      helpKey: null,
      ...(keywords.length ? { keywords } : {}),
      body: f.blurb,
    });
  }
  for (const f of features) {
    if (!f.id.startsWith('chart-')) continue;
    const keywords = present([f.hubBlurb, f.blurb, ...f.domains]);
    out.push({
      kind: 'chart',
      label: f.name,
      context: 'Charts — chart',
      href: f.to!,
      helpKey: null,
      ...(keywords.length ? { keywords } : {}),
      featureValue: f.value,
      featureFoundational: f.foundational,
    });
  }
  out.push(...REPORT_SEARCH_ENTRIES);
  return out;
}

// The sources other parts of the application connect: the help documents and the
// glossary (each registers its list once at start-up) and the question catalogue
// (read from the core by the window that searches).
let registered: SearchSources = { helpDocs: [], glossary: [], questions: [] };
let cached: SearchEntry[] | null = null;

/** Connects a source of the index; the index is gathered again on the next search. */
export function registerSearchSources(more: Partial<SearchSources>): void {
  registered = { ...registered, ...more };
  cached = null;
}

/** The window's index, gathered on first use and kept for the life of the window. */
export function buildSearchIndex(): SearchEntry[] {
  cached ??= gatherSearchIndex(registered);
  return cached;
}

// ---- ranking -------------------------------------------------------------------------

type Strength = 'equal' | 'starts' | 'contains' | null;

function strength(text: string | undefined, q: string): Strength {
  if (!text) return null;
  const t = text.toLowerCase();
  if (t === q) return 'equal';
  if (t.startsWith(q)) return 'starts';
  return t.includes(q) ? 'contains' : null;
}

const LABEL_SCORE = { equal: 100, starts: 60, contains: 40 } as const;
const KEYWORD_SCORE = { equal: 25, starts: 25, contains: 15 } as const;

/** The entry's best single match against a lower-case query; 0 when nothing matches. */
function bestMatch(e: SearchEntry, q: string): number {
  let best = 0;
  const label = strength(e.label, q);
  if (label) best = LABEL_SCORE[label];
  for (const k of e.keywords ?? []) {
    const s = strength(k, q);
    if (s) best = Math.max(best, KEYWORD_SCORE[s]);
  }
  if (strength(e.context, q)) best = Math.max(best, 10);
  if (strength(e.body, q)) best = Math.max(best, 2);
  return best;
}

/** The score of an entry for a query (kind weight + best match), or 0 when it does not match. */
export function searchScore(e: SearchEntry, query: string): number {
  const match = bestMatch(e, query.toLowerCase());
  return match === 0 ? 0 : SEARCH_KINDS[e.kind].weight + match;
}

/** Every matching entry of the index in rank order. */
export function rankSearch(index: readonly SearchEntry[], query: string): SearchEntry[] {
  if (query.trim() === '') return [];
  const q = query.toLowerCase();
  const scored: Array<{ e: SearchEntry; score: number }> = [];
  for (const e of index) {
    const match = bestMatch(e, q);
    if (match > 0) scored.push({ e, score: SEARCH_KINDS[e.kind].weight + match });
  }
  scored.sort(
    (a, b) =>
      b.score - a.score ||
      (b.e.featureValue ?? 0) - (a.e.featureValue ?? 0) ||
      (a.e.featureFoundational ?? Number.MAX_SAFE_INTEGER) - (b.e.featureFoundational ?? Number.MAX_SAFE_INTEGER) ||
      a.e.label.localeCompare(b.e.label),
  );
  return scored.map((s) => s.e);
}

export const SEARCH_RESULT_LIMIT = 50;

/** The first 50 results for a query; none for an empty or blank query. */
export function searchHelp(query: string, index: readonly SearchEntry[] = buildSearchIndex()): SearchEntry[] {
  return rankSearch(index, query).slice(0, SEARCH_RESULT_LIMIT);
}

// ---- where a result leads ------------------------------------------------------------

/** The address in the main window that opens the result. */
export function searchResultTarget(e: SearchEntry): string {
  if ((e.kind === 'course' || e.kind === 'how-to') && e.lessonId)
    return `/?startLesson=${encodeURIComponent(e.lessonId)}`;
  if (e.helpKey === 'notes') return '/?openNotes=1';
  if (e.helpKey === 'handrail') return '/?openHandrail=1';
  if (e.helpKey === 'tools') return '/?openCalculators=1';
  return e.hash ? `${e.href}#${e.hash}` : e.href;
}

/** The target with `reveal` naming the hidden family that holds the entry's feature. */
export function revealTarget(e: SearchEntry, family: string | null): string {
  const target = searchResultTarget(e);
  if (!family) return target;
  const hashAt = target.indexOf('#');
  const beforeHash = hashAt < 0 ? target : target.slice(0, hashAt);
  const hash = hashAt < 0 ? '' : target.slice(hashAt);
  return `${beforeHash}${beforeHash.includes('?') ? '&' : '?'}reveal=${encodeURIComponent(family)}${hash}`;
}

// ---- hidden results ------------------------------------------------------------------

export type HiddenReason = 'agency-excluded' | 'you-hid-it' | 'simple-view' | 'not-yours' | string;

const HIDDEN_NOTES: Readonly<Record<string, string>> = {
  'you-hid-it': 'Not on screen — you hid it.',
  'simple-view': 'Not on screen — Simple view hides what this plan does not use.',
  'not-yours': 'Not on screen — you marked it as not applicable.',
};

/** The note shown under a result whose feature is hidden; null when it is not hidden. */
export function hiddenNote(reason: HiddenReason | undefined): string | null {
  if (!reason || reason === 'agency-excluded') return null;
  return HIDDEN_NOTES[reason] ?? 'Not on screen right now.';
}

/**
 * The results the Search window lists: those whose feature the practice edition
 * excludes are dropped first, then the first 50 are kept, so the count shown is the
 * count listed.
 */
export function listedResults(
  ranked: readonly SearchEntry[],
  reasons: Readonly<Record<string, string>>,
): SearchEntry[] {
  return ranked
    .filter((e) => !(e.featureId && reasons[e.featureId] === 'agency-excluded'))
    .slice(0, SEARCH_RESULT_LIMIT);
}

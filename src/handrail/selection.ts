// Which posts apply to a household, and which of them the rail shows: the rule
// language of `selects_on`, the selection judged at each post's own age, and the
// window of stops around the present age.
import { HANDRAIL_POSTS } from './posts';
import type { HandrailContext, HandrailExploreOverrides, HandrailPost, SelectionRule, StopWindow } from './types';

const currentYear = () => new Date().getFullYear();

/** What the window shows until the main window sends the plan's profile. */
export function defaultHandrailProfile(year = currentYear()): HandrailContext {
  return {
    age: 63,
    birth_year: year - 63,
    household_shape: 'couple',
    asset_tier: 'moderate',
    flags: ['married', 'working', 'has_pension', 'has_traditional_ira', 'owns_home'],
    death_age: 85,
    death_age_source: 'national',
  };
}

export const DEFAULT_HANDRAIL_PROFILE: HandrailContext = defaultHandrailProfile();

/** The profile the window selects with: the plan's, with the explored values laid over it. */
export function explorationProfile(
  profile: HandrailContext,
  overrides: HandrailExploreOverrides,
  year = currentYear(),
): HandrailContext {
  const { age, household_shape, asset_tier } = overrides;
  if (age === undefined && household_shape === undefined && asset_tier === undefined) return profile;
  const out: HandrailContext = { ...profile, flags: [...profile.flags] };
  if (age !== undefined) {
    out.age = age;
    out.birth_year = year - age;
  }
  if (asset_tier !== undefined) out.asset_tier = asset_tier;
  if (household_shape !== undefined) {
    out.household_shape = household_shape;
    // Choosing dependants adds children; choosing a couple adds no marriage, and no choice removes a flag.
    if (household_shape.endsWith('_with_dependents'))
      for (const flag of ['has_children', 'has_minor_children']) if (!out.flags.includes(flag)) out.flags.push(flag);
  }
  return out;
}

const isMapping = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v);

function numeric(v: unknown): number | null {
  if (typeof v === 'number') return Number.isFinite(v) ? v : null;
  if (typeof v === 'string' && v.trim() !== '') {
    const n = Number(v);
    return Number.isFinite(n) ? n : null;
  }
  return null;
}

/** The profile's value of the named field, and the comparison's own mapping ({field, value} or {field, values}). */
function fieldTest(arg: unknown, context: Record<string, unknown>): { field: unknown; test: Record<string, unknown> } {
  const test = isMapping(arg) ? arg : {};
  return { field: typeof test.field === 'string' ? context[test.field] : undefined, test };
}

const ORDER = ['all', 'any', 'not', 'flag', 'eq', 'gte', 'lte', 'in'] as const;

/** Whether a selection rule holds for a profile-shaped record. A missing or non-mapping rule holds. */
export function matchesRule(rule: SelectionRule, context: HandrailContext | Record<string, unknown>): boolean {
  if (rule === undefined || rule === null || typeof rule !== 'object') return true;
  if (!isMapping(rule)) return false;
  const ctx = context as Record<string, unknown>;
  const key = ORDER.find((k) => k in rule);
  const arg = key === undefined ? undefined : rule[key];
  switch (key) {
    case 'all':
      return (Array.isArray(arg) ? arg : []).every((r) => matchesRule(r, ctx));
    case 'any':
      return (Array.isArray(arg) ? arg : []).some((r) => matchesRule(r, ctx));
    case 'not':
      return !matchesRule(arg, ctx);
    case 'flag':
      return Array.isArray(ctx.flags) && ctx.flags.includes(arg);
    case 'eq': {
      const { field, test } = fieldTest(arg, ctx);
      return field !== undefined && field === test.value;
    }
    case 'gte':
    case 'lte': {
      const { field, test } = fieldTest(arg, ctx);
      const a = numeric(field);
      const b = numeric(test.value);
      if (a === null || b === null) return false;
      return key === 'gte' ? a >= b : a <= b;
    }
    case 'in': {
      const { field, test } = fieldTest(arg, ctx);
      return Array.isArray(test.values) && test.values.some((v) => v === field);
    }
    default:
      return false;
  }
}

/** The posts that apply, each judged at the age at which it arrives; passed on-axis moments are dropped. */
export function selectPosts(profile: HandrailContext, posts: readonly HandrailPost[] = HANDRAIL_POSTS): HandrailPost[] {
  return posts
    .filter((post) => {
      if (post.placement === 'on_axis' && post.age < profile.age) return false;
      return matchesRule(post.selects_on, { ...profile, age: Math.max(profile.age, post.age) });
    })
    .sort((a, b) => a.age - b.age || a.id.localeCompare(b.id));
}

/** Stops shown before the first one still ahead. */
const STOPS_BEHIND = 2;

/** At most `size` stops around the present age, with the counts left out on either side. */
export function windowStops(selected: readonly HandrailPost[], age: number, size = 8): StopWindow {
  const count = selected.length;
  if (count <= size) return { shown: [...selected], behind: 0, ahead: 0 };
  const next = selected.findIndex((p) => p.age >= age);
  let start = Math.max(0, (next < 0 ? count : next) - STOPS_BEHIND);
  if (start + size > count) start = count - size;
  return { shown: selected.slice(start, start + size), behind: start, ahead: Math.max(0, count - start - size) };
}

/** The stop shown first: the first at or after the present age, else the last. */
export function defaultStopIndex(shown: readonly HandrailPost[], age: number): number {
  const i = shown.findIndex((p) => p.age >= age);
  return i >= 0 ? i : Math.max(0, shown.length - 1);
}

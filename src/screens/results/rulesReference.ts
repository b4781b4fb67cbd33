// The rule catalogue as the reference screen filters and counts it.
import type { RuleCatalogEntry } from '../../core/health';

export type RuleCategory = 'R' | 'G' | 'I' | 'S' | 'sim';

export const RULE_CATEGORIES: Array<{ key: RuleCategory; label: string; description: string; tint: string }> = [
  {
    key: 'R',
    label: 'R — Consistency',
    description: 'Validate plan inputs for internal consistency and input reasonableness.',
    tint: 'bg-purple-100 text-purple-800',
  },
  {
    key: 'G',
    label: 'G — Guardrails',
    description: 'Flag values outside safe planning ranges or common best practices.',
    tint: 'bg-green-100 text-green-800',
  },
  {
    key: 'I',
    label: 'I — Interactions',
    description: 'Explain how two settings interact in ways that might surprise you.',
    tint: 'bg-orange-100 text-orange-800',
  },
  {
    key: 'S',
    label: 'S — Strategy Profile',
    description: 'Where what a person said they want from retirement income and what the plan does sit apart.',
    tint: 'bg-fuchsia-100 text-fuchsia-800',
  },
  {
    key: 'sim',
    label: 'Sim — Simulation',
    description: 'Findings that only appear after the engine has run year-by-year.',
    tint: 'bg-sky-100 text-sky-800',
  },
];

export function inCategory(r: RuleCatalogEntry, c: RuleCategory | 'all'): boolean {
  if (c === 'all') return true;
  return c === 'sim' ? r.source === 'sim' : r.series === c;
}

export function matchesSearch(r: RuleCatalogEntry, text: string): boolean {
  const q = text.trim().toLowerCase();
  if (!q) return true;
  return `${r.code} ${r.title} ${r.when} ${r.suggestedAction ?? ''}`.toLowerCase().includes(q);
}

export function listedRules(
  rules: readonly RuleCatalogEntry[],
  category: RuleCategory | 'all',
  severity: string,
  search: string,
): RuleCatalogEntry[] {
  return rules.filter(
    (r) => inCategory(r, category) && (severity === 'all' || r.severity === severity) && matchesSearch(r, search),
  );
}

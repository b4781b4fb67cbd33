// The jargon check of a step's text (development builds): the glossary terms it uses,
// each with its tooltip definition and whether the pronunciation catalog already says
// how to speak it, so a narrated acronym is not left to the speech service's guess.
import type { PronunciationEntry } from '../../core/generated/guidance';
import { JARGON_TERMS, lookupJargon } from '../../help/glossary';

export interface JargonRow {
  term: string;
  /** The dictionary's short definition, placeholders not yet filled. */
  definition: string;
  /** The catalog entry whose text equals the term ignoring case, or null. */
  catalogEntry: PronunciationEntry | null;
}

export const NO_JARGON_FOUND = "No jargon-dictionary terms found in this step's text.";

// Longest first, so "SS COLA" claims its words before "COLA" can; the sort is stable,
// which keeps the dictionary's order among terms of one length. Each term's pattern:
// the term in any case, an optional plural "s", and no letter on either side.
const escapeForPattern = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
const TERM_PATTERNS: ReadonlyArray<[term: string, pattern: RegExp]> = [...JARGON_TERMS]
  .sort((a, b) => b.length - a.length)
  .map((term) => [term, new RegExp(`(?<![A-Za-z])${escapeForPattern(term)}s?(?![A-Za-z])`, 'gi')]);

/**
 * The glossary terms a text mentions: every case-insensitive occurrence of a term,
 * optionally followed by "s", with no letter directly before or after it. An
 * occurrence overlapping one claimed by a longer term is not counted; a term whose
 * every occurrence was claimed, or that the dictionary does not show in this edition,
 * gives no row. Rows are sorted by term.
 */
export function findJargonTerms(text: string, catalog: readonly PronunciationEntry[]): JargonRow[] {
  const claimed: Array<[number, number]> = [];
  const overlaps = (start: number, end: number) => claimed.some(([s, e]) => start < e && s < end);
  const rows: JargonRow[] = [];
  for (const [term, pattern] of TERM_PATTERNS) {
    let found = false;
    for (const m of text.matchAll(pattern)) {
      const end = m.index + m[0].length;
      if (overlaps(m.index, end)) continue;
      claimed.push([m.index, end]);
      found = true;
    }
    const entry = found ? lookupJargon(term) : undefined;
    if (!entry) continue;
    const lower = term.toLowerCase();
    rows.push({
      term,
      definition: entry.short,
      catalogEntry: catalog.find((e) => e.text.toLowerCase() === lower) ?? null,
    });
  }
  return rows.sort((a, b) => a.term.localeCompare(b.term));
}

/** How the catalog already covers a term, shown after "✓ ". */
export function jargonCoverageText(entry: PronunciationEntry): string {
  if (entry.mode === 'spell-out') return 'Spelled out letter by letter';
  if (entry.mode === 'as-written') return 'Confirmed fine as written';
  const say = entry.say?.trim();
  return say ? `Phonetic: "${say}"` : 'Phonetic (no spelling set)';
}

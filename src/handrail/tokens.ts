// The figures and rules a card quotes as {{token}}: each constant shows the library's
// display text; the QCD limit follows the reference data in force; the age at which
// required distributions start comes from the core's statutory rule for the
// household's birth year (the library's birth-year rules only summarise it).
import type { VelCore } from '../core';
import type { RefData } from '../core/generated/refdata';
import { formatCurrency } from '../screens/results/format';
import { rmdStartAgeForBirthDate } from '../screens/household/householdCore';
import { matchesRule } from './selection';
import type { HandrailContext, HandrailLibrary, HandrailToken } from './types';

const PLACEHOLDER = /\{\{\s*([a-z0-9_]+)\s*\}\}/g;

/** The token ids a text quotes, in order of first use. */
export function quotedTokens(text: string): string[] {
  return [...new Set([...text.matchAll(PLACEHOLDER)].map((m) => m[1]))];
}

/** The text with every known placeholder replaced; an unknown one stays as written. */
export function fillTokens(text: string, values: ReadonlyMap<string, string>): string {
  return text.replace(PLACEHOLDER, (whole, id: string) => values.get(id) ?? whole);
}

const ageText = (v: number) =>
  Number.isInteger(v) ? String(v) : v === Math.floor(v) + 0.5 ? `${Math.floor(v)}½` : String(v);

/** A derived token's value by its rules (first match wins), else its fallback. */
export function derivedTokenValue(token: HandrailToken, context: Partial<HandrailContext>): unknown {
  for (const rule of token.rules ?? []) if (matchesRule(rule.when, context)) return rule.value;
  return token.fallback;
}

/**
 * The first age of required distributions for a birth year, by the statute as the core
 * applies it (IRS Pub 590-B): 70½ for births before July 1949, 72 through 1950, 73
 * through 1959, 75 from 1960. In 1949 the month decides, which the year alone cannot.
 */
export function rmdStartAgeText(core: VelCore, birthYear: number): string {
  const first = rmdStartAgeForBirthDate(core, `${birthYear}-01-01`);
  const last = rmdStartAgeForBirthDate(core, `${birthYear}-12-01`);
  // The core gives the year of age 70½ as 70 or 71 for the older rule.
  const text = (age: number) => (age <= 71 ? '70½' : String(age));
  if (text(first) === text(last)) return text(first);
  return `${text(first)} if born before July ${birthYear}, otherwise ${text(last)}`;
}

export interface TokenSources {
  /** The profile the cards are shown for (its birth year decides the derived tokens). */
  context?: Partial<HandrailContext>;
  /** The core, for the statutory rule behind `rmd_start_age`. */
  core?: VelCore;
  /** The reference data in force, for the figures it carries. */
  refData?: RefData;
}

/** The text each quotable token shows, by id. */
export function tokenTexts(library: HandrailLibrary, sources: TokenSources = {}): Map<string, string> {
  const out = new Map<string, string>();
  for (const token of Array.isArray(library.tokens) ? library.tokens : []) {
    if (token.kind === 'constant' && typeof token.display === 'string') out.set(token.id, token.display);
    if (token.kind === 'derived' && sources.context) {
      const v = derivedTokenValue(token, sources.context);
      if (typeof v === 'number') out.set(token.id, ageText(v));
      else if (typeof v === 'string') out.set(token.id, v);
    }
  }
  const qcd = sources.refData?.federal.qcdAnnualLimitPerIndividual;
  if (typeof qcd === 'number' && Number.isFinite(qcd)) out.set('qcd_annual_limit', formatCurrency(qcd));
  // ABLE contributions are capped at the gift-tax annual exclusion (26 U.S.C. §529A(b)(2)(B)).
  const gift = sources.refData?.federal.giftTaxAnnualExclusion;
  if (typeof gift === 'number' && Number.isFinite(gift)) out.set('able_annual_limit', formatCurrency(gift));
  const birthYear = sources.context?.birth_year;
  if (sources.core && typeof birthYear === 'number') out.set('rmd_start_age', rmdStartAgeText(sources.core, birthYear));
  return out;
}

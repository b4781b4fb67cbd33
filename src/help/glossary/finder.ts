// The term finder: which stretches of a text become glossary terms.
//
// The rule is a sequence of passes, one per automatic term in priority order, each
// linking every occurrence of its term (with an optional plural "s") that is not
// already inside an earlier term's link. Here the terms are indexed once by their
// first character and a text is scanned once for every candidate; the candidates are
// then taken in the same priority order, each kept when it does not overlap one
// already kept. Boundaries are judged on the text as a whole, which gives the same
// result as judging them on the runs left between links: a kept term never ends
// just before a letter or digit, and every term starts with one.
import { lookupJargon } from './lookup';

/** The terms found without being placed by hand, a longer phrase before any term it contains. */
export const AUTO_JARGON_TERMS: readonly string[] = [
  'password-protected',
  'account vault',
  'plan file',
  'Uniform Lifetime Table',
  'Federal Poverty Level',
  'Sankey diagram',
  'Sankey',
  'FlowThru',
  'Essential spending',
  'consumption smoothing',
  'shared-living factor',
  'benefit base',
  'income rider',
  'GLWB',
  'Essentials',
  'Depreciation recapture',
  'Long-Term Capital Gain',
  'Qualified Dividend',
  'Mega Backdoor Roth',
  'Backdoor Roth',
  'Rule of 55',
  'Tax-loss harvesting',
  'Tax-Loss Harvesting',
  'Gains harvesting',
  'Gains Harvesting',
  'Lifetime gifting',
  'MEC',
  'Earnings Test',
  'earnings test',
  'Traditional IRA',
  'Roth 401(k)',
  'SECURE Act',
  'Schedule E',
  'Section 121',
  'Guyton-Klinger',
  'Investment in contract',
  'Fill-to-bracket',
  'Conversion pace',
  'IRMAA cliff',
  'Roth IRA',
  '401(k)',
  '403(b)',
  'SS COLA',
  'Roth conversion',
  'Standard deduction',
  'Expense ratio',
  'Cost basis',
  'Pub 915',
  'Provisional',
  'Bengen',
  'IRMAA',
  'QLAC',
  'MAGI',
  'OASI',
  'FICA',
  'FIRE',
  'SWR',
  'VPW',
  'QCD',
  'CFP',
  'AGI',
  'NIIT',
  'LTCG',
  'LTC',
  'FPL',
  'ACA',
  'OBBBA',
  'HSA',
  '529',
  'RMD',
  'COLA',
  'ROR',
  'PIA',
  'FRA',
  'MFJ',
  'MFS',
  'HOH',
  'QSS',
  'ETag',
  'CORS',
];

/** A stretch of text: plain, or a term (`term` is the list term, `text` what the text shows). */
export type JargonRun = { kind: 'text'; text: string } | { kind: 'term'; term: string; text: string };

interface Compiled {
  /** Terms by their first character, each with its priority. */
  byFirst: Map<string, Array<{ term: string; rank: number }>>;
}

let compiled: Compiled | null = null;

function compile(): Compiled {
  const byFirst = new Map<string, Array<{ term: string; rank: number }>>();
  AUTO_JARGON_TERMS.forEach((term, rank) => {
    if (!lookupJargon(term)) return;
    const list = byFirst.get(term[0]) ?? [];
    list.push({ term, rank });
    byFirst.set(term[0], list);
  });
  return { byFirst };
}

const isLetter = (c: string | undefined) => c !== undefined && /[A-Za-z]/.test(c);
const isDigit = (c: string | undefined) => c !== undefined && c >= '0' && c <= '9';

// A term may not touch a letter or a digit, nor a comma or point that sits between
// digits: the "529" of "$10,529" or "1.529" is part of a number, not the savings plan.
function blockedBefore(text: string, at: number): boolean {
  const c = text[at - 1];
  if (isLetter(c) || isDigit(c)) return true;
  return (c === ',' || c === '.') && isDigit(text[at - 2]) && isDigit(text[at]);
}

function blockedAfter(text: string, end: number): boolean {
  const c = text[end];
  if (isLetter(c) || isDigit(c)) return true;
  return (c === ',' || c === '.') && isDigit(text[end - 1]) && isDigit(text[end + 1]);
}

interface Candidate {
  rank: number;
  start: number;
  end: number;
  term: string;
}

function scan(text: string, { byFirst }: Compiled): JargonRun[] | null {
  const candidates: Candidate[] = [];
  for (let i = 0; i < text.length; i++) {
    const terms = byFirst.get(text[i]);
    if (!terms || blockedBefore(text, i)) continue;
    for (const { term, rank } of terms) {
      if (!text.startsWith(term, i)) continue;
      let end = i + term.length;
      // The plural: "RMDs" is the term RMD, shown as written.
      if (text[end] === 's' && !blockedAfter(text, end + 1)) end += 1;
      else if (blockedAfter(text, end)) continue;
      candidates.push({ rank, start: i, end, term });
    }
  }
  if (candidates.length === 0) return null;
  candidates.sort((a, b) => a.rank - b.rank || a.start - b.start);
  const taken = new Uint8Array(text.length);
  const kept: Candidate[] = [];
  for (const c of candidates) {
    let free = true;
    for (let k = c.start; k < c.end && free; k++) free = taken[k] === 0;
    if (!free) continue;
    taken.fill(1, c.start, c.end);
    kept.push(c);
  }
  kept.sort((a, b) => a.start - b.start);
  const runs: JargonRun[] = [];
  let at = 0;
  for (const c of kept) {
    if (c.start > at) runs.push({ kind: 'text', text: text.slice(at, c.start) });
    runs.push({ kind: 'term', term: c.term, text: text.slice(c.start, c.end) });
    at = c.end;
  }
  if (at < text.length) runs.push({ kind: 'text', text: text.slice(at) });
  return runs;
}

// Texts repeat from render to render; each is scanned once. The memory is bounded
// and starts over when full, which keeps the recent texts of the screens in view.
const MEMO_LIMIT = 2000;
const memo = new Map<string, JargonRun[] | null>();

/** The runs of a text, or null when it holds no term (the text then stands as it is). */
export function findJargonRuns(text: string): JargonRun[] | null {
  const known = memo.get(text);
  if (known !== undefined) return known;
  compiled ??= compile();
  const runs = scan(text, compiled);
  if (memo.size >= MEMO_LIMIT) memo.clear();
  memo.set(text, runs);
  return runs;
}

// The jargon dictionary, the term finder, the tooltip terms and the glossary.
import { readFileSync } from 'node:fs';
import type { ReactNode } from 'react';
import { renderToStaticMarkup } from 'react-dom/server';
import { MemoryRouter } from 'react-router';
import { beforeAll, describe, expect, it } from 'vitest';
import { routeFor } from '../../src/app/routeTable';
import { BreadcrumbLink } from '../../src/components';
import { placeTip } from '../../src/components/tipPlacement';
import { loadCore } from '../../src/core';
import type { RefData } from '../../src/core/generated/refdata';
import { getRefData } from '../../src/core/refdata';
import {
  AUTO_JARGON_TERMS,
  fillPlaceholders,
  findJargonRuns,
  GLOSSARY_ENTRIES,
  GlossaryTab,
  glossaryTarget,
  JARGON_DICTIONARY,
  JARGON_TERMS,
  JargonTerm,
  JargonText,
  lookupJargon,
  PLACEHOLDERS,
  placeholderNames,
  placeholderValue,
  visibleGlossaryEntries,
  type JargonRun,
} from '../../src/help/glossary';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
let bundled: RefData;
beforeAll(async () => {
  bundled = getRefData(await loadCore({ wasmBinary }));
}, 60_000);

const inRouter = (node: ReactNode, at = '/projection') =>
  renderToStaticMarkup(<MemoryRouter initialEntries={[at]}>{node}</MemoryRouter>);

describe('the catalogue', () => {
  const allTexts = [
    ...[...JARGON_DICTIONARY].map(([term, e]) => ({ where: `jargon ${term}`, text: e.short })),
    ...GLOSSARY_ENTRIES.map((g) => ({ where: `glossary ${g.slug}`, text: g.def })),
  ];

  it('has the dictionary and glossary in their fixed sizes, slugs unique and linked', () => {
    expect(JARGON_TERMS).toHaveLength(193);
    expect(new Set(JARGON_TERMS).size).toBe(193);
    const entries = [...JARGON_DICTIONARY.values()];
    expect(entries.filter((e) => e.glossarySlug)).toHaveLength(134);
    expect(JARGON_TERMS.filter((t) => JARGON_DICTIONARY.get(t)?.hiddenInAgency)).toEqual([
      'Plan Lines',
      'Easy Cash Flow',
      'Pay with',
    ]);
    expect(GLOSSARY_ENTRIES).toHaveLength(122);
    const slugs = GLOSSARY_ENTRIES.map((g) => g.slug);
    expect(new Set(slugs).size).toBe(122);
    for (const slug of slugs) expect(slug).toMatch(/^[a-z0-9]+(-[a-z0-9]+)*$/);
    const missing = entries.map((e) => e.glossarySlug).filter((s) => s && !slugs.includes(s));
    expect(missing).toEqual([]);
    expect(visibleGlossaryEntries(true).map((g) => g.slug)).toEqual(
      slugs.filter((s) => !['easy-cash-flow', 'plan-lines', 'pay-with'].includes(s)),
    );
    expect(visibleGlossaryEntries(false)).toHaveLength(122);
  });

  it('writes every definition, within the tooltip length for terms', () => {
    for (const { where, text } of allTexts) expect(text.trim(), where).not.toBe('');
    for (const [term, e] of JARGON_DICTIONARY) expect(e.short.length, term).toBeLessThanOrEqual(600);
    for (const g of GLOSSARY_ENTRIES) expect(g.term.trim(), g.slug).not.toBe('');
  });

  it('fills every placeholder it uses from the built-in bundle', () => {
    const used = new Set(allTexts.flatMap(({ text }) => placeholderNames(text)));
    expect(used.size).toBeGreaterThan(0);
    for (const name of used) {
      expect(Object.keys(PLACEHOLDERS), name).toContain(name);
      expect(placeholderValue(name, bundled), name).toMatch(/^\$\d/);
    }
    for (const { where, text } of allTexts) expect(fillPlaceholders(text, bundled), where).not.toContain('{{');
    // Every name of the table reads a figure the built-in bundle carries.
    for (const name of Object.keys(PLACEHOLDERS)) expect(placeholderValue(name, bundled), name).not.toBeNull();
  });

  it('links only to routes of the route table', () => {
    for (const term of JARGON_TERMS) {
      const entry = lookupJargon(term);
      if (!entry) continue;
      const [path, hash] = glossaryTarget(entry).split('#');
      expect(routeFor(path), term).toBeDefined();
      expect(hash).toBe(entry.glossarySlug ? `glossary-${entry.glossarySlug}` : 'glossary');
    }
    // Definitions are text: any address written in one must be a route.
    for (const { where, text } of allTexts)
      for (const m of text.matchAll(/(?:^|\s)(\/[a-z][a-z0-9/-]*)/g)) expect(routeFor(m[1]), where).toBeDefined();
  });

  it('finds an entry for every automatic term', () => {
    expect(AUTO_JARGON_TERMS).toHaveLength(80);
    for (const term of AUTO_JARGON_TERMS) expect(lookupJargon(term), term).toBeDefined();
  });
});

describe('lookupJargon', () => {
  it.each([
    ['RMD', 'RMD'],
    ['rmd', 'RMD'], // upper-case rule
    ['tax-loss harvesting', 'Tax-loss harvesting'], // case-insensitive rule, first key in order
    ['Tax-Loss Harvesting', 'Tax-loss harvesting'],
    ['earnings test', 'earnings test'], // exact keys stay apart
    ['Earnings test', 'Earnings test'],
    ['EARNINGS TEST', 'earnings test'],
    ['Investment in contract', 'investment in contract'],
    ['529', '529'],
  ])('%s finds the entry of %s', (asked, key) => {
    expect(lookupJargon(asked)).toBe(JARGON_DICTIONARY.get(key));
  });

  it.each(['Plan Lines', 'Easy Cash Flow', 'Pay with', 'pay with', 'nothing like it', ''])(
    '%s finds nothing in the practice edition',
    (asked) => {
      expect(lookupJargon(asked)).toBeUndefined();
    },
  );
});

// The finder as its rule reads: one pass per automatic term in priority order over the
// runs still plain, each run judged on its own edges (a letter or a digit, or a comma or
// point between digits, blocks a match).
function orderedPasses(text: string): JargonRun[] | null {
  const digit = (c: string | undefined) => c !== undefined && c >= '0' && c <= '9';
  const blocks = (c: string | undefined) => c !== undefined && (/[A-Za-z]/.test(c) || digit(c));
  const before = (s: string, i: number) =>
    !blocks(s[i - 1]) && !((s[i - 1] === ',' || s[i - 1] === '.') && digit(s[i - 2]) && digit(s[i]));
  const after = (s: string, e: number) =>
    !blocks(s[e]) && !((s[e] === ',' || s[e] === '.') && digit(s[e - 1]) && digit(s[e + 1]));
  let runs: JargonRun[] = [{ kind: 'text', text }];
  for (const term of AUTO_JARGON_TERMS) {
    if (!lookupJargon(term)) continue;
    runs = runs.flatMap((run): JargonRun[] => {
      if (run.kind === 'term') return [run];
      const s = run.text;
      const out: JargonRun[] = [];
      let at = 0;
      for (let i = s.indexOf(term); i >= 0; i = s.indexOf(term, i + 1)) {
        if (i < at || !before(s, i)) continue;
        let end = i + term.length;
        if (s[end] === 's' && after(s, end + 1)) end += 1;
        else if (!after(s, end)) continue;
        if (i > at) out.push({ kind: 'text', text: s.slice(at, i) });
        out.push({ kind: 'term', term, text: s.slice(i, end) });
        at = end;
      }
      if (at < s.length) out.push({ kind: 'text', text: s.slice(at) });
      return out;
    });
  }
  return runs.length === 1 && runs[0].kind === 'text' ? null : runs;
}

const T = (term: string, text = term): JargonRun => ({ kind: 'term', term, text });
const P = (text: string): JargonRun => ({ kind: 'text', text });

describe('the term finder', () => {
  it.each<[string, JargonRun[] | null]>([
    ['RMDs and IRMAA tiers', [T('RMD', 'RMDs'), P(' and '), T('IRMAA'), P(' tiers')]],
    ['rmd stays plain, and so does IRMAAX', null],
    ['Mega Backdoor Roth first', [T('Mega Backdoor Roth'), P(' first')]],
    ['an IRMAA cliff ahead', [P('an '), T('IRMAA cliff'), P(' ahead')]],
    ['Sankey diagram, or Sankey', [T('Sankey diagram'), P(', or '), T('Sankey')]],
    // A dollar amount is a number, not the savings plan.
    ['$10,529 saved in a 529.', [P('$10,529 saved in a '), T('529'), P('.')]],
    ['1.529 and 529,000 and 2401(k) and QCD529', null],
    ['401(k)s, RMD-driven (QCD)', [T('401(k)', '401(k)s'), P(', '), T('RMD'), P('-driven ('), T('QCD'), P(')')]],
    ['Roth 401(k) vs 401(k)', [T('Roth 401(k)'), P(' vs '), T('401(k)')]],
    ['', null],
  ])('%j', (text, runs) => {
    expect(findJargonRuns(text)).toEqual(runs);
  });

  it('gives the same runs as the ordered passes over every text of the catalogue', () => {
    const texts = [
      ...[...JARGON_DICTIONARY.values()].map((e) => e.short),
      ...GLOSSARY_ENTRIES.map((g) => g.def),
      'in $10,529 and 1.529',
      AUTO_JARGON_TERMS.join(' '),
      AUTO_JARGON_TERMS.join(''),
      AUTO_JARGON_TERMS.map((t) => `${t}s`).join(', '),
      'SS COLAs, COLA, Roth IRAs. Backdoor Roth IRA; Earnings Tests? earnings tests.',
    ];
    for (const text of texts) expect(findJargonRuns(text), text).toEqual(orderedPasses(text));
  });

  it('answers a text it has seen from memory', () => {
    const text = 'A QCD counts toward the RMD.';
    expect(findJargonRuns(text)).toBe(findJargonRuns(text));
  });
});

describe('JargonText and JargonTerm', () => {
  it('links every found term and leaves links, terms and anchors whole', () => {
    const html = inRouter(
      <JargonText>
        Take RMDs <a href="/x">RMD</a> <JargonTerm term="QCD">gift</JargonTerm>
        <span>
          <b>IRMAA</b> {3} {false}
        </span>
        {['MAGI', ' and AGI']}
      </JargonText>,
    );
    expect(html).toContain('href="/welcome#glossary-rmd"');
    expect(html.match(/href="\/welcome#glossary-rmd"/g)).toHaveLength(1);
    expect(html).toContain('>RMDs<');
    expect(html).toContain('<a href="/x">RMD</a>');
    expect(html).toContain('href="/welcome#glossary-qcd"');
    expect(html).toContain('>gift<');
    expect(html).toContain('<b><a');
    expect(html).toContain('href="/welcome#glossary-irmaa"');
    expect(html).toContain('href="/welcome#glossary-magi"');
    expect(html).toContain('href="/welcome#glossary-agi-magi"');
    expect(html).toContain(' 3 ');
  });

  it('names the term with its definition and opens the top of the glossary without a slug', () => {
    const html = inRouter(<JargonTerm term="SALT" />);
    expect(html).toContain('href="/welcome#glossary"');
    expect(html).toMatch(/aria-label="SALT — State And Local Taxes/);
  });

  it('draws a term inside a link as a button, never a link in a link', () => {
    const html = inRouter(
      <BreadcrumbLink to="/taxes">
        <JargonText>Your IRMAA</JargonText>
      </BreadcrumbLink>,
    );
    expect(html.match(/<a /g)).toHaveLength(1);
    expect(html).toContain('role="button"');
    expect(html).toContain('tabindex="0"');
  });

  it('draws plain text for a term this edition lacks, and a tip without a link outside a router', () => {
    expect(inRouter(<JargonTerm term="Plan Lines">lines</JargonTerm>)).toBe('lines');
    const bare = renderToStaticMarkup(<JargonTerm term="RMD" />);
    expect(bare).not.toContain('<a');
    expect(bare).toContain('aria-label="RMD — Required Minimum Distribution');
  });
});

describe('placeholders', () => {
  it('fills known figures and leaves the rest exactly as written', () => {
    const wageBase = bundled.parameters?.socialSecurity?.wageBase ?? NaN;
    expect(fillPlaceholders('Up to {{ssWageBase}}.', bundled)).toBe(
      `Up to $${new Intl.NumberFormat('en-US').format(wageBase)}.`,
    );
    expect(fillPlaceholders('{{taxYear}}', bundled)).toBe(String(bundled.taxYear));
    expect(fillPlaceholders('{{noSuchFigure}} and {{ssWageBase}', bundled)).toBe('{{noSuchFigure}} and {{ssWageBase}');
    const withoutSs = { ...bundled, parameters: undefined } as RefData;
    expect(fillPlaceholders('{{ssBendFirst}} / {{saltCap}}', withoutSs)).toMatch(/^\{\{ssBendFirst\}\} \/ \$\d/);
    expect(fillPlaceholders('{{saltCap}}', null)).toBe('{{saltCap}}');
    expect(placeholderValue('toString', bundled)).toBeNull();
  });
});

describe('the tooltip of a term', () => {
  const win = { width: 1280, height: 800 };
  const box = { width: 320, height: 90 };
  const term = (left: number, width = 40, top = 100) => ({
    left,
    top,
    right: left + width,
    bottom: top + 18,
    width,
    height: 18,
  });
  it.each([
    // [term left, box left, caret]
    [200, 200, 8],
    [1200, 1280 - 320 - 8, 1200 - 952 + 4], // near the right edge: the box ends 8 px inside, caret over the term
    [955, 952, 8],
  ])('a term at %i px opens its box at %i px with the caret at %i px', (left, boxLeft, caret) => {
    const at = placeTip(term(left), box, win);
    expect(at).toEqual({ left: boxLeft, top: 100 + 18 + 8, flipped: false, caretLeft: caret });
  });
});

describe('the Glossary tab', () => {
  it('lists this edition’s entries with their anchors, ringing the one in the address', () => {
    const html = inRouter(<GlossaryTab />, '/welcome#glossary-rmd');
    expect(html.match(/<dt/g)).toHaveLength(119);
    expect(html).toContain('id="glossary-rmd" class="scroll-mt-20');
    expect(html).toMatch(/id="glossary-rmd"[^>]*ring-2/);
    expect(html).not.toMatch(/id="glossary-irmaa"[^>]*ring-2/);
    expect(html).not.toContain('glossary-plan-lines');
    expect(html).toContain('data-training-id="training-help-glossary-heading"');
    expect(html).toContain('Plain-English definitions for the acronyms and tax concepts that show up in the app.');
  });
});

// The help documents against the list of what each must hold: every key, in order,
// with its fields' labels and keywords, its pitfalls' titles and its related routes
// exactly as listed; every link going somewhere real; no empty text.
import { describe, expect, it } from 'vitest';
import { HELP_DOC_FILES } from 'virtual:vel-help-docs';
import { LESSON_CATALOG_BY_ID } from '../../../src/training/catalog';
import { pathOnly, routeFor } from '../../../src/app/routeTable';
import { HELP_DOCS } from '../../../src/help/helpDocs';
import { HELP_KEYS, helpKeyForLocation, offeredHelpKey } from '../../../src/help/helpKeys';
import { HELP_REF_TOKENS, helpRefValue } from '../../../src/help/refTokens';
import type { RefData } from '../../../src/core/generated/refdata';
import { parseHelpDoc, plainText } from '../../../src/help/parseHelpDoc';
import type { HelpBlock, HelpInline, RichContent } from '../../../src/help/types';
import listed from './helpCatalogue.json';
import { GLOSSARY_ENTRIES } from '../../../src/help/glossary';

const GLOSSARY_SLUGS = new Set(GLOSSARY_ENTRIES.map((e) => e.slug));

interface Listed {
  key: string;
  title: string;
  fields: { label: string; keywords?: string[] }[];
  pitfalls: string[];
  related: string[];
}
const LISTED = listed as Listed[];

function inlinesOf(content: RichContent): HelpInline[] {
  const out: HelpInline[] = [];
  const walk = (r: HelpInline) => {
    out.push(r);
    if ('children' in r) r.children.forEach(walk);
  };
  const block = (b: HelpBlock) => {
    if (b.t === 'p') b.children.forEach(walk);
    else if (b.t === 'ul' || b.t === 'ol') b.items.forEach((item) => item.forEach(block));
  };
  content.forEach(block);
  return out;
}

const hasWords = (content: RichContent) =>
  content.some((b) => b.t === 'policyTradeoffs') || plainText(inlinesOf(content)).trim().length > 0;

describe('help documents', () => {
  it('holds one document per listed key, in the listed order, and no other', () => {
    expect(Object.keys(HELP_DOC_FILES).sort()).toEqual(LISTED.map((d) => d.key).sort());
    expect([...HELP_KEYS]).toEqual(LISTED.map((d) => d.key));
    expect(Object.keys(HELP_DOCS)).toEqual(LISTED.map((d) => d.key));
  });

  it.each(LISTED.map((d) => [d.key, d] as const))('%s has the listed title, fields, pitfalls and links', (key, d) => {
    const doc = HELP_DOCS[key as keyof typeof HELP_DOCS];
    expect(doc.title).toBe(d.title);
    expect(doc.fields.map((f) => ({ label: f.label, ...(f.keywords ? { keywords: f.keywords } : {}) }))).toEqual(
      d.fields,
    );
    expect(doc.pitfalls.map((p) => p.title)).toEqual(d.pitfalls);
    expect(doc.related.map((l) => l.to)).toEqual(d.related);
    expect(new Set(doc.fields.map((f) => f.label)).size).toBe(doc.fields.length);

    // No text is empty; a related link names its screen, a dash and why.
    expect(hasWords(doc.intro)).toBe(true);
    for (const f of doc.fields) expect(hasWords(f.body), f.label).toBe(true);
    for (const p of doc.pitfalls) expect(hasWords(p.body), p.title).toBe(true);
    for (const l of doc.related) expect(l.label).toMatch(/\S — \S/);

    // Every inline link leads to a route, a built-in lesson or a known figure.
    const all = [doc.intro, ...doc.fields.map((f) => f.body), ...doc.pitfalls.map((p) => p.body)].flatMap(inlinesOf);
    for (const r of all) {
      if (r.t === 'route') expect(routeFor(pathOnly(r.to)), r.to).toBeDefined();
      if (r.t === 'lesson') expect(LESSON_CATALOG_BY_ID.has(r.lessonId), r.lessonId).toBe(true);
      if (r.t === 'ref') expect(HELP_REF_TOKENS).toContain(r.token);
      if (r.t === 'term') expect(GLOSSARY_SLUGS.has(r.slug), r.slug).toBe(true);
    }
    for (const l of doc.related) expect(routeFor(pathOnly(l.to)), l.to).toBeDefined();
    // The spending policies table belongs to the guardrails document alone.
    expect(doc.intro.concat(...doc.fields.map((f) => f.body)).some((b) => b.t === 'policyTradeoffs')).toBe(
      key === 'guardrails',
    );
  });
});

describe('reading a document', () => {
  it('turns links, figures and keywords into their elements', () => {
    const doc = parseHelpDoc(
      [
        '# T',
        '',
        'See [Taxes](/taxes?tab=tables), [the lesson](lesson:add-income) and [RMD](term:rmd) for {{taxYear}}.',
        '',
        '## Fields',
        '',
        '### A (b)',
        '',
        'Keywords: x, y; $3,000 offset',
        '',
        '**Bold** and *it*.',
        '',
        '## Related',
        '',
        '- [Taxes — why](/taxes)',
      ].join('\n'),
      'test',
    );
    expect(doc.intro).toEqual([
      {
        t: 'p',
        children: [
          { t: 'text', text: 'See ' },
          { t: 'route', to: '/taxes?tab=tables', children: [{ t: 'text', text: 'Taxes' }] },
          { t: 'text', text: ', ' },
          { t: 'lesson', lessonId: 'add-income', children: [{ t: 'text', text: 'the lesson' }] },
          { t: 'text', text: ' and ' },
          { t: 'term', slug: 'rmd', children: [{ t: 'text', text: 'RMD' }] },
          { t: 'text', text: ' for ' },
          { t: 'ref', token: 'taxYear' },
          { t: 'text', text: '.' },
        ],
      },
    ]);
    expect(doc.fields[0].label).toBe('A (b)');
    expect(doc.fields[0].keywords).toEqual(['x, y', '$3,000 offset']);
    expect(doc.related).toEqual([{ to: '/taxes', label: 'Taxes — why' }]);
  });

  it('keeps raw HTML as the words it is, never markup', () => {
    expect(parseHelpDoc('# T\n\n<b onclick="x()">hi</b>', 'test').intro).toEqual([
      { t: 'p', children: [{ t: 'text', text: '<b onclick="x()">hi</b>' }] },
    ]);
  });

  it.each([
    ['an outside address', '# T\n\nSee [x](https://example.com).'],
    ['an image', '# T\n\n![x](/a.png)'],
    ['a code block', '# T\n\n```\nx\n```'],
    ['no title', 'Just text.'],
    ['an unknown section', '# T\n\n## Notes\n\nx'],
  ])('refuses %s', (_what, text) => {
    expect(() => parseHelpDoc(text, 'test')).toThrow();
  });
});

describe('the document the panel offers', () => {
  const built = (screen: string) => screen !== 'WelcomeScreen';
  it.each([
    ['/projection', '', 'projection'],
    ['/what-if', '?tab=survivor', 'survivor-stress'],
    // The wrapper tab is not drawn yet: the screen's own document instead.
    ['/lifetime-income', '?tab=wrapper', 'lifetime-income'],
    // A pending screen, a page outside the app and an unknown path offer none.
    ['/welcome', '', null],
    ['/accounts', '', null],
    ['/nowhere', '', null],
  ])('%s%s offers %s', (path, search, key) => {
    expect(offeredHelpKey(path, search, built)).toBe(key);
  });
});

describe('the document of a screen', () => {
  it.each([
    ['/projection', '', 'projection'],
    ['/what-if', '?tab=survivor', 'survivor-stress'],
    ['/what-if', '?tab=levers', 'what-if'],
    ['/lifetime-income', '?tab=wrapper', 'annuity-purchase'],
    ['/taxes', '?tab=tables', 'tax-tables'],
    ['/taxes', '', 'taxes'],
    ['/income', '', 'income'],
    ['/zazeraz', '', 'zazeraz'],
    ['/spending-guardrails', '', 'guardrails'],
    ['/guided/capacity', '', 'guided'],
    ['/settings', '', 'settings'],
    ['/projection/', '', 'projection'],
    ['/chart', '', null],
  ])('%s%s shows %s', (path, search, key) => {
    expect(helpKeyForLocation(path, search)).toBe(key);
  });
});

describe('reference figures in help text', () => {
  const refData = {
    taxYear: 2026,
    parameters: { socialSecurity: { earningsTestExempt: { underFra: 24480, fraYear: 65160 } } },
    federal: { electiveDeferralLimits: { base: 24500, catchUp50: 8000, catchUp60to63: 11250 } },
  } as unknown as RefData;
  it.each([
    ['taxYear', '2026'],
    ['ssEarningsTestLimit', '$24,480'],
    ['ssEarningsTestFraYearLimit', '$65,160'],
    ['electiveDeferralCatchUp60to63', '$11,250'],
    // Missing from the data, or not a figure help text may quote: shown as "—" by the panel.
    ['iraCatchUp50', null],
    ['ssWageBase', null],
  ])('%s reads %s', (token, text) => {
    expect(helpRefValue(token, refData)).toBe(text);
  });
});

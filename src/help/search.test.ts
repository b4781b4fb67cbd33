import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { loadCore } from '../core';
import { familyOfFeature } from '../core/health';
import {
  gatherSearchIndex,
  groupResults,
  helpKeyRoute,
  hiddenNote,
  listedResults,
  rankSearch,
  revealTarget,
  searchHelp,
  searchResultTarget,
  searchScore,
  type SearchEntry,
} from './search';

const entry = (e: Partial<SearchEntry> & Pick<SearchEntry, 'kind' | 'label'>): SearchEntry => ({
  context: '',
  href: '/',
  helpKey: null,
  ...e,
});

describe('the score of one entry for a query', () => {
  const rothScreen = entry({ kind: 'screen', label: 'Roth Conversion', context: 'Screen' });
  const bareRoth = entry({ kind: 'screen', label: 'Roth', context: 'Screen' });
  const rothField = entry({ kind: 'field', label: 'Roth balance', context: 'Assets — field' });
  const rothTerm = entry({ kind: 'glossary', label: 'Roth IRA', context: 'An account taxed on the way in' });
  const byKeyword = entry({ kind: 'hub-card', label: 'Claim age', keywords: ['social security', 'ssa benefit'] });
  const byContext = entry({ kind: 'course', label: 'First steps', context: 'Getting started · Basic' });
  const byBody = entry({ kind: 'hub-card', label: 'Ladder', context: 'On Tools', body: 'Bonds that mature yearly' });
  it.each([
    [rothScreen, 'roth', 160],
    [rothScreen, 'roth conversion', 200],
    [rothScreen, 'ROTH CONVERSION', 200],
    [rothScreen, 'conversion', 140],
    [rothScreen, 'roth ', 160], // the trailing blank is kept: "roth conversion" starts with "roth "
    [bareRoth, 'roth ', 0],
    [rothField, 'roth', 90],
    [rothTerm, 'roth', 100],
    [byKeyword, 'social security', 125], // a keyword equal to the query
    [byKeyword, 'ssa', 125], // a keyword starting with it counts the same
    [byKeyword, 'benefit', 115], // a keyword containing it
    [byContext, 'basic', 70], // the context alone
    [byBody, 'mature', 102], // the body alone
    [byBody, 'nothing like it', 0],
  ])('%o for %j scores %d', (e, query, score) => {
    expect(searchScore(e, query)).toBe(score);
  });

  it('takes the best single match rather than adding them up', () => {
    const e = entry({ kind: 'screen', label: 'Taxes', keywords: ['taxes'], context: 'Taxes — Screen', body: 'taxes' });
    expect(searchScore(e, 'taxes')).toBe(200);
  });
});

describe('ranking a query over the index', () => {
  it('gives nothing for an empty or blank query', () => {
    const index = [entry({ kind: 'screen', label: ' ' })];
    expect(rankSearch(index, '')).toEqual([]);
    expect(rankSearch(index, ' ')).toEqual([]);
    expect(searchHelp('   ', index)).toEqual([]);
  });

  it('orders equal scores by value, then the lower foundational rank, then the label', () => {
    const card = (label: string, featureValue?: number, featureFoundational?: number) =>
      entry({ kind: 'hub-card', label, featureValue, featureFoundational });
    const index = [
      card('Budget b', 3, 2),
      card('Budget a', 3, 2),
      card('Budget low', 1, 1),
      card('Budget none'),
      card('Budget first', 3, 1),
      card('Budget top', 5, 9),
    ];
    expect(rankSearch(index, 'budget').map((e) => e.label)).toEqual([
      'Budget top',
      'Budget first',
      'Budget a',
      'Budget b',
      'Budget low',
      'Budget none',
    ]);
  });

  it('keeps the first 50', () => {
    const index = Array.from({ length: 70 }, (_, i) => entry({ kind: 'field', label: `Roth ${100 + i}` }));
    expect(searchHelp('roth', index)).toHaveLength(50);
  });
});

describe('where a result leads', () => {
  it.each([
    [{ kind: 'course', label: 'x', lessonId: 'account-buckets' }, '/?startLesson=account-buckets'],
    [{ kind: 'how-to', label: 'x', lessonId: 'a b/c' }, '/?startLesson=a%20b%2Fc'],
    [{ kind: 'glossary', label: 'MAGI', href: '/welcome', hash: 'glossary-magi' }, '/welcome#glossary-magi'],
    [{ kind: 'source', label: 'Pub 590-B', href: '/reference-data', hash: 'sources' }, '/reference-data#sources'],
    [{ kind: 'screen', label: 'Handrail', href: '/?openHandrail=1', helpKey: 'handrail' }, '/?openHandrail=1'],
    [{ kind: 'field', label: 'Rate', href: '/tools', helpKey: 'tools' }, '/?openCalculators=1'],
    [{ kind: 'pitfall', label: 'Lost note', href: '/notes', helpKey: 'notes' }, '/?openNotes=1'],
    [{ kind: 'hub-card', label: 'Levers', href: '/what-if?tab=levers' }, '/what-if?tab=levers'],
  ] as const)('%o opens %s', (e, target) => {
    expect(searchResultTarget(entry(e))).toBe(target);
  });

  it.each([
    ['zazeraz', '/zazeraz'],
    ['roth-conversion', '/roth-conversion'],
    ['survivor-stress', '/what-if?tab=survivor'],
    ['tax-tables', '/taxes?tab=tables'],
    ['home', '/'],
    ['no-such-key', '/'],
    ['toString', '/'],
  ])('help key %s routes to %s', (key, route) => {
    expect(helpKeyRoute(key)).toBe(route);
  });

  it.each([
    ['/vehicle', 'vehicles', '/vehicle?reveal=vehicles'],
    ['/what-if?tab=survivor', 'survivor', '/what-if?tab=survivor&reveal=survivor'],
    ['/welcome', null, '/welcome'],
  ])('revealing %s in family %s opens %s', (href, family, target) => {
    expect(revealTarget(entry({ kind: 'hub-card', label: 'x', href }), family)).toBe(target);
  });

  it('reveals the family the core files the feature under, and nothing for a feature in none', async () => {
    const core = await loadCore({ wasmBinary: readFileSync(new URL('../core/wasm/velcore.wasm', import.meta.url)) });
    const card = (featureId: string, href: string) => entry({ kind: 'hub-card', label: 'x', featureId, href });
    expect(revealTarget(card('vehicle', '/vehicle'), familyOfFeature(core, 'vehicle'))).toBe(
      '/vehicle?reveal=vehicles',
    );
    expect(revealTarget(card('rental', '/rental'), familyOfFeature(core, 'rental'))).toBe('/rental?reveal=rental');
    expect(familyOfFeature(core, 'roth')).toBeNull();
  });

  it('keeps an anchor after the reveal parameter', () => {
    expect(revealTarget(entry({ kind: 'hub-card', label: 'x', href: '/estate', hash: 'heirs' }), 'estate')).toBe(
      '/estate?reveal=estate#heirs',
    );
  });
});

describe('hidden results in the Search window', () => {
  it.each([
    ['you-hid-it', 'Not on screen — you hid it.'],
    ['simple-view', 'Not on screen — Simple view hides what this plan does not use.'],
    ['not-yours', 'Not on screen — you marked it as not applicable.'],
    ['something-new', 'Not on screen right now.'],
    ['agency-excluded', null],
    [undefined, null],
  ])('reason %s notes %j', (reason, note) => {
    expect(hiddenNote(reason)).toBe(note);
  });

  it('drops practice-excluded results before keeping 50, so the count is what is listed', () => {
    const ranked = Array.from({ length: 60 }, (_, i) =>
      entry({ kind: 'hub-card', label: `Card ${i}`, featureId: i < 15 ? `gone-${i}` : `kept-${i}` }),
    );
    const reasons = Object.fromEntries(Array.from({ length: 15 }, (_, i) => [`gone-${i}`, 'agency-excluded']));
    const listed = listedResults(ranked, { ...reasons, 'kept-20': 'simple-view' });
    expect(listed).toHaveLength(45);
    expect(listed[0].label).toBe('Card 15');
    expect(listed.some((e) => e.featureId === 'kept-20')).toBe(true);
  });

  it('groups results under their headings in order of first appearance', () => {
    const groups = groupResults([
      entry({ kind: 'field', label: 'Balance', context: 'Assets — field' }),
      entry({ kind: 'glossary', label: 'RMD' }),
      entry({ kind: 'hub-card', label: 'Roth', context: 'On Strategy Workrooms — also in Tools' }),
      entry({ kind: 'pitfall', label: 'Double count', context: 'Assets — common mistake' }),
      entry({ kind: 'source', label: 'Pub 590-B' }),
    ]);
    expect(groups.map((g) => [g.group, g.entries.length])).toEqual([
      ['Assets', 2],
      ['Glossary', 1],
      ['On Strategy Workrooms', 1],
      ['Sources & Citations', 1],
    ]);
  });
});

describe('gathering the index', () => {
  const index = gatherSearchIndex({
    helpDocs: [
      { key: 'zazeraz', title: 'ZazEraz', fields: [{ label: 'Year slider', keywords: ['scrub'] }], pitfalls: [] },
      { key: 'quick-track', title: 'Easy Cash Flow', fields: [{ label: 'Ledger entry' }], pitfalls: [] },
      { key: 'accounts', title: 'Payment Types', fields: [], pitfalls: [{ title: 'Card twice' }] },
      { key: 'assets', title: 'Assets', fields: [], pitfalls: [{ title: 'Counting a 401(k) twice' }] },
    ],
    glossary: [
      { term: 'MAGI', short: 'Modified adjusted gross income', glossarySlug: 'magi' },
      { term: 'Basis', short: 'What was paid' },
    ],
    questions: [{ id: 'retire-early', label: 'Can we retire at 60?', groupLabel: 'Retirement' }],
    sources: [
      { title: 'Publication 590-B', version: '2025 edition', publisher: 'IRS', category: 'rmd' },
      { title: 'Medicare premiums', publisher: 'CMS', category: 'irmaa' },
    ],
    lessons: [
      {
        id: 'account-buckets',
        filename: 'a.yaml',
        title: 'Account buckets',
        description: 'Where money sits',
        category: 'Basics',
        level: 'basic',
      },
      { id: 'add-heir', filename: 'b.yaml', title: 'Add an heir', description: '', category: 'Estate', kind: 'how-to' },
    ],
  });
  const find = (kind: string, label: string) => index.find((e) => e.kind === kind && e.label === label);

  it('routes the one-page overview help to its own screen, with the practice sidebar names', () => {
    expect(find('screen', 'ZazEraz')).toMatchObject({ href: '/zazeraz', helpKey: 'zazeraz' });
    expect(find('screen', 'ZazEraz')?.keywords).toContain('ZazEraz Map');
    expect(find('field', 'Year slider')).toMatchObject({ context: 'ZazEraz — field', keywords: ['scrub'] });
    expect(find('pitfall', 'Counting a 401(k) twice')?.context).toBe('Assets — common mistake');
  });

  it('leaves out documents of the bookkeeping screens the practice edition hides', () => {
    expect(index.some((e) => e.label === 'Easy Cash Flow' || e.label === 'Ledger entry')).toBe(false);
    expect(index.some((e) => e.label === 'Payment Types' || e.label === 'Card twice')).toBe(false);
    expect(index.some((e) => e.featureId === 'quick-track' || e.href === '/easy-cash-flow')).toBe(false);
  });

  it('names sources, glossary terms, lessons and questions as the window shows them', () => {
    expect(find('source', '2025 edition')).toMatchObject({
      context: 'IRS · Required Minimum Distributions (Reference Data)',
      href: '/reference-data',
      hash: 'sources',
    });
    expect(find('source', 'Medicare premiums')).toBeDefined();
    expect(searchResultTarget(find('glossary', 'MAGI')!)).toBe('/welcome#glossary-magi');
    expect(searchResultTarget(find('glossary', 'Basis')!)).toBe('/welcome#glossary');
    expect(find('course', 'Account buckets')).toMatchObject({
      context: 'Basics · Basic — Training course',
      keywords: ['Where money sits', 'Basic'],
    });
    expect(find('how-to', 'Add an heir')).toMatchObject({ context: 'Estate — How-to' });
    expect(find('how-to', 'Add an heir')?.keywords).toBeUndefined();
    expect(find('scenario', 'Can we retire at 60?')).toMatchObject({
      href: '/scenario-check?scenario=retire-early',
      context: 'Retirement — Ask Your Plan',
      helpKey: 'scenario-check',
    });
  });

  it('adds hub cards with their hubs, sidebar screens once, charts and the three reports', () => {
    const cards = index.filter((e) => e.kind === 'hub-card');
    expect(cards.length).toBeGreaterThan(10);
    for (const c of cards) expect(c.context).not.toBe('');
    expect(cards.every((c) => c.featureId && c.featureValue !== undefined)).toBe(true);
    expect(index.filter((e) => e.kind === 'chart').every((c) => c.context === 'Charts — chart')).toBe(true);
    expect(index.some((e) => e.kind === 'chart' && e.href.includes('ecf'))).toBe(false);
    expect(index.filter((e) => e.kind === 'report').map((e) => e.label)).toEqual([
      'Brochure',
      'Custom full',
      'Validation',
    ]);
    const screens = index.filter((e) => e.kind === 'screen').map((e) => `${e.label}@${e.href}`);
    expect(new Set(screens).size).toBe(screens.length);
  });
});

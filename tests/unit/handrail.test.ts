// The Handrail's content and choices: every built-in post reads and agrees with the
// library (tokens, actions, lessons, figures of its scene), the post format's reading
// rules (CR LF, sections, questions, faults named by file), the selection for a few
// households, the window of stops, and the tokens filled for a birth year.
import { readdirSync, readFileSync } from 'node:fs';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { errorLogEntries, resetDiagnostics } from '../../src/app/diagnostics';
import { loadCore, type VelCore } from '../../src/core';
import { handrailProfile } from '../../src/core/handrail';
import { buildExamplePlan } from '../../src/core/plan';
import type { RefData } from '../../src/core/generated/refdata';
import { LESSON_CATALOG_BY_ID } from '../../src/training/catalog';
import {
  actionById,
  actionFeature,
  featureName,
  featureRoute,
  HANDRAIL_LIBRARY,
  parseLibrary,
} from '../../src/handrail/library';
import { readPost } from '../../src/handrail/postFormat';
import { HANDRAIL_POSTS, loadPosts, parsePost } from '../../src/handrail/posts';
import {
  DEFAULT_HANDRAIL_PROFILE,
  defaultStopIndex,
  explorationProfile,
  matchesRule,
  selectPosts,
  windowStops,
} from '../../src/handrail/selection';
import { derivedTokenValue, fillTokens, quotedTokens, rmdStartAgeText, tokenTexts } from '../../src/handrail/tokens';
import type { HandrailContext, HandrailPost } from '../../src/handrail/types';

const postDir = new URL('../../src/handrail/posts/', import.meta.url);
const postFiles = readdirSync(postDir).filter((f) => f.endsWith('.md'));
const rawPost = (id: string) => readFileSync(new URL(`${id}.md`, postDir), 'utf8');
const ids = (posts: readonly HandrailPost[]) => posts.map((p) => p.id);

// Who may speak without being drawn: a voice off the panel, or a speaker named by role.
const SPEAKERS = ['off_panel', 'institution', 'lender', 'advisor', 'colleague', 'spouse'];
const tokens = new Map((HANDRAIL_LIBRARY.tokens ?? []).map((t) => [t.id, t]));

beforeEach(() => resetDiagnostics(() => '2026-03-01T10:00:00.000Z'));

describe('built-in posts', () => {
  it('all 45 files read without a fault, one per id, in age then id order', () => {
    expect(postFiles).toHaveLength(45);
    for (const f of postFiles) {
      const read = readPost(f, readFileSync(new URL(f, postDir), 'utf8'));
      expect('error' in read ? read.error : '').toBe('');
      if ('post' in read) expect(`${read.post.id}.md`).toBe(f);
    }
    expect(HANDRAIL_POSTS).toHaveLength(45);
    const order = ids(HANDRAIL_POSTS);
    for (const [a, b] of [
      ['caregiving-starts-34', 'education-saving-34'],
      ['dependent-55', 'inheriting-an-account-55'],
      ['blended-64', 'self-employed-64'],
      ['still-working-65', 'survivor-election-65'],
      ['solo-72', 'which-rmd-age-72'],
    ])
      expect(order.indexOf(a) + 1).toBe(order.indexOf(b));
    expect(order[0]).toBe('adulthood-18');
    expect(order[44]).toBe('outliving-the-median-87');
  });

  it("have the inventory's mix of types and card counts, every card with text and every post with questions", () => {
    const count = (t: string) => HANDRAIL_POSTS.filter((p) => p.post_type === t).length;
    expect([count('topic'), count('decision'), count('correction')]).toEqual([26, 10, 9]);
    const twoCards = HANDRAIL_POSTS.filter((p) => p.cards.length === 2).map((p) => p.id);
    expect(twoCards.sort()).toEqual(
      ['custodial-handover-21', 'emergency-fund-27', 'off-the-parents-plan-26', 'which-rmd-age-72'].sort(),
    );
    for (const post of HANDRAIL_POSTS) {
      expect(
        post.cards.every((c) => (c.body ?? []).length > 0 && typeof c.title === 'string'),
        post.id,
      ).toBe(true);
      expect(post.cards.filter((c) => c.addresses_speech).length, post.id).toBeLessThanOrEqual(1);
      expect(post.questions.length, post.id).toBeGreaterThan(0);
      expect(post.caption, post.id).toHaveLength(2);
    }
  });

  it('quote only library tokens, and list the tokens they quote', () => {
    const quoted = new Set<string>();
    for (const post of HANDRAIL_POSTS)
      for (const card of post.cards) {
        const used = quotedTokens([card.title ?? '', ...(card.body ?? [])].join('\n'));
        for (const t of used) {
          expect(tokens.has(t), `${post.id} ${card.id} quotes ${t}`).toBe(true);
          quoted.add(t);
        }
        expect(card.tokens, `${post.id} ${card.id}`).toEqual(expect.arrayContaining(used));
      }
    expect([...quoted].sort()).toEqual(
      [
        'ssi_resource_limit',
        'five_two_nine_roth_cap',
        'auto_enrollment_floor',
        'aca_dependent_max_age',
        'catch_up_start_age',
        'super_catch_up_ages',
        'qcd_annual_limit',
        'qcd_min_age',
        'rmd_start_age',
        'medicare_employer_size',
        'part_b_sep_months',
        'part_a_lookback_months',
      ].sort(),
    );
  });

  it('use library actions, built-in lessons, library sources and figures of their own scene', () => {
    const sources = new Set((HANDRAIL_LIBRARY.sources ?? []).map((s) => s.id));
    for (const post of HANDRAIL_POSTS) {
      expect(actionById(String(post.action?.use)), `${post.id} action`).toBeDefined();
      if (post.training_course !== undefined)
        expect(LESSON_CATALOG_BY_ID.has(post.training_course), `${post.id} lesson`).toBe(true);
      const figures = (post.scene?.figures ?? []).map((f) => f.id);
      expect(figures, `${post.id} thought`).toContain(post.thought.figure);
      expect([...figures, ...SPEAKERS], `${post.id} speech`).toContain(post.speech.source);
      expect(figures.length >= 1 && figures.length <= 3, `${post.id} figures`).toBe(true);
      for (const f of post.scene?.figures ?? []) expect(f.x >= 200 && f.x <= 620, `${post.id} ${f.id}`).toBe(true);
      for (const card of post.cards)
        for (const s of (card.source_refs as string[] | undefined) ?? [])
          expect(sources.has(s), `${post.id} ${card.id} cites ${s}`).toBe(true);
    }
  });
});

describe('the library', () => {
  it('holds the listed sources, tokens, modifiers and actions, with agency pages over https', () => {
    expect(HANDRAIL_LIBRARY.sources).toHaveLength(25);
    expect(HANDRAIL_LIBRARY.tokens).toHaveLength(30);
    expect(HANDRAIL_LIBRARY.modifiers).toHaveLength(3);
    expect(HANDRAIL_LIBRARY.actions).toHaveLength(30);
    for (const s of HANDRAIL_LIBRARY.sources ?? []) expect(s.url, s.id).toMatch(/^https:\/\/[a-z.]+\.(gov|mil|org)\//);
    for (const t of HANDRAIL_LIBRARY.tokens ?? [])
      if (t.kind === 'constant') expect(typeof t.display, t.id).toBe('string');
    expect(tokens.get('wep_gpo_reduction')).toMatchObject({ status: 'obsolete', superseded_by: 'ssfa_repeal' });
    expect(tokens.get('qcd_annual_limit')).toMatchObject({ value: 111000, display: '$111,000' });
  });

  it('links actions to catalogue features that have a screen', () => {
    const link = (id: string) => {
      const a = actionById(id);
      return a ? actionFeature(a) : 'missing';
    };
    expect(link('act-model-the-down-payment')).toBe('affordability');
    expect(link('act-trusted-contact')).toBeUndefined();
    expect(link('act-pull-beneficiary-forms')).toBe('estate');
    expect(featureRoute('estate')).toBeDefined();
    expect(featureName('affordability')).toBeTruthy();
    expect(
      actionFeature({ id: 'x', kind: 'external', title: '', body: '', vel_feature_id: 'no-such-tool' }),
    ).toBeUndefined();
    // A vel_action links through feature_id only.
    expect(
      actionFeature({ id: 'x', kind: 'vel_action', title: '', body: '', vel_feature_id: 'estate' }),
    ).toBeUndefined();
  });

  it('reads an empty or unreadable library as empty, logging the fault', () => {
    expect(parseLibrary(undefined)).toEqual({});
    expect(parseLibrary('  \n')).toEqual({});
    expect(parseLibrary('~')).toEqual({});
    expect(parseLibrary('actions: [unclosed')).toEqual({});
    expect(errorLogEntries().map((e) => e.source)).toEqual(['Handrail.loadLibrary']);
  });
});

describe('reading a post file', () => {
  const FIXTURE = [
    '---',
    'id: sample-40',
    'label: Sample',
    'age: 40',
    'placement: off_axis',
    'post_type: topic',
    'caption: [one, two]',
    'thought: {slot: upper_left, figure: you, lines: [a]}',
    'speech: {slot: upper_right, source: colleague, lines: [b]}',
    'cards: [{id: first, title: First}, {id: "7", title: Numbered}]',
    'questions: [From the front matter]',
    'extra_key: kept',
    '--- trailing text on the closing line',
    'Text before any heading.',
    '## card:first  ',
    '',
    'Paragraph one,',
    'still one.',
    '   ',
    '',
    'Paragraph two.',
    '## card:7',
    'Seven.',
    '## questions',
    '1. Numbered first?',
    '2. Numbered second?',
    '- Dashed?',
    '* Starred?',
    '## notes',
    'Editorial only.',
    '',
  ].join('\n');

  it('reads CR LF and LF alike: paragraphs, numbered and bulleted questions, notes dropped', () => {
    const lf = readPost('sample.md', FIXTURE);
    const crlf = readPost('sample.md', FIXTURE.replace(/\n/g, '\r\n'));
    expect(crlf).toEqual(lf);
    if (!('post' in lf)) throw new Error(lf.error);
    const post = lf.post;
    expect(post.cards[0].body).toEqual(['Paragraph one,\nstill one.', 'Paragraph two.']);
    expect(post.cards[1].body).toEqual(['Seven.']);
    expect(post.questions).toEqual(['1. Numbered first?', '2. Numbered second?', 'Dashed?', 'Starred?']);
    expect(JSON.stringify(post)).not.toContain('Editorial');
    expect(post.extra_key).toBe('kept');
    expect(post.content_flags).toEqual([]);
    // A built-in file (CR LF) reads the same once its endings are LF.
    expect(readPost('x.md', rawPost('claim-63').replace(/\r\n/g, '\n'))).toEqual(readPost('x.md', rawPost('claim-63')));
  });

  it("keeps the front matter's questions when the body has none", () => {
    const read = readPost('q.md', FIXTURE.replace(/## questions[\s\S]*?## notes/, '## notes'));
    expect('post' in read && read.post.questions).toEqual(['From the front matter']);
  });

  it.each([
    ['no front matter', FIXTURE.slice(4), 'bad.md: no YAML frontmatter'],
    ['no closing line', FIXTURE.split('--- trailing')[0].replace(/\n/g, ' '), 'bad.md: no YAML frontmatter'],
    ['missing speech', FIXTURE.replace(/speech: .*\n/, ''), 'bad.md: speech is missing'],
    ['missing caption', FIXTURE.replace(/caption: .*\n/, ''), 'bad.md: caption is missing'],
    ['fractional age', FIXTURE.replace('age: 40', 'age: 40.5'), 'bad.md: age must be a whole number'],
    [
      'unknown placement',
      FIXTURE.replace('off_axis', 'sideways'),
      'bad.md: placement must be one of on_axis, off_axis',
    ],
    [
      'card without id',
      FIXTURE.replace('{id: first, title: First}', '{title: First}'),
      'bad.md: cards[0].id is missing',
    ],
    [
      'speech lines not texts',
      FIXTURE.replace('lines: [b]', 'lines: b'),
      'bad.md: speech.lines must be a list of texts',
    ],
  ])('drops a file with %s, naming the file', (_name, text, message) => {
    expect(readPost('bad.md', text)).toEqual({ error: message });
  });

  it('names the file when its YAML cannot be read, and loadPosts logs and skips it', () => {
    const broken = FIXTURE.replace('label: Sample', 'label: [unclosed');
    const read = readPost('broken.md', broken);
    expect('error' in read && read.error.startsWith('broken.md: ')).toBe(true);
    expect(parsePost('src/handrail/posts/broken.md', broken)).toBeUndefined();
    const loaded = loadPosts({ './posts/broken.md': broken, './posts/sample.md': FIXTURE });
    expect(ids(loaded)).toEqual(['sample-40']);
    // The same failure twice is one entry of the log, counted.
    expect(errorLogEntries().map((e) => [e.source, e.message.split(':')[0], e.repeated])).toEqual([
      ['Handrail.loadPosts', 'src/handrail/posts/broken.md', 2],
    ]);
  });
});

const profile = (over: Partial<HandrailContext>): HandrailContext => ({
  age: 60,
  birth_year: 1966,
  household_shape: 'solo',
  asset_tier: 'moderate',
  flags: [],
  death_age: 85,
  death_age_source: 'national',
  ...over,
});

describe('selection', () => {
  it('chooses the posts of a few households, each judged at its own age', () => {
    const cases: [string, HandrailContext, string[]][] = [
      [
        'the default couple of 63',
        DEFAULT_HANDRAIL_PROFILE,
        [
          'inheriting-an-account-55',
          'claim-63',
          'survivor-election-65',
          'survivor-67',
          'requirement-71',
          'aging-in-place-74',
          'if-one-of-us-dies-first-78',
          'the-first-fortnight-79',
        ],
      ],
      [
        'a solo 18-year-old of modest means',
        profile({ age: 18, birth_year: 2008, asset_tier: 'modest' }),
        ['inheriting-an-account-55', 'claim-63', 'mostly-social-security-66', 'solo-72'],
      ],
      [
        'a solo retiree of 70',
        profile({
          age: 70,
          birth_year: 1956,
          asset_tier: 'modest',
          flags: ['retired', 'has_retirement_accounts', 'has_traditional_ira', 'has_claimed_ss', 'on_medicare'],
        }),
        [
          'beneficiary-forms-29',
          'inheriting-an-account-55',
          'mostly-social-security-66',
          'requirement-71',
          'solo-72',
          'which-rmd-age-72',
          'cognitive-decline-82',
          'elder-abuse-85',
          'outliving-the-median-87',
        ],
      ],
      [
        'a working parent of 40 who rents',
        profile({
          age: 40,
          birth_year: 1986,
          household_shape: 'solo_with_dependents',
          flags: ['working', 'renting', 'has_children', 'has_minor_children'],
        }),
        [
          'first-child-30',
          'term-life-32',
          'disability-33',
          'education-saving-34',
          'first-home-40',
          'catch-up-50',
          'inheriting-an-account-55',
          'claim-63',
          'what-your-heirs-will-face-77',
        ],
      ],
    ];
    for (const [name, p, expected] of cases) expect(ids(selectPosts(p)), name).toEqual(expected);
  });

  it('shows at most eight stops, two behind the next one', () => {
    const def = selectPosts(DEFAULT_HANDRAIL_PROFILE);
    const w = windowStops(def, 63);
    expect([w.behind, w.ahead, w.shown.length]).toEqual([0, 0, 8]);
    expect(w.shown[defaultStopIndex(w.shown, 63)].id).toBe('claim-63');

    const retiree = selectPosts(
      profile({ age: 70, asset_tier: 'modest', flags: ['retired', 'has_retirement_accounts', 'has_traditional_ira'] }),
    );
    const r = windowStops(retiree, 70);
    expect([r.behind, r.ahead, r.shown[0].id]).toEqual([1, 0, 'inheriting-an-account-55']);

    const many = HANDRAIL_POSTS;
    expect(windowStops(many, 18)).toMatchObject({ behind: 0, ahead: 37 });
    const mid = windowStops(many, 50);
    expect(mid.shown[2].id).toBe('catch-up-50');
    expect([mid.behind, mid.ahead]).toEqual([17, 20]);
    expect(windowStops(many, 99)).toMatchObject({ behind: 37, ahead: 0 });
    expect(defaultStopIndex(mid.shown.slice(0, 2), 99)).toBe(1);
    expect(defaultStopIndex([], 50)).toBe(0);
  });

  it('drops a passed on-axis moment but keeps an off-axis one while its rule holds', () => {
    const worker = (age: number) => ids(selectPosts(profile({ age, flags: ['working', 'has_retirement_accounts'] })));
    expect(worker(50)).toContain('catch-up-50');
    expect(worker(51)).not.toContain('catch-up-50');
    expect(worker(51)).toContain('beneficiary-forms-29');
    expect(worker(90)).toContain('beneficiary-forms-29');
  });

  it('never selects the posts whose flags no plan produces', () => {
    const everyFlag = [
      'married',
      'filing_separately',
      'retired',
      'working',
      'self_employed',
      'on_medicare',
      'renting',
      'community_property_state',
      'owns_home',
      'owns_business',
      'has_pension',
      'non_covered_pension',
      'has_military_pension',
      'has_traditional_ira',
      'has_hsa',
      'has_brokerage_account',
      'has_retirement_accounts',
      'has_claimed_ss',
      'has_children',
      'has_adult_children',
      'has_minor_children',
      'child_approaching_college',
      'has_roth',
      'has_equity_comp',
      'contributes_to_plan',
      'has_457b',
      'has_trust',
      'has_named_heirs',
      'has_va_coverage',
      'defers_medicare_for_va',
      'gives_to_charity',
      'parent_needs_care',
      'spouse_has_ss_record',
    ];
    const chosen = new Set<string>();
    const flagSets = [[], everyFlag, everyFlag.filter((f) => f !== 'retired')];
    for (const age of [18, 40, 62, 70, 90])
      for (const household_shape of ['solo', 'couple_with_dependents'] as const)
        for (const asset_tier of ['modest', 'substantial'] as const)
          for (const flags of flagSets)
            for (const p of selectPosts(profile({ age, household_shape, asset_tier, flags }))) chosen.add(p.id);
    const never = ids(HANDRAIL_POSTS).filter((id) => !chosen.has(id));
    expect(never).toEqual([
      'interrupted-52',
      'dependent-55',
      'blended-64',
      'still-working-65',
      'no-heirs-70',
      'handoff-76',
    ]);
  });

  it("explores over the plan's profile without inventing a marriage", () => {
    const solo = profile({ flags: ['working'] });
    expect(explorationProfile(solo, {})).toBe(solo);
    const kids = explorationProfile(solo, { household_shape: 'couple_with_dependents', age: 45 }, 2026);
    expect(kids).toMatchObject({ age: 45, birth_year: 1981, household_shape: 'couple_with_dependents' });
    expect(kids.flags).toEqual(['working', 'has_children', 'has_minor_children']);
    expect(explorationProfile(kids, { household_shape: 'solo_with_dependents' }).flags).toEqual(kids.flags);
    expect(explorationProfile(solo, { asset_tier: 'substantial' })).toEqual({ ...solo, asset_tier: 'substantial' });
    expect(solo.flags).toEqual(['working']);
  });

  it('evaluates the rule language', () => {
    const ctx = profile({ age: 70, flags: ['married'] });
    const rules: [unknown, boolean][] = [
      [undefined, true],
      [null, true],
      ['married', true],
      [7, true],
      [[{ flag: 'married' }], false],
      [{}, false],
      [{ unknown: 1 }, false],
      [{ all: [] }, true],
      [{ any: [] }, false],
      [{ not: { flag: 'married' } }, false],
      [{ flag: 'married', any: [] }, false], // `any` comes first in the order
      [{ eq: { field: 'age', value: 70 } }, true],
      [{ eq: { field: 'age', value: '70' } }, false],
      [{ gte: { field: 'age', value: '70' } }, true],
      [{ lte: { field: 'age', value: 69 } }, false],
      [{ gte: { field: 'nothing', value: 0 } }, false],
      [{ gte: { field: 'household_shape', value: 0 } }, false],
      [{ in: { field: 'household_shape', values: ['couple', 'solo'] } }, true],
      [{ in: { field: 'household_shape' } }, false],
    ];
    for (const [rule, holds] of rules) expect(matchesRule(rule, ctx), JSON.stringify(rule)).toBe(holds);
    expect(matchesRule({ eq: { field: 'age', value: 70 } }, { age: '70' })).toBe(false);
    expect(matchesRule({ gte: { field: 'age', value: 70 } }, { age: '70' })).toBe(true);
  });
});

describe('tokens and the profile from the core', () => {
  let core: VelCore;
  beforeAll(async () => {
    core = await loadCore({ wasmBinary: readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url)) });
  });

  it('gives the age of first required distributions by birth year, from the statute', () => {
    const table: [number, string][] = [
      [1940, '70½'],
      [1948, '70½'],
      [1949, '70½ if born before July 1949, otherwise 72'],
      [1950, '72'],
      [1951, '73'],
      [1959, '73'],
      [1960, '75'],
      [1975, '75'],
    ];
    for (const [year, text] of table) expect(rmdStartAgeText(core, year), String(year)).toBe(text);
    // The library's own birth-year rules agree wherever the year alone decides.
    const rule = tokens.get('rmd_start_age')!;
    for (const [year, age] of [
      [1948, 70.5],
      [1950, 72],
      [1951, 73],
      [1960, 75],
    ])
      expect(derivedTokenValue(rule, { birth_year: year }), String(year)).toBe(age);
  });

  it('fills a card from the library, the reference data and the statute', () => {
    const refData = core.call<RefData>('getRefData', {});
    const values = tokenTexts(HANDRAIL_LIBRARY, { core, refData, context: { birth_year: 1955 } });
    const card = HANDRAIL_POSTS.find((p) => p.id === 'requirement-71')!.cards;
    const text = card.flatMap((c) => c.body ?? []).join('\n');
    const filled = fillTokens(text, values);
    expect(filled).toContain('start at 73 for someone');
    expect(filled).toContain(
      `From 70½, you can send up to $${refData.federal.qcdAnnualLimitPerIndividual!.toLocaleString('en-US')} a year`,
    );
    expect(filled).not.toMatch(/\{\{/);
    // The ABLE cap is the gift-tax exclusion of the reference data in force, whatever the library wrote.
    expect(values.get('able_annual_limit')).toBe(`$${refData.federal.giftTaxAnnualExclusion!.toLocaleString('en-US')}`);
    expect(fillTokens('{{no_such_token}} and {{ qcd_min_age }}', values)).toBe('{{no_such_token}} and 70½');
    // Without a profile the derived token stays as written.
    expect(tokenTexts(HANDRAIL_LIBRARY).has('rmd_start_age')).toBe(false);
  });

  it('reduces an example plan to its profile in the core', () => {
    const plan = buildExamplePlan(core, 'pension-couple', '2026-03-01T00:00:00Z');
    const p = handrailProfile(core, plan, 2026);
    expect(p.age).toBe(2026 - Number(plan.individuals[0].dateOfBirth.slice(0, 4)));
    expect(p.household_shape).toMatch(/^couple/);
    expect(p.flags).toEqual(expect.arrayContaining(['married', 'has_pension']));
    expect(p.death_age).toBeGreaterThan(p.age);
    expect(ids(selectPosts(p))).toContain('survivor-election-65');
  });
});

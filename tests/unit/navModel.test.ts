import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { loadCore } from '../../src/core';
import { simulate } from '../../src/core/engine';
import {
  buildExamplePlan,
  buildRapidReadyPlan,
  createBlankPlan,
  examplePlanMetas,
  parsePlan,
  rapidReadyGaps,
  type Plan,
} from '../../src/core/plan';
import { FEATURE_CATALOG, featureById, featureName, isPrerequisite } from '../../src/app/featureCatalog';
import { CONTRACTS, HUB_BLURBS, KEYWORDS } from '../../src/app/featureTexts';
import {
  breadcrumbFor,
  HUB_MEMBERSHIP,
  HUBS,
  hubFeatures,
  hubGroupLabel,
  practiceGroupForPath,
  shortcutCandidates,
} from '../../src/app/hubs';
import { bestNavMatch, practiceSidebarSections } from '../../src/app/navigation';
import { pathOnly, PRACTICE_SIDEBAR_ITEMS, routeFor } from '../../src/app/routeTable';
import { featureReadiness, featureMapEntries } from '../../src/screens/nav/featureReadiness';
import { filterAndSort, hubSections, hubHasControls, NO_FILTER, rowAction } from '../../src/screens/nav/hubView';
import { COMING, NOT_IN_EDITION, notOfferedReason } from '../../src/screens/nav/offered';
import { DEFAULT_MAP_FILTER, enablers, LAYER_HEADINGS, layerHeadings, mapRows } from '../../src/screens/nav/featureMap';
import { backLink, householdInitials } from '../../src/app/topBar';
import { filterExamples, NO_EXAMPLE_FILTER } from '../../src/screens/nav/examples';
import { rapidReadyDefaults, readinessText, type RapidReadyAnswers } from '../../src/screens/nav/rapidReady';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';
const Y = 2026;

describe('feature catalogue', () => {
  it('holds the 181 capabilities with unique ids, the kinds counted and every dependency known', () => {
    expect(FEATURE_CATALOG).toHaveLength(181);
    expect(new Set(FEATURE_CATALOG.map((f) => f.id)).size).toBe(181);
    const count = (t: string) => FEATURE_CATALOG.filter((f) => f.type === t).length;
    expect([
      count('tool'),
      count('analysis'),
      count('strategy'),
      count('input'),
      count('transparency'),
      count('stress'),
    ]).toEqual([54, 46, 31, 25, 13, 12]);
    for (const f of FEATURE_CATALOG) {
      for (const d of f.dependsOn)
        expect(featureById(d) !== undefined || isPrerequisite(d), `${f.id} → ${d}`).toBe(true);
      expect(f.blurb.length, f.id).toBeGreaterThanOrEqual(48);
    }
    expect(FEATURE_CATALOG.filter((f) => !f.to).map((f) => f.id)).toEqual([
      'rmd',
      'irmaa',
      'funded-ratio',
      'scenarios',
      'shared-plans',
    ]);
    expect(
      FEATURE_CATALOG.filter((f) => f.needsCouple)
        .map((f) => f.id)
        .sort(),
    ).toEqual(['shared-living-factor', 'ss-claim-search', 'survivor-config', 'survivor-protection', 'survivor-stress']);
  });

  it('opens every feature at an address of the route table', () => {
    for (const f of FEATURE_CATALOG) {
      if (!f.to) continue;
      expect(routeFor(pathOnly(f.to)), `${f.id} ${f.to}`).toBeDefined();
    }
  });

  it('gives hub lines, search words and contracts only to features of the catalogue, within their lengths', () => {
    const hub = FEATURE_CATALOG.filter((f) => f.hubBlurb);
    expect([hub.length, FEATURE_CATALOG.filter((f) => f.keywords).length]).toEqual([152, 32]);
    for (const f of hub) expect([f.id, f.hubBlurb!.length >= 27 && f.hubBlurb!.length <= 96]).toEqual([f.id, true]);
    // A text keyed by a misspelt id would be silently dropped.
    for (const id of [...Object.keys(HUB_BLURBS), ...Object.keys(KEYWORDS), ...Object.keys(CONTRACTS)])
      expect(featureById(id), id).toBeDefined();
    const contracts = FEATURE_CATALOG.filter((f) => f.contract);
    expect(contracts).toHaveLength(32);
    for (const f of contracts) {
      const { question, objective, limitations } = f.contract!;
      expect([f.id, question.endsWith('?'), objective.length > 20, limitations.length > 20]).toEqual([
        f.id,
        true,
        true,
        true,
      ]);
    }
    // Features with no screen of their own never appear on a hub, so need no hub line.
    for (const f of FEATURE_CATALOG.filter((x) => !x.to)) expect(f.hubBlurb, f.id).toBeUndefined();
  });

  it('names features, then prerequisites, then falls back to the id', () => {
    expect(featureName('couple')).toBe('Two people in the plan');
    expect(featureName('rental')).toBe('Rental property');
    expect(featureName('no-such-thing')).toBe('no-such-thing');
  });
});

describe('navigation model', () => {
  it('lists each hub from catalogue features, with the row counts of every hub', () => {
    const counts = Object.fromEntries(HUBS.map((h) => [h.id, hubFeatures(h.id).length]));
    expect(counts).toEqual({
      overview: 13,
      strategy: 20,
      'plan-data': 12,
      people: 12,
      'what-if': 10,
      charts: 17,
      settings: 6,
      'product-info': 10,
      'start-a-plan': 3,
      'manage-plans': 4,
      agency: 22,
      tools: 12,
    });
    expect(HUB_MEMBERSHIP.every((m) => featureById(m.featureId)?.to)).toBe(true);
  });

  it('shows a row group only when two rows of the hub share it', () => {
    expect(hubGroupLabel('agency', 'ltc-funding')).toBeUndefined();
    expect(hubGroupLabel('strategy', 'contributions')).toBeUndefined();
    expect(hubGroupLabel('strategy', 'roth')).toBe('Roth conversion');
    expect(hubGroupLabel('strategy', 'ltc-funding')).toBe('Insurance');
  });

  it('marks the sidebar item and group an address belongs to', () => {
    const items = practiceSidebarSections().flatMap((s) => s.items.map((i) => i.to));
    const loc = (a: string) => ({ pathname: pathOnly(a), search: a.includes('?') ? a.slice(a.indexOf('?')) : '' });
    const cases: Array<[string, string | undefined, string | undefined]> = [
      ['/zazeraz?view=flow', '/zazeraz?view=flow', 'Plan'],
      ['/zazeraz', '/zazeraz', 'Plan'],
      ['/zazeraz?view=summary', '/zazeraz', 'Plan'],
      ['/agency/meeting', undefined, undefined],
      ['/guided/resources', '/guided/resources', 'Plan'],
      ['/individuals', undefined, 'Plan'],
      ['/roth-conversion', undefined, 'Explore'],
      ['/chart', undefined, 'Explore'],
      ['/manage-plans', '/manage-plans', 'Client'],
      ['/settings-hub', '/settings-hub', 'Firm'],
      ['/', undefined, undefined],
    ];
    for (const [address, item, group] of cases)
      expect([address, bestNavMatch(items, loc(address)), practiceGroupForPath(pathOnly(address))]).toEqual([
        address,
        item,
        group,
      ]);
  });

  it('offers as shortcuts only routed features the sidebar does not show', () => {
    const sidebar = new Set(PRACTICE_SIDEBAR_ITEMS.map((i) => pathOnly(i.to)));
    const candidates = shortcutCandidates();
    expect(candidates.some((c) => sidebar.has(c.path))).toBe(false);
    expect(candidates.find((c) => c.featureId === 'projection')?.to).toBe('/projection');
    expect(candidates.find((c) => c.featureId === 'monte-carlo')).toMatchObject({
      path: '/what-if',
      to: '/what-if?tab=monteCarlo',
      label: 'Monte Carlo',
    });
  });

  it('leads the breadcrumb back to the hub that lists the screen', () => {
    const at = (pathname: string, search = '', hash = '') => breadcrumbFor({ pathname, search, hash });
    expect(at('/what-if')).toEqual({ hubRoute: '/what-if-hub', hubLabel: 'What-If', featureName: 'What-If levers' });
    expect(at('/what-if', '?tab=monteCarlo')?.featureName).toBe('Monte Carlo');
    expect(at('/start-a-plan')?.featureName).toBe('Browse Example Plans');
    expect(at('/chart', '?view=taxes')).toMatchObject({ hubLabel: 'Charts', featureName: 'Taxes' });
    expect(at('/agency-setup')?.hubLabel).toBe('Agency');
    expect(at('/no-such-screen')).toBeNull();
    expect(breadcrumbFor({ pathname: '/estate', search: '', hash: '' }, '/people-hub')?.hubRoute).toBe('/people-hub');
  });
});

describe('hub layout', () => {
  const rows = (hub: string) =>
    hubFeatures(hub).map((feature) => ({ feature, readiness: { state: 'ready' as const } }));

  it('gives search and sort to hubs over eight rows and sections by kind from eight', () => {
    expect(hubHasControls(8)).toBe(false);
    expect(hubHasControls(9)).toBe(true);
    const seven = rows('overview').slice(0, 7);
    expect(hubSections('overview', 'Overview', seven).map((s) => s.title)).toEqual(['Overview']);
    const eight = rows('overview').slice(0, 8);
    expect(hubSections('overview', 'Overview', eight).map((s) => s.title)).toEqual(['Review', 'Understand']);
    expect(hubSections('start-a-plan', 'Start a Plan', rows('start-a-plan'))[0].rows).toHaveLength(3);
  });

  it('sorts by value, puts ungrouped rows first and filters by search text and area', () => {
    const sorted = filterAndSort('strategy', rows('strategy'), NO_FILTER).map((r) => r.feature.id);
    expect(sorted[0]).toBe('contributions');
    expect(sorted.indexOf('roth')).toBeLessThan(sorted.indexOf('claim-and-conversion'));
    const searched = filterAndSort('strategy', rows('strategy'), { ...NO_FILTER, search: 'ROTH' }).map(
      (r) => r.feature.id,
    );
    expect(searched).toEqual(expect.arrayContaining(['roth', 'claim-and-conversion']));
    expect(searched).not.toContain('ltc-funding');
    const estate = filterAndSort('people', rows('people'), { ...NO_FILTER, area: 'estate' });
    expect(estate.every((r) => r.feature.domains.includes('estate'))).toBe(true);
  });

  it('keeps main-window commands on the hub they are opened from', () => {
    expect(rowAction('/?openNotes=1', '/tools-hub')).toBe('/tools-hub?openNotes=1');
    expect(rowAction('/what-if?tab=levers', '/what-if-hub')).toBe('/what-if?tab=levers');
  });

  it('names capabilities it cannot open here instead of linking them', () => {
    const built = (s: string) => s === 'FeatureHubScreen';
    const reason = (id: string) => notOfferedReason(featureById(id)!, built);
    expect(reason('quick-track')).toBe(NOT_IN_EDITION);
    expect(reason('payment-types')).toBe(NOT_IN_EDITION);
    expect(reason('chart-ecf-card-spend')).toBe(NOT_IN_EDITION);
    expect(reason('rapid-ready')).toBeNull();
    expect(reason('notes-window')).toBeNull();
    expect(reason('search')).toBeNull();
    expect(reason('handrail')).toBe(COMING);
    expect(reason('projection')).toBe(COMING);
    expect(reason('overview-hub')).toBeNull();
    expect(reason('browse-examples')).toBeNull();
  });
});

describe('feature readiness', () => {
  const practice = new Map(featureMapEntries().map((f) => [f.id, f]));
  const ready = (id: string, plan: Plan, result: unknown = {}) =>
    featureReadiness(practice.get(id) ?? featureById(id)!, { plan, result: result as never });

  it('on a blank plan asks for the missing inputs, a second person and nothing for self-contained features', async () => {
    const core = await loadCore({ wasmBinary });
    const blank = createBlankPlan(core, 'Blank', NOW);
    expect(ready('survivor-protection', blank)).toEqual({
      state: 'needs-couple',
      requirements: [{ label: 'Add a second person', href: '/individuals#individuals-add-person' }],
    });
    expect(ready('agency-setup', blank)).toEqual({ state: 'ready', label: 'Ready' });
    const explorer = ready('data-explorer', blank);
    expect(explorer.state).toBe('needs-inputs');
    expect(explorer.requirements?.map((r) => r.label)).toEqual(['Income streams', 'Assets & accounts', 'Budget']);
    expect(ready('projection', blank, null).requirements?.map((r) => r.label)).toContain('Budget');
    expect(ready('plan-health', blank, null).state).toBe('needs-inputs');
    // The blank plan files as Single.
    expect(blank.taxes.filingStatus).toBe('Single');
  });

  it('on a full example is ready for nearly everything, and a missing rental is named', async () => {
    const core = await loadCore({ wasmBinary });
    const full = buildExamplePlan(core, 'comprehensive-couple', NOW);
    for (const id of [
      'data-explorer',
      'survivor-protection',
      'scenario-check',
      'roth',
      'chart-estate',
      'lifetime-income',
    ])
      expect([id, ready(id, full).state]).toEqual([id, 'ready']);
    const noRental = { ...full, rentals: [] };
    expect(ready('scenario-check', noRental)).toEqual({
      state: 'needs-inputs',
      requirements: [{ label: 'Rental property', href: '/rental#rental-add-property' }],
    });
    // Payment types are not part of the practice edition, so no feature waits on them.
    const noCards = { ...full, accounts: { ...full.accounts, cards: [], bankAccounts: [] } };
    expect(ready('scenario-check', noCards).state).toBe('ready');
  });

  it('ends a dependency cycle as reachable with setup links', async () => {
    const core = await loadCore({ wasmBinary });
    const blank = createBlankPlan(core, 'Blank', NOW);
    // A feature that depends on itself.
    const a = { ...featureById('feature-map')!, dependsOn: ['feature-map'] };
    const r = featureReadiness(a, { plan: blank, result: {} as never });
    expect(r.state).toBe('available');
    expect(r.label).toBe('Setup links');
  });
});

describe('example plan browser', () => {
  it('filters by household and stage together, and finds a tag', async () => {
    const core = await loadCore({ wasmBinary });
    const metas = examplePlanMetas(core);
    const eitherHousehold = filterExamples(metas, { ...NO_EXAMPLE_FILTER, households: ['Married', 'Single'] });
    expect(eitherHousehold.every((m) => m.household === 'Married' || m.household === 'Single')).toBe(true);
    expect(eitherHousehold.length).toBeGreaterThan(0);
    const retired = filterExamples(metas, {
      ...NO_EXAMPLE_FILTER,
      households: ['Married', 'Single'],
      stages: ['Retired'],
    });
    expect(retired.length).toBeGreaterThan(0);
    expect(retired.every((m) => m.stage === 'Retired' && ['Married', 'Single'].includes(m.household))).toBe(true);
    const trust = filterExamples(metas, { ...NO_EXAMPLE_FILTER, query: 'trust' });
    expect(trust.some((m) => m.tags.some((t) => t.toLowerCase().includes('trust')))).toBe(true);
    expect(filterExamples(metas, NO_EXAMPLE_FILTER)).toHaveLength(22);
  });
});

// The builder's rules are the core's (core/tests/plan/quick_plan_test.cpp holds its
// table); here the page's readiness line and the plan the page gets through wasm.
describe('quick plan builder', () => {
  const nativeDriver =
    process.env.VEL_NATIVE_DRIVER ?? new URL('../../build/native/core/velcore', import.meta.url).pathname;
  const answers = (over: Partial<RapidReadyAnswers>): RapidReadyAnswers => ({
    ...rapidReadyDefaults(Y),
    primaryName: ' Jordan ',
    primaryDob: '1970-06-01',
    retirementYear: 2035,
    monthlySpending: 5000,
    savings: [{ id: 's1', kind: 'combined', balance: 100000, owner: 'joint' }],
    ...over,
  });

  it("words the readiness line from the core's gaps, in the household's and the adviser's voice", async () => {
    const core = await loadCore({ wasmBinary });
    const empty = rapidReadyDefaults(Y);
    expect(rapidReadyGaps(core, { ...empty, married: true }).map((g) => g.label)).toEqual([
      'a first name',
      'a date of birth',
      "the spouse's first name",
      "the spouse's date of birth",
      'savings',
      'monthly spending',
    ]);
    expect(readinessText(rapidReadyGaps(core, empty), 'household')).toBe(
      '• Not enough for a plan yet — still needs a first name, a date of birth, savings and more',
    );
    expect(
      readinessText(rapidReadyGaps(core, { ...empty, primaryName: 'A', primaryDob: '1970-01-01' }), 'household'),
    ).toBe('• Not enough for a plan yet — still needs savings, monthly spending');
    expect(readinessText(rapidReadyGaps(core, answers({})), 'advisor')).toBe('✓ Enough to build their plan');
    expect(readinessText([], 'household')).toBe('✓ Enough to build your plan');
  });

  it('builds what the page built for each kind of household, the same natively and through wasm', async () => {
    const core = await loadCore({ wasmBinary });
    // The page's own builder's plans for the same answers, kept when the builder moved.
    const fixture = JSON.parse(
      readFileSync(new URL('../../core/tests/plan/fixtures/quick_plan_cases.json', import.meta.url), 'utf8'),
    ) as {
      now: string;
      currentYear: number;
      cases: Array<{
        name: string;
        detailLevel: 'simple' | 'standard' | 'full';
        answers: RapidReadyAnswers;
        plan: unknown;
      }>;
    };
    const haveNative = existsSync(nativeDriver);
    for (const row of fixture.cases) {
      const sources = { now: fixture.now, currentYear: fixture.currentYear, seed: 7 };
      const built = buildRapidReadyPlan(core, row.answers, row.detailLevel, sources);
      const before = parsePlan(core, row.plan, sources);
      if (!built.ok || !before.ok) throw new Error(`${row.name} did not build`);
      expect(JSON.stringify(built.value), row.name).toBe(JSON.stringify(before.value));
      if (haveNative) {
        const args = { answers: row.answers, detailLevel: row.detailLevel, ...sources };
        const native = execFileSync(nativeDriver, ['buildRapidReadyPlan'], { input: JSON.stringify(args) }).toString();
        expect(JSON.stringify((JSON.parse(native) as { value: Plan }).value), row.name).toBe(
          JSON.stringify(built.value),
        );
      }
    }
    const single = buildRapidReadyPlan(
      core,
      answers({ incomes: [{ id: 'w', kind: 'wages', monthly: 6000, owner: 'primary' }] }),
      'standard',
      { now: NOW, currentYear: Y },
    );
    if (!single.ok) throw new Error('The single plan did not build');
    expect(single.value.meta.planName).toBe("Jordan's Plan");
    expect(single.value.taxes.filingStatus).toBe('Single');
    expect(single.value.individuals[0].rmdStartAge).toBe(75);
    const result = simulate(core, single.value, { currentYear: Y });
    expect(result.yearResults.length).toBeGreaterThan(20);
    expect(result.yearResults[0].income.employment).toBeGreaterThan(0);
  });
});

describe('feature map', () => {
  const entries = featureMapEntries();

  it('orders by layer then value, or by value then layer, and heads each layer once', () => {
    const foundational = mapRows(entries, DEFAULT_MAP_FILTER);
    expect(foundational).toHaveLength(entries.length);
    for (let i = 1; i < foundational.length; i++) {
      const [a, b] = [foundational[i - 1], foundational[i]];
      expect(a.foundational < b.foundational || (a.foundational === b.foundational && a.value >= b.value)).toBe(true);
    }
    const headings = layerHeadings(foundational, 'foundational');
    expect([...headings.values()]).toEqual(
      [...new Set(foundational.map((f) => f.foundational))].map((layer) => LAYER_HEADINGS[layer]),
    );
    expect(headings.get(foundational[0].id)).toBe('1 · Data you enter');

    const byValue = mapRows(entries, { ...DEFAULT_MAP_FILTER, sort: 'value' });
    for (let i = 1; i < byValue.length; i++) {
      const [a, b] = [byValue[i - 1], byValue[i]];
      expect(a.value > b.value || (a.value === b.value && a.foundational >= b.foundational)).toBe(true);
    }
    expect(layerHeadings(byValue, 'value').size).toBe(0);
  });

  it('filters by area, kind, technical flag and couple, each narrowing what the others keep', () => {
    const cases: Array<[Partial<typeof DEFAULT_MAP_FILTER>, (f: (typeof entries)[number]) => boolean]> = [
      [{ area: 'estate' }, (f) => f.domains.includes('estate')],
      [{ type: 'stress' }, (f) => f.type === 'stress'],
      [{ technical: 'stochastic' }, (f) => f.stochastic],
      [{ technical: 'read-only' }, (f) => !f.writes],
      [{ coupleOnly: true }, (f) => f.needsCouple],
      [{ type: 'strategy', technical: 'writes' }, (f) => f.type === 'strategy' && f.writes],
    ];
    for (const [change, keep] of cases) {
      const shown = mapRows(entries, { ...DEFAULT_MAP_FILTER, ...change });
      expect(shown.length, JSON.stringify(change)).toBe(entries.filter(keep).length);
      expect(shown.length, JSON.stringify(change)).toBeGreaterThan(0);
    }
  });

  it('lists what each enabler unlocks, without the payment types this edition hides', () => {
    const list = enablers(entries);
    expect(list.map((p) => p.id)).not.toContain('payment');
    const couple = list.find((p) => p.id === 'couple')!;
    expect(couple.unlocks).toEqual(entries.filter((f) => f.dependsOn.includes('couple')).map((f) => f.name));
    expect(couple.unlocks.length).toBeGreaterThan(0);
    expect(entries.some((f) => f.dependsOn.includes('payment'))).toBe(false);
  });
});

describe('top bar', () => {
  it('makes the household mark from the first two words, or the first two letters of one', () => {
    const cases: Array<[string, string]> = [
      ['ann', 'AN'],
      ['Mary-Jo Smith', 'MJ'],
      ['  Lee, Pat & Sam ', 'LP'],
      ['Øyvind', 'ØY'],
      ['--', '?'],
      ['', '?'],
    ];
    for (const [name, mark] of cases) expect(householdInitials(name), name).toBe(mark);
  });

  it('leads back to where a screen was reached from, else one step back after a forward move', () => {
    const cases: Array<[string, unknown, boolean, ReturnType<typeof backLink>]> = [
      ['/', { fromPath: '/budget' }, true, null],
      [
        '/taxes',
        { fromWhatIf: true },
        false,
        { kind: 'link', to: '/what-if', text: 'Back to What-If Explorer · Rate Model' },
      ],
      [
        '/budget',
        { fromWhatIf: 1, fromPath: '/income' },
        true,
        { kind: 'link', to: '/what-if', text: 'Back to What-If Explorer · Rate Model' },
      ],
      [
        '/taxes',
        { fromGuide: 'rules' },
        false,
        { kind: 'link', to: '/welcome#rules', text: 'Back to Help & Guide · Plan Checks' },
      ],
      [
        '/taxes',
        { fromGuide: 'nowhere' },
        false,
        { kind: 'link', to: '/welcome#nowhere', text: 'Back to Help & Guide · Help & Guide' },
      ],
      [
        '/taxes',
        { fromPath: '/budget/?tab=1#x' },
        false,
        { kind: 'link', to: '/budget/?tab=1#x', text: 'Back to Budget' },
      ],
      [
        '/taxes',
        { fromPath: '/agency/meeting-notes' },
        false,
        { kind: 'link', to: '/agency/meeting-notes', text: 'Back to Meeting Notes' },
      ],
      ['/taxes', { fromPath: '/' }, false, { kind: 'link', to: '/', text: 'Back to Dashboard' }],
      ['/taxes', null, true, { kind: 'history' }],
      ['/taxes', { unrelated: 1 }, false, null],
    ];
    for (const [path, state, push, expected] of cases)
      expect(backLink(path, state, push), JSON.stringify(state)).toEqual(expected);
  });
});

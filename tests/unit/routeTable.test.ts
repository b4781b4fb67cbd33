import { describe, expect, it } from 'vitest';
import {
  agencyClientRedirect,
  builtNeighbours,
  homeAddress,
  PLAN_HOME,
  screenOfAddress,
  dispositionForFeature,
  dispositionForPath,
  FEATURE_ROUTES,
  gateRedirect,
  isRouteAddress,
  routeFor,
  ROUTE_TABLE,
} from '../../src/app/routeTable';
import { bestNavMatch, practiceSidebarSections } from '../../src/app/navigation';
import { nextQueryCommand } from '../../src/app/queryCommands';

describe('route table', () => {
  it('has one row per path, and every redirect and feature path lands on a row', () => {
    const paths = ROUTE_TABLE.map((r) => r.path);
    expect(new Set(paths).size).toBe(paths.length);
    expect(paths).toHaveLength(114);
    for (const row of ROUTE_TABLE)
      if (row.target.kind === 'redirect') expect(routeFor(row.target.to.split('?')[0]), row.path).toBeDefined();
    for (const f of FEATURE_ROUTES) expect(routeFor(f.path), f.featureId).toBeDefined();
  });

  it('gives each routed feature its disposition in the practice edition', () => {
    const cases: Array<[string, string | undefined]> = [
      ['/accounts', 'hidden'],
      ['/easy-cash-flow', 'hidden'],
      ['/settings-app', 'hidden'],
      ['/plan-assumptions', 'hidden'],
      ['/zazeraz', 'primary'],
      ['/print', 'primary'],
      ['/reference-data', 'external-knowledge'],
      ['/validation', 'external-knowledge'],
      ['/settings', 'available'],
      ['/chart', undefined],
      ['/agency/meeting', 'available'],
    ];
    for (const [path, want] of cases) expect([path, dispositionForPath(path)?.agency]).toEqual([path, want]);
    expect(dispositionForFeature('course-series')?.agency).toBe('external-knowledge');
    expect(dispositionForFeature('lifetime-income')?.agencyOnly).toBe(true);
    expect(dispositionForFeature('chart-ecf-card-spend')).toBeUndefined();
  });

  // Builds as they stand while screens arrive: a practice book, an overview or neither.
  const today = (screen: string) => ['FeatureHubScreen', 'ProjectionTable', 'TaxesScreen'].includes(screen);
  const withBook = (screen: string) => today(screen) || screen === 'AgencyWorkspaceScreen';
  const withOverview = (screen: string) => today(screen) || screen === 'ZazErazScreen';
  const withCatalog = (screen: string) => today(screen) || screen === 'AgencyCatalogScreen';

  it('sends exactly the hidden routes to the overview once it is built, else to the plan home', () => {
    const cases: Array<[string, string | null, string | null]> = [
      ['/accounts', '/zazeraz', PLAN_HOME],
      ['/easy-cash-flow?tab=reports', '/zazeraz', PLAN_HOME],
      ['/settings-app#x', '/zazeraz', PLAN_HOME],
      ['/plan-assumptions', '/zazeraz', PLAN_HOME],
      ['/zazeraz?view=flow', null, null],
      ['/settings', null, null],
      ['/chart', null, null],
      ['/no-such-route', null, null],
    ];
    for (const [address, built, pending] of cases)
      expect([address, gateRedirect(address, withOverview), gateRedirect(address, today)]).toEqual([
        address,
        built,
        pending,
      ]);
  });

  it('starts on a built screen: the practice book once it exists, else the client catalog, else the plan home', () => {
    expect(PLAN_HOME).toBe('/overview-hub');
    expect(homeAddress(today)).toBe(PLAN_HOME);
    expect(homeAddress(withBook)).toBe('/agency/book');
    expect(homeAddress(withCatalog)).toBe('/agency-catalog');
    expect(homeAddress((s) => withBook(s) || withCatalog(s))).toBe('/agency/book');
    // The start address, the desktop host's file name and every hidden route end on a
    // screen the build draws, whichever of the book and the overview it has.
    for (const built of [today, withBook, withOverview, withCatalog])
      for (const address of ['/', '/?rapidReady=1', '/accounts', '/settings-app', '/plan-assumptions'])
        expect([address, screenOfAddress(address, built)]).not.toEqual([address, null]);
  });

  it('follows redirects to the screen an address finally shows, or null where none is drawn', () => {
    const cases: Array<[string, string | null]> = [
      ['/tax-tables', 'TaxesScreen'],
      ['/reports-hub', null],
      ['/learning-hub', 'FeatureHubScreen'],
      ['/projection#year-2030', 'ProjectionTable'],
      ['/decisions', null],
      ['/agency/book', null],
      ['/nowhere', null],
    ];
    for (const [address, want] of cases) expect([address, screenOfAddress(address, today)]).toEqual([address, want]);
  });

  it("offers on a pending page only built screens of its own section, never the home's own address", () => {
    const offered = builtNeighbours('/scenario-check', today);
    expect(offered.map((f) => f.path)).toEqual(['/projection', '/what-if-hub']);
    const all = builtNeighbours('/scenario-check', () => true, 50).map((f) => f.path);
    expect(all).toContain('/zazeraz');
    for (const left of ['/', PLAN_HOME, '/plan-assumptions', '/scenario-check']) expect(all).not.toContain(left);
  });

  it('lands the meeting tab of the client record on the meeting room, keeping the rest', () => {
    expect(agencyClientRedirect('?tab=meeting&x=1', '#notes')).toBe('/agency/meeting?x=1#notes');
    expect(agencyClientRedirect('?tab=meeting', '')).toBe('/agency/meeting');
    expect(agencyClientRedirect('?tab=files', '')).toBeNull();
  });

  it('accepts as navigation targets only routes of the table', () => {
    const cases: Array<[string, boolean]> = [
      ['/welcome#glossary-rmd', true],
      ['/what-if?tab=survivor', true],
      ['/?openNotes=1', true],
      ['/nowhere', false],
      ['https://example.com/', false],
      ['//example.com/zazeraz', false],
      ['javascript:alert(1)', false],
      ['zazeraz', false],
    ];
    for (const [to, want] of cases) expect([to, isRouteAddress(to)]).toEqual([to, want]);
  });
});

describe('practice sidebar', () => {
  it('folds subgroups into one entry and marks the most specific match active', () => {
    const explore = practiceSidebarSections().find((s) => s.label === 'Explore')!;
    expect(explore.items.map((i) => i.label).slice(-2)).toEqual(['Life · LTC · Annuities', 'Charts & Deliver']);
    expect(explore.items.at(-2)!.to).toBe('/survivor-protection');
    const all = practiceSidebarSections().flatMap((s) => s.items.map((i) => i.to));
    expect(bestNavMatch(all, { pathname: '/zazeraz', search: '?view=flow' })).toBe('/zazeraz?view=flow');
    expect(bestNavMatch(all, { pathname: '/zazeraz', search: '' })).toBe('/zazeraz');
    expect(bestNavMatch(all, { pathname: '/agency/meeting', search: '' })).toBeUndefined();
  });

  it('drops the cross-client pages while presenting, and the Book group with them', () => {
    const labels = practiceSidebarSections(true).map((s) => s.label);
    expect(labels).toEqual(['Client', 'Plan', 'Explore', 'Firm']);
    const firm = practiceSidebarSections(true).find((s) => s.label === 'Firm')!;
    expect(firm.items.map((i) => i.label)).toEqual(['Admin']);
  });
});

describe('main-window query commands', () => {
  it('runs one command at a time in the fixed order, removing each from the query', () => {
    let search = '?openNotes=1&openSearch=1&startTraining=0';
    const ran: string[] = [];
    for (let next = nextQueryCommand(search); next; next = nextQueryCommand(search)) {
      ran.push(next.command.kind);
      search = next.rest;
    }
    expect(ran).toEqual(['openSearch', 'openNotes']);
    expect(search).toBe('?startTraining=0');
    expect(nextQueryCommand('?reveal=rental&openNotes=1')).toEqual({
      command: { kind: 'reveal', family: 'rental' },
      rest: '?openNotes=1',
    });
  });
});

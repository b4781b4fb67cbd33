import { describe, expect, it } from 'vitest';
import {
  agencyClientRedirect,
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

  it('sends exactly the hidden routes to the overview, whatever their query', () => {
    const cases: Array<[string, string | null]> = [
      ['/accounts', '/zazeraz'],
      ['/easy-cash-flow?tab=reports', '/zazeraz'],
      ['/settings-app#x', '/zazeraz'],
      ['/plan-assumptions', '/zazeraz'],
      ['/zazeraz?view=flow', null],
      ['/settings', null],
      ['/chart', null],
      ['/no-such-route', null],
    ];
    for (const [address, want] of cases) expect([address, gateRedirect(address)]).toEqual([address, want]);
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

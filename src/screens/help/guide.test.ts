import { describe, expect, it } from 'vitest';
import type { RefData } from '../../core/generated/refdata';
import {
  ADVANCED_FEATURES,
  FEATURE_SECTIONS,
  NETWORK_USES,
  QUICK_START_STEPS,
  visibleAdvancedFeatures,
  visibleFeatureSections,
  visibleHighlights,
  WHAT_IF_GUIDE,
} from './guideContent';
import { guideTabFromHash, standaloneTarget, stepLinkText } from './guideTabs';
import { isRouteAddress } from '../../app/routeTable';
import { fillPlaceholders } from '../../help/glossary/placeholders';

describe('the Help & Guide tab a hash opens', () => {
  it.each([
    ['#glossary', 'glossary'],
    ['#glossary-rmd', 'glossary'],
    ['glossary-', 'glossary'],
    ['#concepts', 'concepts'],
    ['#order', 'order'],
    ['#features', 'features'],
    ['#whatIf', 'whatIf'],
    ['#preRetirement', 'preRetirement'],
    ['#rules', 'rules'],
    ['#about', 'about'],
    ['', 'about'],
    ['#nothing', 'about'],
    ['#whatif', 'about'],
    ['#glossaryx', 'about'],
  ])('%j opens %s', (hash, tab) => {
    expect(guideTabFromHash(hash)).toBe(tab);
  });
});

describe('links inside a pop-out window', () => {
  it.each([
    ['#glossary-magi', true, { kind: 'hash', hash: '#glossary-magi' }],
    ['/welcome#order', true, { kind: 'hash', hash: '#order' }],
    ['/welcome', true, { kind: 'hash', hash: '' }],
    ['/what-if?tab=levers', true, { kind: 'main', to: '/what-if?tab=levers' }],
    ['/welcome#order', false, { kind: 'main', to: '/welcome#order' }],
    [{ pathname: '/reference-data', hash: '#sources' }, true, { kind: 'main', to: '/reference-data#sources' }],
  ] as const)('%j (same-page hashes %s) goes to %j', (to, same, target) => {
    expect(standaloneTarget(to, same)).toEqual(target);
  });
});

describe('the guide lists in the practice edition', () => {
  it('leaves out the household bookkeeping entries and nothing else', () => {
    const names = visibleFeatureSections(true).flatMap((s) => s.items.map(([n]) => n));
    expect(names).toHaveLength(63);
    expect(names.some((n) => n.startsWith('Easy Cash Flow'))).toBe(false);
    expect(visibleFeatureSections(false).flatMap((s) => s.items)).toHaveLength(64);
    expect(visibleFeatureSections(true).map((s) => s.title)).toEqual(FEATURE_SECTIONS.map((s) => s.title));
    expect(visibleHighlights(true).map(([n]) => n)).not.toContain('Easy Cash Flow');
    expect(visibleHighlights(true)).toHaveLength(5);
    const advanced = visibleAdvancedFeatures(true).map((f) => f.title);
    expect(advanced).toHaveLength(11);
    expect(advanced).not.toContain('Payment Types');
    expect(advanced).not.toContain('Easy Cash Flow — actual cash flow ledger');
    expect(visibleAdvancedFeatures(false)).toHaveLength(ADVANCED_FEATURES.length);
  });

  it('links only to routes of the main window', () => {
    const links = [...QUICK_START_STEPS.map((s) => s.to), ...WHAT_IF_GUIDE.map((g) => g.to)];
    for (const to of links) expect(isRouteAddress(to), to).toBe(true);
    expect(QUICK_START_STEPS.map((s) => stepLinkText(s.label))).toEqual([
      'Individuals',
      'Assets',
      'Income',
      'Budget',
      'Housing',
      'Vehicles',
      'Medical',
      'Taxes',
      'Settings',
    ]);
  });

  it('names the services this build sends requests to', () => {
    const text = NETWORK_USES.map((u) => u.detail).join(' ');
    for (const host of ['api.frankfurter.app', 'downloads.velmoor.app', 'velmoor.app', 'api.crmworkspace.com'])
      expect(text).toContain(host);
  });
});

describe('reference figures in the guide texts', () => {
  const refData = {
    federal: {
      electiveDeferralLimits: { base: 23500, catchUp50: 7500, catchUp60to63: 11250 },
      iraContributionLimits: { base: 7000, catchUp50: 1000 },
    },
  } as unknown as RefData;
  it.each([
    ['Add {{electiveDeferralCatchUp50}} and {{iraCatchUp50}}.', 'Add $7,500 and $1,000.'],
    ['HSA: {{hsaCatchUp55}} more.', 'HSA: {{hsaCatchUp55}} more.'], // missing from the bundle: left as written
    ['{{toString}} stays', '{{toString}} stays'],
  ])('%s reads %s', (text, filled) => {
    expect(fillPlaceholders(text, refData)).toBe(filled);
  });
});

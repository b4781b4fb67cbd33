// The help documents' keys, in the order the documents are listed, and the route
// of each key's screen: the help panel finds the current screen's document here,
// and search opens a document's screen from it.
import { dispositionForPath, pathOnly, routeFor } from '../app/routeTable';

export const HELP_KEYS = [
  'home',
  'projection',
  'individuals',
  'assets',
  'housing',
  'rental',
  'vehicle',
  'medical',
  'income',
  'budget',
  'taxes',
  'notes',
  'handrail',
  'settings',
  'compare',
  'estate',
  'at-death',
  'tools',
  'decisions',
  'contributions',
  'plan-health',
  'this-year',
  'zazeraz',
  'roth-conversion',
  'lump-sum-vs-pension',
  'lifetime-income',
  'debt-vs-invest',
  'annuity-purchase',
  'insurance-surrender',
  'survivor-protection',
  'ss-optimizer',
  'ss-claim-search',
  'claim-and-conversion',
  'strategy-search',
  'quick-entry',
  'manage-plans',
  'agency-catalog',
  'intake',
  'start-a-plan',
  'agency-practice',
  'agency-monitoring-value',
  'agency-monitoring-settings',
  'agency-crm-settings',
  'agency-practice-crm',
  'agency-outreach',
  'agency-setup',
  'agency-templates',
  'agency-life-insurance',
  'medicare-cost',
  'policy-comparison',
  'currency-exchange',
  'living-standard',
  'guardrails',
  'guided',
  'insurance-checkup',
  'strategy-profile',
  'ltc-funding',
  'on-track',
  'sell-it-all',
  'asset-location',
  'charitable',
  'survivor-stress',
  'what-if',
  'but-what-if',
  'retirement-timing',
  'example-plan-diff',
  'reports',
  'income-report',
  'budget-report',
  'budget-worksheet',
  'medical-report',
  'vehicle-report',
  'tax-data-report',
  'tax-tables',
  'engine',
  'engine-report',
  'reference-data',
  'withdrawal-strategy',
  'compare-report',
  'checklist-reference',
  'plan-assumptions',
  'report-viewer',
  'quick-track',
  'accounts',
  'data-explorer',
  'scenario-check',
  'welcome',
  'feature-map',
  'validation',
] as const;

export type HelpKey = (typeof HELP_KEYS)[number];

/** Keys whose screen is not at "/<key>". */
const ROUTE_EXCEPTIONS: Readonly<Partial<Record<HelpKey, string>>> = {
  guided: '/guided/resources',
  home: '/',
  handrail: '/?openHandrail=1',
  settings: '/settings-hub',
  'annuity-purchase': '/lifetime-income?tab=wrapper',
  guardrails: '/spending-guardrails',
  'survivor-stress': '/what-if?tab=survivor',
  reports: '/print',
  'income-report': '/income',
  'budget-report': '/budget',
  'budget-worksheet': '/budget',
  'medical-report': '/medical',
  'vehicle-report': '/vehicle',
  'tax-data-report': '/taxes',
  'tax-tables': '/taxes?tab=tables',
  'engine-report': '/engine',
  'compare-report': '/compare',
  'quick-track': '/easy-cash-flow',
};

/** The route of each key's screen. (ZazEraz lives at /zazeraz like the rest.) */
export const HELP_KEY_ROUTES: Readonly<Record<HelpKey, string>> = Object.fromEntries(
  HELP_KEYS.map((k) => [k, ROUTE_EXCEPTIONS[k] ?? `/${k}`]),
) as Record<HelpKey, string>;

/** Screens that show a key's document though the key routes elsewhere: every step of the guided plan, and the plan model settings. */
const EXTRA_PATHS: ReadonlyArray<[string, HelpKey]> = [
  ['/guided/core-plan', 'guided'],
  ['/guided/capacity', 'guided'],
  ['/guided/guardrails', 'guided'],
  ['/guided/tax-smart', 'guided'],
  ['/settings', 'settings'],
];

/**
 * The help key of the screen at a location: first a key whose route names this path
 * and a query the location carries (/what-if?tab=survivor), then the first key routed
 * to the bare path, in the documents' order; null when no document belongs to it.
 */
export function helpKeyForLocation(pathname: string, search: string): HelpKey | null {
  const path = pathname.replace(/\/+$/, '') || '/';
  const query = new URLSearchParams(search);
  let plain: HelpKey | null = null;
  for (const key of HELP_KEYS) {
    const route = HELP_KEY_ROUTES[key];
    if (pathOnly(route) !== path) continue;
    const cut = route.indexOf('?');
    if (cut < 0) {
      plain ??= key;
      continue;
    }
    const wanted = new URLSearchParams(route.slice(cut + 1));
    if ([...wanted].every(([name, value]) => query.get(name) === value)) return key;
  }
  return plain ?? EXTRA_PATHS.find(([p]) => p === path)?.[1] ?? null;
}

/** Documents of a screen's tab this build does not draw yet (Lifetime Income has no wrapper tab). */
const NOT_DRAWN: ReadonlySet<HelpKey> = new Set(['annuity-purchase']);

/**
 * The key whose document the help panel offers at a location: none on a screen this
 * build does not draw yet (the pending page), nor on a page outside the app.
 */
export function offeredHelpKey(pathname: string, search: string, isBuilt: (screen: string) => boolean): HelpKey | null {
  // Only a screen this build draws at this very path (redirects and hidden routes never stay put).
  const row = routeFor(pathname.replace(/\/+$/, '') || '/');
  if (row?.target.kind !== 'screen' || !isBuilt(row.target.screen)) return null;
  if (dispositionForPath(row.path)?.agency === 'hidden') return null;
  const key = helpKeyForLocation(pathname, search);
  // A tab this build does not draw yet: the screen shows its own document instead.
  return key && NOT_DRAWN.has(key) ? helpKeyForLocation(pathname, '') : key;
}

// The navigation model around the catalogue: the twelve hubs, the rows each lists and
// the tag each row shows, the practice group an address belongs to, the shortcut
// candidates and the breadcrumb index.
import { featureById, FEATURE_CATALOG, type Feature } from './featureCatalog';
import { FEATURE_ROUTES, PRACTICE_SIDEBAR_ITEMS, pathOnly, type FeatureRoute } from './routeTable';

export type HubId =
  | 'overview'
  | 'strategy'
  | 'plan-data'
  | 'people'
  | 'what-if'
  | 'charts'
  | 'settings'
  | 'product-info'
  | 'start-a-plan'
  | 'manage-plans'
  | 'agency'
  | 'tools';

export interface Hub {
  id: HubId;
  label: string;
  agencyLabel?: string;
  description: string;
  agencyDescription?: string;
}

export const HUBS: readonly Hub[] = [
  {
    id: 'overview',
    label: 'Overview',
    description: 'The plan at a glance: its verdict, its years in detail and what needs attention.',
  },
  {
    id: 'strategy',
    label: 'Strategy Workrooms',
    description: 'Decisions that change the plan: claiming, conversions, withdrawals, spending and insurance.',
  },
  {
    id: 'plan-data',
    label: 'Build',
    description: "The screens where the household's data is entered and kept current.",
  },
  {
    id: 'people',
    label: 'Household',
    description: 'The people in the plan, their survivors, dependents, heirs and estate.',
  },
  { id: 'what-if', label: 'What-If', description: 'Scenarios and stresses that test the plan without changing it.' },
  { id: 'charts', label: 'Charts', description: 'Every chart of the plan, from major events to the estate.' },
  {
    id: 'settings',
    label: 'Settings',
    description: "The plan's model, the app's behaviour and the reference data in force.",
  },
  {
    id: 'product-info',
    label: 'About This App',
    description: 'What the app is, what changed, the help guide and the feature map.',
  },
  {
    id: 'start-a-plan',
    label: 'Start a Plan',
    description: 'Start a plan three ways: the quick builder, an example plan or a plan file.',
  },
  {
    id: 'manage-plans',
    label: 'Plan Files',
    description: 'The open plan and its file, compared plans and example assumptions.',
  },
  {
    id: 'agency',
    label: 'Agency',
    description: "The practice's own screens: clients, intake, monitoring, outreach and the firm.",
  },
  {
    id: 'tools',
    label: 'Tools',
    description: 'Operational tools: notes, calculators, search, training and the engine viewer.',
  },
];

/** The route of a hub's screen. */
export function hubRoute(id: HubId): string {
  return id === 'start-a-plan' ? '/start-a-plan' : `/${id}-hub`;
}

export function hubById(id: string): Hub | undefined {
  return HUBS.find((h) => h.id === id);
}

/** The hub's name and description, the practice wording where it has one. */
export function hubLabel(hub: Hub): { label: string; description: string } {
  return { label: hub.agencyLabel ?? hub.label, description: hub.agencyDescription ?? hub.description };
}

export interface HubMembership {
  hubId: HubId;
  featureId: string;
  group?: string;
}

// hub → ordered rows; "id:Group" carries the row's group label.
const MEMBERS: Record<HubId, string[]> = {
  overview: [
    'home',
    'projection',
    'plan-health',
    'insurance-checkup',
    'zazeraz',
    'this-year',
    'checklist-reference',
    'scenario-check',
    'monte-carlo',
    'affordability',
    'medicare-cost',
    'policy-comparison',
    'data-explorer',
  ],
  strategy: [
    'contributions',
    'stress-story:Telling the story',
    'scenario-ladder:Telling the story',
    'withdrawal-order:Spending & withdrawals',
    'living-standard:Spending & withdrawals',
    'spending-guardrails:Spending & withdrawals',
    'ltc-funding:Insurance',
    'lifetime-income:Insurance',
    'insurance-surrender:Insurance',
    'survivor-protection:Insurance',
    'on-track:Retirement timing',
    'roth:Roth conversion',
    'ss-optimizer:Social Security',
    'ss-claim-search:Social Security',
    'claim-and-conversion:Roth conversion',
    'lump-sum-vs-pension:One-off money decisions',
    'debt-vs-invest:One-off money decisions',
    'sell-it-all:One-off money decisions',
    'retirement-timing:Retirement timing',
    'agency-life-insurance:Insurance',
  ],
  'plan-data': [
    'individuals',
    'income',
    'assets',
    'quick-entry',
    'budget',
    'housing',
    'vehicle',
    'medical',
    'payment-types',
    'rental',
    'taxes',
    'heirs-trusts',
  ],
  people: [
    'individuals',
    'dependent-support',
    'spousal-ss',
    'survivor-config',
    'strategy-profile',
    'insurance-checkup',
    'estate',
    'bequest-goal',
    'lifetime-gifts',
    'heirs-trusts',
    'heir-export',
    'at-death-checklist',
  ],
  'what-if': [
    'but-what-if',
    'levers',
    'historical',
    'trust-fund',
    'relocate',
    'survivor-stress',
    'longevity-stress',
    'early-retirement-stress',
    'income-shock-stress',
    'inflation-decade-stress',
  ],
  charts: [
    'chart-major-events',
    'chart-financials',
    'chart-cashflow',
    'chart-investments',
    'chart-income',
    'chart-budget',
    'chart-timeline',
    'chart-house-rental',
    'chart-taxes',
    'chart-vehicles',
    'chart-medical',
    'chart-ages',
    'chart-estate',
    'chart-monte-carlo',
    'chart-ecf-income-expense',
    'chart-ecf-card-spend',
    'chart-ecf-weekly-balances',
  ],
  settings: [
    'plan-model-settings',
    'app-settings',
    'default-screen',
    'dashboard-widgets',
    'plan-assumptions',
    'reference-data',
  ],
  'product-info': [
    'about',
    'updates',
    'third-party-notices',
    'help-concepts',
    'help-features',
    'help-quick-start',
    'help-glossary',
    'feature-map',
    'validation',
    'training',
  ],
  'start-a-plan': ['rapid-ready', 'browse-examples', 'manage-plan-files'],
  'manage-plans': ['manage-plan-files', 'example-plan-diff', 'heir-export', 'compare'],
  agency: [
    'ltc-funding',
    'lifetime-income',
    'insurance-surrender',
    'survivor-protection',
    'agency-catalog',
    'client-intake',
    'agency-client',
    'agency-practice',
    'agency-monitoring-value',
    'agency-monitoring-settings',
    'agency-crm-settings',
    'agency-setup',
    'agency-outreach',
    'agency-templates',
    'agency-life-insurance',
    'agency-workspace-book',
    'agency-workspace-capture',
    'agency-workspace-plan',
    'agency-workspace-year',
    'agency-workspace-meeting',
    'agency-workspace-monitor',
    'agency-illustration',
  ],
  tools: [
    'risk-rail-check',
    'quick-track',
    'search',
    'notes-window',
    'handrail',
    'calculators',
    'training',
    'course-editor',
    'currency-exchange',
    'engine-viewer',
    'charitable',
    'asset-location',
  ],
};

export const HUB_MEMBERSHIP: readonly HubMembership[] = HUBS.flatMap((hub) =>
  MEMBERS[hub.id].map((entry) => {
    const cut = entry.indexOf(':');
    return cut < 0
      ? { hubId: hub.id, featureId: entry }
      : { hubId: hub.id, featureId: entry.slice(0, cut), group: entry.slice(cut + 1) };
  }),
);

export const HUB_TAGS: Readonly<Record<string, string>> = {
  home: 'At-a-glance verdict',
  projection: 'Year-by-year detail',
  'insurance-checkup': 'Care, survivor, income, policies',
  zazeraz: 'Whole plan, one page',
  'checklist-reference': 'Every Plan Health rule',
  'scenario-check': 'Common planning questions',
  'monte-carlo': 'Randomized market returns',
  affordability: 'Income vs modest budget',
  'medicare-cost': 'Medicare bill by year',
  'policy-comparison': 'Spending policies compared',
  'data-explorer': 'Completeness by area',
  individuals: 'People, ages, retirement dates',
  income: 'Social Security, pensions, work',
  assets: 'Cash, investments, insurance, grants',
  'quick-entry': 'All balances, one pass',
  budget: 'Spending, line by line',
  housing: 'Own or rent',
  vehicle: 'Loans, sales, expenses',
  medical: 'Medicare and insurance costs',
  rental: 'Income, expenses, sale',
  taxes: 'Filing status and state',
  'heirs-trusts': 'Beneficiaries and trusts',
  'dependent-support': 'Relatives and support costs',
  'spousal-ss': 'Spouse and survivor claiming',
  'survivor-config': 'Who dies first, when',
  'strategy-profile': "Each person's income goals",
  estate: 'Value, tax, legacy goals',
  'bequest-goal': 'Target for heirs, charity',
  'lifetime-gifts': 'Gifts during life',
  'heir-export': 'A plan per heir',
  'at-death-checklist': 'Tasks after a death',
  'but-what-if': 'Stacked changes, one timeline',
  levers: 'Move key assumptions',
  historical: 'Replay market history',
  'trust-fund': 'Social Security benefit cuts',
  relocate: 'State tax and costs',
  'survivor-stress': 'One spouse dies',
  'longevity-stress': 'Living longer',
  'early-retirement-stress': 'Retiring sooner',
  'income-shock-stress': 'Paycheck lost, then less',
  'inflation-decade-stress': 'A decade of high inflation',
  'chart-major-events': 'Life and plan milestones',
  'chart-financials': 'Trajectory over time',
  'chart-cashflow': 'How each year is funded',
  'chart-investments': 'Balances over time',
  'chart-income': 'Sources and timing',
  'chart-budget': 'Spending level and mix',
  'chart-timeline': 'Plan milestones',
  'chart-house-rental': 'Housing and rental values',
  'chart-taxes': 'Tax cost by year',
  'chart-vehicles': 'Values and costs',
  'chart-medical': 'Medical and Medicare costs',
  'chart-ages': 'Ages by person',
  'chart-estate': 'Who inherits what',
  'chart-monte-carlo': 'Randomized outcome bands',
  'risk-rail-check': 'Guardrail risk, full engine',
  search: 'Help, terms, sources',
  'notes-window': 'Plan notes and reminders',
  handrail: 'What to know when',
  calculators: 'Basic, value, mortgage',
  training: 'Guided lessons',
  'course-editor': 'Author custom courses',
  'currency-exchange': 'Convert foreign amounts',
  'engine-viewer': 'Year-by-year calculations',
  charitable: 'Ways to fund giving',
  'asset-location': 'Tax cost of placement',
  'ltc-funding': 'Cost, odds, who pays',
  'lifetime-income': 'Guaranteed essential income',
  'insurance-surrender': 'Keep or surrender',
  'survivor-protection': "Survivor's coverage need",
  'agency-catalog': 'Every client plan',
  'client-intake': 'Take a household on',
  'agency-client': 'Plans, files, private record',
  'agency-practice': 'Outstanding work, what moved',
  'agency-monitoring-value': 'Monitoring, from published data',
  'agency-monitoring-settings': 'Thresholds and cadence',
  'agency-crm-settings': 'Notes to Wealthbox',
  'agency-setup': 'Client folder location',
  'agency-outreach': 'Draft the conversation',
  'agency-templates': "Your practice's wording",
  'agency-life-insurance': 'Level term vs permanent',
  'agency-workspace-book': 'Run the book',
  'agency-workspace-capture': 'Gather, then deepen',
  'agency-workspace-plan': 'The plan, tested',
  'agency-workspace-year': 'Projection to action',
  'agency-workspace-meeting': 'Scenarios and decisions',
  'agency-workspace-monitor': 'Implementation and evidence',
  'agency-illustration': 'Print plan and scenario',
};

/** The catalogue features of a hub, in its row order. */
export function hubFeatures(hubId: string): Feature[] {
  return HUB_MEMBERSHIP.filter((m) => m.hubId === hubId).map((m) => {
    const f = featureById(m.featureId);
    if (!f) throw new Error(`Unknown hub feature id: ${m.featureId}`);
    return f;
  });
}

/** The row's group, only when more than one row of the hub shares it. */
export function hubGroupLabel(hubId: string, featureId: string): string | undefined {
  const rows = HUB_MEMBERSHIP.filter((m) => m.hubId === hubId);
  const group = rows.find((m) => m.featureId === featureId)?.group;
  if (!group) return undefined;
  return rows.filter((m) => m.group === group).length > 1 ? group : undefined;
}

export function hubCardText(feature: Feature): { tag: string; detail: string } {
  return {
    tag: HUB_TAGS[feature.id] ?? feature.hubBlurb ?? feature.blurb,
    detail: feature.hubBlurb ?? feature.blurb,
  };
}

export function routeForFeature(featureId: string): FeatureRoute | undefined {
  return FEATURE_ROUTES.find((r) => r.featureId === featureId);
}

/** The catalogue features whose address, without query and anchor, is the path. */
export function featuresAtPath(path: string): Feature[] {
  return FEATURE_CATALOG.filter((f) => f.to !== undefined && pathOnly(f.to) === path);
}

export function featureSearchText(featureId: string, ...extra: string[]): string {
  const f = featureById(featureId);
  return [...extra, f?.name, f?.blurb, ...(f?.keywords ?? [])]
    .filter((s): s is string => !!s)
    .join(' ')
    .toLowerCase();
}

export type SidebarGroup = 'Get started' | 'Your plan' | 'Decide & explore' | 'Results' | 'App';

export const SIDEBAR_GROUP: Readonly<Record<string, SidebarGroup>> = {
  'start-a-plan-hub': 'Get started',
  'manage-plans-hub': 'Get started',
  'overview-hub': 'Your plan',
  'plan-data-hub': 'Your plan',
  'people-hub': 'Your plan',
  'what-if-hub': 'Decide & explore',
  'strategy-hub': 'Decide & explore',
  reports: 'Results',
  'charts-hub': 'Results',
  'settings-hub': 'App',
  'product-info-hub': 'App',
  'agency-hub': 'App',
  'tools-hub': 'App',
};

export const SIDEBAR_LABEL: Readonly<Record<string, string>> = {
  'but-what-if': 'But what if…',
  'withdrawal-order': 'Spending & withdrawals',
  roth: 'Roth conversion',
  'ss-claim-search': "Every claim age (optimizer's own check)",
  'risk-rail-check': "The rails (guardrails' own check)",
  'claim-and-conversion': 'Claim age & conversions',
  'spending-guardrails': 'Spending guardrails',
  'ltc-funding': 'Long-term care',
  'policy-comparison': 'Compare policies',
  'lifetime-income': 'Lifetime income (annuities)',
  'survivor-protection': 'Survivor protection (life insurance)',
  'retirement-timing': 'Retirement timing',
};

export function inConsumerSidebar(featureId: string): boolean {
  return SIDEBAR_GROUP[featureId] !== undefined;
}

export function screenIndex(): Array<Pick<FeatureRoute, 'path' | 'label' | 'section' | 'icon'>> {
  return FEATURE_ROUTES.map(({ path, label, section, icon }) => ({ path, label, section, icon }));
}

const HUB_ROUTE_RE = /^\/([a-z-]+)-hub$/;

function pathMatches(itemPath: string, path: string): boolean {
  return itemPath === '/' ? path === '/' : path === itemPath || path.startsWith(`${itemPath}/`);
}

/** The practice sidebar group an address belongs to, if any. */
export function practiceGroupForPath(path: string): string | undefined {
  const direct = PRACTICE_SIDEBAR_ITEMS.find((i) => pathMatches(pathOnly(i.to), path));
  if (direct) return direct.group;
  for (const item of PRACTICE_SIDEBAR_ITEMS) {
    const m = HUB_ROUTE_RE.exec(pathOnly(item.to));
    if (!m || !hubById(m[1])) continue;
    if (hubFeatures(m[1]).some((f) => f.to !== undefined && pathOnly(f.to) === path)) return item.group;
  }
  return undefined;
}

export function practiceLabelsForPath(path: string): string[] {
  return PRACTICE_SIDEBAR_ITEMS.filter((i) => pathOnly(i.to) === path).map((i) => i.label);
}

export interface ShortcutCandidate extends FeatureRoute {
  /** The address the shortcut opens (the catalogue's full address for a borrowed route). */
  to: string;
}

/** Routed features the practice sidebar does not already show: the pin candidates. */
export function shortcutCandidates(): ShortcutCandidate[] {
  const sidebarPaths = new Set(PRACTICE_SIDEBAR_ITEMS.map((i) => pathOnly(i.to)));
  const out: ShortcutCandidate[] = [];
  for (const f of FEATURE_CATALOG) {
    if (f.to === undefined) continue;
    const own = routeForFeature(f.id);
    if (own) {
      if (!sidebarPaths.has(own.path)) out.push({ ...own, to: own.path });
      continue;
    }
    const path = pathOnly(f.to);
    const borrowed = FEATURE_ROUTES.find((r) => r.path === path);
    if (borrowed && !sidebarPaths.has(path)) out.push({ ...borrowed, featureId: f.id, label: f.name, to: f.to });
  }
  return out;
}

interface BreadcrumbEntry {
  hubRoute: string;
  hubLabel: string;
  featureName: string;
  query: Array<[string, string]>;
  anchor: string;
}

let breadcrumbIndex: Map<string, BreadcrumbEntry[]> | null = null;

function indexOfBreadcrumbs(): Map<string, BreadcrumbEntry[]> {
  if (breadcrumbIndex) return breadcrumbIndex;
  const index = new Map<string, BreadcrumbEntry[]>();
  for (const m of HUB_MEMBERSHIP) {
    const f = featureById(m.featureId);
    const hub = hubById(m.hubId);
    if (!f?.to || !hub) continue;
    const hashAt = f.to.indexOf('#');
    const beforeHash = hashAt < 0 ? f.to : f.to.slice(0, hashAt);
    const q = beforeHash.indexOf('?');
    const path = q < 0 ? beforeHash : beforeHash.slice(0, q);
    const entry: BreadcrumbEntry = {
      hubRoute: hubRoute(hub.id),
      hubLabel: hubLabel(hub).label,
      featureName: f.name,
      query: q < 0 ? [] : [...new URLSearchParams(beforeHash.slice(q + 1))],
      anchor: hashAt < 0 ? '' : f.to.slice(hashAt + 1),
    };
    index.set(path, [...(index.get(path) ?? []), entry]);
  }
  breadcrumbIndex = index;
  return index;
}

const ADDRESS_DEFAULTS: Record<string, { query?: [string, string]; anchor?: string }> = {
  '/what-if': { query: ['tab', 'levers'] },
  '/welcome': { anchor: 'concepts' },
  '/chart': { query: ['view', 'majorEvents'] },
  '/start-a-plan': { anchor: 'examples' },
};

/** The hub a screen belongs to and the feature it is, for the breadcrumb; null when none. */
export function breadcrumbFor(
  location: { pathname: string; search: string; hash: string },
  fromPath?: string,
): { hubRoute: string; hubLabel: string; featureName: string } | null {
  const entries = indexOfBreadcrumbs().get(location.pathname);
  if (!entries) return null;
  const query = new URLSearchParams(location.search);
  let anchor = location.hash.replace(/^#/, '');
  const d = ADDRESS_DEFAULTS[location.pathname];
  if (d?.query && !query.has(d.query[0])) query.set(d.query[0], d.query[1]);
  if (d?.anchor && !anchor) anchor = d.anchor;
  const candidates = entries.filter(
    (e) => e.query.every(([k, v]) => query.get(k) === v) && (e.anchor === '' || e.anchor === anchor),
  );
  if (candidates.length === 0) return null;
  const weight = (e: BreadcrumbEntry) => e.query.length + (e.anchor ? 1 : 0);
  const top = Math.max(...candidates.map(weight));
  const best = candidates.filter((e) => weight(e) === top);
  const chosen = (fromPath && HUB_ROUTE_RE.test(fromPath) && best.find((e) => e.hubRoute === fromPath)) || best[0];
  return { hubRoute: chosen.hubRoute, hubLabel: chosen.hubLabel, featureName: chosen.featureName };
}

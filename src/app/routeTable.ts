// Every path of the main window: the screen it shows, the redirects, and each
// routed feature's disposition in the practice edition. Paths match exactly.

export type RouteTarget =
  | { kind: 'screen'; screen: string; hub?: string; workspace?: string }
  | { kind: 'redirect'; to: string }
  | { kind: 'home' }
  | { kind: 'not-part' };

export interface RouteRow {
  path: string;
  target: RouteTarget;
}

const s = (screen: string, extra: { hub?: string; workspace?: string } = {}): RouteTarget => ({
  kind: 'screen',
  screen,
  ...extra,
});
const r = (to: string): RouteTarget => ({ kind: 'redirect', to });
const hub = (id: string) => s('FeatureHubScreen', { hub: id });
const room = (id: string) => s('AgencyWorkspaceScreen', { workspace: id });

export const ROUTE_TABLE: readonly RouteRow[] = [
  { path: '/', target: { kind: 'home' } },
  { path: '/projection', target: s('ProjectionTable') },
  { path: '/tax-tables', target: r('/taxes?tab=tables') },
  { path: '/what-if', target: s('WhatIfScreen') },
  { path: '/decisions', target: r('/scenario-check') },
  { path: '/strategy-hub', target: hub('strategy') },
  { path: '/plan-data-hub', target: hub('plan-data') },
  { path: '/people-hub', target: hub('people') },
  { path: '/what-if-hub', target: hub('what-if') },
  { path: '/charts-hub', target: hub('charts') },
  { path: '/chart', target: s('ChartScreen') },
  { path: '/reports-hub', target: r('/print') },
  { path: '/learning-hub', target: r('/product-info-hub') },
  { path: '/overview-hub', target: hub('overview') },
  { path: '/settings-hub', target: hub('settings') },
  { path: '/product-info-hub', target: hub('product-info') },
  { path: '/manage-plans-hub', target: hub('manage-plans') },
  { path: '/start-a-plan', target: hub('start-a-plan') },
  { path: '/manage-plans', target: s('ManagePlansScreen') },
  { path: '/agency-catalog', target: s('AgencyCatalogScreen') },
  { path: '/agency/book', target: room('book') },
  { path: '/agency/capture', target: room('capture') },
  { path: '/agency/plan', target: room('plan') },
  { path: '/agency/this-year', target: room('year') },
  { path: '/agency/meeting', target: room('meeting') },
  { path: '/agency/monitor', target: room('monitor') },
  { path: '/agency/illustration', target: s('AgencyIllustrationScreen') },
  { path: '/stress-story', target: s('StressStoryScreen') },
  { path: '/scenario-ladder', target: s('ScenarioLadderScreen') },
  { path: '/intake', target: s('IntakeScreen') },
  { path: '/agency-client', target: s('AgencyClientScreen') },
  { path: '/agency-practice', target: s('AgencyPracticeScreen') },
  { path: '/agency-hub', target: hub('agency') },
  { path: '/agency-monitoring-value', target: s('AgencyMonitoringValueScreen') },
  { path: '/agency-monitoring-settings', target: s('AgencyMonitoringSettingsScreen') },
  { path: '/agency-crm-settings', target: s('AgencyCrmSettingsScreen') },
  { path: '/agency-practice-crm', target: s('AgencyPracticeCrmScreen') },
  { path: '/agency-life-insurance', target: s('AgencyLifeInsuranceScreen') },
  { path: '/agency-outreach', target: s('AgencyOutreachScreen') },
  { path: '/agency-setup', target: s('AgencySetupScreen') },
  { path: '/agency-templates', target: s('AgencyTemplatesScreen') },
  { path: '/zazeraz', target: s('ZazErazScreen') },
  { path: '/tools-hub', target: hub('tools') },
  { path: '/contributions', target: s('ContributionsScreen') },
  { path: '/retirement-timing', target: s('RetirementTimingScreen') },
  { path: '/compare', target: s('CompareScreen') },
  { path: '/but-what-if', target: s('ButWhatIfScreen') },
  { path: '/report-viewer', target: s('ReportViewerScreen') },
  { path: '/currency-exchange', target: s('CurrencyExchangeScreen') },
  { path: '/example-plan-diff', target: s('ExamplePlanDiffScreen') },
  { path: '/estate', target: s('EstateScreen') },
  { path: '/at-death', target: s('AtDeathScreen') },
  { path: '/plan-health', target: s('PlanHealthScreen') },
  { path: '/this-year', target: s('ThisYearScreen') },
  { path: '/individuals', target: s('IndividualsScreen') },
  { path: '/assets', target: s('AssetsScreen') },
  { path: '/quick-entry', target: s('QuickEntryScreen') },
  { path: '/policy-comparison', target: s('PolicyComparisonScreen') },
  { path: '/medicare-cost', target: s('MedicareCostScreen') },
  { path: '/data-explorer', target: s('DataExplorerScreen') },
  { path: '/scenario-check', target: s('ScenarioCheckScreen') },
  { path: '/housing', target: s('HousingScreen') },
  { path: '/rental', target: s('RentalScreen') },
  { path: '/income', target: s('IncomeScreen') },
  { path: '/budget', target: s('BudgetScreen') },
  { path: '/medical', target: s('MedicalScreen') },
  { path: '/vehicle', target: s('VehicleScreen') },
  { path: '/taxes', target: s('TaxesScreen') },
  { path: '/accounts', target: { kind: 'not-part' } },
  { path: '/easy-cash-flow', target: { kind: 'not-part' } },
  { path: '/engine', target: s('EngineScreen') },
  { path: '/engine-report', target: r('/engine') },
  { path: '/survivor-stress', target: r('/what-if?tab=survivor') },
  { path: '/ss-optimizer', target: s('SSOptimizerSection') },
  { path: '/ss-claim-search', target: s('ExhaustiveClaimSearchScreen') },
  { path: '/risk-rail-check', target: s('RiskRailCheckScreen') },
  { path: '/claim-and-conversion', target: s('ClaimAndConversionScreen') },
  { path: '/strategy-search', target: s('StrategySearchScreen') },
  { path: '/living-standard', target: s('LivingStandardScreen') },
  { path: '/spending-guardrails', target: s('GuardrailsWorkspaceScreen') },
  { path: '/guided/resources', target: s('GuidedResourcesScreen') },
  { path: '/guided/core-plan', target: s('GuidedCorePlanScreen') },
  { path: '/guided/capacity', target: s('GuidedCapacityScreen') },
  { path: '/guided/guardrails', target: s('GuidedGuardrailsScreen') },
  { path: '/guided/tax-smart', target: s('GuidedTaxSmartScreen') },
  { path: '/ltc-funding', target: s('LtcFundingScreen') },
  { path: '/insurance-checkup', target: s('InsuranceCheckupScreen') },
  { path: '/strategy-profile', target: s('StrategyProfileScreen') },
  { path: '/on-track', target: s('OnTrackScreen') },
  { path: '/roth-conversion', target: s('RothConversionScreen') },
  { path: '/lump-sum-vs-pension', target: s('LumpSumVsPensionScreen') },
  { path: '/debt-vs-invest', target: s('DebtVsInvestScreen') },
  { path: '/annuity-purchase', target: r('/lifetime-income?tab=wrapper') },
  { path: '/lifetime-income', target: s('LifetimeIncomeScreen') },
  { path: '/insurance-surrender', target: s('InsuranceSurrenderScreen') },
  { path: '/survivor-protection', target: s('SurvivorProtectionScreen') },
  { path: '/sell-it-all', target: s('SellItAllScreen') },
  { path: '/withdrawal-strategy', target: s('WithdrawalStrategyScreen') },
  { path: '/welcome', target: s('WelcomeScreen') },
  { path: '/feature-map', target: s('FeatureMapScreen') },
  { path: '/print', target: s('PrintReport') },
  { path: '/settings', target: s('PlanModelSettingsScreen') },
  { path: '/settings-app', target: s('AppSettingsScreen') },
  { path: '/dashboard-widgets', target: s('DashboardWidgetsScreen') },
  { path: '/about', target: s('AboutScreen') },
  { path: '/contributors', target: s('ContributorsScreen') },
  { path: '/updates', target: s('UpdatesScreen') },
  { path: '/third-party-notices', target: s('ThirdPartyNoticesScreen') },
  { path: '/asset-location', target: s('AssetLocationScreen') },
  { path: '/charitable', target: s('CharitableScreen') },
  { path: '/reference-data', target: s('ReferenceDataScreen') },
  { path: '/validation', target: s('ValidationReportScreen') },
  { path: '/checklist-reference', target: s('ChecklistReferenceScreen') },
  { path: '/plan-assumptions', target: s('PlanAssumptionsScreen') },
];

export type Section = 'Planning' | 'Analysis' | 'Your Plan Data' | 'Tools' | 'System';

export interface FeatureRoute {
  featureId: string;
  path: string;
  label: string;
  section: Section;
  icon: string;
}

// [featureId, path, label, section, icon]
const F: ReadonlyArray<[string, string, string, Section, string]> = [
  ['guided-resources', '/guided/resources', 'Guided: Start with resources', 'Planning', '①'],
  ['guided-core-plan', '/guided/core-plan', 'Guided: Build the core plan', 'Planning', '②'],
  ['guided-capacity', '/guided/capacity', 'Guided: Spending capacity', 'Planning', '③'],
  ['guided-guardrails', '/guided/guardrails', 'Guided: Explore guardrails', 'Planning', '④'],
  ['guided-tax-smart', '/guided/tax-smart', 'Guided: Tax-smart income', 'Planning', '⑤'],
  ['home', '/', 'Dashboard', 'Analysis', '🏠'],
  ['projection', '/projection', 'Projection', 'Analysis', '📈'],
  ['plan-health', '/plan-health', 'Plan Health', 'Analysis', '🩺'],
  ['this-year', '/this-year', 'This Year', 'Analysis', '📌'],
  ['zazeraz', '/zazeraz', 'ZazEraz', 'Analysis', '🗺️'],
  ['checklist-reference', '/checklist-reference', 'Rules List Reference', 'Analysis', '📋'],
  ['overview-hub', '/overview-hub', 'Overview', 'Analysis', '🔎'],
  ['plan-assumptions', '/plan-assumptions', 'Plan Assumptions', 'Analysis', '🧭'],
  ['levers', '/what-if', 'What If Explorer', 'Analysis', '🎚️'],
  ['but-what-if', '/but-what-if', 'But What If — build your own', 'Analysis', '🧪'],
  ['scenario-check', '/scenario-check', 'Ask Your Plan', 'Analysis', '🧩'],
  ['what-if-hub', '/what-if-hub', 'Explore', 'Analysis', '🧪'],
  ['individuals', '/individuals', 'Individuals', 'Your Plan Data', '👤'],
  ['plan-data-hub', '/plan-data-hub', 'Your Details', 'Your Plan Data', '🗂️'],
  ['people-hub', '/people-hub', 'Household', 'Your Plan Data', '👥'],
  ['income', '/income', 'Income', 'Your Plan Data', '💵'],
  ['assets', '/assets', 'Assets', 'Your Plan Data', '🏦'],
  ['quick-entry', '/quick-entry', 'Quick Entry', 'Your Plan Data', '⚡'],
  ['budget', '/budget', 'Budget', 'Your Plan Data', '📋'],
  ['housing', '/housing', 'Housing', 'Your Plan Data', '🏠'],
  ['vehicle', '/vehicle', 'Vehicle', 'Your Plan Data', '🚗'],
  ['medical', '/medical', 'Medical', 'Your Plan Data', '🏥'],
  ['payment-types', '/accounts', 'Payment Types', 'Your Plan Data', '💳'],
  ['rental', '/rental', 'Rental Property', 'Your Plan Data', '🏘️'],
  ['taxes', '/taxes', 'Taxes', 'Your Plan Data', '🧾'],
  ['data-explorer', '/data-explorer', 'Data Explorer', 'Your Plan Data', '🔍'],
  ['quick-track', '/easy-cash-flow', 'Easy Cash Flow', 'Tools', '💳'],
  ['strategy-hub', '/strategy-hub', 'Decide', 'Tools', '🧭'],
  ['contributions', '/contributions', 'Contributions', 'Tools', '➕'],
  ['withdrawal-order', '/withdrawal-strategy', 'Withdrawal order and Spending policy', 'Tools', '💸'],
  ['roth', '/roth-conversion', 'Roth Conversion', 'Tools', '🔄'],
  ['ss-optimizer', '/ss-optimizer', 'SS Claim-Age Optimizer', 'Tools', '🏛️'],
  ['ss-claim-search', '/ss-claim-search', 'Every Claim Age, Checked', 'Tools', '🔬'],
  ['risk-rail-check', '/risk-rail-check', 'The Rails, Checked', 'Tools', '🔬'],
  ['claim-and-conversion', '/claim-and-conversion', 'Claim Age & Roth Conversions', 'Tools', '🧩'],
  ['strategy-search', '/strategy-search', 'Strategy Search', 'Tools', '🎯'],
  ['living-standard', '/living-standard', 'Living Standard', 'Tools', '⚖️'],
  ['spending-guardrails', '/spending-guardrails', 'Spending Guardrails', 'Tools', '🚧'],
  ['insurance-checkup', '/insurance-checkup', 'Insurance Checkup', 'Analysis', '🩹'],
  ['strategy-profile', '/strategy-profile', 'Retirement Strategy Profile', 'Your Plan Data', '🧭'],
  ['stress-story', '/stress-story', 'Stress story', 'Tools', '🌊'],
  ['scenario-ladder', '/scenario-ladder', 'Scenario ladder', 'Tools', '🪜'],
  ['ltc-funding', '/ltc-funding', 'Long-Term Care', 'Tools', '🧑‍⚕️'],
  ['on-track', '/on-track', 'Am I On Track?', 'Tools', '🎯'],
  ['policy-comparison', '/policy-comparison', 'Compare Spending Policies', 'Tools', '⚖️'],
  ['medicare-cost', '/medicare-cost', 'Medicare Cost', 'Tools', '🏥'],
  ['lump-sum-vs-pension', '/lump-sum-vs-pension', 'Lump Sum vs. Pension', 'Tools', '💰'],
  ['debt-vs-invest', '/debt-vs-invest', 'Debt vs. Invest', 'Tools', '💳'],
  ['lifetime-income', '/lifetime-income', 'Lifetime Income (annuities)', 'Tools', '♾️'],
  ['insurance-surrender', '/insurance-surrender', 'Insurance Surrender', 'Tools', '📤'],
  ['survivor-protection', '/survivor-protection', 'Survivor Protection (life insurance)', 'Tools', '🛟'],
  ['sell-it-all', '/sell-it-all', 'Liquidatable Assets', 'Tools', '🏷️'],
  ['estate', '/estate', 'Estate', 'Tools', '🏛️'],
  ['at-death-checklist', '/at-death', 'At-Death Checklist', 'Tools', '🕯️'],
  ['compare', '/compare', 'Compare', 'Tools', '🔀'],
  ['currency-exchange', '/currency-exchange', 'Currency Exchange', 'Tools', '🌐'],
  ['example-plan-diff', '/example-plan-diff', 'Example assumptions', 'Tools', '🪞'],
  ['engine-viewer', '/engine', 'Engine Viewer', 'Tools', '🔢'],
  ['charitable', '/charitable', 'Charitable Giving', 'Tools', '🎁'],
  ['asset-location', '/asset-location', 'Asset Location', 'Tools', '🧺'],
  ['retirement-timing', '/retirement-timing', 'Retirement Timing', 'Tools', '📅'],
  ['reports', '/print', 'Reports', 'Tools', '🖨️'],
  ['charts-hub', '/charts-hub', 'Charts', 'Tools', '📊'],
  ['reference-data', '/reference-data', 'Reference Data', 'System', '📚'],
  ['plan-model-settings', '/settings', 'Plan Model', 'System', '⚙️'],
  ['app-settings', '/settings-app', 'App Settings', 'System', '🛠️'],
  ['dashboard-widgets', '/dashboard-widgets', 'Dashboard Widgets', 'System', '🧩'],
  ['settings-hub', '/settings-hub', 'Settings', 'System', '⚙️'],
  ['course-series', '/welcome', 'Help & Guide', 'System', '📖'],
  ['feature-map', '/feature-map', 'Feature Map', 'System', '🗺️'],
  ['validation', '/validation', 'Validation', 'System', '✅'],
  ['about', '/about', 'About', 'System', 'ℹ️'],
  ['contributors', '/contributors', 'Contributors', 'System', '🙌'],
  ['updates', '/updates', 'Updates', 'System', '🔄'],
  ['third-party-notices', '/third-party-notices', 'Third-Party Notices', 'System', '🌱'],
  ['product-info-hub', '/product-info-hub', 'About', 'System', 'ℹ️'],
  ['manage-plan-files', '/manage-plans', 'Manage Plans', 'System', '📁'],
  ['agency-workspace-book', '/agency/book', 'Book Workspace', 'System', '📋'],
  ['agency-workspace-capture', '/agency/capture', 'Capture Workspace', 'System', '🤝'],
  ['agency-workspace-plan', '/agency/plan', 'Plan Workspace', 'System', '🗺️'],
  ['agency-workspace-year', '/agency/this-year', 'This Year Workspace', 'System', '📌'],
  ['agency-workspace-meeting', '/agency/meeting', 'Meeting Workspace', 'System', '🖥️'],
  ['agency-workspace-monitor', '/agency/monitor', 'Monitor Workspace', 'System', '📈'],
  ['agency-illustration', '/agency/illustration', 'Client Illustration', 'System', '🖨️'],
  ['agency-catalog', '/agency-catalog', 'Client Catalog', 'System', '🗂️'],
  ['agency-practice', '/agency-practice', 'Practice Worklist', 'System', '📋'],
  ['client-intake', '/intake', 'First client interview', 'System', '🤝'],
  ['agency-hub', '/agency-hub', 'Agency', 'System', '🏢'],
  ['agency-monitoring-value', '/agency-monitoring-value', 'Monitoring Evidence', 'System', '📈'],
  ['agency-monitoring-settings', '/agency-monitoring-settings', 'Monitoring Settings', 'System', '🎚️'],
  ['agency-crm-settings', '/agency-crm-settings', 'Wealthbox connection', 'System', '🔗'],
  ['agency-outreach', '/agency-outreach', 'Client Outreach', 'System', '✉️'],
  ['agency-setup', '/agency-setup', 'Firm & Practice', 'System', '🏢'],
  ['agency-templates', '/agency-templates', 'Message Templates', 'System', '📝'],
  ['agency-life-insurance', '/agency-life-insurance', 'Term vs Permanent', 'Tools', '🛡️'],
  ['agency-client', '/agency-client', 'Client record', 'System', '🗓️'],
  ['start-a-plan-hub', '/start-a-plan', 'Start a Plan', 'System', '🚀'],
  ['manage-plans-hub', '/manage-plans-hub', 'Plan Files', 'System', '📁'],
  ['tools-hub', '/tools-hub', 'Tools', 'System', '🧰'],
];

export const FEATURE_ROUTES: readonly FeatureRoute[] = F.map(([featureId, path, label, section, icon]) => ({
  featureId,
  path,
  label,
  section,
  icon,
}));

const AGENCY_ONLY = new Set([
  'stress-story',
  'scenario-ladder',
  'lifetime-income',
  'insurance-surrender',
  'survivor-protection',
  'agency-workspace-book',
  'agency-workspace-capture',
  'agency-workspace-plan',
  'agency-workspace-year',
  'agency-workspace-meeting',
  'agency-workspace-monitor',
  'agency-illustration',
  'agency-catalog',
  'agency-practice',
  'client-intake',
  'agency-hub',
  'agency-monitoring-value',
  'agency-monitoring-settings',
  'agency-crm-settings',
  'agency-outreach',
  'agency-setup',
  'agency-templates',
  'agency-life-insurance',
  'agency-client',
]);

export const AGENCY_EXCLUDED_FEATURES: readonly string[] = [
  'quick-track',
  'chart-ecf-income-expense',
  'chart-ecf-card-spend',
  'chart-ecf-weekly-balances',
  'payment-types',
  'app-settings',
  'plan-assumptions',
];
const PUBLIC_KNOWLEDGE = new Set(['reference-data', 'validation', 'course-series']);

export interface SidebarItem {
  label: string;
  to: string;
  icon: string;
  group: string;
  subgroup?: string;
}

export const PRACTICE_SIDEBAR_ITEMS: readonly SidebarItem[] = [
  { label: 'Worklist', to: '/agency-practice', icon: '📋', group: 'Book' },
  { label: 'Clients', to: '/agency-catalog', icon: '🗂️', group: 'Book' },
  { label: 'Outreach', to: '/agency-outreach', icon: '📣', group: 'Book' },
  { label: 'Intake', to: '/intake', icon: '🤝', group: 'Client' },
  { label: 'Client record', to: '/agency-client', icon: '🗓️', group: 'Client' },
  { label: 'Plans & Files', to: '/manage-plans', icon: '📁', group: 'Client' },
  { label: 'Monitoring', to: '/agency-monitoring-value', icon: '📡', group: 'Client' },
  { label: 'ZazEraz Map', to: '/zazeraz', icon: '🗺️', group: 'Plan' },
  { label: 'Guided plan', to: '/guided/resources', icon: '🧭', group: 'Plan' },
  { label: 'Cash Flow', to: '/zazeraz?view=flow', icon: '💳', group: 'Plan' },
  { label: 'Build Data', to: '/plan-data-hub', icon: '📝', group: 'Plan' },
  { label: 'Household', to: '/people-hub', icon: '👥', group: 'Plan' },
  { label: 'Scenario Board', to: '/but-what-if', icon: '🧪', group: 'Explore' },
  { label: 'What-If Room', to: '/what-if-hub', icon: '❓', group: 'Explore' },
  { label: 'Strategy Workrooms', to: '/strategy-hub', icon: '🧭', group: 'Explore' },
  { label: 'Guardrails', to: '/spending-guardrails', icon: '🚧', group: 'Explore' },
  {
    label: 'Life Insurance',
    to: '/survivor-protection',
    icon: '🛟',
    group: 'Explore',
    subgroup: 'Life · LTC · Annuities',
  },
  { label: 'Long-Term Care', to: '/ltc-funding', icon: '🧑‍⚕️', group: 'Explore', subgroup: 'Life · LTC · Annuities' },
  { label: 'Annuities', to: '/lifetime-income', icon: '♾️', group: 'Explore', subgroup: 'Life · LTC · Annuities' },
  { label: 'Charts', to: '/charts-hub', icon: '📊', group: 'Explore', subgroup: 'Charts & Deliver' },
  { label: 'Deliver', to: '/print', icon: '📄', group: 'Explore', subgroup: 'Charts & Deliver' },
  { label: 'Firm & Practice', to: '/agency-setup', icon: '🏢', group: 'Firm' },
  { label: 'Wealthbox connection', to: '/agency-crm-settings', icon: '🔗', group: 'Firm' },
  { label: 'Templates', to: '/agency-templates', icon: '✉️', group: 'Firm' },
  { label: 'Admin', to: '/settings-hub', icon: '⚙️', group: 'Firm' },
];

/** The part of an address before its first "?" or "#". */
export function pathOnly(address: string): string {
  const cut = address.search(/[?#]/);
  return cut < 0 ? address : address.slice(0, cut);
}

const PRIMARY_PATHS = new Set(PRACTICE_SIDEBAR_ITEMS.map((i) => pathOnly(i.to)));

export type Disposition = 'hidden' | 'primary' | 'external-knowledge' | 'available';

export interface RouteDisposition {
  featureId: string;
  path: string;
  label: string;
  agencyOnly: boolean;
  agency: Disposition;
}

function dispositionOf(f: FeatureRoute): Disposition {
  if (AGENCY_EXCLUDED_FEATURES.includes(f.featureId)) return 'hidden';
  if (PRIMARY_PATHS.has(pathOnly(f.path))) return 'primary';
  if (PUBLIC_KNOWLEDGE.has(f.featureId)) return 'external-knowledge';
  return 'available';
}

const DISPOSITIONS: readonly RouteDisposition[] = FEATURE_ROUTES.map((f) => ({
  featureId: f.featureId,
  path: pathOnly(f.path),
  label: f.label,
  agencyOnly: AGENCY_ONLY.has(f.featureId),
  agency: dispositionOf(f),
}));

export function dispositionForFeature(featureId: string): RouteDisposition | undefined {
  return DISPOSITIONS.find((d) => d.featureId === featureId);
}

export function dispositionForPath(path: string): RouteDisposition | undefined {
  return DISPOSITIONS.find((d) => d.path === path);
}

/** Whether this build draws a screen of the route table (the rest show the pending page). */
export type IsBuilt = (screen: string) => boolean;

/** The practice book, where `/` lands once its screen is built. */
export const PRACTICE_BOOK = '/agency/book';
/** The client catalog: the practice book as a list, where `/` lands while the book is not drawn. */
export const CLIENT_CATALOG = '/agency-catalog';
/** The one-page overview, where the gate sends hidden routes once it is built. */
export const ONE_PAGE_OVERVIEW = '/zazeraz';
/** The plan's own home: the plan at a glance, where the gate lands meanwhile. */
export const PLAN_HOME = '/overview-hub';

/**
 * Where `/` lands: the practice book when this build draws it, else the client catalog,
 * else the plan's own home.
 */
export function homeAddress(isBuilt: IsBuilt): string {
  if (screenOfAddress(PRACTICE_BOOK, isBuilt)) return PRACTICE_BOOK;
  return screenOfAddress(CLIENT_CATALOG, isBuilt) ? CLIENT_CATALOG : PLAN_HOME;
}

/**
 * Where the route gate sends an address, or null when it is shown as it is: a route
 * the practice edition hides goes to the one-page overview, or to the plan's own home
 * while the overview is not drawn by this build.
 */
export function gateRedirect(address: string, isBuilt: IsBuilt): string | null {
  if (dispositionForPath(pathOnly(address))?.agency !== 'hidden') return null;
  return screenOfAddress(ONE_PAGE_OVERVIEW, isBuilt) ? ONE_PAGE_OVERVIEW : PLAN_HOME;
}

export function routeFor(path: string): RouteRow | undefined {
  return ROUTE_TABLE.find((row) => row.path === path);
}

/**
 * The built screen an address finally shows, following the table's redirects (the
 * start route and the gate's included), or null when it ends on a screen this build
 * does not draw, on no route, or on a page that is not part of the app.
 */
export function screenOfAddress(address: string, isBuilt: IsBuilt): string | null {
  let path = pathOnly(address);
  for (let hops = 0; hops < 4; hops++) {
    const row = routeFor(path);
    if (!row) return null;
    const t = row.target;
    if (dispositionForPath(path)?.agency === 'hidden') path = gateRedirect(path, isBuilt) ?? path;
    else if (t.kind === 'home') path = homeAddress(isBuilt);
    else if (t.kind === 'redirect') path = pathOnly(t.to);
    else if (t.kind === 'screen') return isBuilt(t.screen) ? t.screen : null;
    else return null;
  }
  return null;
}

/** The routed features of a path's sidebar section that this build draws (the plan's home left out), in table order. */
export function builtNeighbours(path: string, isBuilt: IsBuilt, limit = 6): FeatureRoute[] {
  const section = FEATURE_ROUTES.find((f) => f.path === path)?.section;
  return FEATURE_ROUTES.filter(
    (f) =>
      f.section === section &&
      f.path !== path &&
      f.path !== '/' &&
      f.path !== PLAN_HOME &&
      dispositionForPath(f.path)?.agency !== 'hidden' &&
      screenOfAddress(f.path, isBuilt) !== null,
  ).slice(0, limit);
}

/** The address `/agency-client?tab=meeting…` lands on, keeping the other query values and the hash. */
export function agencyClientRedirect(search: string, hash: string): string | null {
  const q = new URLSearchParams(search);
  if (q.get('tab') !== 'meeting') return null;
  q.delete('tab');
  const rest = q.toString();
  return `/agency/meeting${rest ? `?${rest}` : ''}${hash}`;
}

/**
 * Whether an address another window asks the main window to open is one of its
 * routes (a path of the table, optionally with a query and a hash); anything else
 * is refused rather than followed.
 */
export function isRouteAddress(to: string): boolean {
  if (typeof to !== 'string' || !to.startsWith('/') || to.startsWith('//')) return false;
  return routeFor(pathOnly(to)) !== undefined;
}

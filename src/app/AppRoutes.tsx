// The main window's router: one layout route (the gate around the frame) holding
// every path of the route table; screens load the first time they are drawn.
import { lazy, Suspense, useEffect, useState, type ComponentType } from 'react';
import { createBrowserRouter, Navigate, RouterProvider, useLocation, type RouteObject } from 'react-router';
import { usePlanStore } from '../state/PlanProvider';
import { AppFrame } from './AppFrame';
import { ErrorBoundary } from './ErrorBoundaries';
import { agencyClientRedirect, gateRedirect, homeAddress, ROUTE_TABLE, type RouteRow } from './routeTable';
import { NotFoundScreen, NotPartOfThisApp } from './SimplePages';
import FeatureHubScreen from '../screens/nav/FeatureHubScreen';
import ManagePlansScreen from '../screens/nav/ManagePlansScreen';

// Screens not built yet share one module; each real screen replaces its entry here
// with a module of its own.
const PendingScreen = lazy(() => import('./PendingScreen'));
const SCREENS: Record<string, ComponentType<{ path: string; screen: string }>> = {
  AgencyClientScreen: lazy(() => import('../screens/workspace/AgencyClientScreen')),
  AgencyIllustrationScreen: lazy(() => import('../screens/workspace/AgencyIllustrationScreen')),
  AgencyLifeInsuranceScreen: lazy(() => import('../screens/workspace/AgencyLifeInsuranceScreen')),
  AgencyCatalogScreen: lazy(() => import('../screens/practice/AgencyCatalogScreen')),
  AgencySetupScreen: lazy(() => import('../screens/practice/AgencySetupScreen')),
  AgencyPracticeScreen: lazy(() => import('../screens/practice/AgencyPracticeScreen')),
  AgencyMonitoringValueScreen: lazy(() => import('../screens/practice/AgencyMonitoringValueScreen')),
  AgencyMonitoringSettingsScreen: lazy(() => import('../screens/practice/AgencyMonitoringSettingsScreen')),
  AgencyOutreachScreen: lazy(() => import('../screens/practice/AgencyOutreachScreen')),
  AgencyTemplatesScreen: lazy(() => import('../screens/practice/AgencyTemplatesScreen')),
  AgencyPracticeCrmScreen: lazy(() => import('../screens/practice/AgencyPracticeCrmScreen')),
  AgencyCrmSettingsScreen: lazy(() => import('../screens/practice/AgencyCrmSettingsScreen')),
  AgencyWorkspaceScreen: lazy(() => import('../screens/workspace/AgencyWorkspaceScreen')),
  IntakeScreen: lazy(() => import('../screens/workspace/IntakeScreen')),
  AboutScreen: lazy(() => import('../screens/settings/AboutScreen')),
  AssetLocationScreen: lazy(() => import('../screens/strategy/AssetLocationScreen')),
  AssetsScreen: lazy(() => import('../screens/household/AssetsScreen')),
  AtDeathScreen: lazy(() => import('../screens/household/AtDeathScreen')),
  BudgetScreen: lazy(() => import('../screens/spending/BudgetScreen')),
  ButWhatIfScreen: lazy(() => import('../screens/whatif/ButWhatIfScreen')),
  CharitableScreen: lazy(() => import('../screens/household/CharitableScreen')),
  ChartScreen: lazy(() => import('../screens/results/ChartScreen')),
  ClaimAndConversionScreen: lazy(() => import('../screens/strategy/ClaimAndConversionScreen')),
  ChecklistReferenceScreen: lazy(() => import('../screens/results/ChecklistReferenceScreen')),
  CompareScreen: lazy(() => import('../screens/whatif/CompareScreen')),
  ContributionsScreen: lazy(() => import('../screens/strategy/ContributionsScreen')),
  ContributorsScreen: lazy(() => import('../screens/settings/ContributorsScreen')),
  CurrencyExchangeScreen: lazy(() => import('../screens/household/CurrencyExchangeScreen')),
  DashboardWidgetsScreen: lazy(() => import('../screens/results/DashboardWidgetsScreen')),
  DebtVsInvestScreen: lazy(() => import('../screens/policy/DebtVsInvestScreen')),
  DataExplorerScreen: lazy(() => import('../screens/results/DataExplorerScreen')),
  EngineScreen: lazy(() => import('../screens/results/EngineScreen')),
  ExhaustiveClaimSearchScreen: lazy(() => import('../screens/strategy/ExhaustiveClaimSearchScreen')),
  EstateScreen: lazy(() => import('../screens/household/EstateScreen')),
  ExamplePlanDiffScreen: lazy(() => import('../screens/whatif/ExamplePlanDiffScreen')),
  FeatureMapScreen: lazy(() => import('../screens/nav/FeatureMapScreen')),
  HousingScreen: lazy(() => import('../screens/spending/HousingScreen')),
  GuardrailsWorkspaceScreen: lazy(() => import('../screens/policy/GuardrailsWorkspaceScreen')),
  IncomeScreen: lazy(() => import('../screens/household/IncomeScreen')),
  IndividualsScreen: lazy(() => import('../screens/household/IndividualsScreen')),
  MedicalScreen: lazy(() => import('../screens/spending/MedicalScreen')),
  OnTrackScreen: lazy(() => import('../screens/strategy/OnTrackScreen')),
  LumpSumVsPensionScreen: lazy(() => import('../screens/policy/LumpSumVsPensionScreen')),
  LivingStandardScreen: lazy(() => import('../screens/policy/LivingStandardScreen')),
  LtcFundingScreen: lazy(() => import('../screens/insurance/LtcFundingScreen')),
  InsuranceCheckupScreen: lazy(() => import('../screens/insurance/InsuranceCheckupScreen')),
  InsuranceSurrenderScreen: lazy(() => import('../screens/insurance/InsuranceSurrenderScreen')),
  LifetimeIncomeScreen: lazy(() => import('../screens/insurance/LifetimeIncomeScreen')),
  SurvivorProtectionScreen: lazy(() => import('../screens/insurance/SurvivorProtectionScreen')),
  MedicareCostScreen: lazy(() => import('../screens/results/MedicareCostScreen')),
  PolicyComparisonScreen: lazy(() => import('../screens/policy/PolicyComparisonScreen')),
  PlanHealthScreen: lazy(() => import('../screens/results/PlanHealthScreen')),
  PlanModelSettingsScreen: lazy(() => import('../screens/settings/PlanModelSettingsScreen')),
  PrintReport: lazy(() => import('../screens/reports/PrintReport')),
  ProjectionTable: lazy(() => import('../screens/results/ProjectionTable')),
  QuickEntryScreen: lazy(() => import('../screens/household/QuickEntryScreen')),
  ReferenceDataScreen: lazy(() => import('../screens/settings/ReferenceDataScreen')),
  RentalScreen: lazy(() => import('../screens/spending/RentalScreen')),
  ReportViewerScreen: lazy(() => import('../screens/reports/ReportViewerScreen')),
  RetirementTimingScreen: lazy(() => import('../screens/strategy/RetirementTimingScreen')),
  RiskRailCheckScreen: lazy(() => import('../screens/policy/RiskRailCheckScreen')),
  RothConversionScreen: lazy(() => import('../screens/strategy/RothConversionScreen')),
  SellItAllScreen: lazy(() => import('../screens/policy/SellItAllScreen')),
  SSOptimizerSection: lazy(() => import('../screens/strategy/SSOptimizerScreen')),
  ScenarioCheckScreen: lazy(() => import('../screens/whatif/ScenarioCheckScreen')),
  ScenarioLadderScreen: lazy(() => import('../screens/whatif/ScenarioLadderScreen')),
  StressStoryScreen: lazy(() => import('../screens/whatif/StressStoryScreen')),
  TaxesScreen: lazy(() => import('../screens/spending/TaxesScreen')),
  StrategySearchScreen: lazy(() => import('../screens/strategy/StrategySearchScreen')),
  StrategyProfileScreen: lazy(() => import('../screens/policy/StrategyProfileScreen')),
  GuidedResourcesScreen: lazy(() => import('../screens/policy/guided/GuidedResourcesScreen')),
  GuidedCorePlanScreen: lazy(() => import('../screens/policy/guided/GuidedCorePlanScreen')),
  GuidedCapacityScreen: lazy(() => import('../screens/policy/guided/GuidedCapacityScreen')),
  GuidedGuardrailsScreen: lazy(() => import('../screens/policy/guided/GuidedGuardrailsScreen')),
  GuidedTaxSmartScreen: lazy(() => import('../screens/policy/guided/GuidedTaxSmartScreen')),
  ThirdPartyNoticesScreen: lazy(() => import('../screens/settings/ThirdPartyNoticesScreen')),
  ThisYearScreen: lazy(() => import('../screens/results/ThisYearScreen')),
  UpdatesScreen: lazy(() => import('../screens/settings/UpdatesScreen')),
  VehicleScreen: lazy(() => import('../screens/spending/VehicleScreen')),
  ValidationReportScreen: lazy(() => import('../screens/settings/ValidationReportScreen')),
  WelcomeScreen: lazy(() => import('../screens/help/WelcomeScreen')),
  WhatIfScreen: lazy(() => import('../screens/whatif/WhatIfScreen')),
  WithdrawalStrategyScreen: lazy(() => import('../screens/strategy/WithdrawalStrategyScreen')),
  ZazErazScreen: lazy(() => import('../screens/overview/ZazErazScreen')),
  // The hubs and plan files are the ways into every area: drawn at once, never behind a load.
  FeatureHubScreen,
  ManagePlansScreen,
};

/** Whether a screen of the route table has been built (the rest show the pending page). */
export function hasScreen(screen: string): boolean {
  return screen in SCREENS;
}

function RouteGate() {
  const location = useLocation();
  // The desktop host opens the page by its file name: that is the start address.
  if (location.pathname === '/index.html') return <Navigate to={`/${location.search}${location.hash}`} replace />;
  const to = gateRedirect(location.pathname, hasScreen);
  if (to) return <Navigate to={to} replace />;
  return <AppFrame />;
}

/** `/`: the practice book, or the client catalog (the book as a list) while this build has no book screen. */
function HomeOrCatalog() {
  const { clearDeferredClientPlanLanding } = usePlanStore();
  useEffect(() => clearDeferredClientPlanLanding(), [clearDeferredClientPlanLanding]);
  return <Navigate to={homeAddress(hasScreen)} replace />;
}

function AgencyClient({ row }: { row: RouteRow }) {
  const location = useLocation();
  const to = agencyClientRedirect(location.search, location.hash);
  if (to) return <Navigate to={to} replace />;
  return <Screen row={row} />;
}

function Screen({ row }: { row: RouteRow }) {
  if (row.target.kind !== 'screen') return null;
  const Component = SCREENS[row.target.screen] ?? PendingScreen;
  return <Component path={row.path} screen={row.target.screen} />;
}

function element(row: RouteRow) {
  const t = row.target;
  switch (t.kind) {
    case 'home':
      return <HomeOrCatalog />;
    case 'redirect':
      return <Navigate to={t.to} replace />;
    case 'not-part':
      return <NotPartOfThisApp />;
    case 'screen':
      if (row.path === '/agency-client') return <AgencyClient row={row} />;
      if (row.path === '/print')
        return (
          <ErrorBoundary resetKey={row.path.slice(1)}>
            <Suspense fallback={null}>
              <Screen row={row} />
            </Suspense>
          </ErrorBoundary>
        );
      return <Screen row={row} />;
  }
}

export const ROUTES: RouteObject[] = [
  {
    element: <RouteGate />,
    children: [
      ...ROUTE_TABLE.map((row) =>
        row.path === '/' ? { index: true, element: element(row) } : { path: row.path, element: element(row) },
      ),
      { path: '*', element: <NotFoundScreen /> },
    ],
  },
];

export function AppRoutes() {
  const [router] = useState(() => {
    // The desktop host opens the page by its file name. The router starts at the start
    // address itself, so that its first render draws the frame rather than a redirect
    // to it (the route gate still redirects any later visit to the file name).
    if (window.location.pathname === '/index.html')
      window.history.replaceState(window.history.state, '', `/${window.location.search}${window.location.hash}`);
    return createBrowserRouter(ROUTES);
  });
  return <RouterProvider router={router} />;
}

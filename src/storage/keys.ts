// Every key the interface keeps in local storage (and the one in session storage),
// in one registry, so that no screen spells a key itself and Start Fresh finds every
// key the program owns. A record whose format changes gets a new key; the old one
// is read once and folded in.
export const KEY_PREFIX = 'velmoor:';

const v1 = (name: string) => `${KEY_PREFIX}${name}:v1`;

export const STORAGE_KEYS = {
  legacyPlan: 'velmoor:plan:v3',
  planRegistry: 'velmoor:plans:v3',
  activePlanId: 'velmoor:active-plan-id:v3',
  planBackup: v1('backup'),
  recoverySnapshot: v1('recovery-snapshot'),
  exitSaveIncomplete: v1('exit-save-incomplete'),
  planLockSessionId: v1('plan-lock-session-id'),
  firmDefaults: v1('firm-defaults'),
  newPlanDetailLevel: v1('new-plan-detail-level'),
  recentPlans: v1('recent-plans'),
  planSavePaths: v1('plan-save-paths'),
  retirementTimingRange: v1('retirement-timing-range'),
  survivorStressPrefs: v1('survivor-stress-prefs'),
  scenarioSet: v1('scenario-set'),
  scenarioSetRecovery: v1('scenario-set-recovery'),
  taxDataImport: 'tax_data_import_v1',
  taxDataImportMeta: 'tax_data_import_meta_v1',
  irmaaUpdateCheck: 'irmaa_update_check',
  // Home and first run.
  welcomeSeen: v1('welcome-seen'),
  firstRunNextSteps: v1('first-run-next-steps'),
  exampleDiffAcknowledged: v1('example-diff-ack'),
  gettingStarted: v1('getting-started'),
  splashSeen: v1('splash-seen'),
  // Shell and navigation.
  sidebarCollapsed: v1('sidebar-collapsed'),
  sidebarRail: v1('sidebar-rail'),
  launcherPrefs: v1('launcher-prefs'),
  floatingPanels: v1('floating-panels'),
  flowThruPillPosition: v1('flowthru-pill-position'),
  accountsMiniHubSection: v1('accounts-mini-hub-section'),
  medicalMiniHubSection: v1('medical-mini-hub-section'),
  // This device's copy of each data-entry screen's section visibility.
  incomeSectionPrefs: v1('income-section-prefs'),
  assetsSectionPrefs: v1('assets-section-prefs'),
  budgetSectionPrefs: v1('budget-section-prefs'),
  housingSectionPrefs: v1('housing-section-prefs'),
  estateSectionPrefs: v1('estate-section-prefs'),
  vehicleExpCatsCollapsed: v1('vehicle-exp-cats-collapsed'),
  // Practice.
  agentProfile: v1('agent-profile'),
  agencyWorkspace: v1('agency-workspace'),
  practiceStrategySection: v1('practice-strategy-section'),
  presentationMode: v1('presentation-mode'),
  reportBranding: v1('report-branding'),
  agencyMode: v1('agency-mode'),
  contextFeedCache: v1('context-feed'),
  // Guidance and training.
  setupWizard: v1('setup-wizard'),
  trainingProgress: v1('training-progress'),
  // The user's plan while a lesson runs on an example plan; restored when the run ends
  // or, after a crash, when the main window starts again.
  trainingSetAside: v1('training-set-aside'),
  trainingCalloutEnabled: v1('training-callout-enabled'),
  hiddenChecklistRules: v1('hidden-checklist-rules'),
  hiddenRulesReviewYear: v1('hidden-rules-review-year'),
  contributionFindingsHidden: v1('contribution-findings-hidden'),
  sourceCheckLog: v1('source-check-log'),
  // Course editor.
  courseEditorIntroSeen: v1('course-editor-intro-seen'),
  courseEditorTtsVoice: v1('course-editor-tts-voice'),
  courseEditorTtsInstructions: v1('course-editor-tts-instructions'),
  courseEditorFontSize: v1('course-editor-font-size'),
  courseEditorInstructionPresets: v1('course-editor-instruction-presets'),
  courseEditorCollapsedSections: v1('course-editor-collapsed-sections'),
} as const;

export type StorageKeyName = keyof typeof STORAGE_KEYS;

/** Keys of the stored document (outside the registry, owned by the document store). */
export const DOCUMENT_KEYS = {
  main: 'velmoor:document:v1',
  backup: 'velmoor:document:bak:v1',
  recovery: 'velmoor:document:recovery:v1',
  legacyActivePlanId: 'velmoor:active-plan-id:v1',
  legacyPlanPrefix: 'velmoor:plan:v1:',
} as const;

export const LEGACY_FOLD_MARKER_KEY = 'velmoor:legacy-folded-into-plan:v1';

export const LEGACY_ACCOUNT_KEYS = {
  main: 'velmoor:accounts:v1',
  backup: 'velmoor:accounts:backup:v1',
  legacyCards: 'velmoor:credit-cards:v1',
} as const;

export const START_FRESH_KEPT_KEYS: readonly string[] = [STORAGE_KEYS.recoverySnapshot];
export const START_FRESH_EXTRA_KEYS: readonly string[] = [
  STORAGE_KEYS.taxDataImport,
  STORAGE_KEYS.taxDataImportMeta,
  STORAGE_KEYS.irmaaUpdateCheck,
];

/** Local storage, or null where the page has none or may not use it. */
export function localStore(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

export function sessionStore(): Storage | null {
  try {
    return typeof sessionStorage === 'undefined' ? null : sessionStorage;
  } catch {
    return null;
  }
}

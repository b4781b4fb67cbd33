// The targets a course step can point at: every data-training-id the main window's
// screens carry, with one line telling an author where the element is. The lesson
// runner finds the elements on the screens themselves; this list only offers them.

export interface TargetDescription {
  id: string;
  description: string;
}

const t = (id: string, description: string): TargetDescription => ({ id: `training-${id}`, description });

/** Elements of the window's frame and shared dialogs, present whatever the screen. */
export const GLOBAL_TARGETS: readonly TargetDescription[] = [
  t('file-sharing-section', 'Plan file dialogs — the file-sharing section of the share dialog'),
  t('manage-plan-files-help-btn', 'Plan files panel — the help button beside the plan file list'),
  t('proactive-status', 'Practice worklist — the proactive-monitoring status panel'),
  t('agency-practice-scheduled-run', 'Practice worklist — the line naming the next scheduled sweep'),
  t('prompt-modal-input', 'Shared question dialog — its text box'),
  t('prompt-modal-submit', 'Shared question dialog — its confirm button'),
  t('rapid-ready-modal', 'Quick start — the rapid-ready dialog'),
  t('flowthru-return-pill', 'Heir plan — the pill that returns to the parent plan'),
  t('strategy-verdict', 'Strategy comparisons — the verdict of a staged comparison'),
  t('option-ranking', 'Strategy comparisons — the ranking card of the options compared'),
];

/** Each screen's own targets by route path, in the order authors see them. */
export const ROUTE_TARGETS: Readonly<Record<string, readonly TargetDescription[]>> = {
  '/individuals': [
    t(
      'individuals-add-button',
      'Individuals — the "Add person" button in the screen header, which opens the add-person dialog',
    ),
    t('individuals-catalog-modal', 'Individuals — the "Add person" dialog, with its tiles of people to add'),
    t('individuals-catalog-submit', 'Individuals — the "Add to plan" button at the foot of the add-person form'),
    t(
      'children-funding-account',
      'Individuals — a child\'s card: the "Funding source (optional)" account for college costs',
    ),
    t(
      'children-ss-record',
      'Individuals — a child\'s card: "Claiming on whose record" under Social Security on a parent\'s record',
    ),
    t(
      'children-ss-school-until',
      'Individuals — a child\'s card: the "Still in secondary school until" date for the child\'s benefit',
    ),
    t(
      'children-ss-disabled-adult-child',
      "Individuals — a child's card: the box for a disability that began before age twenty-two",
    ),
  ],
  '/income': [
    t('income-total', 'Income — the "Recurring income" figure in the metrics row under the heading'),
    t('income-certainty', 'Income — the "Guaranteed for life" figure in the metrics row under the heading'),
    t('income-heading', 'Income — the "Income" heading at the top of the screen'),
    t(
      'income-sections-button',
      'Income — the "Sections" button in the header\'s View controls, choosing which income sections show',
    ),
    t(
      'income-drawn',
      'Income — the green "From your investments" box under the sections, worked out by the projection',
    ),
    t('income-chart-button', 'Income — the "Chart" button in the header, opening the income charts'),
    t('income-add-button', 'Income — the "+ Add income" button at the top of the income sources ledger'),
    t('income-catalog-modal', 'Income — the "Add income" dialog, with its searchable tiles of income sources'),
    t('income-catalog-submit', 'Income — the "Add to plan" button at the foot of the add-income form'),
    t('income-ss-edit-details', 'Income — the "Edit details" link on a Social Security row, opening its details'),
    t(
      'survivor-benefit-stream-expand',
      'Income — the ▶ arrow opening the first stream that can carry a survivor benefit',
    ),
    t(
      'income-stream-phase-button',
      'Income — the 🌗 button on a stream row, phasing the stream down toward retirement',
    ),
    t('income-stream-pause-button', 'Income — the ⏸ button on a stream row, pausing it for a job loss or disability'),
    t('income-phased-modal', 'Income — the "Phased retirement" dialog, opened by a stream\'s 🌗 button'),
    t(
      'income-pause-modal',
      'Income — the "Pause income (job loss / disability)" dialog, opened by a stream\'s ⏸ button',
    ),
    t(
      'survivor-benefit-percent',
      'Income — an open stream\'s "Survivor benefit %" field, the share that continues to the surviving spouse',
    ),
    t(
      'income-social-security-section',
      'Income — the "Social Security" section panel: each person\'s benefit and claim age',
    ),
  ],
  '/strategy-search': [
    t('strategy-search-heading', 'Strategy Search — the "Strategy Search" heading at the top of the screen'),
    t('strategy-search-run', 'Strategy Search — the "Run strategy search" button in the search settings'),
    t(
      'strategy-search-table',
      'Strategy Search — the shortlist table of retirement, claim and conversion choices, shown after a search',
    ),
  ],
  '/claim-and-conversion': [
    t(
      'claim-conversion-summary',
      'Claim Age & Roth Conversions — the "Claiming and Roth timing" heading at the top of the screen',
    ),
    t(
      'claim-conversion-run',
      'Claim Age & Roth Conversions — the button that compares claim dates and conversion windows',
    ),
    t(
      'claim-conversion-table',
      'Claim Age & Roth Conversions — the results table of claim ages, conversions and windows',
    ),
    t(
      'claim-conversion-stress-test',
      'Claim Age & Roth Conversions — the "Run stress check" button under "Market stress check"',
    ),
  ],
  '/risk-rail-check': [
    t('risk-check-heading', 'The Rails, Checked — the "Guardrails reliability" heading at the top of the screen'),
    t(
      'risk-check-audit',
      'The Rails, Checked — the "Reliability check" section, comparing the rail table with the full plan',
    ),
  ],
  '/ss-claim-search': [
    t(
      'ss-exhaustive-verdict',
      'Every Claim Age, Checked — the "Recommendation" panel of the decision view, after a search',
    ),
    t('ss-exhaustive-heading', 'Every Claim Age, Checked — the "Claim-age check" heading at the top of the screen'),
    t('ss-exhaustive-run', 'Every Claim Age, Checked — the "Run the full search" section with its progress count'),
    t('ss-exhaustive-start', 'Every Claim Age, Checked — the "Check all 9,409 pairs" button that starts the search'),
    t('ss-exhaustive-heatmap', 'Every Claim Age, Checked — the "Sensitivity map" of every month-pair, in the map view'),
    t(
      'ss-exhaustive-leaderboard',
      'Every Claim Age, Checked — the "Closest alternatives" list beside the sensitivity map',
    ),
  ],
  '/ss-optimizer': [
    t(
      'ss-optimizer-summary',
      'SS Claim-Age Optimizer — the "Social Security Claim Strategy" heading at the top of the screen',
    ),
    t(
      'pia-calculator-toggle',
      'SS Claim-Age Optimizer — the "Don\'t have your PIA? Estimate it from your earnings" opener',
    ),
    t('pia-awi-checkbox', 'SS Claim-Age Optimizer — the PIA estimator\'s "Apply real wage-indexing" box'),
    t('ss-optimizer-claim-age-years', 'SS Claim-Age Optimizer — a benefit\'s "Claim age — years" field'),
    t(
      'ss-optimizer-claim-age-months',
      'SS Claim-Age Optimizer — the "…and months" field beside the claim age in years',
    ),
    t(
      'ss-optimizer-household-grid',
      "SS Claim-Age Optimizer — the household grid of both spouses' claim ages in whole years",
    ),
    t(
      'ss-optimizer-apply-monthly-pair',
      'SS Claim-Age Optimizer — the "Apply the monthly pair" button under the household grid',
    ),
    t(
      'ss-optimizer-rank-pairs-full-plan',
      'SS Claim-Age Optimizer — the "Rank the best pairs through the whole plan" button',
    ),
    t(
      'ss-optimizer-household-objective-survivor-weighted',
      'SS Claim-Age Optimizer — the "Survivor-weighted" objective pill above the household grid',
    ),
    t(
      'ss-optimizer-household-objective-both-alive',
      'SS Claim-Age Optimizer — the "Both alive" objective pill above the household grid',
    ),
    t(
      'ss-optimizer-household-objective-survivor-floor',
      'SS Claim-Age Optimizer — the "Survivor floor" objective pill above the household grid',
    ),
    t(
      'ss-optimizer-survivor-weight-slider',
      'SS Claim-Age Optimizer — the "Survivor years weight" percentage in the survivor-weighted mode',
    ),
    t(
      'ss-optimizer-run-comparison-button',
      'SS Claim-Age Optimizer — the "Run comparison" button of "Compare claim ages with this plan\'s real numbers"',
    ),
    t(
      'ss-optimizer-longevity-confidence',
      'SS Claim-Age Optimizer — the "Across markets and lifespans" button under "How often does that answer hold?"',
    ),
  ],
  '/assets': [
    t('assets-investment-section', 'Assets — the "Investment Accounts" section with its total, listing each account'),
    t('assets-investment-show', 'Assets — the "Show accounts" link on the folded "Investment Accounts" section'),
    t('assets-treatment', 'Assets — the "Tax-deferred share" figure in the metrics row under the heading'),
    t('assets-total', 'Assets — the "Household assets" figure in the metrics row under the heading'),
    t('policy-charge-premium', 'Assets — a cash-value policy\'s "Charge this premium to the budget" box'),
    t(
      'assets-sections-button',
      'Assets — the "Sections" button in the header\'s View controls, choosing which asset sections show',
    ),
    t('assets-add-button', 'Assets — the "+ Add account" button in the header, shown account by account'),
    t(
      'assets-set-aside',
      'Assets — the "Left out of the plan" panel of accounts set aside, each with a put-back button',
    ),
    t('assets-catalog-modal', 'Assets — the "Add account" dialog, with its searchable tiles of account types'),
    t('assets-catalog-submit', 'Assets — the "Add to plan" button at the foot of the add-account form'),
    t(
      'assets-quick-entry-button',
      'Assets — the "Quick entry" link on the "Investment Accounts" section, for updating balances',
    ),
    t('first-account-advanced', 'Assets — the "Advanced" fold inside the first account\'s card'),
    t('first-account-glidepath-toggle', 'Assets — the first account\'s "Use age-based glidepath" box'),
    t(
      'first-account-glidepath-startage',
      'Assets — the first account\'s glidepath "Start age", shown once the glidepath is on',
    ),
    t(
      'first-account-expand',
      'Assets — the open/close arrow of the first account in the list (when no HSA, 529 or taxable account comes first)',
    ),
    t(
      'first-account-contribution-linked-toggle',
      'Assets — the first account\'s "% of income" contribution button, beside "Fixed $"',
    ),
    t(
      'first-account-contribution-percent',
      'Assets — the first account\'s "% of pay" field, shown once contributions follow income',
    ),
    t(
      'first-account-contribution-overflow',
      'Assets — the first account\'s "Overflow account" for pay above the IRS limit',
    ),
    t(
      'first-account-match-tiered-toggle',
      'Assets — the first account\'s "Tiered % of pay" button under "Employer match"',
    ),
    t('hsa-expand', 'Assets — the open/close arrow of the first HSA in the account list'),
    t('hsa-hdhp-toggle', 'Assets — the first HSA\'s "Currently HDHP-eligible" box'),
    t('taxable-expand', 'Assets — the open/close arrow of the first taxable account in the list'),
    t('assets-taxable-cost-basis', 'Assets — a taxable account\'s "Cost basis ($)" field beside its balance'),
    t('add-income-rider', 'Assets — an annuity\'s "This annuity has an income rider…" link'),
    t('assets-heading', 'Assets — the "Assets & accounts" heading at the top of the screen'),
    t('assets-chart-button', 'Assets — the "Chart" button in the header, opening the asset chart'),
    t('529-expand', 'Assets — the open/close arrow of the first 529 account in the list'),
    t('assets-529-panel', 'Assets — the "529 education savings" box inside an open 529 account'),
    t('assets-529-beneficiary', 'Assets — the 529 box\'s "Beneficiary" choice of owner or child'),
    t('assets-529-opened-year', 'Assets — the 529 box\'s "Year opened", which a Roth rollover needs'),
    t('assets-529-rollover-toggle', 'Assets — the 529 box\'s "Roll leftover funds to a Roth IRA" box'),
  ],
  '/budget': [
    t('budget-add-button', 'Budget — the "+ Add expense" button above the budget lines, shown line by line'),
    t('budget-catalog-modal', 'Budget — the "Add expense" dialog, with its catalog of expense kinds'),
    t(
      'budget-catalog-submit',
      'Budget — the "Add to budget" (or "Add to plan") button at the foot of the add-expense form',
    ),
    t('budget-catalog-amount', 'Budget — the add-expense form\'s "Amount (today\'s $)" field'),
    t('budget-heading', 'Budget — the "Budget" heading at the top of the screen'),
    t(
      'budget-sections-button',
      "Budget — the section check boxes in the header's View controls, choosing which budget sections show",
    ),
    t(
      'budget-add-category-button',
      'Budget — the "+ Category" button above the budget lines, adding a custom category',
    ),
    t('budget-optional-ranking-toggle', 'Budget — the "Biggest optional expenses" box in the budget settings panel'),
    t('budget-line-editor', 'Budget — a budget line\'s row, which opens its "Expense information" pop-over'),
    t('budget-line-what', 'Budget — the "What" group of an expense\'s pop-over: category and description'),
    t('budget-line-amount', 'Budget — the "Amount" group of an expense\'s pop-over'),
    t(
      'budget-line-retire-amount',
      'Budget — the read-only "Retire $" figure in an expense\'s Amount group: its cost at retirement',
    ),
    t('budget-line-behavior', 'Budget — the "Behavior" group of an expense\'s pop-over, starting with inflation'),
    t('budget-line-schedule', 'Budget — the "Schedule" box of an expense\'s pop-over: frequency and dates'),
    t('budget-line-when', 'Budget — the "When" group of an expense\'s pop-over: timing within the period'),
  ],
  '/housing': [
    t('home-selling-door', 'Housing — the "Selling Home" box, in the "Selling" work area'),
    t('home-sale-year-field', 'Housing — the "Sale year (blank = no sale)" field in the "Selling Home" box'),
    t(
      'home-net-proceeds',
      'Housing — the sale summary under "Selling Home": escalated price, commission, payoff and net',
    ),
    t(
      'home-replacement-housing',
      'Housing — "Living Expenses After Sale" under "Selling Home": rent, a smaller place or family',
    ),
    t(
      'reverse-mortgage-add-button',
      'Housing — the "+ Add reverse mortgage" button on a home\'s "Reverse mortgage (HECM)" panel',
    ),
    t('reverse-mortgage-draw-field', 'Housing — the reverse mortgage\'s "Annual draw (today\'s $)" field'),
    t('heloc-add-button', 'Housing — the "+ Add HELOC" button on a home\'s "HELOC" panel'),
    t('heloc-payment-field', 'Housing — the HELOC\'s "Monthly payment" field'),
    t('housing-heading', 'Housing — the "Housing" heading at the top of the screen'),
  ],
  '/retirement-timing': [
    t('timing-scan-range', 'Retirement Timing — the "Scan range" section, choosing the candidate retirement years'),
    t(
      'timing-run-scan-button',
      'Retirement Timing — the "Run Scan" button beside the "To year" field of the scan range',
    ),
    t(
      'timing-reading-table',
      'Retirement Timing — the comparison table of candidate retirement years, shown after a scan',
    ),
    t(
      'timing-segmented-rates',
      'Retirement Timing — the amber note above the table when the plan uses a segmented rate schedule',
    ),
  ],
  '/settings': [
    t(
      'spending-policy-select',
      'Withdrawal order and Spending policy — "Choose a spending rule" on the Spending policy tab (not on Plan Model)',
    ),
    t(
      'guardrails-fields',
      'Withdrawal order and Spending policy — the Guyton-Klinger threshold and adjustment fields, once that rule is chosen (not on Plan Model)',
    ),
    t(
      'risk-guardrail-fields',
      'Withdrawal order and Spending policy — the "Guardrail settings" fold of Risk-Based Guardrails (not on Plan Model)',
    ),
    t('settings-inflation-rate', 'Plan Model — the "Inflation" schedule in the "Rate Assumptions" section'),
    t('settings-heading', 'Plan Model — the "Plan model" heading at the top of the screen'),
    t('settings-retirement-timeline', 'Plan Model — the "Plan Horizon" section: how many years the plan runs'),
    t(
      'settings-rate-assumptions',
      'Plan Model — the "Rate Assumptions" section: return, inflation and Social Security COLA',
    ),
    t(
      'settings-asset-class-rates',
      'Plan Model — the "Asset Class Default Rates" section, for allocation and glidepath accounts',
    ),
    t(
      'settings-asset-class-volatility',
      'Plan Model — the "Asset Class Default Volatility" section, used by Monte Carlo',
    ),
    t(
      'settings-advisory-fee',
      'Plan Model — the "Advisory / AUM Fee" section, on top of each account\'s expense ratio',
    ),
  ],
  '/dashboard-widgets': [
    t(
      'dashboard-widgets-heading',
      'Dashboard Widgets — the "What the dashboard leads with" heading at the top of the screen',
    ),
    t('dashboard-widgets-panels', 'Dashboard Widgets — the "Choose the attention panel" section, one panel at most'),
  ],
  '/what-if': [
    t('whatif-heading', 'What If Explorer — the screen\'s header, with its "Scenario type" choice of tab'),
    t(
      'affordability-comparisons',
      'What If Explorer — Affordability tab: the budget and income cards set against a modest local budget',
    ),
    t(
      'affordability-components',
      'What If Explorer — Affordability tab: "The modest budget" table of annual and monthly amounts',
    ),
    t(
      'levers-changed-chips',
      'What If Explorer — Levers tab: the "Asking:" chips listing each lever moved from the plan',
    ),
    t(
      'levers-effect-cards',
      'What If Explorer — Levers tab: the effect cards under the sliders, starting with "Plan funding"',
    ),
    t('levers-sliders', 'What If Explorer — Levers tab: the "Sensitivity test" panel of sliders'),
    t(
      'levers-apply-reset',
      'What If Explorer — Levers tab: the "Reset to plan" and "Apply to plan" buttons under the sliders',
    ),
    t('relocate-map', 'What If Explorer — Relocate tab: the state map, where a state is chosen to compare'),
    t('relocate-remote-work', 'What If Explorer — Relocate tab: the "Move while still working" box above the map'),
    t('relocate-rank-button', 'What If Explorer — Relocate tab: the "Rank all states for this plan" button'),
    t(
      'relocate-ranking-controls',
      'What If Explorer — Relocate tab: the button row under "Find states worth discussing"',
    ),
    t(
      'ltc-run-button',
      'Long-Term Care — the button that runs the funding comparison, in the comparison panel (not on What If Explorer)',
    ),
    t('longevity-age-picker', 'What If Explorer — Longevity stress tab: the "Live to age" buttons'),
    t(
      'longevity-result',
      'What If Explorer — Longevity stress tab: the answer and outcome cards under the age buttons',
    ),
    t('income-shock-preset', 'What If Explorer — Income shock tab: the "What happens" buttons'),
    t('income-shock-result', 'What If Explorer — Income shock tab: the answer under the choices'),
    t(
      'early-retirement-picker',
      'What If Explorer — Forced retirement tab: the "Retire this many years sooner" buttons',
    ),
    t(
      'early-retirement-result',
      'What If Explorer — Forced retirement tab: the answer and outcome cards under the buttons',
    ),
    t(
      'inflation-decade-picker',
      'What If Explorer — Inflation decade tab: when the decade starts and how long it lasts',
    ),
    t(
      'inflation-decade-result',
      'What If Explorer — Inflation decade tab: the answer and outcome cards under the choices',
    ),
    t(
      'ss-reduction-stress',
      'What If Explorer — Trust-fund shortfall tab: the benefit-cut comparison under "How exposed are you to a benefit cut?"',
    ),
    t(
      'trustfund-panel',
      'What If Explorer — Trust-fund shortfall tab: the "Trust-fund shortfall scenario" panel that sets the plan\'s cut',
    ),
    t(
      'survivor-death-year-slider',
      'What If Explorer — Survivor stress tab: the "dies in year" slider under the chart',
    ),
    t(
      'survivor-scenario-apply-button',
      'What If Explorer — Survivor stress tab: the "Model … dying in …" button, writing the death into the plan',
    ),
    t('survivor-pace-slider', 'What If Explorer — Survivor stress tab: the "Roth conversion pace" slider'),
    t(
      'survivor-apply-button',
      'What If Explorer — Survivor stress tab: the "Apply … pace to plan" button under the pace slider',
    ),
  ],
  '/but-what-if': [
    t('but-what-if-heading', 'But What If — build your own — the "Scenario builder" heading at the top of the screen'),
    t('but-what-if-question', 'But What If — build your own — the "What if" question box under "Client question"'),
    t(
      'but-what-if-description',
      'But What If — build your own — the optional "Why are you asking?" note under the question',
    ),
    t('but-what-if-catalog', 'But What If — build your own — the "Change catalog" button on the timeline panel'),
    t(
      'but-what-if-timeline',
      "But What If — build your own — the timeline of the plan's events and this question's changes",
    ),
    t(
      'but-what-if-metrics',
      'But What If — build your own — the plan-impact tiles, starting with "Planned spending funded"',
    ),
    t('but-what-if-verdict', 'But What If — build your own — the verdict line of the readout'),
    t('but-what-if-save', 'But What If — build your own — the "Save scenario" button beside "Saved"'),
    t(
      'but-what-if-saved',
      'But What If — build your own — the list in the "Saved what-ifs" dialog, opened by the "Saved" button',
    ),
  ],
  '/chart': [t('chart-heading', 'Chart — the heading naming the chart shown, at the top of the screen')],
  '/estate': [
    t(
      'add-heir-button',
      'Estate — the "+ Add heir" button on the "Heirs" section, in the "People who inherit" work area',
    ),
    t('delete-heir-button', 'Estate — the remove button on an heir\'s row in the "Heirs" section'),
    t('heir-date-of-birth', 'Estate — an heir\'s "Date of birth" field, shown for people rather than charities'),
    t('create-flowthru-modal', 'Estate — the "Create FlowThru plan for …" dialog, opened from an heir\'s row'),
    t('create-flowthru-modal-close', 'Estate — the "Cancel" (or "Close") button at the foot of the FlowThru dialog'),
    t('create-flowthru-button', 'Estate — the "Create FlowThru plan…" button on an heir\'s row'),
    t('open-flowthru-button', 'Estate — the "Open FlowThru plan →" button on an heir who already has one'),
    t(
      'add-trust-button',
      'Estate — the "+ Add trust" button on the "Trusts" section, in the "Trusts and allocation" work area',
    ),
    t('delete-trust-button', 'Estate — the remove button beside a trust\'s name in the "Trusts" section'),
    t(
      'estate-assignment-door',
      'Estate — the "Edit" button of "Assign assets to trusts / heirs", in the "Trusts and allocation" work area',
    ),
    t('estate-heirs-door', 'Estate — the "Edit" button of the "Heirs" section'),
    t('estate-trusts-door', 'Estate — the "Edit" button of the "Trusts" section'),
    t('bequest-goal-switch', 'Estate — the "Bequest goal enabled" switch, in the "Legacy goals and gifts" work area'),
    t(
      'estate-bequest-door',
      'Estate — the "Edit" button of the "Bequest goal" section, in the "Legacy goals and gifts" work area',
    ),
    t(
      'assign-asset-to-trust-select',
      'Estate — an asset\'s "Held in trust" choice in "Assign assets to trusts / heirs"',
    ),
    t('asset-unassigned-badge', 'Estate — the grey note naming the assets not yet directed to a trust or heir'),
    t('estate-story', 'Estate — the "Estate in …" figure in the metrics row under the heading'),
    t('estate-heading', 'Estate — the "Estate planning" heading at the top of the screen'),
    t(
      'estate-heir-tax-rate',
      'Estate — the "Heir\'s assumed tax bracket" choice on "Inherited tax-deferred — 10-year drawdown"',
    ),
  ],
  '/about': [t('about-heading', 'About — the "About Vel" heading at the top of the screen')],
  '/contributors': [t('contributors-heading', 'Contributors — the "Contributors" heading at the top of the screen')],
  '/updates': [t('updates-heading', 'Updates — the "Updates" heading at the top of the screen')],
  '/third-party-notices': [
    t('third-party-heading', 'Third-Party Notices — the "Third-Party Notices" heading at the top of the screen'),
    t(
      'third-party-filter',
      'Third-Party Notices — the "Filter by package or license…" box above the list of components',
    ),
  ],
  '/stress-story': [
    t('stress-story-screen', 'Stress story — the whole screen, from its "Stress story" heading down'),
    t('stress-story', 'Stress story — the "Choose a historical start" panel'),
  ],
  '/scenario-ladder': [
    t('scenario-ladder-screen', 'Scenario ladder — the whole screen, from its "Scenario ladder" heading down'),
  ],
  '/agency-practice': [
    t('agency-practice-overdue', 'Practice Worklist — the "Reviews that have come due" section of the worklist'),
    t('agency-practice-incomplete', 'Practice Worklist — the "Plans running on gaps" section: plans missing an answer'),
    t('agency-practice-openings', 'Practice Worklist — the "Openings" section: plans showing a planning opening'),
    t(
      'agency-practice-strategy-toggle',
      'Practice Worklist — the "Show open strategy decisions" box above the sections',
    ),
    t(
      'agency-practice-strategy',
      'Practice Worklist — the "Open strategy decisions" section, shown when its box is ticked',
    ),
    t('agency-practice-drift', 'Practice Worklist — the "What moved since these clients were last shown" panel'),
  ],
  '/manage-plans': [
    t('manage-plans-heading', 'Manage Plans — the "Manage plans" heading at the top of the screen'),
    t(
      'manage-plans-undo',
      'Manage Plans — the amber "Undo the last replacement" panel, shown while a replaced plan is kept',
    ),
    t('manage-plans-this-plan', 'Manage Plans — the "This plan" panel: save, save as and the open file'),
  ],
  '/start-a-plan': [
    t('manage-plans-examples', 'Start a Plan — the "Example plans" section listing the examples to load'),
  ],
  '/quick-entry': [
    t('quick-entry-heading', 'Quick Entry — the "Quick entry" heading at the top of the screen'),
    t('statement-import', 'Quick Entry — the "Paste from a statement" section'),
    t('statement-import-input', 'Quick Entry — the box for pasting account names and balances from a statement'),
    t('statement-import-apply', 'Quick Entry — the "Apply … balances" button under the pasted-statement preview'),
    t('quick-entry-asof', 'Quick Entry — the "As of" date above the balances, used for every changed balance'),
    t('quick-entry-table', 'Quick Entry — the "Balances" section, one row per investment account'),
    t('quick-entry-save', 'Quick Entry — the "Save … balances" button at the foot of the "Balances" section'),
  ],
  '/medicare-cost': [
    t('medicare-cost-heading', 'Medicare Cost — the "Medicare cost" heading at the top of the screen'),
    t('medicare-cost-headline', 'Medicare Cost — the "Medicare in this plan" figures of the Decision view'),
    t(
      'medicare-cost-pairing',
      'Medicare Cost — "Your income then, your premium later", the year pairs of the income and premium timing view',
    ),
    t(
      'medicare-cost-room',
      'Medicare Cost — "Where the room is", the years near a surcharge threshold, in the Tier room view',
    ),
  ],
  '/projection': [t('projection-heading', 'Projection — the "Projection" heading at the top of the screen')],
  '/reference-data': [
    t('reference-data-heading', 'Reference Data — the "Reference Data" heading at the top of the screen'),
    t('refdata-sources-section', 'Reference Data — the "Sources & Citations" section of published references'),
    t(
      'refdata-overrides-section',
      'Reference Data — the "This plan overrides some bundled values" panel, shown when the plan overrides any',
    ),
    t('refdata-updates-section', 'Reference Data — the "Reference data updates" section'),
    t(
      'refdata-import-section',
      'Reference Data — the "Tax Data Updates" section, fetching newer federal, state and Medicare figures',
    ),
  ],
  '/lifetime-income': [
    t(
      'lifetime-income-heading',
      'Lifetime Income (annuities) — the "Lifetime Income" heading at the top of the screen',
    ),
    t(
      'lifetime-income-floor',
      'Lifetime Income (annuities) — the "Income floor" panel: how much essential spending guaranteed income pays',
    ),
    t(
      'lifetime-income-chart',
      'Lifetime Income (annuities) — the "Coverage by year" chart of guaranteed income and the portfolio gap',
    ),
    t('lifetime-income-contract', 'Lifetime Income (annuities) — the "Price a guaranteed income contract" section'),
    t(
      'lifetime-income-badge',
      'Lifetime Income (annuities) — the "Quote-based" or "Estimate-based" tag in the contract section',
    ),
    t(
      'lifetime-income-card',
      'Lifetime Income (annuities) — the "What the numbers support" card, read against one priority',
    ),
    t(
      'lifetime-income-objective',
      'Lifetime Income (annuities) — the priority buttons at the top of "What the numbers support"',
    ),
    t('lifetime-income-sensitivity', 'Lifetime Income (annuities) — the "What would change this answer?" section'),
    t(
      'lifetime-income-sweep',
      'Lifetime Income (annuities) — the "How much should you buy?" section, pricing a range of premiums',
    ),
    t(
      'lifetime-income-result',
      'Lifetime Income (annuities) — the "What it does to the plan" section, after a contract is priced',
    ),
  ],
  '/rental': [
    t('rental-sale-plan-door', 'Rental Property — the "Edit" button of a rental\'s "Sale Plan" section'),
    t('rental-mortgage-door', 'Rental Property — the "Edit" button of a rental\'s "Mortgage" section'),
    t('rental-story', 'Rental Property — the "Nets each month" figure in the metrics row under the heading'),
    t('rental-heading', 'Rental Property — the "Rental property" heading at the top of the screen'),
    t('rental-add-button', 'Rental Property — the "+ Add rental" button, at most two properties'),
    t('rental-catalog-modal', 'Rental Property — the "Add rental" dialog'),
    t('rental-catalog-submit', 'Rental Property — the "Add to plan" button at the foot of the "Add rental" dialog'),
    t('rental-cost-basis', 'Rental Property — a rental\'s "Purchase Price (cost basis)" field'),
    t('rental-owner', 'Rental Property — a rental\'s "Owner" choice'),
    t('rental-mortgage-payoff', 'Rental Property — the "Payoff year" field in a rental\'s "Mortgage" section'),
  ],
  '/lump-sum-vs-pension': [
    t(
      'lump-sum-vs-pension-heading',
      'Lump Sum vs. Pension — the "Pension or Lump Sum" heading at the top of the screen',
    ),
    t(
      'lumpsum-pension-setup',
      'Lump Sum vs. Pension — the "Set up the comparison" panel: pension, lump sum and rollover account',
    ),
    t('lumpsum-pension-result', 'Lump Sum vs. Pension — the "Result" panel of the comparison, outside the Set up view'),
  ],
  '/this-year': [
    t('this-year-heading', 'This Year — the "This Year" heading at the top of the screen'),
    t('this-year-deadlines', 'This Year — the "Dated this year" section of this year\'s deadlines'),
  ],
  '/data-explorer': [
    t('data-explorer-heading', 'Data Explorer — the "Data Explorer" heading at the top of the screen'),
    t('dataexplorer-category-select', 'Data Explorer — the "Category" choice in the header\'s View controls'),
    t('dataexplorer-status-filters', 'Data Explorer — the "Field status" buttons in the header\'s View controls'),
  ],
  '/at-death': [
    t('at-death-heading', 'At-Death Checklist — the "At-death checklist" heading at the top of the screen'),
    t(
      'atdeath-add-note-button',
      'At-Death Checklist — the "+ Add note" button on "Notes for either outcome", and the note form it opens',
    ),
    t('atdeath-joint-notes', 'At-Death Checklist — the "Notes for either outcome" section, in the Notes area'),
    t(
      'atdeath-beneficiary-designations',
      'At-Death Checklist — the "Beneficiary records" section of each account\'s and policy\'s form',
    ),
    t('atdeath-admin-panel', 'At-Death Checklist — the "Administrative & legal — done outside this app" section'),
  ],
  '/charitable': [
    t('charitable-heading', 'Charitable Giving — the "Charitable giving" heading at the top of the screen'),
    t(
      'charitable-amount',
      'Charitable Giving — the "What you give" section with its "Annual giving" field, in the Gift setup area',
    ),
    t('charitable-run', 'Charitable Giving — the "Compare ways to fund it" button beside "Annual giving"'),
    t('charitable-compare', 'Charitable Giving — "What each way of funding it costs", in the Funding comparison area'),
    t('charitable-roth-note', 'Charitable Giving — the "Roth coordination" section, in its own area'),
    t('charitable-limits', 'Charitable Giving — the "Model limits" section, in its own area'),
    t('charitable-to-roth', 'Charitable Giving — the "Coordinate Roth timing" link in the header'),
  ],
  '/asset-location': [
    t(
      'assetloc-finding',
      'Asset Location — "Is there a tax-location decision to make?", with the "Compare arrangements" button',
    ),
    t('assetloc-heading', 'Asset Location — the "Asset location" heading at the top of the screen'),
    t('assetloc-to-assets', 'Asset Location — the "Edit account mixes" link in the header, to Assets'),
    t('assetloc-current', 'Asset Location — the "What you hold today" section and the mix every option must match'),
    t('assetloc-compare', 'Asset Location — "What each arrangement would cost", the five arrangements compared'),
    t('assetloc-run', 'Asset Location — the "Compare arrangements" button in the decision section'),
    t('assetloc-limits', 'Asset Location — the "What this does not account for" section'),
  ],
  '/insurance-surrender': [
    t(
      'insurance-surrender-heading',
      'Insurance Surrender — the "Keep the policy, or surrender it?" heading at the top of the screen',
    ),
    t('insurance-surrender-setup', 'Insurance Surrender — the "Set up the comparison" section'),
    t('insurance-surrender-result', 'Insurance Surrender — the "Calculation details" of keeping against surrendering'),
  ],
  '/currency-exchange': [
    t('currency-exchange-heading', 'Currency Exchange — the "Currency Exchange" heading at the top of the screen'),
    t('currency-exchange-convert', 'Currency Exchange — the "Convert" section: currency, amount and today\'s rate'),
    t(
      'currency-exchange-check-button',
      'Currency Exchange — the "Check today\'s rate" button in the "Convert" section',
    ),
    t(
      'currency-exchange-defaults',
      'Currency Exchange — the "Saved plan defaults" section of rates kept for income and budget lines',
    ),
  ],
  '/sell-it-all': [
    t('sell-it-all-heading', 'Liquidatable Assets — the "Liquidatable Assets" heading at the top of the screen'),
    t('sell-it-all-whatif', 'Liquidatable Assets — the "What if I sold these?" section, a sale year per asset'),
    t(
      'sell-it-all-run-button',
      'Liquidatable Assets — the "Run comparison" button at the foot of "What if I sold these?"',
    ),
    t(
      'sell-it-all-assets',
      'Liquidatable Assets — the "Liquidatable assets" inventory of homes, rentals, vehicles and policies',
    ),
  ],
  '/contributions': [
    t('contributions-roth-vs-pretax', 'Contributions — the "Roth or pre-tax?" section'),
    t(
      'contributions-run-roth-ladder',
      'Contributions — the "Run comparison" button in "Roth or pre-tax?", running five projections',
    ),
    t(
      'contributions-roth-ladder',
      'Contributions — the five-split result under "Roth or pre-tax?", after a comparison',
    ),
    t('contributions-heading', 'Contributions — the "Contribution decisions" heading at the top of the screen'),
    t('contributions-findings', 'Contributions — the "Contribution room to review" section'),
    t('contributions-next-dollar', 'Contributions — the "Where the next dollar goes" section'),
  ],
  '/debt-vs-invest': [
    t('debt-vs-invest-heading', 'Debt vs. Invest — the "Pay Down Debt or Invest" heading at the top of the screen'),
    t('debt-vs-invest-setup', 'Debt vs. Invest — the "Set up the comparison" panel: loan, extra payment and account'),
    t('debt-vs-invest-result', 'Debt vs. Invest — the "Result" panel (or "Payment updated" once applied)'),
    t(
      'debt-vs-invest-apply-button',
      'Debt vs. Invest — the "Apply to plan" button in the result, adding the extra payment to the loan',
    ),
  ],
  '/feature-map': [
    t('feature-map-heading', 'Feature Map — the "How the features fit together" heading at the top of the screen'),
    t('featuremap-enablers-toggle', 'Feature Map — the "The choices that unlock the most" opener in the amber panel'),
    t('featuremap-controls', 'Feature Map — the sort and filter controls above the features table'),
    t('featuremap-matrix', 'Feature Map — the "All features" table'),
  ],
  '/engine': [
    t('engine-heading', 'Engine Viewer — the "Engine Viewer" heading at the top of the screen'),
    t(
      'engine-live-trace',
      'Engine Viewer — the "Live trace — your numbers" section: each step\'s figures for a chosen year',
    ),
  ],
  '/scenario-check': [
    t('scenario-check-heading', 'Ask Your Plan — the "Client Question" heading at the top of the screen'),
    t('scenariocheck-panel', 'Ask Your Plan — the "Client question" panel under the heading, with its answer'),
    t('scenariocheck-selector', 'Ask Your Plan — the question picker in the "Client question" panel'),
  ],
  '/withdrawal-strategy': [
    t(
      'withdrawal-set-aside',
      'Withdrawal order and Spending policy — "Money you\'re keeping for yourselves", on the Withdrawal order tab',
    ),
    t(
      'withdrawal-strategy-heading',
      'Withdrawal order and Spending policy — the "Spending and Withdrawal Policy" heading at the top of the screen',
    ),
    t(
      'withdrawal-spending-policy',
      'Withdrawal order and Spending policy — the Spending policy tab\'s content, with its "Spending Policy" section',
    ),
    t(
      'withdrawal-strategy-panel',
      'Withdrawal order and Spending policy — the "Withdrawal Strategy" section of the Withdrawal order tab',
    ),
    t(
      'withdrawal-strategy-kind-selector',
      'Withdrawal order and Spending policy — the "Fixed Order" or "Bracket Targeting" choice in "Withdrawal Strategy"',
    ),
    t(
      'withdrawal-optimizer',
      'Withdrawal order and Spending policy — "Which withdrawal order is best for this plan?", on the Withdrawal order tab',
    ),
    t(
      'withdrawal-optimizer-run',
      'Withdrawal order and Spending policy — the "Compare orders" button in "Which withdrawal order is best for this plan?"',
    ),
    t(
      'withdrawal-optimizer-table',
      'Withdrawal order and Spending policy — the table of withdrawal orders compared, after a run',
    ),
  ],
  '/checklist-reference': [
    t(
      'checklist-reference-heading',
      'Rules List Reference — the "Rules List Reference" heading at the top of the screen',
    ),
    t('checklist-category-cards', 'Rules List Reference — the row of rule category cards under the heading'),
    t('checklist-filter-bar', 'Rules List Reference — the "Search rules…" box and severity chips above the rules'),
  ],
  '/plan-health': [
    t('plan-health-heading', 'Plan Health — the "Plan Health" heading at the top of the screen'),
    t('planhealth-summary-tiles', 'Plan Health — the "Act on" count in the metrics row under the heading'),
    t('planhealth-findings-list', 'Plan Health — the "Findings" list and the selected finding\'s evidence beside it'),
  ],
  '/compare': [
    t('compare-heading', 'Compare — the "Compare plans" heading at the top of the screen'),
    t('compare-plan-picker', 'Compare — the "Plans to compare" section, choosing the plans side by side'),
    t(
      'compare-strategy-comparison',
      'Compare — the "Compare drawdown orders" note, pointing to the Withdrawal Strategy screen',
    ),
  ],
  '/medical': [
    t('medical-answer-strip', 'Medical — the "Costs this year" figure in the metrics row under the heading'),
    t('medical-heading', 'Medical — the "Medical & insurance" heading at the top of the screen'),
    t(
      'medical-medicare-reading',
      'Medical — a person\'s "Medicare — published, not asked" box of premiums and surcharges',
    ),
    t('medical-health-inflation', 'Medical — the "Health inflation" section: how fast medical costs rise in this plan'),
  ],
  '/taxes': [
    t('taxes-heading', 'Taxes — the "Taxes" heading at the top of the screen'),
    t('taxes-answer-strip', 'Taxes — the "First modeled year\'s tax" figure in the metrics row under the heading'),
    t('taxes-filing-status', 'Taxes — the "Federal Filing Status" section'),
    t('taxes-state', 'Taxes — the "State Income Tax" section'),
    t('taxes-county', 'Taxes — the "County Tax" section, on the Local tax & deductions tab'),
    t('taxes-city', 'Taxes — the "City / Local Tax" section, on the Local tax & deductions tab'),
    t(
      'taxes-exempt-interest',
      'Taxes — the "Tax-exempt interest (municipal bonds)" section, on the Local tax & deductions tab',
    ),
    t('taxes-gains-harvesting', 'Taxes — the "Gains Harvesting" strategy, on the Tax adjustments tab'),
    t('taxes-loss-harvesting', 'Taxes — the "Tax-Loss Harvesting" strategy, on the Tax adjustments tab'),
    t(
      'taxes-alternative-local-tax',
      'Taxes — the "Model an alternative state/local tax instead" box in "State Income Tax", for a state with no income tax',
    ),
  ],
  '/vehicle': [
    t('vehicle-heading', 'Vehicle — the "Vehicles" heading at the top of the screen'),
    t('vehicle-story', 'Vehicle — the "Current value" figure in the metrics row under the heading'),
    t(
      'vehicle-combined-expenses',
      'Vehicle — the "Combined Vehicle Expenses" section, summed from each vehicle\'s expenses',
    ),
    t('vehicle-expense-categories', 'Vehicle — the "Expense Categories" panel shared by all vehicles'),
    t('vehicle-add-button', 'Vehicle — the "+ Add vehicle" button in the header'),
    t('vehicle-catalog-modal', 'Vehicle — the "Add vehicle" dialog'),
    t('vehicle-catalog-submit', 'Vehicle — the "Add to plan" button at the foot of the "Add vehicle" form'),
    t('vehicle-loan-payoff', 'Vehicle — a financed vehicle\'s "Loan payoff" month and year'),
  ],
  '/roth-conversion': [
    t('roth-window', 'Roth Conversion — the "Conversion window" box: which years to convert in'),
    t('roth-conversion-heading', 'Roth Conversion — the "Roth Conversion" heading at the top of the screen'),
    t(
      'roth-conversion-strategy',
      'Roth Conversion — the "Strategy" section: the conversion ceiling and schedule being explored',
    ),
    t('roth-joint-optimizer', 'Roth Conversion — the "Conversion and withdrawal interaction" section'),
  ],
  '/insurance-checkup': [
    t('insurance-checkup-heading', 'Insurance Checkup — the "Insurance checkup" header at the top of the screen'),
    t('checkup-care', 'Insurance Checkup — the "If one of us needs care, what happens to the plan?" question card'),
    t('checkup-care-answer', 'Insurance Checkup — the estimate box inside the long-term care question'),
    t(
      'checkup-care-advanced',
      'Insurance Checkup — the "Carrier quote: a carrier quote you were given" fold of the long-term care question',
    ),
    t(
      'checkup-survivor',
      'Insurance Checkup — the "If one of us dies first, does the other have enough?" question card',
    ),
    t(
      'checkup-guaranteed-income',
      'Insurance Checkup — the "How much of our income is guaranteed for life?" question card',
    ),
    t(
      'checkup-guaranteed-income-advanced',
      'Insurance Checkup — the "Compare an annuity" fold of the guaranteed income question',
    ),
    t('checkup-policies', 'Insurance Checkup — the "What about the policies we already have?" question card'),
  ],
  '/ltc-funding': [
    t('medical-ltc-scenarios', 'Long-Term Care — the "Long-term care scenarios" section'),
    t('medical-ltc-add-scenario', 'Long-Term Care — the "+ Add scenario" button in "Long-term care scenarios"'),
    t('ltc-benefit-rider', 'Long-Term Care — a scenario\'s "Benefit inflation rider (%)" field'),
    t('ltc-medicaid-backstop', 'Long-Term Care — a scenario\'s "Medicaid pays once assets reach the floor" box'),
    t('ltc-medicaid-status', 'Long-Term Care — the "What the plan assumes about Medicaid" section'),
    t(
      'ltc-partnership',
      'Long-Term Care — a scenario\'s "certified under the state’s Partnership program" box, shown once Medicaid is ticked',
    ),
    t('ltc-funding-heading', 'Long-Term Care — the "Long-Term Care" header at the top of the screen'),
    t('ltc-quote', 'Long-Term Care — the "A real quote, if you have one" section'),
    t('ltc-comparison', 'Long-Term Care — "Which way of paying for it leaves you better off?", the funding comparison'),
    t('ltc-earmark', 'Long-Term Care — "If you\'re self-insuring, what does that actually take?", after a comparison'),
    t('ltc-intake-household', 'Long-Term Care — card 1, "Household", of the long-term care intake'),
    t('ltc-intake-health', 'Long-Term Care — card 2, "Health Screen", of the long-term care intake'),
    t('ltc-intake-financial', 'Long-Term Care — card 3, "Financial Capacity", of the long-term care intake'),
    t('ltc-intake-positioning', 'Long-Term Care — card 4, "Care Preference", of the long-term care intake'),
    t('ltc-intake-handoff', 'Long-Term Care — card 5, "Existing Coverage and Next Step", of the long-term care intake'),
    t('ltc-intake-process', 'Long-Term Care — the "Process" button of the long-term care intake'),
    t('ltc-intake-section', 'Long-Term Care — the "Long-term care intake" section'),
    t('ltc-intake-open', 'Long-Term Care — the "Edit" button of the "Long-term care intake" section'),
  ],
  '/on-track': [
    t('on-track-heading', 'Am I On Track? — the "On track" heading at the top of the screen'),
    t('on-track-verdict', 'Am I On Track? — the green or amber verdict box above the levers'),
    t('on-track-target', 'Am I On Track? — the "Target" section: what on track is measured against'),
    t('on-track-spending', 'Am I On Track? — the "Spending" lever'),
    t('on-track-spending-apply', 'Am I On Track? — the "Apply this cut" button of the "Spending" lever'),
    t('on-track-working-years', 'Am I On Track? — the "Working longer" lever'),
    t('on-track-working-years-apply', 'Am I On Track? — the "Apply this change" button of the "Working longer" lever'),
    t('on-track-contributions', 'Am I On Track? — the "Contributing more" lever'),
    t(
      'on-track-required-return',
      'Am I On Track? — the section "The return this plan would need", read as a diagnosis',
    ),
  ],
  '/spending-guardrails': [
    t('guardrails-heading', 'Spending Guardrails — the "Spending Guardrails" heading at the top of the screen'),
    t('guardrails-reading', 'Spending Guardrails — the "This year’s reading" card'),
    t('guardrails-keyline', 'Spending Guardrails — the row of cards starting with "Plan spending today"'),
    t(
      'guardrails-portfolio-track',
      'Spending Guardrails — the portfolio value track between the cut and raise rails, in "Portfolio position"',
    ),
    t(
      'guardrails-outcomes',
      'Spending Guardrails — the cards of what happens at each rail, starting with "If the portfolio reaches the lower rail"',
    ),
    t(
      'guardrails-spending-track',
      'Spending Guardrails — the "Spending position" section, with its "Explore choices" button',
    ),
    t(
      'guardrails-adjustment-plan',
      'Spending Guardrails — the "Adjustment approach" section: review schedule and who decides',
    ),
    t('guardrails-explore', 'Spending Guardrails — the teal "Planning scenario" panel of spending choices'),
    t(
      'guardrails-difficult-markets',
      'Spending Guardrails — the "How this plan behaves in difficult markets" section of historical income',
    ),
  ],
  '/living-standard': [
    t('living-standard-heading', 'Living Standard — the "Living standard" heading at the top of the screen'),
    t(
      'livingstandard-standard',
      'Living Standard — the sustainable standard figure, spending after essentials every year for life',
    ),
    t(
      'livingstandard-factor',
      'Living Standard — the "Shared-living factor" slider of the Assumptions view, for couples',
    ),
    t(
      'livingstandard-bequest-toggle',
      'Living Standard — the "Preserve the … estate set-aside" box of the Assumptions view',
    ),
    t('livingstandard-adopt-button', 'Living Standard — the "Adopt this standard" button under the standard'),
    t(
      'livingstandard-rescale-button',
      'Living Standard — the "Rescale Discretionary lines to …" button under "Align your budget to the standard"',
    ),
    t('livingstandard-rescale-modal', "Living Standard — the rescale dialog listing each Discretionary line's change"),
  ],
  '/validation': [
    t('validation-heading', 'Validation — the "Validation" heading at the top of the screen'),
    t('validation-disclosures', 'Validation — the "How this app models your plan" section'),
  ],
  '/example-plan-diff': [
    t(
      'example-plan-diff-heading',
      'Example assumptions — the "Example assumptions check" heading at the top of the screen',
    ),
    t('example-plan-diff-sections', 'Example assumptions — the "Review queue" of fields changed from the example'),
  ],
};

/** The route's own targets (by its path: the part before any "?") followed by every global target. */
export function targetsForRoute(route: string): TargetDescription[] {
  const path = route.split('?')[0];
  return [...(ROUTE_TARGETS[path] ?? []), ...GLOBAL_TARGETS];
}

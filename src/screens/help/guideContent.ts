// The structured lists of the Help & Guide page: what Vel does, the order to enter a
// plan, the features to leave for later, how the settings interact, and the features
// that matter before retirement. The full report prints the same lists.

export type NamedItem = readonly [name: string, description: string];

export interface FeatureSection {
  title: string;
  items: readonly NamedItem[];
}

export const FEATURE_SECTIONS: readonly FeatureSection[] = [
  {
    title: 'Modeling depth — what the engine knows about',
    items: [
      [
        'IRMAA tier projection',
        'Medicare Part B and D surcharges projected each year from the modified adjusted gross income of two years before.',
      ],
      [
        'Long-term capital gains, investment surtax, and ACA subsidies',
        'Gains are stacked on ordinary income at the 0/15/20% rates, the 3.8% net investment income tax applies above its threshold, and marketplace premium credits follow income before Medicare.',
      ],
      [
        'Social Security taxability',
        'The provisional-income test decides how much of each year’s benefit is taxed, up to 85%.',
      ],
      [
        '4 withdrawal-sequencing strategies',
        'A fixed account order, yearly overrides of it, or bracket targeting that draws pre-tax money up to a chosen bracket each year.',
      ],
      [
        '4 spending policies',
        'Beside the line-item budget: the 4% rule, Variable Percentage Withdrawal, Guyton-Klinger guardrails and consumption smoothing.',
      ],
      [
        'Per-account asset allocation',
        'Each account can carry its own stock, bond and cash mix, and so its own expected return.',
      ],
      ['Investment fee drag', 'Fund and advisory fees are taken from each account’s growth every year.'],
      [
        'Required Minimum Distributions',
        'Distributions start at the age the law sets for each birth year and follow the IRS Uniform Lifetime Table.',
      ],
      [
        'Inherited IRA (SECURE 10-year)',
        'An inherited account is emptied within ten years, with yearly distributions where the rules require them.',
      ],
      ['Step-up basis at death', 'Taxable holdings pass to heirs with their cost basis reset to the value at death.'],
      ['Depreciation recapture', 'Selling a rental taxes the depreciation taken on it at up to 25%.'],
      [
        'Survivor scenarios',
        'One spouse dies in a chosen year; filing status, Social Security and pensions change to the survivor’s.',
      ],
      [
        'Qualified Charitable Distributions',
        'Gifts from an IRA after 70½ count toward the required distribution without being taxed.',
      ],
      ['Long-term care scenarios', 'A stay of chosen length and cost, paid from the plan or from a policy.'],
      ['Monte Carlo simulation', 'Hundreds of randomised market paths give the chance the money lasts.'],
    ],
  },
  {
    title: 'Roth conversion — a tool inside the tool',
    items: [
      ['Three strategies', 'No conversion, fill a tax bracket each year, or convert up to an IRMAA threshold.'],
      [
        'Configurable safety buffer',
        'Conversions stop a chosen amount short of the bracket or threshold edge, so a small change in income does not tip the year over.',
      ],
      ['Bracket optimizer', 'Compares conversion targets and shows the one that leaves the most after tax.'],
      [
        'Medicare surcharge impact',
        'Shows the extra Medicare premiums a conversion causes two years later beside the tax it saves.',
      ],
      ['Headroom table', 'How much room each year has before the next bracket or surcharge tier.'],
      ['Year-by-year IRMAA detail', 'The tier, income and premium of each Medicare year.'],
      ['Printable family explainer', 'A plain-language page on the conversion plan to share with the family.'],
    ],
  },
  {
    title: 'Social Security depth',
    items: [
      [
        'Claim-age optimizer',
        'Every pair of claim ages for a couple, with lifetime benefits and what each leaves at the end of the plan.',
      ],
      [
        'PIA-from-earnings estimator',
        'The primary insurance amount worked out from the earnings record with the bend points.',
      ],
      [
        'Social Security funding stress test',
        'Benefits cut from the year the trust fund is projected to run short, by the trustees’ figures.',
      ],
      [
        'Spousal benefit (50% rule)',
        'A spouse receives up to half the worker’s full-retirement-age benefit, reduced for claiming early.',
      ],
    ],
  },
  {
    title: 'Stress tests & what-if analysis',
    items: [
      ['Survivor scenario', 'Runs the plan with one spouse dying in a chosen year.'],
      [
        'Survivor IRMAA Stress Test',
        'The widow’s penalty: the same income taxed on single brackets and single Medicare tiers.',
      ],
      ['Long-term care shock', 'A care stay added to the plan to see whether the money still lasts.'],
      ['SS benefit reduction toggle', 'Cuts Social Security by a chosen share from a chosen year.'],
      ['Monte Carlo (tax-aware)', 'Random market paths run through the full tax calculation, not a pre-tax shortcut.'],
      ['Historical backtest', 'Replays past market and inflation sequences from each start year.'],
      ['Retirement Timing Scanner', 'Compares retiring in each of a range of years on the same budget.'],
      ['What If Explorer', 'What-ifs on a copy of the plan, one tab per question; nothing changes until you apply it.'],
      [
        'Rate Model card (What If Explorer)',
        'Shows which return and inflation the engine uses and where each comes from.',
      ],
      ['Ask Your Plan', 'Plain questions, such as “Can we retire two years early?”, answered from the plan.'],
    ],
  },
  {
    title: 'Reporting & visualization',
    items: [
      ['Projection table', 'Every year of the plan: income, spending, taxes, withdrawals and balances.'],
      [
        'Sustainable living standard (consumption smoothing)',
        'The steady yearly spending the plan supports from now to the end.',
      ],
      [
        'Essentials vs. total coverage',
        'How much of essential spending guaranteed income covers, year by year, beside total spending.',
      ],
      ['Cash Flow Sankey diagram', 'Where a year’s money comes from and where it goes.'],
      ['Yearly category reports', 'Income, budget, medical, vehicle and tax figures by year.'],
      ['Estate snapshot', 'What each heir receives and what tax is due at each death.'],
      ['Plan Health checklist', 'Rules that flag missing inputs, risky settings and weak outcomes.'],
      ['Printable multi-page brochure', 'A polished report of the plan for the client or their CPA.'],
      ['Multi-plan Compare', 'Two plan files side by side, year by year.'],
      ['Tax bracket visualizer', 'Each year’s taxable income against the brackets.'],
      ['Roth Conversion analysis report', 'The conversion plan, its taxes and its effect on the estate in print.'],
    ],
  },
  {
    title: 'Data, import, and workflow',
    items: [
      ['File-based plans', 'Each plan is a file on your computer or the practice folder; nothing is kept on a server.'],
      ['Scenario branching', 'Save a copy of a plan under a new name and change it without touching the first.'],
      ['Working-copy auto-save', 'The open plan is kept as you type, so closing the window loses nothing.'],
      ['Editable tax tables', 'Brackets, limits and thresholds can be overridden for the plan.'],
      [
        'Automatic tax-data refresh',
        'A newer reference-data bundle can be fetched from an address you set, checked and staged for review.',
      ],
      ['Automatic data recovery', 'A plan that cannot be read is set aside, and the last good copy opens instead.'],
      ['Easy Cash Flow cash-flow ledger', 'A household ledger of actual income and spending.'],
      ['Shared plans on a network or cloud drive', 'A lock file stops two people from saving the same plan at once.'],
      ['Welcome / Help & Guide', 'This page: what the app does, where to start and the terms it uses.'],
      ['Feature Map', 'Every feature with what it needs and what it unlocks.'],
    ],
  },
  {
    title: 'Transparency — nothing is a black box',
    items: [
      ['Engine viewer', 'Every step of one year’s calculation with its inputs and outputs.'],
      ['Plan Assumptions map', 'Every assumption the plan uses and the screen where it is set.'],
      ['Per-screen help', 'Each screen explains its fields and the usual mistakes.'],
      ['Display mode toggle', 'Figures in today’s dollars or in the dollars of each year.'],
      ['Every assumption editable', 'Returns, inflation, tax figures and ages are yours to change.'],
      ['Year-by-year audit trail', 'Why each figure is what it is, traced back to the inputs.'],
      ['Data Explorer', 'The plan’s raw data, field by field.'],
    ],
  },
];

export const FEATURE_HIGHLIGHTS: readonly NamedItem[] = [
  [
    'Full computational transparency',
    'every figure can be traced through the engine viewer to the rule and the reference value behind it.',
  ],
  ['Tax-aware Monte Carlo', 'each random path pays real taxes, IRMAA and required distributions.'],
  [
    'The projection survives depletion',
    'when the money runs out the plan keeps going, so you see the size of the shortfall, not just its year.',
  ],
  ['At-Death Checklist', 'what the survivor must do, by when, for each account and policy.'],
  ['Easy Cash Flow', 'a ledger of what the household actually spends beside what the plan assumes.'],
  [
    'A built-in, interactive training system',
    'courses that walk through the screens on an example plan or on your own.',
  ],
];

// The household bookkeeping entries this edition leaves out.
const BOOKKEEPING_ITEMS = new Set(['Easy Cash Flow', 'Easy Cash Flow cash-flow ledger']);
const BOOKKEEPING_ADVANCED = new Set(['Payment Types', 'Easy Cash Flow — actual cash flow ledger']);

/** The feature sections without the household bookkeeping items in the practice edition. */
export function visibleFeatureSections(practiceEdition: boolean): FeatureSection[] {
  if (!practiceEdition) return [...FEATURE_SECTIONS];
  return FEATURE_SECTIONS.map((s) => ({
    ...s,
    items: s.items.filter(([name]) => !BOOKKEEPING_ITEMS.has(name)),
  })).filter((s) => s.items.length > 0);
}

export function visibleHighlights(practiceEdition: boolean): NamedItem[] {
  return FEATURE_HIGHLIGHTS.filter(([name]) => !practiceEdition || !BOOKKEEPING_ITEMS.has(name));
}

export interface QuickStartStep {
  to: string;
  label: string;
  why: string;
}

export const QUICK_START_STEPS: readonly QuickStartStep[] = [
  {
    to: '/individuals',
    label: '1. Individuals',
    why: 'Names, birth dates and the retirement year. Every age-based rule — Medicare, Social Security, required distributions — starts here.',
  },
  {
    to: '/assets',
    label: '2. Assets',
    why: 'Each account with its balance and tax type. The kind of account decides how withdrawals are taxed, so this comes before income.',
  },
  {
    to: '/income',
    label: '3. Income',
    why: 'Wages, Social Security, pensions and other income with their start and stop years.',
  },
  {
    to: '/budget',
    label: '4. Budget',
    why: 'What the household spends, tagged essential or discretionary. Spending is what the assets have to pay for.',
  },
  {
    to: '/housing',
    label: '5. Housing',
    why: 'The home, its mortgage and any plan to sell or downsize. Kept apart from the budget so a payoff or sale shows in the right year.',
  },
  {
    to: '/vehicle',
    label: '6. Vehicles',
    why: 'Cars, their loans and when they are replaced.',
  },
  {
    to: '/medical',
    label: '7. Medical',
    why: 'Coverage before Medicare, Medicare parts and out-of-pocket costs. Health costs grow faster than other prices, so they get their own rate.',
  },
  {
    to: '/taxes',
    label: '8. Taxes',
    why: 'Filing status and state. Check them once the income is in, since both change what each dollar of income costs.',
  },
  {
    to: '/settings-hub',
    label: '9. Settings',
    why: 'Returns, inflation, the horizon and the spending policy. Leave the defaults on the first pass and come back once the plan is whole.',
  },
];

export interface AdvancedFeature {
  title: string;
  what: string;
  when: string;
  skip: string;
}

export const ADVANCED_FEATURES: readonly AdvancedFeature[] = [
  {
    title: 'Rental Property',
    what: 'Rental homes with their rent, costs, mortgage and depreciation.',
    when: 'When the household owns property it rents out.',
    skip: 'Rent and its costs are missing from the plan, and a sale’s recapture tax is never counted.',
  },
  {
    title: 'Payment Types',
    what: 'The cards and bank accounts that pay each budget line.',
    when: 'When you track how the household pays, not just what it spends.',
    skip: 'Nothing in the projection changes.',
  },
  {
    title: 'Easy Cash Flow — actual cash flow ledger',
    what: 'A ledger of actual income and spending.',
    when: 'When you want to compare real spending with the budget.',
    skip: 'The plan runs on the budget alone.',
  },
  {
    title: 'Withdrawal Strategy screen',
    what: 'Which accounts pay for spending first, and the spending policy that sets how much is drawn.',
    when: 'Once the plan is whole and you want to lower lifetime taxes.',
    skip: 'The default order draws taxable money first, then pre-tax, then Roth, with a fixed budget.',
  },
  {
    title: 'Roth Conversion Strategy + Optimizer (Roth Conversion screen)',
    what: 'Moves pre-tax money to Roth in low-tax years.',
    when: 'In the years between retirement and Social Security or required distributions.',
    skip: 'No conversions are made; required distributions may push later years into higher brackets.',
  },
  {
    title: 'Asset Allocation per account (Assets)',
    what: 'A stock, bond and cash mix for each account.',
    when: 'When accounts are invested very differently.',
    skip: 'Every account grows at the plan’s target return.',
  },
  {
    title: 'Health Inflation Rate (Medical)',
    what: 'The yearly growth of medical costs.',
    when: 'When you want a rate of your own rather than the default.',
    skip: 'The default rate applies, above general inflation.',
  },
  {
    title: 'Social Security Claim-Age Optimizer (Strategy tools)',
    what: 'Every claim age compared on lifetime benefits and what is left at the end.',
    when: 'Before either spouse claims.',
    skip: 'The claim ages entered on the Income screen stand.',
  },
  {
    title: 'Survivor Scenario (Settings)',
    what: 'One spouse dies in a chosen year.',
    when: 'For every couple, once the plan is whole.',
    skip: 'The plan assumes both spouses live to the end.',
  },
  {
    title: 'Monte Carlo (Settings)',
    what: 'Random market paths and the chance the money lasts.',
    when: 'When the plan works on average returns and you want to know how often it would not.',
    skip: 'You see one path at the average return.',
  },
  {
    title: 'What If Explorer',
    what: 'Tabs of what-ifs on a copy of the plan.',
    when: 'To test a change before making it.',
    skip: 'Nothing; the plan is the same either way.',
  },
  {
    title: 'Compare',
    what: 'Two plan files side by side.',
    when: 'When you keep a copy of a plan with a change in it.',
    skip: 'Nothing; it only reads.',
  },
  {
    title: 'Brochure mode print report',
    what: 'A polished multi-page report of the plan.',
    when: 'When the plan goes to the client or their CPA.',
    skip: 'The screens still show everything.',
  },
];

/** The advanced features without the household bookkeeping ones in the practice edition. */
export function visibleAdvancedFeatures(practiceEdition: boolean): AdvancedFeature[] {
  return ADVANCED_FEATURES.filter((f) => !practiceEdition || !BOOKKEEPING_ADVANCED.has(f.title));
}

export interface SettingInteraction {
  title: string;
  effect: string;
  advice: string;
}

export const SETTING_INTERACTIONS: readonly SettingInteraction[] = [
  {
    title: 'Roth conversion bracket × IRMAA tier (2-year lag)',
    effect: 'A conversion raises income now and Medicare premiums two years later.',
    advice: 'From 63 on, convert up to an IRMAA threshold rather than a tax bracket.',
  },
  {
    title: 'Asset Allocation × Plan-level Target Return',
    effect: 'An account with its own allocation ignores the plan’s target return.',
    advice: 'Use one or the other for each account, and check the Rate Model card.',
  },
  {
    title: 'SS claim age × Survivor benefit',
    effect: 'The survivor keeps the larger of the two benefits, so the higher earner’s claim age sets it.',
    advice: 'Weigh the higher earner’s claim age on the survivor’s years, not only on the couple’s.',
  },
  {
    title: 'Spending Policy × line-item budget',
    effect: 'Any policy other than the fixed budget replaces the budget’s total with its own figure.',
    advice: 'Keep the budget accurate anyway: essentials still set the floor.',
  },
  {
    title: 'Withdrawal Strategy × Roth Conversion strategy',
    effect: 'Both move pre-tax money and fill the same brackets.',
    advice: 'Use bracket targeting or conversions to fill a bracket, not both.',
  },
  {
    title: 'Health Inflation × horizon length',
    effect: 'A higher medical rate compounds over a long plan into large late-life costs.',
    advice: 'Check the last ten years’ medical spending on the projection.',
  },
  {
    title: 'State × IRMAA × federal tax',
    effect: 'A move changes state tax but not the federal figures Medicare reads.',
    advice: 'Compare states on the What If Explorer’s Relocate tab.',
  },
  {
    title: 'Survivor scenario × every other setting',
    effect: 'The survivor files single, with lower brackets and lower IRMAA thresholds.',
    advice: 'Re-check conversions and withdrawals with the survivor scenario on.',
  },
  {
    title: 'What-If sliders × source-screen edits',
    effect: 'Sliders change a copy; edits on the data screens change the plan.',
    advice: 'Apply a what-if only when you mean to keep it.',
  },
  {
    title: 'Variable Percentage Withdrawal × bequest goal',
    effect: 'VPW spends down toward zero by the end of the plan.',
    advice: 'With a bequest goal, choose a policy that keeps a floor.',
  },
];

export interface PreRetirementItem {
  feature: string;
  when: string;
  why: string;
  where: string;
}

export interface PreRetirementGroup {
  title: string;
  items: readonly PreRetirementItem[];
}

export const PRE_RETIREMENT_GROUPS: readonly PreRetirementGroup[] = [
  {
    title: 'Setup Wizard (first-time setup)',
    items: [
      {
        feature: 'Life-stage age-gate',
        when: 'The first time a plan is set up.',
        why: 'Working households are asked about saving; retired ones go straight to drawing income.',
        where: 'The retirement year on Individuals decides it; the setup wizard’s first step opens that screen.',
      },
      {
        feature: 'Return to setup wizard pill',
        when: 'When a first setup was left part-way.',
        why: 'Picks up at the step you left.',
        where:
          'A “↩ Return to setup wizard” pill at the bottom right of every screen while the wizard is started and unfinished; its × hides it and keeps your ticks. An unfinished wizard also opens again by itself the next time Vel starts.',
      },
    ],
  },
  {
    title: 'Accumulation simulation',
    items: [
      {
        feature: 'Simulate from current year (accumulation phase)',
        when: 'Retirement is more than a year away.',
        why: 'The working years add contributions and growth before the first withdrawal.',
        where: 'Individuals: the retirement year.',
      },
      {
        feature: 'Projection → Accumulation tab',
        when: 'To see the working years alone.',
        why: 'Shows balances growing to the retirement year.',
        where: 'Projection screen, Accumulation tab.',
      },
      {
        feature: 'Surplus catch-all bucket',
        when: 'Income is larger than spending in a year.',
        why: 'The surplus is saved rather than lost.',
        where: 'Assets: the account marked as the surplus account.',
      },
    ],
  },
  {
    title: 'Account-level (Assets screen)',
    items: [
      {
        feature: 'Annual contribution (today’s $)',
        when: 'Money still goes into the account.',
        why: 'Contributions grow with inflation until retirement.',
        where: 'Assets: each account’s contribution field.',
      },
      {
        feature: 'Employer 401(k) match',
        when: 'The employer matches contributions.',
        why: 'The match is free money that the plan should count.',
        where: 'Assets: the 401(k) account’s match tiers.',
      },
      {
        feature: 'Employer HSA seed',
        when: 'The employer puts money into the HSA.',
        why: 'It adds to the HSA without using your contribution room.',
        where: 'Assets: the HSA account.',
      },
      {
        feature: 'IRS catch-up at age 50+ (401(k) / IRA)',
        when: 'From the year you turn 50.',
        why: 'You may add {{electiveDeferralCatchUp50}} a year to a 401(k) and {{iraCatchUp50}} to an IRA above the normal limits.',
        where: 'Contributions screen, and each account on Assets.',
      },
      {
        feature: 'IRS catch-up at age 55+ (HSA)',
        when: 'From the year you turn 55.',
        why: 'You may add {{hsaCatchUp55}} a year to an HSA above the normal limit.',
        where: 'Assets: the HSA account.',
      },
      {
        feature: 'Asset allocation glidepath',
        when: 'The mix should shift toward bonds as retirement nears.',
        why: 'The account’s expected return changes year by year with the mix.',
        where: 'Assets: the account’s allocation, glidepath.',
      },
    ],
  },
  {
    title: 'Income (Income screen)',
    items: [
      {
        feature: 'Career-stage salary escalation',
        when: 'Pay is expected to grow faster than inflation.',
        why: 'Contributions and Social Security earnings grow with it.',
        where: 'Income: the salary’s growth rate.',
      },
      {
        feature: 'Stop year on the salary stream',
        when: 'Work ends in a different year from retirement.',
        why: 'Wages stop in that year instead of at retirement.',
        where: 'Income: the salary’s stop year.',
      },
    ],
  },
  {
    title: 'Children & education (Individuals screen)',
    items: [
      {
        feature: 'Children & Education entries',
        when: 'Children are still at home or headed to college.',
        why: 'College costs fall in the years before retirement, when saving matters most.',
        where: 'Individuals: Children.',
      },
      {
        feature: 'Education inflation rate (default 5%)',
        when: 'College is years away.',
        why: 'Tuition has grown faster than general prices.',
        where: 'Individuals: Children, education settings.',
      },
      {
        feature: 'Dependent Support entries',
        when: 'You support a parent or an adult child.',
        why: 'The support is spending the plan must pay for.',
        where: 'Individuals: Dependents.',
      },
    ],
  },
  {
    title: 'Pre-Medicare healthcare (Medical screen)',
    items: [
      {
        feature: 'ACA Premium Subsidy',
        when: 'Retiring before 65 on marketplace coverage.',
        why: 'The premium credit depends on income, so withdrawals and conversions change it.',
        where: 'Medical: coverage before Medicare.',
      },
      {
        feature: 'COBRA Bridge',
        when: 'Keeping the employer plan for up to 18 months after leaving.',
        why: 'COBRA costs the full premium, often more than a subsidised marketplace plan.',
        where: 'Medical: coverage before Medicare.',
      },
      {
        feature: 'Pre-Medicare Out-of-Pocket allowance',
        when: 'Any years between work and 65.',
        why: 'Deductibles and copays add to the premium.',
        where: 'Medical: out-of-pocket costs.',
      },
      {
        feature: 'VA medical coverage (per individual)',
        when: 'A person has VA health care.',
        why: 'It can lower costs and may defer Medicare Part B.',
        where: 'Individuals: VA coverage.',
      },
    ],
  },
  {
    title: 'Plan-wide knobs (Settings)',
    items: [
      {
        feature: 'Roth conversion strategy',
        when: 'The years between retirement and required distributions.',
        why: 'Low-income years are the cheapest time to convert.',
        where: 'Roth Conversion screen.',
      },
      {
        feature: 'Pre-retirement health inflation rate (default 5.5%)',
        when: 'Retirement is more than a few years away.',
        why: 'Medical costs grow faster than other prices before Medicare.',
        where: 'Medical: health inflation.',
      },
    ],
  },
];

export interface WhatIfGuideEntry {
  tab: string;
  to: string;
  key: string;
  question: string;
  answer: string;
  reach: string;
  careful: string;
}

const wi = (tab: string, key: string, question: string, answer: string, reach: string, careful: string) => ({
  tab,
  key,
  to: `/what-if?tab=${key}`,
  question,
  answer,
  reach,
  careful,
});

export const WHAT_IF_GUIDE: readonly WhatIfGuideEntry[] = [
  wi(
    'Levers',
    'levers',
    '“What if we retire a year later, spend less, or earn a different return?”',
    'The plan’s balances and the year the money runs out, with the levers moved.',
    'For quick trade-offs between the retirement year, spending, return and inflation.',
    'The levers change a copy; the dashed line is the scenario and the solid line the plan.',
  ),
  wi(
    'Monte Carlo',
    'monteCarlo',
    '“How often would this plan fail if markets are unkind?”',
    'The share of random market paths on which the money lasts.',
    'When the plan works on average returns and you want to know its margin.',
    'The result depends on the volatility assumed; a percentage is not a promise.',
  ),
  wi(
    'Historical backtest',
    'historical',
    '“Would this plan have survived retiring in 1966 or 2000?”',
    'The plan run through real past sequences of returns and inflation.',
    'To see the hardest start years in history.',
    'History is one set of paths; the future may be worse.',
  ),
  wi(
    'Trust-fund shortfall',
    'trustFund',
    '“What if Social Security benefits are cut when the trust fund runs short?”',
    'The plan with benefits reduced from the projected shortfall year.',
    'When Social Security is a large share of income.',
    'The cut is the trustees’ arithmetic under current law, not a forecast.',
  ),
  wi(
    'Relocate',
    'relocate',
    '“Would moving to another state help?”',
    'The plan under another state’s income tax and cost of living.',
    'Before a move in retirement.',
    'State tax rules differ on Social Security and pensions; check the state’s own treatment.',
  ),
  wi(
    'Affordability',
    'affordability',
    '“Can we afford this purchase or gift?”',
    'The plan with a one-time expense added in a chosen year.',
    'Before a large outlay such as a car, a wedding or a gift.',
    'Read the effect on the last years, not just the year of the purchase.',
  ),
  wi(
    'Survivor stress',
    'survivor',
    '“What happens to the survivor if one of us dies early?”',
    'The survivor’s income, taxes and balances after the death.',
    'For every couple.',
    'The survivor files single: brackets and Medicare thresholds drop.',
  ),
  wi(
    'Longevity stress',
    'longevity',
    '“What if we live to 100?”',
    'The plan stretched to a longer life.',
    'When the plan ends at or near life expectancy.',
    'Half of people outlive their life expectancy.',
  ),
  wi(
    'Forced retirement',
    'earlyRetirement',
    '“What if work ends earlier than planned?”',
    'The plan with wages stopping in an earlier year.',
    'When job loss or health could end work early.',
    'Earlier retirement also means earlier health costs before Medicare.',
  ),
  wi(
    'Income shock',
    'incomeShock',
    '“What if an income stream drops or stops?”',
    'The plan with one income reduced from a chosen year.',
    'When a pension, annuity or business income is uncertain.',
    'Check whether essentials stay covered, not only the end balance.',
  ),
  wi(
    'Inflation decade',
    'inflationDecade',
    '“What if prices rise fast for ten years?”',
    'The plan with a decade of high inflation.',
    'When much of the income is not adjusted for inflation.',
    'Fixed pensions lose value quickly; Social Security is adjusted each year.',
  ),
];

export interface NetworkUse {
  what: string;
  detail: string;
  /** The screen a reader starts it from; shown only when this build draws it. */
  screen: string;
}

/**
 * Every request this build sends outside the computer, each started by the user.
 * The desktop app sends them through its own HTTP gateway, which reaches only the
 * hosts on its allow-list.
 */
export const NETWORK_USES: readonly NetworkUse[] = [
  {
    what: 'A live exchange rate',
    detail:
      'the Currency Exchange screen and foreign-currency fields ask api.frankfurter.app for one rate (the European Central Bank’s reference rates); only the currency code is sent.',
    screen: 'CurrencyExchangeScreen',
  },
  {
    what: 'The reference-data source check',
    detail:
      'Reference Data asks each cited publisher’s page (irs.gov, ssa.gov, cms.gov and the others listed there) for its headers to see whether it changed; nothing is sent but the request itself.',
    screen: 'ReferenceDataScreen',
  },
  {
    what: 'A reference-data import',
    detail:
      'fetches a tax-data bundle from an https address you type, checks it and stages it for your review; nothing changes until you activate it.',
    screen: 'ReferenceDataScreen',
  },
  {
    what: 'The version check',
    detail: 'Updates asks downloads.velmoor.app for the latest version number.',
    screen: 'UpdatesScreen',
  },
  {
    what: 'The course catalogue',
    detail:
      'Updates fetches the list of supplemental courses from velmoor.app, and a course’s files when you install it.',
    screen: 'UpdatesScreen',
  },
  {
    what: 'The Wealthbox connection',
    detail:
      'once you connect it, sends the client records you choose to sync to Wealthbox (api.crmworkspace.com), or to your practice’s own CRM address, with your sync token; that does carry client data.',
    screen: 'AgencyCrmSettingsScreen',
  },
];

// ---- The prose of the About, Concepts and Quick Start tabs, and the printed reference's
// own texts. The Help & Guide page and the full report's Help & Guide section both read
// these; neither keeps a copy.

export const GUIDE_TAGLINE = 'Will the money last?';

export const ABOUT_GUIDE = {
  intro:
    'Vel is a retirement-planning desk for a practice: it projects a household’s money year by year, from today to the end of the plan, and answers the question every client asks — will the money last?',
  oneQuestion:
    'The whole program answers one question — will the money last through retirement? It simulates every year of the plan, from this year to the end of the planning horizon (40 years unless you choose otherwise), with the household’s income, spending, taxes and accounts moving together.',
  method:
    'The method is the one planners use by hand, made exhaustive: carry each amount to its year, settle the year’s income, tax and withdrawals in a fixed order, grow what is left, and move on to the next year.',
  answers: [
    'How long the savings last at the spending the household plans, and what is left at the end.',
    'What taxes, Medicare surcharges and required distributions each year brings.',
    'When to claim Social Security, whether to convert to Roth, and which accounts to draw first.',
    'What happens to the survivor, in a bad market decade, or with a long-term care stay.',
  ],
  goodAt: [
    [
      'Longevity modeling',
      'Every year to the end of the horizon, with each person’s age, a survivor scenario and the change to single filing after a death.',
    ],
    [
      'Stress-testing',
      'Monte Carlo paths, historical start years replayed, and what-if levers tried on a copy before the plan changes.',
    ],
    [
      'Social Security',
      'Benefits from each person’s PIA at any claim age, spousal and survivor benefits, the earnings test and the yearly COLA.',
    ],
    ['IRMAA projection', 'Medicare Part B and D surcharges projected each year from the income of two years before.'],
    [
      'RMDs & Roth',
      'Required distributions from the age the SECURE 2.0 rules set for each birth year, and Roth conversions weighed against the tax and surcharges they cause.',
    ],
    [
      'Tax detail',
      'Federal and state income tax, capital gains, the investment surtax and Social Security taxability, done in full each year — and traced in the Engine Viewer to the rule behind each figure.',
    ],
    [
      'Property',
      'Homes with mortgages and sales, rentals with depreciation and recapture, and vehicles with loans, leases and running costs.',
    ],
    [
      'Pre-retirement years',
      'Wages, contributions, employer matches and catch-up limits run until the retirement year, so a plan can start decades before it.',
    ],
  ] as readonly NamedItem[],
  notThis: [
    [
      'Not financial advice',
      'It shows what follows from the assumptions entered; the decisions stay with the household and its adviser.',
    ],
    [
      'Not a market predictor',
      'Returns are assumptions or drawn paths, never forecasts; a good result is a plan that holds up across many of them.',
    ],
    ['Not retroactive', 'The plan starts this year with today’s balances; past years are not rebuilt from statements.'],
    [
      'Not a full tax engine',
      'It estimates future years with today’s published rules; it does not prepare or file returns, and rare items are left out.',
    ],
  ] as readonly NamedItem[],
  storage:
    'Each plan is a file — in the practice folder or wherever you save it. The open plan is kept on this computer as you work, so closing the window loses nothing, and the last plan opens again at the next start. No plan is sent anywhere by the app, and nothing runs by itself: the app reaches the network only when you ask it to, such as checking for a new version. “Save plan to file” writes a .velplan.json copy that opens on any computer with Vel.',
} as const;

export type GuideTone = 'teal' | 'amber' | 'blue' | 'grey' | 'red';

export interface GuideCallout {
  tone: GuideTone;
  title?: string;
  text: string;
}

export interface GuideConcept {
  title: string;
  paragraphs: readonly string[];
  /** A formula or a diagram, set in a fixed-width face. */
  figure?: string;
  rows?: readonly NamedItem[];
  layers?: readonly { title: string; text: string; tone: GuideTone }[];
  callout?: GuideCallout;
  /** The screen that works the idea through; the page links to it. */
  link?: { to: string; text: string };
}

export const GUIDE_CONCEPTS: readonly GuideConcept[] = [
  {
    title: '1. The matching-value rule',
    paragraphs: [
      'Each year the engine withdraws what closes the gap between the budget and income — or the required minimum distribution, if that is larger. Withdrawals come from the accounts in the plan’s withdrawal order, and anything drawn beyond the budget is reinvested.',
    ],
    figure: 'required_withdrawal = max(budget − income, RMD)',
  },
  {
    title: '2. Two-phase timeline',
    paragraphs: [
      'Amounts are entered in today’s dollars. Before the retirement year they escalate with inflation while wages, contributions and growth build the savings; from the retirement year on, each year is simulated in full — income, budget, taxes, required distributions, withdrawals and growth.',
    ],
    figure:
      'today ---- Phase 1: Escalate ----> retirement ---- Phase 2: Simulate ----> end\n' +
      '  amounts grow with inflation,        each year: income, budget, taxes,\n' +
      '  savings build from work             RMDs, withdrawals, growth',
    callout: {
      tone: 'amber',
      title: 'Running out of investments ≠ failure',
      text: 'When the accounts are empty, Social Security, pensions and annuities still pay. The plan shows the year the investments run out and how much of the budget guaranteed income still covers — often the essentials.',
    },
  },
  {
    title: '3. The three control levers',
    paragraphs: [
      'Three settings move the outcome most. Try them together on the What If Explorer before changing the plan.',
    ],
    rows: [
      ['Retirement Year', 'Each year of work adds savings and takes a year off the years to fund.'],
      ['Rate of Return', 'The plan’s target return, less fees, unless an account sets its own mix or rate.'],
      [
        'Annual Inflation',
        'Carries every today’s-dollar amount to its year, so it buys the same then as it does now; the display toggle shows figures either way.',
      ],
    ],
    link: { to: '/what-if', text: 'What If Explorer' },
  },
  {
    title: '4. The rate model — how the engine picks a rate',
    paragraphs: ['For each account, cost and year, the most specific layer that is set decides the rate:'],
    layers: [
      {
        title: 'Layer 1 — Plan default',
        tone: 'blue',
        text: 'The plan’s target return and inflation rate, used wherever nothing more specific is set.',
      },
      {
        title: 'Layer 2 — Domain override',
        tone: 'teal',
        text: 'A rate for one kind of money: an account’s own mix (its glidepath or allocation at the asset-class rates) or own return, the health inflation rate for medical costs, and each child’s or dependant’s cost inflation.',
      },
      {
        title: 'Layer 3 — Per-item toggle (inflation only)',
        tone: 'amber',
        text: 'Each budget line and vehicle expense says whether it grows with inflation at all; the uniform budget inflation mode grows every line instead.',
      },
    ],
    callout: {
      tone: 'teal',
      title: 'Why health inflation matters',
      text: 'Medical costs have long risen faster than prices in general. Medical lines grow at the health inflation rate (5.5% unless you change it), so over a 30-year horizon they can double in share of the budget.',
    },
  },
  {
    title: '5. The Roth conversion lever — the tax-bomb defuser',
    paragraphs: [
      'Pre-tax accounts must be drawn once required distributions start, often in the highest-tax years of retirement. Converting some to Roth in the low-income years before then pays the tax at a lower rate. The Roth Conversion screen weighs the tax now against the tax and Medicare surcharges later.',
    ],
    rows: [
      [
        'Why the bomb builds',
        'Pre-tax balances keep growing untaxed until required distributions force them out, stacked on Social Security and pensions.',
      ],
      [
        'The surviving-spouse trap',
        'After a death the survivor files single: the same distributions fall in narrower brackets and lower surcharge thresholds.',
      ],
      [
        'The fix',
        'Convert up to a chosen bracket or surcharge tier each year between retirement and the first required distribution.',
      ],
    ],
    callout: {
      tone: 'amber',
      text: 'Conversions raise the income Medicare looks back on: a conversion at 63 or later can raise Part B and D premiums two years on. The conversion strategies can stop at an IRMAA tier for that reason.',
    },
    link: { to: '/roth-conversion', text: 'Roth Conversion' },
  },
  {
    title: '6. Essentials vs. Discretionary — the tag that changes everything',
    paragraphs: [
      'Each budget line is essential or discretionary. Essentials are what guaranteed income should cover and what spending policies protect when markets fall; discretionary spending is what gives way.',
    ],
  },
  {
    title: '7. Two ways to ask the retirement question',
    paragraphs: [
      '“When can we retire on this budget?” keeps spending fixed and moves the date. “How much can we spend if we retire then?” keeps the date and solves for spending — the Living Standard screen. Keep two plan files, one for each answer, and put them side by side on Compare.',
    ],
    link: { to: '/living-standard', text: 'Living Standard' },
  },
];

export const ANNUAL_UPDATE_ROUTINE =
  'Once a year: update balances on Assets, check income and the budget, load the new tax year’s reference data, then read Plan Health for anything new.';

export const PRE_RETIREMENT_CALLOUT = {
  title: 'Plan Health flags catch most of these automatically.',
  text: 'A missing contribution, a pre-Medicare gap or an unused catch-up shows up as a finding on Plan Health, with a link to where it is fixed.',
} as const;

/** The printed reference's own texts: its cover, contents and the plan-checks pointer. */
export const HELP_REFERENCE = {
  aboutDocument:
    'Year-by-year retirement modeling — taxes, RMDs, Social Security, IRMAA, and more. Complete Help & Guide content covering what the app does, core concepts, setup order, pre-retirement guidance, plan checks, and a full glossary of terms.',
  disclaimer: 'For planning purposes only — not financial advice.',
  contents: [
    ['About This App', "What this tool does and doesn't; how your data is stored"],
    ['What This App Does', 'Complete feature inventory — every capability explained'],
    ['Key Concepts', 'Ideas that make everything else make sense'],
    ['Quick Start', 'Recommended setup order, advanced features, knob interactions'],
    ['Pre-Retirement Guide', 'When & why to use each mid-career feature'],
    ['Plan Checks Reference', 'Where to find the full checklist in the app'],
    ['Glossary', 'Plain-English definitions for all acronyms and tax terms'],
  ] as readonly NamedItem[],
  featuresNote: 'A complete retirement-planning workbench. All features below are live and wired into the engine.',
  planChecks: [
    'Plan Health runs every check over the plan and its projection each time the plan changes, and lists only the ones that fire, each with the screen where it is fixed.',
    'The complete list of checks — every rule, its severity, when it fires and the suggested fix — is a screen of the program, and the full report can print it as its Rules List Reference section.',
  ],
  planChecksWhere: {
    title: 'Where to find it: Analysis → Rules List Reference',
    text: 'It lists every rule in three groups — plan setup, setting interactions and projection outcomes — and has a Generate Report button.',
  },
  planChecksWhy: {
    title: 'Why the list stays in the program',
    text: 'The rules grow with each release of Vel; the screen always shows the checks of the version you run, where a printed copy would go out of date.',
  },
  glossaryIntro: 'Plain-English definitions for the acronyms and tax terms used in the app and its reports.',
} as const;

// The What If Explorer's tabs in selector order, each with its help.

export type WhatIfTabKey =
  | 'levers'
  | 'monteCarlo'
  | 'historical'
  | 'trustFund'
  | 'relocate'
  | 'affordability'
  | 'survivor'
  | 'longevity'
  | 'earlyRetirement'
  | 'incomeShock'
  | 'inflationDecade';

export interface WhatIfTab {
  key: WhatIfTabKey;
  label: string;
  helpTitle: string;
  help: string[];
}

export const WHATIF_TABS: WhatIfTab[] = [
  {
    key: 'levers',
    label: 'Levers',
    helpTitle: 'What-If levers',
    help: [
      'The levers override the retirement year, spending, return, inflation, the Social Security COLA and the OBBBA senior bonus on a throw-away copy of the plan; the dashed line is the scenario and the solid line the saved plan.',
      'Nothing changes until "Apply to plan"; "Reset to plan" snaps the levers back. Moving the retirement year keeps the plan’s last year and ends the wages with the old retirement. Rate-model details stay on their own screens (Settings, Medical, Assets).',
    ],
  },
  {
    key: 'monteCarlo',
    label: 'Monte Carlo',
    helpTitle: 'Monte Carlo stress test',
    help: [
      'Many randomised market paths show how sensitive the plan is to the order of returns, not just their average.',
      'Read the bands and the success measures as a lens on risk, not a guarantee. Every path re-runs the whole plan, taxes included, in a background worker. The settings here are saved with the plan and used by every screen that shows Monte Carlo results.',
    ],
  },
  {
    key: 'historical',
    label: 'Historical backtest',
    helpTitle: 'Historical backtest',
    help: [
      'Replays the plan through real market and inflation sequences, one cohort per start year of the record, and shows the hardest start years.',
      'Best read beside Monte Carlo: Monte Carlo shuffles blocks of history, this keeps each era intact. Read-only.',
    ],
  },
  {
    key: 'trustFund',
    label: 'Trust-fund shortfall',
    helpTitle: 'Trust-fund shortfall',
    help: [
      'Two halves: the upper ladder is read-only and writes nothing; the lower setting is a plan assumption, saved to the plan until it is switched off.',
      'No depth of cut carries a likelihood: the trustees’ figures are arithmetic under unchanged law, not a forecast.',
    ],
  },
  {
    key: 'relocate',
    label: 'Relocate',
    helpTitle: 'Relocate comparison',
    help: ['Compares the plan under other states’ tax and cost of living.'],
  },
  {
    key: 'affordability',
    label: 'Affordability',
    helpTitle: 'Affordability check',
    help: ['Compares the plan with a modest local cost floor for the state and household size.'],
  },
  {
    key: 'survivor',
    label: 'Survivor stress',
    helpTitle: 'Survivor stress test',
    help: [
      'One spouse dies during the plan: explore the survivor’s income, tax and IRMAA cliff before committing a survivor scenario.',
      'The two buttons that model the death and adopt a conversion pace change the plan; everything else is read-only. This is not a life-insurance recommendation by itself.',
    ],
  },
  {
    key: 'longevity',
    label: 'Longevity stress',
    helpTitle: 'Longevity stress test',
    help: [
      'Extends the horizon until the youngest person reaches the age picked and re-runs the plan; the horizon is never shortened, and a plan holds at most 60 years. Read-only.',
    ],
  },
  {
    key: 'earlyRetirement',
    label: 'Forced retirement',
    helpTitle: 'Forced retirement stress test',
    help: [
      'Pulls retirement earlier, as after a layoff or a health setback: fewer working and saving years, wages that stop sooner, and the same end year. Social Security, pensions and other income keep their start dates. Read-only.',
    ],
  },
  {
    key: 'incomeShock',
    label: 'Income shock',
    helpTitle: 'Income shock stress test',
    help: [
      'Employment income stops for a stretch and restarts, often at lower pay, while the retirement year stays; what matters is the permanent cost. Severance or a disability benefit is modelled as non-wage income (no payroll tax, not counted by the Social Security earnings test). Read-only.',
    ],
  },
  {
    key: 'inflationDecade',
    label: 'Inflation decade',
    helpTitle: 'Inflation decade stress test',
    help: [
      'Raises both inflation and the Social Security COLA to 8.75% a year for a window into retirement, then back to the plan’s own rates, and compares the outcomes in today’s dollars. The window cannot start in the first retirement year: the rate schedules give that year and the working years the same slot. Read-only.',
    ],
  },
];

/** The tab a `tab` query value names; a missing or unknown value is the levers tab. */
/**
 * The tab an address opens: the one it names when that tab is built (`built`, every
 * tab when not given), else
 * Levers, so a link to a tab not offered yet never shows its title or help over another.
 */
export function whatIfTabOf(value: string | null, built: (key: WhatIfTabKey) => boolean = () => true): WhatIfTabKey {
  const named = WHATIF_TABS.find((t) => t.key === value)?.key;
  return named && built(named) ? named : 'levers';
}

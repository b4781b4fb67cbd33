// Filtering the example plans on the Start a Plan hub, and each example's card styling.
import type { ExamplePlanMeta } from '../../core/plan';

export const HOUSEHOLDS = ['Married', 'Single', 'Head of Household', 'Married Filing Separately'] as const;
export const STAGES = ['Pre-retirement', 'Retired'] as const;

export interface ExampleFilter {
  query: string;
  households: string[];
  stages: string[];
  state: string;
}

export const NO_EXAMPLE_FILTER: ExampleFilter = { query: '', households: [], stages: [], state: 'all' };

export function isFiltering(f: ExampleFilter): boolean {
  return f.query !== '' || f.households.length > 0 || f.stages.length > 0 || f.state !== 'all';
}

export function filterExamples(metas: readonly ExamplePlanMeta[], f: ExampleFilter): ExamplePlanMeta[] {
  const q = f.query.trim().toLowerCase();
  return metas.filter(
    (m) =>
      (!q || [m.title, m.description, ...m.tags, m.household, m.stage, m.state].join(' ').toLowerCase().includes(q)) &&
      (f.households.length === 0 || f.households.includes(m.household)) &&
      (f.stages.length === 0 || f.stages.includes(m.stage)) &&
      (f.state === 'all' || f.state === m.state),
  );
}

export function exampleStates(metas: readonly ExamplePlanMeta[]): string[] {
  return [...new Set(metas.map((m) => m.state))].sort();
}

export function toggled(list: readonly string[], value: string): string[] {
  return list.includes(value) ? list.filter((v) => v !== value) : [...list, value];
}

export interface ExampleCardStyle {
  border: string;
  background: string;
  badge: string;
  badgeClass: string;
  short: string;
  features: string[];
}

const S = (
  border: string,
  background: string,
  badge: string,
  badgeClass: string,
  short: string,
  features: string[],
): ExampleCardStyle => ({ border, background, badge, badgeClass, short, features });

export const EXAMPLE_CARD_STYLES: Readonly<Record<string, ExampleCardStyle>> = {
  'single-retiree': S(
    '#3b82f6',
    '#eff6ff',
    'Pre-Retirement',
    'bg-blue-100 text-blue-800',
    'One person a few years from retiring, with savings in every kind of account.',
    ['Single filer', 'Social Security claim timing', 'Withdrawal order'],
  ),
  'age-gap-couple': S(
    '#10b981',
    '#ecfdf5',
    'Age-Gap Couple',
    'bg-emerald-100 text-emerald-800',
    'A couple a decade apart in age, so Medicare, claiming and survivor years fall at different times.',
    ['Staggered Medicare', 'Spousal benefits', 'Long survivor years'],
  ),
  'pension-couple': S(
    '#8b5cf6',
    '#f5f3ff',
    'Pension Income',
    'bg-violet-100 text-violet-800',
    'A couple whose defined-benefit pensions cover most of their spending.',
    ['Pension with survivor option', 'Guaranteed income coverage', 'Lower withdrawal need'],
  ),
  'va-veteran-couple': S(
    '#f59e0b',
    '#fffbeb',
    'Veteran Benefits',
    'bg-amber-100 text-amber-800',
    'A veteran household with disability compensation and VA health care.',
    ['VA disability income', 'Tax-free benefits', 'VA copays'],
  ),
  'comprehensive-couple': S(
    '#0891b2',
    '#ecfeff',
    'Full-Feature Demo',
    'bg-cyan-100 text-cyan-800',
    'A couple that uses nearly every part of the plan: business income, trusts, rentals and cards.',
    ['Every data screen filled', 'Trusts and heirs', 'Rental and equity grants', 'Bequest goal'],
  ),
  'fire-early-retiree': S(
    '#0d9488',
    '#f0fdfa',
    'Early Retirement',
    'bg-teal-100 text-teal-800',
    'An early retiree bridging the years before penalty-free withdrawals and Medicare.',
    ['Marketplace coverage', 'Roth conversion ladder', 'Long horizon'],
  ),
  'head-of-household-parent': S(
    '#db2777',
    '#fdf2f8',
    'Head of Household',
    'bg-pink-100 text-pink-800',
    'A single parent filing as head of household with a child at home.',
    ['Head-of-household brackets', 'Child costs', 'Survivor protection'],
  ),
  'mfs-couple': S(
    '#4f46e5',
    '#eef2ff',
    'Filing Separately',
    'bg-indigo-100 text-indigo-800',
    'A married couple who file separate returns, and what that costs them.',
    ['Separate brackets', 'Social Security taxation', 'IRMAA thresholds'],
  ),
  'later-life-parent': S(
    '#ea580c',
    '#fff7ed',
    'Family Benefits',
    'bg-orange-100 text-orange-800',
    'Parents with a young child when they claim Social Security, so family benefits apply.',
    ["Child's benefits", 'Family maximum', 'Education costs'],
  ),
  'survivor-early-claim-widow': S(
    '#7c3aed',
    '#f5f3ff',
    'Survivor Rules',
    'bg-violet-100 text-violet-800',
    'A widow choosing between her own benefit and her survivor benefit.',
    ['Survivor benefit at 60', 'Switching benefits', 'Single filer'],
  ),
  'survivor-scenario-couple': S(
    '#475569',
    '#f8fafc',
    'Survivor Scenario',
    'bg-slate-200 text-slate-800',
    'A couple whose plan models one spouse dying early.',
    ['Survivor scenario', 'Filing-status change', 'IRMAA for the survivor'],
  ),
  'high-net-worth-trusts': S(
    '#a16207',
    '#fefce8',
    'High Net Worth',
    'bg-yellow-100 text-yellow-800',
    'A wealthy couple with trusts, lifetime gifts and an estate-tax exposure.',
    ['Trusts', 'Lifetime gifts', 'Estate tax', 'Charitable giving'],
  ),
  'railroad-retirement-couple': S(
    '#0f766e',
    '#f0fdfa',
    'Railroad Retirement',
    'bg-teal-100 text-teal-800',
    'A rail worker whose retirement benefit replaces Social Security.',
    ['Railroad retirement tiers', 'Spousal annuity', 'Tax treatment'],
  ),
  'rental-landlord-couple': S(
    '#c2410c',
    '#fff7ed',
    'Rental Income',
    'bg-orange-100 text-orange-800',
    'Landlords with rental property income, depreciation and a planned sale.',
    ['Rental cash flow', 'Depreciation recapture', 'Property sale'],
  ),
  'tech-equity-comp': S(
    '#0284c7',
    '#f0f9ff',
    'Equity Compensation',
    'bg-sky-100 text-sky-800',
    'A tech worker with stock units, options and a purchase plan.',
    ['Vesting schedule', 'Option exercises', 'Concentrated stock'],
  ),
  'texas-itemized-deductions': S(
    '#dc2626',
    '#fef2f2',
    'No Income Tax',
    'bg-red-100 text-red-800',
    'A household in a state without income tax that itemises its deductions.',
    ['No state income tax', 'Itemised deductions', 'Property tax'],
  ),
  'claim-and-convert-couple': S(
    '#7c3aed',
    '#f5f3ff',
    'Claim + Convert',
    'bg-violet-100 text-violet-800',
    'A couple weighing delayed claiming against Roth conversions in the gap years.',
    ['Claim ages', 'Roth conversions', 'Bracket room'],
  ),
  'hsa-hdhp-saver': S(
    '#059669',
    '#ecfdf5',
    'HSA / HDHP',
    'bg-emerald-100 text-emerald-800',
    'A saver with a high-deductible health plan and a health savings account.',
    ['HSA contributions', 'Medical withdrawals', 'Triple tax advantage'],
  ),
  'college-bound-kids': S(
    '#c026d3',
    '#fdf4ff',
    'Children & Education',
    'bg-fuchsia-100 text-fuchsia-800',
    'Parents saving in 529 plans for children headed to college.',
    ['529 accounts', 'Tuition years', 'Roth rollover'],
  ),
  'sandwich-generation': S(
    '#e11d48',
    '#fff1f2',
    'Sandwich Generation',
    'bg-rose-100 text-rose-800',
    'A couple supporting both their children and an ageing parent.',
    ['Dependent support', 'Children at home', 'Care costs'],
  ),
  'flowthru-root-couple': S(
    '#059669',
    '#ecfdf5',
    'FlowThru · root',
    'bg-emerald-100 text-emerald-800',
    'A couple whose estate flows into linked plans for their heirs.',
    ['Heirs and trusts', 'Linked heir plans', 'Estate flow'],
  ),
  'flowthru-heir-avery': S(
    '#dc2626',
    '#fef2f2',
    'FlowThru · heir',
    'bg-red-100 text-red-800',
    "An heir's own plan, starting from what the root couple leaves.",
    ['Inherited accounts', 'Ten-year rule', 'Linked to the root plan'],
  ),
};

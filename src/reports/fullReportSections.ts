// The full report's sections as the Reports screen offers them: each section's page
// heading, its picker label and group, and the rules for reading and changing the
// selection kept in the address (`sections=cover,headline,…`), and the plan's settings
// as the assumptions section lists them.
import type { Plan, RateSchedule } from '../core/generated/plan';
import { pdfPercent } from '../screens/results/format';
import { constantRate, realReturn } from '../screens/settings/planModel';

export const fullReportTitle = (planName: string) => `${planName} — Full Report`;

export type SectionGroup = 'overview' | 'charts' | 'strategy' | 'plan-details' | 'analysis';

export interface FullReportSection {
  id: string;
  /** The title of the section's page head and its line on the cover. */
  heading: string;
  /** The checkbox label on the Reports screen. */
  label: string;
  group: SectionGroup;
  isDefault: boolean;
}

/** The sections this build writes, in document order. */
export const FULL_REPORT_SECTIONS: readonly FullReportSection[] = [
  { id: 'cover', heading: 'Plan cover', label: 'Cover page', group: 'overview', isDefault: true },
  { id: 'headline', heading: 'Bottom line', label: 'Bottom-line summary', group: 'overview', isDefault: true },
  { id: 'assumptions', heading: 'Plan assumptions', label: 'Plan assumptions', group: 'overview', isDefault: true },
  {
    id: 'chart-networth',
    heading: 'Net worth over time',
    label: 'Chart: Net worth',
    group: 'charts',
    isDefault: false,
  },
  {
    id: 'chart-investments',
    heading: 'Investments by bucket',
    label: 'Chart: Investments by bucket',
    group: 'charts',
    isDefault: false,
  },
  {
    id: 'chart-income',
    heading: 'Income by source',
    label: 'Chart: Income by source',
    group: 'charts',
    isDefault: false,
  },
  {
    id: 'chart-budget-vs-income',
    heading: 'Budget vs income',
    label: 'Chart: Budget vs income',
    group: 'charts',
    isDefault: false,
  },
  { id: 'chart-budget-mix', heading: 'Budget mix', label: 'Chart: Budget mix', group: 'charts', isDefault: false },
  { id: 'chart-taxes', heading: 'Taxes by year', label: 'Chart: Taxes by year', group: 'charts', isDefault: false },
  {
    id: 'chart-mc',
    heading: 'Monte Carlo bands',
    label: 'Chart: Monte Carlo bands',
    group: 'charts',
    isDefault: false,
  },
  {
    id: 'chart-homes-value',
    heading: 'Home values over time',
    label: 'Chart: Home values',
    group: 'charts',
    isDefault: false,
  },
  {
    id: 'chart-rentals-value',
    heading: 'Rental values over time',
    label: 'Chart: Rental values',
    group: 'charts',
    isDefault: false,
  },
  {
    id: 'chart-vehicles-value',
    heading: 'Vehicle values over time',
    label: 'Chart: Vehicle values',
    group: 'charts',
    isDefault: false,
  },
  {
    id: 'chart-medical-cost',
    heading: 'Medical costs over time',
    label: 'Chart: Medical costs',
    group: 'charts',
    isDefault: false,
  },
  {
    id: 'chart-individuals-ages',
    heading: 'Individual ages over time',
    label: 'Chart: Individual ages',
    group: 'charts',
    isDefault: false,
  },
  {
    id: 'accumulation',
    heading: 'Accumulation',
    label: 'Accumulation (pre-retirement)',
    group: 'strategy',
    isDefault: true,
  },
  {
    id: 'roth-conversion',
    heading: 'Roth Conversion Strategy',
    label: 'Roth conversion',
    group: 'strategy',
    isDefault: false,
  },
  {
    id: 'withdrawal-strategy',
    heading: 'Withdrawal Strategy',
    label: 'Withdrawal strategy',
    group: 'strategy',
    isDefault: false,
  },
  {
    id: 'spending-guardrails',
    heading: 'Spending Guardrails',
    label: 'Spending guardrails card',
    group: 'strategy',
    isDefault: false,
  },
  {
    id: 'ss-optimizer',
    heading: 'Social Security Optimizer',
    label: 'SS optimizer',
    group: 'strategy',
    isDefault: false,
  },
  {
    id: 'retirement-timing',
    heading: 'Retirement Timing Analysis',
    label: 'Retirement timing',
    group: 'strategy',
    isDefault: false,
  },
  { id: 'bequest', heading: 'Bequest projection', label: 'Bequest projection', group: 'strategy', isDefault: false },
  { id: 'individuals', heading: 'Individuals', label: 'Individuals', group: 'plan-details', isDefault: false },
  {
    id: 'family-commitments',
    heading: 'Family, Education & Support',
    label: 'Family, education & support',
    group: 'plan-details',
    isDefault: false,
  },
  { id: 'cash', heading: 'Cash accounts', label: 'Cash accounts', group: 'plan-details', isDefault: false },
  { id: 'investments', heading: 'Assets', label: 'Assets', group: 'plan-details', isDefault: false },
  {
    id: 'policies',
    heading: 'Insurance policies',
    label: 'Insurance policies',
    group: 'plan-details',
    isDefault: false,
  },
  { id: 'homes', heading: 'Homes', label: 'Homes', group: 'plan-details', isDefault: false },
  { id: 'rentals', heading: 'Rental properties', label: 'Rental properties', group: 'plan-details', isDefault: false },
  { id: 'vehicles', heading: 'Vehicles', label: 'Vehicles', group: 'plan-details', isDefault: false },
  { id: 'medical', heading: 'Medical insurance', label: 'Medical insurance', group: 'plan-details', isDefault: false },
  { id: 'ltc', heading: 'Long-term care scenarios', label: 'LTC scenarios', group: 'plan-details', isDefault: false },
  { id: 'income', heading: 'Income streams', label: 'Income streams', group: 'plan-details', isDefault: false },
  { id: 'budget', heading: 'Budget', label: 'Budget', group: 'plan-details', isDefault: false },
  { id: 'taxes', heading: 'Taxes', label: 'Taxes', group: 'plan-details', isDefault: false },
  { id: 'notes', heading: 'Notes', label: 'Notes', group: 'plan-details', isDefault: false },
  { id: 'settings', heading: 'Plan settings', label: 'Plan settings', group: 'plan-details', isDefault: false },
  {
    id: 'estate',
    heading: 'Estate Planning',
    label: 'Estate, heirs & legacy',
    group: 'plan-details',
    isDefault: false,
  },
  {
    id: 'at-death',
    heading: 'At-Death Checklist',
    label: 'At-Death Checklist',
    group: 'plan-details',
    isDefault: false,
  },
  {
    id: 'survivor-stress',
    heading: 'Survivor IRMAA Stress Test',
    label: 'Survivor IRMAA stress test',
    group: 'analysis',
    isDefault: false,
  },
  {
    id: 'historical-backtest',
    heading: 'Historical backtest',
    label: 'Historical backtest',
    group: 'analysis',
    isDefault: false,
  },
  {
    id: 'projection',
    heading: 'Year-by-year projection',
    label: 'Year-by-year projection',
    group: 'analysis',
    isDefault: true,
  },
  { id: 'checklist', heading: 'Plan checklist', label: 'Plan checklist', group: 'analysis', isDefault: true },
  {
    id: 'checklist-reference',
    heading: 'Rules List Reference',
    label: 'Checklist reference',
    group: 'analysis',
    isDefault: false,
  },
  {
    id: 'help-guide',
    heading: 'Help & Guide Reference',
    label: 'Help & Guide reference',
    group: 'analysis',
    isDefault: false,
  },
];

export const SECTION_GROUPS: readonly { id: SectionGroup; label: string }[] = [
  { id: 'overview', label: 'Overview' },
  { id: 'charts', label: 'Charts' },
  { id: 'strategy', label: 'Strategy' },
  { id: 'plan-details', label: 'Plan Details' },
  { id: 'analysis', label: 'Analysis' },
];

const byId = new Map(FULL_REPORT_SECTIONS.map((s) => [s.id, s]));
const OFFERED = FULL_REPORT_SECTIONS.map((s) => s.id);

export const DEFAULT_SECTION_IDS: readonly string[] = FULL_REPORT_SECTIONS.filter((s) => s.isDefault).map((s) => s.id);

export function sectionById(id: string): FullReportSection | undefined {
  return byId.get(id);
}

/**
 * The selection the `sections` parameter names: every offered section when it is
 * absent, none when it is empty; empty pieces, repeats and ids this build does not
 * offer are dropped, and the order written is kept.
 */
export function parseSections(param: string | null): string[] {
  if (param === null) return [...OFFERED];
  const out: string[] = [];
  for (const piece of param.split(',')) {
    const id = piece.trim();
    if (byId.has(id) && !out.includes(id)) out.push(id);
  }
  return out;
}

/** Ticking a section: taken out when chosen, else added last. */
export function toggleSection(selection: readonly string[], id: string): string[] {
  return selection.includes(id) ? selection.filter((s) => s !== id) : [...selection, id];
}

export function groupSectionIds(group: SectionGroup): string[] {
  return FULL_REPORT_SECTIONS.filter((s) => s.group === group).map((s) => s.id);
}

/** A group's button: chooses the whole group when any of it is unchosen, else clears the group. */
export function toggleGroup(selection: readonly string[], group: SectionGroup): string[] {
  const ids = groupSectionIds(group);
  if (ids.every((id) => selection.includes(id))) return selection.filter((s) => !ids.includes(s));
  return [...selection, ...ids.filter((id) => !selection.includes(id))];
}

/** The cover's list: the headings of the kept sections other than the cover, in document order. */
export function coverLabels(kept: readonly string[]): string[] {
  return FULL_REPORT_SECTIONS.filter((s) => s.id !== 'cover' && kept.includes(s.id)).map((s) => s.heading);
}

/** The skip notice's list: the picker labels of the sections left out. */
export function skippedLabels(empty: readonly string[]): string[] {
  return empty.map((id) => byId.get(id)?.label ?? id);
}

export interface AssumptionGroup {
  /** None for the plan's own settings, listed first. */
  group: string | null;
  rows: { label: string; value: string }[];
}

const rate = (s: RateSchedule) => {
  const c = constantRate(s);
  return c === null ? 'per-year schedule' : pdfPercent(c);
};

/** The assumptions section's rows: the plan's own settings, then the setup summary by report group. */
export function assumptionRows(
  plan: Plan,
  horizonEndYear: number,
  setup: { group: string; label: string; value: string }[],
  groups: string[],
): AssumptionGroup[] {
  const r = plan.retirement;
  const rr = realReturn(r.targetReturn, r.inflation);
  const real = rr === null ? 'varies by year' : pdfPercent(rr);
  const own = [
    { label: 'Retirement start year', value: String(r.startYear) },
    { label: 'Planning horizon', value: `${r.horizonYears} years (through ${horizonEndYear})` },
    { label: 'Target rate of return', value: rate(r.targetReturn) },
    { label: 'Inflation rate', value: rate(r.inflation) },
    { label: 'Social Security COLA', value: rate(r.socialSecurityCola) },
    { label: 'Real return (ROR − inflation)', value: real },
    { label: 'Budget inflation mode', value: r.budgetInflationMode },
    { label: 'Tax filing status', value: plan.taxes.filingStatus },
    { label: 'Tax state', value: plan.taxes.state },
  ];
  const grouped = groups
    .map((group) => ({
      group,
      rows: setup.filter((row) => row.group === group).map(({ label, value }) => ({ label, value })),
    }))
    .filter((g) => g.rows.length > 0);
  return [{ group: null, rows: own }, ...grouped];
}

// The charitable giving comparison: the same yearly gift funded three ways (cash with
// the standard deduction, cash claimed as an itemized deduction, a qualified charitable
// distribution), each a copy of the plan that the core projects. Every row delivers the
// same gift over the same years; only the funding and its tax treatment differ.
import type { VelCore } from '../../core';
import type { BudgetLineItem, FilingStatus, Plan } from '../../core/generated/plan';
import type { RefData } from '../../core/generated/refdata';
import { parseRecord } from '../../core/plan';

export type FundingKind = 'cashStandardDeduction' | 'cashItemized' | 'qcd';

export const QCD_AGE = 70.5;
const DEFAULT_YEARS = 30;

/**
 * Buckets a qualified charitable distribution can come from: an IRA (IRC 408(d)(8)(B)).
 * An employer plan such as a 401(k) cannot make one until it is rolled into an IRA.
 */
export const QCD_BUCKETS = ['traditional-ira', 'sep-ira', 'simple-ira'] as const;

export const NO_ACCOUNT =
  'A qualified charitable distribution comes out of an IRA, and this plan has none. A 401(k) or similar plan would first be rolled into an IRA.';
export const NO_ONE_OLD_ENOUGH =
  'Nobody in this plan reaches the age a qualified charitable distribution becomes available within the projection.';
export const NO_GIFT = 'Enter what you give in a typical year to compare ways of funding it.';

export interface ProjectedTaxCost {
  netTaxCost: number;
  totalTax: number;
  irmaaSurcharge: number;
  acaSubsidy: number;
  terminalBalance: number;
  yearsLasted: number;
  moneyLastedFullHorizon: boolean;
}

export interface FundingRow {
  kind: FundingKind;
  label: string;
  rationale: string;
  cost: ProjectedTaxCost;
  costVsBaseline: number;
  deliveredToCharity: number;
  itemizedVsStandard?: { itemizedTotal: number; standardDeduction: number };
  qcdAmountApplied?: number;
  unavailable?: string;
}

export interface FundingComparison {
  results: FundingRow[];
  annualGift: number;
  years: number;
  unavailableReason: string | null;
  qcdCapPerPerson: number | null;
}

/** The gift the screen starts with: the itemized giving, else the QCD amount, else 0. */
export function initialGift(plan: Plan): number {
  const itemized = plan.taxes.itemizedDeductions.charitableGiving;
  if (itemized > 0) return itemized;
  return plan.retirement.qcd.annualAmount > 0 ? plan.retirement.qcd.annualAmount : 0;
}

/** The per-person cap in force, or null when the reference data gives none. */
export function qcdCap(refData: RefData): number | null {
  const cap = refData.federal.qcdAnnualLimitPerIndividual;
  return typeof cap === 'number' && cap > 0 ? cap : null;
}

/** The part of a gift that can go as a QCD: all of it without a cap, else cap × people. */
export function qcdAmount(gift: number, cap: number | null, people: number): number {
  return cap === null ? gift : Math.min(gift, cap * people);
}

/**
 * Why a QCD is not open to this plan, or null when it is: the plan needs an IRA
 * balance and someone who is 70½ by the projection's end (`ageIn` gives a person's age
 * in a year, from the core).
 */
export function qcdUnavailable(plan: Plan, endYear: number, ageIn: (dateOfBirth: string, year: number) => number) {
  const hasAccount = plan.investments.some(
    (a) => (QCD_BUCKETS as readonly string[]).includes(a.bucket) && a.balance > 0,
  );
  if (!hasAccount) return NO_ACCOUNT;
  if (!plan.individuals.some((p) => ageIn(p.dateOfBirth, endYear) >= QCD_AGE)) return NO_ONE_OLD_ENOUGH;
  return null;
}

const STATUS_KEY: Partial<
  Record<FilingStatus, 'marriedFilingJointly' | 'headOfHousehold' | 'marriedFilingSeparately'>
> = {
  MarriedFilingJointly: 'marriedFilingJointly',
  HeadOfHousehold: 'headOfHousehold',
  MarriedFilingSeparately: 'marriedFilingSeparately',
};

export function standardDeductionOf(refData: RefData, status: FilingStatus): number {
  return refData.federal[STATUS_KEY[status] ?? 'single'].standardDeduction;
}

export const GIFT_LINE_ID = 'charitable-comparison-gift';

export type GiftLine = (amount: number) => BudgetLineItem;

/**
 * The three plan copies. Every copy pays the whole gift out of the household's money as
 * an extra Optional budget line, so every copy gives the same every year. The projection
 * reads a QCD as the part of the year's IRA withdrawals that goes straight to charity,
 * left out of income for each owner of 70½ — so the QCD copy differs only in that
 * up to Q of what it draws for the gift is never taxed. (Cutting the line to G − Q would
 * leave Q in the account: less given, and a comparison of unlike things.)
 */
export function fundingVariants(plan: Plan, gift: number, qcd: number, giftLine: GiftLine): Record<FundingKind, Plan> {
  const add = (p: Plan, lines: BudgetLineItem[]): Plan =>
    lines.length ? { ...p, budget: [...p.budget, ...lines] } : p;
  const taxes = (p: Plan, enabled: boolean, charitableGiving: number): Plan => ({
    ...p,
    taxes: {
      ...p.taxes,
      itemizedDeductions: { ...p.taxes.itemizedDeductions, enabled, charitableGiving },
    },
  });
  const qcdSet = (p: Plan, enabled: boolean, annualAmount: number): Plan => ({
    ...p,
    retirement: { ...p.retirement, qcd: { enabled, annualAmount } },
  });
  const itemizedOn = plan.taxes.itemizedDeductions.enabled;
  const cash = gift > 0 ? [giftLine(gift)] : [];
  const baseline = add(taxes(qcdSet(plan, false, 0), itemizedOn, 0), cash);
  return {
    cashStandardDeduction: baseline,
    cashItemized: taxes(baseline, true, gift),
    qcd: add(taxes(qcdSet(plan, true, qcd), itemizedOn, 0), cash),
  };
}

export function giftLineFor(core: VelCore, amount: number): BudgetLineItem {
  const parsed = parseRecord<BudgetLineItem>(core, 'budgetLineSchema', {
    id: GIFT_LINE_ID,
    category: 'Other',
    description: 'Charitable giving (comparison)',
    amount,
    frequency: 'annual',
    frequencyMultiplier: null,
    weekInterval: null,
    inflationApplies: true,
    priority: 'Optional',
  });
  if (!parsed.ok) throw new Error(parsed.issues.map((i) => i.message).join('; '));
  return parsed.value;
}

const LABELS: Record<FundingKind, [string, string]> = {
  cashStandardDeduction: [
    'Cash, taking the standard deduction',
    'What most households do: the gift leaves spending and changes nothing about tax.',
  ],
  cashItemized: [
    'Cash, claiming it as an itemized deduction',
    'Helps only in a year when itemizing beats the standard deduction.',
  ],
  qcd: [
    'Straight from a retirement account (QCD)',
    'The money never passes through income, so it does not lift the figures behind Medicare premiums or Social Security taxation.',
  ],
};

/**
 * Runs the comparison: `project` gives a plan copy's lifetime tax cost (the core's
 * projection); `ageIn` a person's age in a year.
 */
export function compareFunding(
  core: VelCore,
  plan: Plan,
  refData: RefData,
  gift: number,
  currentYear: number,
  project: (p: Plan) => ProjectedTaxCost,
  ageIn: (dateOfBirth: string, year: number) => number,
): FundingComparison {
  const years = plan.retirement.horizonYears || DEFAULT_YEARS;
  const cap = qcdCap(refData);
  if (!(gift > 0)) return { results: [], annualGift: gift, years, unavailableReason: NO_GIFT, qcdCapPerPerson: cap };
  const q = qcdAmount(gift, cap, plan.individuals.length);
  const unavailable = qcdUnavailable(plan, currentYear + years, ageIn);
  const variants = fundingVariants(plan, gift, q, (amount) => giftLineFor(core, amount));
  const base = project(variants.cashStandardDeduction);
  const itemized = project(variants.cashItemized);
  const qcd = unavailable ? base : project(variants.qcd);
  const d = plan.taxes.itemizedDeductions;
  const row = (kind: FundingKind, cost: ProjectedTaxCost, extra: Partial<FundingRow> = {}): FundingRow => ({
    kind,
    label: LABELS[kind][0],
    rationale: LABELS[kind][1],
    cost,
    costVsBaseline: cost.netTaxCost - base.netTaxCost,
    deliveredToCharity: gift * years,
    ...extra,
  });
  return {
    results: [
      row('cashStandardDeduction', base),
      row('cashItemized', itemized, {
        itemizedVsStandard: {
          itemizedTotal: gift + d.mortgageInterestPaid + d.propertyTaxPaid + d.medicalExpenses,
          standardDeduction: standardDeductionOf(refData, plan.taxes.filingStatus),
        },
      }),
      row('qcd', qcd, { qcdAmountApplied: q, ...(unavailable ? { unavailable } : {}) }),
    ],
    annualGift: gift,
    years,
    unavailableReason: null,
    qcdCapPerPerson: cap,
  };
}

// The Rental property screen's records and checks that are not figures: a new rental,
// its mortgage, improvements and major items, the screen's money form, and the refusals that keep the plan projectable.
import type {
  CostBasisAdjustment,
  MajorItem,
  Plan,
  RentalMortgage,
  RentalProperty,
  RentalSalePlan,
} from '../../core/generated/plan';
import { horizonLastYear } from './housingModel';

export const MAX_RENTALS = 2;
export const FIRST_SALE_YEAR = 2026;
export const RENTAL_WORK_AREAS = ['Core entry', 'Cost basis', 'Sale plan', 'Maintenance', 'Value trend'] as const;
export type RentalWorkArea = (typeof RENTAL_WORK_AREAS)[number];

export const STANDARD_MAJOR_ITEMS: ReadonlyArray<{ name: string; life: number; cost: number }> = [
  { name: 'Roof', life: 25, cost: 15000 },
  { name: 'AC/Heat', life: 15, cost: 8000 },
  { name: 'Paint Ext', life: 10, cost: 5000 },
  { name: 'Paint Int', life: 7, cost: 3000 },
  { name: 'Carpet', life: 10, cost: 4000 },
  { name: 'Stove', life: 15, cost: 1200 },
  { name: 'Range', life: 15, cost: 800 },
  { name: 'Disposal', life: 10, cost: 300 },
  { name: 'Dishwasher', life: 12, cost: 800 },
  { name: 'Refrigerator', life: 13, cost: 1500 },
  { name: 'Washer', life: 11, cost: 700 },
  { name: 'Dryer', life: 13, cost: 700 },
];

/** A record id: the prefix, the creation time in milliseconds and four random base-36 characters. */
export function recordId(prefix: string, nowMs = Date.now()): string {
  const n = crypto.getRandomValues(new Uint32Array(1))[0];
  return `${prefix}-${nowMs}-${n.toString(36).padStart(4, '0').slice(-4)}`;
}

export function newRental(value: number | null, rent: number | null): RentalProperty {
  return {
    id: recordId('rent'),
    description: 'Rental Property',
    addressLine: '',
    cityStateZip: '',
    dateAcquired: null,
    yearBuilt: null,
    ownedBy: 'joint',
    currentValue: value ?? 0,
    costBasis: 200000,
    costBasisAdjustments: [],
    plannedExpenses: [],
    majorItems: [],
    accumulatedDepreciation: 0,
    appreciationRatePerYear: 0.03,
    monthlyRentalIncome: rent ?? 0,
    monthlyRentalExpenses: 0,
    annualTaxes: 4000,
    annualInsurance: 1500,
    annualRepairs: 1200,
    annualHoaFees: 0,
    annualMgmtFees: 0,
    mgmtFeePercent: 0,
    expensesIncreasePercent: 0.01,
    annualRentIncreasePercent: 0,
    rentEscalationRule: { kind: 'inflation' },
    annualDepreciationDeduction: 0,
    mortgage: null,
    incomePassThroughPercent: 1,
    salePlan: null,
  };
}

export function newRentalMortgage(): RentalMortgage {
  return {
    amountFinanced: 0,
    interestRate: 0,
    termYears: 30,
    monthlyPayment: 0,
    payoffYear: null,
    payoffMonth: null,
    currentBalance: null,
  };
}

/** The rent increase and the escalation rule the projection reads from it. */
export function withRentIncrease(r: RentalProperty, rate: number): RentalProperty {
  const stored = Math.max(0, rate);
  return {
    ...r,
    annualRentIncreasePercent: stored,
    rentEscalationRule: stored > 0 ? { kind: 'fixed', ratePerYear: stored } : { kind: 'inflation' },
  };
}

export function newImprovement(year: number): CostBasisAdjustment {
  return {
    id: recordId('cba'),
    description: '',
    year,
    amount: 0,
    dimensions: '',
    additionalSquareFeet: 0,
    comments: '',
  };
}

/** The standard items not yet in the list, none in cash flow. */
export function seededMajorItems(existing: readonly MajorItem[]): MajorItem[] {
  const have = new Set(existing.map((i) => i.name));
  return STANDARD_MAJOR_ITEMS.filter((s) => !have.has(s.name)).map((s) => ({
    id: recordId('mi'),
    name: s.name,
    installYear: null,
    expectedLifeYears: s.life,
    replacementCostTodayDollars: s.cost,
    includeInCashflow: false,
  }));
}

export function newCustomItem(): MajorItem {
  return {
    id: recordId('mi'),
    name: '',
    installYear: null,
    expectedLifeYears: 10,
    replacementCostTodayDollars: 0,
    includeInCashflow: false,
  };
}

export function isStandardItemName(name: string): boolean {
  return STANDARD_MAJOR_ITEMS.some((s) => s.name === name);
}

const WHOLE = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });

/** $1.25M, $350K, $9,600, $-2,400. */
export function formatRentalDollars(v: number): string {
  if (v < 0) return `$-${WHOLE.format(Math.round(-v))}`;
  if (v >= 1_000_000) return `$${(v / 1_000_000).toFixed(2)}M`;
  if (v >= 10_000) return `$${WHOLE.format(Math.round(v / 1000))}K`;
  return `$${WHOLE.format(Math.round(v))}`;
}

/** The header's form of a monthly net: a minus sign before the dollar sign. */
export function formatSignedRentalDollars(v: number): string {
  return v < 0 ? `−${formatRentalDollars(-v)}` : formatRentalDollars(v);
}

/** Why a sale year cannot be taken, or null. */
export function rentalSaleYearProblem(plan: Plan, year: number): string | null {
  const last = horizonLastYear(plan);
  if (year > last) return `The plan ends in ${last}; a sale in ${year} would never happen. Choose ${last} or earlier.`;
  return null;
}

/** The sale plan for a newly entered year: today's value and a 7 % commission. */
export function firstRentalSale(r: RentalProperty, year: number): RentalSalePlan {
  return {
    saleYear: Math.max(FIRST_SALE_YEAR, year),
    // A plan's sale price must be above zero: a rental entered without a value starts at $1.
    expectedSalePriceTodayDollars: r.currentValue > 0 ? r.currentValue : 1,
    salesCommissionRate: 0.07,
  };
}

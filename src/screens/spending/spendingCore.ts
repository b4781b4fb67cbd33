// The spending screens' figures, computed by the core: a year's Required and Optional
// totals and what the Budget screen lists (line amounts, category totals, roll-ups).
import type { VelCore } from '../../core';
import type { YearResult } from '../../core/engine';
import type { BudgetLineItem, FilingStatus, Home, Plan, RentalProperty } from '../../core/generated/plan';
import type { HomeValueChart } from '../../core/generated/projection';

/** The care costs of one projected year that the budget counts as Required. */
export interface YearCareFigures {
  irmaaSurchargeAnnual: number;
  preMedicareOopAnnual: number;
  vaCopayAnnual: number;
  cobraPremiumAnnual: number;
  acaPremiumPaidAnnual: number;
}

export interface BudgetYearTotals {
  requiredAnnual: number;
  optionalAnnual: number;
}

export interface BudgetLineFigures {
  annual: number;
  countsThisYear: boolean;
  retirementAmount: number | null;
  retirementAnnual: number | null;
}

export interface BudgetOverview {
  lines: Record<string, BudgetLineFigures>;
  categories: Record<string, { annualThisYear: number; annualAll: number }>;
  allLinesAnnual: number;
  optionalRanked: Array<{ id: string; annual: number }>;
  retirementAhead: boolean;
  retirementYear: number;
  housing: { expensesAnnual: number; mortgageAnnual: number; rentAnnual: number; totalAnnual: number };
  vehicle: { expensesAnnual: number; carPaymentsAnnual: number; totalAnnual: number };
  medical: {
    premiumsAnnual: number;
    ltcNetAnnual: number;
    preMedicareOopAnnual: number;
    vaCopayAnnual: number;
    cobraAnnual: number;
    acaPremiumPaidAnnual: number;
    totalAnnual: number;
  };
}

/** The care figures of `year` from a projection; none when the projection does not reach it. */
export function yearCareFigures(years: readonly YearResult[] | undefined, year: number): YearCareFigures | null {
  const y = years?.find((r) => r.year === year);
  if (!y) return null;
  return {
    irmaaSurchargeAnnual: y.irmaa?.surchargeAnnual ?? 0,
    preMedicareOopAnnual: y.preMedicareOopAnnual ?? 0,
    vaCopayAnnual: y.vaCopayAnnual ?? 0,
    cobraPremiumAnnual: y.cobraPremiumAnnual ?? 0,
    acaPremiumPaidAnnual: y.acaPremiumPaidAnnual ?? 0,
  };
}

/** The year's Required and Optional spending; null when a step fails. */
export function budgetYearTotals(
  core: VelCore,
  plan: Plan,
  year: number,
  currentYear: number,
  yearFigures: YearCareFigures | null,
): BudgetYearTotals | null {
  try {
    return core.call<BudgetYearTotals>('budgetYearTotals', { plan, year, currentYear, yearFigures });
  } catch {
    return null;
  }
}

export function budgetOverview(
  core: VelCore,
  plan: Plan,
  currentYear: number,
  yearFigures: YearCareFigures | null,
): BudgetOverview | null {
  try {
    return core.call<BudgetOverview>('budgetOverview', { plan, currentYear, yearFigures });
  } catch {
    return null;
  }
}

// ---------------------------------------------------------------------------
// The summary detail levels

export interface BudgetEntryFigures {
  itemized: boolean;
  period: 'monthly' | 'annual';
  perYear: number;
  totalAnnual: number;
  totalLinesAnnual: number;
  allLinesAnnual: number;
  share: number;
  owedDebtAnnual: number;
  housingMonthly: number;
  vehicleMonthly: number;
  owedMonthly: number;
  elsewhereMonthly: number;
  requiredMonthly: number;
  optionalMonthly: number;
  hasEssentials: boolean;
  collapse: {
    any: boolean;
    replacedAnnual: number;
    dated: string[];
    flat: string[];
    retirement: string[];
    paymentMethods: boolean;
    schedules: boolean;
    debtFlags: boolean;
  };
}

export function budgetEntryFigures(core: VelCore, plan: Plan): BudgetEntryFigures {
  return core.call<BudgetEntryFigures>('budgetEntryFigures', { plan });
}

export function writeTotal(core: VelCore, plan: Plan, annual: number, frequency: 'monthly' | 'annual'): Plan {
  return core.call<Plan>('budgetWriteTotal', { plan, annual, frequency });
}

export function writeSplit(core: VelCore, plan: Plan, share: number, frequency: 'monthly' | 'annual'): Plan {
  return core.call<Plan>('budgetWriteSplit', { plan, share, frequency });
}

export type ApplyLineOutcome =
  | { plan: Plan; overstated?: undefined }
  | { plan?: undefined; overstated: { youSaidMonthly: number; listedMonthly: number } };

/** Stores an itemized line and takes it out of the stated total; `overstated` when it does not fit. */
export function applyItemizedLine(core: VelCore, plan: Plan, line: BudgetLineItem, force = false): ApplyLineOutcome {
  return core.call<ApplyLineOutcome>('budgetApplyItemizedLine', { plan, line, force });
}

export function addOwedDebt(core: VelCore, plan: Plan, frequency: 'monthly' | 'annual'): Plan {
  return core.call<Plan>('budgetAddOwedDebt', { plan, frequency });
}

export function collapseToTotals(core: VelCore, plan: Plan, now: string): Plan {
  return core.call<Plan>('budgetCollapseToTotals', { plan, now });
}

// ---------------------------------------------------------------------------
// System-kept lines

// Whether two plan slices hold the same values. The core writes a plan's fields in its
// schema's order, so a slice it did not change compares equal once the plan has been
// through it; at worst one needless update follows.
function sameSlice(a: unknown, b: unknown): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}

/**
 * The plan with its substitute-levy budget line in step with the tax settings, as the
 * core keeps it (the plan's own reference-data overrides applied). The plan itself
 * when its budget needs no change, so an unchanged plan is not projected again.
 */
export function syncAlternativeLocalTaxLine(core: VelCore, plan: Plan, refData?: string): Plan {
  const synced = core.call<Plan>('syncAlternativeLocalTaxLine', { plan, ...(refData ? { refData } : {}) });
  return sameSlice(synced.budget, plan.budget) ? plan : { ...plan, budget: synced.budget };
}

/**
 * The plan with each person's system Medicare lines in step with their coverage and
 * the published Part B premium of the reference data, as the core keeps them. The plan
 * itself when nothing changes.
 */
export function syncMedicareLines(core: VelCore, plan: Plan, refData?: string): Plan {
  const synced = core.call<Plan>('syncMedicareLines', { plan, ...(refData ? { refData } : {}) });
  return sameSlice(synced.medical, plan.medical) ? plan : { ...plan, medical: synced.medical };
}

// ---------------------------------------------------------------------------
// Vehicles

export interface VehiclesOverview {
  count: number;
  currentValue: number;
  monthlyPayments: number;
  paymentsAnnual: number;
  lastPayoffYear: number | null;
  allPayoffsSet: boolean;
  anyPaying: boolean;
  perVehicle: Record<string, { expensesAnnual: number }>;
  combined: Array<{
    description: string;
    frequency: string;
    mixed: boolean;
    priority: 'Required' | 'Optional';
    annual: number;
    monthly: number;
    sources: string[];
  }>;
  expensesAnnual: number;
  combinedAnnual: number;
  thisYear: { expensesAnnual: number; carPaymentsAnnual: number; totalAnnual: number };
}

export function vehiclesOverview(core: VelCore, plan: Plan, currentYear: number): VehiclesOverview | null {
  try {
    return core.call<VehiclesOverview>('vehiclesOverview', { plan, currentYear });
  } catch {
    return null;
  }
}

// ---------------------------------------------------------------------------
// Housing

export interface HomeSalePreview {
  saleYear: number;
  price: number;
  commission: number;
  payoff: number;
  netProceeds: number;
  adjustments: number;
  adjustedBasis: number;
  gain: number;
  exclusion: number;
  taxableGain: number;
  estimatedTax: number;
}

/** The planned sale as the screen previews it from the record alone; null without a sale. */
export function homeSalePreview(
  core: VelCore,
  home: Home,
  currentYear: number,
  filingStatus: FilingStatus,
): HomeSalePreview | null {
  return core.call<HomeSalePreview | null>('homeSalePreview', { home, currentYear, filingStatus });
}

export interface HomeValueRow {
  year: number;
  sold: boolean;
  value: number;
  monthlyAfterSale: number;
}

/** The home's value year by year from the current year, and the rent after a sale. */
export function homeValueTable(
  core: VelCore,
  home: Home,
  currentYear: number,
): { lastYear: number; rows: HomeValueRow[] } {
  return core.call('homeValueTable', { home, currentYear });
}

// ---------------------------------------------------------------------------
// Frequencies, medical lines and rentals

/** Payments a year of a frequency; null when it has no fixed count. */
export function timesPerYear(core: VelCore, frequency: string, weekInterval?: number | null): number | null {
  return core.call<{ timesPerYear: number | null }>('timesPerYear', {
    frequency,
    ...(weekInterval ? { weekInterval } : {}),
  }).timesPerYear;
}

export interface MedicalLineCost {
  bucket: 'combined' | 'individual1' | 'individual2';
  description: string;
  priority: string;
  annual: number;
}

/** The medical lines the projection charges in `year`, inflated to it. */
export function medicalCostsForYear(
  core: VelCore,
  plan: Plan,
  year: number,
  currentYear: number,
): { totalAnnual: number; byLine: MedicalLineCost[] } {
  return core.call('medicalCostsForYear', { plan, year, currentYear });
}

export interface RentalYearFigures {
  year: number;
  value: number;
  marketValue: number | null;
  repairs: number | null;
  sold: boolean;
  afterSale: boolean;
}

export interface RentalSalePreview {
  saleYear: number;
  price: number;
  adjustments: number;
  totalBasis: number;
  depreciation: number;
  commission: number;
  adjustedBasis: number;
  gain: number;
  recaptured: number;
  remainingGain: number;
  recaptureTax: number;
  gainTax: number;
  totalTax: number;
  netCash: number;
}

export interface RentalFigures {
  rentAnnual: number;
  mgmtFeeAnnual: number;
  operatingCostsAnnual: number;
  mortgageAnnual: number;
  expensesAnnual: number;
  netAnnual: number;
  toPlanAnnual: number;
  years: RentalYearFigures[];
  sale: RentalSalePreview | null;
}

/** A rental's cash flow, values and sale preview from the record alone, in today's dollars. */
export function rentalFigures(
  core: VelCore,
  rental: RentalProperty,
  currentYear: number,
  fromYear: number,
  toYear: number,
): RentalFigures {
  return core.call<RentalFigures>('rentalFigures', { rental, currentYear, fromYear, toYear });
}

// ---------------------------------------------------------------------------
// Charts

export interface YearBudget {
  totalAnnual: number;
  requiredAnnual: number;
  optionalAnnual: number;
  byLine: Array<{ id: string; category: string; description: string; annual: number; priority: string }>;
}

/** The year's budget in that year's dollars: the lines and the homes' costs; null when a step fails. */
export function budgetForYear(core: VelCore, plan: Plan, year: number, currentYear: number): YearBudget | null {
  try {
    return core.call<YearBudget>('budgetForYear', { plan, year, currentYear });
  } catch {
    return null;
  }
}

/**
 * The Housing chart's rows from the earliest year a home was bought or built to the end of
 * the horizon: the homes' value, each home's basis and the budget's housing expenses;
 * null when a step fails.
 */
export function homeValueChart(core: VelCore, plan: Plan, currentYear: number): HomeValueChart | null {
  try {
    return core.fn('homeValueChartRows', { plan, currentYear });
  } catch {
    return null;
  }
}

/** For each year, what one of its dollars is worth today under the plan's inflation. */
export function todayDollarFactors(core: VelCore, plan: Plan, currentYear: number, years: number[]): number[] {
  return core.call<number[]>('todayDollarFactors', { plan, currentYear, years });
}

export interface VehicleChart {
  names: string[];
  rows: Array<{ year: number; values: Record<string, number | null>; payments: number; expenses: number }>;
}

/** Each owned vehicle's depreciated value and all vehicles' payments and running costs, year by year. */
export function vehicleChartRows(core: VelCore, plan: Plan, currentYear: number, toYear: number): VehicleChart {
  return core.call<VehicleChart>('vehicleChartRows', { plan, currentYear, toYear });
}

// ---------------------------------------------------------------------------
// One payment figure for the home and the vehicle (the summary levels)

export type HousingKind = 'own' | 'rent';

/** A payment with its optional balance and rate (a fraction), as the summary cards enter it. */
export interface SimplePayment {
  monthly: number;
  balance: number | null;
  rate: number | null;
}

/** Own when the plan holds a home, rent when only a rented home, else none. */
export function housingKind(core: VelCore, plan: Plan): HousingKind | null {
  return core.call<HousingKind | null>('housingKind', { plan });
}

/** At most one home or rented home: one set of boxes can then say which figure is whose. */
export function hasSingleHome(core: VelCore, plan: Plan): boolean {
  return core.call<boolean>('hasSingleHome', { plan });
}

/** The monthly housing payment the Budget screen asks for: every mortgage payment plus the rent. */
export function monthlyHousingPayment(core: VelCore, plan: Plan): number {
  return core.call<number>('monthlyHousingPayment', { plan });
}

export function hasSingleVehicle(core: VelCore, plan: Plan): boolean {
  return core.call<boolean>('hasSingleVehicle', { plan });
}

/** The plan with the home's payment (and a mortgage's balance and rate) written; refuses two homes. */
export function setHomePayment(core: VelCore, plan: Plan, kind: HousingKind, payment: SimplePayment): Plan {
  return core.call<Plan>('setHomePayment', { plan, kind, ...paymentArgs(payment) });
}

// A blank balance or rate is left out: the core reads an absent figure as not given.
function paymentArgs(p: SimplePayment): Record<string, number> {
  const out: Record<string, number> = { monthly: p.monthly };
  if (p.balance !== null) out.balance = p.balance;
  if (p.rate !== null) out.rate = p.rate;
  return out;
}

/** The plan with the vehicle's payment, loan balance and rate written; refuses two vehicles. */
export function setVehiclePayment(core: VelCore, plan: Plan, payment: SimplePayment): Plan {
  return core.call<Plan>('setVehiclePayment', { plan, ...paymentArgs(payment) });
}

// Typed facade over the core's projection engine. The engine runs in the core; these
// functions only name what they send and what comes back.
import type { VelCore } from './index';
import type { Plan } from './generated/plan';

export type Bucket =
  | 'taxable'
  | 'traditional-ira'
  | 'roth-ira'
  | '401k'
  | 'roth-401k'
  | 'annuity-cash-value'
  | 'hsa'
  | 'tsp'
  | 'roth-tsp'
  | '403b'
  | 'roth-403b'
  | '457b'
  | 'roth-457b'
  | 'sep-ira'
  | 'simple-ira'
  | '529';

export type BucketMap = Record<Bucket, number>;

export interface SimulateOptions {
  /** The year taken as "today"; the calendar year of the plan's meta.updatedAt when absent. */
  currentYear?: number;
  /** Run the plan checks first (default true); searches and simulations pass false. */
  validateInput?: boolean;
}

export interface Diagnostic {
  year: number;
  severity: 'info' | 'warning' | 'critical';
  code: string;
  message: string;
}

export interface YearIncome {
  socialSecurity: number;
  pension: number;
  annuity: number;
  vaBenefit: number;
  employment: number;
  rental: number;
  other: number;
  lumpSum: number;
  total: number;
}

export interface YearTax {
  ordinaryIncomeTaxFederal: number;
  ordinaryIncomeTaxState: number;
  countyTax: number;
  cityTax: number;
  longTermCapitalGainsTax: number;
  homeSaleCapitalGainsTax: number;
  depreciationRecaptureTax: number;
  federalCredits?: number;
  alternativeMinimumTax?: number;
  minimumTaxCreditUsed?: number;
  netInvestmentIncomeTax: number;
  earlyWithdrawalPenalty: number;
  ssTaxableAmount: number;
  total: number;
}

export interface YearIrmaa {
  applies: boolean;
  tier: number | null;
  partBPremiumMonthly: number;
  partDSurchargeMonthly: number;
  triggeredByMagiYear: number | null;
  surchargeAnnual: number;
}

export interface RiskRailDetail {
  current: number;
  cutTrigger: number;
  raiseTrigger: number;
  postureRisk: number;
  cutScope: 'discretionary' | 'wholeBudget';
  essentialsFloor: number;
  essentialsShortfallAtCut: number;
  posturePortfolio: number | null;
  targetSpend: number | null;
  spendAtCutTrigger: number | null;
  spendAtRaiseTrigger: number | null;
  surfaceFingerprint: string;
}

export interface GuardrailState {
  initialRate: number;
  initialRatePinned: boolean;
  currentRate: number;
  prosperityRate: number;
  preservationRate: number;
  plannedSpend: number;
  upperRailPortfolio: number;
  lowerRailPortfolio: number;
  portfolio: number;
  fired: 'prosperity' | 'preservation' | null;
  adjustmentPct: number;
  inflationRate: number;
  inflationFrozen: boolean;
  priorYearReturn: number | null;
  preservationSuspended: boolean;
  scheduledSpend?: number;
  raiseTo?: number;
  cutTo?: number;
  risk?: RiskRailDetail;
}

export interface SpendingPolicyOutcome {
  note: string | null;
  guardrails: GuardrailState | null;
  standardMultiplier?: number;
  scheduledLayer?: number;
}

export interface YearResult {
  year: number;
  yearIndex: number;
  ages: { primary: number; spouse: number | null };
  budget: number;
  incomeByStream: Array<{ streamId: string; description: string; amount: number; attributedTo: string }>;
  income: YearIncome;
  baseWithdrawalNeed: number;
  rmdFloor: number;
  actualWithdrawal: number;
  withdrawalShortfall: number;
  withdrawalsByBucket: BucketMap;
  reinvestedSurplus: number;
  taxableIncome: number;
  bracketReading: { marginalRate: number; top: number | null; room: number | null };
  magi: number;
  tax: YearTax;
  irmaa: YearIrmaa;
  acaSubsidyAnnual: number;
  acaPremiumPaidAnnual: number;
  cobraPremiumAnnual: number;
  preMedicareOopAnnual: number;
  vaCopayAnnual: number;
  rothConversionAmount: number;
  homeSale: Record<string, number> | null;
  rentalSale: Array<Record<string, number | string>>;
  vehicleSale: Array<Record<string, number | string>>;
  endingBalances: BucketMap;
  endingLockedInTrusts: number;
  endingTotalInvestments: number;
  endingHomeValues: number;
  endingRentalValues: number;
  endingVehicleValues: number;
  endingCash: number;
  endingPolicyValue: number;
  endingMortgagePrincipal: number;
  endingNetWorth: number;
  /** The year's step details for the engine viewer. */
  trace: Record<string, unknown>;
  spendingPolicy?: SpendingPolicyOutcome;
}

export interface SimulationSummary {
  moneyLastedFullHorizon: boolean;
  yearsLasted: number;
  terminalYear: number;
  terminalBalance: number;
  peakNetWorth: number;
  peakNetWorthYear: number;
  totalTaxesPaid: number;
  startingTotalInvestments: number;
  total529RolledToOwnRoth: number;
  total529TransferredOut: number;
}

export interface SimulationResult {
  yearResults: YearResult[];
  summary: SimulationSummary;
  diagnostics: Diagnostic[];
}

/** The titles of the sixteen steps of a projected year, as the engine viewer numbers them. */
export const STEP_TITLES: readonly string[] = [
  'Survivor scenario check',
  'Recurring income',
  'Rental cashflow',
  'Property sales',
  'Budget for the year',
  'IRMAA premium (Medicare surcharge)',
  'Pre-Medicare healthcare',
  'Inherited-IRA forced drawdown',
  'Required Minimum Distribution (RMD)',
  'Withdrawal sizing (iterative)',
  'Distribute the withdrawal',
  'Roth conversion (if configured)',
  'Compute taxes',
  'Reinvest surplus',
  'Growth + appreciation',
  'Assemble YearResult + depletion check',
];

/** Projects a plan year by year; throws CoreError when the plan checks fail. */
export function simulate(core: VelCore, plan: Plan, options: SimulateOptions = {}): SimulationResult {
  return core.call<SimulationResult>('simulate', { plan, options });
}

/** The first projected year: the current year when the plan starts before it or simulates from it. */
export function firstSimulatedYear(core: VelCore, plan: Plan, currentYear?: number): number {
  return core.call<number>('firstSimulatedYear', currentYear === undefined ? { plan } : { plan, currentYear });
}

export function describeWithdrawalStrategy(core: VelCore, strategy: Plan['retirement']['withdrawalStrategy']): string {
  return core.call<string>('describeWithdrawalStrategy', { strategy });
}

export interface AccountProfile {
  taxClass: 'taxable' | 'ordinary-deferred' | 'annuity' | 'hsa' | 'roth' | '529';
  contributionBasis: 'pre-tax' | 'post-tax';
  growthTaxed: 'annual' | 'deferred';
  withdrawalTax: 'ltcg-basis-split' | 'ordinary' | 'tax-free' | 'exclusion-ratio';
  rmdRule: 'owner-age' | 'none';
  earlyPenalty: 'none' | 'pct-10-under-59.5' | 'hsa-20-nonmedical';
  contributionLimitGroup: 'none' | 'ira' | '401k-group' | 'hsa' | 'simple';
  tracksDeferredBasis: boolean;
}

export function accountProfile(core: VelCore, bucket: Bucket): AccountProfile {
  return core.call<AccountProfile>('accountProfile', { bucket });
}

export function parseNumberInput(core: VelCore, text: string): { ok: true; value: number } | { ok: false } {
  return core.call('parseNumberInput', { text });
}

export function findNonFiniteNumber(core: VelCore, value: unknown): { ok: true } | { ok: false; badPath: string } {
  return core.call('findNonFiniteNumber', { value });
}

export function ageInYear(core: VelCore, dateOfBirth: string, year: number): number {
  return core.call<number>('ageInYear', { dateOfBirth, year });
}

export function yearOfDate(core: VelCore, date: string): number | null {
  return core.call<number | null>('yearOfDate', { date });
}

export function daysBetweenDates(core: VelCore, a: string, b: string): number | null {
  return core.call<number | null>('daysBetweenDates', { a, b });
}

export function vpwRateForAge(core: VelCore, age: number): number {
  return core.call<number>('vpwRateForAge', { age });
}

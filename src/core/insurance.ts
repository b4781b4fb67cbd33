// Typed facade of the insurance rooms: the long-term-care intake's read, the Medicaid
// status rows, the funding options a care comparison sets side by side and the
// comparison itself. The rules live in the core (core/insurance/); the records are
// declared in core/insurance/schema/ and generated into ./generated/insurance.ts.
import type { CareComparisonArgs, CareFundingResult } from './care';
import type { CareCostAnswer } from './generated/care';
import type { AnnuityObjectiveVerdict, AnnuityPurchaseDecisionInput, ClientObjective } from './generated/health';
import type {
  AdoptionPreview,
  AnnuityIntakeAnswers,
  AnnuityIntakeRead,
  AnnuityIntakeStart,
  LifeIntakeAnswers,
  LifeIntakeRead,
  LifeIntakeStart,
  RiskShiftResult,
  RiskShiftYear,
  TaxWrapperComparison,
  AdoptionUndoSummary,
  AdoptTermCoverRequestInput,
  CheckupQuestion,
  CoverEstateCheck,
  ContractFloors,
  ContractInputsInput,
  CoverInForce,
  GuaranteedIncomeContract,
  PricedContract,
  PurchaseComparison,
  SensitivityResult,
  SweepResult,
  FundingOptionSet,
  IntakeRead,
  LtcPositioningInput,
  LtcPrescreenAnswersInput,
  MedicaidStatusRow,
} from './generated/insurance';
import type { Plan } from './generated/plan';
import type { AssetMix } from './generated/risk';
import type { BreakEvenResult } from './generated/decisions';
import type { FundingOption, LtcRateCard } from './generated/refdata';
import type { CoreCall, VelCore } from './index';
import type { RefDataFingerprint } from './refdata';

export type * from './generated/insurance';

/** A funding option with its column id. */
export type ColumnOption = FundingOption & { id: string };

export interface PrescreenInput {
  prescreen: LtcPrescreenAnswersInput;
  positioning: LtcPositioningInput;
  dateOfBirth?: string;
  today: string;
  hasLocalCostFigure: boolean;
  hasPlan: boolean;
}

/** The intake's three bands, the rules that produced them and the next actions. */
export function ltcPrescreen(core: VelCore, input: PrescreenInput): IntakeRead {
  return core.fn('ltcPrescreen', input);
}

/** What the projection assumes about Medicaid; empty without an enabled care event. */
export function medicaidStatusRows(core: VelCore, plan: Plan, refData?: RefDataFingerprint): MedicaidStatusRow[] {
  return core.fn('medicaidStatusRows', { plan, ...(refData ? { refData } : {}) });
}

/** The options a comparison offers for this household, in column order. */
export function ltcFundingOptions(
  core: VelCore,
  plan: Plan,
  currentYear: number,
  hybridMultiple: number,
  rateCards: LtcRateCard[],
): Omit<FundingOptionSet, 'options'> & { options: ColumnOption[] } {
  return core.fn('ltcFundingOptions', { plan, currentYear, hybridMultiple, rateCards }) as Omit<
    FundingOptionSet,
    'options'
  > & { options: ColumnOption[] };
}

/** One option set against the plan with and without the care event. */
export function compareFundingOption(
  core: VelCore,
  plan: Plan,
  option: FundingOption,
  args: CareComparisonArgs,
  refData?: RefDataFingerprint,
): CareFundingResult {
  return core.fn('compareFundingOption', { plan, option, args, ...(refData ? { refData } : {}) }) as CareFundingResult;
}

export interface FundingComparisonRun {
  rows: CareFundingResult[];
  earmark: CareCostAnswer | null;
}

/** Every option in order and the self-insure earmark, for a background worker with progress. */
export function compareFundingOptionsCall(
  plan: Plan,
  options: FundingOption[],
  args: CareComparisonArgs,
  earmarkOption: FundingOption | null,
  /** The bundle or its name; the progress worker names it once. */
  refData?: unknown,
): CoreCall<FundingComparisonRun> {
  return {
    name: 'compareFundingOptions',
    args: {
      plan,
      options,
      args,
      ...(earmarkOption ? { earmarkOption } : {}),
      ...(refData ? { refData } : {}),
    },
  };
}

export interface CheckupFinding {
  code: string;
  title: string;
  question?: string;
  message: string;
}

/** The check-up's questions answered from the plan, its findings and its projection. */
export function insuranceCheckup(
  core: VelCore,
  plan: Plan,
  currentYear: number,
  findings: CheckupFinding[],
  refData?: RefDataFingerprint,
): CheckupQuestion[] {
  return core.fn('insuranceCheckup', {
    plan,
    currentYear,
    findings: findings.map(({ code, title, question, message }) => ({ code, title, question, message })),
    ...(refData ? { refData } : {}),
  });
}

/** The term cover in force this year, per person insured. */
export function coverInForce(core: VelCore, plan: Plan, currentYear: number): CoverInForce {
  return core.fn('coverInForce', { plan, currentYear });
}

/** What the contract panel prices against: the plan, its gap and the year. */
export interface ContractPricingArgs {
  plan: Plan;
  inputs: ContractInputsInput;
  currentYear: number;
  gapMonthly?: number;
  gapPath?: Array<{ year: number; gapAnnualNet: number }>;
  refData?: RefDataFingerprint;
}

/** The contract the panel's inputs describe, its estimate, gap target and checks. */
export function priceContract(core: VelCore, args: ContractPricingArgs): PricedContract {
  return core.fn('priceContract', args);
}

/** The plan with and without the purchase; null when the contract does not validate. */
export function comparePurchase(
  core: VelCore,
  plan: Plan,
  contract: GuaranteedIncomeContract,
  currentYear: number,
  refData?: RefDataFingerprint,
): PurchaseComparison | null {
  return core.fn('comparePurchase', { plan, contract, currentYear, ...(refData ? { refData } : {}) });
}

/** Guaranteed-income coverage of the plan and of the plan with the annuity bought. */
export function contractFloors(
  core: VelCore,
  plan: Plan,
  withAnnuity: Plan,
  currentYear: number,
  refData?: RefDataFingerprint,
): ContractFloors {
  return core.fn('contractFloors', { plan, withAnnuity, currentYear, ...(refData ? { refData } : {}) });
}

/** The decision re-run with one assumption moved at a time; null without an unchanged run. */
export function annuitySensitivity(
  core: VelCore,
  plan: Plan,
  contract: GuaranteedIncomeContract,
  objective: ClientObjective,
  currentYear: number,
  refData?: RefDataFingerprint,
): SensitivityResult | null {
  return core.fn('annuitySensitivity', { plan, contract, objective, currentYear, ...(refData ? { refData } : {}) });
}

/** The contract priced at seven premiums from a quarter to twice its own; null when nothing can be priced. */
export function sweepPurchaseSizes(
  core: VelCore,
  plan: Plan,
  contract: GuaranteedIncomeContract,
  ratePerPremiumDollar: number,
  currentYear: number,
  refData?: RefDataFingerprint,
): SweepResult | null {
  return core.fn('sweepPurchaseSizes', {
    plan,
    contract,
    ratePerPremiumDollar,
    currentYear,
    ...(refData ? { refData } : {}),
  });
}

/** The decision card's reading of a purchase against one objective. */
export function annuityObjectiveVerdict(
  core: VelCore,
  decision: AnnuityPurchaseDecisionInput,
  objective: ClientObjective,
): AnnuityObjectiveVerdict {
  return core.fn('annuityObjectiveVerdict', { decision, objective });
}

export interface AnnuityRateSource {
  name: string;
  url: string;
  pricedMonth: string;
}

/** Where the illustrative payout rates come from and the month they were priced. */
export function annuityRateSource(core: VelCore): AnnuityRateSource {
  return core.call<AnnuityRateSource>('annuityRateSource', {});
}

/** True when twelve months or more separate the rates' pricing month from `date`. */
export function annuityRatesStale(core: VelCore, date: string): boolean {
  return core.call<boolean>('annuityRatesStale', { date });
}

/** The life expectancy at which buying and not buying trade places, for a background worker. */
export function purchaseBreakEvenCall(
  plan: Plan,
  contract: GuaranteedIncomeContract,
  currentYear: number,
  /** The bundle or its name; the progress worker names it once. */
  refData?: unknown,
): CoreCall<BreakEvenResult> {
  return { name: 'purchaseBreakEven', args: { plan, contract, currentYear, ...(refData ? { refData } : {}) } };
}

/** The plan with the curve's peak (or the dialog's face and term) recorded as recommended term cover on one person. */
export function adoptTermCover(core: VelCore, plan: Plan, request: AdoptTermCoverRequestInput, now: string): Plan {
  return core.fn('adoptTermCover', { plan, request, now });
}

/** The plan with the person's latest recommendation undone; unchanged once that cover is marked in force. */
export function undoTermCoverAdoption(core: VelCore, plan: Plan, insured: 'primary' | 'spouse'): Plan {
  return core.fn('undoTermCoverAdoption', { plan, insured });
}

/** What recording a need curve's peak would write. */
export function adoptionPreview(core: VelCore, plan: Plan, curve: unknown, currentYear: number): AdoptionPreview {
  return core.fn('adoptionPreview', { plan, curve, currentYear });
}

/** What undoing the person's latest recommendation would do; null without one. */
export function adoptionUndoSummary(
  core: VelCore,
  plan: Plan,
  insured: 'primary' | 'spouse',
): AdoptionUndoSummary | null {
  return core.fn('adoptionUndoSummary', { plan, insured });
}

/** The largest projected estate while the cover is in force against the federal exemption; null without a projection. */
export function estateCheckForCover(
  core: VelCore,
  plan: Plan,
  args: { currentYear: number; faceAmount: number; coverageEndYear: number },
  refData?: RefDataFingerprint,
): CoverEstateCheck | null {
  return core.fn('estateCheckForCover', { plan, ...args, ...(refData ? { refData } : {}) });
}

/** The content hash of the plan as the need solve reads it (recommendations not in force left out). */
export function needSolvePlanHash(core: VelCore, plan: Plan): string {
  return (core.fn('needSolvePlanHash', { plan }) as { hash: string }).hash;
}

/** A monthly premium for level term cover from published rates; null under 20 and from 70. */
export function estimateTermLifePremium(
  core: VelCore,
  args: { age: number; faceAmount: number; termYears: number; sex?: 'male' | 'female' | null },
): number | null {
  const { sex, ...rest } = args;
  return core.call<number | null>('estimateTermLifePremium', { ...rest, ...(sex ? { sex } : {}) });
}

/** The stock/bond mix of a risk level 1..10 (30% stocks at 1, 90% at 10). */
export function riskAllocation(core: VelCore, risk: number): AssetMix {
  return core.fn('riskAllocation', { risk });
}

/** The coverage years from the retirement start on, each with its guaranteed income by kind. */
export function riskShiftYears(
  core: VelCore,
  plan: Plan,
  currentYear: number,
  refData?: RefDataFingerprint,
): RiskShiftYear[] {
  return core.fn('riskShiftYears', { plan, currentYear, ...(refData ? { refData } : {}) });
}

/** The historical replays at a risk level, the household's mix and a considered annuity, for the progress worker. */
export function computeRiskShiftCall(
  plan: Plan,
  args: { risk: number; currentYear: number; annuityPremium: number },
  /** The bundle or its name; the progress worker names it once. */
  refData?: unknown,
): CoreCall<RiskShiftResult> {
  return { name: 'computeRiskShift', args: { plan, ...args, ...(refData ? { refData } : {}) } };
}

/** The investments that can fund the tax wrapper (taxable, balance above 0), in plan order. */
export function taxWrapperSources(core: VelCore, plan: Plan): string[] {
  return core.fn('taxWrapperSources', { plan });
}

/** The plan with the money kept invested against the same money moved into an annuity account; null when invalid. */
export function compareTaxWrapper(
  core: VelCore,
  plan: Plan,
  args: { sourceAccountId: string; amount: number; currentYear: number },
  refData?: RefDataFingerprint,
): TaxWrapperComparison | null {
  return core.fn('compareTaxWrapper', { plan, ...args, ...(refData ? { refData } : {}) });
}

/** The suitability record's three bands, each with its rule, and the next actions. */
export function processAnnuityIntake(
  core: VelCore,
  answers: AnnuityIntakeAnswers,
  options: { dateOfBirth?: string; asOf: string },
): AnnuityIntakeRead {
  return core.fn('processAnnuityIntake', {
    answers,
    asOf: options.asOf,
    ...(options.dateOfBirth ? { dateOfBirth: options.dateOfBirth } : {}),
  });
}

/** The suitability record's start value read from the open plan. */
export function annuityIntakeStart(core: VelCore, plan: Plan, currentYear: number): AnnuityIntakeStart {
  return core.fn('annuityIntakeStart', { plan, currentYear });
}

/** The life-insurance intake's three bands (need, financial, health), each with its rule, and the next actions. */
export function processLifeIntake(core: VelCore, answers: LifeIntakeAnswers): LifeIntakeRead {
  return core.fn('processLifeIntake', { answers });
}

/** The life-insurance intake's start value read from the open plan. */
export function lifeIntakeStart(core: VelCore, plan: Plan, currentYear: number): LifeIntakeStart {
  return core.fn('lifeIntakeStart', { plan, currentYear });
}

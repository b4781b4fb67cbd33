// The annuity suitability record as it is held on screen, filed in the client's record
// and read back from it. Filing writes five fields; the client's name, date of birth,
// state and the conversation note stay on screen. A stored record is read through
// `annuityAnswersFromStored`, which keeps only answers this form can show, so a file
// edited by hand or written by another version never reaches the read as a value the
// form has no option for.
import {
  AnnuityFundingSourceValues,
  AnnuityGoalValues,
  AnnuityGuaranteePriorityValues,
  AnnuityIncomeNeededValues,
  AnnuityProductPathValues,
  AnnuityQualifiedStatusValues,
  AnnuityReplacementValues,
  AnnuityReservesValues,
  AnnuityRetirementTimingValues,
  AnnuityRiskToleranceValues,
  AnnuitySurrenderComfortValues,
  AnnuityTaxStatusValues,
  type AnnuityIntakeAnswers,
  type AnnuityRetirementTiming,
} from '../../core/generated/insurance';

export type AnnuityAnswers = AnnuityIntakeAnswers;
export type AnswerKey = keyof AnnuityAnswers;

export const RIDER_INTEREST = ['income-rider', 'ltc-enhanced-benefit', 'death-benefit', 'none'] as const;
export const SALES_STAGE = ['suitability-review', 'illustration-request', 'carrier-comparison', 'application'] as const;
export const INCOME_GAP = ['$500 / month', '$1,500 / month', '$3,000 / month', 'unknown'] as const;
export type RiderInterest = (typeof RIDER_INTEREST)[number];
export type SalesStage = (typeof SALES_STAGE)[number];
export type IncomeGap = (typeof INCOME_GAP)[number];

export const AMOUNT_CONSIDERED = ['$100k', '$250k', '$500k', '$1M+'] as const;
export const INCOME_BANDS = ['Under $50k', '$50k–$100k', '$100k–$175k', '$175k–$300k', '$300k+'] as const;
export const NET_WORTH_BANDS = ['Under $250k', '$250k–$500k', '$500k–$1M', '$1M–$2M', '$2M–$5M', '$5M+'] as const;
export const LIQUID_BANDS = ['Under $100k', '$100k–$250k', '$250k–$500k', '$500k–$1M', '$1M–$2M', '$2M+'] as const;

/** The options of every select answer, in the order the form lists them. */
export const ANSWER_OPTIONS = {
  goal: AnnuityGoalValues,
  incomeNeeded: AnnuityIncomeNeededValues,
  guaranteePriority: AnnuityGuaranteePriorityValues,
  source: AnnuityFundingSourceValues,
  amountConsidered: AMOUNT_CONSIDERED,
  qualifiedStatus: AnnuityQualifiedStatusValues,
  replacementInvolved: AnnuityReplacementValues,
  incomeBand: INCOME_BANDS,
  netWorthBand: NET_WORTH_BANDS,
  liquidNetWorthBand: LIQUID_BANDS,
  taxStatus: AnnuityTaxStatusValues,
  riskTolerance: AnnuityRiskToleranceValues,
  emergencyReserves: AnnuityReservesValues,
  surrenderComfort: AnnuitySurrenderComfortValues,
  productPath: AnnuityProductPathValues,
} as const satisfies Partial<Record<AnswerKey, readonly string[]>>;

/** Ticked is true; unticked removes the answer (never false). */
export const TICK_BOXES = ['needsPenaltyFreeAccess', 'largeWithdrawalExpected', 'ageFiftyNineHalfReviewed'] as const;

export interface AnnuityIntake {
  client: string;
  dateOfBirth: string;
  state: string;
  retirementTiming: AnnuityRetirementTiming | null;
  answers: AnnuityAnswers;
  riderInterest: RiderInterest | null;
  stage: SalesStage | null;
  incomeGap: IncomeGap | null;
  conversationNote: string;
}

/** The answers with `key` set, or removed when `value` is undefined ("not asked"). */
export function withAnnuityAnswer<K extends AnswerKey>(
  answers: AnnuityAnswers,
  key: K,
  value: AnnuityAnswers[K] | undefined,
): AnnuityAnswers {
  const next = { ...answers };
  if (value === undefined) delete next[key];
  else next[key] = value;
  return next;
}

const oneOf = <T extends string>(options: readonly T[], v: unknown): T | null =>
  typeof v === 'string' && (options as readonly string[]).includes(v) ? (v as T) : null;

/** The stored answers this form can show: known keys with one of their options; others are dropped. */
export function annuityAnswersFromStored(stored: unknown): AnnuityAnswers {
  if (!stored || typeof stored !== 'object' || Array.isArray(stored)) return {};
  const s = stored as Record<string, unknown>;
  const out: Record<string, unknown> = {};
  for (const [key, options] of Object.entries(ANSWER_OPTIONS)) {
    const v = oneOf(options, s[key]);
    if (v !== null) out[key] = v;
  }
  for (const key of TICK_BOXES) if (s[key] === true) out[key] = true;
  if (typeof s.rmdCoordinationNeeded === 'boolean') out.rmdCoordinationNeeded = s.rmdCoordinationNeeded;
  return out as AnnuityAnswers;
}

/** The fields "File with the client" writes into the client record. */
export function annuityRecordFields(intake: AnnuityIntake): Record<string, unknown> {
  return {
    annuityAnswers: intake.answers,
    annuityRetirementTiming: intake.retirementTiming,
    annuityRiderInterest: intake.riderInterest,
    annuityStage: intake.stage,
    annuityIncomeGap: intake.incomeGap,
  };
}

/** True when the stored record holds at least one annuity answer. */
export function annuityOnFile(record: Record<string, unknown>): boolean {
  return Object.keys(annuityAnswersFromStored(record.annuityAnswers)).length > 0;
}

/** The intake once the stored record is read: its fields over `prev` (the start value). */
export function annuityIntakeFromRecord(prev: AnnuityIntake, record: Record<string, unknown>): AnnuityIntake {
  return {
    ...prev,
    answers: { ...prev.answers, ...annuityAnswersFromStored(record.annuityAnswers) },
    retirementTiming: oneOf(AnnuityRetirementTimingValues, record.annuityRetirementTiming) ?? prev.retirementTiming,
    riderInterest: oneOf(RIDER_INTEREST, record.annuityRiderInterest),
    stage: oneOf(SALES_STAGE, record.annuityStage),
    incomeGap: oneOf(INCOME_GAP, record.annuityIncomeGap),
  };
}

/** What a processed read was made from: the answers and the date of birth. */
export function annuityReadStamp(intake: AnnuityIntake): string {
  return JSON.stringify([intake.answers, intake.dateOfBirth]);
}

// The life-insurance intake as it is held on screen, filed in the client's record and
// read back from it. Filing writes six fields; the client's name, date of birth, state
// and the conversation note stay on screen. A stored record is read through
// `lifeAnswersFromStored`, which keeps only answers this form can show.
import {
  LifeCoverageLengthValues,
  LifeCoverReasonValues,
  LifeDependentsValues,
  LifeMajorDebtsValues,
  LifeTobaccoValues,
  type LifeDependents,
  type LifeIntakeAnswers,
} from '../../core/generated/insurance';

/** The answers the form keeps; `dependents` is held beside them and joined in for the read. */
export type LifeAnswers = Omit<LifeIntakeAnswers, 'dependents'>;
export type LifeAnswerKey = keyof LifeAnswers;

export const TARGET_BENEFIT = ['$500k', '$1M', '$2M', 'needs-analysis'] as const;
export const LIFE_INCOME_BANDS = ['$100k–$175k', '$175k–$300k', '$300k+'] as const;
export const LIFE_NET_WORTH_BANDS = ['$500k–$1M', '$1M–$2M', '$2M–$5M', '$5M+'] as const;
export const PREMIUM_BANDS = ['$150–$300 / month', '$300–$750 / month', '$750+ / month'] as const;
export const PROTECTION_TYPE = ['term', 'permanent', 'unsure'] as const;
export const EXISTING_COVERAGE = ['none-known', 'group-term', 'individual-term', 'permanent-policy'] as const;
export const LIFE_RIDER_INTEREST = ['living-benefits', 'ltc-chronic-illness', 'disability-waiver', 'none'] as const;
export const LIFE_STAGE = ['needs-analysis', 'rough-estimate', 'quote-request', 'application'] as const;
export type ProtectionType = (typeof PROTECTION_TYPE)[number];
export type ExistingCoverage = (typeof EXISTING_COVERAGE)[number];
export type LifeRiderInterest = (typeof LIFE_RIDER_INTEREST)[number];
export type LifeStage = (typeof LIFE_STAGE)[number];

/** The options of every select answer, in the order the form lists them. */
export const LIFE_ANSWER_OPTIONS = {
  primaryReason: LifeCoverReasonValues,
  targetBenefit: TARGET_BENEFIT,
  coverageLength: LifeCoverageLengthValues,
  incomeBand: LIFE_INCOME_BANDS,
  netWorthBand: LIFE_NET_WORTH_BANDS,
  majorDebts: LifeMajorDebtsValues,
  premiumBand: PREMIUM_BANDS,
  tobacco: LifeTobaccoValues,
} as const satisfies Partial<Record<LifeAnswerKey, readonly string[]>>;

/** Ticked is true; unticked removes the answer (never false). */
export const LIFE_TICK_BOXES = [
  'currentMedications',
  'familyHistory',
  'hazardousActivity',
  'recentDuiOrBankruptcy',
] as const;

/** Free-text answers. */
export const LIFE_NOTES = ['buildNote', 'diagnosisNote'] as const;

export interface LifeIntake {
  client: string;
  dateOfBirth: string;
  state: string;
  dependents: LifeDependents | null;
  answers: LifeAnswers;
  protectionType: ProtectionType | null;
  existingCoverage: ExistingCoverage | null;
  riderInterest: LifeRiderInterest | null;
  stage: LifeStage | null;
  conversationNote: string;
}

/** The answers with `key` set, or removed when `value` is undefined ("not asked"). */
export function withLifeAnswer<K extends LifeAnswerKey>(
  answers: LifeAnswers,
  key: K,
  value: LifeAnswers[K] | undefined,
): LifeAnswers {
  const next = { ...answers };
  if (value === undefined) delete next[key];
  else next[key] = value;
  return next;
}

/**
 * The answers after the height/weight box reads `text`: an empty box removes the
 * answer. (The diagnosis box is different: once edited it stays answered, even empty,
 * so the caller sets it directly.)
 */
export function withBuildNote(answers: LifeAnswers, text: string): LifeAnswers {
  return withLifeAnswer(answers, 'buildNote', text === '' ? undefined : text);
}

const oneOf = <T extends string>(options: readonly T[], v: unknown): T | null =>
  typeof v === 'string' && (options as readonly string[]).includes(v) ? (v as T) : null;

/** The stored answers this form can show: known keys with one of their options; others are dropped. */
export function lifeAnswersFromStored(stored: unknown): LifeAnswers {
  if (!stored || typeof stored !== 'object' || Array.isArray(stored)) return {};
  const s = stored as Record<string, unknown>;
  const out: Record<string, unknown> = {};
  for (const [key, options] of Object.entries(LIFE_ANSWER_OPTIONS)) {
    const v = oneOf(options, s[key]);
    if (v !== null) out[key] = v;
  }
  for (const key of LIFE_TICK_BOXES) if (s[key] === true) out[key] = true;
  for (const key of LIFE_NOTES) if (typeof s[key] === 'string') out[key] = s[key];
  // An empty height/weight is no answer; an empty diagnosis note is an answered "none".
  if (out.buildNote === '') delete out.buildNote;
  return out as LifeAnswers;
}

/** The fields "File with the client" writes into the client record. */
export function lifeRecordFields(intake: LifeIntake): Record<string, unknown> {
  return {
    lifeAnswers: intake.answers,
    lifeDependents: intake.dependents,
    lifeProtectionType: intake.protectionType,
    lifeExistingCoverage: intake.existingCoverage,
    lifeRiderInterest: intake.riderInterest,
    lifeStage: intake.stage,
  };
}

/** True when the stored record holds at least one life answer. */
export function lifeOnFile(record: Record<string, unknown>): boolean {
  return Object.keys(lifeAnswersFromStored(record.lifeAnswers)).length > 0;
}

/** The intake once the stored record is read: each field present in it over `prev` (the start value). */
export function lifeIntakeFromRecord(prev: LifeIntake, record: Record<string, unknown>): LifeIntake {
  const has = (key: string) => Object.prototype.hasOwnProperty.call(record, key);
  return {
    ...prev,
    answers: { ...prev.answers, ...lifeAnswersFromStored(record.lifeAnswers) },
    dependents: has('lifeDependents') ? oneOf(LifeDependentsValues, record.lifeDependents) : prev.dependents,
    protectionType: has('lifeProtectionType') ? oneOf(PROTECTION_TYPE, record.lifeProtectionType) : prev.protectionType,
    existingCoverage: has('lifeExistingCoverage')
      ? oneOf(EXISTING_COVERAGE, record.lifeExistingCoverage)
      : prev.existingCoverage,
    riderInterest: has('lifeRiderInterest') ? oneOf(LIFE_RIDER_INTEREST, record.lifeRiderInterest) : prev.riderInterest,
    stage: has('lifeStage') ? oneOf(LIFE_STAGE, record.lifeStage) : prev.stage,
  };
}

/** The answers as the read takes them: `dependents` joined in when set. */
export function lifeReadAnswers(intake: LifeIntake): LifeIntakeAnswers {
  return intake.dependents ? { ...intake.answers, dependents: intake.dependents } : { ...intake.answers };
}

/** What a processed read was made from: the answers and the dependents. */
export function lifeReadStamp(intake: LifeIntake): string {
  return JSON.stringify([intake.answers, intake.dependents]);
}

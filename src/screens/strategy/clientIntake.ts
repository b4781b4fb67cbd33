// The client intake of the tax workrooms: three short sets of questions (Roth conversions,
// asset location, contributions) only the household can answer, kept in the client's
// record (client.json) under one key per intake and never in the plan that goes to them.
// The readings themselves come from the core; this file holds the questions, the answers'
// stored form, and the record's read and write inside a checked client folder.
import type { VelCore } from '../../core';
import {
  contributionFitReading,
  contributionReading,
  conversionRoomReading,
  locationFitReading,
  locationReading,
  rothFitReading,
  type IntakeAnswers,
  type IntakeReading,
} from '../../core/clientIntake';
import type { Plan } from '../../core/plan';
import {
  assertClientFolder,
  readClientRecord,
  writeClientRecord,
  type PracticeFileAccess,
} from '../../storage/practice';

export type IntakeKind = 'roth' | 'asset-location' | 'contributions';

export interface IntakeQuestion {
  key: string;
  label: string;
  options: ReadonlyArray<readonly [value: string, label: string]>;
}

export interface IntakeSettings {
  title: string;
  recordKey: string;
  training: string;
  readingLine: string;
  firstName: string;
  questions: readonly IntakeQuestion[];
}

const NOT_SURE = ['not-sure', 'Not sure'] as const;
const YES = ['yes', 'Yes'] as const;
const NO = ['no', 'No'] as const;

export const INTAKES: Readonly<Record<IntakeKind, IntakeSettings>> = {
  roth: {
    title: 'Client priorities',
    recordKey: 'rothAnswers',
    training: 'training-roth-intake-section',
    readingLine:
      'Whether the plan shows conversion room is read from its projection below. Record the household’s goal and comfort with a higher tax bill before comparing strategies.',
    firstName: 'Room',
    questions: [
      {
        key: 'aim',
        label: 'What are they trying to do with conversions?',
        options: [
          ['lower-lifetime-tax', 'Lower lifetime tax'],
          ['leave-roth-to-heirs', 'Leave Roth to heirs'],
          ['avoid-medicare-surcharges', 'Avoid Medicare surcharges'],
          NOT_SURE,
        ],
      },
      {
        key: 'payTaxFrom',
        label: 'Where would the tax on a conversion be paid from?',
        options: [['cash-on-hand', 'Cash on hand'], ['from-the-conversion', 'Out of the converted amount'], NOT_SURE],
      },
      {
        key: 'bracketComfort',
        label: 'A bigger tax bill in a conversion year —',
        options: [['fine', 'Fine'], ['uneasy', 'Uneasy'], NO],
      },
    ],
  },
  'asset-location': {
    title: 'Asset location intake',
    recordKey: 'assetLocationAnswers',
    training: 'training-asset-location-intake-section',
    readingLine:
      'Whether there is anything to compare, read from the plan’s accounts; then whether they would move holdings.',
    firstName: 'Plan reading',
    questions: [
      {
        key: 'willingToReposition',
        label: 'Would they move holdings between accounts?',
        options: [YES, ['only-without-realising-gains', 'Only without realising gains'], NO, NOT_SURE],
      },
      {
        key: 'heldForReasons',
        label: 'Is there a holding they will not sell, whatever the arithmetic?',
        options: [YES, NO],
      },
    ],
  },
  contributions: {
    title: 'Contributions intake',
    recordKey: 'contributionAnswers',
    training: 'training-contributions-intake-section',
    readingLine: 'Money on the table, read from Contribution Decisions; then whether the cash flow could fund it.',
    firstName: 'On the table',
    questions: [
      {
        key: 'cashFlowRoom',
        label: 'Could they raise what goes in each month?',
        options: [YES, ['a-little', 'A little'], NO, NOT_SURE],
      },
      { key: 'matchKnown', label: 'Do they know their employer’s match terms?', options: [YES, NO] },
    ],
  },
};

const isObject = (v: unknown): v is Record<string, unknown> => !!v && typeof v === 'object' && !Array.isArray(v);

/**
 * The answers held under the intake's key of a client record: a copy of that object (keys
 * this build does not ask are kept, so filing does not drop them), and whether any answer
 * is on file. A missing or malformed entry is no answers.
 */
export function intakeAnswersOf(record: unknown, kind: IntakeKind): { answers: IntakeAnswers; onFile: boolean } {
  const stored = isObject(record) ? record[INTAKES[kind].recordKey] : undefined;
  if (!isObject(stored)) return { answers: {}, onFile: false };
  const answers: IntakeAnswers = {};
  for (const [key, value] of Object.entries(stored))
    if (typeof value === 'string' || value === null) answers[key] = value;
  return { answers, onFile: Object.keys(stored).length > 0 };
}

/** The chosen option of a question, or null when unanswered or not one of its options. */
export function chosenOption(question: IntakeQuestion, answers: IntakeAnswers): string | null {
  const v = answers[question.key];
  return typeof v === 'string' && question.options.some(([value]) => value === v) ? v : null;
}

/** The answers the readings see: only this intake's questions, each with one of its options. */
export function answersForReadings(kind: IntakeKind, answers: IntakeAnswers): IntakeAnswers {
  const out: IntakeAnswers = {};
  for (const q of INTAKES[kind].questions) {
    const v = chosenOption(q, answers);
    if (v !== null) out[q.key] = v;
  }
  return out;
}

/** The answers with one question answered; "not asked yet" is kept as null so filing records it. */
export function withIntakeAnswer(answers: IntakeAnswers, key: string, value: string | null): IntakeAnswers {
  return { ...answers, [key]: value };
}

export interface IntakeContext {
  plan: Plan;
  refData: unknown;
  findingCodes: string[];
  hasProjection: boolean;
}

/** The first reading and "Fit", both from the core. */
export function intakeReadings(
  core: VelCore,
  kind: IntakeKind,
  ctx: IntakeContext,
  answers: IntakeAnswers,
): [IntakeReading, IntakeReading] {
  const given = answersForReadings(kind, answers);
  if (kind === 'roth') {
    const room = conversionRoomReading(core, ctx.findingCodes, ctx.hasProjection);
    return [room, rothFitReading(core, given, room)];
  }
  if (kind === 'asset-location') {
    const location = locationReading(core, ctx.plan);
    return [location, locationFitReading(core, given, location)];
  }
  const contribution = contributionReading(core, ctx.plan, ctx.refData);
  return [contribution, contributionFitReading(core, given, contribution)];
}

/**
 * Whether `clientDir` may be read and written: a real folder (not a link) directly inside
 * the practice folder. A plan opened through a linked or relative path is refused.
 */
export async function clientFolderChecked(
  core: VelCore,
  fs: PracticeFileAccess,
  workspace: string,
  clientDir: string,
): Promise<boolean> {
  try {
    await assertClientFolder(core, fs, workspace, clientDir);
    return true;
  } catch {
    return false;
  }
}

/** The intake's answers on file; an unreadable record counts as none. */
export async function readIntakeAnswers(
  core: VelCore,
  fs: PracticeFileAccess,
  clientDir: string,
  kind: IntakeKind,
): Promise<{ answers: IntakeAnswers; onFile: boolean }> {
  const read = await readClientRecord(core, clientDir, fs);
  return intakeAnswersOf(read.error ? null : read.record, kind);
}

/**
 * Files the answers under the intake's key: the whole object replaces the stored one and
 * every other key of the record stays. The folder is checked again just before the write.
 */
export async function fileIntakeAnswers(
  core: VelCore,
  fs: PracticeFileAccess,
  workspace: string,
  clientDir: string,
  kind: IntakeKind,
  answers: IntakeAnswers,
): Promise<void> {
  if (!(await clientFolderChecked(core, fs, workspace, clientDir)))
    throw new Error('That folder is not a client folder in this Agency Root, so nothing was filed.');
  await writeClientRecord(core, clientDir, { [INTAKES[kind].recordKey]: { ...answers } }, fs);
}

// Typed facade of the insurance rooms: the long-term-care intake's read, the Medicaid
// status rows, the funding options a care comparison sets side by side and the
// comparison itself. The rules live in the core (core/insurance/); the records are
// declared in core/insurance/schema/ and generated into ./generated/insurance.ts.
import type { CareComparisonArgs, CareFundingResult } from './care';
import type { CareCostAnswer } from './generated/care';
import type {
  CheckupQuestion,
  CoverInForce,
  FundingOptionSet,
  IntakeRead,
  LtcPositioningInput,
  LtcPrescreenAnswersInput,
  MedicaidStatusRow,
} from './generated/insurance';
import type { Plan } from './generated/plan';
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

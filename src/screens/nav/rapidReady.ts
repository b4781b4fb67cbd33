// The quick plan builder's answers while its questions are open: the steps, the row
// kinds and their labels, the starting answers and new rows. What the answers still
// lack and the plan they become are the core's (core/plan/quick_plan.*).

import type {
  DetailLevel,
  RapidReadyAnswers,
  RapidReadyGap,
  RapidReadyIncomeKind,
  RapidReadyIncomeRow,
  RapidReadySavingsKind,
  RapidReadySavingsRow,
  RapidReadySector,
  RapidReadyStepId,
} from '../../core/generated/plan';

export type {
  DetailLevel,
  RapidReadyAnswers,
  RapidReadyStepId,
  RapidReadyIncomeRow as IncomeRow,
  RapidReadySavingsRow as SavingsRow,
};
export type IncomeKind = RapidReadyIncomeKind;
export type SavingsKind = RapidReadySavingsKind;
export type Sector = RapidReadySector;
export type Gap = RapidReadyGap;

export const RAPID_READY_STEPS: readonly RapidReadyStepId[] = ['people', 'money', 'findings', 'setup'];

export const RAPID_READY_INCOME_KINDS: ReadonlyArray<[IncomeKind, string]> = [
  ['social-security', 'Social Security'],
  ['pension', 'Pension'],
  ['annuity', 'Annuity'],
  ['wages', 'Wages'],
  ['fers-supplement', 'FERS supplement (stops at 62)'],
  ['unsure', 'Not sure yet'],
];

export const RAPID_READY_SAVINGS_KINDS: ReadonlyArray<[SavingsKind, string]> = [
  ['combined', 'Combined / not sure yet'],
  ['taxable', 'Taxable'],
  ['tax-deferred', 'Tax-deferred (IRA, 401k, TSP, 403b)'],
  ['roth', 'Roth'],
];

export function rapidReadyDefaults(currentYear: number): RapidReadyAnswers {
  return {
    primaryName: '',
    primaryDob: '',
    married: false,
    spouseName: '',
    spouseDob: '',
    state: 'CA',
    retirementYear: currentYear + 15,
    incomes: [],
    savings: [{ id: 'savings-first', kind: 'combined', balance: null, owner: 'joint' }],
    monthlySpending: null,
    sector: 'private',
    housing: 'unknown',
    housingMonthly: null,
    totalIncludesHousing: false,
    taxableCostBasis: null,
    preMedicareCoverage: 'unknown',
    preMedicarePremiumMonthly: null,
    preMedicareOop: null,
    expenseDepth: 'total',
  };
}

export function rowId(prefix: 'income' | 'savings'): string {
  const uuid =
    typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function'
      ? crypto.randomUUID()
      : Math.random().toString(36).slice(2);
  return `${prefix}-${uuid}`;
}

export function alreadyRetired(a: RapidReadyAnswers, currentYear: number): boolean {
  return a.retirementYear <= currentYear;
}

/** The readiness line's text, from the core's list of what is still missing. */
export function readinessText(gaps: readonly Gap[], voice: 'household' | 'advisor'): string {
  if (!gaps.length) return voice === 'advisor' ? '✓ Enough to build their plan' : '✓ Enough to build your plan';
  const first = gaps
    .slice(0, 3)
    .map((g) => g.label)
    .join(', ');
  return `• Not enough for a plan yet — still needs ${first}${gaps.length > 3 ? ' and more' : ''}`;
}

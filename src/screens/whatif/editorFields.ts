// The fields the change editor offers for each kind of what-if change, with their
// limits, and the one function that writes an edited value into a copy of the change.
// The plan's own schema is wider; these are the limits an adviser works within.
import type { WhatIfChange } from '../../core/whatif';
import { clampAndRound } from '../../components/numberField';

/** What clearing a field does: keep the last value, store null, store 0, or drop the field. */
export type BlankRule = 'keep' | 'null' | 'zero' | 'remove';

export interface NumberField {
  type: 'number';
  key: string;
  label: string;
  name?: string;
  /** 'bounds' takes the editor's start and end years. */
  min?: number | 'bounds';
  max?: number | 'bounds' | 'end';
  decimals?: number;
  year?: boolean;
  blank?: BlankRule;
  /** Shown multiplied by this and stored divided by it (percentages). */
  scale?: number;
  step?: number;
  /** Shown while the field is unset. */
  unsetShows?: number;
}

export interface TextField {
  type: 'text';
  key: string;
  label: string;
  name?: string;
  placeholder?: string;
}

export interface PersonField {
  type: 'person';
  key: string;
  label: string;
}

export interface CheckField {
  type: 'check';
  key: string;
  label: string;
  name: string;
  text: string;
}

export interface SpecialField {
  type: 'annuity' | 'property' | 'state' | 'withdrawalOrder' | 'spendingPolicy';
}

export type EditorField = NumberField | TextField | PersonField | CheckField | SpecialField;

const year = (key: string, label: string, name?: string, blank: BlankRule = 'keep'): NumberField => ({
  type: 'number',
  key,
  label,
  name,
  min: 'bounds',
  max: 'bounds',
  year: true,
  blank,
});
const money = (key: string, label: string, name?: string, blank: BlankRule = 'keep', decimals = 2): NumberField => ({
  type: 'number',
  key,
  label,
  name,
  min: 0,
  decimals,
  blank,
});
const count = (key: string, label: string, name: string | undefined, min: number, max: number): NumberField => ({
  type: 'number',
  key,
  label,
  name,
  min,
  max,
  decimals: 0,
});

export const EDITOR_FIELDS: Record<WhatIfChange['kind'], EditorField[]> = {
  retireYear: [{ type: 'person', key: 'person', label: 'Who' }, year('year', 'Retire in year')],
  ssClaimAge: [{ type: 'person', key: 'person', label: 'Who' }, count('age', 'Claim at age', undefined, 62, 70)],
  careWindow: [
    { type: 'person', key: 'person', label: 'Who' },
    year('startYear', 'Care starts in year'),
    count('years', 'For how many years', 'Care lasts how many years', 1, 20),
    money('annualCostTodayDollars', "Cost per year (today's dollars)", "Care cost per year, in today's dollars"),
    { type: 'text', key: 'description', label: 'Scenario name', name: 'Care scenario name', placeholder: 'Care event' },
    {
      ...money('monthlyInsuranceBenefit', 'Insurance benefit per month', 'Care insurance monthly benefit', 'zero'),
      unsetShows: 0,
    },
    {
      ...count('eliminationPeriodDays', 'Waiting period (days)', 'Care insurance waiting period in days', 0, 730),
      blank: 'zero',
    },
    money('insuranceLifetimeMaxBenefit', 'Lifetime benefit pool', 'Care insurance lifetime benefit pool', 'null'),
    money('annualPremium', 'Annual policy premium', 'Care insurance annual premium', 'zero'),
    {
      type: 'number',
      key: 'purchaseYear',
      label: 'Policy purchase year',
      name: 'Care insurance policy purchase year',
      min: 1900,
      max: 'end',
      year: true,
      blank: 'remove',
    },
    {
      ...count('premiumYears', 'Premium years (blank = for life)', 'Care insurance premium years', 1, 100),
      blank: 'null',
    },
  ],
  lifeCoverage: [
    { type: 'person', key: 'insured', label: 'Whose life' },
    money('faceAmount', 'Death benefit', 'Life insurance death benefit'),
    year('coverageEndYear', 'Coverage ends (blank = lifetime)', 'Life insurance coverage end year', 'null'),
    money('annualPremium', 'Annual premium', 'Life insurance annual premium'),
  ],
  annuityPurchase: [{ type: 'annuity' }],
  oneTimeExpense: [
    { type: 'text', key: 'label', label: 'What is it', name: 'What the purchase is' },
    year('year', 'In year', 'Purchase in year'),
    money('amount', "Amount (today's dollars)", "Purchase amount, in today's dollars"),
  ],
  recurringExpense: [
    { type: 'text', key: 'label', label: 'What is it', name: 'What the yearly spending is for' },
    year('startYear', 'Starts in year', 'Yearly spending starts in year'),
    count('years', 'For how many years', 'Yearly spending lasts how many years', 1, 40),
    money('annualTodayDollars', "Per year (today's dollars)", "Yearly spending amount, in today's dollars"),
  ],
  oneTimeIncome: [
    { type: 'text', key: 'label', label: 'What is it', name: 'What the windfall is' },
    year('year', 'In year', 'Windfall arrives in year'),
    money('amount', 'Amount', 'Windfall amount'),
    {
      type: 'check',
      key: 'taxed',
      label: 'Taxed?',
      name: 'Windfall is taxed as ordinary income',
      text: 'Taxed as ordinary income (a bonus or payout — not an inheritance or gift)',
    },
  ],
  spendingChange: [count('pct', 'Change in spending (%)', 'Change in spending, percent', -90, 200)],
  partTimeIncome: [
    { type: 'person', key: 'person', label: 'Who' },
    year('startYear', 'Starts in year', 'Part-time work starts in year'),
    count('years', 'For how many years', 'Part-time work lasts how many years', 1, 40),
    money(
      'annualTodayDollars',
      "Earning per year (today's dollars)",
      "Part-time earnings per year, in today's dollars",
    ),
  ],
  survivor: [
    { type: 'person', key: 'deceased', label: 'Who passes away' },
    year('year', 'In year', 'Passes away in year'),
  ],
  marketShock: [
    year('startYear', 'Bad stretch starts in', 'Bad market stretch starts in year'),
    count('years', 'How many bad years', 'How many bad market years', 1, 30),
    { ...count('dropPct', 'Fall each year (%)', 'Market fall each year, percent', 0, 90), scale: 100 },
  ],
  inflation: [
    {
      type: 'number',
      key: 'ratePerYear',
      label: 'Inflation per year (%)',
      name: 'Inflation per year, percent',
      min: 0,
      max: 20,
      decimals: 1,
      step: 0.5,
      scale: 100,
    },
  ],
  withdrawalOrder: [{ type: 'withdrawalOrder' }],
  spendingPolicy: [{ type: 'spendingPolicy' }],
  rothConversions: [
    {
      ...count('targetRate', 'Fill up to which bracket (%)', 'Convert up to which federal bracket, percent', 0, 50),
      scale: 100,
    },
    year('startYear', 'Convert from year'),
    year('stopYear', 'Through year', 'Convert through year'),
    money('annualCapTodayDollars', 'Yearly cap (blank = none)', "Yearly conversion cap, in today's dollars", 'null'),
  ],
  sellProperty: [{ type: 'property' }],
  moveState: [{ type: 'state' }],
};

/** The numeric limits of a field as shown, given the editor's year bounds. */
export function fieldLimits(field: NumberField, startYear: number, endYear: number): { min?: number; max?: number } {
  const min = field.min === 'bounds' ? startYear : field.min;
  const max = field.max === 'bounds' || field.max === 'end' ? endYear : field.max;
  return { min, max };
}

/** The value a field shows: the stored value scaled, or what an unset field shows. */
export function shownValue(change: WhatIfChange, field: NumberField): number | null {
  const stored = (change as unknown as Record<string, unknown>)[field.key];
  if (typeof stored !== 'number') return stored === undefined ? (field.unsetShows ?? null) : null;
  return field.scale ? Math.round(stored * field.scale * 1e6) / 1e6 : stored;
}

/**
 * A copy of the change holding the value typed into a field (as shown), held within the
 * field's limits; a blank follows the field's rule. Returns the change itself when the
 * edit keeps the previous value.
 */
export function editedChange(
  change: WhatIfChange,
  field: NumberField,
  typed: number | null,
  startYear: number,
  endYear: number,
): WhatIfChange {
  const next = { ...change } as unknown as Record<string, unknown>;
  if (typed === null || !Number.isFinite(typed)) {
    const blank = field.blank ?? 'keep';
    if (blank === 'keep') return change;
    if (blank === 'remove') delete next[field.key];
    else next[field.key] = blank === 'zero' ? 0 : null;
    return next as unknown as WhatIfChange;
  }
  const { min, max } = fieldLimits(field, startYear, endYear);
  const value = clampAndRound(typed, { min, max, decimals: field.year ? 0 : (field.decimals ?? 2) });
  next[field.key] = field.scale ? value / field.scale : value;
  return next as unknown as WhatIfChange;
}

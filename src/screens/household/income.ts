// The income list as the income screen reads and edits it: groups, the by-source
// boxes, the ledger rows, the catalogue's presets and the phase-down and pause
// reshapes. Every function takes the plan and gives the next plan.
import type {
  EscalationRule,
  Frequency,
  IncomeCategory,
  LumpSumIncome,
  Plan,
  RecurringIncome,
  TaxTreatment,
} from '../../core/generated/plan';
import type { EarningsTestConflict } from '../../core/health';

export type IncomeEntry = Plan['income'][number];
export type Person = 'primary' | 'spouse';
export type IncomeGroup = 'government' | 'social-security' | 'pensions' | 'work' | 'other';

export function isRecurring(e: IncomeEntry): e is RecurringIncome {
  return e.kind !== 'lumpSum';
}

export function groupOf(e: RecurringIncome): IncomeGroup {
  const c = e.category ?? null;
  if (c === 'railroad-tier1' || c === 'railroad-tier2' || c === 'va-benefit') return 'government';
  if (e.taxTreatment === 'social-security') return 'social-security';
  if (c === 'pension' || c === 'annuity') return 'pensions';
  if (c === 'employment' || c === 'business' || c === 'royalty') return 'work';
  return 'other';
}

export const TAX_TREATMENT_LABELS: Record<TaxTreatment, string> = {
  ordinary: 'Ordinary Income',
  'social-security': 'Social Security',
  'qualified-dividend': 'Qualified Dividend',
  'long-term-capital-gain': 'Long-Term Capital Gain',
  'depreciation-recapture': 'Depreciation Recapture',
  'tax-free': 'Tax-Free',
};

export const TAX_TREATMENT_HINTS: Record<TaxTreatment, string> = {
  ordinary: 'Taxed at your ordinary income bracket rate',
  'social-security': '0–85% taxable per IRS Pub 915 provisional-income formula',
  'qualified-dividend': 'Taxed at 0/15/20% LTCG rates',
  'long-term-capital-gain': 'Taxed at 0/15/20% LTCG rates',
  'depreciation-recapture': 'Up to 25% federal (unrecaptured §1250 gain)',
  'tax-free': 'Not included in taxable income (Roth, muni interest, §121)',
};

export const ESCALATION_LABELS: Record<EscalationRule['kind'], string> = {
  none: 'No escalation (flat $)',
  inflation: 'Grows with plan inflation',
  'ssa-cola': 'SSA COLA (Social Security)',
  fixed: 'Fixed rate',
  'career-stage': 'Career stage (early-career growth, then plateau)',
  'fers-cola': 'FERS COLA (set by the FERS pension preset)',
  'rrb-tier2-cola': 'Railroad Tier II COLA (set by the Tier II preset)',
};

/** Escalation kinds only a benefit-program preset may set. */
export const PRESET_ONLY_ESCALATIONS: ReadonlyArray<EscalationRule['kind']> = ['fers-cola', 'rrb-tier2-cola'];

/** The escalation written when a kind is chosen from the list. */
export function escalationFor(kind: EscalationRule['kind']): EscalationRule {
  if (kind === 'fixed') return { kind: 'fixed', ratePerYear: 0.02 };
  if (kind === 'career-stage') return { kind: 'career-stage', earlyRate: 0.05, plateauAge: 50, plateauRate: 0.02 };
  if (kind === 'fers-cola') return { kind: 'fers-cola', immediateCola: false };
  return { kind } as EscalationRule;
}

export const REPORT_CATEGORIES: Array<{ value: IncomeCategory; label: string }> = [
  { value: 'pension', label: 'Pension' },
  { value: 'annuity', label: 'Annuity' },
  { value: 'employment', label: 'Wages / Employment' },
  { value: 'rental', label: 'Rental' },
  { value: 'royalty', label: 'Royalty' },
  { value: 'business', label: 'Business income' },
  { value: 'other', label: 'Other' },
];

export interface ProgramPreset {
  category: IncomeCategory;
  label: string;
  taxTreatment: TaxTreatment;
  escalation: EscalationRule;
  hint: string;
}

// The railroad Tier II preset uses its own COLA, as the catalogue and the example plans do.
export const INCOME_PRESETS: ProgramPreset[] = [
  {
    category: 'railroad-tier1',
    label: 'Railroad Retirement — Tier I',
    taxTreatment: 'social-security',
    escalation: { kind: 'ssa-cola' },
    hint: 'The Social Security equivalent of Railroad Retirement: taxed and adjusted like Social Security.',
  },
  {
    category: 'railroad-tier2',
    label: 'Railroad Retirement — Tier II',
    taxTreatment: 'ordinary',
    escalation: { kind: 'rrb-tier2-cola' },
    hint: 'The pension-like tier: ordinary income, adjusted by 32.5% of the CPI increase.',
  },
  {
    category: 'va-benefit',
    label: 'VA benefit (tax-free)',
    taxTreatment: 'tax-free',
    escalation: { kind: 'inflation' },
    hint: 'VA disability compensation and pension are not taxed and follow the yearly COLA.',
  },
  {
    category: 'fers-pension',
    label: 'FERS pension',
    taxTreatment: 'ordinary',
    escalation: { kind: 'fers-cola', immediateCola: false },
    hint: 'The federal employee basic annuity: ordinary income, with the FERS COLA rules.',
  },
  {
    category: 'fers-supplement',
    label: 'FERS Annuity Supplement',
    taxTreatment: 'ordinary',
    escalation: { kind: 'none' },
    hint: 'Paid from separation to 62 to bridge to Social Security; it has no COLA.',
  },
];

export const FREQUENCY_CHOICES: Array<{ value: Frequency; label: string; perYear: number }> = [
  { value: 'weekly', label: 'Weekly', perYear: 52 },
  { value: 'biWeekly', label: 'Bi-weekly', perYear: 26 },
  { value: 'monthly', label: 'Monthly', perYear: 12 },
  { value: 'semiMonthly', label: 'Semi-monthly', perYear: 24 },
  { value: 'quarterly', label: 'Quarterly', perYear: 4 },
  { value: 'semiAnnual', label: 'Semi-annual', perYear: 2 },
  { value: 'annual', label: 'Annual', perYear: 1 },
];

/** The frequency the amount field shows: another stored frequency shows as Monthly. */
export function shownFrequency(f: Frequency | undefined): (typeof FREQUENCY_CHOICES)[number] {
  return FREQUENCY_CHOICES.find((c) => c.value === f) ?? FREQUENCY_CHOICES[2];
}

/** The amount per payment for a monthly amount, to the cent. */
export function perPayment(monthly: number, perYear: number): number {
  return Math.round(((monthly * 12) / perYear) * 100) / 100;
}

/** The monthly amount stored for a typed payment, to the cent. */
export function monthlyFromPayment(payment: number, perYear: number): number {
  return Math.round(((payment * perYear) / 12) * 100) / 100;
}

// ---------------------------------------------------------------------------
// Whose plan pays a pension

/** Whether the tax computation counts the stream as a pension: a pension category, or
 *  none set and "pension" in the description (the core's own reading). */
export function isPensionStream(e: RecurringIncome): boolean {
  if (e.taxTreatment === 'social-security') return false;
  const c = e.category ?? null;
  if (c === 'pension' || c === 'fers-pension' || c === 'fers-supplement' || c === 'railroad-tier2') return true;
  return c === null && e.description.toLowerCase().includes('pension');
}

export type PensionPayer = 'public' | 'private';

export const PENSION_PAYERS: Array<{ value: PensionPayer; label: string }> = [
  { value: 'private', label: 'A private employer or plan' },
  { value: 'public', label: 'A government (federal, state or local)' },
];

/** The payer the row shows: a stream that does not say is private. */
export function pensionPayerOf(e: RecurringIncome): PensionPayer {
  return e.pensionSource === 'public' ? 'public' : 'private';
}

/** The edit that records the payer chosen on the row. */
export function pensionPayerChange(payer: PensionPayer): Partial<RecurringIncome> {
  return { pensionSource: payer };
}

// ---------------------------------------------------------------------------
// By-source boxes

export type SourceKind = 'salary' | 'socialSecurity' | 'pension' | 'annuity' | 'other';

export const SOURCE_KINDS: Array<{ kind: SourceKind; label: string }> = [
  { kind: 'salary', label: 'Salary or wages' },
  { kind: 'socialSecurity', label: 'Social Security' },
  { kind: 'pension', label: 'Pension' },
  { kind: 'annuity', label: 'Annuity' },
  { kind: 'other', label: 'Other income' },
];

export function sourceId(person: Person, kind: SourceKind): string {
  return `inc-${person}-${kind}`;
}

export const SOURCE_IDS: ReadonlySet<string> = new Set(
  (['primary', 'spouse'] as const).flatMap((p) => SOURCE_KINDS.map((k) => sourceId(p, k.kind))),
);

/** What the by-source table needs to know of a person. */
export interface SourcePerson {
  retirementYear: number;
  birthYear: number | null;
}

export function sourceYears(
  kind: SourceKind,
  who: SourcePerson,
  currentYear: number,
): { startYear: number; stopYear: number | null } {
  switch (kind) {
    case 'salary':
      return { startYear: currentYear, stopYear: who.retirementYear - 1 };
    case 'socialSecurity':
      return {
        startYear: who.birthYear === null ? who.retirementYear : Math.max(who.retirementYear, who.birthYear + 62),
        stopYear: null,
      };
    case 'pension':
    case 'annuity':
      return { startYear: who.retirementYear, stopYear: null };
    case 'other':
      return { startYear: currentYear, stopYear: null };
  }
}

const SOURCE_RULES: Record<
  SourceKind,
  { escalation: EscalationRule; taxTreatment: TaxTreatment; category: IncomeCategory }
> = {
  salary: { escalation: { kind: 'inflation' }, taxTreatment: 'ordinary', category: 'employment' },
  socialSecurity: { escalation: { kind: 'ssa-cola' }, taxTreatment: 'social-security', category: 'other' },
  pension: { escalation: { kind: 'none' }, taxTreatment: 'ordinary', category: 'pension' },
  annuity: { escalation: { kind: 'none' }, taxTreatment: 'ordinary', category: 'annuity' },
  other: { escalation: { kind: 'inflation' }, taxTreatment: 'ordinary', category: 'other' },
};

/** Writes one by-source box: blank or 0 removes the entry; an existing entry changes only its amount. */
export function writeSourceBox(
  plan: Plan,
  person: Person,
  kind: SourceKind,
  value: number | null,
  who: SourcePerson,
  currentYear: number,
): Plan {
  const id = sourceId(person, kind);
  if (value === null || value <= 0) return { ...plan, income: plan.income.filter((e) => e.id !== id) };
  const existing = plan.income.find((e) => e.id === id && isRecurring(e));
  if (existing)
    return {
      ...plan,
      income: plan.income.map((e) => (e.id === id ? { ...e, monthlyAmountTodayDollars: value } : e)),
    };
  const rules = SOURCE_RULES[kind];
  const entry: RecurringIncome = {
    kind: 'recurring',
    id,
    description: SOURCE_KINDS.find((k) => k.kind === kind)!.label,
    attributedTo: person,
    monthlyAmountTodayDollars: value,
    ...sourceYears(kind, who, currentYear),
    escalation: rules.escalation,
    taxTreatment: rules.taxTreatment,
    category: rules.category,
    startMonth: null,
    stopMonth: null,
    taxablePercent: null,
    taxesWithheldAnnual: null,
    ssaPia: null,
    ssaClaimAge: null,
    ssaClaimAgeMonths: null,
    divorcedSpouseBenefit: null,
    retroactiveLumpSum: null,
    ssGrossMonthly: null,
    timing: null,
    schedule: null,
    foreignCurrency: null,
    survivorBenefitPercent: 0,
    frequency: 'monthly',
  };
  return { ...plan, income: [...plan.income, entry] };
}

/** The flat box of a pension or annuity: on an existing entry only. */
export function setSourceFlat(plan: Plan, id: string, flat: boolean): Plan {
  return {
    ...plan,
    income: plan.income.map((e) =>
      e.id === id && isRecurring(e) ? { ...e, escalation: flat ? { kind: 'none' } : { kind: 'inflation' } } : e,
    ),
  };
}

/** Entries the by-source boxes cannot hold. */
export function entriesOutsideBoxes(plan: Plan): IncomeEntry[] {
  return plan.income.filter((e) => !SOURCE_IDS.has(e.id ?? ''));
}

// ---------------------------------------------------------------------------
// Readings

export function ownerName(plan: Plan, owner: string): string {
  if (owner === 'joint') return 'Joint';
  return plan.individuals.find((p) => p.id === owner)?.name || owner;
}

export function ownerWord(owner: string): string {
  return owner === 'spouse' ? 'Spouse' : owner === 'joint' ? 'Joint' : 'Primary';
}

export function yearsText(start: number, stop: number | null | undefined): string {
  return stop === null || stop === undefined ? `${start}+` : `${start}–${stop}`;
}

// ---------------------------------------------------------------------------
// Edits of one entry and of its shape in time

export function replaceEntry(plan: Plan, id: string, change: Partial<RecurringIncome> | Partial<LumpSumIncome>): Plan {
  return {
    ...plan,
    income: plan.income.map((e) => (e.id === id ? ({ ...e, ...change } as IncomeEntry) : e)),
  };
}

export function removeEntry(plan: Plan, id: string): Plan {
  return { ...plan, income: plan.income.filter((e) => e.id !== id) };
}

/** The Social Security entry's gross amount: the net after the Medicare lines taken from the benefit. */
export function ssGrossChange(gross: number | null, deduction: number): Partial<RecurringIncome> {
  const g = gross ?? 0;
  return { ssGrossMonthly: g > 0 ? g : null, monthlyAmountTodayDollars: Math.max(0, g - deduction) };
}

/** Ends the stream the year before the phase-down and adds the reduced stream after it. */
export function phaseDown(
  plan: Plan,
  id: string,
  reduced: number,
  startYear: number,
  stopYear: number,
  newId: string,
): Plan {
  const stream = plan.income.find((e) => e.id === id);
  if (!stream || !isRecurring(stream)) return plan;
  const copy: RecurringIncome = {
    ...stream,
    id: newId,
    description: `${stream.description || 'Income'} (phased)`,
    monthlyAmountTodayDollars: reduced,
    startYear,
    stopYear,
    category: null,
  };
  const next = replaceEntry(plan, id, { stopYear: startYear - 1 });
  return { ...next, income: [...next.income, copy] };
}

/** Stops the stream the year before the pause and, with a resume year, adds it back from then. */
export function pauseStream(plan: Plan, id: string, pauseYear: number, resumeYear: number | null, newId: string): Plan {
  const stream = plan.income.find((e) => e.id === id);
  if (!stream || !isRecurring(stream)) return plan;
  const next = replaceEntry(plan, id, { stopYear: pauseYear - 1 });
  if (resumeYear === null) return next;
  const copy: RecurringIncome = {
    ...stream,
    id: newId,
    description: `${stream.description} (resumed)`,
    startYear: resumeYear,
    stopYear: stream.stopYear ?? null,
    category: null,
  };
  return { ...next, income: [...next.income, copy] };
}

/** One line of the earnings-test warning; `age` writes an age the way the claim cards do. */
export function earningsTestLine(c: EarningsTestConflict, age: (years: number) => string): string {
  return (
    `${c.individualLabel} claims SS at ${age(c.claimAge)} (before FRA of ${age(c.fraAge)}) ` +
    `while still earning from: ${c.employmentStreams.join(', ')}.`
  );
}

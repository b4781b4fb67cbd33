// The Medical screen's plan edits: how each person is covered before Medicare, the
// system Medicare Part B and Part D lines, each person's own cost lines and what they
// take out of a Social Security check. Figures (a year's costs) come from the core.
import type { Individual, MedicalItem, Plan, PreMedicareCoverage } from '../../core/generated/plan';

export type MedicalListKey = 'individual1' | 'individual2';
export type MedicarePart = 'B' | 'D';
/** Payments a year of a line; null when its frequency has no fixed count. */
export type PerYear = (item: MedicalItem) => number | null;

export const COVERAGE_ORDER: readonly PreMedicareCoverage[] = [
  'employer',
  'aca',
  'cobra',
  'onMedicare',
  'va',
  'unknown',
];

export const COVERAGE_SOURCE_LABELS: Record<PreMedicareCoverage, string> = {
  employer: 'Employer plan',
  aca: 'Marketplace',
  cobra: 'COBRA',
  onMedicare: 'Already on Medicare',
  va: 'VA health care',
  unknown: 'Not worked out yet',
};

export function coverageHint(c: PreMedicareCoverage): string {
  switch (c) {
    case 'employer':
      return "Your own or a spouse's. Give the monthly premium below and the plan charges it until Medicare starts.";
    case 'aca':
      return 'Give the benchmark premium below. The plan works out your subsidy from your income every year and charges what is left.';
    case 'cobra':
      return 'Add the premium as a line below and give it its last year. Nothing is charged after that.';
    case 'onMedicare':
      return 'Medicare covers you from the start of the plan, so nothing is charged before it.';
    case 'va':
      return `No Medicare premium and no income surcharge is charged. If they also carry Part B, answer “${COVERAGE_SOURCE_LABELS.onMedicare}” instead.`;
    case 'unknown':
      return 'Nothing is charged for cover before Medicare, which will read better than reality. Worth coming back to.';
  }
}

export const STANDARD_PREMIUM_NAMES = [
  'Medicare A',
  'Medicare B',
  'Medicare C',
  'Medicare D',
  'Supplemental/Gap',
  'Rx',
] as const;

export const PART_D_DEFAULT_MONTHLY = 55;
const PRE_MEDICARE_PREMIUM_ID = 'med-pre-medicare-premium';
const PART_DESCRIPTION: Record<MedicarePart, string> = { B: 'Medicare B', D: 'Medicare D' };

export function listKeyOf(index: number): MedicalListKey {
  return index === 0 ? 'individual1' : 'individual2';
}

export function systemLineId(part: MedicarePart, index: number): string {
  return `med-medicare-part-${part.toLowerCase()}-${listKeyOf(index)}`;
}

export function isSystemLine(item: MedicalItem): boolean {
  return item.id.startsWith('med-medicare-part-');
}

export function newMedicalId(): string {
  const n = crypto.getRandomValues(new Uint32Array(2));
  return `med-${(n[0].toString(36) + n[1].toString(36)).padStart(8, '0').slice(-8)}`;
}

export function newMedicalItem(description: string, amount: number, startYear: number | null): MedicalItem {
  return {
    id: newMedicalId(),
    description,
    amount,
    frequency: 'monthly',
    weekInterval: null,
    inflationApplies: false,
    priority: 'Required',
    startYear,
    endYear: null,
    timing: null,
    schedule: null,
    creditCardId: null,
    paymentMethodId: null,
    ssDeduction: false,
  };
}

function systemLine(part: MedicarePart, index: number, amount: number): MedicalItem {
  return { ...newMedicalItem(PART_DESCRIPTION[part], amount, null), id: systemLineId(part, index), ssDeduction: true };
}

/** The person's coverage, else the plan-level choice (read from the older settings when that is unknown). */
export function coverageOf(plan: Plan, person: Individual): PreMedicareCoverage {
  if (person.preMedicareCoverage) return person.preMedicareCoverage;
  const planLevel = plan.settings.medicalEntry.preMedicareCoverage;
  if (planLevel !== 'unknown') return planLevel;
  if (plan.settings.acaSubsidy.enabled) return 'aca';
  if (plan.settings.cobra.enabled) return 'cobra';
  if (plan.medical.combined.some((l) => l.id === PRE_MEDICARE_PREMIUM_ID)) return 'employer';
  return 'unknown';
}

export function setCoverage(plan: Plan, personId: string, coverage: PreMedicareCoverage): Plan {
  const va = coverage === 'va';
  const individuals = plan.individuals.map((p) =>
    p.id === personId
      ? {
          ...p,
          preMedicareCoverage: coverage,
          vaCoverage: { ...p.vaCoverage, enabled: va, defersMedicarePartB: va, defersMedicarePartD: va },
        }
      : p,
  );
  const next = { ...plan, individuals };
  const used = new Set(individuals.map((p) => coverageOf(next, p)));
  const employer = used.has('employer');
  return {
    ...next,
    settings: {
      ...plan.settings,
      acaSubsidy: { ...plan.settings.acaSubsidy, enabled: used.has('aca') },
      cobra: { ...plan.settings.cobra, enabled: used.has('cobra') },
    },
    retirement: { ...plan.retirement, employerHealthCoverage: employer },
    medical: employer
      ? plan.medical
      : { ...plan.medical, combined: plan.medical.combined.filter((l) => l.id !== PRE_MEDICARE_PREMIUM_ID) },
  };
}

/** Whether the plan keeps costs only on the shared list, which belongs to no one person. */
export function hasOnlyCombinedLines(plan: Plan): boolean {
  const own = [...plan.medical.individual1, ...plan.medical.individual2].some((l) => l.amount > 0);
  return !own && plan.medical.combined.some((l) => l.amount > 0);
}

/** Moves the shared lines onto the first person (they then end at that person's death). */
export function moveCombinedToFirst(plan: Plan): Plan {
  return {
    ...plan,
    medical: {
      ...plan.medical,
      individual1: [...plan.medical.individual1, ...plan.medical.combined],
      combined: [],
    },
  };
}

/** The line a part's premium is read from and written to: the person's own, else the system line. */
function partLine(lines: readonly MedicalItem[], part: MedicarePart, index: number): MedicalItem | undefined {
  const id = systemLineId(part, index);
  return lines.find((l) => l.id !== id && l.description === PART_DESCRIPTION[part]) ?? lines.find((l) => l.id === id);
}

/** Payments a year of a line: its frequency's count when given, else monthly or annual. */
function paymentsOf(item: MedicalItem, perYear?: PerYear): number {
  const n = perYear ? perYear(item) : null;
  if (n !== null && n > 0) return n;
  return item.frequency === 'annual' ? 1 : 12;
}

function monthlyOf(item: MedicalItem, perYear?: PerYear): number {
  return (item.amount * paymentsOf(item, perYear)) / 12;
}

export function partMonthly(
  plan: Plan,
  index: number,
  part: MedicarePart,
  standardPartB: number,
  perYear?: PerYear,
): number {
  const line = partLine(plan.medical[listKeyOf(index)], part, index);
  if (line) return monthlyOf(line, perYear);
  return part === 'B' ? standardPartB : PART_D_DEFAULT_MONTHLY;
}

/** Sets the Part D premium a month; the line keeps its own frequency, its amount per payment. */
export function setPartDMonthly(plan: Plan, index: number, value: number | null, perYear?: PerYear): Plan {
  const monthly = value === null || value < 0 ? PART_D_DEFAULT_MONTHLY : value;
  const key = listKeyOf(index);
  const lines = plan.medical[key];
  const line = partLine(lines, 'D', index);
  const next = line
    ? lines.map((l) => (l === line ? { ...l, amount: (monthly * 12) / paymentsOf(l, perYear) } : l))
    : [...lines, systemLine('D', index, monthly)];
  return { ...plan, medical: { ...plan.medical, [key]: next } };
}

export function isPremiumSsDeducted(plan: Plan, index: number, part: MedicarePart): boolean {
  return partLine(plan.medical[listKeyOf(index)], part, index)?.ssDeduction ?? false;
}

export function setPremiumSsDeduction(plan: Plan, index: number, part: MedicarePart, on: boolean): Plan {
  const key = listKeyOf(index);
  const line = partLine(plan.medical[key], part, index);
  if (!line) return plan;
  return {
    ...plan,
    medical: { ...plan.medical, [key]: plan.medical[key].map((l) => (l === line ? { ...l, ssDeduction: on } : l)) },
  };
}

/**
 * Whether the projection charges Medicare premiums for the person in this position: the
 * age-65 choice keeps system lines for them, and any Part B, C or D line of their own
 * list is charged from the year they turn 65.
 */
export function medicareCharged(plan: Plan, person: Individual, index: number): boolean {
  if (person.chargeMedicareFrom65) return true;
  return plan.medical[listKeyOf(index)].some((l) => /^Medicare [BCD]$/.test(l.description) && l.amount > 0);
}

export function employerPremiumMonthly(plan: Plan, person: Individual): number | null {
  const own = person.preMedicareEmployerPremiumMonthly;
  if (own !== undefined && own !== null) return own > 0 ? own : null;
  const line = plan.medical.combined.find((l) => l.id === PRE_MEDICARE_PREMIUM_ID);
  return line ? line.amount / 12 : null;
}

function setPerson(plan: Plan, personId: string, patch: Partial<Individual>): Plan {
  return { ...plan, individuals: plan.individuals.map((p) => (p.id === personId ? { ...p, ...patch } : p)) };
}

export function setEmployerPremiumMonthly(plan: Plan, personId: string, value: number | null): Plan {
  return setPerson(plan, personId, { preMedicareEmployerPremiumMonthly: value === null || value < 0 ? 0 : value });
}

export function preMedicareOopAnnual(plan: Plan, person: Individual): number {
  return person.preMedicareOopAnnualTodayDollars ?? plan.settings.preMedicareOopAnnualTodayDollars;
}

export function setPreMedicareOop(plan: Plan, personId: string, value: number | null): Plan {
  return setPerson(plan, personId, { preMedicareOopAnnualTodayDollars: value === null || value < 0 ? null : value });
}

/** Lines in display order: the standard premium names in their order, then the rest, each as stored. */
export function orderMedicalLines(lines: readonly MedicalItem[]): MedicalItem[] {
  const names: readonly string[] = STANDARD_PREMIUM_NAMES;
  const out: MedicalItem[] = [];
  for (const name of names) out.push(...lines.filter((l) => l.description === name));
  out.push(...lines.filter((l) => !names.includes(l.description)));
  return out;
}

export function isStandardName(description: string): boolean {
  return (STANDARD_PREMIUM_NAMES as readonly string[]).includes(description);
}

export function annualOf(item: MedicalItem, perYear: PerYear): number {
  return item.amount * (perYear(item) ?? 1);
}

/** The monthly amount of the lines withheld from a Social Security check. */
export function withheldMonthly(lines: readonly MedicalItem[], perYear: PerYear): number {
  return lines.filter((l) => l.ssDeduction).reduce((s, l) => s + l.amount * (perYear(l) ?? 12), 0) / 12;
}

/**
 * Replaces a person's list and moves the Social Security amounts attributed to them by
 * the change in what the lines withhold. The check's gross is recorded the first time,
 * so the amount is always the gross less what is withheld: removing a withheld line
 * gives back exactly what adding it took, even when the check could not cover it.
 */
export function applyMedicalLines(plan: Plan, index: number, lines: MedicalItem[], perYear: PerYear): Plan {
  const key = listKeyOf(index);
  const before = withheldMonthly(plan.medical[key], perYear);
  const after = withheldMonthly(lines, perYear);
  const person = plan.individuals[index];
  const next = { ...plan, medical: { ...plan.medical, [key]: lines } };
  if (!person || before === after) return next;
  return {
    ...next,
    income: plan.income.map((s) => {
      if (s.kind !== 'recurring' || s.taxTreatment !== 'social-security' || s.attributedTo !== person.id) return s;
      const gross = s.ssGrossMonthly ?? s.monthlyAmountTodayDollars + before;
      return { ...s, ssGrossMonthly: gross, monthlyAmountTodayDollars: Math.max(0, gross - after) };
    }),
  };
}

/** The person's name as the screen speaks it. */
export function personName(person: Individual, index: number): string {
  return person.name.trim() || (index === 0 ? 'Primary' : 'Spouse');
}

export function birthYearOf(person: Individual): number | null {
  const y = Number(person.dateOfBirth.slice(0, 4));
  return Number.isFinite(y) && y > 0 ? y : null;
}

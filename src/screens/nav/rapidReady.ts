// The quick plan builder's answers, what is still missing from them, and the plan
// they become. The plan is validated (and completed with defaults) by the core.

export type IncomeKind = 'social-security' | 'pension' | 'annuity' | 'wages' | 'fers-supplement' | 'unsure';
export type SavingsKind = 'combined' | 'taxable' | 'tax-deferred' | 'roth';
export type Sector = 'private' | 'federal' | 'teacher';
export type DetailLevel = 'simple' | 'standard' | 'full';
export type RapidReadyStepId = 'people' | 'money' | 'findings' | 'setup';

export interface IncomeRow {
  id: string;
  kind: IncomeKind;
  monthly: number | null;
  owner: 'primary' | 'spouse';
}

export interface SavingsRow {
  id: string;
  kind: SavingsKind;
  balance: number | null;
  owner: 'joint' | 'primary' | 'spouse';
}

export interface RapidReadyAnswers {
  primaryName: string;
  primaryDob: string;
  married: boolean;
  spouseName: string;
  spouseDob: string;
  state: string;
  retirementYear: number;
  incomes: IncomeRow[];
  savings: SavingsRow[];
  monthlySpending: number | null;
  sector: Sector;
  housing: 'own' | 'rent' | 'unknown';
  housingMonthly: number | null;
  totalIncludesHousing: boolean;
  taxableCostBasis: number | null;
  preMedicareCoverage: 'aca' | 'cobra' | 'employer' | 'unknown';
  preMedicarePremiumMonthly: number | null;
  preMedicareOop: number | null;
  expenseDepth: 'total' | 'split' | 'owed';
}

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

const SAVINGS_BUCKET: Record<Exclude<SavingsKind, 'combined'>, string> = {
  taxable: 'taxable',
  'tax-deferred': 'traditional-ira',
  roth: 'roth-ira',
};

/** The employer plan each sector sets up: where the first person's tax-deferred savings go. */
export const EMPLOYER_PLAN: Record<Sector, { bucket: string; label: string }> = {
  private: { bucket: '401k', label: '401(k)' },
  federal: { bucket: 'tsp', label: 'TSP (Traditional)' },
  teacher: { bucket: '403b', label: '403(b)' },
};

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

export function peopleComplete(a: RapidReadyAnswers): boolean {
  const base = !!a.primaryName.trim() && !!a.primaryDob && !!a.state && !!a.retirementYear;
  return base && (!a.married || (!!a.spouseName.trim() && !!a.spouseDob));
}

export interface Gap {
  label: string;
  step: RapidReadyStepId;
}

export function rapidReadyGaps(a: RapidReadyAnswers): Gap[] {
  const gaps: Gap[] = [];
  const need = (ok: boolean, label: string, step: RapidReadyStepId) => {
    if (!ok) gaps.push({ label, step });
  };
  need(!!a.primaryName.trim(), 'a first name', 'people');
  need(!!a.primaryDob, 'a date of birth', 'people');
  if (a.married) {
    need(!!a.spouseName.trim(), "the spouse's first name", 'people');
    need(!!a.spouseDob, "the spouse's date of birth", 'people');
  }
  need(!!a.state, 'the state', 'people');
  need(!!a.retirementYear, 'the retirement year', 'people');
  need(
    a.savings.some((s) => s.balance !== null),
    'savings',
    'money',
  );
  need(a.monthlySpending !== null, 'monthly spending', 'money');
  return gaps;
}

export function rapidReadyStepGaps(a: RapidReadyAnswers, step: RapidReadyStepId): Gap[] {
  return rapidReadyGaps(a).filter((g) => g.step === step);
}

export function rapidReadyComplete(a: RapidReadyAnswers): boolean {
  return rapidReadyGaps(a).length === 0;
}

export function alreadyRetired(a: RapidReadyAnswers, currentYear: number): boolean {
  return a.retirementYear <= currentYear;
}

/** The readiness line's text. */
export function readinessText(a: RapidReadyAnswers, voice: 'household' | 'advisor'): string {
  const gaps = rapidReadyGaps(a);
  if (!gaps.length) return voice === 'advisor' ? '✓ Enough to build their plan' : '✓ Enough to build your plan';
  const first = gaps
    .slice(0, 3)
    .map((g) => g.label)
    .join(', ');
  return `• Not enough for a plan yet — still needs ${first}${gaps.length > 3 ? ' and more' : ''}`;
}

export interface BuilderInput {
  primaryName: string;
  primaryDob: string;
  married: boolean;
  spouseName: string | null;
  spouseDob: string | null;
  state: string;
  retirementYear: number;
  annualIncome: number;
  spouseAnnualIncome?: number;
  totalSavings: number;
  accounts?: Array<{ description: string; bucket: string; balance: number; ownedBy: 'joint' | 'primary' | 'spouse' }>;
  extraIncomes?: Array<{ description: string; monthly: number; attributedTo: 'primary' | 'spouse'; category?: string }>;
  monthlySpending: number;
  monthlySocialSecurity: number;
  spouseMonthlySocialSecurity?: number;
  monthlyPension: number;
  spouseMonthlyPension?: number;
  monthlyFersSupplement: number;
  sector: Sector;
  detailLevel: DetailLevel;
  housing: 'own' | 'rent' | 'unknown';
  housingMonthly: number;
  taxableCostBasis?: number;
  preMedicareCoverage: RapidReadyAnswers['preMedicareCoverage'];
  preMedicarePremiumMonthly: number;
  preMedicareOop: number;
  totalIncludesHousing: boolean;
  expenseDepth: RapidReadyAnswers['expenseDepth'];
}

export function rapidReadyToBuilderInput(
  a: RapidReadyAnswers,
  detailLevel: DetailLevel,
  currentYear: number,
): BuilderInput {
  const counted = a.incomes.filter((r) => (r.monthly ?? 0) > 0);
  const sum = (kind: IncomeKind, owner?: 'primary' | 'spouse') =>
    counted.filter((r) => r.kind === kind && (!owner || r.owner === owner)).reduce((t, r) => t + (r.monthly ?? 0), 0);
  const retired = alreadyRetired(a, currentYear);
  const couple = a.married;
  const input: BuilderInput = {
    primaryName: a.primaryName.trim(),
    primaryDob: a.primaryDob,
    married: couple,
    spouseName: couple ? a.spouseName.trim() : null,
    spouseDob: couple ? a.spouseDob : null,
    state: a.state,
    retirementYear: a.retirementYear,
    annualIncome: retired ? 0 : Math.round(12 * sum('wages', 'primary')),
    totalSavings: a.savings.filter((s) => s.kind === 'combined').reduce((t, s) => t + (s.balance ?? 0), 0),
    monthlySpending: a.monthlySpending ?? 0,
    monthlySocialSecurity: couple ? sum('social-security', 'primary') : sum('social-security'),
    monthlyPension: couple ? sum('pension', 'primary') : sum('pension'),
    monthlyFersSupplement: sum('fers-supplement'),
    sector: a.sector,
    detailLevel,
    housing: a.housing,
    housingMonthly: a.housingMonthly ?? 0,
    preMedicareCoverage: a.preMedicareCoverage,
    preMedicarePremiumMonthly: a.preMedicarePremiumMonthly ?? 0,
    preMedicareOop: a.preMedicareOop ?? 0,
    totalIncludesHousing: a.totalIncludesHousing,
    expenseDepth: a.expenseDepth,
  };
  if (couple) {
    input.spouseAnnualIncome = retired ? 0 : Math.round(12 * sum('wages', 'spouse'));
    input.spouseMonthlySocialSecurity = sum('social-security', 'spouse');
    input.spouseMonthlyPension = sum('pension', 'spouse');
  }
  const extras = counted
    .filter((r) => r.kind === 'annuity' || r.kind === 'unsure')
    .map((r) => ({
      description: r.kind === 'annuity' ? 'Annuity' : 'Income — not yet classified',
      monthly: r.monthly ?? 0,
      attributedTo: couple ? r.owner : ('primary' as const),
      ...(r.kind === 'annuity' ? { category: 'annuity' } : {}),
    }));
  if (extras.length) input.extraIncomes = extras;
  // The first person's tax-deferred savings are held in the employer plan of their
  // sector, the plan the sector question says it sets up; the spouse's, whose employer
  // is not asked, stay a traditional IRA.
  const employer = EMPLOYER_PLAN[a.sector];
  const typed = a.savings
    .filter((s) => s.kind !== 'combined' && s.balance !== null)
    .map((s) => {
      const ownedBy = couple ? s.owner : ('primary' as const);
      const inEmployerPlan = s.kind === 'tax-deferred' && ownedBy !== 'spouse';
      return {
        description: inEmployerPlan ? employer.label : RAPID_READY_SAVINGS_KINDS.find(([k]) => k === s.kind)![1],
        bucket: inEmployerPlan ? employer.bucket : SAVINGS_BUCKET[s.kind as Exclude<SavingsKind, 'combined'>],
        balance: s.balance ?? 0,
        ownedBy: inEmployerPlan ? ('primary' as const) : ownedBy,
      };
    });
  if (typed.length) input.accounts = typed;
  if (a.taxableCostBasis !== null) input.taxableCostBasis = a.taxableCostBasis;
  return input;
}

export const QUICK_PLAN_RATES = { growth: 0.055, inflation: 0.025, cola: 0.025, rentInflation: 0.03 };

export interface BuildSources {
  now: string;
  currentYear: number;
  rmdStartAge: (dateOfBirth: string) => number;
  standardPartBMonthly: number;
  spendingPolicy: unknown;
}

type Json = Record<string, unknown>;

/**
 * The plan the answers describe, before the schema completes it. A stream that would
 * end before it starts (wages of someone already retired) is left out.
 */
export function rapidReadyPlanInput(b: BuilderInput, s: BuildSources): Json {
  const Y = s.currentYear;
  const couple = b.married;
  const spouseLabel = b.spouseName || 'Spouse';
  // The employer premium is the household's: shared between the people it covers, each
  // share charged until that person reaches Medicare.
  const employerCover = b.preMedicareCoverage === 'employer' && b.preMedicarePremiumMonthly > 0;
  const premiumShare = Math.round((b.preMedicarePremiumMonthly / (couple && b.spouseDob ? 2 : 1)) * 100) / 100;
  const person = (id: string, name: string, dob: string) => ({
    id,
    name,
    dateOfBirth: dob,
    rmdStartAge: s.rmdStartAge(dob),
    // Medicare's premiums are charged from 65, and the Medical screen keeps their lines.
    chargeMedicareFrom65: true,
    ...(employerCover ? { preMedicareEmployerPremiumMonthly: premiumShare } : {}),
  });
  const individuals = [person('primary', b.primaryName, b.primaryDob)];
  if (couple && b.spouseDob) individuals.push(person('spouse', spouseLabel, b.spouseDob));

  const costBasis = b.taxableCostBasis ?? null;
  const investments: Json[] = (b.accounts ?? []).map((acct, i) => ({
    id: `stmt${i + 1}`,
    description: acct.description,
    bucket: acct.bucket,
    balance: Math.round(acct.balance),
    ratePerYear: QUICK_PLAN_RATES.growth,
    ownedBy: acct.ownedBy ?? (couple && acct.bucket === 'taxable' ? 'joint' : 'primary'),
    ...(acct.bucket === 'taxable' ? { costBasis } : {}),
  }));
  if (!b.accounts?.length || b.totalSavings > 0) {
    const t = b.totalSavings;
    const plan = EMPLOYER_PLAN[b.sector];
    const split = (id: string, description: string, bucket: string, share: number, owner = 'primary'): Json => ({
      id,
      description,
      bucket,
      balance: Math.round(t * share),
      ratePerYear: QUICK_PLAN_RATES.growth,
      ownedBy: owner,
    });
    investments.push(
      { ...split('taxable1', 'Taxable Brokerage', 'taxable', 0.15, couple ? 'joint' : 'primary'), costBasis },
      split('trad1', 'Traditional IRA', 'traditional-ira', 0.44),
      split('k401_1', plan.label, plan.bucket, 0.3),
      split('roth1', 'Roth IRA', 'roth-ira', 0.11),
    );
  }

  const income: Json[] = [];
  const stream = (
    id: string,
    description: string,
    attributedTo: string,
    monthly: number,
    startYear: number,
    stopYear: number | null,
    escalation: string,
    taxTreatment: string,
    category: string | null,
  ) => {
    if (stopYear !== null && stopYear < startYear) return;
    income.push({
      kind: 'recurring',
      id,
      description,
      attributedTo,
      monthlyAmountTodayDollars: monthly,
      startYear,
      stopYear,
      escalation: { kind: escalation },
      taxTreatment,
      category,
    });
  };
  const R = b.retirementYear;
  // The wages take the ids of the Income screen's salary boxes: the plan opens on that
  // screen's by-source view, which shows each person's salary and when it stops.
  stream(
    'inc-primary-salary',
    `${b.primaryName} income`,
    'primary',
    Math.round(b.annualIncome / 12),
    Y,
    R - 1,
    'inflation',
    'ordinary',
    'employment',
  );
  if (couple && (b.spouseAnnualIncome ?? 0) > 0)
    stream(
      'inc-spouse-salary',
      `${spouseLabel} income`,
      'spouse',
      Math.round((b.spouseAnnualIncome ?? 0) / 12),
      Y,
      R - 1,
      'inflation',
      'ordinary',
      'employment',
    );
  if (b.monthlyPension > 0) {
    const label = b.sector === 'federal' ? 'FERS pension' : b.sector === 'teacher' ? 'TRS pension' : 'Pension';
    stream('pension1', label, 'primary', b.monthlyPension, R, null, 'inflation', 'ordinary', 'pension');
  }
  if (b.sector === 'federal' && b.monthlyFersSupplement > 0) {
    const birthYear = Number(b.primaryDob.slice(0, 4));
    stream(
      'fers_supp1',
      'FERS Annuity Supplement',
      'primary',
      b.monthlyFersSupplement,
      R,
      birthYear + 62,
      'none',
      'ordinary',
      'fers-supplement',
    );
  }
  if (couple && (b.spouseMonthlyPension ?? 0) > 0)
    stream(
      'pension2',
      `${spouseLabel} pension`,
      'spouse',
      b.spouseMonthlyPension ?? 0,
      R,
      null,
      'inflation',
      'ordinary',
      'pension',
    );
  if (b.monthlySocialSecurity > 0)
    stream('ss1', 'Social Security', 'primary', b.monthlySocialSecurity, R, null, 'ssa-cola', 'social-security', null);
  if (couple && (b.spouseMonthlySocialSecurity ?? 0) > 0)
    stream(
      'ss2',
      `${spouseLabel} Social Security`,
      'spouse',
      b.spouseMonthlySocialSecurity ?? 0,
      R,
      null,
      'ssa-cola',
      'social-security',
      null,
    );
  (b.extraIncomes ?? [])
    .filter((x) => x.monthly > 0)
    .forEach((x, i) =>
      stream(
        `intake_income${i + 1}`,
        x.description,
        x.attributedTo,
        Math.round(x.monthly),
        Y,
        null,
        'inflation',
        'ordinary',
        x.category ?? null,
      ),
    );

  const annualLiving = 12 * b.monthlySpending - (b.totalIncludesHousing ? 12 * b.housingMonthly : 0);
  const budget = [
    {
      id: 'budget1',
      category: 'Other',
      description: 'General living expenses',
      amount: Math.round((Math.max(0, annualLiving) / 12) * 100) / 100,
      frequency: 'monthly',
      inflationApplies: true,
      priority: 'Required',
      retirementAmount: null,
      startYear: null,
      stopYear: null,
    },
  ];

  const homes: Json[] = [];
  let rentedHome: Json | null = null;
  if (b.housing === 'own' && b.housingMonthly > 0)
    homes.push({
      id: 'home1',
      description: 'Home',
      currentValue: 0,
      costBasis: 0,
      ongoingCosts: [
        {
          id: 'home1-cost',
          description: 'Mortgage, tax, insurance and upkeep',
          amount: b.housingMonthly,
          frequency: 'monthly',
          inflationApplies: true,
          priority: 'Required',
        },
      ],
    });
  if (b.housing === 'rent' && b.housingMonthly > 0)
    rentedHome = {
      id: 'rented1',
      description: 'Home',
      monthlyRent: b.housingMonthly,
      rentInflationRate: QUICK_PLAN_RATES.rentInflation,
      ongoingCosts: [],
    };

  // The Medical screen's own Part B and Part D lines, so that it shows what is charged.
  const medicare = (list: 'individual1' | 'individual2') => [
    {
      id: `med-medicare-part-b-${list}`,
      description: 'Medicare B',
      amount: s.standardPartBMonthly,
      frequency: 'monthly',
      inflationApplies: false,
      priority: 'Required',
      ssDeduction: true,
    },
    {
      id: `med-medicare-part-d-${list}`,
      description: 'Medicare D',
      amount: 55,
      frequency: 'monthly',
      inflationApplies: false,
      priority: 'Required',
      ssDeduction: true,
    },
  ];

  const settings: Json = {
    detailLevel: b.detailLevel,
    expenseEntry: { depth: b.expenseDepth, totalIncludesHousing: b.totalIncludesHousing },
    incomeEntry: { depth: 'sources' },
    assetEntry: { depth: 'pots' },
    medicalEntry: { depth: 'simple', preMedicareCoverage: b.preMedicareCoverage },
    housingEntry: { depth: 'simple' },
  };
  if (b.preMedicareCoverage === 'aca')
    settings.acaSubsidy = {
      enabled: true,
      householdSize: couple ? 2 : 1,
      benchmarkPremiumMonthly: 1200,
      enhancedSubsidies: false,
    };
  if (b.preMedicareCoverage === 'cobra')
    settings.cobra = { enabled: true, startYear: R, months: 18, monthlyPremiumTodayDollars: 2000 };
  if (b.preMedicareOop > 0) settings.preMedicareOopAnnualTodayDollars = b.preMedicareOop;

  return {
    meta: {
      schemaVersion: 3,
      planName: couple ? `${b.primaryName} & ${spouseLabel}` : `${b.primaryName}'s Plan`,
      createdAt: s.now,
      updatedAt: s.now,
      importedFromXlsm: null,
      isExample: false,
    },
    individuals,
    investments,
    income,
    budget,
    homes,
    rentedHome,
    medical: { combined: [], individual1: medicare('individual1'), individual2: couple ? medicare('individual2') : [] },
    settings,
    taxes: { filingStatus: couple ? 'MarriedFilingJointly' : 'Single', state: b.state, county: null, city: null },
    retirement: {
      startYear: R,
      targetReturn: { kind: 'constant', ratePerYear: QUICK_PLAN_RATES.growth },
      inflation: { kind: 'constant', ratePerYear: QUICK_PLAN_RATES.inflation },
      socialSecurityCola: { kind: 'constant', ratePerYear: QUICK_PLAN_RATES.cola },
      withdrawalStrategy: { kind: 'fixedOrder', order: ['taxable', 'traditional-ira', '401k', 'roth-ira'] },
      spendingPolicy: s.spendingPolicy,
      employerHealthCoverage: b.preMedicareCoverage === 'employer',
    },
  };
}

/** "$1,500" — whole dollars with thousands separators. */
export function wholeDollars(n: number): string {
  return `$${Math.round(n).toLocaleString('en-US')}`;
}

/** The check line under the housing figure, or null when either figure is missing. */
export function housingCheckLine(spending: number | null, housing: number | null, includes: boolean): string | null {
  if (!spending || !housing || spending <= 0 || housing <= 0) return null;
  return includes
    ? `Counted once: ${wholeDollars(spending)} total = ${wholeDollars(Math.max(0, spending - housing))} living + ${wholeDollars(housing)} housing.`
    : `Housing is on top: ${wholeDollars(spending)} living + ${wholeDollars(housing)} housing = ${wholeDollars(spending + housing)} a month.`;
}

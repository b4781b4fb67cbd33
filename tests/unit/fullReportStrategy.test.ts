// The texts of the full report's strategy and household sections and of the
// calculation validation report, made from the plan, the core's figures and the
// evidence record.
import { describe, expect, it } from 'vitest';
import type { Plan } from '../../src/core/generated/plan';
import type { ModelLimitation } from '../../src/core/generated/refdata';
import type { ReportGuardrailCard, ReportRothMetric } from '../../src/core/generated/reports';
import {
  accumulationCells,
  familyCommitmentCells,
  guardrailSteps,
  guardrailSummary,
  irmaaTierCells,
  planSettingsRows,
  railCells,
  rothMetricCells,
  spendingPolicyText,
  withdrawalBox,
} from '../../src/reports/fullReportStrategyRows';
import {
  areaCells,
  failingLines,
  limitationSections,
  limitationText,
  validationBanner,
  validationIntro,
} from '../../src/reports/validationReportRows';
import type { ValidationEvidence } from '../../src/screens/settings/validation';

const va = (enabled: boolean, b = false, d = false, copay = 0) => ({
  enabled,
  priorityGroup: '5-6',
  annualCopayTodayDollars: copay,
  defersMedicarePartB: b,
  defersMedicarePartD: d,
});

function settingsPlan(over: Record<string, unknown>, individuals: object[] = []): Plan {
  return {
    individuals,
    settings: {
      displayMode: 'nominal',
      uiTheme: 'light',
      fontSize: 'md',
      firstScreen: 'Home',
      monteCarlo: { nPaths: 500, stdDev: 0.12 },
      acaSubsidy: { enabled: false, householdSize: 2, benchmarkPremiumMonthly: 1200, enhancedSubsidies: false },
      cobra: { enabled: false, startYear: 2026, months: 18, monthlyPremiumTodayDollars: 2000 },
      preMedicareOopAnnualTodayDollars: 0,
      taxDataImport: { url: '' },
      ...over,
    },
  } as unknown as Plan;
}

describe('the plan settings rows', () => {
  const value = (plan: Plan, label: string) => planSettingsRows(plan).find((r) => r.label === label)?.value;

  it.each([
    ['Monte Carlo', {}, '500 paths · σ=12.00%'],
    ['ACA subsidy', {}, 'Disabled'],
    [
      'ACA subsidy',
      { acaSubsidy: { enabled: true, householdSize: 3, benchmarkPremiumMonthly: 1450, enhancedSubsidies: true } },
      'Enabled · household 3 · benchmark $1,450/mo · ARP rules',
    ],
    [
      'ACA subsidy',
      { acaSubsidy: { enabled: true, householdSize: 1, benchmarkPremiumMonthly: 900, enhancedSubsidies: false } },
      'Enabled · household 1 · benchmark $900/mo · pre-ARP rules',
    ],
    [
      'COBRA bridge',
      { cobra: { enabled: true, startYear: 2027, months: 18, monthlyPremiumTodayDollars: 2100 } },
      "18 months from 2027 · $2,100/mo (today's $)",
    ],
    [
      'COBRA bridge',
      { cobra: { enabled: true, startYear: 2027, months: 0, monthlyPremiumTodayDollars: 2100 } },
      'Disabled',
    ],
    ['Pre-Medicare OOP', { preMedicareOopAnnualTodayDollars: 4000 }, "$4,000 / yr (today's $)"],
    ['Pre-Medicare OOP', {}, 'Not modeled'],
    ['Remote tax data import', {}, 'Bundled data only'],
    [
      'Remote tax data import',
      { taxDataImport: { url: 'https://example.org/tax.json' } },
      'https://example.org/tax.json',
    ],
  ])('%s reads %j as its stored settings say', (label, over, expected) => {
    expect(value(settingsPlan(over), label)).toBe(expected);
  });

  it('names each VA-covered person and says when nobody is enrolled', () => {
    const none = planSettingsRows(settingsPlan({}, [{ id: 'primary', name: 'Ann', vaCoverage: va(false) }]));
    expect(none.map((r) => r.label)).toContain('VA medical coverage');
    const rows = planSettingsRows(
      settingsPlan({}, [
        { id: 'primary', name: 'Ann', vaCoverage: va(true, true, true, 1200) },
        { id: 'spouse', name: ' ', vaCoverage: va(true, false, true) },
      ]),
    );
    expect(rows.map((r) => r.label)).not.toContain('VA medical coverage');
    expect(rows.find((r) => r.label === 'VA — Ann')?.value).toBe(
      'group 5-6 · $1,200/yr copay · defers Part B + Part D',
    );
    expect(rows.find((r) => r.label === 'VA — spouse')?.value).toBe('group 5-6 · $0 copay · defers Part D');
    expect(rows.at(-1)?.label).toBe('Remote tax data import');
  });
});

describe('the spending policy and withdrawal order in words', () => {
  const plan = (spendingPolicy: object, withdrawalStrategy: object = { kind: 'fixedOrder', order: ['taxable'] }) =>
    ({ retirement: { spendingPolicy, withdrawalStrategy } }) as unknown as Plan;
  const label = (b: string) =>
    ({ taxable: 'Taxable', 'traditional-ira': 'Traditional IRA', 'roth-ira': 'Roth IRA' })[b] ?? b;

  it.each([
    ['fixed', 'Fixed budget'],
    ['guytonKlinger', 'Guyton-Klinger guardrails'],
    ['consumptionSmoothing', 'Consumption smoothing (Living Standard)'],
  ])('names the %s policy with its description', (kind, name) => {
    const text = spendingPolicyText(plan({ kind }));
    expect(text.name).toBe(name);
    expect(text.description).toBeTruthy();
  });

  it('shows another policy by its kind alone', () => {
    expect(spendingPolicyText(plan({ kind: 'riskBased' }))).toEqual({ name: 'riskBased', description: null });
  });

  it.each([
    [
      { kind: 'fixedOrder', order: ['taxable', 'traditional-ira', 'roth-ira'] },
      { title: 'Fixed Order', order: '1. Taxable   2. Traditional IRA   3. Roth IRA' },
    ],
    [
      {
        kind: 'yearlyOverride',
        default: ['taxable', 'roth-ira'],
        overrides: [{ year: 2031, order: ['traditional-ira', 'taxable'] }],
      },
      {
        title: 'Fixed Order with Per-Year Overrides',
        order: '1. Taxable   2. Roth IRA',
        overrides: [{ year: 2031, order: 'Traditional IRA → Taxable' }],
      },
    ],
    [
      { kind: 'bracketTargeting', fillThroughRate: 0.22, primarySource: 'traditional-ira', thenOrder: ['taxable'] },
      { title: 'Bracket Targeting', fillThrough: '22%', primary: 'Traditional IRA', order: '1. Taxable' },
    ],
  ])('writes the %j strategy', (strategy, expected) => {
    expect(withdrawalBox(plan({ kind: 'fixed' }, strategy), label)).toMatchObject(expected);
  });
});

describe('the Roth conversion rows', () => {
  const metric = (difference: number, inYears = false): ReportRothMetric => ({
    label: 'Row',
    baseline: 30,
    plan: 30 + difference,
    difference,
    inYears,
    tone: 'even',
  });

  it.each([
    [metric(1234.4), '+$1,234'],
    [metric(-250), '−$250'],
    [metric(0), '+$0'],
    [metric(2, true), '+2 yr'],
    [metric(-1, true), '−1 yr'],
  ])('writes the difference of %j as %s', (m, expected) => {
    expect(rothMetricCells(m)[3]).toBe(expected);
  });

  it('prints the years row in years', () => {
    expect(rothMetricCells(metric(1, true)).slice(1, 3)).toEqual(['30 yrs', '31 yrs']);
  });

  it.each([
    [
      { tier: 1, magiMin: 0, magiMax: 218000, partBMonthly: 202.9, extraAnnual: 0 },
      ['Tier 1 — $0 – $218,000', '$203/mo', 'Standard rate'],
    ],
    [
      { tier: 2, magiMin: 218000, magiMax: 274000, partBMonthly: 284.1, extraAnnual: 2296.8 },
      ['Tier 2 — $218,000 – $274,000', '$284/mo', '+$2,297/yr'],
    ],
    [
      { tier: 6, magiMin: 750000, magiMax: null, partBMonthly: 689.9, extraAnnual: 13000 },
      ['Tier 6 — Over $750,000', '$690/mo', '+$13,000/yr'],
    ],
  ])('writes the tier %j', (tier, expected) => {
    expect(irmaaTierCells(tier)).toEqual(expected);
  });
});

describe('the guardrails card', () => {
  const card = (isThisYear: boolean): ReportGuardrailCard => ({
    year: 2027,
    isThisYear,
    adjustmentPct: 0.1,
    initialRate: 0.05,
    currentRate: 0.0523,
    chosen: {
      year: 2027,
      lowerRailPortfolio: 1234567.4,
      upperRailPortfolio: 1800000,
      plannedMonthly: 5100,
      cutMonthly: 4600,
      raisedMonthly: 5600,
    },
    rails: [],
  });

  it('gives the January steps with the chosen year’s amounts', () => {
    const steps = guardrailSteps(card(true));
    expect(steps[1]).toBe('Below $1,234,567? Cut your spending by 10%, to $4,600 a month.');
    expect(steps[2]).toBe('Above $1,800,000? You may raise it by 10%, to $5,600 a month.');
    expect(steps[3]).toContain('above 5.00%');
  });

  it.each([
    [true, false],
    [false, true],
  ])('with this year’s rails %s says they are the first year’s: %s', (thisYear, warned) => {
    const text = guardrailSummary(card(thisYear));
    expect(text).toContain('For 2027, spending $5,100 a month.');
    expect(text).toContain('a 5.23% withdrawal rate against the 5.00% you started with.');
    expect(text.includes('These are the rails for 2027, the first year of the projection — not for today.')).toBe(
      warned,
    );
  });

  it('lists a year’s rails and monthly amounts', () => {
    expect(railCells(card(true).chosen)).toEqual(['2027', '$1,234,567', '$1,800,000', '$5,100', '$4,600', '$5,600']);
  });
});

describe('the accumulation and family rows', () => {
  const year = {
    year: 2030,
    contributions: 23500,
    surplusReinvested: 0,
    withdrawn: 12000,
    growth: -1200.6,
    balances: [100000, 52000.4],
    endingTotal: 152000.4,
  };
  it.each([
    [false, ['2030', '$23,500', '$0', '-$1,201', '$100,000', '$52,000', '$152,000']],
    [true, ['2030', '$23,500', '$0', '$12,000', '-$1,201', '$100,000', '$52,000', '$152,000']],
  ])('prints an accumulation year in whole dollars, a column per bucket (withdrawn shown: %s)', (shown, expected) => {
    expect(accumulationCells(year, shown)).toEqual(expected);
  });

  it('prints a commitment with its years, cost, inflation and funding', () => {
    expect(
      familyCommitmentCells({
        id: 'c1',
        name: 'Maya',
        kind: 'Education',
        startYear: 2033,
        endYear: 2036,
        annualCostTodayDollars: 30000,
        inflationRate: 0.05,
        fundingSource: 'Normal plan resources',
      }),
    ).toEqual(['Maya', 'Education', '2033–2036', '$30,000', '5.00%', 'Normal plan resources']);
  });
});

const evidence = (over: Partial<ValidationEvidence>): ValidationEvidence => ({
  appVersion: '1.0.0',
  generatedDate: '2026-12-16',
  totalCases: 10,
  totalPassed: 10,
  allPassing: true,
  failing: [],
  confidenceTally: { authorityValidated: 4, crossValidated: 6, vettedSecondary: 0, regressionOnly: 0 },
  areas: [],
  boundaries: [],
  boundariesOutOfScope: [],
  ...over,
});

describe('the validation report texts', () => {
  it.each([
    [
      'every case passed, all primary or independent',
      evidence({}),
      true,
      'Every calculation passed independent verification',
    ],
    [
      'every case passed, some held by regression',
      evidence({
        confidenceTally: { authorityValidated: 4, crossValidated: 3, vettedSecondary: 0, regressionOnly: 3 },
      }),
      true,
      'Every shipped case passed',
    ],
    [
      'a case failed',
      evidence({ totalPassed: 9, allPassing: false, failing: [{ id: 'ss-1', label: 'PIA bend points' }] }),
      false,
      'Some calculations did not pass independent verification — see the failing cases below',
    ],
    ['no case ran', evidence({ totalCases: 0, totalPassed: 0 }), false, 'Some calculations did not pass'],
  ])('bannered when %s', (_, e, ok, text) => {
    const banner = validationBanner(e);
    expect(banner.ok).toBe(ok);
    expect(banner.text).toContain(text);
  });

  it('claims primary checking only when every case has it, and lists failures only after a failed run', () => {
    expect(validationIntro(evidence({}))).toContain('Every calculation below has its expected result checked');
    const held = evidence({
      confidenceTally: { authorityValidated: 1, crossValidated: 1, vettedSecondary: 0, regressionOnly: 8 },
    });
    expect(validationIntro(held)).not.toContain('Every calculation below');
    expect(failingLines(evidence({ failing: [{ id: 'x', label: 'stale' }] }))).toEqual([]);
    expect(failingLines(evidence({ totalPassed: 9, failing: [{ id: 'ss-1', label: 'PIA' }] }))).toEqual(['ss-1 (PIA)']);
  });

  it.each([
    [{ area: 'a', label: 'Federal income tax', cases: 7, passed: 7 }, ['Federal income tax', '7', '100.0%']],
    [{ area: 'b', label: 'Medicare', cases: 3, passed: 2 }, ['Medicare', '3', '66.7%']],
    [{ area: 'c', label: 'Estate', cases: 0, passed: 0 }, ['Estate', '0', '—']],
  ])('prints the area %j', (area, expected) => {
    expect(areaCells(area)).toEqual(expected);
  });

  const entry = (id: string, kind: ModelLimitation['kind'], over: Partial<ModelLimitation> = {}): ModelLimitation => ({
    id,
    kind,
    title: `Title ${id}`,
    whatTheAppDoes: 'Does this.',
    alternative: 'Do that.',
    whyThisOne: 'Simpler.',
    whoItAffects: 'Everyone.',
    effect: { direction: 'understates', what: 'tax', magnitude: 'small', materialWhen: 'income is high' },
    seeItHere: [],
    sourceIds: [],
    addedOn: '2026-01-01',
    supersededOn: null,
    ...over,
  });

  it('writes a limitation with its alternative, reason and when it matters', () => {
    expect(limitationText(entry('a', 'choice'))).toBe(
      'Title a. Does this. The alternative: Do that. Why this one: Simpler. Matters when income is high.',
    );
    const plain = entry('b', 'statutory', {
      alternative: '',
      whyThisOne: '',
      effect: { direction: 'none', what: '', magnitude: '', materialWhen: 'never' },
    });
    expect(limitationText(plain)).toBe('Title b. Does this.');
  });

  it('groups current entries by kind and leaves out a kind whose entries are all superseded', () => {
    const sections = limitationSections([
      entry('a', 'choice'),
      entry('b', 'statutory', { supersededOn: '2026-06-01' }),
      entry('c', 'not-modeled'),
    ]);
    expect(sections.map((s) => s.heading)).toEqual(['Not modeled', 'A choice between defensible approaches']);
  });
});

// The result screens' figures against their labels and against each other: the year the
// money runs short, the lowest balance, the accumulation growth, the IRMAA badge, the
// budget's named costs and the Plan Health filter, on example plans projected by the core.
import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import { simulate, type SimulationResult, type YearResult } from '../../src/core/engine';
import type { Plan } from '../../src/core/generated/plan';
import { planFindings } from '../../src/core/health';
import { buildExamplePlan } from '../../src/core/plan';
import { accumulationRows, marketGrowth, planBuckets } from '../../src/screens/results/accumulation';
import { cashFlowRows, chartTabFromQuery, fundedGlance } from '../../src/screens/results/charts';
import { wholeDollars } from '../../src/screens/results/format';
import { healthRows, hiddenByFilterText, type HealthRow } from '../../src/screens/results/planHealth';
import { irmaaBadge, irmaaBadgeClass, projectionMetrics, screenCellText } from '../../src/screens/results/projection';
import { budgetForYear } from '../../src/screens/results/resultsCore';
import { medicalCostsForYear } from '../../src/screens/spending/spendingCore';
import { BEYOND_LINES_LABEL, breakdownBlocks, POLICY_ADJUSTMENT_LABEL } from '../../src/screens/results/yearBreakdown';
import { rapidReadyDefaults } from '../../src/screens/nav/rapidReady';
import { buildRapidReadyPlan } from '../../src/core/plan';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';
const CURRENT_YEAR = 2026;

let core: VelCore;
beforeAll(async () => {
  core = await loadCore({ wasmBinary });
});

const project = (plan: Plan): SimulationResult => simulate(core, plan, { currentYear: CURRENT_YEAR });

/** An example couple spending five times its budget, so its investments run out. */
function runsShort(): { plan: Plan; result: SimulationResult } {
  const base = buildExamplePlan(core, 'age-gap-couple', NOW);
  const plan = { ...base, budget: base.budget.map((l) => ({ ...l, amount: l.amount * 5 })) };
  return { plan, result: project(plan) };
}

describe('the year the money runs short', () => {
  it('is the first year the accounts could not fund, named alike by every reader', () => {
    const { plan, result } = runsShort();
    expect(result.summary.moneyLastedFullHorizon).toBe(false);
    const years = result.yearResults;
    const k = years.findIndex((y) => y.shortOfFunds);
    expect(k).toBeGreaterThan(0);
    const short = years[k];
    // The year before it was paid in full; this one was not.
    expect(years[k - 1].withdrawalShortfall).toBeLessThanOrEqual(1);
    expect(short.withdrawalShortfall).toBeGreaterThan(1);
    expect(result.summary.terminalYear).toBe(short.year);
    expect(result.summary.yearsLasted).toBe(k + 1);
    // Projection headline.
    expect(projectionMetrics(result)!.terminalYear).toBe(short.year);
    // Cash-flow strip: the first year drawn short.
    const strip = cashFlowRows(core, years, () => 'taxable');
    expect(strip.find((r) => fundedGlance(r).glyph === '−')?.year).toBe(short.year);
    // Plan Health: the engine's event and the depletion rule.
    const events = result.diagnostics.filter((d) => d.code === 'MONEY_RAN_OUT');
    expect(events.map((d) => d.year)).toEqual([short.year]);
    const g03 = planFindings(core, { plan, currentYear: CURRENT_YEAR, today: '2026-05-01' }).find(
      (f) => f.code === 'G03_PORTFOLIO_DEPLETED',
    );
    expect(g03?.year).toBe(short.year);
    expect(g03?.title).toBe(`Portfolio depletes in ${short.year}`);
  });

  it('leaves a year the core does not flag unmarked, whatever crumb of shortfall it carries', () => {
    const y = runsShort().result.yearResults[0];
    const cases: Array<[number, boolean, boolean]> = [
      [0, false, false],
      [0.4, false, false],
      [1.5, true, true],
      [25000, true, true],
    ];
    for (const [withdrawalShortfall, shortOfFunds, marked] of cases) {
      const row = cashFlowRows(core, [{ ...y, withdrawalShortfall, shortOfFunds }], () => 'taxable')[0];
      expect(fundedGlance(row).glyph === '−', `${withdrawalShortfall}`).toBe(marked);
      expect(row.shortfall).toBe(marked ? withdrawalShortfall : 0);
    }
  });

  it("reads the rails' raised and cut spending as the household paycheck does: scheduled spending is not scaled", () => {
    const y = runsShort().result.yearResults[0];
    const guardrails = {
      ...(y.spendingPolicy?.guardrails ?? ({} as NonNullable<NonNullable<YearResult['spendingPolicy']>['guardrails']>)),
      plannedSpend: 60000,
      scheduledSpend: 5000,
      adjustmentPct: 0.1,
      raiseTo: undefined,
      cutTo: undefined,
      risk: undefined,
    };
    const reading = cashFlowRows(
      core,
      [{ ...y, spendingPolicy: { ...y.spendingPolicy!, guardrails } }],
      () => 'taxable',
    )[0].guardrails!;
    expect(reading.planned).toBe(65000);
    expect(reading.outcomes).toEqual({ kind: 'stated', raised: 71000, cut: 59000 });
  });

  it('is absent from a plan whose money lasts', () => {
    const plan = buildExamplePlan(core, 'comprehensive-couple', NOW);
    const result = project(plan);
    expect(result.summary.moneyLastedFullHorizon).toBe(true);
    expect(result.yearResults.some((y) => y.shortOfFunds)).toBe(false);
    expect(result.summary.terminalYear).toBe(result.yearResults.at(-1)!.year);
  });
});

describe('the lowest year-end balance', () => {
  it('is the smallest Investments figure of the table, not net worth with the house', () => {
    for (const make of [() => runsShort(), () => ({ plan: buildExamplePlan(core, 'comprehensive-couple', NOW) })]) {
      const { plan } = make();
      const result = project(plan);
      const m = projectionMetrics(result)!;
      const smallest = Math.min(...result.yearResults.map((y) => y.endingTotalInvestments));
      expect(m.lowest.value).toBe(smallest);
      const y = result.yearResults.find((r) => r.year === m.lowest.year)!;
      expect(screenCellText('Investments', y, 0)).toBe(wholeDollars(m.lowest.value));
      // The example owns a home, so net worth lies above the balance that year.
      expect(y.endingNetWorth).toBeGreaterThan(y.endingTotalInvestments);
    }
  });
});

describe('accumulation growth', () => {
  it("is the accounts' return, with what was drawn to spend on its own line", () => {
    // One earner stops work before the plan's retirement start, so the years before
    // it draw on the accounts: the drawing is spending, not a fall in the markets.
    const base = buildExamplePlan(core, 'single-retiree', NOW);
    const plan: Plan = {
      ...base,
      retirement: { ...base.retirement, simulateFromCurrentYear: true, startYear: CURRENT_YEAR + 4 },
      income: base.income.filter((s) => s.kind !== 'recurring' || !/employ|salar|wage/i.test(s.description)),
    };
    const result = project(plan);
    const rows = accumulationRows(plan, result);
    expect(rows.length).toBe(4);
    expect(rows.some((r) => r.withdrawn >= 1)).toBe(true);
    let opening = plan.investments.reduce((s, i) => s + i.balance, 0);
    for (const r of rows) {
      expect(r.growth, `${r.year}`).toBeCloseTo(marketGrowth(r.yearResult)!, 6);
      expect(r.growth, `${r.year}`).toBeGreaterThan(0);
      expect(r.withdrawn, `${r.year}`).toBeCloseTo(r.yearResult.actualWithdrawal, 0);
      expect(opening + r.contributions + r.surplusReinvested - r.withdrawn + r.growth).toBeCloseTo(r.endingTotal, 6);
      opening = r.endingTotal;
    }
  });

  it('has a column for every bucket the years save into, so each row adds up to its ending total', () => {
    // A working couple whose only account is a 401(k): the surplus of each working
    // year is saved to the plan's surplus bucket (taxable), where it holds no account.
    const base = quickStartCouple();
    const plan: Plan = {
      ...base,
      investments: base.investments.filter((i) => i.bucket === '401k'),
      income: [
        ...base.income,
        {
          kind: 'recurring',
          id: 'wages-test',
          description: 'Alex income',
          attributedTo: 'primary',
          monthlyAmountTodayDollars: 20000,
          startYear: CURRENT_YEAR,
          stopYear: 2029,
          escalation: { kind: 'inflation' },
          taxTreatment: 'ordinary',
          category: 'employment',
        } as Plan['income'][number],
      ],
    };
    const rows = accumulationRows(plan, project(plan));
    expect(rows.length).toBeGreaterThan(0);
    expect(rows[0].surplusReinvested).toBeGreaterThan(0);
    const buckets = planBuckets(plan, rows);
    expect(buckets).toEqual(['401k', plan.retirement.surplusSavingsBucket]);
    for (const r of rows)
      expect(
        buckets.reduce((s, b) => s + (r.endingBalances[b] ?? 0), 0),
        `${r.year}`,
      ).toBeCloseTo(r.endingTotal, 6);
  });
});

describe('the IRMAA badge', () => {
  const year = (tier: number | null, applies = true) =>
    ({
      irmaa: {
        applies,
        tier,
        partBPremiumMonthly: 0,
        partDSurchargeMonthly: 0,
        triggeredByMagiYear: null,
        surchargeAnnual: 0,
      },
    }) as unknown as YearResult;
  it.each([
    [1, 'T1', 'slate'],
    [2, 'T2', 'amber'],
    [4, 'T4', 'amber'],
    [6, 'T6', 'amber'],
  ])('tier %i reads %s in %s', (tier, text, colour) => {
    expect(irmaaBadge(year(tier))).toBe(text);
    expect(irmaaBadgeClass(year(tier))).toContain(colour);
  });
  it('is absent in a year without Medicare cost', () => {
    expect(irmaaBadge(year(null, false))).toBeNull();
  });
});

/**
 * The couple Quick Start builds (born 1963 and 1965, $3M saved, $11,000 a month, two
 * Social Security benefits, the default risk-based spending rails), projected to ages
 * 106/104.
 */
function quickStartCouple(): Plan {
  const answers = {
    ...rapidReadyDefaults(CURRENT_YEAR),
    primaryName: 'Alex',
    primaryDob: '1963-04-15',
    married: true,
    spouseName: 'Bailey',
    spouseDob: '1965-09-30',
    state: 'TX',
    retirementYear: 2030,
    monthlySpending: 11000,
    housing: 'own' as const,
    incomes: [
      { id: 'i1', kind: 'social-security' as const, owner: 'primary' as const, monthly: 2500 },
      { id: 'i2', kind: 'social-security' as const, owner: 'spouse' as const, monthly: 2200 },
    ],
    savings: [{ id: 's1', kind: 'combined' as const, balance: 3000000, owner: 'joint' as const }],
  };
  const parsed = buildRapidReadyPlan(core, answers, 'standard', { now: NOW, currentYear: CURRENT_YEAR });
  if (!parsed.ok) throw new Error(JSON.stringify(parsed.issues));
  return parsed.value;
}

describe("the budget's costs beyond its lines", () => {
  it('name each medical line, care, premiums and surcharges, and the policy change apart', () => {
    const plan = quickStartCouple();
    const result = project(plan);
    const money = (t: string | undefined) => (t?.startsWith('−') ? -1 : 1) * Number((t ?? '').replace(/[^0-9.]/g, ''));
    const read = (y: YearResult) => {
      const medical = medicalCostsForYear(core, plan, y.year, CURRENT_YEAR);
      const lines = budgetForYear(core, plan, y.year, CURRENT_YEAR);
      const blocks = breakdownBlocks('budget', y, {
        plan,
        yearResults: result.yearResults,
        budgetLines: lines.byLine,
        medicalLines: medical.byLine,
      });
      const rows = blocks.find((b) => b.heading === 'By category')!.rows!;
      const value = (label: string) => rows.find((r) => r.label === label)?.value;
      // Every dollar is named, and the named rows add up to the budget.
      expect(value(BEYOND_LINES_LABEL), `${y.year}`).toBeUndefined();
      const parts = rows.filter((r) => !r.total && !r.indent).reduce((s, r) => s + money(r.value), 0);
      expect(Math.abs(parts - y.budget), `${y.year}`).toBeLessThanOrEqual(rows.length);
      return { value, rows, lines: lines.totalAnnual, medical, blocks };
    };
    // The last years, at ages 104/102 to 106/104, as a new user reads them.
    const end = result.yearResults.at(-1)!;
    expect(end.ages).toEqual({ primary: 106, spouse: 104 });
    const [a, b] = [result.yearResults.at(-3)!, end];
    const [ra, rb] = [read(a), read(b)];
    // Medicare premiums are medical lines, by name, at the plan's health-cost rate
    // (5.5 % a year: × 1.113 over two years); the budget lines at its inflation (× 1.0506).
    expect(ra.value('↳ Medicare B')).toBe(wholeDollars(ra.medical.byLine[0].annual));
    expect(money(rb.value('Medical costs')) / money(ra.value('Medical costs'))).toBeCloseTo(1.055 ** 2, 3);
    expect(rb.lines / ra.lines).toBeCloseTo(1.025 ** 2, 4);
    // What grows beyond those rates is the risk-based rails' raise, shown as such with
    // the policy's own note, not as a cost.
    expect(money(ra.value(POLICY_ADJUSTMENT_LABEL))).toBeGreaterThan(0);
    expect(money(rb.value(POLICY_ADJUSTMENT_LABEL))).toBeGreaterThan(money(ra.value(POLICY_ADJUSTMENT_LABEL)));
    expect(ra.blocks.some((bl) => bl.text === a.spendingPolicy?.note)).toBe(true);
    // A year the rails leave alone has no policy row.
    const quiet = result.yearResults.find((y) => y.year === 2040)!;
    expect(read(quiet).value(POLICY_ADJUSTMENT_LABEL)).toBeUndefined();
  });
});

describe('Plan Health filter', () => {
  const r = (severity: string): HealthRow => ({
    id: severity + Math.random(),
    source: 'plan',
    severity,
    code: 'X',
    title: '',
    message: '',
  });
  it.each([
    [['warning', 'warning', 'info'], 0, '3 findings are outside this filter: 2 warnings, 1 note.'],
    [['opportunity'], 0, '1 finding is outside this filter: 1 opportunity.'],
    [['critical', 'warning'], 1, null],
    [[], 0, null],
  ])('%j with %i listed', (severities, listed, text) => {
    expect(hiddenByFilterText(severities.map(r), listed)).toBe(text);
  });
  it('builds its rows from findings and engine events alike', () => {
    const rows = healthRows(
      [],
      [{ year: 2030, severity: 'warning', code: 'WITHDRAWAL_SHORTFALL', message: 'm' }],
      new Set(),
      () => null,
    );
    expect(hiddenByFilterText(rows, 0)).toBe('1 finding is outside this filter: 1 warning.');
  });
});

describe('the chart screen', () => {
  it('opens on Major Events without a view or with one that names none', () => {
    expect(chartTabFromQuery(null)).toBe('majorEvents');
    expect(chartTabFromQuery('nonsense')).toBe('majorEvents');
    expect(chartTabFromQuery('taxes')).toBe('taxes');
  });
});

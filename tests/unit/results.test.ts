// The result screens' own text and arithmetic: CSV, print sheets, money formats and
// the year breakdowns, checked against projections of example plans.
import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import { simulate, type SimulationResult, type YearResult } from '../../src/core/engine';
import type { Plan } from '../../src/core/generated/plan';
import { checklistRules, type Finding } from '../../src/core/health';
import { buildExamplePlan } from '../../src/core/plan';
import { getRefData } from '../../src/core/refdata';
import { accumulationRows } from '../../src/screens/results/accumulation';
import { enabledPanels, panelDisabled, readingDisabled } from '../../src/screens/results/dashboardSettings';
import {
  compactSummaryDollars,
  formatCurrencyCompact,
  signedDollars,
  wholeDollars,
} from '../../src/screens/results/format';
import { scrollHints } from '../../src/screens/results/HScrollArea';
import { countBySeverity, healthRows, sortRows } from '../../src/screens/results/planHealth';
import { listedRules } from '../../src/screens/results/rulesReference';
import {
  dateBoundedPlan,
  printCellText,
  printSheetColumns,
  retirementColumns,
  retirementRows,
  screenCellText,
  type ColumnHeader,
} from '../../src/screens/results/projection';
import {
  csvCell,
  exportProjectionCsv,
  projectionCsv,
  projectionCsvFileName,
} from '../../src/screens/results/projectionCsv';
import {
  budgetForYear,
  budgetTotalsForYears,
  irmaaTierFor,
  projectIrmaaTiers,
} from '../../src/screens/results/resultsCore';
import { BEYOND_LINES_LABEL, breakdownBlocks, POLICY_ADJUSTMENT_LABEL } from '../../src/screens/results/yearBreakdown';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';
const CURRENT_YEAR = 2026;

let core: VelCore;
const projected: Record<string, { plan: Plan; result: SimulationResult }> = {};
function example(id: string) {
  if (!projected[id]) {
    const plan = buildExamplePlan(core, id, NOW);
    projected[id] = { plan, result: simulate(core, plan, { currentYear: CURRENT_YEAR }) };
  }
  return projected[id];
}

beforeAll(async () => {
  core = await loadCore({ wasmBinary });
});

describe('money formats', () => {
  it.each([
    [wholeDollars(950.6), '$951'],
    [wholeDollars(-25), '$-25'],
    [wholeDollars(-0.2), '$0'],
    [signedDollars(120), '+$120'],
    [signedDollars(-34), '\u2212$34'],
    [signedDollars(0.99), '—'],
    [compactSummaryDollars(10_000), '$10K'],
    [compactSummaryDollars(9_999), '$9,999'],
    [compactSummaryDollars(1_000_000), '$1.00M'],
    [compactSummaryDollars(-12_400), '$-12K'],
    [formatCurrencyCompact(12_400), '$12.4K'],
    [formatCurrencyCompact(Number.NaN), '—'],
  ])('%s is %s', (got, want) => expect(got).toBe(want));
});

describe('CSV', () => {
  it.each([
    [12, '12'],
    [12.5, '12.50'],
    [-3.456, '-3.46'],
    [Number.POSITIVE_INFINITY, ''],
    [null, ''],
    ['plain', 'plain'],
    ['a,b', '"a,b"'],
    ['say "hi"', '"say ""hi"""'],
    ['=HYPERLINK("x")', `"'=HYPERLINK(""x"")"`],
    ['+1', `"'+1"`],
    ['-2', `"'-2"`],
    ['@SUM(A1)', `"'@SUM(A1)"`],
    ['\tx', `"'\tx"`],
    ['\rx', `"'\rx"`],
  ])('cell %j is %j', (v, want) => expect(csvCell(v)).toBe(want));

  it.each([
    ['Smith & Jones: 2026', 'Smith-Jones-2026-projection.csv'],
    ['', 'plan-projection.csv'],
    ['  ***  ', 'plan-projection.csv'],
    ['x'.repeat(80), `${'x'.repeat(60)}-projection.csv`],
  ])('file name of %j is %s', (name, want) => expect(projectionCsvFileName(name)).toBe(want));

  it('writes a header and one record per retirement year of an example plan', () => {
    const { plan, result } = example('single-retiree');
    const years = retirementRows(plan, result);
    const text = projectionCsv(years);
    const lines = text.split('\n');
    expect(lines).toHaveLength(years.length + 1);
    expect(text.endsWith('\n')).toBe(false);
    const header = lines[0].split(',');
    expect(header.slice(0, 6)).toEqual([
      'year',
      'yearIndex',
      'age_primary',
      'age_spouse',
      'budget',
      'income_socialSecurity',
    ]);
    expect(header.at(-1)).toBe('endingNetWorth');
    // Every record has as many fields as the header; a single person's spouse age is empty.
    const first = lines[1].split(',');
    expect(first).toHaveLength(header.length);
    expect(first[header.indexOf('age_spouse')]).toBe('');
    expect(first[header.indexOf('year')]).toBe(String(years[0].year));
    expect(Number(first[header.indexOf('tax_total')])).toBeCloseTo(years[0].tax.total, 2);
    expect(first[header.indexOf('irmaa_applies')]).toMatch(/^(true|false)$/);
    // Bucket columns come in pairs, sorted.
    const withdrawals = header.filter((h) => h.startsWith('withdrawal_'));
    expect(withdrawals).toEqual([...withdrawals].sort());
    expect(header.filter((h) => h.startsWith('endingBalance_')).map((h) => h.slice(14))).toEqual(
      withdrawals.map((h) => h.slice(11)),
    );
  });

  it('gives a bucket seen in any year a column, with 0 where a year lacks it', () => {
    const { plan, result } = example('single-retiree');
    const [a, b] = retirementRows(plan, result);
    const y1 = { ...a, withdrawalsByBucket: { hsa: 5 }, endingBalances: {} } as unknown as YearResult;
    const y2 = { ...b, withdrawalsByBucket: {}, endingBalances: { '529': 7 } } as unknown as YearResult;
    const [header, r1, r2] = projectionCsv([y1, y2])
      .split('\n')
      .map((l) => l.split(','));
    const at = (row: string[], h: string) => row[header.indexOf(h)];
    expect([
      at(r1, 'withdrawal_hsa'),
      at(r1, 'endingBalance_529'),
      at(r2, 'withdrawal_hsa'),
      at(r2, 'endingBalance_529'),
    ]).toEqual(['5', '0', '0', '7']);
  });

  it('saves only the byte-order mark for no years, and passes a failed save on to the caller', async () => {
    const { plan } = example('single-retiree');
    const saved: string[] = [];
    const out = await exportProjectionCsv({ ...plan, meta: { ...plan.meta, planName: '' } }, [], async (text) => {
      saved.push(text);
    });
    expect(out.filename).toBe('plan-projection.csv');
    expect(saved).toEqual(['\uFEFF']);
    await expect(exportProjectionCsv(plan, [], () => Promise.reject(new Error('disk full')))).rejects.toThrow(
      'disk full',
    );
  });
});

describe('projection table', () => {
  it('cuts print sheets into groups of five further columns', () => {
    const fourteen = ['Year', 'Age', ...'abcdefghijkl'.split('')] as ColumnHeader[];
    expect(printSheetColumns(fourteen).map((s) => s.length)).toEqual([7, 7, 4]);
    expect(printSheetColumns(['Year', 'Age', 'Budget'] as ColumnHeader[])).toHaveLength(1);
    expect(printSheetColumns(['Year', 'Age'] as ColumnHeader[])).toHaveLength(0);
  });

  it('prints under each header the quantity the screen shows', () => {
    const { plan, result } = example('comprehensive-couple');
    for (const y of retirementRows(plan, result))
      for (const h of retirementColumns(plan)) {
        const screen = screenCellText(h, y, 0);
        const paper = printCellText(h, y, 0);
        // The screen writes a dash for nothing; paper writes the zero.
        if (screen !== paper) expect([screen, paper], `${h} ${y.year}`).toEqual(['—', '$0']);
      }
  });

  it('has only the twelve fixed columns without conversions, policies and pre-Medicare costs', () => {
    const { plan } = example('single-retiree');
    const bare: Plan = {
      ...plan,
      policies: [],
      retirement: { ...plan.retirement, rothConversion: { ...plan.retirement.rothConversion, strategy: 'none' } },
      settings: {
        ...plan.settings,
        acaSubsidy: { ...plan.settings.acaSubsidy, enabled: false },
        cobra: { ...plan.settings.cobra, enabled: false },
        preMedicareOopAnnualTodayDollars: 0,
      },
      individuals: plan.individuals.map((p) => ({
        ...p,
        vaCoverage: p.vaCoverage && { ...p.vaCoverage, enabled: false },
      })),
    } as Plan;
    expect(retirementColumns(bare)).toHaveLength(12);
  });
});

describe('year breakdowns', () => {
  const valuesOf = (blocks: ReturnType<typeof breakdownBlocks>) =>
    Object.fromEntries(blocks.flatMap((b) => b.rows ?? []).map((r) => [r.label, r.value]));

  it('builds the budget from the same lines the projection totals', () => {
    for (const id of ['comprehensive-couple', 'age-gap-couple', 'single-retiree']) {
      const { plan, result } = example(id);
      for (const y of result.yearResults.slice(0, 12)) {
        const lines = budgetForYear(core, plan, y.year, CURRENT_YEAR);
        // The trace gives the budget lines' parts after the spending policy's scale
        // (total ÷ line-item total); undone, they are the lines' own total.
        const d = (
          y.trace as { budgetDetail: Record<'base' | 'mortgage' | 'debt' | 'total' | 'lineItemTotal', number> }
        ).budgetDetail;
        const unscaled = ((d.base + d.mortgage + d.debt) * d.lineItemTotal) / d.total;
        expect(lines.totalAnnual, `${id} ${y.year}`).toBeCloseTo(unscaled, 4);
        const blocks = breakdownBlocks('budget', y, {
          plan,
          yearResults: result.yearResults,
          budgetLines: lines.byLine,
        });
        const v = valuesOf(blocks);
        expect(v.Total).toBe(wholeDollars(y.budget));
        // Every dollar beyond the lines is named: the costs by part, the policy's change
        // by itself, and no unexplained remainder.
        expect(v[BEYOND_LINES_LABEL], `${id} ${y.year}`).toBeUndefined();
        const rows = blocks.find((b) => b.heading === 'By category')!.rows!.filter((r) => !r.total && !r.indent);
        const amount = (t: string) => (t.startsWith('−') ? -1 : 1) * Number(t.replace(/[^0-9.]/g, ''));
        const sum = rows.reduce((s, r) => s + amount(r.value), 0);
        expect(Math.abs(sum - y.budget), `${id} ${y.year}`).toBeLessThanOrEqual(rows.length);
        if (v[POLICY_ADJUSTMENT_LABEL]) expect(Math.abs(y.budget - d.lineItemTotal)).toBeGreaterThan(1);
      }
    }
  });

  it('adds up income and tax rows to the year totals', () => {
    const { plan, result } = example('comprehensive-couple');
    const y = retirementRows(plan, result)[3];
    const income = valuesOf(breakdownBlocks('income', y, { plan, yearResults: result.yearResults }));
    expect(income['Social Security']).toBe(wholeDollars(y.income.socialSecurity));
    expect(income.Total).toBe(wholeDollars(y.income.total));
    const tax = valuesOf(breakdownBlocks('tax', y, { plan, yearResults: result.yearResults }));
    expect(tax['Federal ordinary income']).toBe(wholeDollars(y.tax.ordinaryIncomeTaxFederal));
    expect(tax['Total tax']).toBe(wholeDollars(y.tax.total));
  });

  it('finds the same IRMAA tier as the projection in every year it applies', () => {
    const refData = getRefData(core);
    let checked = 0;
    for (const id of ['comprehensive-couple', 'high-net-worth-trusts', 'claim-and-convert-couple']) {
      const { plan, result } = example(id);
      for (const y of result.yearResults) {
        const t = y.irmaa.triggeredByMagiYear;
        const magi = t == null ? undefined : result.yearResults.find((r) => r.year === t)?.magi;
        if (!y.irmaa.applies || magi === undefined || y.irmaa.tier == null) continue;
        const status =
          (y.trace as { survivor?: { effectiveFilingStatus?: string } }).survivor?.effectiveFilingStatus ??
          plan.taxes.filingStatus;
        const tier = irmaaTierFor(core, magi, status, projectIrmaaTiers(core, refData, y.year));
        expect(tier.tier, `${id} ${y.year}`).toBe(y.irmaa.tier);
        checked++;
      }
    }
    expect(checked).toBeGreaterThan(10);
  });

  it('keeps rent and home costs out of the adjustments', () => {
    const { plan: base } = example('comprehensive-couple');
    const line = { ...base.budget[0], id: 'tuition', description: 'Tuition', startYear: 2030, stopYear: 2032 };
    const plan = { ...base, budget: [...base.budget, line] };
    const bounded = dateBoundedPlan(plan);
    const totals = budgetTotalsForYears(core, bounded, [2029, 2031, 2033], CURRENT_YEAR);
    expect(totals.map((t) => t.totalAnnual > 0)).toEqual([false, true, false]);
    expect(totals[1].totalAnnual).toBeCloseTo(budgetForYear(core, bounded, 2031, CURRENT_YEAR).totalAnnual, 9);
    expect(budgetForYear(core, bounded, 2031, CURRENT_YEAR).byLine.map((l) => l.id)).toEqual(['tuition']);
    expect(bounded.homes).toEqual([]);
    expect(bounded.rentedHome).toBeNull();
    expect(bounded.budget.every((l) => l.startYear != null || l.stopYear != null)).toBe(true);
  });

  it('splits each accumulation year into contributions, surplus and growth that add up', () => {
    const { plan, result } = example('single-retiree');
    const rows = accumulationRows(plan, result);
    expect(rows.length).toBeGreaterThan(5);
    let opening = plan.investments.reduce((s, i) => s + i.balance, 0);
    for (const r of rows) {
      expect(opening + r.contributions + r.surplusReinvested + r.growth).toBeCloseTo(r.endingTotal, 6);
      opening = r.endingTotal;
    }
    expect(rows.some((r) => r.contributions > 0)).toBe(true);
  });
});

describe('scroll hints', () => {
  it.each([
    [0, 500, 500, { left: false, right: false }],
    [0, 900, 500, { left: false, right: true }],
    [399, 900, 500, { left: true, right: false }],
    [1, 900, 500, { left: false, right: true }],
    [200, 900, 500, { left: true, right: true }],
  ])('offset %d of %d in %d', (left, width, client, want) => expect(scrollHints(left, width, client)).toEqual(want));
});

describe('plan health list', () => {
  const finding = (code: string, severity: string, year?: number) =>
    ({ code, severity, title: code, message: `${code} message`, year }) as Finding;
  const diag = (code: string, year: number, severity: 'info' | 'warning' | 'critical' = 'warning') => ({
    code,
    year,
    severity,
    message: `${code} in ${year}`,
  });

  it('lists plan findings not hidden, then every engine event, each with its own id', () => {
    const rows = healthRows(
      [finding('R1', 'critical'), finding('G2', 'warning', 2030)],
      [diag('IRMAA_TIER_CROSSED_UP', 2028), diag('IRMAA_TIER_CROSSED_UP', 2032), diag('ROLLOVER_529_BLOCKED', 2031)],
      new Set(['R1', 'IRMAA_TIER_CROSSED_UP']),
      () => null,
    );
    expect(rows.map((r) => r.id)).toEqual([
      'plan-G2',
      'engine-0-IRMAA_TIER_CROSSED_UP-2028',
      'engine-1-IRMAA_TIER_CROSSED_UP-2032',
      'engine-2-ROLLOVER_529_BLOCKED-2031',
    ]);
    expect(rows[3].title).toBe('Rollover 529 Blocked');
    // The tier crossing points at the Taxes chart, not at "/" (which opens the practice book).
    expect([rows[1].fixLabel, rows[1].fixHref]).toEqual(['Charts → Taxes', '/chart?view=taxes']);
    expect(countBySeverity(rows)).toMatchObject({ total: 4, warning: 4, critical: 0 });
  });

  it('orders by severity then year, or by year with undated rows last', () => {
    const rows = healthRows(
      [finding('B', 'info', 2027), finding('A', 'critical'), finding('C', 'warning', 2040)],
      [diag('X', 2030, 'critical')],
      new Set(),
      () => null,
    );
    expect(sortRows(rows, 'severity').map((r) => r.code)).toEqual(['X', 'A', 'C', 'B']);
    expect(sortRows(rows, 'year').map((r) => r.code)).toEqual(['B', 'X', 'C', 'A']);
  });
});

describe('rules reference', () => {
  it('filters by category, severity and a case-blind search', () => {
    const rules = checklistRules(core);
    const simCritical = listedRules(rules, 'sim', 'critical', '');
    expect(simCritical.length).toBeGreaterThan(0);
    expect(simCritical.every((r) => r.source === 'sim' && r.severity === 'critical')).toBe(true);
    const code = rules[7].code;
    expect(listedRules(rules, 'all', 'all', `  ${code.toLowerCase()} `).map((r) => r.code)).toContain(code);
    expect(listedRules(rules, 'all', 'all', 'no rule says this, surely')).toEqual([]);
  });
});

describe('dashboard settings', () => {
  it('allows a hidden reading back only while fewer than four are shown', () => {
    expect(readingDisabled('fundedRatio', [])).toBe(false); // shown readings are never disabled
    expect(readingDisabled('fundedRatio', ['fundedRatio', 'totalTaxes'])).toBe(true); // four shown
    expect(readingDisabled('fundedRatio', ['fundedRatio', 'totalTaxes', 'peakNetWorth'])).toBe(false);
  });

  it('allows one panel, and reads a list naming an unknown panel as empty', () => {
    expect(panelDisabled('readiness', [])).toBe(false);
    expect([panelDisabled('readiness', ['thisYear']), panelDisabled('thisYear', ['thisYear'])]).toEqual([true, false]);
    expect(enabledPanels(['thisYear', 'nextRmd']).map((p) => p.id)).toEqual(['thisYear', 'nextRmd']);
    expect(enabledPanels(['thisYear', 'weather'])).toEqual([]);
  });
});

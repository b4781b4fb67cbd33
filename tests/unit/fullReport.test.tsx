// The custom full report: the section selection kept in the address, and the document
// read back with pdftotext against the figures the core computed for the same plan.
import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import type { Finding } from '../../src/core/generated/health';
import { buildExamplePlan, type Plan } from '../../src/core/plan';
import { fullReportFigures } from '../../src/core/reports';
import { reportDocument } from '../../src/reports/documents';
import { projectionCells } from '../../src/reports/FullReport';
import {
  incomeStreamCells,
  homeRows,
  individualCells,
  ltcHeadline,
  policyCells,
  rentalRows,
  policyPremiumNote,
  taxFilingLine,
  taxRowCells,
  yearValueCells,
} from '../../src/reports/fullReportDetails';
import {
  assumptionRows,
  DEFAULT_SECTION_IDS,
  FULL_REPORT_SECTIONS,
  coverLabels,
  parseSections,
  sectionById,
  skippedLabels,
  toggleGroup,
  toggleSection,
} from '../../src/reports/fullReportSections';
import { pdfMoney } from '../../src/reports/kit/elements';
import { REPORT_DISCLAIMER, UNBRANDED, type ReportBranding } from '../../src/reports/kit/branding';
import { householdReportInput } from '../../src/screens/reports/householdReportInput';
import { helpGuideInput } from '../../src/screens/reports/helpGuideInput';
import { budgetMixRows, expenseLineCells, vehicleRows } from '../../src/reports/fullReportSpending';
import { ABOUT_GUIDE, GUIDE_CONCEPTS } from '../../src/screens/help/guideContent';
import { GLOSSARY_ENTRIES } from '../../src/help/glossary/glossary';
import {
  accumulationCells,
  familyCommitmentCells,
  guardrailSteps,
  irmaaTierCells,
  railCells,
  rothMetricCells,
} from '../../src/reports/fullReportStrategyRows';
import { ruleReferenceGroups } from '../../src/reports/fullReportStrategy';
import { bequestVerdict, estateBanner } from '../../src/reports/fullReportLegacy';
import {
  backtestIntro,
  bestAgeLine,
  claimAgeCells,
  cohortCells,
  survivorCells,
  survivorHeading,
  timingAmount,
  timingCells,
} from '../../src/reports/fullReportAnalysis';
import { FIRM, pixelOfFirstPage, printPdf } from './pdfText';

const ALL = FULL_REPORT_SECTIONS.map((s) => s.id);

describe('the full report section selection', () => {
  it.each([
    ['absent: every offered section', null, ALL],
    ['empty: none', '', []],
    ['unoffered ids dropped', 'credit-cards,cover', ['cover']],
    ['empty pieces and repeats dropped, order kept', ',,projection,,cover,projection,', ['projection', 'cover']],
    ['unknown words', 'summary,nothing', []],
  ])('reads %s', (_, param, expected) => {
    expect(parseSections(param)).toEqual(expected);
  });

  it('adds a ticked section last and takes an unticked one out', () => {
    expect(toggleSection(['projection', 'cover'], 'headline')).toEqual(['projection', 'cover', 'headline']);
    expect(toggleSection(['projection', 'cover', 'headline'], 'cover')).toEqual(['projection', 'headline']);
  });

  it('chooses a whole group while any of it is unchosen, and clears a full group', () => {
    const charts = FULL_REPORT_SECTIONS.filter((s) => s.group === 'charts').map((s) => s.id);
    const some = toggleGroup(['chart-taxes', 'cover'], 'charts');
    expect(some.slice(0, 2)).toEqual(['chart-taxes', 'cover']);
    expect(new Set(some)).toEqual(new Set([...charts, 'cover']));
    expect(toggleGroup(some, 'charts')).toEqual(['cover']);
  });

  it('lists the cover in document order without itself, and skipped sections by picker label', () => {
    expect(coverLabels(['projection', 'cover', 'headline'])).toEqual(['Bottom line', 'Year-by-year projection']);
    expect(coverLabels(['cover'])).toEqual([]);
    expect(skippedLabels(['chart-taxes', 'headline'])).toEqual(['Chart: Taxes by year', 'Bottom-line summary']);
    expect(DEFAULT_SECTION_IDS).toEqual([
      'cover',
      'headline',
      'assumptions',
      'accumulation',
      'projection',
      'checklist',
    ]);
  });

  it('prints rates as percentages only when constant, and the setup rows by report group', () => {
    const constant = (ratePerYear: number) => ({ kind: 'constant' as const, ratePerYear });
    const perYear = {
      kind: 'perYear' as const,
      ratesByYearOffset: [0.02],
      extrapolation: 'holdLast' as const,
      defaultRate: 0,
    };
    const plan = (targetReturn: object, inflation: object) =>
      ({
        retirement: {
          startYear: 2030,
          horizonYears: 30,
          targetReturn,
          inflation,
          socialSecurityCola: constant(0.025),
          budgetInflationMode: 'perLine',
        },
        taxes: { filingStatus: 'marriedFilingJointly', state: 'CO' },
      }) as unknown as Plan;
    const value = (groups: ReturnType<typeof assumptionRows>, label: string) =>
      groups[0].rows.find((r) => r.label === label)?.value;
    const both = assumptionRows(plan(constant(0.06), constant(0.025)), 2059, [], []);
    expect(value(both, 'Planning horizon')).toBe('30 years (through 2059)');
    expect(value(both, 'Target rate of return')).toBe('6.00%');
    expect(value(both, 'Real return (ROR − inflation)')).toBe('3.50%');
    const scheduled = assumptionRows(plan(constant(0.06), perYear), 2059, [], []);
    expect(value(scheduled, 'Inflation rate')).toBe('per-year schedule');
    expect(value(scheduled, 'Real return (ROR − inflation)')).toBe('varies by year');
    const setup = [
      { group: 'Scenarios', label: 'Survivor', value: 'Off' },
      { group: 'Strategies', label: 'Roth', value: 'Fill bracket' },
    ];
    const grouped = assumptionRows(plan(constant(0.06), constant(0.025)), 2059, setup, [
      'Strategies',
      'Analysis',
      'Scenarios',
    ]);
    // Groups in their given order; one without rows is left out.
    expect(grouped.slice(1).map((g) => g.group)).toEqual(['Strategies', 'Scenarios']);
  });
});

describe('the plan-detail texts', () => {
  const policy = (description: string, premium: number, premiumCharged: boolean) => ({
    description,
    owner: 'Joint',
    preTax: false,
    cashValue: 0,
    growthRate: 0.035,
    premium,
    premiumFrequency: 'Monthly',
    premiumCharged,
  });

  it('says per policy whether its premium is charged to the budget', () => {
    expect(policyPremiumNote([policy('Whole life', 100, false)])).toContain(
      'Premiums are informational only — they create no budget line or cashflow.',
    );
    const mixed = policyPremiumNote([
      policy('Whole life', 100, true),
      policy('UL', 50, false),
      policy('Paid up', 0, false),
    ]);
    expect(mixed).toContain('Whole life: the premium is charged to the budget');
    expect(mixed).toContain('UL: the premium is informational only');
    expect(mixed).not.toContain('Paid up');
    expect(mixed).not.toContain('Premiums are informational only');
    expect(policyCells(policy('Paid up', 0, false))).toEqual(['Paid up', 'Joint', 'After-tax', '$0', '3.5%', '—']);
  });

  it('names the county and city taxes only when the plan sets them', () => {
    const base = { filingStatus: 'Single', state: 'OR', county: null, city: null, rows: [], penaltyYears: [] };
    expect(taxFilingLine(base)).toBe('Filing status: Single · State: OR');
    expect(
      taxFilingLine({ ...base, county: { name: 'Lane', rate: 0.0202 }, city: { name: 'Eugene', rate: 0.01 } }),
    ).toBe('Filing status: Single · State: OR · County: Lane (2.02%) · City: Eugene (1.00%)');
  });
});

const NOW = '2026-05-01T09:30:00.000Z';
const TODAY = '5/1/2026';
const escape = (t: string) => t.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
let core: VelCore;

const finding = (severity: string, title: string): Finding =>
  ({ code: `X-${title}`, severity, title, message: `About ${title}.` }) as Finding;

// A small Monte Carlo run keeps the report quick; the chart's figures are the core's.
const MC_OPTIONS = { nPaths: 40, seed: 42, stdDev: 0.12, blockYears: 5, currentYear: 2026 };

function render(plan: Plan, sections: string[], branding: ReportBranding, findings: Finding[] = []) {
  const monteCarlo = sections.includes('chart-mc') ? MC_OPTIONS : null;
  const figures = fullReportFigures(core, plan, sections, { currentYear: 2026, trace: false }, false, monteCarlo);
  const doc = reportDocument({
    kind: 'full',
    input: {
      planName: plan.meta.planName,
      individuals: plan.individuals.map((p) => p.name),
      figures,
      assumptions: assumptionRows(plan, figures.horizonEndYear, [], []),
      findings,
      today: TODAY,
      setting: { branding, clientName: null },
      household: householdReportInput(core, plan),
      ...(sections.includes('help-guide') ? { helpGuide: helpGuideInput(null) } : {}),
    },
  });
  return printPdf(doc).then((pdf) => ({ pdf, figures }));
}

/** The plan with nothing invested, so that the money runs out. */
function depleted(plan: Plan): Plan {
  return {
    ...plan,
    investments: plan.investments.map((i) => ({ ...i, balance: 0, annualContribution: 0 })),
    cashAccounts: [],
    // Spending far above any income, so the empty accounts cannot fund it.
    budget: plan.budget.map((b) => ({
      ...b,
      amount: b.amount * 20,
      retirementAmount: b.retirementAmount === null ? null : b.retirementAmount * 20,
    })),
  };
}

describe('the full report document', () => {
  beforeAll(async () => {
    const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
    core = await loadCore({ wasmBinary });
  }, 60_000);

  const cases = [
    ['comprehensive-couple', FIRM],
    ['single-retiree', UNBRANDED],
    ['rental-landlord-couple', FIRM],
  ] as const;

  // A whole document with every section, the first also loading the PDF fonts: the
  // suite's slowest cases, given room on a small, busy machine.
  it.each(cases)(
    'prints %s with the core figures, headings and page count',
    async (id, branding) => {
      const plan = buildExamplePlan(core, id, NOW);
      const { pdf, figures } = await render(plan, ALL, branding);
      // Every section is printed but those the plan has nothing for, which the core names.
      expect([...figures.sections, ...figures.emptySectionIds].sort()).toEqual([...ALL].sort());
      for (const id of figures.sections) if (id !== 'cover') expect(pdf.flat).toContain(sectionById(id)!.heading);
      expect(pdf.flat).toContain(`INCLUDED SECTIONS (${figures.sections.length - 1})`);
      // The page's catalogue lists the sections in the core's document order.
      expect(coverLabels(figures.sections)).toEqual(
        figures.sections.filter((id) => id !== 'cover').map((id) => sectionById(id)!.heading),
      );
      // The report's pages count the whole document; the Help & Guide reference, last,
      // numbers its own pages without its cover and contents.
      expect(pdf.flat).toContain(`of ${pdf.pages}`);
      expect(pdf.flat).toContain(`${pdf.pages - 2} / ${pdf.pages - 2}`);
      // No page is blank: each holds more than its page head (brand, title) and footer.
      const pages = pdf.text.split('\f').slice(0, pdf.pages);
      pages.forEach((page, i) =>
        expect(page.split('\n').filter((l) => l.trim()).length, `page ${i + 1}`).toBeGreaterThan(3),
      );
      expect(pdf.flat).toContain(REPORT_DISCLAIMER);
      if (branding === FIRM) {
        expect(pdf.flat).toContain(FIRM.disclosure);
        expect(pdf.flat).toContain('Harbor Light Planning');
      }
      expect(pixelOfFirstPage(pdf.file, 10, 10)).toBe(branding.bandColor ?? '#0f766e');
      // The bottom line and the first and last projection rows, as the core computed them.
      const h = figures.headline;
      expect(pdf.flat).toContain(
        h.moneyLastedFullHorizon
          ? `✓ Money lasts the full ${figures.horizonYears}-year horizon.`
          : `✗ Money runs out at year ${h.terminalYear}`,
      );
      for (const row of [figures.projection[0], figures.projection.at(-1)!]) {
        const cells = projectionCells(row).map((c) => (typeof c === 'string' ? c : c.text));
        expect(pdf.flat).toContain(cells.join(' '));
      }
      // Each chart's value table prints its last year.
      for (const chart of figures.charts) expect(pdf.flat).toContain(String(chart.years.at(-1)));
      // The plan-detail tables: first and last rows of each year table, and every record row.
      const printed = (cells: string[]) => expect(pdf.flat).toContain(cells.join(' '));
      const ends = <T,>(rows: readonly T[]) => [rows[0], rows.at(-1)!];
      ends(figures.taxes!.rows).forEach((r) => printed(taxRowCells(r)));
      ends(figures.income!.years).forEach((r) => printed(yearValueCells(r)));
      ends(figures.investments!.years).forEach((r) => printed(yearValueCells(r)));
      figures.income!.streams.forEach((r) => printed(incomeStreamCells(r)));
      figures.policies?.rows.forEach((r) => printed(policyCells(r)));
      figures.ltc.forEach((r) => printed([ltcHeadline(r)]));
      figures.individuals.forEach((r) => printed(individualCells(r)));
      for (const h of figures.homes) {
        homeRows(h).forEach((r) => expect(pdf.text).toMatch(new RegExp(`${r.label}\\s+${escape(r.value)}`)));
        ends(h.values).forEach((v) => printed([String(v.year), pdfMoney(v.value, true), v.sold ? 'Sold' : 'Owned']));
      }
      figures.rentals?.rentals.forEach((r) => rentalRows(r).forEach((row) => printed([row.label, row.value])));
      figures.rentals?.incomeYears.forEach((y) => printed([String(y.year), pdfMoney(y.amount)]));
      expect(pdf.flat).toContain(taxFilingLine(figures.taxes!));
      for (const g of figures.medical!.premiumGroups) expect(pdf.flat).toContain(g.label);
    },
    90_000,
  );

  // The vehicles, budget, budget mix and the five newer charts against the core's figures.
  it.each(['comprehensive-couple', 'fire-early-retiree'])(
    'prints the spending sections of %s',
    async (id) => {
      const plan = buildExamplePlan(core, id, NOW);
      const sections = [
        'chart-budget-mix',
        'chart-mc',
        'chart-homes-value',
        'chart-vehicles-value',
        'chart-medical-cost',
        'vehicles',
        'budget',
      ];
      const { pdf, figures } = await render(plan, sections, UNBRANDED);
      const printed = (cells: string[]) => expect(pdf.flat).toContain(cells.join(' '));
      for (const s of figures.sections) expect(pdf.flat).toContain(sectionById(s)!.heading);
      expect(figures.sections).toContain('chart-mc');
      for (const chart of figures.charts) {
        const last = chart.tableRows.at(-1)!;
        printed([String(chart.years[last]), ...chart.tableValues.map((c) => pdfMoney(c[last], true))]);
      }
      const mix = figures.budgetMix!;
      const { rows, total } = budgetMixRows(mix);
      rows.forEach(printed);
      printed(total);
      expect(pdf.flat).toContain(`Budget mix — first retirement year (${mix.year}), nominal dollars.`);
      for (const g of figures.budget!.groups) g.lines.forEach((l) => printed(expenseLineCells(l)));
      const budgetYears = figures.budget!.years;
      printed(yearValueCells(budgetYears.at(-1)!));
      for (const v of figures.vehicles?.vehicles ?? []) {
        expect(pdf.flat).toContain(v.title);
        vehicleRows(v).forEach(printed);
      }
      if (plan.vehicles.length === 0) expect(figures.emptySectionIds).toContain('vehicles');
    },
    120_000,
  );

  it('prints the Help & Guide reference alone, its pages numbered without cover and contents', async () => {
    const plan = buildExamplePlan(core, 'single-retiree', NOW);
    const { pdf } = await render(plan, ['help-guide'], UNBRANDED);
    const pages = pdf.text.split('\f');
    expect(pages[0]).toContain('Help & Guide');
    expect(pages[0].replace(/\s+/g, ' ')).toContain('Will the money last?');
    expect(pages[1].replace(/\s+/g, ' ')).toContain('Table of Contents');
    expect(pages[2].replace(/\s+/g, ' ')).toContain(`1 / ${pdf.pages - 2}`);
    expect(pdf.pages).toBeGreaterThanOrEqual(9);
    // The texts are the Help & Guide page's own.
    for (const c of GUIDE_CONCEPTS) expect(pdf.flat).toContain(c.title);
    for (const [term] of ABOUT_GUIDE.goodAt) expect(pdf.flat).toContain(term);
    expect(pdf.flat).toContain('required_withdrawal = max(budget − income, RMD)');
    expect(pdf.flat).toContain('Where to find it: Analysis → Rules List Reference');
    expect(pdf.flat).toContain(GLOSSARY_ENTRIES[0].term);
    expect(pdf.flat).not.toMatch(/periodically|periodic (check|update)/i);
  }, 60_000);

  it('prints the red verdict with the year the money runs out', async () => {
    const plan = depleted(buildExamplePlan(core, 'comprehensive-couple', NOW));
    const { pdf, figures } = await render(plan, ['headline'], UNBRANDED);
    expect(figures.headline.moneyLastedFullHorizon).toBe(false);
    expect(pdf.flat).toContain(
      `✗ Money runs out at year ${figures.headline.terminalYear} (${figures.headline.yearsLasted} of ${figures.horizonYears} years).`,
    );
  });

  it('prints only the cover for a cover-only choice, and sections in document order', async () => {
    const plan = buildExamplePlan(core, 'single-retiree', NOW);
    const cover = await render(plan, ['cover'], UNBRANDED);
    expect(cover.pdf.pages).toBe(1);
    expect(cover.pdf.flat).toContain('INCLUDED SECTIONS (0)');
    const { pdf } = await render(plan, ['projection', 'headline', 'credit-cards'], UNBRANDED);
    expect(pdf.flat.indexOf('Bottom line')).toBeLessThan(pdf.flat.indexOf('Year-by-year projection'));
    expect(pdf.pages).toBeGreaterThanOrEqual(2);
  });

  it('lists findings by severity and leaves out unknown severities', async () => {
    const plan = buildExamplePlan(core, 'single-retiree', NOW);
    const findings = [
      finding('info', 'Info one'),
      finding('critical', 'Critical one'),
      finding('unheard', 'Odd one'),
      finding('opportunity', 'Chance one'),
      finding('warning', 'Warning one'),
    ];
    const { pdf } = await render(plan, ['checklist'], UNBRANDED, findings);
    const at = (t: string) => pdf.flat.indexOf(t);
    expect(at('[CRITICAL] Critical one')).toBeGreaterThan(-1);
    expect(at('[CRITICAL] Critical one')).toBeLessThan(at('[WARNING] Warning one'));
    expect(at('[WARNING] Warning one')).toBeLessThan(at('[INFO] Info one'));
    expect(at('[INFO] Info one')).toBeLessThan(at('[OPPORTUNITY] Chance one'));
    expect(pdf.flat).not.toContain('Odd one');
    expect((await render(plan, ['checklist'], UNBRANDED)).pdf.flat).toContain('No findings.');
  });

  // Each strategy and household section against the core's figures for a plan that has
  // something to show in it.
  it.each([
    ['sandwich-generation', ['accumulation', 'family-commitments', 'at-death', 'settings']],
    ['claim-and-convert-couple', ['roth-conversion', 'withdrawal-strategy']],
    ['high-net-worth-trusts', ['spending-guardrails', 'checklist-reference']],
  ])('prints the strategy and household sections of %s', async (id, sections) => {
    const plan = buildExamplePlan(core, id, NOW);
    const { pdf, figures } = await render(plan, sections, UNBRANDED);
    const printed = (cells: string[]) => expect(pdf.flat).toContain(cells.join(' '));
    for (const s of figures.sections) expect(pdf.flat).toContain(sectionById(s)!.heading);
    if (figures.accumulation) {
      const rows = figures.accumulation.rows;
      [rows[0], rows.at(-1)!].forEach((r) => printed(accumulationCells(r, figures.accumulation!.anyWithdrawn)));
    }
    figures.familyCommitments.forEach((r) => printed(familyCommitmentCells(r)));
    if (figures.atDeath) {
      for (const p of figures.atDeath.people) expect(pdf.flat).toContain(`If ${p.name} passes`);
      for (const g of figures.atDeath.standard) for (const a of g.actions) expect(pdf.flat).toContain(a.label);
    }
    if (sections.includes('settings'))
      expect(pdf.value('Monte Carlo')).toBe(
        `${plan.settings.monteCarlo.nPaths} paths · σ=${(plan.settings.monteCarlo.stdDev * 100).toFixed(2)}%`,
      );
    if (figures.rothConversion) {
      const r = figures.rothConversion;
      r.comparison.forEach((m) => printed(rothMetricCells(m)));
      r.tiers.forEach((t) => printed(irmaaTierCells(t)));
      expect(pdf.flat).toContain('Year-by-year conversion schedule');
      expect(pdf.flat).toContain(`Total ${pdfMoney(r.scheduleTotal)}`);
    }
    if (sections.includes('withdrawal-strategy')) expect(pdf.flat).toContain('Spending Policy');
    if (figures.guardrails) {
      guardrailSteps(figures.guardrails).forEach((step) => expect(pdf.flat).toContain(step));
      [figures.guardrails.rails[0], figures.guardrails.rails.at(-1)!].forEach((r) => printed(railCells(r)));
      expect(pdf.flat).toContain(`Computed ${TODAY} from “${plan.meta.planName}”.`);
    }
    if (sections.includes('checklist-reference')) {
      const groups = ruleReferenceGroups(householdReportInput(core, plan).rules);
      for (const g of groups) expect(pdf.flat).toContain(g.heading);
      expect(groups.every((g) => g.rules.length > 0)).toBe(true);
    }
  });

  // The bequest, estate and claim-age sections against the core's figures.
  it.each([
    ['high-net-worth-trusts', ['bequest', 'estate', 'ss-optimizer']],
    ['comprehensive-couple', ['ss-optimizer', 'estate']],
  ])('prints the legacy and claim sections of %s', async (id, sections) => {
    const plan = buildExamplePlan(core, id, NOW);
    const { pdf, figures } = await render(plan, sections, UNBRANDED);
    const text = (c: string | { text: string }) => (typeof c === 'string' ? c : c.text);
    expect(figures.sections).toEqual(
      sections.filter((s) => s !== 'bequest' || figures.bequest).sort((a, b) => ALL.indexOf(a) - ALL.indexOf(b)),
    );
    for (const s of figures.sections) expect(pdf.flat).toContain(sectionById(s)!.heading);
    const e = figures.estate!;
    expect(pdf.flat).toContain(estateBanner(e));
    for (const a of e.assets) expect(pdf.flat).toContain(`${a.label} ${pdfMoney(a.value)}`);
    expect(pdf.flat).toContain(`Total estate ${pdfMoney(e.total)}`);
    if (e.drawdown.length > 0) expect(pdf.flat).toContain('10-year drawdown at');
    if (figures.bequest) expect(pdf.flat).toContain(bequestVerdict(figures.bequest).text);
    const ss = figures.ssOptimizer!;
    // The trusts plan's streams carry no PIA: the section says so instead of a table.
    if (ss.streams.length === 0)
      expect(pdf.flat).toContain(`${ss.streamCount} SS streams configured but no PIA values entered.`);
    for (const c of ss.streams) {
      expect(pdf.flat).toContain(bestAgeLine(c).replace('  ', ' '));
      for (const r of c.rows) expect(pdf.flat).toContain(claimAgeCells(r).map(text).join(' '));
    }
  });

  it('writes a scanned amount with its difference to the current row only from 1,000', () => {
    expect(timingAmount(2_500_000, 2_000_000, true)).toBe('$2.5M');
    expect(timingAmount(2_500_000, 2_000_000, false)).toBe('$2.5M +$500K');
    expect(timingAmount(1_500_000, 2_000_000, false)).toBe('$1.5M −$500K');
    expect(timingAmount(2_000_999, 2_000_000, false)).toBe('$2M');
    expect(timingAmount(0, 5_000, false)).toBe('— −$5K');
  });

  it('prints the retirement scan, the survivor stress test and the backtest', async () => {
    const plan = buildExamplePlan(core, 'comprehensive-couple', NOW);
    const sections = ['retirement-timing', 'survivor-stress', 'historical-backtest'];
    const { pdf, figures } = await render(plan, sections, UNBRANDED);
    const text = (c: string | { text: string }) => (typeof c === 'string' ? c : c.text);
    const printed = (cells: (string | { text: string })[]) => expect(pdf.flat).toContain(cells.map(text).join(' '));
    expect(figures.sections).toEqual(sections);
    for (const s of sections) expect(pdf.flat).toContain(sectionById(s)!.heading);
    const t = figures.retirementTiming!;
    t.rows.forEach((_, i) => printed(timingCells(t, i)));
    expect(text(timingCells(t, t.currentIndex)[0])).toMatch(/ ◀$/);
    for (const p of figures.survivorStress!.people) {
      expect(pdf.flat).toContain(survivorHeading(p));
      printed(survivorCells(p, p.rows[0]));
      printed(
        survivorCells(
          p,
          p.rows.find((r) => r.deathYear === p.worstYear)!,
        ),
      );
    }
    const b = figures.backtest!;
    expect(pdf.flat).toContain(backtestIntro(b));
    b.worst.forEach((c) => printed(cohortCells(c)));
  }, 120_000);

  it('leaves out the accumulation of a plan already retired and the card of a plan without guardrails', async () => {
    const plan = buildExamplePlan(core, 'claim-and-convert-couple', NOW);
    const { figures } = await render(plan, ['accumulation', 'spending-guardrails', 'headline'], UNBRANDED);
    expect(figures.emptySectionIds).toEqual(['accumulation', 'spending-guardrails']);
    expect(figures.sections).toEqual(['headline']);
  });
});

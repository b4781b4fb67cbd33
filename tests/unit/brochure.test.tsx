// The brochure: the page selection kept in the address, the contents numbering, the
// texts its pages compose, and the document read back with pdftotext against the
// figures the core computed for the same plan.
import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import type { Finding } from '../../src/core/generated/health';
import type { BrochureFigures } from '../../src/core/generated/reports';
import { hiddenFamilies } from '../../src/core/health';
import { buildExamplePlan, type Plan } from '../../src/core/plan';
import { brochureAccent, brochureFigures } from '../../src/core/reports';
import {
  bottomLine,
  brochureInOnePass,
  equityGrantCells,
  ganttLabel,
  glossaryEntries,
  projectionCells,
  propertyChange,
  rmdAgeText,
  socialSecurityChange,
  thousandsPerYear,
  timelineTicks,
  topFindings,
  type BrochureInput,
} from '../../src/reports/Brochure';
import {
  ALL_BROCHURE_IDS,
  brochureSectionById,
  chosenBrochureCount,
  contentsEntries,
  parseBrochureSections,
  sectionTitle,
} from '../../src/reports/brochureSections';
import { REPORT_DISCLAIMER, UNBRANDED, type ReportBranding } from '../../src/reports/kit/branding';
import { FIRM, pixelOfFirstPage, printPdf } from './pdfText';

describe('the brochure selection and contents', () => {
  it.each([
    ['absent: every page', null, ALL_BROCHURE_IDS],
    ['empty: none', '', []],
    ['kept as written, empty pieces and repeats dropped', ',taxes,,glossary,taxes,', ['taxes', 'glossary']],
    ['an unknown id kept but choosing nothing', 'nope,taxes', ['nope', 'taxes']],
  ])('reads %s', (_, param, expected) => {
    expect(parseBrochureSections(param)).toEqual(expected);
  });

  it('counts only ids that name a page, and numbers the contents from the pages found', () => {
    expect(chosenBrochureCount(['nope', 'taxes', 'glossary'])).toBe(2);
    expect(chosenBrochureCount(['estate', 'family-commitments'])).toBe(2);
    const drawn = ['net-worth', 'budget', 'glossary'];
    expect(contentsEntries(drawn, 2031).map((e) => [e.title, e.number])).toEqual([
      ['Net worth trajectory', 1],
      ['Budget composition — 2031', 2],
      ['Glossary of abbreviations', 3],
    ]);
    // A section that runs over two pages moves the next section's number on.
    const found = new Map([
      ['net-worth', 1],
      ['budget', 3],
      ['glossary', 4],
    ]);
    expect(contentsEntries(drawn, 2031, found).map((e) => e.number)).toEqual([1, 3, 4]);
    expect(sectionTitle('irmaa', brochureSectionById('irmaa')!.heading.title, 2031)).toBe(
      'IRMAA — projected Medicare surcharges',
    );
  });
});

describe('the brochure texts', () => {
  const finding = (severity: string, n: number): Finding =>
    ({ code: `X${n}`, severity, title: `T${n}`, message: `Finding ${n}.` }) as Finding;

  it('lists the first four critical or warning findings and counts the rest', () => {
    const six = [1, 2, 3, 4, 5, 6].map((n) => finding(n % 2 ? 'critical' : 'warning', n));
    const top = topFindings([finding('info', 0), ...six]);
    expect(top.rows).toEqual([
      ['Critical', 'Finding 1.'],
      ['Warning', 'Finding 2.'],
      ['Critical', 'Finding 3.'],
      ['Warning', 'Finding 4.'],
    ]);
    expect(top.more).toBe(2);
    expect(topFindings([finding('info', 1), finding('opportunity', 2)])).toEqual({ rows: [], more: 0 });
  });

  it('shortens long timeline labels and reads amounts in thousands a year', () => {
    const thirty = 'Long-term care insurance plan';
    expect(thirty.length).toBe(29);
    expect(ganttLabel(`${thirty}s`)).toBe(`${thirty.slice(0, 22)}…`);
    expect(ganttLabel('Exactly twenty-three ch')).toBe('Exactly twenty-three ch');
    expect(thousandsPerYear(2600)).toBe('$3k/yr');
    expect(thousandsPerYear(1_234_400)).toBe('$1,234k/yr');
    expect(timelineTicks(2026, 2055)).toEqual([2026, 2030, 2035, 2040, 2045, 2050, 2055]);
    expect(timelineTicks(2025, 2027)).toEqual([2025, 2027]);
  });

  it('lists an equity grant with its type, shares and strike', () => {
    const grant = {
      description: '',
      kind: 'nso',
      who: 'Ana',
      year: 2024,
      shares: 1500,
      strike: 12.5,
      notional: 30_000,
      notes: 'Sells at exercise',
    };
    expect(equityGrantCells(grant)).toEqual([
      'NSO',
      'NSO',
      'Ana',
      '2024',
      '1,500',
      '$12.50',
      '$30K',
      'Sells at exercise',
    ]);
    expect(equityGrantCells({ ...grant, description: 'Plan', kind: 'espp', strike: null })[5]).toBe('—');
  });

  it('composes the snapshot changes and the glossary values', () => {
    const row = (socialSecurity: number) => ({ socialSecurity }) as BrochureFigures['years'][number];
    expect(socialSecurityChange(undefined, row(100))).toBe('—');
    expect(socialSecurityChange(row(0), row(100))).toBe('—');
    expect(socialSecurityChange(row(40_000), row(42_100))).toBe('5.3%');
    expect(propertyChange(undefined, 5)).toBe('—');
    expect(propertyChange(900_000, 950_000)).toBe('+$50K');
    expect(propertyChange(950_000, 900_000)).toBe('-$50K');
    expect(propertyChange(1, 1)).toBe('+$0');
    expect(rmdAgeText([73])).toBe('at age 73');
    expect(rmdAgeText([73, 75])).toBe('at age 73 or 75, by birth year');
    const figures = { rmdStartAges: [75], rollover529LifetimeLimit: 35_000 } as BrochureFigures;
    const glossary = new Map(glossaryEntries(figures, '$6,000'));
    expect(glossary.get('529')).toContain('up to $35K in a lifetime.');
    expect(glossary.get('RMD')).toContain('starting at age 75,');
    expect(glossary.get('OBBBA')).toContain('adding a $6,000/person senior bonus');
    expect(new Map(glossaryEntries(figures, null)).get('OBBBA')).toContain('adding a —/person');
  });
});

const NOW = '2026-05-01T09:30:00.000Z';
let core: VelCore;

function input(
  plan: Plan,
  sections: string[] | null,
  branding: ReportBranding,
  findings: Finding[] = [],
): BrochureInput {
  return {
    planName: plan.meta.planName,
    individuals: plan.individuals.map((p) => p.name),
    figures: brochureFigures(core, plan, sections, { currentYear: 2026, trace: false }),
    accent: brochureAccent(core, branding.bandColor),
    findings,
    today: '5/1/2026',
    planUpdated: '4/30/2026',
    setup: core.fn('planSetupSummary', { plan, today: '2026-05-01' }),
    setupGroups: core.fn('setupReportGroups', {}),
    hidden: hiddenFamilies(core, plan, []),
    seniorBonus: '$6,000',
    setting: { branding, clientName: null },
  };
}

/**
 * Written as the report worker writes it (one layout), with the page number the printed
 * contents page gives each section (its line ends in the number).
 */
async function write(doc: BrochureInput) {
  const pdf = await printPdf(brochureInOnePass(doc));
  const contents = pdf.text.split('\f')[1]?.split('\n') ?? [];
  const listed = new Map<string, number>();
  for (const e of contentsEntries(doc.figures.sections, doc.figures.budgetYear)) {
    const line = contents.find((l) => l.includes(e.title));
    const n = line ? /\s(\d+)\s*$/.exec(line)?.[1] : undefined;
    if (n) listed.set(e.id, Number(n));
  }
  return { pdf, listed, pages: pdf.text.split('\f').map((p) => p.replace(/\s+/g, ' ')) };
}

function depleted(plan: Plan): Plan {
  return {
    ...plan,
    investments: plan.investments.map((i) => ({ ...i, balance: 0, annualContribution: 0 })),
    cashAccounts: [],
    budget: plan.budget.map((b) => ({
      ...b,
      amount: b.amount * 20,
      retirementAmount: b.retirementAmount === null ? null : b.retirementAmount * 20,
    })),
  };
}

describe('the brochure document', () => {
  beforeAll(async () => {
    const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
    core = await loadCore({ wasmBinary });
  }, 60_000);

  it.each([
    ['comprehensive-couple', FIRM],
    ['tech-equity-comp', UNBRANDED],
    ['claim-and-convert-couple', FIRM],
    ['high-net-worth-trusts', FIRM],
  ] as const)(
    'prints %s with its contents numbered as the footers',
    async (id, branding) => {
      const plan = buildExamplePlan(core, id, NOW);
      const doc = input(plan, null, branding);
      const f = doc.figures;
      const { pdf, pages, listed } = await write(doc);
      expect(pdf.pages).toBeGreaterThanOrEqual(2 + f.sections.length);
      expect(pages[1]).toContain('Table of Contents');
      // Each section starts on the page its contents entry names, and every section page's
      // footer counts from the first section page.
      const entries = contentsEntries(f.sections, f.budgetYear, listed);
      expect([...listed.keys()]).toEqual(entries.map((e) => e.id));
      for (const e of entries) {
        const heading = brochureSectionById(e.id)!.heading;
        const page = pages[e.number + 1];
        expect(page, e.id).toContain(sectionTitle(e.id, heading.title, f.budgetYear));
        expect(pages[1]).toContain(`${e.title}`);
      }
      for (let p = 3; p <= pdf.pages; p += 1) expect(pages[p - 1]).toContain(`${p - 2} / ${pdf.pages - 2}`);
      expect(pages[0]).not.toMatch(/\d+ \/ \d+ *$/);
      expect(pdf.flat).toContain(REPORT_DISCLAIMER);
      if (branding === FIRM) {
        expect(pages[0]).toContain('Harbor Light Planning');
        expect(pages[0]).toContain(FIRM.disclosure);
      } else expect(pages[0]).toContain('Will the money last?');
      expect(pixelOfFirstPage(pdf.file, 10, 10)).toBe(doc.accent.accent700);
      // The cover's figures and the projection's first and last rows, as the core computed them.
      expect(pages[0]).toContain(bottomLine(f).text);
      expect(pages[0]).toContain(`${f.headline.yearsLasted} / ${f.horizonYears} yrs`);
      for (const y of [f.years[0], f.years.at(-1)!]) expect(pdf.flat).toContain(projectionCells(y).join(' '));
      for (const item of f.budgetTimeline) expect(pdf.flat).toContain(item.category);
      if (f.sections.includes('irmaa')) expect(pdf.flat).toContain(`${f.irmaa.length} year(s) at tier 2+.`);
      for (const g of f.equityGrants) expect(pdf.flat).toContain(equityGrantCells(g).slice(3).join(' '));
      expect(f.sections.includes('equity-comp')).toBe(f.equityGrants.length > 0);
      if (f.sections.includes('roth-conversion')) expect(pdf.flat).toContain(`Strategy: ${f.rothStrategy}`);
    },
    60_000,
  );

  it('numbers the contents from the laid-out pages when a section runs over several', async () => {
    // The richest example: the projection appendix and the assumptions take two pages each,
    // and the estate section fills its page to the last line (a layout that differed
    // between two writings once left the glossary listed a page early).
    const doc = input(buildExamplePlan(core, 'high-net-worth-trusts', NOW), null, FIRM);
    const { pdf, pages, listed } = await write(doc);
    const sections = doc.figures.sections;
    expect([...listed].some(([id, n]) => n !== sections.indexOf(id) + 1)).toBe(true);
    const last = sections.at(-1)!;
    const heading = brochureSectionById(last)!.heading;
    expect(pages[listed.get(last)! + 1]).toContain(sectionTitle(last, heading.title, doc.figures.budgetYear));
    // No page holds only a footer and a stray line.
    for (let p = 3; p <= pdf.pages; p += 1) expect(pages[p - 1].length, `page ${p}`).toBeGreaterThan(200);
  }, 60_000);

  it('prints only the cover and an empty contents page for an empty choice', async () => {
    const plan = buildExamplePlan(core, 'single-retiree', NOW);
    const { pdf, pages } = await write(input(plan, [], UNBRANDED));
    expect(pdf.pages).toBe(2);
    expect(pages[1]).toContain('Table of Contents');
    expect(pages[1]).not.toContain('Net worth trajectory');
  }, 60_000);

  it('draws and lists every item of a budget timeline taller than a page', async () => {
    const plan = buildExamplePlan(core, 'single-retiree', NOW);
    const start = plan.retirement.startYear;
    const lines = Array.from({ length: 60 }, (_, i) => ({
      ...plan.budget[0],
      id: `bgt-many-${i}`,
      description: `Dated line ${String(i).padStart(2, '0')}`,
      category: 'Travel',
      startYear: start + (i % 10),
      stopYear: start + 12,
    }));
    const doc = input({ ...plan, budget: [...plan.budget, ...lines] }, ['timeline-gantt'], UNBRANDED);
    expect(doc.figures.budgetTimeline.length).toBeGreaterThanOrEqual(60);
    const { pdf } = await write(doc);
    // Sixty rows are taller than a page: each label is drawn on a bar and listed in the table.
    for (const l of lines) expect(pdf.flat.split(l.description).length - 1, l.description).toBe(2);
    expect(pdf.pages).toBeGreaterThanOrEqual(4);
  }, 60_000);

  it('prints the red verdict and the findings beyond four as a count', async () => {
    const plan = depleted(buildExamplePlan(core, 'comprehensive-couple', NOW));
    const findings = [1, 2, 3, 4, 5, 6].map(
      (n) => ({ code: `X${n}`, severity: 'warning', title: `T${n}`, message: `Warning number ${n}.` }) as Finding,
    );
    const doc = input(plan, ['glossary'], UNBRANDED, findings);
    expect(doc.figures.headline.moneyLastedFullHorizon).toBe(false);
    const { pages } = await write(doc);
    expect(pages[0]).toContain(`✗ Money runs out at year ${doc.figures.headline.terminalYear} — `);
    expect(pages[0]).toContain('Warning number 4.');
    expect(pages[0]).not.toContain('Warning number 5.');
    expect(pages[0]).toContain('+2 more — see Plan Health in the app.');
    expect(pages[2]).toContain('Glossary of abbreviations');
  }, 60_000);
});

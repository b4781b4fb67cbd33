// The brochure's pages as the Reports screen offers them and the contents page lists
// them: each page's picker label, whether it needs something in the plan to show, and
// the eyebrow and title of its contents entry and page heading; the selection kept in
// the address (`bsections=net-worth,taxes,…`).

export const brochureTitle = (planName: string) => `${planName} — Brochure`;
export const brochureDocumentTitle = (planName: string) => `${planName} — Retirement Plan Report`;

export interface BrochureSection {
  id: string;
  /** The checkbox label on the Reports screen. */
  label: string;
  /** Drawn only when the plan has something for it. */
  conditional: boolean;
  contents: { eyebrow: string; title: string };
  heading: { eyebrow: string; title: string };
}

const same = (eyebrow: string, title: string) => ({ contents: { eyebrow, title }, heading: { eyebrow, title } });

/** The pages this build draws, in document order. */
export const BROCHURE_SECTIONS: readonly BrochureSection[] = [
  {
    id: 'projection-appendix',
    label: 'Year-by-year projection',
    conditional: false,
    ...same('Overview', 'Year-by-year projection'),
  },
  {
    id: 'assumptions',
    label: 'Household & plan assumptions',
    conditional: false,
    contents: { eyebrow: 'Plan setup', title: 'Household & plan assumptions' },
    heading: { eyebrow: 'Plan assumptions', title: 'Household & plan assumptions' },
  },
  {
    id: 'timeline',
    label: 'Timeline of major events',
    conditional: false,
    ...same('Life events', 'Timeline of major events'),
  },
  {
    id: 'timeline-gantt',
    label: 'Budget timeline (date-bounded items)',
    conditional: true,
    ...same('Budget timeline', 'Date-bounded items'),
  },
  { id: 'net-worth', label: 'Net worth trajectory', conditional: false, ...same('Net worth', 'Net worth trajectory') },
  {
    id: 'cashflow',
    label: 'Cashflow — budget vs income',
    conditional: false,
    ...same('Cash flow', 'Cashflow — budget vs income'),
  },
  // The title is completed with the budget year (`sectionTitle`).
  { id: 'budget', label: 'Budget composition', conditional: false, ...same('Budget', 'Budget composition — ') },
  {
    id: 'investments',
    label: 'Investments by bucket',
    conditional: false,
    ...same('Investments', 'Investments by bucket'),
  },
  {
    id: 'equity-comp',
    label: 'Equity compensation (RSUs, options & ESPP)',
    conditional: true,
    contents: { eyebrow: 'Equity comp', title: 'RSUs, options & ESPP' },
    heading: { eyebrow: 'Equity compensation', title: 'RSUs, options & ESPP' },
  },
  { id: 'roth-conversion', label: 'Roth conversion', conditional: true, ...same('Tax strategy', 'Roth conversion') },
  { id: 'income', label: 'Income sources', conditional: false, ...same('Income', 'Income sources') },
  { id: 'taxes', label: 'Taxes by year', conditional: false, ...same('Taxes', 'Taxes by year') },
  { id: 'properties', label: 'Properties', conditional: true, ...same('Real estate', 'Properties') },
  {
    id: 'family-commitments',
    label: 'Family, education & support',
    conditional: true,
    ...same('Family planning', 'Education & continuing support'),
  },
  {
    id: 'estate',
    label: 'Estate planning (heirs, trusts & bequests)',
    conditional: true,
    ...same('Estate planning', 'Heirs, trusts & bequests'),
  },
  {
    id: 'irmaa',
    label: 'IRMAA — Medicare surcharges',
    conditional: true,
    contents: { eyebrow: 'Medicare', title: 'IRMAA — Medicare surcharges' },
    heading: { eyebrow: 'Medicare / IRMAA', title: 'IRMAA — projected Medicare surcharges' },
  },
  {
    id: 'glossary',
    label: 'Glossary of abbreviations',
    conditional: false,
    ...same('Reference', 'Glossary of abbreviations'),
  },
];

const byId = new Map(BROCHURE_SECTIONS.map((s) => [s.id, s]));
export const ALL_BROCHURE_IDS: readonly string[] = BROCHURE_SECTIONS.map((s) => s.id);

export function brochureSectionById(id: string): BrochureSection | undefined {
  return byId.get(id);
}

/**
 * The selection the `bsections` parameter names: every page when it is absent, none
 * when it is empty; empty pieces are ignored and the rest kept as written (an id that
 * names no page selects nothing).
 */
export function parseBrochureSections(param: string | null): string[] {
  if (param === null) return [...ALL_BROCHURE_IDS];
  const out: string[] = [];
  for (const piece of param.split(',')) {
    const id = piece.trim();
    if (id !== '' && !out.includes(id)) out.push(id);
  }
  return out;
}

/** How many of the chosen ids name a page. */
export function chosenBrochureCount(selection: readonly string[]): number {
  return selection.filter((id) => byId.has(id)).length;
}

/** A page's title as printed: the budget page's names its year. */
export function sectionTitle(id: string, title: string, budgetYear: number): string {
  return id === 'budget' ? `${title}${budgetYear}` : title;
}

export interface ContentsEntry {
  id: string;
  eyebrow: string;
  title: string;
  /** The footer number of the page the section starts on. */
  number: number;
}

/**
 * The contents page's entries for the drawn pages in document order. `startPages` are
 * the footer numbers the sections start on, when known; else each section is taken to
 * fill one page (1, 2, 3 …) until the writer prints the numbers it found.
 */
export function contentsEntries(
  drawn: readonly string[],
  budgetYear: number,
  startPages?: ReadonlyMap<string, number>,
): ContentsEntry[] {
  return drawn.flatMap((id, i) => {
    const s = byId.get(id);
    if (!s) return [];
    return [
      {
        id,
        eyebrow: s.contents.eyebrow,
        title: sectionTitle(id, s.contents.title, budgetYear),
        number: startPages?.get(id) ?? i + 1,
      },
    ];
  });
}

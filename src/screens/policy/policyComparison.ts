// The spending policy comparison's names and texts: the trade-off table of the seven
// policies, their colours, the sentences of a row, the abbreviation of a long sentence,
// the timeline's shared scale and the plan's events by year. Every figure is the core's
// (src/core/policyComparison.ts).
import type { MajorEvent } from '../../core/generated/health';
import {
  spendingPolicyName,
  type PolicyFigures,
  type PolicyKind,
  type PolicyOutcome,
} from '../../core/policyComparison';

export interface SpendingPolicyTradeoff {
  kind: PolicyKind;
  /** The core's name of the kind (core/decisions/schema/policy_outcomes.yaml), shared with the paycheck reading. */
  name: string;
  badge: string | null;
  optimizesFor: string;
  givesUp: string;
}

export const SPENDING_POLICY_TRADEOFFS: readonly SpendingPolicyTradeoff[] = [
  {
    kind: 'fixed',
    name: spendingPolicyName('fixed'),
    badge: null,
    optimizesFor: 'Predictability — you spend the budget you wrote',
    givesUp: "Adaptability. A bad decade doesn't change anything until it's too late to change much.",
  },
  {
    kind: 'fourPercentRule',
    name: spendingPolicyName('fourPercentRule'),
    badge: null,
    optimizesFor: 'Simplicity — one number, set once at retirement',
    givesUp: 'Both sides. It never adapts to a bad market and never spends a surplus.',
  },
  {
    kind: 'vpw',
    name: spendingPolicyName('vpw'),
    badge: null,
    optimizesFor: "Never running out — mathematically it can't",
    givesUp: 'Income stability. Spending tracks the portfolio directly, so a 30% drop is a 30% pay cut.',
  },
  {
    kind: 'riskBased',
    name: spendingPolicyName('riskBased'),
    badge: 'Recommended',
    optimizesFor:
      "The same middle path, but triggered by your plan's own risk of running short rather than a withdrawal-rate band — so income that hasn't started yet already counts",
    givesUp:
      "A trigger you can't verify by hand. The risk figure comes from a table solved over historical returns read at a simplified version of your plan, so it has to be taken partly on trust — the guardrails screen can re-derive it with the full engine to show how close the two are.",
  },
  {
    kind: 'guytonKlinger',
    name: spendingPolicyName('guytonKlinger'),
    badge: 'Classic',
    optimizesFor:
      'The same middle path, triggered instead by how far your withdrawal RATE has drifted from where it started',
    givesUp:
      "Occasional real cuts you can't schedule, and a trigger that cannot tell why the rate moved. Most years nothing happens; the years something does, it's a genuine reduction — and the rate can breach its band because the portfolio fell or because your spending drifted, which are not the same problem.",
  },
  {
    kind: 'adaptiveStandard',
    name: spendingPolicyName('adaptiveStandard'),
    badge: null,
    optimizesFor:
      'The highest level standard the plan can hold when spending is allowed to trim in bad years — a higher number than never cutting at all',
    givesUp:
      'Certainty about any single year, and a figure that only means something alongside the trim limit it was solved under. It needs re-solving when the plan changes.',
  },
  {
    kind: 'consumptionSmoothing',
    name: spendingPolicyName('consumptionSmoothing'),
    badge: null,
    optimizesFor: 'A level lifetime standard — no year is leaner than another',
    givesUp:
      'Adaptability, and it needs re-solving when the plan changes — though an adopted standard knows the plan it was solved for, and Plan Health flags it once your plan has moved.',
  },
];

/** The seven kinds in the table's order. */
export const POLICY_KINDS: readonly PolicyKind[] = SPENDING_POLICY_TRADEOFFS.map((p) => p.kind);

export function tradeoffOf(kind: PolicyKind): SpendingPolicyTradeoff {
  return SPENDING_POLICY_TRADEOFFS.find((p) => p.kind === kind) ?? SPENDING_POLICY_TRADEOFFS[0];
}

const KIND_COLOURS: Partial<Record<PolicyKind, string>> = {
  fixed: '#64748b',
  fourPercentRule: '#0891b2',
  vpw: '#7c3aed',
  riskBased: '#0d9488',
  guytonKlinger: '#d97706',
  consumptionSmoothing: '#be185d',
};

export function kindColour(kind: PolicyKind): string {
  return KIND_COLOURS[kind] ?? '#64748b';
}

export const COMPARISON_VIEWS = [
  { key: 'outlook', label: 'Policy outlook' },
  { key: 'timeline', label: 'Year timeline' },
  { key: 'notes', label: 'Policy notes' },
] as const;
export type ComparisonView = (typeof COMPARISON_VIEWS)[number]['key'];

const GROUPED = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });

/** "$" and the rounded amount with digit grouping: "$48,210". */
export function money(amount: number): string {
  return `$${GROUPED.format(Math.round(amount))}`;
}

/** A fraction as a whole percent: "20%". */
export function wholePercent(fraction: number): string {
  return `${Math.round(fraction * 100)}%`;
}

/** "1 year" or "{n} years". */
export function yearsText(n: number): string {
  return n === 1 ? '1 year' : `${n} years`;
}

export function spendingText(f: PolicyFigures): string {
  return `${money(f.firstYearSpend)} in ${f.firstYear}`;
}

export function outcomeText(f: PolicyFigures): { text: string; lasts: boolean } {
  return f.lasts
    ? { text: `Money lasts, leaving ${money(f.terminalBalance)}`, lasts: true }
    : { text: `Money runs out in ${f.ranOutIn ?? ''}`.trim(), lasts: false };
}

export function budgetSupportText(f: PolicyFigures): string {
  // A policy that never cuts the budget still stops funding it once the money runs
  // out; "every year" would then contradict the outcome beside it.
  if (!f.everCuts)
    return f.lasts ? 'Funds your budget in full, every year' : 'Funds your budget in full until the money runs out';
  return `Funds up to ${wholePercent(f.worstCutPct)} less than your budget asks, in ${yearsText(f.shortYears)}`;
}

/**
 * A long sentence shown by its lead: up to the first ". ", ", so " or " — ", when that
 * lead starts the text and has at most 14 words; the whole text is then the hover.
 */
export function abbreviated(text: string): { shown: string; full: string | null } {
  const cuts = ['. ', ', so ', ' — ']
    .map((mark) => text.indexOf(mark))
    .filter((at) => at >= 1)
    .sort((a, b) => a - b);
  const at = cuts[0];
  if (at === undefined) return { shown: text, full: null };
  const lead = text.slice(0, at);
  if (lead.trim().split(/\s+/).length > 14) return { shown: text, full: null };
  return { shown: `${lead}.`, full: text };
}

/** The years of the first outcome with figures: the timeline's slider positions. */
export function timelineYears(outcomes: readonly PolicyOutcome[]): number[] {
  const first = outcomes.find((o) => o.figures !== null);
  return first ? first.series.map((p) => p.year) : [];
}

/** The value range every panel shares: the largest spend or shortfall of any point, at least 1. */
export function sharedValueRange(outcomes: readonly PolicyOutcome[]): number {
  let top = 1;
  for (const o of outcomes) for (const p of o.series) top = Math.max(top, p.spend, p.shortfall);
  return top;
}

/** The plan's major events grouped by their year. */
export function majorEventsByYear(events: readonly MajorEvent[]): Map<number, MajorEvent[]> {
  const byYear = new Map<number, MajorEvent[]>();
  for (const e of events) {
    const list = byYear.get(e.year);
    if (list) list.push(e);
    else byYear.set(e.year, [e]);
  }
  return byYear;
}

/** The event's label, with the person's name in front when it has one. */
export function majorEventLabel(e: MajorEvent): string {
  return e.who ? `${e.who}: ${e.label}` : e.label;
}

/** The line under the year slider: that year's events, or that nothing is scheduled. */
export function yearEventsLine(year: number, byYear: ReadonlyMap<number, readonly MajorEvent[]>): string {
  const events = byYear.get(year);
  if (!events || events.length === 0) return `Nothing scheduled in ${year}.`;
  return `${year}: ${events.map(majorEventLabel).join(' · ')}`;
}

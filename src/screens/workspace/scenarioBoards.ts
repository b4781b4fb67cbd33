// The scenario boards' rules apart from their screens: which arrangement of the stack a
// board shows, the combination search's summary and rows, the decision board's button
// and the plan effect a product recommendation is recorded with. Every figure comes
// from the core's answers; these only choose and word them.
import type { VelCore } from '../../core';
import type { SavedWhatIf } from '../../core/generated/plan';
import type {
  ProtectionRecommendation,
  ProtectionReview,
  ScenarioDisposition,
  ScenarioStackEntry,
} from '../../core/practice';
import { formatCompactDollars, formatMoneyLasts, type WhatIfOutcome, type WhatIfStackRun } from '../../core/whatif';
import type { CombinationObjective, ScenarioCombinationSearch } from '../../core/workspace';
import { DISPOSITION_LABELS, REVIEW_LABELS } from './RecordLists';

export const changeCount = (n: number) => `${n} ${n === 1 ? 'change' : 'changes'}`;
const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

/** An arrangement made on the board, with the stored stack it was made from. */
export interface StackArrangement {
  entries: ScenarioStackEntry[];
  madeFrom: string;
}

export const stackKey = (stack: readonly ScenarioStackEntry[]) =>
  JSON.stringify(stack.map((e) => [e.whatIfId, e.enabled]));

/**
 * The arrangement the board starts from: its own last one while the stored stack is the
 * one it was made from, else the stored stack.
 */
export function boardArrangement(stored: ScenarioStackEntry[], local: StackArrangement | null): ScenarioStackEntry[] {
  return local && local.madeFrom === stackKey(stored) ? local.entries : stored;
}

/** The stack with one entry's box flipped. */
export const toggledStack = (stack: readonly ScenarioStackEntry[], whatIfId: string): ScenarioStackEntry[] =>
  stack.map((e) => (e.whatIfId === whatIfId ? { ...e, enabled: !e.enabled } : e));

/** "/zazeraz?view=summary&whatIfStack=<ids joined by commas, encoded>". */
export const combinedHref = (ids: readonly string[]) =>
  `/zazeraz?view=summary&whatIfStack=${encodeURIComponent(ids.join(','))}`;

export type StackPanel =
  | { kind: 'none' }
  | { kind: 'conflict'; lines: string[] }
  | { kind: 'refused'; reason: string }
  | { kind: 'pending' }
  | { kind: 'ok'; verdictLine: string; moneyLasts: string; ending: string; tax: string };

/** What the stack's result panel shows for a run (null while it is being calculated). */
export function stackPanel(
  core: VelCore,
  enabled: number,
  run: WhatIfStackRun | null,
  error: string | null,
): StackPanel {
  if (enabled === 0) return { kind: 'none' };
  if (error) return { kind: 'refused', reason: error };
  if (!run) return { kind: 'pending' };
  if (run.composition.conflicts.length > 0)
    return { kind: 'conflict', lines: run.composition.conflicts.map((c) => c.descriptions.join(' / ')) };
  if (run.status === 'refused' || !run.run?.ok || !run.run.answer)
    return {
      kind: 'refused',
      reason: run.refusal ?? run.run?.error ?? 'The selected scenarios could not be calculated.',
    };
  const { verdictLine, scenario } = run.run.answer;
  return {
    kind: 'ok',
    verdictLine,
    moneyLasts: formatMoneyLasts(core, scenario.moneyLasts),
    ending: formatCompactDollars(core, scenario.terminalBalance),
    tax: formatCompactDollars(core, scenario.totalTaxesPaid),
  };
}

export const enabledCountLine = (n: number) => `${plural(n, 'scenario', 'scenarios')} enabled`;

export const OBJECTIVES: readonly [CombinationObjective, string][] = [
  ['runway', 'Longest runway'],
  ['tax', 'Lower lifetime tax'],
  ['legacy', 'Larger ending legacy'],
];

/** The search's summary line. */
export function combinationSummary(search: ScenarioCombinationSearch, savedCount: number): string {
  const head = `${search.evaluated} scenario sets calculated · ${search.skipped} conflicting sets skipped`;
  return search.truncated
    ? `${head} · work limit reached · ${search.representedIds.length} of ${savedCount} scenarios represented`
    : `${head} · all sets covered`;
}

export interface CombinationLine {
  rank: number;
  ids: string[];
  names: string;
  tested: string;
  moneyLasts: string;
  ending: string;
  tax: string;
}

export function combinationLines(core: VelCore, search: ScenarioCombinationSearch): CombinationLine[] {
  return search.rows.map((row, i) => ({
    rank: i + 1,
    ids: row.ids,
    names: row.names.join(' + '),
    tested: `${plural(row.ids.length, 'scenario', 'scenarios')} tested together`,
    moneyLasts: formatMoneyLasts(core, row.outcome.moneyLasts),
    ending: formatCompactDollars(core, row.outcome.terminalBalance),
    tax: formatCompactDollars(core, row.outcome.totalTaxesPaid),
  }));
}

/** "Use stack": exactly these what-ifs, all enabled, in the order the row names them. */
export const stackOfRow = (ids: readonly string[]): ScenarioStackEntry[] =>
  ids.map((whatIfId) => ({ whatIfId, enabled: true }));

// --- the decision board ----------------------------------------------------------

export const DISPOSITIONS: readonly ScenarioDisposition[] = ['adopt', 'keep-plan', 'consider', 'revise', 'not-now'];
export const dispositionLabel = (d: ScenarioDisposition) => DISPOSITION_LABELS[d];

export type RecommendationArea = ProtectionRecommendation['area'];
export const SOLUTIONS: readonly [RecommendationArea, string][] = [
  ['long-term-care', 'Long-term care'],
  ['life-insurance', 'Life insurance'],
  ['term-life', 'Term protection'],
];

export interface DecisionForm {
  disposition: ScenarioDisposition;
  note: string;
  promote: boolean;
  product: boolean;
  coverage: string;
  quote: string;
}

export interface DecisionButton {
  label: string;
  disabled: boolean;
  /** Why the button cannot be pressed, when a reason is shown. */
  hint: string | null;
}

/** The decision board's button: its words, and whether (and why not) it can be pressed. */
export function decisionButton(
  form: DecisionForm,
  last: { disposition: ScenarioDisposition } | null,
  householdOpen: boolean,
  saving: boolean,
): DecisionButton {
  if (saving) return { label: 'Recording…', disabled: true, hint: null };
  if (last && last.disposition === form.disposition && form.note.trim() === '')
    return {
      label: 'Decision recorded',
      disabled: true,
      hint: 'Change the response or add context to record a later update.',
    };
  const label =
    form.disposition !== 'adopt'
      ? 'Record response'
      : form.promote
        ? 'Approve and promote plan'
        : 'Approve and create implementation work';
  if (!householdOpen)
    return { label, disabled: true, hint: 'Open the plan from a household folder to retain the response.' };
  if (form.product && (form.coverage.trim() === '' || form.quote.trim() === ''))
    return {
      label,
      disabled: true,
      hint: 'Name the coverage and the quote to record the recommendation with this decision.',
    };
  return { label, disabled: false, hint: null };
}

const FREQUENCY_WORDS: Readonly<Record<string, string>> = {
  annual: 'annual',
  semiAnnual: 'semi-annual',
  quarterly: 'quarterly',
  monthly: 'monthly',
};

/** "<carrier, or Carrier> <product, or quote> · <premium> <frequency>" from the plan's care quote. */
export function careQuoteLine(
  core: VelCore,
  quote: { carrier: string; product: string; premiumAmount: number; premiumFrequency: string } | null,
): string {
  if (!quote) return '';
  const carrier = quote.carrier.trim() || 'Carrier';
  const product = quote.product.trim() || 'quote';
  const premium = formatCompactDollars(core, quote.premiumAmount);
  return `${carrier} ${product} · ${premium} ${FREQUENCY_WORDS[quote.premiumFrequency] ?? quote.premiumFrequency}`;
}

/** "Need recorded in Capture: …" for a solution's area, with the review's note. */
export function captureNeedLine(review: ProtectionReview | undefined): string {
  if (!review) return 'No need recorded in Capture for this solution.';
  const note = review.note.trim();
  return `Need recorded in Capture: ${REVIEW_LABELS[review.disposition]}${note ? ` · ${note}` : ''}`;
}

/** The plan effect of a single what-if run as a stack. */
export function planEffectText(core: VelCore, run: WhatIfStackRun | null): string {
  const answer = run && run.status === 'ok' && run.run?.ok ? run.run.answer : undefined;
  if (!answer) return 'Not calculated for this scenario.';
  const lasts = (o: WhatIfOutcome) => formatMoneyLasts(core, o.moneyLasts);
  return `${answer.verdictLine} Money lasts ${lasts(answer.scenario)}; current plan ${lasts(answer.baseline)}.`;
}

/** "Last response: <label>", with " · <note>" when it had one. */
export function lastResponseLine(last: { disposition: ScenarioDisposition; note: string } | null): string | null {
  if (!last) return null;
  return `Last response: ${DISPOSITION_LABELS[last.disposition]}${last.note ? ` · ${last.note}` : ''}`;
}

export type { SavedWhatIf };

// Typed facade of the what-if core: the eighteen changes (their sentences, refusals,
// timeline years and plan copies), the answer and its texts, stacked saved what-ifs
// and the presentation table. Every figure and sentence comes from the core; the
// types come from core/whatif/schema/answer.yaml (generated into ./generated/whatif.ts).
import type { Plan, SavedWhatIf, WhatIfChange, WhatIfStamp } from './generated/plan';
import type {
  ChangeKindEntry,
  ChangeSpan,
  DefaultChangeContext,
  DeltaPhrase,
  LeverCallOptions,
  LeverMeta,
  MoneyLasts,
  ProjectedChanges,
  StampComparison,
  WhatIfCallOptions,
  WhatIfChangeKind,
  WhatIfComposition,
  WhatIfOutcome,
  WhatIfPresentationTable,
  WhatIfResult,
  WhatIfSelectionEntry,
  WhatIfStackRun,
  WhatIfVerdict,
} from './generated/whatif';
import type { VelCore } from './index';

export type * from './generated/whatif';
export type { SavedWhatIf, WhatIfChange, WhatIfStamp };

/** What the answers are projected with: the plan's origin and the calendar year. */
export interface WhatIfCall {
  plan: Plan;
  options: WhatIfCallOptions;
  /** Fingerprint of the reference data in force; the built-in bundle when absent. */
  refData?: string;
}

/** What the sentences and refusals are read against besides the plan. */
export interface LeverCall {
  plan: Plan;
  options?: LeverCallOptions;
  refData?: string;
}

let table: WhatIfPresentationTable | null = null;

/** Each kind's label, hint, code, icon and colours, the catalogue's groups and the
 * verdict labels, read once. */
export function whatIfPresentation(core: VelCore): WhatIfPresentationTable {
  table ??= core.fn('whatIfPresentation', {});
  return table;
}

/** The presentation entry of one kind. */
export function changeKindEntry(core: VelCore, kind: WhatIfChangeKind): ChangeKindEntry {
  const entry = whatIfPresentation(core).kinds.find((k) => k.kind === kind);
  if (!entry) throw new Error(`No what-if change is called ${kind}.`);
  return entry;
}

export function leverMeta(core: VelCore, kind: WhatIfChangeKind): LeverMeta {
  const { label, hint, leverGroup, ambient } = changeKindEntry(core, kind);
  return { label, hint, group: leverGroup, ambient };
}

/** The year a change sits at on a timeline; null for the whole-plan kinds. */
export function changeAnchorYear(core: VelCore, plan: Plan, change: WhatIfChange): number | null {
  return core.fn('changeAnchorYear', { plan, change });
}

/** The change moved to another year (a claim age becomes the age reached that year). */
export function changeWithYear(core: VelCore, plan: Plan, change: WhatIfChange, year: number): WhatIfChange {
  return core.fn('changeWithYear', { plan, change, year });
}

export function describeChange(core: VelCore, call: LeverCall, change: WhatIfChange): string {
  return core.fn('describeChange', { ...call, change });
}

/** The sentence saying why the change no longer fits the plan, or null. */
export function changeRefusal(core: VelCore, call: LeverCall, change: WhatIfChange): string | null {
  return core.fn('changeRefusal', { ...call, change });
}

/** Two changes with one key set the same thing and may not be stacked from two what-ifs. */
export function changeConflictKey(core: VelCore, change: WhatIfChange): string | null {
  return core.fn('changeConflictKey', { change });
}

/** The plan with the changes applied, or the refusals; the plan given is never changed. */
export function projectChanges(core: VelCore, call: LeverCall, changes: WhatIfChange[]): ProjectedChanges {
  return core.fn('projectChanges', { ...call, changes });
}

/** The plan and the plan with the changes projected, and the verdict on them. */
export function answerWhatIf(core: VelCore, call: WhatIfCall, changes: WhatIfChange[]): WhatIfResult {
  return core.fn('answerWhatIf', { ...call, changes });
}

/** Several questions against one plan (the saved list, the ladder), its baseline projected once. */
export function answerWhatIfs(core: VelCore, call: WhatIfCall, changeLists: WhatIfChange[][]): WhatIfResult[] {
  return core.fn('answerWhatIfs', { ...call, changeLists });
}

/** "$1.23M", "$250K", "$999": never a sign. */
export function formatCompactDollars(core: VelCore, amount: number): string {
  return core.fn('formatCompactDollars', { amount });
}

export function isMeaningfulDelta(core: VelCore, difference: number, base: number): boolean {
  return core.fn('isMeaningfulDelta', { difference, base });
}

export function deltaPhrase(core: VelCore, difference: number, base: number, higherIsBetter: boolean): DeltaPhrase {
  return core.fn('deltaPhrase', { difference, base, higherIsBetter });
}

/** "Through 2065 (Sam 95)", "Runs out 2058 (age 88)". */
export function formatMoneyLasts(core: VelCore, moneyLasts: MoneyLasts): string {
  return core.fn('formatMoneyLasts', { moneyLasts });
}

/** "planUnchanged" only when the plan is the one saved and the fresh answer is the saved one. */
export function compareWithStamp(
  core: VelCore,
  stamp: WhatIfStamp,
  plan: Plan,
  outcome: Pick<WhatIfOutcome, 'depletionAge' | 'terminalBalance' | 'peakNetWorth'>,
): StampComparison {
  return core.fn('compareWithStamp', { stamp, plan, outcome: outcome as WhatIfOutcome });
}

/** The refused case's line about the figure a saved what-if recorded. */
export function stampFigureLine(core: VelCore, stamp: WhatIfStamp): string {
  return core.fn('stampFigureLine', { stamp });
}

export function composeWhatIfs(
  core: VelCore,
  call: LeverCall,
  savedWhatIfs: SavedWhatIf[],
  selectedIds: string[],
): WhatIfComposition {
  return core.fn('composeWhatIfs', { ...call, savedWhatIfs, selectedIds });
}

/** A clean selection from anything read back from storage. */
export function sanitizeWhatIfSelection(core: VelCore, stored: unknown): WhatIfSelectionEntry[] {
  return core.fn('sanitizeWhatIfSelection', { stored });
}

export function reconcileWhatIfSelection(
  core: VelCore,
  selection: WhatIfSelectionEntry[],
  existingIds: string[],
): WhatIfSelectionEntry[] {
  return core.fn('reconcileWhatIfSelection', { selection, existingIds });
}

export function enabledWhatIfIds(core: VelCore, selection: WhatIfSelectionEntry[], existingIds: string[]): string[] {
  return core.fn('enabledWhatIfIds', { selection, existingIds });
}

/** The plan's own saved what-ifs stacked and answered together. */
export function runWhatIfStack(core: VelCore, call: WhatIfCall, selectedIds: string[]): WhatIfStackRun {
  return core.fn('runWhatIfStack', { ...call, selectedIds });
}

/** A new change of a kind, placed at `year`. */
export function defaultChange(
  core: VelCore,
  kind: WhatIfChangeKind,
  year: number,
  context: DefaultChangeContext,
): WhatIfChange {
  return core.fn('defaultChange', { kind, year, context });
}

/** The years a change covers, or null when it has no year. */
export function changeSpan(core: VelCore, plan: Plan, change: WhatIfChange): ChangeSpan | null {
  return core.fn('changeSpan', { plan, change });
}

export function yearRangeLabel(core: VelCore, startYear: number, endYear: number): string {
  return core.fn('yearRangeLabel', { startYear, endYear });
}

/** The answer's headline: "Money runs short at 88", "Works", … */
export function verdictLabel(core: VelCore, verdict: WhatIfVerdict, depletionAge: number | null): string {
  return core.fn('verdictLabel', { verdict, depletionAge });
}

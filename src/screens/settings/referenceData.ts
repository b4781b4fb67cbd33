// The reference-data screen's texts and choices that do not draw: the header's
// counts, the activation note, the history lines, the source list's filter and the
// source check's summary and card lines.
import { formatDisplayDate } from '../../app/dates';
import type { Plan } from '../../core/plan';
import type { RefDataActivation } from '../../refdata/slots';
import {
  describeSignature,
  SOURCE_CATEGORY_LABELS,
  sourcesByCategory,
  type SourceCategory,
  type SourceCheckEntry,
  type SourceCheckLog,
} from '../../refdata/sources';

/** 1 for a federal override, 1 for an IRMAA override, plus one per state. */
export function planOverrideCount(plan: Plan): number {
  const o = plan.settings.referenceDataUpdates.overrides;
  return (o.federal ? 1 : 0) + (o.irmaa ? 1 : 0) + Object.keys(o.states ?? {}).length;
}

/** The note written with an activation: only after a review. */
export function activationNote(movedOutcomes: readonly string[] | null): string | undefined {
  return movedOutcomes === null ? undefined : `${movedOutcomes.length} outcome(s) reported as moving at activation.`;
}

/** "<date> — <action>[ <bundleVersion>][ · <note>]", newest first, at most ten. */
export function historyLines(log: readonly RefDataActivation[]): string[] {
  return [...log]
    .reverse()
    .slice(0, 10)
    .map(
      (e) =>
        `${formatDisplayDate(e.at.slice(0, 10))} — ${e.action}${e.bundleVersion ? ` ${e.bundleVersion}` : ''}${e.note ? ` · ${e.note}` : ''}`,
    );
}

export interface SourceFilterState {
  /** The requesting screen's categories when its filter is on; null when off. */
  screenCategories: SourceCategory[] | null;
  /** The chosen chip; null for "All". */
  chosen: SourceCategory | null;
}

export function shownCategories(state: SourceFilterState): SourceCategory[] {
  if (state.chosen) return [state.chosen];
  return (Object.keys(SOURCE_CATEGORY_LABELS) as SourceCategory[]).filter(
    (c) =>
      (sourcesByCategory.get(c)?.length ?? 0) > 0 && (!state.screenCategories || state.screenCategories.includes(c)),
  );
}

export function shownCount(categories: readonly SourceCategory[]): number {
  return categories.reduce((n, c) => n + (sourcesByCategory.get(c)?.length ?? 0), 0);
}

/** The check box's line after a run: "<current + baseline> OK[ · <n> changed][ · <n> couldn't check]". */
export function checkSummaryLine(
  counts: Record<'current' | 'baseline' | 'changed' | 'failed' | 'never', number>,
): string {
  let line = `${counts.current + counts.baseline} OK`;
  if (counts.changed > 0) line += ` · ${counts.changed} changed`;
  if (counts.failed > 0) line += ` · ${counts.failed} couldn't check`;
  return line;
}

export function sourceEntry(log: SourceCheckLog, id: string): SourceCheckEntry | null {
  return log[id] ?? null;
}

/** The footer line of a source card by its last result; null when never checked. */
export function sourceFooter(entry: SourceCheckEntry | null): string | null {
  if (!entry) return null;
  const r = entry.lastResult;
  const day = entry.lastCheckedAt ? new Date(entry.lastCheckedAt).toLocaleDateString('en-US') : '';
  switch (r.kind) {
    case 'changed':
      return `Header changed since baseline. Was ${describeSignature(r.previous)}; now ${describeSignature(r.current)}.`;
    case 'current':
      return `Checked ${day} — no change.`;
    case 'baseline':
      return `Baseline recorded ${day}.`;
    case 'failed':
      return `Couldn't auto-check: ${r.reason}`;
  }
}

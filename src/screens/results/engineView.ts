// The Engine Viewer's own small rules: the year picker's labels and the chosen
// year's index kept within the projection's years.
import type { YearResult } from '../../core/engine';

/** "2031 (age 67)" for one person, "2031 (age 67/65)" for a couple. */
export function yearOptionLabel(year: Pick<YearResult, 'year' | 'ages'>): string {
  const { primary, spouse } = year.ages;
  return `${year.year} (age ${primary}${spouse != null ? `/${spouse}` : ''})`;
}

/** The chosen index clamped to a list of `count` years (0 for an empty list). */
export function clampIndex(index: number, count: number): number {
  return Math.max(0, Math.min(index, count - 1));
}

// The claim-and-conversion workroom's wording over the core's search result: the
// window of a row, its badges and colour, the verdict, the cost comparison, the run
// button's caption and a row's saved name and description. Every figure is the core's.
import type { JointTimingRow, JointTimingSearch, RowConversionCarried } from '../../core/strategySearch';
import type { Progress } from '../../workers/protocol';
import { formatCurrency } from '../results/format';

export type ClaimConversionView = 'decision' | 'alternatives' | 'evidence';

export const CLAIM_CONVERSION_VIEWS: Array<{ key: ClaimConversionView; label: string }> = [
  { key: 'decision', label: 'Recommendation' },
  { key: 'alternatives', label: 'Alternatives' },
  { key: 'evidence', label: 'Stress evidence' },
];

/** The draw of the stress check: the same 200 market histories for the plan and the recommendation. */
export const CLAIM_CONVERSION_STRESS_DRAW = { nPaths: 200, stdDev: 0.12, seed: 20260809, model: 'normal' } as const;

export const ROWS_SHOWN = 10;

/** Two rows are the same cell when claim ages, conversion and withdrawal order agree. */
export function sameRow(a: JointTimingRow | null | undefined, b: JointTimingRow | null | undefined): boolean {
  return (
    !!a &&
    !!b &&
    a.claimKey === b.claimKey &&
    a.conversionKey === b.conversionKey &&
    (a.withdrawalKey ?? null) === (b.withdrawalKey ?? null)
  );
}

export function windowText(row: JointTimingRow): string {
  const w = row.window;
  if (!w) return '—';
  return w.endYear === null ? `${w.startYear} onwards` : `${w.startYear}–${w.endYear}`;
}

export type RowTone = 'green' | 'grey' | 'amber';

/** Green for the best row, grey for the plan's own, amber for the one-at-a-time row (first match). */
export function rowTone(result: JointTimingSearch, row: JointTimingRow): RowTone | null {
  if (sameRow(row, result.best)) return 'green';
  if (sameRow(row, result.current)) return 'grey';
  if (sameRow(row, result.sequential)) return 'amber';
  return null;
}

export function rowBadges(result: JointTimingSearch, row: JointTimingRow): string[] {
  const best = sameRow(row, result.best);
  const current = sameRow(row, result.current);
  const badges: string[] = [];
  if (best) badges.push('best together');
  if (current) badges.push('your plan');
  if (!best && !current && sameRow(row, result.sequential)) badges.push('one at a time');
  return badges;
}

export function planChangeText(result: JointTimingSearch): string {
  return sameRow(result.best, result.current) ? 'Already selected' : 'Review before applying';
}

export function runButtonText(running: boolean, progress: Progress | null, hasResult: boolean): string {
  if (running) return progress && progress.total > 0 ? `Running… ${progress.done}/${progress.total}` : 'Running…';
  return hasResult ? 'Run again' : 'Run joint timing search';
}

export interface Verdict {
  tone: 'green' | 'grey' | 'plain';
  lines: string[];
  notes: string[];
}

const pair = (row: JointTimingRow) => `${row.claimLabel} with ${row.conversionLabel}`;

export function verdictOf(result: JointTimingSearch): Verdict {
  const { best, sequential, bestBeforeWithdrawal: before } = result;
  let verdict: Verdict;
  if (!sequential) verdict = { tone: 'plain', lines: [`Best combination found: ${pair(best)}.`], notes: [] };
  else if (result.jointAdvantage > 0)
    verdict = {
      tone: 'green',
      lines: [
        `Solving them together finds a better answer, worth ${formatCurrency(result.jointAdvantage)} more at the end of the plan.`,
        `One screen at a time lands on ${pair(sequential)}. Together: ${pair(before)}.`,
      ],
      notes: [],
    };
  else
    verdict = {
      tone: 'grey',
      lines: [
        `Nothing changes. Choosing the claim age first and the conversion strategy second already lands on the best of these combinations — ${pair(before)}. The two decisions do interact, but not enough on this plan to change the answer.`,
      ],
      notes: [],
    };
  if (result.withdrawalGain > 0)
    verdict.notes.push(
      `Changing the withdrawal order as well is worth a further ${formatCurrency(result.withdrawalGain)} — ${best.withdrawalLabel ?? 'your current order'}. Counted separately on purpose: that gain belongs to the withdrawal-order search, not to solving the claim age and conversions together.`,
    );
  if (best.claimOrigin === 'spread')
    verdict.notes.push(
      'Worth noting: the winning claim age is not one the Social Security grid would have nominated. It wins on tax, which that grid cannot see.',
    );
  return verdict;
}

/** The cheapest row against the best when they differ; null when the best is also the cheapest. */
export function costComparison(
  result: JointTimingSearch,
): { cheaper: string; lower: string; row: JointTimingRow } | null {
  const { best, bestOnCost } = result;
  if (sameRow(best, bestOnCost)) return null;
  return {
    row: bestOnCost,
    cheaper: formatCurrency(best.combinedCost - bestOnCost.combinedCost),
    lower: formatCurrency(best.terminalBalance - bestOnCost.terminalBalance),
  };
}

/** How the saved what-if describes the row's conversion. */
export function conversionWording(row: JointTimingRow, carried: RowConversionCarried): string {
  if (carried === 'carried') return row.conversionLabel;
  if (carried === 'none') return 'no conversions';
  return `${row.conversionLabel} — not carried, because this what-if cannot yet express that conversion`;
}

export function savedRowNaming(
  row: JointTimingRow,
  carried: RowConversionCarried,
): { id: string; name: string; description: string } {
  const wording = conversionWording(row, carried);
  const withdrawal = row.withdrawalLabel;
  return {
    id: `strategy-cc-${row.claimKey}-${row.conversionKey}-${row.withdrawalKey ?? 'null'}`,
    name: `What if ${row.claimLabel} · ${row.conversionLabel}${withdrawal ? ` · ${withdrawal}` : ''}`,
    description: withdrawal
      ? `From the claim-age and conversion search: ${wording}, drawing ${withdrawal}.`
      : `From the claim-age and conversion search: ${wording}. This row was not re-scored across withdrawal orders.`,
  };
}

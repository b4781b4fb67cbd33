// The Strategy tab's wording rules over the core's lens: a class's share of the draw,
// a phase's years, the saved what-ifs' lines and the findings that are strategy openings.
import type { Finding } from '../../core/health';
import { formatCurrency } from '../results/format';
import { formatWholePercent } from '../insurance/lifetimeIncome';

/** A class's share of everything drawn as a whole percentage; its dollars when nothing was drawn. */
export function drawShare(amount: number, total: number): string {
  return total > 0 ? formatWholePercent(amount / total) : formatCurrency(amount);
}

/** "2031–2040", or the one year. */
export function phaseYears(from: number, to: number): string {
  return from === to ? String(from) : `${from}–${to}`;
}

interface SavedWhatIfStamped {
  id: string;
  name: string;
  stamp: { savedAt: string; planHash: string };
}

/**
 * One line per saved what-if, saying whether the plan has changed since it was saved
 * (its stamp's hash differs from the plan's), and how many have.
 */
export function savedWhatIfLines(
  saved: readonly SavedWhatIfStamped[],
  planHash: string,
): { changed: number; lines: { id: string; text: string }[] } {
  let changed = 0;
  const lines = saved.map((w) => {
    const moved = w.stamp.planHash !== planHash;
    if (moved) changed += 1;
    const tail = moved ? ', and your plan has changed since.' : ', still measured against this plan.';
    return { id: w.id, text: `${w.name} — saved ${w.stamp.savedAt}${tail}` };
  });
  return { changed, lines };
}

/** The findings whose code is a strategy opening, in their order. */
export function strategyOpenings(findings: readonly Finding[], codes: readonly string[]): Finding[] {
  const set = new Set(codes);
  return findings.filter((f) => set.has(f.code));
}

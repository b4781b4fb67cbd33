// The strategy search workroom's reading of the core's search: the rows ranked on the
// ending balance, the shortlist, the sentences around them, the additional year as
// entered, and a row's saved name and description.
import type { RowConversionCarried, StrategySearch, StrategySearchRow } from '../../core/strategySearch';
import { conversionWording } from './claimConversion';
import { runStanding, type RunBasis } from './runBasis';

export type StrategySearchView = 'decision' | 'shortlist' | 'scope';

export const STRATEGY_SEARCH_VIEWS: Array<{ key: StrategySearchView; label: string }> = [
  { key: 'decision', label: 'Leading strategy' },
  { key: 'shortlist', label: 'Shortlist' },
  { key: 'scope', label: 'Search scope' },
];

export const SHORTLIST_SIZE = 12;

/** Highest ending balance first; equal balances keep the search's order. */
export function rankedRows(result: StrategySearch): StrategySearchRow[] {
  return result.rows
    .map((row, i) => ({ row, i }))
    .sort((a, b) => b.row.terminalBalance - a.row.terminalBalance || a.i - b.i)
    .map((x) => x.row);
}

export function shortlist(result: StrategySearch): StrategySearchRow[] {
  return rankedRows(result).slice(0, SHORTLIST_SIZE);
}

/** The additional retirement year as entered: blank is none, else the nearest whole year. */
export function additionalYearOf(value: number | null): number | null {
  return value === null || !Number.isFinite(value) ? null : Math.round(value);
}

export function drawingText(row: StrategySearchRow): string {
  return row.cell.withdrawalLabel ?? 'as the current plan draws';
}

export function leadingLine(row: StrategySearchRow): string {
  return `Leading strategy: ${row.cell.claimLabel} with ${row.cell.conversionLabel}, drawing ${drawingText(row)} and using ${row.policy.label}.`;
}

export function scopeLines(result: StrategySearch): string[] {
  const frames = result.frames.map((f) => f.label).join(' and ');
  const lines = [
    `${result.simulationCount} full projections ran across ${frames}. This is a search over strategies worth naming — the claim ages, conversion policies, withdrawal orders and spending rules listed above — not a proof that nothing else would do better.`,
  ];
  if (result.budgetReached)
    lines.push(
      'The search stopped at its work limit before every retirement year was tried, so the comparison is incomplete.',
    );
  return lines;
}

export function savedStrategyNaming(
  row: StrategySearchRow,
  carried: RowConversionCarried,
): { id: string; name: string; description: string } {
  const c = row.cell;
  const drawing = c.withdrawalLabel ? `drawing ${c.withdrawalLabel}` : 'drawing as the plan does';
  return {
    id: `strategy-search-${row.frameKey}-${c.claimKey}-${c.conversionKey}-${c.withdrawalKey ?? 'plan'}-${row.policy.key}`,
    name: `What if ${c.claimLabel} · ${row.policy.label}`,
    description: `From the strategy search, ${row.frameLabel.toLowerCase()}: ${conversionWording(c, carried)}, ${drawing}, spending by the ${row.policy.label} rule.`,
  };
}

/** Why a row cannot be saved now, or null: only a search of the plan as it is gives rows to save. */
export function rowSaveRefusal(ranFor: RunBasis | null | undefined, now: RunBasis): string | null {
  switch (runStanding(ranFor, now)) {
    case 'current':
      return null;
    case 'stale':
      return 'The plan or the reference data changed since this search ran, so its rows no longer describe the plan. Run the search again, then save a row.';
    case 'none':
      return 'Run the search first; there is no row to save yet.';
  }
}

// The staged comparison's calls into the core and the text it writes around them. The
// ranking, the materiality, the stamp, the standards, the break-even sweep and the
// Monte Carlo paths are all the core's; this module only moves them and words them.
import type { VelCore } from '../../core';
import type { Plan } from '../../core/generated/plan';
import type { MonteCarloResult } from '../../core/generated/risk';
import type { BreakEvenUnit, Materiality, OptionStandard, OutcomeSummary } from '../../core/timing';

export type { OutcomeSummary };
import { monteCarloOptions } from '../../state/monteCarloOptions';
import { MonteCarloClient } from '../../workers/monteCarlo';

export interface ComparisonOption {
  key: string;
  label: string;
  summary: OutcomeSummary;
  plan: Plan;
}

export interface RiskStageSummary {
  successRate: number;
  floorSuccessRate: number | null;
  p10EndingBalance: number | null;
  nPaths: number;
}

export interface StagedOption {
  key: string;
  label: string;
  summary: OutcomeSummary;
  standard: OptionStandard | null;
  risk: RiskStageSummary | null;
}

/** The paths and seed of the bad-decade check: every option sees the same draws. */
export const COMPARISON_MC_PATHS = 250;
export const COMPARISON_MC_SEED = 20260725;

export interface OutcomeRanking {
  winner: { key: string; label: string };
  runnerUp: { key: string; label: string; summary: OutcomeSummary };
  terminalDelta: number;
  materiality: Materiality;
  materialityNote: string;
  decidedBySurvival: boolean;
  /** The winner's sustainable spending a month less the runner-up's, when both are known. */
  standardGapMonthly: number | null;
}

/** The core's ranking of the options (survival first, then ending balance); null below two. */
export function rankOptions(core: VelCore, options: StagedOption[]): OutcomeRanking | null {
  if (options.length < 2) return null;
  const given = options.map((o) => ({ key: o.key, label: o.label, summary: o.summary, standard: o.standard }));
  const r = core.call<{
    winner: { key: string; label: string };
    runnerUp: { key: string; label: string; summary: OutcomeSummary };
    terminalDelta: number;
    materiality: Materiality;
    materialityNote: string;
    decidedBySurvival: boolean;
    standardGapMonthly: number | null;
  } | null>('rankOutcomes', { options: given });
  if (!r) return null;
  return {
    winner: r.winner,
    runnerUp: r.runnerUp,
    terminalDelta: r.terminalDelta,
    materiality: r.materiality,
    materialityNote: r.materialityNote,
    decidedBySurvival: r.decidedBySurvival,
    standardGapMonthly: r.standardGapMonthly,
  };
}

/** A swept value by its unit: 5.0%, 87, $12,000. */
export function formatSwept(value: number, unit: BreakEvenUnit): string {
  if (unit === 'percent') return `${(value * 100).toFixed(1)}%`;
  if (unit === 'years') return String(Math.round(value));
  return `$${Math.round(value).toLocaleString('en-US')}`;
}

/** A share as a whole percentage: 0.874 → "87%". */
export function wholePercent(share: number): string {
  return `${Math.round(share * 100)}%`;
}

// One Monte Carlo worker serves every staged comparison on the page; it is made on
// first use and kept, and the client runs a request on the page when it cannot make it.
let comparisonMc: MonteCarloClient | null = null;

/** One option's bad-decade reading: 250 paths on the fixed seed; null when the run fails. */
export async function runComparisonMonteCarlo(
  core: VelCore,
  plan: Plan,
  refData: unknown,
  currentYear: number,
): Promise<RiskStageSummary | null> {
  comparisonMc ??= new MonteCarloClient({ workers: 1 });
  const opts = monteCarloOptions(core, plan, {
    nPaths: COMPARISON_MC_PATHS,
    seed: COMPARISON_MC_SEED,
    currentYear,
  });
  const run = await comparisonMc.run(plan, refData, opts);
  return run.result ? riskSummaryOf(run.result) : null;
}

export function riskSummaryOf(r: MonteCarloResult): RiskStageSummary {
  const last = r.bands.length > 0 ? r.bands[r.bands.length - 1] : null;
  return {
    successRate: r.successRate,
    floorSuccessRate: Number.isFinite(r.floorSuccessRate) ? r.floorSuccessRate : null,
    p10EndingBalance: last ? last.p10 : null,
    nPaths: r.nPaths,
  };
}

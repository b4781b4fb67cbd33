// The Monte Carlo options of the open plan, from its Monte Carlo settings: the path
// count, the volatility, the return model with its historical series, the allocation
// and the year taken as today. The series and the default allocation are the core's.
import type { VelCore } from '../core';
import type { Plan } from '../core/generated/plan';
import type { AssetMix, HistoricalReturnSeries, MonteCarloOptions } from '../core/generated/risk';

export interface MonteCarloOverrides {
  nPaths?: number;
  currentYear?: number;
  seed?: number;
}

/**
 * The plan's volatility for Monte Carlo. The volatility derived from the accounts'
 * own allocations needs the core's portfolio volatility, which it does not answer
 * yet; until it does, the entered figure (its documented fallback) is used.
 */
export function monteCarloStdDev(plan: Plan): number {
  return plan.settings.monteCarlo.stdDev;
}

export function monteCarloOptions(core: VelCore, plan: Plan, overrides: MonteCarloOverrides = {}): MonteCarloOptions {
  const settings = plan.settings.monteCarlo;
  const model = settings.returnModel ?? 'bootstrap';
  const opts: MonteCarloOptions = {
    nPaths: overrides.nPaths ?? settings.nPaths,
    stdDev: monteCarloStdDev(plan),
    model,
    allocation: settings.allocation ?? core.call<AssetMix>('defaultBacktestAllocation', {}),
    blockYears: 5,
    seed: overrides.seed ?? 42,
  };
  if (overrides.currentYear !== undefined) opts.currentYear = overrides.currentYear;
  // The bootstrap draws blocks of the first historical series; the normal model needs none.
  if (model === 'bootstrap') opts.series = core.call<HistoricalReturnSeries>('historicalSeriesById', { id: '' });
  return opts;
}

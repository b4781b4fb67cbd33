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
 * The plan's volatility for Monte Carlo: the entered figure, or when the plan derives it,
 * the core's balance-weighted volatility of its accounts with the entered figure as the
 * fallback for a plan where no account's volatility is known.
 */
export function monteCarloStdDev(core: VelCore, plan: Plan): number {
  const { stdDev, stdDevSource } = plan.settings.monteCarlo;
  if (stdDevSource !== 'derived') return stdDev;
  return core.call<number>('portfolioVolatility', { plan, fallback: stdDev });
}

export function monteCarloOptions(core: VelCore, plan: Plan, overrides: MonteCarloOverrides = {}): MonteCarloOptions {
  const settings = plan.settings.monteCarlo;
  const model = settings.returnModel ?? 'bootstrap';
  const opts: MonteCarloOptions = {
    nPaths: overrides.nPaths ?? settings.nPaths,
    stdDev: monteCarloStdDev(core, plan),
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

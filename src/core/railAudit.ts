// Typed facade of the guardrails reliability check: the risk surface's reading set
// beside the complete engine's at states the plan's own projection passes through
// (the core's `auditRiskRails`, core/risk/reliability.*). It runs a few hundred
// projections, so the screen runs it by name in the progress worker.
import type { Plan } from './generated/plan';
import type { AssetMix, HistoricalReturnSeries, RiskAuditResult } from './generated/risk';
import type { CoreCall, VelCore } from './index';

export type { RiskAuditResult, RiskAuditSample } from './generated/risk';

/** The default historical series (the first one) the nested runs bootstrap from. */
export function defaultSeriesId(core: VelCore): string {
  return core.call<HistoricalReturnSeries>('historicalSeriesById', { id: '' }).id;
}

export function defaultBacktestAllocation(core: VelCore): AssetMix {
  return core.call<AssetMix>('defaultBacktestAllocation', {});
}

export interface RailAuditSettings {
  cutTriggerRisk: number;
  raiseTriggerRisk: number;
  stdDev: number;
  allocation: AssetMix;
  seriesId: string;
}

/** Six sampled states of 40 nested projections each, from seed 42. */
export function auditRiskRailsCall(plan: Plan, refData: unknown, s: RailAuditSettings): CoreCall<RiskAuditResult> {
  return {
    name: 'auditRiskRails',
    args: {
      plan,
      refData,
      seriesId: s.seriesId,
      options: {
        cutTriggerRisk: s.cutTriggerRisk,
        raiseTriggerRisk: s.raiseTriggerRisk,
        stdDev: s.stdDev,
        allocation: s.allocation,
        sampleStates: 6,
        innerPaths: 40,
        seed: 42,
      },
    },
  };
}

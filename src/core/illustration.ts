// Typed facade of the client illustration's figures in the core: the net-worth chart
// (scale, ticks, points in a 100 × 100 area, year marks) and the plan's education and
// support commitments. Records come from core/reports/schema/illustration.yaml.
import type { Plan } from './generated/plan';
import type { FamilyLegacyRow, IllustrationChart } from './generated/reports';
import type { NetWorthPoint } from './generated/whatif';
import type { VelCore } from './index';

export type { ChartXY, FamilyLegacyRow, IllustrationChart } from './generated/reports';

type Series = readonly Pick<NetWorthPoint, 'year' | 'netWorth'>[];

/** The plan's net worth by year and, when the selected scenarios ran, theirs. */
export function illustrationChart(core: VelCore, current: Series, scenario: Series | null): IllustrationChart {
  return core.fn('illustrationChart', {
    current: current.map((p) => ({ year: p.year, netWorth: p.netWorth })),
    ...(scenario ? { scenario: scenario.map((p) => ({ year: p.year, netWorth: p.netWorth })) } : {}),
  });
}

/** Children's college years and supported relatives' years, in the plan's order. */
export function familyLegacyReport(core: VelCore, plan: Plan): FamilyLegacyRow[] {
  return core.fn('familyLegacyReport', { plan });
}

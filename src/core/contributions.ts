// Typed facade of the contribution and asset-location core: the room findings of the
// tax year, the match a deferral captures, the deferrals the Roth ladder can split, the
// ladder itself (five projections, run on the page when asked) and the holdings the
// asset-location arrangements keep. The arrangements' comparison runs in the progress
// worker by name (`compareAssetLocations`). Records come from
// core/health/schema/contribution_room.yaml and core/decisions/schema/contributions.yaml.
import type { ContributionFraming, LadderAccount, LocationHoldings, RothLadder } from './generated/decisions';
import type { ContributionRoom } from './generated/health';
import type { EmployerMatchTier, Plan } from './generated/plan';
import type { VelCore } from './index';
import { withNamedRefData } from '../workers/refData';

export type {
  AssetLocationAnalysis,
  ContributionFraming,
  LadderAccount,
  LocationCandidate,
  LocationHoldings,
  LocationResult,
  MovableAccount,
  OutcomeRanking,
  RothLadder,
  RothRung,
} from './generated/decisions';
export type { ContributionFinding, ContributionRoom } from './generated/health';

/** The findings about contribution room not yet used, with the published source of the limits (the reference data in force, named once). */
export function contributionRoomFindings(core: VelCore, plan: Plan, refData: unknown): ContributionRoom {
  return core.fn('contributionRoomFindings', withNamedRefData(core, { plan, refData }));
}

/** The employer match as a fraction of pay at a deferral rate. */
export function matchCapturedFraction(core: VelCore, tiers: EmployerMatchTier[], deferral: number): number {
  return core.fn('matchCapturedFraction', { tiers, deferral });
}

/** The pay-linked pre-tax deferrals the ladder can split, in plan order. */
export function rothLadderAccounts(core: VelCore, plan: Plan): LadderAccount[] {
  return core.fn('rothLadderAccounts', { plan });
}

/** The plan re-run with one deferral split five ways between pre-tax and Roth. */
export function rothLadder(
  core: VelCore,
  plan: Plan,
  accountId: string,
  framing: ContributionFraming,
  currentYear: number,
  refData: unknown,
): RothLadder {
  return core.fn('rothLadder', withNamedRefData(core, { plan, accountId, framing, currentYear, refData }));
}

/** The accounts whose contents can be arranged, with the household mix every arrangement keeps. */
export function locationHoldings(core: VelCore, plan: Plan): LocationHoldings {
  return core.fn('locationHoldings', { plan });
}

// Typed facade of the Handrail's household profile: the open plan reduced, in the
// core, to the few facts the Handrail window selects its posts by. Records come from
// core/guidance/schema/handrail.yaml.
import type { HandrailProfile } from './generated/guidance';
import type { Plan } from './generated/plan';
import type { VelCore } from './index';
import { withNamedRefData } from '../workers/refData';

export type { HandrailProfile } from './generated/guidance';

/** The plan's profile as seen in `year`, the age at death from the life table of the reference data in force. */
export function handrailProfile(core: VelCore, plan: Plan, year: number, refData?: unknown): HandrailProfile {
  return core.fn('handrailProfile', withNamedRefData(core, { plan, year, refData }));
}

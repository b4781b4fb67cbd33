// Typed facade of the client intake's readings (core/practice/intake.*): a first reading of
// what the plan itself shows about a decision, and a second, "Fit", of how the
// household's own answers sit with it. Records come from core/practice/schema/intake.yaml.
import type { IntakeReading } from './generated/practice';
import type { Plan } from './generated/plan';
import type { VelCore } from './index';
import { withNamedRefData } from '../workers/refData';

export type { IntakeBand, IntakeReading } from './generated/practice';

/** Answers as stored: question key to the chosen value, or null when set back to "not asked". */
export type IntakeAnswers = Record<string, string | null>;

/** Conversion room from the plan's finding codes; nothing can be said without a projection. */
export function conversionRoomReading(core: VelCore, codes: string[], hasProjection: boolean): IntakeReading {
  return core.fn('conversionRoomReading', { codes, hasProjection });
}

export function rothFitReading(core: VelCore, answers: IntakeAnswers, room: IntakeReading): IntakeReading {
  return core.fn('rothFitReading', { answers, room });
}

/** Whether any account on the plan has a location that could be chosen. */
export function locationReading(core: VelCore, plan: Plan): IntakeReading {
  return core.fn('locationReading', { plan });
}

export function locationFitReading(core: VelCore, answers: IntakeAnswers, location: IntakeReading): IntakeReading {
  return core.fn('locationFitReading', { answers, location });
}

/** Contribution room the plan leaves unused against the year's limits. */
export function contributionReading(core: VelCore, plan: Plan, refData: unknown): IntakeReading {
  return core.fn('contributionReading', withNamedRefData(core, { plan, refData }));
}

export function contributionFitReading(
  core: VelCore,
  answers: IntakeAnswers,
  contribution: IntakeReading,
): IntakeReading {
  return core.fn('contributionFitReading', { answers, contribution });
}

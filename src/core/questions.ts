// Typed facade of the client-question catalogue: the questions, each one's readiness
// against a plan and answer pattern, and the answers the core computes. The types come
// from core/whatif/schema/questions.yaml (generated into ./generated/whatif.ts).
import type { Plan } from './generated/plan';
import type {
  AnswerPatternInfo,
  QuestionAnswerResult,
  QuestionReadiness,
  ScenarioCatalogue,
  ScenarioQuestion,
} from './generated/whatif';
import type { VelCore } from './index';

export type {
  AnswerPatternInfo,
  AnswerPatternKind,
  FollowUpQuestion,
  PlanAnswer,
  QuestionAnswerResult,
  QuestionReadiness,
  RequirementStatus,
  ScenarioCatalogue,
  ScenarioQuestion,
} from './generated/whatif';

let catalogue: ScenarioCatalogue | null = null;

/** The six groups and the 81 questions in catalogue order, read once. */
export function scenarioCatalogue(core: VelCore): ScenarioCatalogue {
  catalogue ??= core.fn('scenarioCatalogue', {});
  return catalogue;
}

export function findQuestion(core: VelCore, id: string | null | undefined): ScenarioQuestion | undefined {
  return scenarioCatalogue(core).questions.find((q) => q.id === id);
}

export function questionReadiness(core: VelCore, plan: Plan, id: string): QuestionReadiness {
  return core.fn('questionReadiness', { plan, id });
}

/** Whether each question is ready, by id. */
export function catalogueReadiness(core: VelCore, plan: Plan): Record<string, boolean> {
  return core.fn('catalogueReadiness', { plan });
}

const patterns = new Map<string, AnswerPatternInfo>();

export function answerPattern(core: VelCore, id: string): AnswerPatternInfo {
  let p = patterns.get(id);
  if (!p) {
    p = core.fn('answerPattern', { id });
    patterns.set(id, p);
  }
  return p;
}

/** What one computed answer is asked with. */
export interface AnswerCall {
  plan: Plan;
  id: string;
  answers: Record<string, string>;
  currentYear: number;
  refData?: string;
}

export function recommendAnswer(core: VelCore, call: AnswerCall): QuestionAnswerResult {
  return core.fn('recommendAnswer', call);
}

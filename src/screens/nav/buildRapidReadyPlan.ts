// The plan a complete set of quick-plan answers describes, completed and checked by the
// core's plan schema.
import type { VelCore } from '../../core';
import { defaultSpendingPolicy, parsePlan } from '../../core/plan';
import { standardPartBMonthly } from '../../core/refdata';
import { rapidReadyPlanInput, rapidReadyToBuilderInput, type DetailLevel, type RapidReadyAnswers } from './rapidReady';

export function buildRapidReadyPlan(
  core: VelCore,
  answers: RapidReadyAnswers,
  detailLevel: DetailLevel,
  years: { now: string; currentYear: number },
): ReturnType<typeof parsePlan> {
  const input = rapidReadyPlanInput(rapidReadyToBuilderInput(answers, detailLevel, years.currentYear), {
    now: years.now,
    currentYear: years.currentYear,
    rmdStartAge: (dob) => core.call<{ value: number }>('rmdStartAgeForBirthDate', { birthDate: dob }).value,
    standardPartBMonthly: standardPartBMonthly(core),
    spendingPolicy: defaultSpendingPolicy(core),
  });
  return parsePlan(core, input);
}

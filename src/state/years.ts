// The plan's years as every screen reads them: the first projected year, the span of
// the projection and amounts shown in the plan's dollars. "Today" is the calendar year
// the window loaded in, the same year the plan context projects with.
import type { VelCore } from '../core';
import type { Plan } from '../core/generated/plan';
import { firstSimulatedYear } from '../core/engine';
import { currentYear } from './PlanProvider';

/** The first year the projection of `plan` simulates. */
export function originYear(core: VelCore, plan: Plan): number {
  return firstSimulatedYear(core, plan, currentYear);
}

/** The two years a what-if change is applied against. */
export function yearContext(core: VelCore, plan: Plan): { originYear: number; currentYear: number } {
  return { originYear: originYear(core, plan), currentYear };
}

/** The first and last year of the projection (never ending before it starts). */
export function projectionYearRange(core: VelCore, plan: Plan): { firstYear: number; lastYear: number } {
  const firstYear = originYear(core, plan);
  return { firstYear, lastYear: Math.max(firstYear, plan.retirement.startYear + plan.retirement.horizonYears - 1) };
}

/** `amount`, due in `year`, in today's dollars at the plan's inflation, whatever the display mode. */
export function toTodayDollars(core: VelCore, amount: number, year: number, plan: Plan, today = currentYear): number {
  return amount / core.call<number>('inflationFactorToYear', { plan, year, fromYear: today });
}

/** `amount`, due in `year`, as the plan shows it: unchanged in nominal display, else in today's dollars. */
export function toDisplayDollars(core: VelCore, amount: number, year: number, plan: Plan, today = currentYear): number {
  return plan.settings.displayMode === 'nominal' ? amount : toTodayDollars(core, amount, year, plan, today);
}

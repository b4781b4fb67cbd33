// What the what-if screens read from the plan besides the core's answer: the horizon,
// the birth years ages are counted from, the plan's own events for the timeline, and
// the context a new change's defaults are taken from.
import type { Plan } from '../../core/generated/plan';
import type { DefaultChangeContext, WhatIfChange } from '../../core/whatif';
import type { PlanEvent } from './timelineLayout';

export interface Horizon {
  start: number;
  end: number;
}

/**
 * `read` remembered per change object. A drag replaces only the change it moves, so the
 * screens ask the core again for that one change, not for every change on the board.
 */
export function perChange<T>(read: (change: WhatIfChange) => T): (change: WhatIfChange) => T {
  const values = new WeakMap<WhatIfChange, T>();
  return (change) => {
    if (!values.has(change)) values.set(change, read(change));
    return values.get(change) as T;
  };
}

export function planHorizon(plan: Plan): Horizon {
  const start = plan.retirement.startYear;
  return { start, end: start + plan.retirement.horizonYears - 1 };
}

function birthYearOf(dateOfBirth: string): number {
  return Number(dateOfBirth.slice(0, 4));
}

/** The largest birth year among the individuals (the youngest person's). */
export function youngestBirthYear(plan: Plan): number {
  const years = plan.individuals.map((p) => birthYearOf(p.dateOfBirth)).filter(Number.isFinite);
  return years.length ? Math.max(...years) : plan.retirement.startYear - 65;
}

export function primaryBirthYear(plan: Plan): number {
  const person = plan.individuals.find((p) => p.id === 'primary') ?? plan.individuals[0];
  return person ? birthYearOf(person.dateOfBirth) : plan.retirement.startYear - 65;
}

/**
 * The plan's own events drawn on the timeline: retirements, Social Security claims and
 * enabled care scenarios; with `withinHorizon` only those in the horizon's years.
 */
export function planTimelineEvents(plan: Plan, withinHorizon: boolean): PlanEvent[] {
  const { start, end } = planHorizon(plan);
  const people = new Map(plan.individuals.map((p) => [p.id as string, p]));
  const events: PlanEvent[] = plan.individuals.map((p) => ({
    year: p.retirementYear ?? start,
    label: `${p.name} retires`,
  }));
  for (const stream of plan.income) {
    if (stream.kind !== 'recurring' || stream.taxTreatment !== 'social-security') continue;
    const age =
      stream.ssaClaimAgeMonths !== null && stream.ssaClaimAgeMonths !== undefined
        ? stream.ssaClaimAgeMonths / 12
        : stream.ssaClaimAge;
    const person = people.get(stream.attributedTo);
    if (age === null || age === undefined || !person) continue;
    events.push({ year: birthYearOf(person.dateOfBirth) + Math.floor(age), label: `${person.name} claims SS` });
  }
  for (const care of plan.ltcScenarios) {
    const person = people.get(care.forIndividual);
    if (!care.enabled || !person) continue;
    events.push({ year: birthYearOf(person.dateOfBirth) + care.startAge, label: care.description || 'Care begins' });
  }
  return withinHorizon ? events.filter((e) => e.year >= start && e.year <= end) : events;
}

/** The year a change added from the catalogue is placed at: three years out, within the horizon. */
export function newChangeYear(horizon: Horizon, today: number): number {
  return Math.min(horizon.end, Math.max(horizon.start, today + 3));
}

export function defaultChangeContext(plan: Plan, today: number): DefaultChangeContext {
  const property = plan.homes[0]?.id ?? plan.rentals[0]?.id;
  const funding = plan.investments[0]?.id;
  return {
    primaryBirthYear: primaryBirthYear(plan),
    planRetirementYear: plan.retirement.startYear,
    ...(property ? { firstPropertyId: property } : {}),
    ...(funding ? { firstFundingAccountId: funding } : {}),
    currentState: plan.taxes.state,
    currentYear: today,
  };
}

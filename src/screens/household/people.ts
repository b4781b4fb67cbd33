// The household's people, children and dependents as the people screen edits them.
// Every function takes the plan and gives the next plan; nothing here is stored.
import type { Child, Dependent, Individual, Plan } from '../../core/generated/plan';

// The range the plan's start year may take.
const START_YEAR_MIN = 2000;
const START_YEAR_MAX = 2100;

/**
 * The plan's start year follows the people: the earliest own retirement year, when
 * any is set, held to the start year's own range (a person retired in 1995 starts
 * the plan in 2000, not in a year the plan cannot hold).
 */
export function followStartYear(plan: Plan): Plan {
  const own = plan.individuals.map((p) => p.retirementYear).filter((y): y is number => typeof y === 'number');
  if (own.length === 0) return plan;
  const earliest = Math.min(START_YEAR_MAX, Math.max(START_YEAR_MIN, Math.min(...own)));
  if (earliest === plan.retirement.startYear) return plan;
  return { ...plan, retirement: { ...plan.retirement, startYear: earliest } };
}

/** The owner's card: the owner first, then everyone else. */
export function writeOwner(plan: Plan, owner: Individual): Plan {
  const others = plan.individuals.filter((p) => p.id !== 'primary');
  return followStartYear({ ...plan, individuals: [owner, ...others] });
}

/** The spouse's card; `null` removes the spouse and a joint return becomes Single. */
export function writeSpouse(plan: Plan, spouse: Individual | null): Plan {
  const others = plan.individuals.filter((p) => p.id !== 'spouse');
  let next: Plan = { ...plan, individuals: spouse ? [...others, spouse] : others };
  if (!spouse && plan.taxes.filingStatus === 'MarriedFilingJointly')
    next = { ...next, taxes: { ...next.taxes, filingStatus: 'Single' } };
  return followStartYear(next);
}

export function writePerson(plan: Plan, person: Individual): Plan {
  return person.id === 'spouse' ? writeSpouse(plan, person) : writeOwner(plan, person);
}

export function updateChild(plan: Plan, id: string, change: Partial<Child>): Plan {
  return { ...plan, children: plan.children.map((c) => (c.id === id ? { ...c, ...change } : c)) };
}

export function removeChild(plan: Plan, id: string): Plan {
  return { ...plan, children: plan.children.filter((c) => c.id !== id) };
}

export function updateDependent(plan: Plan, id: string, change: Partial<Dependent>): Plan {
  return { ...plan, dependents: plan.dependents.map((d) => (d.id === id ? { ...d, ...change } : d)) };
}

export function removeDependent(plan: Plan, id: string): Plan {
  return { ...plan, dependents: plan.dependents.filter((d) => d.id !== id) };
}

export function newChild(id: string, name: string, dateOfBirth: string): Child {
  return {
    id,
    name,
    dateOfBirth,
    collegeStartAge: 18,
    collegeYears: 4,
    annualCostTodayDollars: 30000,
    educationInflationRate: 0.05,
    fundingAccountId: null,
    benefitOnRecordOf: null,
    disabilityBeganBeforeAdulthood: false,
    inSecondarySchoolUntil: null,
  };
}

export function newDependent(id: string, name: string, relationship: string, startYear: number): Dependent {
  return {
    id,
    name,
    relationship,
    startYear,
    years: 5,
    annualCostTodayDollars: 20000,
    costInflationRate: 0.05,
    fundingAccountId: null,
  };
}

/** January 1 of the year that makes a person `age` this year. */
export function birthDateForAge(age: number, currentYear: number): string {
  return `${String(currentYear - age).padStart(4, '0')}-01-01`;
}

export function personLabel(p: Pick<Individual, 'id' | 'name'> | undefined, fallback: string): string {
  return p?.name?.trim() ? p.name : fallback;
}

export function roleLabel(id: string): string {
  return id === 'spouse' ? 'Spouse' : 'Plan owner';
}

export type WorkArea = 'people' | 'children' | 'dependents';

export function workAreaFromQuery(tab: string | null): WorkArea {
  return tab === 'children' || tab === 'dependents' ? tab : 'people';
}

/** The work areas on offer: children and dependents only when there are some or they are chosen. */
export function workAreas(plan: Plan, chosen: WorkArea): WorkArea[] {
  const out: WorkArea[] = ['people'];
  if (plan.children.length > 0 || chosen === 'children') out.push('children');
  if (plan.dependents.length > 0 || chosen === 'dependents') out.push('dependents');
  return out;
}

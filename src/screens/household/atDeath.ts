// The at-death checklist's readings: the actions a person's death sets off, derived from
// the income, accounts and policies the plan attributes to them, the household's
// standard administrative to-dos, and which of them are already tracked as notes.
import type { Bucket } from '../../core/engine';
import type { VelCore } from '../../core';
import type { OwnerId, Plan, PlanNote } from '../../core/generated/plan';

export type AtDeathCategory = 'social-security' | 'income' | 'accounts' | 'insurance' | 'property' | 'tax' | 'admin';
export type AtDeathTiming = 'first-days' | 'first-weeks' | 'deadlines' | 'ongoing';

export interface AtDeathAction {
  id: string;
  category: AtDeathCategory;
  label: string;
  detail: string;
  caution?: string;
  timing?: AtDeathTiming;
}

export const AT_DEATH_CATEGORY_LABELS: Record<AtDeathCategory, string> = {
  'social-security': 'Social Security',
  income: 'Income',
  accounts: 'Accounts',
  insurance: 'Insurance',
  property: 'Property',
  tax: 'Taxes',
  admin: 'Admin',
};

export const AT_DEATH_TIMINGS: AtDeathTiming[] = ['first-days', 'first-weeks', 'deadlines', 'ongoing'];
export const AT_DEATH_TIMING_LABELS: Record<AtDeathTiming, string> = {
  'first-days': 'First days',
  'first-weeks': 'First weeks — notify (and watch for money that must be returned)',
  deadlines: 'Deadlines to put on the calendar',
  ongoing: 'Ongoing cleanup',
};

/** Buckets that pass by the custodian's beneficiary form rather than by the will. */
export const BENEFICIARY_FORM_BUCKETS: readonly Bucket[] = [
  'traditional-ira',
  'roth-ira',
  '401k',
  'roth-401k',
  'annuity-cash-value',
  'hsa',
  'tsp',
  'roth-tsp',
  '403b',
  'roth-403b',
  '457b',
  'sep-ira',
  'simple-ira',
];

/** A person's name, or "Primary"/"Spouse" by id when it is blank. */
export function personLabel(plan: Plan, id: string): string {
  const p = plan.individuals.find((x) => x.id === id);
  const name = p?.name.trim();
  if (name) return name;
  return id === 'spouse' ? 'Spouse' : 'Primary';
}

/** The actions a person's death sets off, from what the plan attributes to them (the core's catalogue). */
export function deriveAtDeathActions(core: VelCore, plan: Plan, personId: OwnerId): AtDeathAction[] {
  return core.fn('deriveAtDeathActions', { plan, personId }) as AtDeathAction[];
}

/** The household's standard administrative and legal to-dos, in the core's fixed order. */
export function standardAtDeathActions(core: VelCore, plan: Plan): AtDeathAction[] {
  return core.fn('standardAtDeathActions', { plan }) as AtDeathAction[];
}

/** Whether an action is tracked: one of the person's notes carries its label as title. */
export function isTracked(notes: PlanNote[], personId: OwnerId, label: string): boolean {
  return notes.some((n) => n.atDeathOf === personId && n.title === label);
}

/** The person's notes that match none of the current action labels. */
export function otherTrackedNotes(notes: PlanNote[], personId: OwnerId, labels: string[]): PlanNote[] {
  const set = new Set(labels);
  return notes.filter((n) => n.atDeathOf === personId && !set.has(n.title));
}

/** A fresh note id: "note-", the time in milliseconds and four random base-36 characters. */
export function newNoteId(now: number = Date.now(), random: () => number = Math.random): string {
  const tail = Array.from({ length: 4 }, () => Math.floor(random() * 36).toString(36)).join('');
  return `note-${now}-${tail}`;
}

export function newAtDeathNote(
  title: string,
  body: string,
  atDeathOf: OwnerId,
  createdAt: string,
  id: string = newNoteId(),
): PlanNote {
  return {
    id,
    title,
    body,
    status: 'Active',
    alertAtStartup: false,
    alertStart: null,
    alertStop: null,
    atDeathOf,
    createdAt,
  };
}

/** The accounts and policies whose beneficiary form decides who receives them. */
export function beneficiaryItems(plan: Plan) {
  return [
    ...plan.investments
      .filter((a) => BENEFICIARY_FORM_BUCKETS.includes(a.bucket))
      .map((a) => ({
        kind: 'investment' as const,
        id: a.id,
        label: 'Account',
        name: a.description,
        designation: a.beneficiaryDesignation ?? null,
      })),
    ...plan.policies.map((p) => ({
      kind: 'policy' as const,
      id: p.id,
      label: 'Policy',
      name: p.description,
      designation: p.beneficiaryDesignation ?? null,
    })),
  ];
}

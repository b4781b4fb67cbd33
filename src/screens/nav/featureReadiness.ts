// Whether the open plan is ready for a feature: fixed checks on the plan for the
// inputs features depend on, the rest followed through the catalogue.
import {
  featureById,
  FEATURE_CATALOG,
  FEATURE_PREREQUISITES,
  featureName,
  isPrerequisite,
  type Feature,
} from '../../app/featureCatalog';
import { AGENCY_EXCLUDED_FEATURES } from '../../app/routeTable';
import type { Plan } from '../../core/generated/plan';
import type { SimulationResult } from '../../core/engine';

export type ReadinessState = 'ready' | 'available' | 'needs-inputs' | 'needs-couple' | 'unavailable';

export interface Requirement {
  label: string;
  href?: string;
}

export interface FeatureReadiness {
  state: ReadinessState;
  label?: string;
  requirements?: Requirement[];
}

export const READINESS_LABELS: Record<ReadinessState, string> = {
  ready: 'Ready',
  available: 'Available',
  'needs-couple': 'Needs couple',
  unavailable: 'Unavailable',
  'needs-inputs': 'Needs inputs',
};

export interface ReadinessContext {
  plan: Plan;
  result: SimulationResult | null;
}

type Check = (c: ReadinessContext) => boolean;

const hasPayment: Check = ({ plan }) => plan.accounts.cards.length + plan.accounts.bankAccounts.length > 0;
const hasBudget: Check = ({ plan }) => plan.budget.length > 0;
const hasIncome: Check = ({ plan }) => plan.income.length > 0;
const hasProjection: Check = ({ result }) => result !== null;
const hasBequest: Check = ({ plan }) =>
  plan.retirement.bequestGoal?.enabled === true || plan.heirs.length > 0 || plan.trusts.length > 0;

const CHECKS: Record<string, Check> = {
  individuals: ({ plan }) => plan.individuals.length >= 1,
  couple: ({ plan }) => plan.individuals.length >= 2,
  income: hasIncome,
  assets: ({ plan }) =>
    plan.cashAccounts.length + plan.investments.length + plan.policies.length + plan.termLife.length > 0,
  buckets: ({ plan }) => plan.investments.length > 0,
  budget: hasBudget,
  tag: ({ plan }) => plan.budget.some((b) => b.priority === 'Required' || b.priority === 'Optional'),
  payment: hasPayment,
  taxes: ({ plan }) => !!plan.taxes.filingStatus && !!plan.taxes.state,
  medical: ({ plan }) =>
    plan.medical.combined.length + plan.medical.individual1.length + plan.medical.individual2.length > 0 ||
    plan.ltcScenarios.length > 0,
  housing: ({ plan }) => plan.homes.length > 0 || plan.rentedHome !== null,
  vehicle: ({ plan }) => plan.vehicles.length > 0,
  rental: ({ plan }) => plan.rentals.length > 0,
  projection: hasProjection,
  'reference-data': () => true,
  training: () => true,
  survivorScenario: ({ plan }) => !!plan.retirement.survivorScenario,
  bequest: hasBequest,
  'heirs-trusts': ({ plan }) => plan.heirs.length > 0 || plan.trusts.length > 0,
  'lifetime-gifts': ({ plan }) => plan.lifetimeGifts.length > 0,
  'quick-track': (c) => hasBudget(c) && hasIncome(c) && hasPayment(c),
};
CHECKS['priority-tag'] = CHECKS.tag;
CHECKS['payment-types'] = CHECKS.payment;
CHECKS['plan-health'] = hasProjection;
CHECKS['scenario-check'] = hasProjection;
CHECKS['bequest-goal'] = hasBequest;

export const SETUP_LINKS: Readonly<Record<string, string>> = {
  individuals: '/individuals#individuals-add-person',
  couple: '/individuals#individuals-add-person',
  income: '/income#income-add-income',
  assets: '/assets#assets-add-account',
  buckets: '/assets#assets-add-account',
  budget: '/budget#budget-add-expense',
  tag: '/budget#budget-add-expense',
  payment: '/accounts#accounts-add-payment-type',
  'payment-types': '/accounts#accounts-add-payment-type',
  taxes: '/taxes#pa-filing-status',
  medical: '/medical#medical-add-premium',
  housing: '/housing#housing-add-home',
  vehicle: '/vehicle#vehicle-add-vehicle',
  rental: '/rental#rental-add-property',
  survivorScenario: '/what-if?tab=survivor',
  bequest: '/estate#bequest-goal',
  'bequest-goal': '/estate#bequest-goal',
  'heirs-trusts': '/estate#heirs-trusts',
};

type Status = 'met' | 'unmet' | 'undecided';

function statusOf(id: string, c: ReadinessContext, chain: Set<string>): Status {
  const check = CHECKS[id];
  if (check) return check(c) ? 'met' : 'unmet';
  const f = featureById(id);
  if (!f) return 'undecided';
  if (f.needsCouple && c.plan.individuals.length < 2) return 'unmet';
  if (chain.has(id)) return 'undecided';
  chain.add(id);
  try {
    return combined(f.dependsOn.map((d) => statusOf(d, c, chain)));
  } finally {
    chain.delete(id);
  }
}

function combined(statuses: Status[]): Status {
  if (statuses.includes('unmet')) return 'unmet';
  if (statuses.includes('undecided')) return 'undecided';
  return 'met';
}

function requirementFor(id: string): Requirement {
  if (isPrerequisite(id)) return { label: featureName(id), href: SETUP_LINKS[id] };
  const link = SETUP_LINKS[id];
  if (link) return { label: featureName(id), href: link };
  const f = featureById(id);
  if (f?.to) return { label: f.name, href: f.to };
  return { label: featureName(id) };
}

export function featureReadiness(feature: Feature, c: ReadinessContext): FeatureReadiness {
  if (feature.needsCouple && c.plan.individuals.length < 2)
    return {
      state: 'needs-couple',
      requirements: [{ label: 'Add a second person', href: '/individuals#individuals-add-person' }],
    };
  const statuses = feature.dependsOn.map((id) => [id, statusOf(id, c, new Set([feature.id]))] as const);
  const unmet = statuses.filter(([, s]) => s === 'unmet').map(([id]) => id);
  if (unmet.length) return { state: 'needs-inputs', requirements: unmet.slice(0, 3).map(requirementFor) };
  const undecided = statuses.filter(([, s]) => s === 'undecided').map(([id]) => id);
  if (undecided.length)
    return { state: 'available', label: 'Setup links', requirements: undecided.slice(0, 3).map(requirementFor) };
  return { state: 'ready', label: 'Ready' };
}

// Practice wording for the six features whose general description speaks of another edition.
const PRACTICE_TEXT: Record<string, { blurb: string; hubBlurb?: string }> = {
  'plan-data-hub': {
    blurb: "The screens where a client household's data is entered and kept current, each with how complete it is.",
    hubBlurb: "Enter and review the client's data",
  },
  'example-plan-diff': {
    blurb:
      "Shows where an example household's assumptions differ from the firm's house view and from the client's plan.",
  },
  training: {
    blurb: "Guided lessons that walk the practice's staff through the desk on a real client plan, step by step.",
    hubBlurb: 'Guided lessons for the practice',
  },
  'charts-hub': { blurb: "Every chart of a client's plan, ready to show in a meeting or put in the file." },
  'tools-hub': { blurb: 'Operational tools for the desk: notes, calculators, search, training and the engine viewer.' },
  updates: { blurb: 'What changed in recent versions of the practice desk and the course updates available for it.' },
};

const EXCLUDED = new Set(AGENCY_EXCLUDED_FEATURES);

/** The catalogue as the practice edition shows it: hidden features gone, payment dependencies left out. */
export function featureMapEntries(): Feature[] {
  return FEATURE_CATALOG.filter((f) => !EXCLUDED.has(f.id)).map((f) => ({
    ...f,
    ...PRACTICE_TEXT[f.id],
    dependsOn: f.dependsOn.filter((d) => d !== 'payment' && !EXCLUDED.has(d)),
  }));
}

export const PRACTICE_PREREQUISITES = FEATURE_PREREQUISITES.filter((p) => p.id !== 'payment');

// What the rooms read off the open plan: the Capture room's figures and journey, the
// strategy cards with their status, and the saved questions the Plan room lists.
import type { Plan } from '../../core/plan';

type Counted = Pick<
  Plan,
  | 'individuals'
  | 'income'
  | 'investments'
  | 'cashAccounts'
  | 'budget'
  | 'retirement'
  | 'children'
  | 'dependents'
  | 'heirs'
  | 'trusts'
  | 'homes'
  | 'rentals'
  | 'policies'
  | 'ltcScenarios'
  | 'oneTimeEvents'
  | 'taxes'
  | 'whatIfs'
>;

export interface CaptureFigure {
  label: string;
  value: number;
  detail: string;
}

export function captureFigures(plan: Counted, findings: ReadonlyArray<{ unansweredArea?: string }>): CaptureFigure[] {
  return [
    { label: 'People', value: plan.individuals.length, detail: 'Household members modeled' },
    { label: 'Income', value: plan.income.length, detail: 'Streams collected' },
    {
      label: 'Accounts',
      value: plan.investments.length + plan.cashAccounts.length,
      detail: 'Investment and cash accounts',
    },
    {
      label: 'Open questions',
      value: findings.filter((f) => !!f.unansweredArea).length,
      detail: 'Facts Plan Health still needs',
    },
  ];
}

export interface JourneyCheck {
  label: string;
  route: string;
  met: boolean;
}

export interface JourneyCount {
  label: string;
  route: string;
  count: number;
}

const socialSecurityRecords = (plan: Counted) =>
  plan.income.filter((i) => i.kind === 'recurring' && i.taxTreatment === 'social-security').length;

/** The five checks of the minimum plan: enough to calculate. */
export function minimumPlanChecks(plan: Counted): JourneyCheck[] {
  return [
    { label: 'Household and dates', route: '/individuals', met: plan.individuals.length > 0 },
    {
      label: 'Retirement timing',
      route: '/retirement-timing',
      met: plan.retirement.startYear > 0 && plan.retirement.horizonYears > 0,
    },
    { label: 'Income sources', route: '/income', met: plan.income.length > 0 },
    { label: 'Spending estimate', route: '/budget', met: plan.budget.length > 0 },
    { label: 'Accounts and cash', route: '/assets', met: plan.investments.length + plan.cashAccounts.length > 0 },
  ];
}

/** The nine counts of the full picture. */
export function fullPictureCounts(plan: Counted): JourneyCount[] {
  return [
    { label: 'Social Security records', route: '/ss-optimizer', count: socialSecurityRecords(plan) },
    { label: 'Children & education', route: '/individuals?tab=children', count: plan.children.length },
    { label: 'Dependent support', route: '/individuals?tab=dependents', count: plan.dependents.length },
    { label: 'Heirs & trusts', route: '/estate#heirs-trusts', count: plan.heirs.length + plan.trusts.length },
    { label: 'Homes and property', route: '/housing', count: plan.homes.length + plan.rentals.length },
    { label: 'Policies', route: '/insurance-checkup', count: plan.policies.length },
    { label: 'Care assumptions', route: '/ltc-funding', count: plan.ltcScenarios.length },
    { label: 'One-time events', route: '/budget', count: plan.oneTimeEvents.length },
    { label: 'Tax profile', route: '/taxes', count: plan.taxes.state ? 1 : 0 },
  ];
}

export type StrategyCardId = 'income' | 'tax' | 'spending' | 'protection' | 'retirement' | 'decisions';

export interface StrategyCard {
  id: StrategyCardId;
  title: string;
  question: string;
  description: string;
  primary: string;
  action?: string;
  features: readonly string[];
}

export const STRATEGY_CARDS: readonly StrategyCard[] = [
  {
    id: 'income',
    title: 'Social Security and income timing',
    question: 'When should reliable income begin?',
    description:
      'Compare claiming ages for each person, including what a survivor keeps, against the rest of the plan.',
    primary: 'ss-optimizer',
    features: ['ss-optimizer', 'ss-claim-search'],
  },
  {
    id: 'tax',
    title: 'Tax strategy',
    question: 'Which years should carry the tax?',
    description: 'Weigh Roth conversions and contributions by the brackets each year of the projection lands in.',
    primary: 'roth',
    features: ['roth', 'claim-and-conversion', 'contributions'],
  },
  {
    id: 'spending',
    title: 'Spending and withdrawals',
    question: 'How should the plan respond as markets change?',
    description:
      'Set the order accounts are drawn and the guardrails that raise or cut spending as the portfolio moves.',
    primary: 'spending-guardrails',
    features: ['withdrawal-order', 'living-standard', 'spending-guardrails'],
  },
  {
    id: 'protection',
    title: 'Protection & income solutions',
    question: 'Which protection or guaranteed-income need should we address?',
    description: 'Size survivor coverage, care funding and guaranteed income, and review the policies already held.',
    primary: 'survivor-protection',
    action: 'Size survivor coverage',
    features: ['survivor-protection', 'agency-life-insurance', 'ltc-funding', 'lifetime-income', 'insurance-surrender'],
  },
  {
    id: 'retirement',
    title: 'Retirement timing',
    question: 'When does work become optional?',
    description: 'Test retirement years against the plan to see when working longer stops changing the outcome.',
    primary: 'retirement-timing',
    features: ['on-track', 'retirement-timing'],
  },
  {
    id: 'decisions',
    title: 'One-time decisions',
    question: 'What is the lifetime cost of this choice?',
    description: 'Price a single choice — a pension lump sum, paying down debt, selling up — over the whole plan.',
    primary: 'lump-sum-vs-pension',
    features: ['lump-sum-vs-pension', 'debt-vs-invest', 'sell-it-all'],
  },
];

const SCENARIO_KINDS: Readonly<Partial<Record<StrategyCardId, readonly string[]>>> = {
  income: ['ssClaimAge'],
  tax: ['rothConversions'],
  spending: ['withdrawalOrder', 'spendingPolicy', 'spendingChange'],
  protection: ['careWindow', 'lifeCoverage', 'annuityPurchase', 'survivor'],
  retirement: ['retireYear'],
};

/** A card's status: the first rule that applies. */
export function strategyCardStatus(id: StrategyCardId, plan: Counted, hasResult: boolean): string {
  const kinds = SCENARIO_KINDS[id] ?? [];
  if (plan.whatIfs.some((w) => w.changes.some((c) => kinds.includes(c.kind)))) return 'Scenario ready';
  switch (id) {
    case 'income':
      return socialSecurityRecords(plan) > 0 ? 'Ready to compare' : 'Needs Social Security record';
    case 'tax':
      return plan.investments.length > 0 ? 'Ready to compare' : 'Needs account data';
    case 'spending':
      return plan.budget.length > 0 ? 'Ready to compare' : 'Needs spending data';
    case 'protection':
      return plan.individuals.length > 0 ? 'Ready for discovery' : 'Needs household data';
    case 'retirement':
    case 'decisions':
      return hasResult ? 'Ready to compare' : 'Needs a working projection';
  }
}

export interface SavedQuestion {
  id: string;
  name: string;
  href: string;
  changes: string;
}

/** The first five saved what-ifs, each linked to its answer. */
export function savedQuestions(plan: Pick<Plan, 'whatIfs'>): SavedQuestion[] {
  return plan.whatIfs.slice(0, 5).map((w) => ({
    id: w.id,
    name: w.name,
    href: `/zazeraz?view=summary&whatIf=${encodeURIComponent(w.id)}`,
    changes: `${w.changes.length} ${w.changes.length === 1 ? 'change' : 'changes'} on the plan timeline`,
  }));
}

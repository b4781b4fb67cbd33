// The Taxes screen's rules that are not tax figures: the state list, finding the
// bracket an amount falls in, the warnings about filing status, and the budget line
// that carries a no-income-tax state's substitute levy.
import type { AlternativeLocalTaxType, FilingStatus, Plan } from '../../core/generated/plan';
import type { FilingStatusTaxRules, RefData, StateTaxRules, TaxBracket } from '../../core/generated/refdata';
import { ALT_LOCAL_TAX_ID, blankLine } from './budgetModel';

const STATE_NAMES =
  'AL Alabama|AK Alaska|AZ Arizona|AR Arkansas|CA California|CO Colorado|CT Connecticut|DE Delaware|FL Florida|GA Georgia|HI Hawaii|ID Idaho|IL Illinois|IN Indiana|IA Iowa|KS Kansas|KY Kentucky|LA Louisiana|ME Maine|MD Maryland|MA Massachusetts|MI Michigan|MN Minnesota|MS Mississippi|MO Missouri|MT Montana|NE Nebraska|NV Nevada|NH New Hampshire|NJ New Jersey|NM New Mexico|NY New York|NC North Carolina|ND North Dakota|OH Ohio|OK Oklahoma|OR Oregon|PA Pennsylvania|RI Rhode Island|SC South Carolina|SD South Dakota|TN Tennessee|TX Texas|UT Utah|VT Vermont|VA Virginia|WA Washington|WV West Virginia|WI Wisconsin|WY Wyoming|DC Washington D.C.';

/** The fifty states by name, then DC. */
export const ALL_STATES: ReadonlyArray<{ code: string; name: string }> = STATE_NAMES.split('|').map((s) => ({
  code: s.slice(0, 2),
  name: s.slice(3),
}));

export const FILING_STATUS_ORDER: readonly FilingStatus[] = [
  'MarriedFilingJointly',
  'Single',
  'HeadOfHousehold',
  'MarriedFilingSeparately',
];

const BLOCK: Record<FilingStatus, 'single' | 'marriedFilingJointly' | 'headOfHousehold' | 'marriedFilingSeparately'> = {
  Single: 'single',
  MarriedFilingJointly: 'marriedFilingJointly',
  HeadOfHousehold: 'headOfHousehold',
  MarriedFilingSeparately: 'marriedFilingSeparately',
};

export function filingBlock(
  rules:
    Pick<StateTaxRules, 'single' | 'marriedFilingJointly' | 'headOfHousehold' | 'marriedFilingSeparately'> | undefined,
  status: FilingStatus,
): FilingStatusTaxRules | undefined {
  return rules?.[BLOCK[status]];
}

/** The bracket whose range holds the amount (a boundary belongs to the upper bracket). */
export function bracketFor(block: FilingStatusTaxRules | undefined | null, income: number): TaxBracket | null {
  if (!block) return null;
  return block.brackets.find((b) => b.min <= income && (b.max === null || b.max > income)) ?? null;
}

export type StateCondition = 'none' | 'taxed' | 'missing';

export function stateCondition(refData: RefData, code: string): StateCondition {
  const s = refData.states.states[code];
  if (!s) return 'missing';
  return s.hasIncomeTax ? 'taxed' : 'none';
}

/** The first disagreement between the filing status and the number of people. */
export function filingWarning(status: FilingStatus, people: number): string | null {
  if (status === 'MarriedFilingJointly' && people < 2)
    return 'Filing jointly, but only one person is on the plan. Add a spouse, or file as Single.';
  if (status === 'MarriedFilingSeparately' && people < 2)
    return 'Filing separately, but only one person is on the plan. Add a spouse, or file as Single.';
  if (status === 'Single' && people >= 2)
    return 'A spouse is on the plan but the filing status is Single. Most couples file jointly.';
  if (status === 'HeadOfHousehold' && people >= 2)
    return 'A spouse is on the plan but the filing status is Head of Household, which requires being unmarried (or considered unmarried).';
  return null;
}

export const ALT_TAX_TYPE_LABELS: Record<AlternativeLocalTaxType, string> = {
  property: 'Property tax',
  sales: 'Sales tax',
  franchise: 'Franchise / gross receipts tax',
  other: 'Other state/local tax',
};

export function altTaxLabel(t: Plan['taxes']['alternativeLocalTax']): string {
  const custom = t.customLabel.trim();
  return t.type === 'other' && custom ? custom : ALT_TAX_TYPE_LABELS[t.type];
}

/**
 * The plan with the substitute-levy line in step with the tax settings: present, with
 * the levy's label, amount and frequency, only for a no-income-tax state whose levy is
 * on with an amount above 0; absent otherwise.
 */
export function syncAlternativeLocalTaxLine(plan: Plan, refData: RefData): Plan {
  const t = plan.taxes.alternativeLocalTax;
  const wanted = stateCondition(refData, plan.taxes.state) === 'none' && t.enabled && t.amount > 0;
  const rest = plan.budget.filter((l) => l.id !== ALT_LOCAL_TAX_ID);
  if (!wanted) return rest.length === plan.budget.length ? plan : { ...plan, budget: rest };
  const existing = plan.budget.find((l) => l.id === ALT_LOCAL_TAX_ID);
  const line = {
    ...(existing ?? blankLine(ALT_LOCAL_TAX_ID, 'Taxes')),
    category: 'Taxes',
    description: altTaxLabel(t),
    amount: t.amount,
    frequency: t.frequency,
    weekInterval: t.weekInterval,
    schedule: t.schedule,
    priority: 'Required' as const,
    systemManaged: 'alternative-local-tax' as const,
  };
  return {
    ...plan,
    budget: existing ? plan.budget.map((l) => (l.id === ALT_LOCAL_TAX_ID ? line : l)) : [...plan.budget, line],
  };
}

// The spending and withdrawal policy workroom's names and list moves: the rule choices
// in display order, the names of the plan's current policy, the long labels of the tax
// classes, the rows of the comparison's shortlist and the moves of the order editor.
// Every figure and every plan write comes from the core (src/core/withdrawalPolicy.ts).
import type { Plan, SpendingPolicy, WithdrawalStrategy } from '../../core/generated/plan';
import type { TaxClass, WithdrawalComparison } from '../../core/withdrawalPolicy';
import { BUCKET_LABELS } from '../household/accountLabels';
import { formatCurrency } from '../results/format';

export type SpendingKind = SpendingPolicy['kind'];

export interface SpendingPolicyChoice {
  kind: SpendingKind;
  label: string;
  marker: string | null;
  detail: string;
  /** Solved and adopted on the Living Standard screen, never written here. */
  locked: boolean;
}

export const SPENDING_POLICY_CHOICES: readonly SpendingPolicyChoice[] = [
  {
    kind: 'riskBased',
    label: 'Risk-Based Guardrails',
    marker: '(default for new plans)',
    detail: "Adjusts when the plan's own risk of running short crosses a line.",
    locked: false,
  },
  {
    kind: 'fixed',
    label: 'Fixed',
    marker: '(plain budget)',
    detail: 'Uses your line-item budget as it stands, and never adjusts it.',
    locked: false,
  },
  {
    kind: 'guytonKlinger',
    label: 'Guyton-Klinger Guardrails',
    marker: '(classic)',
    detail: 'Adjusts when your withdrawal rate drifts from where it started.',
    locked: false,
  },
  {
    kind: 'fourPercentRule',
    label: '4% Rule',
    marker: null,
    detail: 'Fixed real spending — year one is a set percentage of the portfolio.',
    locked: false,
  },
  {
    kind: 'vpw',
    label: 'VPW',
    marker: null,
    detail: 'Variable percentage withdrawal — an age-based share of the current portfolio.',
    locked: false,
  },
  {
    kind: 'consumptionSmoothing',
    label: 'Consumption Smoothing',
    marker: '(from Living Standard)',
    detail: 'A level standard, adopted from the Living Standard screen once it has been solved.',
    locked: true,
  },
  {
    kind: 'adaptiveStandard',
    label: 'Adaptive Standard',
    marker: '(from Living Standard)',
    detail:
      'A level standard that may trim spending in bad years, adopted from the Living Standard screen — the figure depends on the trim limit it was solved under.',
    locked: true,
  },
];

export const SPENDING_POLICY_NAMES: Record<SpendingKind, string> = {
  fixed: 'Fixed — your line-item budget',
  fourPercentRule: 'the 4% Rule',
  vpw: 'VPW (Variable Percentage Withdrawal)',
  guytonKlinger: 'Guyton-Klinger Guardrails',
  riskBased: 'Risk-Based Guardrails',
  consumptionSmoothing: 'Consumption Smoothing',
  adaptiveStandard: 'Adaptive Living Standard (solved, with guardrails)',
};

export const TAX_CLASS_LONG_LABELS: Record<TaxClass, string> = {
  taxable: 'Taxable',
  'ordinary-deferred': 'Tax-deferred (pre-tax)',
  annuity: 'Annuity',
  hsa: 'HSA',
  roth: 'Roth (tax-free)',
  // Never offered by the editor; named only if a plan's own order carries it.
  '529': '529 education savings',
};

/** The order the editor shows for the plan's strategy: a fixed order, a yearly override's default, or bracket targeting's then-order. */
export function editedOrder(strategy: WithdrawalStrategy) {
  switch (strategy.kind) {
    case 'fixedOrder':
      return strategy.order;
    case 'yearlyOverride':
      return strategy.default;
    case 'bracketTargeting':
      return strategy.thenOrder;
  }
}

/** The summary strip's first funding source. */
export function firstFundingSource(strategy: WithdrawalStrategy): string {
  const first = strategy.kind === 'bracketTargeting' ? undefined : editedOrder(strategy)[0];
  return first ? BUCKET_LABELS[first] : 'Dynamic by tax bracket';
}

/** The descriptions of the plan's accounts of a class, trimmed, empty ones skipped. */
export function accountsOfClass(
  plan: Plan,
  classOf: (b: Plan['investments'][number]['bucket']) => TaxClass,
  c: TaxClass,
) {
  return plan.investments
    .filter((inv) => classOf(inv.bucket) === c)
    .map((inv) => inv.description.trim())
    .filter((d) => d !== '');
}

/** `list` with the item at `from` moved to `to`, the others shifting. */
export function moveItem<T>(list: readonly T[], from: number, to: number): T[] {
  if (from === to || from < 0 || to < 0 || from >= list.length || to >= list.length) return [...list];
  const out = [...list];
  const [item] = out.splice(from, 1);
  out.splice(to, 0, item);
  return out;
}

/** The comparison rows listed: the current row and the three best, each once, in candidate order; or every row. */
export function listedRows(result: WithdrawalComparison, list: 'shortlist' | 'all'): number[] {
  const all = result.scenarios.map((_, i) => i);
  if (list === 'all') return all;
  const keep = new Set([
    result.currentIndex,
    result.bestByCombinedCostIndex,
    result.bestByTaxIndex,
    result.bestByTerminalIndex,
  ]);
  return all.filter((i) => keep.has(i));
}

/** The risk-based rails' sentence under the target risk field. */
export function postureRange(raise: number, cut: number): string {
  return `the risk level both rails aim at — between ${(raise * 100).toFixed(1)}% and ${(cut * 100).toFixed(1)}%`;
}

/** The solved living standard's line. */
export function smoothingLine(p: {
  standardPerAdultYearToday: number;
  sharedLivingFactor: number;
  solvedAt?: string | null;
}): string {
  let s = `${formatCurrency(p.standardPerAdultYearToday)}/yr per adult (today's $), on top of your essentials floor`;
  if (p.sharedLivingFactor !== 1) s += `, ×${p.sharedLivingFactor.toFixed(2)} while both of you are alive`;
  if (p.solvedAt) s += ` — solved ${p.solvedAt.slice(0, 10)}`;
  return `${s}.`;
}

// The guided plan's steps and the words its figures are shown in. The figures
// themselves come from the core (`guidedPlan`); these only order and phrase them.
import type { RothConversionSettings, WithdrawalStrategy } from '../../../core/generated/plan';

export interface GuidedStep {
  route: string;
  label: string;
  stepLabel: string;
  number: string;
}

export const GUIDED_STEPS: readonly GuidedStep[] = [
  { route: '/guided/resources', label: 'Start with resources', stepLabel: 'Resources', number: '01' },
  { route: '/guided/core-plan', label: 'Build the core plan', stepLabel: 'Core plan', number: '02' },
  { route: '/guided/capacity', label: 'Spending capacity', stepLabel: 'Capacity', number: '03' },
  { route: '/guided/guardrails', label: 'Explore guardrails', stepLabel: 'Guardrails', number: '04' },
  { route: '/guided/tax-smart', label: 'Tax-smart income', stepLabel: 'Taxes', number: '05' },
];

/** Each step as the stepper shows it on `route`: "✓" before the current step, else its position. */
export function stepperMarks(route: string): Array<{ step: GuidedStep; mark: string; current: boolean }> {
  const at = GUIDED_STEPS.findIndex((s) => s.route === route);
  return GUIDED_STEPS.map((step, i) => ({
    step,
    mark: at >= 0 && i < at ? '✓' : String(i + 1),
    current: i === at,
  }));
}

const GROUPED = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });

/** Whole dollars with digit grouping: "$1,234", "−$80". */
export function money(amount: number): string {
  const r = Math.round(amount);
  return `${r < 0 ? '−' : ''}$${GROUPED.format(Math.abs(r))}`;
}

/** The value axis of the spending chart: thousands with one decimal, "2.5k". */
export function thousandsAxis(value: number): string {
  return `${(value / 1000).toFixed(1)}k`;
}

/** The points of `n` retirement years shown as bars: the first, a third, two thirds and the last, repeats dropped. */
export function overTimeIndices(n: number): number[] {
  if (n <= 0) return [];
  const picks = [0, Math.floor(n / 3), Math.floor((2 * n) / 3), n - 1];
  return picks.filter((v, i) => picks.indexOf(v) === i);
}

/** A bar's width in percent of the largest amount (at least 1). */
export function barPercent(monthly: number, largest: number): number {
  return Math.round((monthly / Math.max(1, largest)) * 100);
}

export interface OrderSummary {
  steps: Array<{ bucket: string; note: string }>;
  hint: string | null;
  hover: string;
  /** Set when the strategy is not one summarised here. */
  other: boolean;
}

/** The distribution order of a withdrawal strategy, with the words of each step. */
export function distributionOrder(strategy: WithdrawalStrategy | null | undefined): OrderSummary {
  switch (strategy?.kind) {
    case 'fixedOrder':
      return {
        steps: strategy.order.map((bucket) => ({ bucket, note: 'drawn in this order' })),
        hint: 'Fixed order, every year',
        hover: 'The fixed order this plan draws in, every year.',
        other: false,
      };
    case 'yearlyOverride': {
      const overridden = strategy.overrides.length > 0;
      return {
        steps: strategy.default.map((bucket) => ({ bucket, note: 'default order' })),
        hint: overridden ? 'Default order; some years override it' : 'Default order, no overrides',
        hover: overridden
          ? 'The default order. Some years override it — see Withdrawal Strategy.'
          : 'The default order. No year overrides it.',
        other: false,
      };
    }
    case 'bracketTargeting':
      return {
        steps: [
          {
            bucket: strategy.primarySource,
            note: `filled through ${Math.round(strategy.fillThroughRate * 100)}%`,
          },
          ...strategy.thenOrder.map((bucket) => ({ bucket, note: 'then, in this order' })),
        ],
        hint: 'Bracket targeting',
        hover: 'Bracket targeting: one source is filled to a tax rate before the rest are touched.',
        other: false,
      };
    default:
      return {
        steps: [],
        hint: null,
        hover: 'How annual cash flow is built before and after conversions.',
        other: true,
      };
  }
}

/** "Every year with room", or the window with "plan start" / "plan end" for an open side. */
export function conversionWindow(r: RothConversionSettings): string {
  if (r.startYear == null && r.stopYear == null) return 'Every year with room';
  return `${r.startYear ?? 'plan start'} to ${r.stopYear ?? 'plan end'}`;
}

/** "IRMAA tier 2" for the IRMAA strategy, else "22% bracket". */
export function conversionTarget(r: RothConversionSettings): string {
  return r.strategy === 'fillIrmaaThreshold'
    ? `IRMAA tier ${r.targetIrmaaTier}`
    : `${Math.round(r.targetRate * 100)}% bracket`;
}

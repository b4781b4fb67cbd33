// Keep a cash-value policy or surrender it: the core's comparison (two whole
// projections, `compareSurrender`), its eligible destinations, and the sentences the
// screen writes around its figures. Nothing here computes a figure.
import type { VelCore } from '../../core';
import type { Investment, Plan, Policy } from '../../core/generated/plan';
import type { NamedComparison, OutcomeSummary } from '../../core/timing';
import { formatCurrency } from '../results/format';

/** The assumed ordinary rate on the gain when the user has entered none. */
export const DEFAULT_SURRENDER_TAX_RATE = 0.24;
/** The highest rate and charge the set-up accepts (fractions). */
export const SURRENDER_INPUT_MAX = 0.5;

export interface SurrenderInputs {
  policyId: string;
  destinationAccountId: string;
  assumedOrdinaryTaxRate: number;
  assumedSurrenderChargePct: number;
}

export type SurrenderComparison =
  | { status: 'basis-unknown'; grossCashValue: number }
  | {
      status: 'compared';
      keepPolicy: OutcomeSummary;
      surrender: OutcomeSummary;
      keepPolicyTerminalPolicyValue: number;
      surrenderCharge: number;
      basisApplied: number;
      taxableGain: number;
      surrenderTax: number;
      netProceeds: number;
      referenceFederalMarginalRate: number | null;
      plans: { keepPolicy: Plan; surrender: Plan };
    };

export interface CoreArgs {
  refData?: string;
  currentYear: number;
}

/** Taxable, not inherited investment accounts: the only ones that can take after-tax cash. */
export function surrenderDestinations(core: VelCore, plan: Plan): Investment[] {
  return core.call<Investment[]>('surrenderDestinations', { plan });
}

/** The largest eligible account, or null when there is none. */
export function defaultSurrenderDestination(core: VelCore, plan: Plan): Investment | null {
  return core.call<Investment | null>('defaultSurrenderDestination', { plan });
}

/** Null for a missing policy or an ineligible destination. */
export function compareSurrender(
  core: VelCore,
  plan: Plan,
  inputs: SurrenderInputs,
  args: CoreArgs,
): SurrenderComparison | null {
  return core.call<SurrenderComparison | null>('compareSurrender', { plan, opts: inputs, ...args });
}

/** The comparison the break-even sweep rebuilds at each portfolio return. */
export function surrenderSweep(inputs: SurrenderInputs): NamedComparison {
  return { kind: 'surrender', surrender: { ...inputs } };
}

/** A rate as the screen writes it: whole percents without decimals, else one. */
export function ratePercent(rate: number): string {
  const pct = Math.round(rate * 1000) / 10;
  return `${Number.isInteger(pct) ? pct.toFixed(0) : pct.toFixed(1)}%`;
}

/** A typed percent field's value as a fraction in range; blank gives the default. */
export function rateFromField(value: number | null, blank: number): number {
  if (value === null || !Number.isFinite(value)) return blank;
  return Math.min(SURRENDER_INPUT_MAX, Math.max(0, value));
}

/** Whether a Budget line may be paying this policy's premium (it is not charged through the policy). */
export function premiumOutsideBudget(policy: Policy | undefined): boolean {
  return !!policy && policy.premiumAmount > 0 && !policy.chargePremiumToBudget;
}

/** "Surrendering would place … after … of tax at an assumed …" for a compared result. */
export function proceedsSentence(
  r: { netProceeds: number; surrenderCharge: number; surrenderTax: number },
  destination: string,
  rate: number,
  preTax: boolean,
): string {
  const charge = r.surrenderCharge > 0 ? `${formatCurrency(r.surrenderCharge)} of assumed surrender charge and ` : '';
  return (
    `Surrendering would place ${formatCurrency(r.netProceeds)} in ${destination} after ${charge}` +
    `${formatCurrency(r.surrenderTax)} of tax at an assumed ${ratePercent(rate)}${preTax ? ' on the whole amount' : ''}.`
  );
}

/** What the selection shows, in the order the decision view tries them. */
export type SurrenderCase = 'compared' | 'basis-unknown' | 'no-destination' | 'choose';

export function surrenderCase(
  comparison: SurrenderComparison | null,
  policyCount: number,
  destinationCount: number,
): SurrenderCase {
  if (comparison?.status === 'compared') return 'compared';
  if (comparison?.status === 'basis-unknown') return 'basis-unknown';
  if (policyCount > 0 && destinationCount === 0) return 'no-destination';
  return 'choose';
}

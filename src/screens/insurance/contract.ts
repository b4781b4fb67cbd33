// The contract panel's sentences around the core's figures. The contract, its
// estimate, checks, comparison, sensitivity and sweep are the core's
// (`priceContract`, `comparePurchase`, `annuitySensitivity`, `sweepPurchaseSizes`);
// this module only words them.
import type {
  ContractPayoutForm,
  ContractTaxQualification,
  PurchaseTradeoff,
  SensitivityResult,
  SweepResult,
} from '../../core/insurance';
import { formatCurrency } from '../results/format';

export const PAYOUT_FORMS: Array<{ value: ContractPayoutForm; label: string }> = [
  { value: 'life-only', label: 'Life only' },
  { value: 'life-10-certain', label: 'Life with 10-year period certain' },
  { value: 'life-20-certain', label: 'Life with 20-year period certain' },
  { value: 'joint-100', label: 'Joint life, 100% to survivor' },
];

export const TAX_TREATMENTS: Array<{ value: ContractTaxQualification; label: string }> = [
  { value: 'qualified', label: 'Qualified — bought inside the IRA/401(k)' },
  { value: 'qlac', label: 'QLAC — deferred, and shrinks the RMD base' },
  { value: 'nonqualified', label: 'Nonqualified — bought with after-tax money' },
];

/** A signed amount with a true minus sign: "+$1,200" or "−$3,400". */
export function signedCurrency(amount: number): string {
  return `${amount < 0 ? '−' : '+'}${formatCurrency(Math.abs(amount))}`;
}

/** "{premium} buys {monthly}/month for life", with the start year when it is later. */
export function summaryLine(premium: number, monthly: number, startYear: number, currentYear: number): string {
  const start = startYear > currentYear ? ` starting in ${startYear}` : '';
  return `${formatCurrency(premium)} buys ${formatCurrency(monthly)}/month for life${start}.`;
}

/** The premium "Use that premium" sets: the target to the nearest 1,000. */
export function roundedTargetPremium(premium: number): number {
  return Math.round(premium / 1000) * 1000;
}

/** The trade table's "If you live long" sentence. */
export function liveLongSentence(t: PurchaseTradeoff): string {
  if (t.neverBehind) return 'Buying is never behind at any age in this projection.';
  if (t.breakEvenAge === null)
    return `Buying does not catch up by age ${t.lastProjectedAge}, where this projection ends.`;
  return t.staysAheadAfterBreakEven
    ? `Buying pulls ahead at age ${t.breakEvenAge} and stays ahead.`
    : `Buying pulls ahead at age ${t.breakEvenAge}, but does not stay ahead.`;
}

/** The trade table's "If you die early" sentence. */
export function dieEarlySentence(t: PurchaseTradeoff): string {
  const s = t.deepestShortfall;
  return s === null
    ? 'The estate is never worse off in this projection.'
    : `Worst case, the estate is ${formatCurrency(Math.abs(s.amount))} smaller — at age ${s.age}.`;
}

/** The sensitivity summary's lead sentence. */
export function sensitivitySummary(r: SensitivityResult): string {
  if (r.reversals.length === 0)
    return 'The answer holds under every assumption tested. That’s unusual and worth knowing — this conclusion doesn’t rest on any single thing going your way.';
  const lead =
    r.reversals.length === 1
      ? 'One assumption changes the answer'
      : `${r.reversals.length} assumptions change the answer`;
  return `${lead}: ${r.reversals.map((x) => x.label).join(', ')}. Everything else below leaves the verdict where it was.`;
}

/** The sweep's first box, or null when no premium could be priced. */
export function sweepHeadline(r: SweepResult): string | null {
  if (r.points.length === 0) return null;
  if (r.alreadyFullyCovered)
    return 'Your essentials are already covered in every year without buying anything. More guaranteed income has nothing left to buy here — the columns below still show what each premium would cost you in liquidity.';
  if (r.kneePremium === null)
    return 'Coverage was still climbing efficiently at the largest premium priced here — this range doesn’t reach a point of diminishing returns. Raise the premium above and re-run to find it.';
  return `Coverage buys well up to about ${formatCurrency(r.kneePremium)}. Past that, each extra dollar buys roughly a third as much floor as the most efficient dollars did.`;
}

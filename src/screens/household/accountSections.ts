// Pure readings behind the account card's sections: glidepath edits that keep the ages
// in order, the balance history's flows, grade and sparkline, and which early-withdrawal
// exception a dated withdrawal may fall under.
import type { BalanceSnapshot, Glidepath, InheritedInfo, Investment } from '../../core/generated/plan';

/** A new inherited account's settings: inherited this year, under the ten-year rule, drawn evenly. */
export const NEW_INHERITED = (year: number): InheritedInfo => ({
  inheritedFromYear: year,
  beneficiaryType: 'non-eanl-10yr',
  decedentReachedRBD: false,
  beneficiaryLifeExpectancy: null,
  drawdownStrategy: 'even',
  customPercent: null,
});

/**
 * A glidepath with one field changed and the shares clamped to 0..1. The ages stay in
 * order (the plan refuses an end age below the start age): moving one end past the other
 * takes the other along.
 */
export function glidepathWith(g: Glidepath, change: Partial<Glidepath>): Glidepath {
  const clamp = (x: number) => Math.min(1, Math.max(0, x));
  const next = { ...g, ...change };
  next.startEquityPct = clamp(next.startEquityPct);
  next.endEquityPct = clamp(next.endEquityPct);
  if (next.endAge < next.startAge) {
    if (change.startAge !== undefined) next.endAge = next.startAge;
    else next.startAge = next.endAge;
  }
  return next;
}

export function historyFlows(h: BalanceSnapshot[]): { contributed: number; withdrew: number } {
  // The first snapshot's flows came before the history starts.
  const after = h.slice(1);
  return {
    contributed: after.reduce((s, x) => s + x.contributionSincePrior, 0),
    withdrew: after.reduce((s, x) => s + x.withdrawalSincePrior, 0),
  };
}

export type Grade = 'ahead' | 'on track' | '1-3% short' | '3%+ short — consider lowering assumption';

/** How a realized return compares with the assumed one (d = realized − assumed). */
export function returnGrade(d: number): Grade {
  if (d >= 0) return 'ahead';
  if (d >= -0.01) return 'on track';
  if (d >= -0.03) return '1-3% short';
  return '3%+ short — consider lowering assumption';
}

/** Points of a 600 × 40 sparkline: x from 2 to 598, y from 38 (lowest) to 2 (highest). */
export function sparklinePoints(values: number[]): string {
  if (values.length < 2) return '';
  const lo = Math.min(...values);
  const range = Math.max(1, Math.max(...values) - lo);
  return values
    .map((v, i) => {
      const x = 2 + (596 * i) / (values.length - 1);
      const y = 38 - (36 * (v - lo)) / range;
      return `${x.toFixed(1)},${y.toFixed(1)}`;
    })
    .join(' ');
}

/**
 * Whether a withdrawal in `year` by an owner of `age` may escape the 10% penalty: none
 * at 59½ or more; else the Rule of 55 separation recorded on the account (age at
 * separation 55, 50 for public safety, or 25 years of public-safety service), else the
 * account's 72(t)/SEPP schedule (from its start year, within five years or before 59½).
 */
export function earlyWithdrawalException(
  a: Pick<Investment, 'ruleOf55' | 'seppSchedule'>,
  age: number,
  year: number,
): { exempt: boolean; exception: string | null } {
  if (age >= 59.5) return { exempt: true, exception: null };
  const r = a.ruleOf55;
  if (r && year >= r.separationYear) {
    const atSeparation = age - (year - r.separationYear);
    const qualifies =
      atSeparation >= (r.publicSafety ? 50 : 55) || (!!r.publicSafety && (r.yearsOfServiceAtSeparation ?? 0) >= 25);
    if (qualifies)
      return {
        exempt: false,
        exception: r.publicSafety
          ? 'the age-50 public-safety separation exception recorded on this account'
          : 'the Rule of 55 separation recorded on this account',
      };
  }
  const s = a.seppSchedule;
  if (s && year >= s.startYear && (year <= s.startYear + 4 || age < 59.5))
    return { exempt: false, exception: 'the 72(t)/SEPP schedule on this account, up to its declared annual amount' };
  return { exempt: false, exception: null };
}

/**
 * The lesson target on an account's open/close toggle: the first HSA, else the first
 * 529, else the first taxable account, else the first account of the list.
 */
export function expandTargetOf(investments: readonly { id: string; bucket: string }[], id: string): string | undefined {
  const firstOf = (bucket: string) => investments.find((a) => a.bucket === bucket)?.id;
  if (id === firstOf('hsa')) return 'training-hsa-expand';
  if (id === firstOf('529')) return 'training-529-expand';
  if (id === firstOf('taxable')) return 'training-taxable-expand';
  if (id === investments[0]?.id) return 'training-first-account-expand';
  return undefined;
}

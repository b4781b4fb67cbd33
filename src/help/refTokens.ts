// The reference figures a help document may quote ({{token}} in its text), read from
// the reference data in force so the text follows a new tax year without an edit.
import type { RefData } from '../core/generated/refdata';
import { formatCurrency } from '../screens/results/format';

const READERS: Readonly<Record<string, (r: RefData) => number | undefined>> = {
  taxYear: (r) => r.taxYear,
  ssEarningsTestLimit: (r) => r.parameters?.socialSecurity.earningsTestExempt.underFra,
  ssEarningsTestFraYearLimit: (r) => r.parameters?.socialSecurity.earningsTestExempt.fraYear,
  electiveDeferralCatchUp50: (r) => r.federal.electiveDeferralLimits?.catchUp50,
  electiveDeferralCatchUp60to63: (r) => r.federal.electiveDeferralLimits?.catchUp60to63,
  iraCatchUp50: (r) => r.federal.iraContributionLimits?.catchUp50,
  hsaCatchUp55: (r) => r.federal.hsaContributionLimits?.catchUp55,
};

/** The tokens a document may use. */
export const HELP_REF_TOKENS: readonly string[] = Object.keys(READERS);

/** The figure's text (the year as a number, amounts in dollars), or null when the data lacks it. */
export function helpRefValue(token: string, refData: RefData): string | null {
  const read = READERS[token];
  const v = read ? read(refData) : undefined;
  if (typeof v !== 'number' || !Number.isFinite(v)) return null;
  return token === 'taxYear' ? String(v) : formatCurrency(v);
}

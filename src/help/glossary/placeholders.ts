// The reference-data figures that help text names between double braces, as in
// "{{ssWageBase}}". Each reads one figure of the bundle in force, so the text follows
// the tax year the user has activated instead of a year written into the prose.
import type { RefData } from '../../core/generated/refdata';
import { formatCurrency } from '../../screens/results/format';

type Read = (r: RefData) => unknown;

interface Placeholder {
  read: Read;
  format: 'year' | 'dollars';
}

const dollars = (read: Read): Placeholder => ({ read, format: 'dollars' });

export const PLACEHOLDERS: Readonly<Record<string, Placeholder>> = {
  taxYear: { read: (r) => r.taxYear, format: 'year' },
  standardDeductionSingle: dollars((r) => r.federal?.single?.standardDeduction),
  standardDeductionMfj: dollars((r) => r.federal?.marriedFilingJointly?.standardDeduction),
  seniorBonusDeduction: dollars((r) => r.federal?.single?.seniorBonusDeductionAge65),
  electiveDeferralLimit: dollars((r) => r.federal?.electiveDeferralLimits?.base),
  electiveDeferralCatchUp50: dollars((r) => r.federal?.electiveDeferralLimits?.catchUp50),
  electiveDeferralCatchUp60to63: dollars((r) => r.federal?.electiveDeferralLimits?.catchUp60to63),
  iraContributionLimit: dollars((r) => r.federal?.iraContributionLimits?.base),
  iraCatchUp50: dollars((r) => r.federal?.iraContributionLimits?.catchUp50),
  hsaCatchUp55: dollars((r) => r.federal?.hsaContributionLimits?.catchUp55),
  saltCap: dollars((r) => r.federal?.itemizedDeductions?.saltCapBase),
  saltFloor: dollars((r) => r.federal?.itemizedDeductions?.saltFloor),
  fplBase1Person: dollars((r) => r.federal?.aca?.fplBase1Person),
  fplPerAdditionalPerson: dollars((r) => r.federal?.aca?.fplPerAdditionalPerson),
  ssBendFirst: dollars((r) => r.parameters?.socialSecurity?.bendFirst),
  ssBendSecond: dollars((r) => r.parameters?.socialSecurity?.bendSecond),
  ssWageBase: dollars((r) => r.parameters?.socialSecurity?.wageBase),
  ssEarningsTestLimit: dollars((r) => r.parameters?.socialSecurity?.earningsTestExempt?.underFra),
  ssEarningsTestFraYearLimit: dollars((r) => r.parameters?.socialSecurity?.earningsTestExempt?.fraYear),
};

const PLACEHOLDER = /\{\{([A-Za-z0-9_]+)\}\}/g;

/** The formatted figure a placeholder names, or null for an unknown name or a figure the data lacks. */
export function placeholderValue(name: string, refData: RefData | null): string | null {
  if (!refData || !Object.hasOwn(PLACEHOLDERS, name)) return null;
  const { read, format } = PLACEHOLDERS[name];
  let value: unknown;
  try {
    value = read(refData);
  } catch {
    return null;
  }
  if (typeof value !== 'number' || !Number.isFinite(value)) return null;
  return format === 'year' ? String(value) : formatCurrency(value);
}

/**
 * The text with every known placeholder replaced by its figure; an unknown name, or
 * a figure the data lacks, stays exactly as written.
 */
export function fillPlaceholders(text: string, refData: RefData | null): string {
  if (!text.includes('{{')) return text;
  return text.replace(PLACEHOLDER, (whole, name: string) => placeholderValue(name, refData) ?? whole);
}

/** The placeholder names a text holds, in order of appearance. */
export function placeholderNames(text: string): string[] {
  return [...text.matchAll(PLACEHOLDER)].map((m) => m[1]);
}

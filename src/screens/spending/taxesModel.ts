// The Taxes screen's rules that are not tax figures: the state list, finding the
// bracket an amount falls in, the warnings about filing status, and the label of a
// no-income-tax state's substitute levy (the core keeps its budget line).
import type { AlternativeLocalTaxType, FilingStatus, LocalTax, LocalTaxBracket, Plan } from '../../core/generated/plan';
import type { FilingStatusTaxRules, RefData, StateTaxRules, TaxBracket } from '../../core/generated/refdata';
import type { BracketReading } from '../../core/engine';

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
  return block ? bracketIn(block.brackets, income) : null;
}

function bracketIn(brackets: readonly TaxBracket[], income: number): TaxBracket | null {
  return brackets.find((b) => b.min <= income && (b.max === null || b.max > income)) ?? null;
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

// ---------------------------------------------------------------------------
// Local taxes

/** The one-line hint of a county or city panel. */
export function localTaxSummary(tax: LocalTax | null | undefined, fallback: string): string {
  if (!tax) return fallback;
  const rate =
    tax.brackets.length > 0
      ? 'graduated brackets'
      : `${(tax.flatRate * 100).toFixed(2).replace(/0+$/, '').replace(/\.$/, '')}% flat`;
  const name = tax.name.trim();
  return name ? `${name} · ${rate}` : rate;
}

/** Brackets in the order they are shown and stored: by their lower bound. */
export function sortedLocalBrackets(brackets: readonly LocalTaxBracket[]): LocalTaxBracket[] {
  return [...brackets].sort((a, b) => a.min - b.min);
}

/** The bracket "+ Add bracket" appends: 10,000 above the last, at its rate. */
export function nextLocalBracket(brackets: readonly LocalTaxBracket[]): LocalTaxBracket {
  const last = sortedLocalBrackets(brackets).at(-1);
  return last ? { min: last.min + 10000, rate: last.rate } : { min: 0, rate: 0 };
}

// ---------------------------------------------------------------------------
// Bracket position

export interface BracketBar {
  bracket: TaxBracket;
  /** Share of the track, 0..1. */
  width: number;
  tone: 'below' | 'current' | 'above';
  /** For the current bracket with a top: the share of it the income has used, 0..1. */
  used: number | null;
}

export interface BracketPosition {
  current: TaxBracket | null;
  next: TaxBracket | null;
  /** Dollars of income before the next rate; null in the top bracket. */
  room: number | null;
  bars: BracketBar[];
}

/** Where an income sits in a schedule, and the bars that draw it. */
export function bracketPosition(brackets: readonly TaxBracket[], income: number): BracketPosition {
  const current = bracketIn(brackets, income);
  return positionIn(brackets, income, current, current && current.max !== null ? current.max - income : null);
}

/**
 * Where a projected year's taxable income sits in the federal schedule as the engine
 * indexed it for that year. The rate, the top and the room are the engine's own
 * reading; the bars are the base-year schedule carried forward by the same factor
 * (the reading's top over the base-year top at that rate), so a later year's nominal
 * income is never placed in the unindexed base-year brackets.
 */
export function bracketPositionInYear(
  brackets: readonly TaxBracket[],
  income: number,
  reading: BracketReading,
): BracketPosition {
  const at = brackets.findIndex((b) => b.rate === reading.marginalRate);
  const baseTop = at >= 0 ? brackets[at].max : null;
  const factor = baseTop !== null && baseTop > 0 && reading.top !== null ? reading.top / baseTop : 1;
  const indexed = brackets.map((b, i): TaxBracket => ({
    ...b,
    min: i === at + 1 && reading.top !== null ? reading.top : b.min * factor,
    max: i === at ? reading.top : b.max === null ? null : b.max * factor,
  }));
  return positionIn(indexed, income, at >= 0 ? indexed[at] : bracketIn(indexed, income), reading.room);
}

function positionIn(
  brackets: readonly TaxBracket[],
  income: number,
  current: TaxBracket | null,
  room: number | null,
): BracketPosition {
  const next = current && current.max !== null ? (brackets[brackets.indexOf(current) + 1] ?? null) : null;
  const beforeTop = brackets.slice(0, -1).slice(-2);
  const scale = Math.max(1.2 * income, current?.max ?? 0, next?.max ?? 0, ...beforeTop.map((b) => b.max ?? 0));
  const bars = brackets.map((b): BracketBar => {
    const top = b.max ?? Math.max(income, scale);
    const span = top - b.min;
    const width = scale > 0 ? Math.min(1, Math.max(0, span / scale)) : 0;
    const tone = b === current ? 'current' : b.min > income ? 'above' : 'below';
    const used =
      b === current && b.max !== null && span > 0 ? Math.min(span, Math.max(0, income - b.min)) / span : null;
    return { bracket: b, width, tone, used };
  });
  return { current, next, room, bars };
}

// ---------------------------------------------------------------------------
// Tax adjustments

/** The per-person QCD limit when the reference data does not give one (2026). */
export const QCD_LIMIT_FALLBACK = 111000;

/**
 * The most the household can give by QCD in a year: the per-person limit for each
 * person on the plan, since each spouse gives from their own IRA.
 */
export function qcdHouseholdLimit(perPerson: number | null | undefined, people: number): number {
  return (perPerson ?? QCD_LIMIT_FALLBACK) * Math.max(1, people);
}

export function taxStrategiesSummary(plan: Plan): string {
  const r = plan.retirement;
  const on = [
    r.qcd.enabled && 'charitable distributions',
    r.ssReduction.enabled && 'a Social Security reduction',
    r.taxLossHarvesting.enabled && 'tax-loss harvesting',
    r.gainsHarvesting.enabled && 'gains harvesting',
  ].filter((s): s is string => typeof s === 'string');
  return on.length === 0
    ? 'Charitable distributions, harvesting, and a Social Security stress test. None switched on.'
    : `On: ${on.join(', ')}.`;
}

// ---------------------------------------------------------------------------
// Tax data layers

/** An address from reference data that may be opened: https only, no credentials. */
export function openableAddress(text: string | null | undefined): string | null {
  if (!text) return null;
  try {
    const url = new URL(text.trim());
    return url.protocol === 'https:' && !url.username && !url.password ? url.href : null;
  } catch {
    return null;
  }
}

interface OverrideLayers {
  federal?: unknown;
  irmaa?: unknown;
  states?: Record<string, unknown> | null;
}

/** The plan's active override layers, in the order they are listed. */
export function activeOverrideLayers(plan: Plan): string[] {
  const o = (plan.settings as unknown as { referenceDataUpdates?: { overrides?: OverrideLayers | null } })
    .referenceDataUpdates?.overrides;
  if (!o) return [];
  const layers: string[] = [];
  if (o.federal) layers.push('Federal');
  if (o.irmaa) layers.push('IRMAA');
  const codes = Object.keys(o.states ?? {});
  if (codes.length > 0) layers.push(`States (${codes.join(', ')})`);
  return layers;
}

/** Whether the baseline came from an address (an edit made in place does not count). */
export function baselineImported(meta: { sourceUrl: string } | null): boolean {
  return meta !== null && meta.sourceUrl !== 'local-edit';
}

/** The Tax data tab's status line for the bundle actually in force (`refDataInForce`). */
export function baselineStatus(inForce: {
  source: 'built-in' | 'activated';
  bundleId: string;
  bundleVersion: string;
  taxYear: number;
}): string {
  if (inForce.source === 'built-in') return '● Bundled (ships with the app)';
  return `● Update in force: ${inForce.bundleId} ${inForce.bundleVersion} (tax year ${inForce.taxYear})`;
}

// ---------------------------------------------------------------------------
// The Taxes screen's tabs

export type TaxTab = 'config' | 'adjustments' | 'tables';

/** The tab an address asks for: tables or adjustments by name, anything else the first. */
export function taxTabFromQuery(search: string): TaxTab {
  const tab = new URLSearchParams(search).get('tab');
  return tab === 'tables' || tab === 'adjustments' ? tab : 'config';
}

/**
 * Whether the tab area shows: at every detail, or when the address asks for a tab, or
 * names an anchor other than the filing-status and state sections (which are always shown).
 */
export function taxTabsShown(depth: 'essentials' | 'full', search: string, hash: string): boolean {
  if (depth === 'full' || new URLSearchParams(search).has('tab')) return true;
  return hash !== '' && hash !== '#' && hash !== '#pa-resident-state' && hash !== '#pa-filing-status';
}

const fmtCap = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });

/**
 * The state's retirement-income relief as one line's items: the exemptions it carries,
 * then its exclusion's largest tier. A tier without a cap is written as such rather than
 * as "up to $0".
 */
export function stateExemptionItems(
  rules: Pick<StateTaxRules, 'retirementExemptions' | 'retirementExclusion'> | undefined,
): string[] {
  const items: string[] = [];
  const ex = rules?.retirementExemptions;
  if (ex?.socialSecurity) items.push('Social Security');
  if (ex?.taxDeferredQualified) items.push('Traditional IRA / 401(k) distributions');
  if (ex?.pension) items.push('Pension income');
  const exclusion = rules?.retirementExclusion;
  if (exclusion?.tiers.length) {
    const top = exclusion.tiers.reduce((best, t) =>
      (t.unlimited && !best.unlimited) || (t.unlimited === best.unlimited && t.perPersonCap > best.perPersonCap)
        ? t
        : best,
    );
    const covers =
      (top.appliesTo ?? exclusion.appliesTo) === 'anyIncome' ? ' against any income' : ' of retirement income';
    items.push(
      top.unlimited
        ? `no cap from age ${top.minAge}${covers}`
        : `up to $${fmtCap.format(top.perPersonCap)} each from age ${top.minAge}${covers}`,
    );
  }
  return items;
}

/** The notes the state's record, its exemptions and its exclusion carry, in that order. */
export function stateTaxNotes(
  rules: Pick<StateTaxRules, 'notes' | 'retirementExemptions' | 'retirementExclusion'> | undefined,
): string[] {
  return [rules?.notes, rules?.retirementExemptions?.notes, rules?.retirementExclusion?.notes].filter(
    (n): n is string => Boolean(n?.trim()),
  );
}

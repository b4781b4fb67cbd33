// The chart views' catalogue and the series they draw, built from the projection's years.
import type { Bucket, GuardrailState, YearResult } from '../../core/engine';
import type { Plan } from '../../core/generated/plan';
import type { VelCore } from '../../core';
import { guardrailSpendLevels } from '../../core/practice';

export const CHART_TABS = [
  { id: 'overview', label: 'Overview', icon: '📋', trainingSlug: 'overview' },
  { id: 'majorEvents', label: 'Major Events', icon: '🗓️', trainingSlug: 'major-events' },
  { id: 'financials', label: 'Retirement Financials', icon: '💰', trainingSlug: 'financials' },
  { id: 'cashflow', label: 'Cash Flows', icon: '💸', trainingSlug: 'cash-flows' },
  { id: 'investments', label: 'Investments & Assets', icon: '📈', trainingSlug: 'investments' },
  { id: 'income', label: 'Income', icon: '💵', trainingSlug: 'income' },
  { id: 'budget', label: 'Budget', icon: '🏦', trainingSlug: 'budget' },
  { id: 'timeline', label: 'Timeline', icon: '📅', trainingSlug: 'timeline' },
  { id: 'houseRental', label: 'House & Rental', icon: '🏠', trainingSlug: 'house-rental' },
  { id: 'taxes', label: 'Taxes', icon: '🧾', trainingSlug: 'taxes' },
  { id: 'vehicles', label: 'Vehicles', icon: '🚗', trainingSlug: 'vehicles' },
  { id: 'medical', label: 'Medical & IRMAA', icon: '🏥', trainingSlug: 'medical' },
  { id: 'ages', label: "Individuals' Ages", icon: '🎂', trainingSlug: 'ages' },
  { id: 'estate', label: 'Estate', icon: '🏛️', trainingSlug: 'estate' },
] as const;

export type ChartTabId = (typeof CHART_TABS)[number]['id'];

/** The view `/chart` opens on without a `view` in its address. */
export const DEFAULT_CHART_VIEW: ChartTabId = 'majorEvents';

export function chartTabFromQuery(v: string | null): ChartTabId {
  return (CHART_TABS.find((t) => t.id === v)?.id ?? DEFAULT_CHART_VIEW) as ChartTabId;
}

/** The projection years up to the year the youngest person turns 105. */
export function yearsWithinLifespan(plan: Plan, years: readonly YearResult[]): YearResult[] {
  const births = plan.individuals.map((p) => Number(p.dateOfBirth.slice(0, 4))).filter((y) => Number.isFinite(y));
  if (births.length === 0) return [...years];
  const last = Math.max(...births) + 105;
  return years.filter((y) => y.year <= last);
}

export type TaxClass = 'taxable' | 'ordinary-deferred' | 'roth' | 'hsa' | 'annuity' | '529';

export const CASH_FLOW_TAX_CLASSES: Array<{ id: TaxClass; label: string; color: string }> = [
  { id: 'taxable', label: 'Taxable', color: '#b45309' },
  { id: 'ordinary-deferred', label: 'Pre-tax', color: '#db2777' },
  { id: 'roth', label: 'Roth', color: '#6d28d9' },
  { id: 'hsa', label: 'HSA', color: '#0369a1' },
  { id: 'annuity', label: 'Annuity value', color: '#9a3412' },
  { id: '529', label: '529', color: '#94a3b8' },
];

export const INCOME_STREAMS: Array<{ id: keyof YearResult['income']; name: string; color: string }> = [
  { id: 'socialSecurity', name: 'Soc Security', color: '#2563eb' },
  { id: 'pension', name: 'Pension', color: '#16a34a' },
  { id: 'annuity', name: 'Annuity', color: '#ca8a04' },
  { id: 'vaBenefit', name: 'VA benefits', color: '#0d9488' },
  { id: 'employment', name: 'Employment', color: '#7c3aed' },
  { id: 'rental', name: 'Rental', color: '#ea580c' },
  { id: 'lumpSum', name: 'Lump Sum', color: '#db2777' },
  { id: 'other', name: 'Other', color: '#64748b' },
];

export type ClassOf = (bucket: Bucket) => TaxClass;

export function withdrawalsByTaxClass(
  byBucket: Partial<Record<string, number>>,
  classOf: ClassOf,
): Record<TaxClass, number> {
  const out: Record<TaxClass, number> = { taxable: 0, 'ordinary-deferred': 0, roth: 0, hsa: 0, annuity: 0, '529': 0 };
  for (const [b, v] of Object.entries(byBucket)) if (v) out[classOf(b as Bucket)] += v;
  return out;
}

export interface GuardrailReading {
  planned: number;
  portfolio: number;
  lowerRail: number;
  upperRail: number;
  fired: 'preservation' | 'prosperity' | null;
  inflationFrozen: boolean;
  note: string | null;
  outcomes: { kind: 'unavailable'; reason: string } | { kind: 'stated'; raised: number; cut: number };
}

export const NO_GUARDRAILS_REASON = 'this plan spends a fixed amount — it has no spending guardrails';
export const UNSTATED_REASON = "this plan's risk-based rails do not state what a firing would spend";

/** A year's guardrail reading; the three spending levels are the core's, as the paycheck reads them. */
export function guardrailReading(core: VelCore, y: YearResult): GuardrailReading | null {
  const g: GuardrailState | null | undefined = y.spendingPolicy?.guardrails;
  if (!g) return null;
  const levels = guardrailSpendLevels(core, g);
  const outcomes: GuardrailReading['outcomes'] =
    g.risk && (g.raiseTo == null || g.cutTo == null)
      ? { kind: 'unavailable', reason: UNSTATED_REASON }
      : { kind: 'stated', raised: levels.raised, cut: levels.cut };
  return {
    planned: levels.planned,
    portfolio: g.portfolio,
    lowerRail: g.lowerRailPortfolio,
    upperRail: g.upperRailPortfolio,
    fired: g.fired,
    inflationFrozen: g.inflationFrozen,
    note: y.spendingPolicy?.note ?? null,
    outcomes,
  };
}

export interface CashFlowRow {
  year: number;
  income: Record<string, number>;
  withdrawals: Record<TaxClass, number>;
  need: number;
  reinvested: number;
  shortfall: number;
  guardrails: GuardrailReading | null;
}

export function cashFlowRows(core: VelCore, years: readonly YearResult[], classOf: ClassOf): CashFlowRow[] {
  return years.map((y) => ({
    year: y.year,
    income: Object.fromEntries(INCOME_STREAMS.map((s) => [s.id, y.income[s.id]])),
    withdrawals: withdrawalsByTaxClass(y.withdrawalsByBucket ?? {}, classOf),
    need: y.budget + y.tax.total,
    reinvested: y.reinvestedSurplus,
    // Only a year the projection counts as short (`shortOfFunds`) has an unfunded
    // amount, so the chart, its strip and its table name the projection's own years.
    shortfall: y.shortOfFunds ? y.withdrawalShortfall : 0,
    guardrails: guardrailReading(core, y),
  }));
}

/** The at-a-glance mark of a year: shortfall, a rule firing, over-funded, or covered. */
export function fundedGlance(r: CashFlowRow): { glyph: string; tone: string; text: string; suffix: string } {
  const funding =
    Object.values(r.income).reduce((s, v) => s + v, 0) + Object.values(r.withdrawals).reduce((s, v) => s + v, 0);
  const fired = r.guardrails?.fired ?? null;
  const over = funding > r.need * 1.02;
  const [glyph, tone] =
    r.shortfall > 0
      ? ['−', 'red']
      : fired === 'preservation'
        ? ['▾', 'amber']
        : fired === 'prosperity'
          ? ['▴', 'emerald']
          : over
            ? ['+', 'green']
            : ['=', 'slate'];
  const text = r.shortfall > 0 ? `short ${r.shortfall}` : over ? `funded ${funding} vs need ${r.need}` : 'covered';
  const suffix =
    fired === 'preservation'
      ? ' · preservation fired'
      : fired === 'prosperity'
        ? ' · prosperity fired'
        : r.guardrails?.inflationFrozen
          ? ' · inflation frozen'
          : '';
  return { glyph, tone, text, suffix };
}

export interface PortfolioFlowRow {
  year: number;
  out: Record<TaxClass, number>;
  contributionsIn: number;
  reinvestedIn: number;
  conversion: number;
}

export function portfolioFlowRows(years: readonly YearResult[], classOf: ClassOf): PortfolioFlowRow[] {
  return years.map((y) => {
    const detail = (y.trace as { contributionDetail?: Array<{ employeeAmount: number; employerMatchAmount: number }> })
      .contributionDetail;
    return {
      year: y.year,
      out: withdrawalsByTaxClass(y.withdrawalsByBucket ?? {}, classOf),
      contributionsIn: (detail ?? []).reduce((s, c) => s + c.employeeAmount + c.employerMatchAmount, 0),
      reinvestedIn: y.reinvestedSurplus,
      conversion: y.rothConversionAmount,
    };
  });
}

export const RAIL_STRIP_WIDTH = 900;
export const RAIL_STRIP_HEIGHT = 66;

export interface RailStripLayout {
  /** x of the cut rail, the raise rail and the portfolio. */
  lower: number;
  upper: number;
  portfolio: number;
  /** The portfolio lies between the rails, rails included. */
  inside: boolean;
  /** x of the "portfolio today" text, kept inside the strip. */
  labelX: number;
}

/** Where the rails and the portfolio sit on the year detail's strip; null when there is no range to draw. */
export function railStripLayout(
  g: Pick<GuardrailReading, 'portfolio' | 'lowerRail' | 'upperRail'>,
): RailStripLayout | null {
  const low = Math.min(g.lowerRail, g.portfolio) * 0.93;
  const high = Math.max(g.upperRail, g.portfolio) * 1.05;
  if (!(high > low)) return null;
  const x = (v: number) => 16 + (868 * (v - low)) / (high - low);
  const portfolio = x(g.portfolio);
  return {
    lower: x(g.lowerRail),
    upper: x(g.upperRail),
    portfolio,
    inside: g.portfolio >= g.lowerRail && g.portfolio <= g.upperRail,
    labelX: Math.min(824, Math.max(76, portfolio)),
  };
}

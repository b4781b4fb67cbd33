// The texts of the full report's strategy and household sections: the plan's settings,
// its spending policy and withdrawal order in words, and the rows made from the core's
// figures (accumulation years, the Roth comparison, the guardrails card, the family
// commitments). The layout is in fullReportStrategy.tsx.
import type { RuleCatalogEntry } from '../core/generated/health';
import type { Plan } from '../core/generated/plan';
import type {
  ReportAccumulationRow,
  ReportConversionYear,
  ReportFamilyCommitmentRow,
  ReportGuardrailCard,
  ReportIrmaaTierRow,
  ReportRailYear,
  ReportRothMetric,
} from '../core/generated/reports';
import { formatCurrency, formatCurrencyCompact, pdfPercent } from '../screens/results/format';

const whole = (v: number) => (Number.isFinite(v) ? formatCurrency(v) : '—');
const compact = (v: number) => (Number.isFinite(v) ? formatCurrencyCompact(v) : '—');

export interface LabelValue {
  label: string;
  value: string;
}

/** What the strategy and household sections print from the plan beyond the core's figures. */
export interface HouseholdReportInput {
  settings: LabelValue[];
  spendingPolicy: { name: string; description: string | null };
  withdrawal: WithdrawalBox;
  /** The rule catalogue, for the rules reference. */
  rules: RuleCatalogEntry[];
}

// ---- Plan settings ----

function vaLine(va: Plan['individuals'][number]['vaCoverage']): string {
  const copay = va.annualCopayTodayDollars > 0 ? `${whole(va.annualCopayTodayDollars)}/yr copay` : '$0 copay';
  const deferral =
    va.defersMedicarePartB && va.defersMedicarePartD
      ? 'defers Part B + Part D'
      : va.defersMedicarePartB
        ? 'defers Part B'
        : va.defersMedicarePartD
          ? 'defers Part D'
          : 'no Medicare deferral';
  return `group ${va.priorityGroup} · ${copay} · ${deferral}`;
}

/** The "Plan settings" rows, in the order the section prints them. */
export function planSettingsRows(plan: Plan): LabelValue[] {
  const s = plan.settings;
  const aca = s.acaSubsidy;
  const cobra = s.cobra;
  const covered = plan.individuals.filter((p) => p.vaCoverage.enabled);
  const rows: LabelValue[] = [
    { label: 'Display mode', value: s.displayMode },
    { label: 'UI theme', value: s.uiTheme },
    { label: 'Font size', value: s.fontSize },
    { label: 'First screen', value: s.firstScreen },
    { label: 'Monte Carlo', value: `${s.monteCarlo.nPaths} paths · σ=${pdfPercent(s.monteCarlo.stdDev)}` },
    {
      label: 'ACA subsidy',
      value: aca.enabled
        ? `Enabled · household ${aca.householdSize} · benchmark ${whole(aca.benchmarkPremiumMonthly)}/mo · ${aca.enhancedSubsidies ? 'ARP rules' : 'pre-ARP rules'}`
        : 'Disabled',
    },
    {
      label: 'COBRA bridge',
      value:
        cobra.enabled && cobra.months > 0
          ? `${cobra.months} months from ${cobra.startYear} · ${whole(cobra.monthlyPremiumTodayDollars)}/mo (today's $)`
          : 'Disabled',
    },
    {
      label: 'Pre-Medicare OOP',
      value:
        s.preMedicareOopAnnualTodayDollars > 0
          ? `${whole(s.preMedicareOopAnnualTodayDollars)} / yr (today's $)`
          : 'Not modeled',
    },
  ];
  if (covered.length === 0) rows.push({ label: 'VA medical coverage', value: 'No household members enrolled' });
  for (const p of covered) rows.push({ label: `VA — ${p.name.trim() || p.id}`, value: vaLine(p.vaCoverage) });
  rows.push({ label: 'Remote tax data import', value: s.taxDataImport.url.trim() || 'Bundled data only' });
  return rows;
}

// ---- Spending policy and withdrawal order ----

const POLICY_TEXT: Record<string, { name: string; description: string }> = {
  fixed: {
    name: 'Fixed budget',
    description: "The budget is fixed in today's dollars and inflation-escalated each year.",
  },
  fourPercentRule: {
    name: '4% Rule',
    description: 'Initial withdrawal = 4% of the retirement-year portfolio; subsequent years inflation-adjusted.',
  },
  vpw: {
    name: 'Variable Percentage Withdrawal (VPW)',
    description: 'Withdrawal rate adjusts each year based on remaining horizon and portfolio balance.',
  },
  guytonKlinger: {
    name: 'Guyton-Klinger guardrails',
    description:
      'Guardrails: spending rises or falls by a set percentage when the withdrawal rate drifts far enough from the rate you started retirement with, and holds flat after a losing year. See the Spending Guardrails section for your own trigger amounts.',
  },
  consumptionSmoothing: {
    name: 'Consumption smoothing (Living Standard)',
    description:
      'Spends the Essentials floor plus a level real discretionary standard every year, solved on the Living Standard screen.',
  },
};

export function spendingPolicyText(plan: Plan): { name: string; description: string | null } {
  const kind = plan.retirement.spendingPolicy.kind;
  return POLICY_TEXT[kind] ?? { name: kind, description: null };
}

export type WithdrawalBox =
  | { kind: 'fixedOrder'; title: string; order: string }
  | { kind: 'yearlyOverride'; title: string; order: string; overrides: { year: number; order: string }[] }
  | { kind: 'bracketTargeting'; title: string; fillThrough: string; primary: string; order: string };

/** A bucket order as printed: "1. Taxable   2. Traditional IRA". */
export function bucketOrderText(order: readonly string[], label: (bucket: string) => string): string {
  return order.map((b, i) => `${i + 1}. ${label(b)}`).join('   ');
}

/** The withdrawal strategy box; `label` gives a bucket's full label. */
export function withdrawalBox(plan: Plan, label: (bucket: string) => string): WithdrawalBox {
  const w = plan.retirement.withdrawalStrategy;
  switch (w.kind) {
    case 'fixedOrder':
      return { kind: 'fixedOrder', title: 'Fixed Order', order: bucketOrderText(w.order, label) };
    case 'yearlyOverride':
      return {
        kind: 'yearlyOverride',
        title: 'Fixed Order with Per-Year Overrides',
        order: bucketOrderText(w.default, label),
        overrides: w.overrides.map((o) => ({ year: o.year, order: o.order.map(label).join(' → ') })),
      };
    case 'bracketTargeting':
      return {
        kind: 'bracketTargeting',
        title: 'Bracket Targeting',
        fillThrough: `${Math.round(w.fillThroughRate * 100)}%`,
        primary: label(w.primarySource),
        order: bucketOrderText(w.thenOrder, label),
      };
  }
}

// ---- Accumulation ----

export const plural = (n: number, one: string) => `${n} ${one}${n === 1 ? '' : 's'}`;

/** A year's row; the withdrawn column only when some year drew on the accounts. */
export function accumulationCells(r: ReportAccumulationRow, withWithdrawn = false): string[] {
  return [
    String(r.year),
    whole(r.contributions),
    whole(r.surplusReinvested),
    ...(withWithdrawn ? [whole(r.withdrawn)] : []),
    whole(r.growth),
    ...r.balances.map(whole),
    whole(r.endingTotal),
  ];
}

// ---- Roth conversions ----

/** "+$1,234" or "−$1,234" (a true minus sign); on the years row "+1 yr". */
export function rothDifferenceText(m: Pick<ReportRothMetric, 'difference' | 'inYears'>): string {
  const sign = m.difference >= 0 ? '+' : '−';
  const size = Math.abs(m.difference);
  return m.inYears ? `${sign}${size} yr` : `${sign}${whole(size)}`;
}

export function rothMetricCells(m: ReportRothMetric): string[] {
  const value = (v: number) => (m.inYears ? `${v} yrs` : whole(v));
  return [m.label, value(m.baseline), value(m.plan), rothDifferenceText(m)];
}

export function irmaaTierCells(t: ReportIrmaaTierRow): string[] {
  const range =
    t.magiMax === null
      ? `Tier ${t.tier} — Over ${whole(t.magiMin)}`
      : `Tier ${t.tier} — ${whole(t.magiMin)} – ${whole(t.magiMax)}`;
  return [range, `${whole(t.partBMonthly)}/mo`, t.tier === 1 ? 'Standard rate' : `+${whole(t.extraAnnual)}/yr`];
}

export function conversionYearCells(y: ReportConversionYear): string[] {
  return [String(y.year), String(y.age), whole(y.amount), whole(y.magi), y.irmaaTier > 1 ? `Tier ${y.irmaaTier}` : '—'];
}

// ---- Spending guardrails ----

const money = (v: number) => `$${Math.round(v).toLocaleString('en-US')}`;
const rate = (v: number) => (v * 100).toFixed(2);

/** The card's four January steps. */
export function guardrailSteps(card: ReportGuardrailCard): string[] {
  const pct = Math.round(card.adjustmentPct * 100);
  return [
    'Look up your total investment balance — every account the plan counts as invested, added together.',
    `Below ${money(card.chosen.lowerRailPortfolio)}? Cut your spending by ${pct}%, to ${money(card.chosen.cutMonthly)} a month.`,
    `Above ${money(card.chosen.upperRailPortfolio)}? You may raise it by ${pct}%, to ${money(card.chosen.raisedMonthly)} a month.`,
    `In between? Increase this year's spending by inflation and do nothing else — unless last year LOST money and the increase would push your withdrawal rate above ${rate(card.initialRate)}%. If both are true, hold your spending flat this year instead. You do not make that increase up later.`,
  ];
}

/** The line under the steps: the year's spending and rates, and which year the rails are for. */
export function guardrailSummary(card: ReportGuardrailCard): string {
  const line = `For ${card.year}, spending ${money(card.chosen.plannedMonthly)} a month. Between the rails you would be at a ${rate(card.currentRate)}% withdrawal rate against the ${rate(card.initialRate)}% you started with.`;
  return card.isThisYear
    ? line
    : `${line} These are the rails for ${card.year}, the first year of the projection — not for today.`;
}

export function railCells(r: ReportRailYear): string[] {
  return [
    String(r.year),
    money(r.lowerRailPortfolio),
    money(r.upperRailPortfolio),
    money(r.plannedMonthly),
    money(r.cutMonthly),
    money(r.raisedMonthly),
  ];
}

// ---- Family commitments ----

export function familyCommitmentCells(r: ReportFamilyCommitmentRow): string[] {
  return [
    r.name,
    r.kind,
    `${r.startYear}–${r.endYear}`,
    whole(r.annualCostTodayDollars),
    pdfPercent(r.inflationRate),
    r.fundingSource,
  ];
}

export { compact as strategyCompact, whole as strategyWhole };

// Pure pieces of the long-term-care room: new care scenarios, the edits a scenario
// card makes, and the texts of the funding comparison's table. Every figure comes
// from the core; these only shape and print what it returned.
import type { LtcScenario } from '../../core/generated/plan';

/** A new care scenario as the "+ Add scenario" action appends it. */
export function newLtcScenario(nowMs: number, id = `ltc-${nowMs}`): LtcScenario {
  return {
    id,
    description: '',
    enabled: true,
    forIndividual: 'primary',
    startAge: 82,
    durationYears: 3,
    annualCostTodayDollars: 120000,
    costInflationRate: 0.05,
    monthlyInsuranceBenefit: 0,
    eliminationPeriodDays: 0,
    benefitInflationRider: null,
    insuranceLifetimeMaxBenefit: null,
    medicaidBackstop: false,
    partnershipQualified: false,
  };
}

/** Home care, assisted living and a nursing home, one after the other, sharing one time stamp. */
export function multiStageProgression(nowMs: number): LtcScenario[] {
  const stages: Array<[string, number, number, number]> = [
    ['Home care', 80, 3, 80000],
    ['Assisted living', 83, 3, 100000],
    ['Nursing home', 86, 2, 125000],
  ];
  return stages.map(([description, startAge, durationYears, annualCostTodayDollars], i) => ({
    ...newLtcScenario(nowMs, `ltc-${nowMs}-${i + 1}`),
    description,
    startAge,
    durationYears,
    annualCostTodayDollars,
  }));
}

/**
 * A whole-number field of a scenario card: a blank entry keeps what was there (a blank
 * start age must not silently move a care event), anything else is rounded and held
 * to the field's range.
 */
export function wholeInRange(entry: number | null, previous: number, min: number, max: number): number {
  if (entry === null || !Number.isFinite(entry)) return previous;
  return Math.min(max, Math.max(min, Math.round(entry)));
}

/** A whole-number field of a care scenario card. */
export type ScenarioWholeField = 'startAge' | 'durationYears';

const WHOLE_RANGES: Record<ScenarioWholeField, [number, number]> = {
  startAge: [50, 110],
  durationYears: [1, 20],
};

/** The scenario after an entry in one of its whole-number fields; a blank keeps the value it had. */
export function withWholeEntry(scenario: LtcScenario, field: ScenarioWholeField, entry: number | null): LtcScenario {
  const [min, max] = WHOLE_RANGES[field];
  return { ...scenario, [field]: wholeInRange(entry, scenario[field], min, max) };
}

const WHOLE = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });

/** "$12,345": whole dollars with separators. */
export function money(amount: number): string {
  const rounded = Math.round(amount);
  return `${rounded < 0 ? '-' : ''}$${WHOLE.format(Math.abs(rounded))}`;
}

/** "$1,234/mo" from a yearly figure. */
export function perMonth(annual: number): string {
  return `${money(annual / 12)}/mo`;
}

export interface LegacyFigure {
  grossTodayDollars: number;
  netTodayDollars: number;
  estateTaxTodayDollars: number;
}

/** A legacy cell: "—", "nothing left", the gross, or "<gross> (<net> net)" when estate tax applies. */
export function legacyText(legacy: LegacyFigure | null | undefined): string {
  if (!legacy) return '—';
  if (legacy.grossTodayDollars <= 0) return 'nothing left';
  if (!(legacy.estateTaxTodayDollars > 0)) return money(legacy.grossTodayDollars);
  return `${money(legacy.grossTodayDollars)} (${money(legacy.netTodayDollars)} net)`;
}

/** A standard cell: `zero` when the plan funds nothing above essentials, else "$x/mo". */
export function standardText(annual: number | null | undefined, zero: string): string {
  if (annual === null || annual === undefined) return '—';
  return annual > 0 ? perMonth(annual) : zero;
}

/** "Compare these <n> options" (one column reads "Compare this option"). */
export function compareButtonText(columns: number): string {
  return columns === 1 ? 'Compare this option' : `Compare these ${columns} options`;
}

/** A rate as a percentage to one decimal place without a trailing zero: 0.05 → "5", 0.055 → "5.5". */
export function rateText(rate: number): string {
  return String(Math.round(rate * 1000) / 10);
}

/** One column of the market run: a change to the comparison's run options. */
export interface MarketBand {
  label: string;
  returnDeltaPct?: number;
  careYearCrashPct?: number;
}

/** The four markets in the order they are run: bad, as planned, good, and a crash as care starts. */
export function marketBands(stepPct: number, crashPct: number): MarketBand[] {
  return [
    { label: 'Bad market', returnDeltaPct: -stepPct },
    { label: 'As planned' },
    { label: 'Good market', returnDeltaPct: stepPct },
    { label: 'Crash as care starts', careYearCrashPct: crashPct },
  ];
}

/** The sentence over the market table: the size of the return step and what it is measured against. */
export function marketSentence(bands: {
  stepPct: number;
  moderate: number;
  accountRateRange: { min: number; max: number } | null;
}): string {
  const range = bands.accountRateRange;
  const accounts = !range
    ? ''
    : range.min === range.max
      ? ` (${rateText(range.min)}% in this plan)`
      : ` (${rateText(range.min)}%–${rateText(range.max)}% across this plan's accounts)`;
  return (
    `Spending each option could sustain if every investment account earned ${(bands.stepPct * 100).toFixed(1)} ` +
    `points less or more a year than its own assumed return${accounts} — one standard error of a long-run average ` +
    `either side of it, at this plan’s ${(bands.moderate * 100).toFixed(1)}% default return and its own volatility.`
  );
}

interface MarketCellResult {
  infeasible: boolean;
  standardWithCare: number;
  legacyAfterCare: LegacyFigure;
  legacyAfterCareWithSurvivor?: LegacyFigure | null;
}

/** A market cell: "Cannot fund it", or the standard with care and what is left (the survivor's legacy for a couple). */
export function marketCell(r: MarketCellResult | undefined, couple: boolean): { figure: string; left: string | null } {
  if (!r) return { figure: '—', left: null };
  if (r.infeasible) return { figure: 'Cannot fund it', left: null };
  const legacy = couple ? r.legacyAfterCareWithSurvivor : r.legacyAfterCare;
  const left = !legacy ? null : legacy.grossTodayDollars <= 0 ? 'nothing left' : `${legacyText(legacy)} left`;
  return { figure: perMonth(r.standardWithCare), left };
}

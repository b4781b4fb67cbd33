// The survivor protection screen's words around the core's need curves: each person's
// peak and the age it falls at, the headline figures, the meeting summary, the premium
// lines and the chart's rows; and the two plan edits (record a recommendation, undo
// it) as functions of the current plan. Every figure comes from the core.
import type { VelCore } from '../../core';
import type { Plan } from '../../core/generated/plan';
import { adoptTermCover, undoTermCoverAdoption } from '../../core/insurance';
import type { AdoptTermCoverRequestInput } from '../../core/insurance';
import type { ContingencyResult, NeedCurve } from '../../workers/contingency';
import { formatCurrency, formatCurrencyCompact } from '../results/format';

export type Insured = 'primary' | 'spouse';
export const INSURED: readonly Insured[] = ['primary', 'spouse'];
export const TERM_LENGTHS = [10, 15, 20, 30] as const;

/** The person's name, or "Primary" / "Spouse" when it is blank. */
export function personLabel(plan: Plan, id: Insured): string {
  const name = plan.individuals.find((p) => p.id === id)?.name?.trim();
  return name || (id === 'primary' ? 'Primary' : 'Spouse');
}

/** The curve's largest recommended face; 0 without a curve. */
export function peakOf(curve: NeedCurve | null | undefined): number {
  return curve?.peakFaceToday ?? 0;
}

/** The death age of the first point that reaches the peak, or null. */
export function peakAge(curve: NeedCurve | null | undefined): number | null {
  if (!curve) return null;
  return curve.points.find((p) => p.recommendedFaceToday === curve.peakFaceToday)?.deathAge ?? null;
}

/** The decision view's headline for one person's curve. */
export function peakFigure(curve: NeedCurve): { figure: string; detail: string } {
  const peak = peakOf(curve);
  if (!(peak > 0)) return { figure: 'None needed', detail: 'no additional cover at any death age on this curve' };
  const age = peakAge(curve);
  return {
    figure: formatCurrency(peak),
    detail: age !== null ? `if death happens at age ${age}` : 'at the worst death age on this curve',
  };
}

/** What "Add to meeting" records: each person with a need, joined by "; ". */
export function pinSummary(plan: Plan, result: ContingencyResult): string {
  return INSURED.flatMap((id) => {
    const curve = result[id];
    const peak = peakOf(curve);
    if (!(peak > 0)) return [];
    const age = peakAge(curve);
    const at = age !== null ? `, peaking if death occurs at age ${age}` : '';
    return [`${personLabel(plan, id)}: up to ${formatCurrency(peak)} of cover needed${at}`];
  }).join('; ');
}

/** One line of the indicative premium panel; `premium` is the monthly estimate or null. */
export function premiumLine(name: string, peak: number, term: number, age: number, premium: number | null): string {
  if (!(peak > 0)) return `${name}: no additional coverage needed at the peak.`;
  const face = formatCurrencyCompact(peak);
  if (premium === null)
    return `${name}: ${face} of ${term}-year term — no published rate for issue age ${age}. Get a quote.`;
  return `${name}: ${face} of ${term}-year term ≈ ${formatCurrency(premium)}/mo (estimate)`;
}

export interface NeedChartRow {
  deathAge: number;
  need: number | null;
  inForce: number;
  infeasible: boolean;
}

/** The chart's rows: a year already short with both alive leaves a gap in the need line. */
export function needChartRows(curve: NeedCurve): NeedChartRow[] {
  return curve.points.map((p) => ({
    deathAge: p.deathAge,
    need: p.shortfallBeforeDeathYear !== null ? null : Math.round(p.recommendedFaceToday),
    inForce: p.inForceFaceToday,
    infeasible: p.shortfallInfeasible,
  }));
}

/** The notes under a need chart. */
export function needChartNotes(curve: NeedCurve): string[] {
  const notes: string[] = [];
  const short = curve.points
    .map((p) => p.shortfallBeforeDeathYear)
    .filter((y): y is number => y !== null)
    .sort((a, b) => a - b)[0];
  if (short !== undefined) notes.push(`Short in ${short} with both alive — a spending question, not insurance.`);
  if (curve.points.some((p) => p.shortfallInfeasible))
    notes.push(
      "Red points hit the search ceiling without funding the target — the true need there is at least what's shown, possibly more.",
    );
  return notes;
}

/** The dialog's face field: whole or two-decimal dollars, negatives as 0, never blank. */
export function faceFromField(value: number | null, previous: number): number {
  if (value === null || !Number.isFinite(value)) return previous;
  return Math.max(0, Math.round(value * 100) / 100);
}

/** Records the recommendation: a function of the current plan for `updatePlan`. */
export function adoptEdit(core: VelCore, request: AdoptTermCoverRequestInput, now: string): (plan: Plan) => Plan {
  return (plan) => adoptTermCover(core, plan, request, now);
}

/** Undoes the person's latest recommendation: a function of the current plan for `updatePlan`. */
export function undoEdit(core: VelCore, insured: Insured): (plan: Plan) => Plan {
  return (plan) => undoTermCoverAdoption(core, plan, insured);
}

/** The check-up's quick cover estimate, read from both spouses' coarse curves. */
export interface CoverEstimate {
  /** One line per person when any peak is above 0, else null. */
  needs: Array<{ who: string; amount: string }> | null;
  /** The earliest year the plan falls short with both alive, if any. */
  shortfallYear: number | null;
  /** Whether some shown amount is the largest sum the search proved was not enough. */
  atCeiling: boolean;
}

export function coverEstimate(plan: Plan, result: ContingencyResult): CoverEstimate {
  const curves = INSURED.map((id) => result[id]);
  const years = curves.flatMap((c) => c?.points.map((p) => p.shortfallBeforeDeathYear) ?? []);
  const shortfalls = years.filter((y): y is number => y !== null);
  const shortfallYear = shortfalls.length ? Math.min(...shortfalls) : null;
  let atCeiling = false;
  const anyNeed = curves.some((c) => peakOf(c) > 0);
  const needs = !anyNeed
    ? null
    : INSURED.map((id, i) => {
        const curve = result[id];
        const peak = peakOf(curve);
        const ceiling =
          peak > 0 && !!curve?.points.some((p) => p.recommendedFaceToday === peak && p.shortfallInfeasible);
        if (ceiling) atCeiling = true;
        const name = plan.individuals.find((p) => p.id === id)?.name?.trim() || (i === 0 ? 'the first' : 'the second');
        const amount =
          peak <= 0
            ? 'nothing more than you already hold'
            : ceiling
              ? `more than ${formatCurrency(peak)}`
              : formatCurrency(peak);
        return { who: name, amount };
      });
  return { needs, shortfallYear, atCeiling };
}

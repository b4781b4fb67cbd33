// The Scenario Workroom's net-worth chart laid out: the plan's and the scenario's
// year-end net worth on one scale, the changes pinned to their years, the first
// shortfall and the year a click selects.
export const OUTCOME = { width: 980, height: 390, top: 82, right: 18, bottom: 34, left: 70 } as const;
export const OUTCOME_PLOT = {
  width: OUTCOME.width - OUTCOME.left - OUTCOME.right,
  height: OUTCOME.height - OUTCOME.top - OUTCOME.bottom,
};

export interface YearValue {
  year: number;
  value: number;
}

export interface OutcomeScale {
  first: number;
  last: number;
  bottom: number;
  top: number;
  x: (year: number) => number;
  y: (value: number) => number;
  /** Grid values from the top of the scale to its bottom (only 0 when every value is under a dollar). */
  grid: number[];
}

/** One scale for both series: from the smaller of 0 and every value to the larger of 1 and every value, padded. */
export function outcomeScale(
  plan: readonly YearValue[],
  scenario: readonly YearValue[],
  fallbackYear: number,
): OutcomeScale {
  const first = plan.length > 0 ? plan[0].year : fallbackYear;
  const last = plan.length > 0 ? plan[plan.length - 1].year : fallbackYear;
  const values = [...plan, ...scenario].map((p) => p.value);
  const low = Math.min(0, ...values);
  const high = Math.max(1, ...values);
  const pad = Math.max(0.08 * (high - low), 1);
  const bottom = low < 0 ? low - pad : low;
  const top = high + pad;
  const x = (year: number) => OUTCOME.left + ((year - first) / Math.max(1, last - first)) * OUTCOME_PLOT.width;
  const y = (value: number) => OUTCOME.top + ((top - value) / (top - bottom)) * OUTCOME_PLOT.height;
  const grid = values.some((v) => Math.abs(v) >= 1) ? [0, 1, 2, 3, 4].map((i) => top - ((top - bottom) * i) / 4) : [0];
  return { first, last, bottom, top, x, y, grid };
}

/** The scenario's value for each of the plan's years; the plan's own where the scenario lacks the year. */
export function alignScenario(plan: readonly YearValue[], scenario: readonly YearValue[]): YearValue[] {
  const byYear = new Map(scenario.map((p) => [p.year, p.value]));
  return plan.map((p) => ({ year: p.year, value: byYear.get(p.year) ?? p.value }));
}

/**
 * A pinned change's band: from its start (not before the first year) to its end + 1, or
 * its start year when it lasts one year (not after the last year), at least 5 wide; null
 * when it lies wholly outside the plan's years.
 */
export function changeBand(
  scale: OutcomeScale,
  startYear: number,
  endYear: number,
): { x: number; width: number; startX: number; endX: number | null } | null {
  if (endYear < scale.first || startYear > scale.last) return null;
  const from = Math.max(startYear, scale.first);
  const to = Math.min(endYear > startYear ? endYear + 1 : startYear, scale.last);
  const x = scale.x(from);
  const width = Math.max(5, scale.x(to) - x);
  return { x, width, startX: x, endX: endYear > startYear ? scale.x(Math.min(endYear, scale.last)) : null };
}

/** The centre of a change's 172-wide label box, kept 86 from each side of the plot. */
export function labelCentre(band: { x: number; width: number }): number {
  const centre = band.x + band.width / 2;
  return Math.min(OUTCOME.left + OUTCOME_PLOT.width - 86, Math.max(OUTCOME.left + 86, centre));
}

/** The scenario year nearest its terminal year, the earliest on a tie. */
export function nearestYear(years: readonly number[], target: number): number | null {
  let best: number | null = null;
  for (const y of years) if (best === null || Math.abs(y - target) < Math.abs(best - target)) best = y;
  return best;
}

/** The year a click at `offsetX` (canvas units) selects: the plot fraction clamped to 0..1, to the nearest year. */
export function yearAtClick(scale: OutcomeScale, offsetX: number): number {
  const fraction = Math.min(1, Math.max(0, (offsetX - OUTCOME.left) / OUTCOME_PLOT.width));
  return Math.round(scale.first + fraction * (scale.last - scale.first));
}

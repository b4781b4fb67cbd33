// The words and small figures of the plan-model settings screen, from the plan's own
// values.
import type { RateSchedule } from '../../core/generated/plan';

/** A fraction as a percentage with one decimal: 0.065 → "6.5%", 0.0725 → "7.2%". */
export function percentText(fraction: number): string {
  return `${(fraction * 100).toFixed(1)}%`;
}

export function constantRate(schedule: RateSchedule): number | null {
  return schedule.kind === 'constant' ? schedule.ratePerYear : null;
}

export function planEndYear(startYear: number, horizonYears: number): number {
  return startYear + horizonYears - 1;
}

/** Return less inflation, only when both are constant. */
export function realReturn(targetReturn: RateSchedule, inflation: RateSchedule): number | null {
  const r = constantRate(targetReturn);
  const i = constantRate(inflation);
  return r === null || i === null ? null : r - i;
}

export function rateWarnings(targetReturn: RateSchedule, inflation: RateSchedule): string[] {
  const out: string[] = [];
  const i = constantRate(inflation);
  if (i !== null && i > 0.04) out.push('Inflation above 4%');
  const real = realReturn(targetReturn, inflation);
  if (real !== null && real < 0) out.push('Negative real return');
  return out;
}

/** "2031" or "2031–2040": a segment's calendar years, up to the next segment or the horizon's last year. */
export function segmentYears(startYear: number, horizon: number, starts: number[], index: number): string {
  const first = startYear + starts[index];
  const last = index + 1 < starts.length ? startYear + starts[index + 1] - 1 : startYear + horizon - 1;
  return last > first ? `${first}–${last}` : `${first}`;
}

export const ASSET_CLASS_DEFAULT_RATES = { stocks: 0.075, bonds: 0.04, cash: 0.02 } as const;
export const ASSET_CLASS_DEFAULT_VOLATILITY = { stocks: 0.18, bonds: 0.06, cash: 0.01 } as const;
export type AssetClass = keyof typeof ASSET_CLASS_DEFAULT_RATES;
export const ASSET_CLASSES: readonly { key: AssetClass; label: string }[] = [
  { key: 'stocks', label: 'Stocks' },
  { key: 'bonds', label: 'Bonds' },
  { key: 'cash', label: 'Cash' },
];

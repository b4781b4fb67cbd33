// The guardrails workspace's drawing helpers: where a marker sits on a rail track, the
// money texts, and the scenario pad's range and starting positions.
import type { GuardrailReading } from '../../core/guardrails';

export const GUARDRAIL_VIEWS = [
  { key: 'today', label: 'Where you stand' },
  { key: 'choices', label: 'Explore spending choices' },
  { key: 'stress', label: 'See difficult markets' },
] as const;
export type GuardrailView = (typeof GUARDRAIL_VIEWS)[number]['key'];

/** A marker's percent position between `lo` and `hi`, kept on the track (3..97). */
export function railTrackPosition(value: number, lo: number, hi: number): number {
  const span = hi - lo;
  if (!(span > 0)) return 50;
  return Math.min(97, Math.max(3, ((value - lo) / span) * 100));
}

const GROUPED = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });

/** Whole US dollars with digit grouping: "$4,500". */
export function usd(amount: number): string {
  return `$${GROUPED.format(Math.round(amount))}`;
}

/** A portfolio value on a track: "$1.25m", "$850k", "$900". */
export function compactUsd(amount: number): string {
  if (Math.abs(amount) >= 1_000_000) return `$${(amount / 1_000_000).toFixed(2)}m`;
  if (Math.abs(amount) >= 1_000) return `$${Math.round(amount / 1_000)}k`;
  return `$${Math.round(amount)}`;
}

/** A fraction as a whole percent: "7%". */
export function wholePct(share: number): string {
  return `${Math.round(share * 100)}%`;
}

export interface PadRange {
  lo: number;
  hi: number;
  lowerMax: number;
  upperMax: number;
}

/** The pad's ranges: spending between the trigger spends (±20 % without them). */
export function padRange(r: GuardrailReading): PadRange {
  return {
    lo: r.spendAtRaiseMonthly ?? Math.round(r.plannedMonthly * 0.8),
    hi: r.spendAtCutMonthly ?? Math.round(r.plannedMonthly * 1.2),
    lowerMax: Math.max(100, Math.round(r.plannedMonthly * 0.3)),
    upperMax: Math.max(100, Math.round(r.plannedMonthly * 0.4)),
  };
}

export interface StartingPosition {
  key: 'cushion' | 'balanced' | 'income' | 'fixed';
  label: string;
  monthly: number;
  note: string;
  tone: 'healthy' | 'current' | 'warning' | 'neutral';
}

export function startingPositions(r: GuardrailReading): StartingPosition[] {
  const { lo, hi } = padRange(r);
  const planned = r.plannedMonthly;
  return [
    {
      key: 'cushion',
      label: 'More cushion',
      monthly: Math.round(lo + (planned - lo) * 0.5),
      note: 'More room before a cut',
      tone: 'healthy',
    },
    {
      key: 'balanced',
      label: 'Balanced',
      monthly: r.targetMonthly ?? planned,
      note: r.targetMonthly === null ? "Today's plan" : 'The level the rails steer to',
      tone: 'current',
    },
    {
      key: 'income',
      label: 'More income now',
      monthly: Math.round(planned + (hi - planned) * 0.5),
      note: 'Less room before a cut',
      tone: 'warning',
    },
    {
      key: 'fixed',
      label: 'Fixed lifestyle',
      monthly: planned,
      note: 'A different policy, not a safer version of this one',
      tone: 'neutral',
    },
  ];
}

/** A starting position is highlighted while it lies within $25 of the pad's spending. */
export function positionHighlighted(position: StartingPosition, spending: number): boolean {
  return Math.abs(position.monthly - spending) < 25;
}

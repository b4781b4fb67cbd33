// The quick edit's "Across the plan" line: where each point of a figure's yearly trend
// sits on a small canvas, which stretch lies inside the record's own years, and the
// sentence a screen reader hears.
import { formatCurrency } from '../results/format';

export const SPARK = { width: 440, height: 84, left: 4, right: 4, top: 8, bottom: 15 } as const;

export interface TrendPoint {
  year: number;
  amount: number;
}

export interface TrendSpan {
  start: number;
  stop: number | null;
}

export interface SparkRun {
  /** `in` inside the record's years (or the whole line without a span), else before or after them. */
  part: 'in' | 'before' | 'after';
  path: string;
}

export interface SparkGeometry {
  runs: SparkRun[];
  /** Grey stretches outside the record's years, with a divider at their inner edge. */
  shades: { x: number; width: number; edge: number }[];
  /** The zero line's height, drawn only when no value is negative. */
  zeroY: number | null;
  marker: { x: number; y: number } | null;
  top: number;
}

const px = (v: number) => Math.round(v * 100) / 100;

/** Null with fewer than two points. */
export function sparklineGeometry(
  points: readonly TrendPoint[],
  span: TrendSpan | null,
  selectedYear: number,
): SparkGeometry | null {
  if (points.length < 2) return null;
  const values = points.map((p) => p.amount);
  const low = Math.min(0, ...values);
  const high = Math.max(1, ...values);
  const plotW = SPARK.width - SPARK.left - SPARK.right;
  const plotH = SPARK.height - SPARK.top - SPARK.bottom;
  const xAt = (i: number) => px(SPARK.left + (i / (points.length - 1)) * plotW);
  const yAt = (v: number) => px(SPARK.top + ((high - v) / (high - low)) * plotH);
  const partOf = (year: number): SparkRun['part'] => {
    if (!span) return 'in';
    if (year < span.start) return 'before';
    if (span.stop !== null && year > span.stop) return 'after';
    return 'in';
  };

  const runs: SparkRun[] = [];
  let current: { part: SparkRun['part']; xy: string[] } | null = null;
  const close = () => {
    if (current && current.xy.length >= 2) runs.push({ part: current.part, path: `M${current.xy.join('L')}` });
  };
  points.forEach((p, i) => {
    const part = partOf(p.year);
    if (!current || current.part !== part) {
      close();
      current = { part, xy: [] };
    }
    current.xy.push(`${xAt(i)},${yAt(p.amount)}`);
  });
  close();

  const shades: SparkGeometry['shades'] = [];
  if (span) {
    const firstIn = points.findIndex((p) => partOf(p.year) === 'in');
    const before = points.filter((p) => p.year < span.start).length;
    if (before > 0) {
      const edge = firstIn >= 0 ? xAt(firstIn) : SPARK.width - SPARK.right;
      shades.push({ x: SPARK.left, width: px(edge - SPARK.left), edge });
    }
    const afterFrom = points.findIndex((p) => span.stop !== null && p.year > span.stop);
    if (afterFrom > 0) {
      const edge = xAt(afterFrom - 1);
      shades.push({ x: edge, width: px(SPARK.width - SPARK.right - edge), edge });
    }
  }

  const at = points.findIndex((p) => p.year === selectedYear);
  return {
    runs,
    shades,
    zeroY: low < 0 ? null : yAt(0),
    marker: at >= 0 ? { x: xAt(at), y: yAt(points[at].amount) } : null,
    top: high,
  };
}

/** What the line says, for its accessible title. */
export function sparklineTitle(
  label: string,
  points: readonly TrendPoint[],
  span: TrendSpan | null,
  selectedYear: number,
): string {
  const first = points[0];
  const last = points[points.length - 1];
  let text = `${label} across the plan, ${formatCurrency(first.amount)} in ${first.year} to ${formatCurrency(last.amount)} in ${last.year}`;
  if (span) text += `, from ${span.start}${span.stop !== null ? ` to ${span.stop}` : ''}`;
  const selected = points.find((p) => p.year === selectedYear);
  if (selected) text += `. ${formatCurrency(selected.amount)} in ${selectedYear}, the year shown.`;
  return text;
}

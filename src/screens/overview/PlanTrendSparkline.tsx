// A figure's yearly trend across the plan, drawn small in the quick-edit panel, with the
// years outside its record's own span greyed and the year shown marked.
import { formatCurrency } from '../results/format';
import { SPARK, sparklineGeometry, sparklineTitle, type TrendPoint, type TrendSpan } from './sparkline';

export function PlanTrendSparkline({
  label,
  points,
  span,
  year,
}: {
  label: string;
  points: TrendPoint[];
  span: TrendSpan | null;
  year: number;
}) {
  const g = sparklineGeometry(points, span, year);
  if (!g) return null;
  const title = sparklineTitle(label, points, span, year);
  return (
    <svg
      viewBox={`0 0 ${SPARK.width} ${SPARK.height}`}
      preserveAspectRatio="none"
      className="block h-20 w-full"
      role="img"
      aria-label={title}
      data-testid="zazeraz-sparkline"
    >
      <title>{title}</title>
      {g.shades.map((s, i) => (
        <g key={i}>
          <rect
            x={s.x}
            y={SPARK.top}
            width={s.width}
            height={SPARK.height - SPARK.top - SPARK.bottom}
            fill="#e2e8f0"
            opacity={0.55}
          />
          <line
            x1={s.edge}
            x2={s.edge}
            y1={SPARK.top}
            y2={SPARK.height - SPARK.bottom}
            stroke="#94a3b8"
            strokeWidth={1}
          />
        </g>
      ))}
      {g.zeroY !== null && (
        <line
          x1={SPARK.left}
          x2={SPARK.width - SPARK.right}
          y1={g.zeroY}
          y2={g.zeroY}
          stroke="#cbd5e1"
          strokeWidth={1}
        />
      )}
      {g.runs.map((r, i) =>
        r.part === 'in' ? (
          <path key={i} d={r.path} fill="none" stroke="#2563eb" strokeWidth={2.2} />
        ) : (
          <path key={i} d={r.path} fill="none" stroke="#94a3b8" strokeWidth={1.5} strokeDasharray="3 3" />
        ),
      )}
      {g.marker && (
        <g>
          <line
            x1={g.marker.x}
            x2={g.marker.x}
            y1={SPARK.top}
            y2={SPARK.height - SPARK.bottom}
            stroke="#0f172a"
            strokeWidth={1}
          />
          <circle cx={g.marker.x} cy={g.marker.y} r={3} fill="#0f172a" />
        </g>
      )}
      <text x={SPARK.left} y={SPARK.top + 2} fontSize={10} fill="#475569" dominantBaseline="hanging">
        {formatCurrency(g.top)}
      </text>
      <text x={SPARK.left} y={SPARK.height - 2} fontSize={10} fill="#475569">
        {points[0].year}
      </text>
      <text x={SPARK.width - SPARK.right} y={SPARK.height - 2} fontSize={10} fill="#475569" textAnchor="end">
        {points[points.length - 1].year}
      </text>
    </svg>
  );
}

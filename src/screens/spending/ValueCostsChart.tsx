// The two-axis chart of assets that wear out: each asset's value as a shaded area on the
// left axis, its yearly costs as lines on the right, the retirement year marked. The
// vehicle chart and the rental value chart both draw it; the rows come from the core.
import {
  Area,
  CartesianGrid,
  ComposedChart,
  Legend,
  Line,
  ReferenceLine,
  ResponsiveContainer,
  Tooltip,
  XAxis,
  YAxis,
} from 'recharts';
import { formatAxisDollars, useChartFontScale } from '../../components';

/** One series: the row key it reads and its colour. */
export interface ChartSeries {
  key: string;
  color: string;
}

/** A cost line on the right axis. */
export interface CostSeries extends ChartSeries {
  /** A smoothed curve rather than straight segments. */
  smooth?: boolean;
  dashed?: boolean;
  strokeWidth?: number;
  connectNulls?: boolean;
}

/** A horizontal marker on the value axis (a cost basis). */
export interface ValueMarker {
  key: string;
  y: number;
  color: string;
  label: string;
}

export function ValueCostsChart({
  rows,
  valueAxis,
  costAxis,
  retirementYear,
  values,
  costs,
  markers = [],
  formatTooltip,
}: {
  rows: readonly Record<string, number | null>[];
  valueAxis: string;
  costAxis: string;
  retirementYear: number;
  values: readonly ChartSeries[];
  costs: readonly CostSeries[];
  markers?: readonly ValueMarker[];
  formatTooltip: (value: unknown, name: string) => string;
}) {
  const font = useChartFontScale();
  return (
    <div style={{ height: 360 }}>
      <ResponsiveContainer width="100%" height="100%">
        <ComposedChart
          data={rows as Record<string, number | null>[]}
          margin={{ top: 16, right: 8, bottom: 0, left: 8 }}
        >
          <CartesianGrid strokeDasharray="3 3" stroke="var(--chart-grid)" />
          <XAxis dataKey="year" interval="preserveStartEnd" tick={{ fontSize: font.tick(11) }} />
          <YAxis
            yAxisId="value"
            tickFormatter={formatAxisDollars}
            width={font.yWidth(60)}
            tick={{ fontSize: font.tick(11) }}
            label={{ value: valueAxis, angle: -90, position: 'insideLeft', fontSize: font.tick(11) }}
          />
          <YAxis
            yAxisId="costs"
            orientation="right"
            tickFormatter={formatAxisDollars}
            width={font.yWidth(56)}
            tick={{ fontSize: font.tick(11) }}
            label={{ value: costAxis, angle: 90, position: 'insideRight', fontSize: font.tick(11) }}
          />
          <Tooltip formatter={(v, name) => formatTooltip(v, String(name))} />
          <Legend iconSize={10} wrapperStyle={{ fontSize: font.legend(11) }} />
          <ReferenceLine
            yAxisId="value"
            x={retirementYear}
            stroke="#64748b"
            strokeDasharray="4 4"
            label={{ value: 'Retirement', position: 'insideTopRight', fontSize: font.tick(10) }}
          />
          {markers.map((m) => (
            <ReferenceLine
              key={m.key}
              yAxisId="value"
              y={m.y}
              stroke={m.color}
              strokeDasharray="2 4"
              label={{ value: m.label, position: 'insideBottomLeft', fontSize: font.tick(10) }}
            />
          ))}
          {values.map((s, i) => (
            <Area
              key={`${i}-${s.key}`}
              yAxisId="value"
              type="monotone"
              dataKey={s.key}
              stroke={s.color}
              fill={s.color}
              fillOpacity={0.15}
              connectNulls={false}
              isAnimationActive={false}
            />
          ))}
          {costs.map((s, i) => (
            <Line
              key={`${i}-${s.key}`}
              yAxisId="costs"
              type={s.smooth ? 'monotone' : 'linear'}
              dataKey={s.key}
              stroke={s.color}
              strokeWidth={s.strokeWidth ?? 1}
              strokeDasharray={s.dashed ? '5 4' : undefined}
              dot={false}
              connectNulls={s.connectNulls ?? false}
              isAnimationActive={false}
            />
          ))}
        </ComposedChart>
      </ResponsiveContainer>
    </div>
  );
}

// House and rental property values over the projection, with sale markers.
import {
  CartesianGrid,
  Legend,
  Line,
  LineChart,
  ReferenceLine,
  ResponsiveContainer,
  Tooltip,
  XAxis,
  YAxis,
} from 'recharts';
import type { YearResult } from '../../core/engine';
import { formatAxisDollars, useChartFontScale } from '../../components';

export function PropertyValuesChart({ years }: { years: readonly YearResult[] }) {
  const font = useChartFontScale();
  const home = years.some((y) => y.endingHomeValues > 0);
  const rental = years.some((y) => y.endingRentalValues > 0);
  if (!home && !rental)
    return (
      <div>
        <h2 className="m-0 text-base font-semibold text-slate-800">House & Rental</h2>
        <p className="m-0 mt-2 text-sm text-slate-500">
          No home or rental properties configured. Add them under Assets.
        </p>
      </div>
    );
  const data = years.map((y) => ({
    year: y.year,
    'Home Value': Math.max(0, Math.round(y.endingHomeValues)),
    'Rental Properties': Math.max(0, Math.round(y.endingRentalValues)),
  }));
  const money = (v: number) => formatAxisDollars(Number(v));
  return (
    <div>
      <h2 className="m-0 mb-2 text-base font-semibold text-slate-800">House & Rental Property Values</h2>
      <ResponsiveContainer width="100%" height={320}>
        <LineChart data={data} margin={{ top: 16, right: 12, bottom: 0, left: 0 }}>
          <CartesianGrid stroke="var(--chart-grid, #e2e8f0)" vertical={false} />
          <XAxis dataKey="year" tick={{ fontSize: 11 }} />
          <YAxis tickFormatter={money} tick={{ fontSize: 11 }} width={64} />
          <Tooltip formatter={(v) => money(Number(v))} />
          <Legend />
          {home && (
            <Line
              type="monotone"
              dataKey="Home Value"
              stroke="#0f766e"
              strokeWidth={2}
              dot={false}
              isAnimationActive={false}
            />
          )}
          {rental && (
            <Line
              type="monotone"
              dataKey="Rental Properties"
              stroke="#d97706"
              strokeWidth={2}
              dot={false}
              isAnimationActive={false}
            />
          )}
          {years
            .filter((y) => y.homeSale)
            .map((y) => (
              <ReferenceLine
                key={`h${y.year}`}
                x={y.year}
                stroke="#dc2626"
                strokeDasharray="4 2"
                label={{ value: 'Home Sale', position: 'insideTopLeft', fontSize: 9 * font.k, fill: '#dc2626' }}
              />
            ))}
          {years
            .filter((y) => (y.rentalSale ?? []).length > 0)
            .map((y) => (
              <ReferenceLine
                key={`r${y.year}`}
                x={y.year}
                stroke="#d97706"
                strokeDasharray="4 2"
                label={{ value: 'Rental Sale', position: 'insideTopRight', fontSize: 9 * font.k, fill: '#d97706' }}
              />
            ))}
        </LineChart>
      </ResponsiveContainer>
    </div>
  );
}

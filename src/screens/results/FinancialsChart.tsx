// Retirement financials: income, spending and tax bars with the net-worth line.
import { Bar, CartesianGrid, ComposedChart, Legend, Line, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts';
import type { YearResult } from '../../core/engine';
import { formatAxisDollars } from '../../components';

const NEUTRAL = '#94a3b8';

export function financialsPoints(years: readonly YearResult[]) {
  return years.map((y) => ({
    year: y.year,
    Income: Math.round(y.income.total),
    Budget: Math.round(y.budget),
    Tax: Math.round(y.tax.total),
    'Net Worth': Math.round(Math.max(0, y.endingNetWorth)),
  }));
}

export function FinancialsPlot({
  years,
  height,
  mini = false,
}: {
  years: readonly YearResult[];
  height: number;
  mini?: boolean;
}) {
  const data = financialsPoints(years);
  const money = (v: number) => formatAxisDollars(Number(v));
  return (
    <ResponsiveContainer width="100%" height={height}>
      <ComposedChart data={data} barGap={0} barCategoryGap="12%" margin={{ top: 8, right: 8, bottom: 0, left: 0 }}>
        <CartesianGrid stroke="var(--chart-grid, #e2e8f0)" vertical={false} />
        <XAxis dataKey="year" tick={{ fontSize: 11 }} interval="preserveStartEnd" />
        <YAxis yAxisId="left" tickFormatter={money} tick={{ fontSize: 11 }} width={60} />
        <YAxis yAxisId="right" orientation="right" tickFormatter={money} tick={{ fontSize: 11 }} width={60} />
        <Tooltip formatter={(v) => money(Number(v))} />
        {!mini && <Legend />}
        <Bar yAxisId="left" dataKey="Income" fill="#16a34a" fillOpacity={0.85} isAnimationActive={false} />
        <Bar
          yAxisId="left"
          dataKey="Budget"
          fill={mini ? '#64748b' : NEUTRAL}
          fillOpacity={mini ? 0.6 : 0.75}
          isAnimationActive={false}
        />
        <Bar yAxisId="left" dataKey="Tax" fill="#f59e0b" fillOpacity={0.85} isAnimationActive={false} />
        <Line
          yAxisId="right"
          type="monotone"
          dataKey="Net Worth"
          stroke="#2563eb"
          strokeWidth={mini ? 2 : 2.5}
          dot={false}
          isAnimationActive={false}
        />
      </ComposedChart>
    </ResponsiveContainer>
  );
}

export function FinancialsChart({ years }: { years: readonly YearResult[] }) {
  return (
    <div>
      <h2 className="m-0 text-base font-semibold text-slate-800">Retirement Financials</h2>
      <p className="m-0 mb-2 text-xs text-slate-500">
        Bars (left axis): annual income, spending, taxes. Line (right axis): net worth trajectory.
      </p>
      <FinancialsPlot years={years} height={320} />
    </div>
  );
}

// The spending charts: budget against income and the budget's mix, the vehicles'
// values and costs, the tax bill by type and the medical costs by kind. Every figure
// comes from the projection or the core; these components lay the rows out.
import { useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import {
  Bar,
  BarChart,
  CartesianGrid,
  Cell,
  ComposedChart,
  Legend,
  Line,
  Pie,
  PieChart,
  ReferenceLine,
  ResponsiveContainer,
  Tooltip,
  XAxis,
  YAxis,
} from 'recharts';
import { CURRENT_YEAR, formatAxisDollars, formatRatePercent, useChartFontScale, useModalA11y } from '../../components';
import type { YearResult } from '../../core/engine';
import type { Plan } from '../../core/generated/plan';
import { useCore } from '../../state/core';
import {
  MEDICAL_CHART_SERIES,
  TAX_SERIES,
  budgetVsIncomeRows,
  categorySlices,
  drawnTaxSeries,
  medicalRows,
  taxRows,
  type MedicalRow,
} from './spendingCharts';
import { budgetForYear, medicalCostsForYear, todayDollarFactors, vehicleChartRows } from './spendingCore';
import { ValueCostsChart } from './ValueCostsChart';

const NEUTRAL = '#64748b';

/** A chart in a dialog: a click outside the box or Escape closes it. */
export function ChartDialog({
  title,
  label,
  onClose,
  children,
}: {
  title: string;
  label?: string;
  onClose: () => void;
  children: ReactNode;
}) {
  const ref = useModalA11y<HTMLDivElement>(onClose);
  return createPortal(
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/45 p-4" onClick={onClose}>
      <div
        ref={ref}
        role="dialog"
        aria-label={label ?? title}
        className="max-h-[90vh] w-full max-w-5xl overflow-auto rounded-xl bg-white p-5 shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <div className="mb-3 flex items-center">
          <h2 className="m-0 flex-1 text-base font-semibold text-slate-900">{title}</h2>
          <button
            type="button"
            aria-label="Close"
            className="rounded px-2 text-lg text-slate-500 hover:bg-slate-100"
            onClick={onClose}
          >
            ×
          </button>
        </div>
        {children}
      </div>
    </div>,
    document.body,
  );
}

function Heading({ title, caption }: { title: string; caption?: ReactNode }) {
  return (
    <div className="mb-2">
      <h3 className="m-0 text-sm font-semibold text-slate-800">{title}</h3>
      {caption && <p className="m-0 text-xs text-slate-500">{caption}</p>}
    </div>
  );
}

const money = (v: unknown) => (v === null || v === undefined ? '—' : formatAxisDollars(Number(v)));

// ---------------------------------------------------------------------------
// Budget

export function BudgetVsIncomeChart({ plan, years }: { plan: Plan; years: readonly YearResult[] }) {
  const core = useCore();
  const font = useChartFontScale();
  const [today, setToday] = useState(false);
  const factors = today
    ? todayDollarFactors(
        core,
        plan,
        CURRENT_YEAR,
        years.map((y) => y.year),
      )
    : [];
  const rows = budgetVsIncomeRows(years, factors);
  const inflation = plan.retirement.inflation;
  const rate =
    inflation.kind === 'constant' ? `${formatRatePercent(inflation.ratePerYear)}/yr` : "the plan's per-year schedule";
  return (
    <div>
      <Heading
        title="Budget vs Income"
        caption={
          <>
            Red bars = gap that must come from investments. When income fully covers the budget, withdrawals approach
            zero.
            {today && ` Today's $ lines remove inflation (${rate}) — flat means spending keeps pace.`}
          </>
        }
      />
      <label className="mb-1 flex items-center gap-1 text-xs text-slate-600">
        <input type="checkbox" checked={today} onChange={(e) => setToday(e.target.checked)} />
        Show today&apos;s $
      </label>
      <div style={{ height: 320 }}>
        <ResponsiveContainer width="100%" height="100%">
          <ComposedChart data={rows} margin={{ top: 4, right: 8, bottom: 0, left: 8 }}>
            <CartesianGrid strokeDasharray="3 3" stroke="var(--chart-grid)" />
            <XAxis dataKey="year" interval="preserveStartEnd" tick={{ fontSize: font.tick(11) }} />
            <YAxis tickFormatter={formatAxisDollars} width={font.yWidth(56)} tick={{ fontSize: font.tick(11) }} />
            <Tooltip formatter={money} />
            <Legend iconSize={10} wrapperStyle={{ fontSize: font.legend(11) }} />
            <Bar dataKey="Withdrawal Need" fill="#ef4444" fillOpacity={0.75} isAnimationActive={false} />
            <Line dataKey="Income" stroke="#16a34a" strokeWidth={2.5} dot={false} isAnimationActive={false} />
            <Line
              dataKey="Budget Need"
              stroke={NEUTRAL}
              strokeWidth={2}
              strokeDasharray="5 3"
              dot={false}
              isAnimationActive={false}
            />
            {today && (
              <Line
                dataKey="Income (today's $)"
                stroke="#4ade80"
                strokeWidth={2}
                strokeDasharray="3 3"
                dot={false}
                isAnimationActive={false}
              />
            )}
            {today && (
              <Line
                dataKey="Budget (today's $)"
                stroke="#f97316"
                strokeWidth={2}
                strokeDasharray="3 3"
                dot={false}
                isAnimationActive={false}
              />
            )}
          </ComposedChart>
        </ResponsiveContainer>
      </div>
    </div>
  );
}

function MixPie({
  title,
  slices,
  total,
  minLabelShare,
}: {
  title: string;
  slices: Array<{ name: string; value: number; color?: string }>;
  total: number;
  minLabelShare: number;
}) {
  const font = useChartFontScale();
  const labelSize = font.tick(11);
  const outer = 100;
  return (
    <div className="min-w-0 flex-1">
      <h4 className="m-0 text-center text-xs font-semibold text-slate-700">{title}</h4>
      <div style={{ height: 300 }}>
        <ResponsiveContainer width="100%" height="100%">
          <PieChart>
            <Pie
              data={slices}
              dataKey="value"
              nameKey="name"
              outerRadius={outer}
              isAnimationActive={false}
              labelLine={false}
              label={(p: { name?: string; value?: number; cx?: number; cy?: number; midAngle?: number }) => {
                const share = (p.value ?? 0) / total;
                if (share < minLabelShare) return null;
                const r = outer + 18 * (labelSize / 9);
                const angle = (-(p.midAngle ?? 0) * Math.PI) / 180;
                const x = (p.cx ?? 0) + r * Math.cos(angle);
                const y = (p.cy ?? 0) + r * Math.sin(angle);
                return (
                  <text
                    x={x}
                    y={y}
                    fontSize={labelSize}
                    fill="#334155"
                    textAnchor={x > (p.cx ?? 0) ? 'start' : 'end'}
                    dominantBaseline="central"
                  >
                    {`${p.name} ${Math.round(share * 100)}%`}
                  </text>
                );
              }}
            >
              {slices.map((s) => (
                <Cell key={s.name} fill={s.color} />
              ))}
            </Pie>
            <Tooltip
              formatter={(v) => `${formatAxisDollars(Number(v))} (${((Number(v) / total) * 100).toFixed(1)}%)`}
            />
          </PieChart>
        </ResponsiveContainer>
      </div>
    </div>
  );
}

export function BudgetMixChart({ plan, years }: { plan: Plan; years: readonly YearResult[] }) {
  const core = useCore();
  const [chosen, setChosen] = useState<number>(years[0]?.year ?? plan.retirement.startYear);
  const budget = budgetForYear(core, plan, chosen, CURRENT_YEAR);
  const total = budget?.totalAnnual ?? 0;
  const required = Math.round(budget?.requiredAnnual ?? 0);
  const optional = Math.round(budget?.optionalAnnual ?? 0);
  return (
    <div>
      <Heading
        title="Budget Mix"
        caption="Essentials vs Discretionary split, and breakdown by category for the selected year."
      />
      <label className="flex items-center gap-2 text-xs text-slate-600">
        Year:
        <select
          aria-label="Year:"
          className="rounded border border-slate-300 bg-white px-2 py-1 text-xs"
          value={chosen}
          onChange={(e) => setChosen(Number(e.target.value))}
        >
          {years.map((y) => (
            <option key={y.year} value={y.year}>
              {y.year}
            </option>
          ))}
        </select>
      </label>
      {!(total > 0) ? (
        <p className="m-0 mt-3 text-sm text-slate-500">No budget items contribute in {chosen}.</p>
      ) : (
        <>
          <div className="flex flex-wrap gap-4">
            <MixPie
              title="Essentials vs Discretionary"
              total={required + optional}
              minLabelShare={0}
              slices={[
                { name: 'Essentials', value: required, color: NEUTRAL },
                { name: 'Discretionary', value: optional, color: '#f59e0b' },
              ].filter((s) => s.value > 0)}
            />
            <MixPie
              title="By Category"
              total={total}
              minLabelShare={0.04}
              slices={categorySlices(budget?.byLine ?? [])}
            />
          </div>
          <p className="m-0 text-xs text-slate-500">
            {chosen} total: {formatAxisDollars(total)} (nominal $). Essentials = the lines marked Essentials in the
            Budget editor.
          </p>
        </>
      )}
    </div>
  );
}

export function BudgetCharts({ plan, years }: { plan: Plan; years: readonly YearResult[] }) {
  return (
    <div className="space-y-6">
      <BudgetVsIncomeChart plan={plan} years={years} />
      <BudgetMixChart plan={plan} years={years} />
    </div>
  );
}

// ---------------------------------------------------------------------------
// Vehicles

const VEHICLE_COLORS = ['#2563eb', '#7c3aed', '#16a34a'];

export function VehicleValueChart({ plan }: { plan: Plan }) {
  const core = useCore();
  if (plan.vehicles.length === 0)
    return (
      <div>
        <Heading title="Vehicle Values" />
        <p className="m-0 text-sm text-slate-500">No vehicles configured.</p>
      </div>
    );
  const last = plan.retirement.startYear + plan.retirement.horizonYears;
  const chart = vehicleChartRows(core, plan, CURRENT_YEAR, last);
  const rows = chart.rows.map((r) => ({
    year: r.year,
    ...r.values,
    'Payments/yr': r.payments,
    'Expenses/yr': r.expenses,
  }));
  const payments = chart.rows.some((r) => r.payments > 0);
  const expenses = chart.rows.some((r) => r.expenses > 0);
  return (
    <div>
      <Heading
        title="Vehicle Values, Payments & Expenses"
        caption="Shaded area = depreciated value (drops to zero at dispose year; leases have no asset value). Lines = annual loan/lease payments and operating expenses (right axis)."
      />
      <ValueCostsChart
        rows={rows}
        valueAxis="Vehicle Value"
        costAxis="Annual Costs"
        retirementYear={plan.retirement.startYear}
        values={chart.names.map((name, i) => ({ key: name, color: VEHICLE_COLORS[i % VEHICLE_COLORS.length] }))}
        costs={[
          ...(payments ? [{ key: 'Payments/yr', color: '#dc2626', strokeWidth: 2, connectNulls: true }] : []),
          ...(expenses
            ? [{ key: 'Expenses/yr', color: '#ea580c', strokeWidth: 2, dashed: true, connectNulls: true }]
            : []),
        ]}
        formatTooltip={(v, name) => (v === null ? '—' : `${money(v)}${name.includes('/yr') ? '/yr' : ''}`)}
      />
    </div>
  );
}

// ---------------------------------------------------------------------------
// Taxes

export function TaxesChart({ years }: { years: readonly YearResult[] }) {
  const font = useChartFontScale();
  const rows = taxRows(years);
  const drawn = drawnTaxSeries(rows);
  return (
    <div>
      <Heading
        title="Tax Breakdown by Year"
        caption={
          <>
            Annual tax liability by type.
            {drawn.includes('Home Sale LTCG') &&
              ' Home Sale LTCG is the capital gains tax attributable to the home sale, broken out from Federal.'}
            {drawn.includes('IRMAA') && ' IRMAA surcharge (Medicare Part B + D) applies in some years.'} Each bar is
            that year's tax in that year's dollars, as the projection works it out.
          </>
        }
      />
      <div style={{ height: 320 }}>
        <ResponsiveContainer width="100%" height="100%">
          <BarChart data={rows} margin={{ top: 4, right: 8, bottom: 0, left: 50 }}>
            <CartesianGrid strokeDasharray="3 3" stroke="var(--chart-grid)" />
            <XAxis dataKey="year" interval="preserveStartEnd" tick={{ fontSize: font.tick(11) }} />
            <YAxis tickFormatter={formatAxisDollars} width={font.yWidth(56)} tick={{ fontSize: font.tick(11) }} />
            <Tooltip formatter={money} />
            <Legend iconSize={10} wrapperStyle={{ fontSize: font.legend(11) }} />
            {TAX_SERIES.filter((s) => drawn.includes(s.key)).map((s) => (
              <Bar key={s.key} dataKey={s.key} stackId="tax" fill={s.color} isAnimationActive={false} />
            ))}
          </BarChart>
        </ResponsiveContainer>
      </div>
    </div>
  );
}

export function TaxByTypeDialog({ years, onClose }: { years: readonly YearResult[] | null; onClose: () => void }) {
  return (
    <ChartDialog title="Tax by Type — Projected" label="Tax by type — projected" onClose={onClose}>
      {years && years.length > 0 ? (
        <TaxesChart years={years} />
      ) : (
        <p className="m-0 text-sm text-slate-500">No projection results yet — run the engine first.</p>
      )}
    </ChartDialog>
  );
}

// ---------------------------------------------------------------------------
// Medical

export function MedicalCostChart({ plan, years }: { plan: Plan; years?: readonly YearResult[] | null }) {
  const core = useCore();
  const font = useChartFontScale();
  const last = plan.retirement.startYear + plan.retirement.horizonYears;
  const rows: MedicalRow[] = [];
  for (let y = CURRENT_YEAR; y <= last; y++) {
    const lines = medicalCostsForYear(core, plan, y, CURRENT_YEAR).byLine;
    rows.push(medicalRows(y, lines, years?.find((r) => r.year === y) ?? null));
  }
  const drawn = MEDICAL_CHART_SERIES.filter((s) => rows.some((r) => r[s.key] > 0));
  if (drawn.length === 0)
    return (
      <div>
        <Heading title="Medical Costs" />
        <p className="m-0 text-sm text-slate-500">No medical costs configured.</p>
      </div>
    );
  return (
    <div>
      <Heading
        title="Medical Costs Over Time"
        caption="Annual medical costs by category. Medicare premiums and Supplemental/Gap are shown separately. Years with both Pre-Medicare and Medicare costs indicate a mixed household (one individual on Medicare, one not yet eligible). IRMAA surcharges from the simulation are shown when available."
      />
      <div style={{ height: 360 }}>
        <ResponsiveContainer width="100%" height="100%">
          <BarChart data={rows} margin={{ top: 16, right: 8, bottom: 0, left: 8 }}>
            <CartesianGrid strokeDasharray="3 3" stroke="var(--chart-grid)" />
            <XAxis dataKey="year" interval="preserveStartEnd" tick={{ fontSize: font.tick(11) }} />
            <YAxis tickFormatter={formatAxisDollars} width={font.yWidth(56)} tick={{ fontSize: font.tick(11) }} />
            <Tooltip formatter={money} />
            <Legend iconSize={10} wrapperStyle={{ fontSize: font.legend(11) }} />
            {drawn.map((s) => (
              <Bar key={s.key} dataKey={s.key} stackId="medical" fill={s.color} isAnimationActive={false} />
            ))}
            <ReferenceLine
              x={plan.retirement.startYear}
              stroke={NEUTRAL}
              strokeDasharray="4 4"
              label={{ value: 'Retirement', position: 'insideTopRight', fontSize: font.tick(10) }}
            />
          </BarChart>
        </ResponsiveContainer>
      </div>
    </div>
  );
}

// The "Investments & Assets" chart: balances by account bucket and real estate over
// the projected years.
import { useMemo, useState } from 'react';
import { createPortal } from 'react-dom';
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
import {
  BUCKET_CHART_COLORS,
  BUCKET_CHART_LABELS,
  formatAxisDollars,
  useChartFontScale,
  useModalA11y,
} from '../../components';
import type { Bucket, SimulationResult, YearResult } from '../../core/engine';
import type { PreRetirementRow } from '../../core/generated/health';
import type { Plan } from '../../core/generated/plan';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { preRetirementBalances } from './householdCore';

const REAL_ESTATE = 'Real Estate';
// Two labels the kit's colour table does not list.
const EXTRA_COLORS: Record<string, string> = { 'Roth 403(b)': '#65a30d', 'Roth 457(b)': '#be185d' };

/** "Full timeline" puts the grown working years before the projection; "Post-retirement" shows the projection only. */
export type ChartPeriod = 'full' | 'post';

/**
 * One row per year: each bucket's label → its balance (never below 0), and real estate.
 * In the full timeline the working years before the projection starts come first, grown
 * by the core (`preRetirementBalances`), kept only for years before the first projected
 * year; the projected years follow with their ending balances. `projected` counts the
 * grown rows shown.
 */
export function investmentRows(
  pre: readonly PreRetirementRow[],
  years: YearResult[],
  period: ChartPeriod = 'full',
): { rows: Array<Record<string, number>>; labels: string[]; projected: number } {
  const buckets = Object.keys(BUCKET_CHART_LABELS) as Bucket[];
  const order = [...buckets.map((b) => BUCKET_CHART_LABELS[b]), REAL_ESTATE];
  const firstYear = years.length ? years[0].year : Infinity;
  const grown = period === 'full' ? pre.filter((r) => r.year < firstYear) : [];
  const before = grown.map((r) => {
    const row: Record<string, number> = { year: r.year };
    for (const b of buckets) row[BUCKET_CHART_LABELS[b]] = Math.max(0, r.byBucket[b] ?? 0);
    row[REAL_ESTATE] = Math.max(0, r.realEstate);
    return row;
  });
  const projected = years.map((y) => {
    const row: Record<string, number> = { year: y.year };
    for (const b of buckets) row[BUCKET_CHART_LABELS[b]] = Math.max(0, y.endingBalances[b] ?? 0);
    row[REAL_ESTATE] = Math.max(0, y.endingHomeValues + y.endingRentalValues);
    return row;
  });
  const rows = [...before, ...projected];
  const labels = order.filter((l) => rows.some((r) => r[l] > 0));
  if (labels.length > 1) for (const r of rows) r.Total = labels.reduce((s, l) => s + r[l], 0);
  return { rows, labels, projected: before.length };
}

/** Whether grown working-year rows exist at all: only then are the two periods offered. */
export function hasProjectedRows(pre: readonly PreRetirementRow[], years: YearResult[]): boolean {
  const firstYear = years.length ? years[0].year : Infinity;
  return pre.some((r) => r.year < firstYear);
}

/** "2026–2029: projected growth · 2030+: simulation". */
export function timelineSubtitle(firstGrownYear: number, startYear: number): string {
  return `${firstGrownYear}–${startYear - 1}: projected growth · ${startYear}+: simulation`;
}

export function InvestmentsChart({ years, plan }: { years: YearResult[]; plan: Plan }) {
  const font = useChartFontScale();
  const core = useCore();
  const pre = useMemo(() => preRetirementBalances(core, plan, currentYear), [core, plan]);
  const [period, setPeriod] = useState<ChartPeriod>('full');
  const offered = hasProjectedRows(pre, years);
  const { rows, labels, projected } = investmentRows(pre, years, offered ? period : 'post');
  const startYear = plan.retirement.startYear;
  return (
    <div>
      {offered && (
        <div className="mb-2 flex flex-wrap items-center gap-2">
          <div className="inline-flex overflow-hidden rounded-md border border-slate-300" role="group">
            {(
              [
                ['full', 'Full timeline'],
                ['post', 'Post-retirement'],
              ] as const
            ).map(([key, text]) => (
              <button
                key={key}
                type="button"
                aria-pressed={period === key}
                className={`px-2 py-1 text-xs ${period === key ? 'bg-slate-800 text-white' : 'bg-white text-slate-700 hover:bg-slate-100'}`}
                onClick={() => setPeriod(key)}
              >
                {text}
              </button>
            ))}
          </div>
          {projected > 0 && (
            <span className="text-xs text-slate-500" data-testid="investments-chart-subtitle">
              {timelineSubtitle(rows[0].year, startYear)}
            </span>
          )}
        </div>
      )}
      <div style={{ height: 320 }}>
        <ResponsiveContainer width="100%" height="100%">
          <LineChart data={rows} margin={{ top: 4, right: 8, bottom: 0, left: 8 }}>
            <CartesianGrid strokeDasharray="3 3" stroke="var(--chart-grid)" />
            <XAxis dataKey="year" interval="preserveStartEnd" tick={{ fontSize: font.tick(11) }} />
            <YAxis tickFormatter={formatAxisDollars} width={font.yWidth(56)} tick={{ fontSize: font.tick(11) }} />
            <Tooltip formatter={(v) => formatAxisDollars(Number(v))} />
            <Legend iconSize={10} wrapperStyle={{ fontSize: font.legend(11) }} />
            {labels.map((l) => (
              <Line
                key={l}
                type="monotone"
                dataKey={l}
                dot={false}
                stroke={BUCKET_CHART_COLORS[l] ?? EXTRA_COLORS[l] ?? '#64748b'}
                strokeWidth={2}
                isAnimationActive={false}
              />
            ))}
            {labels.length > 1 && (
              <Line
                type="monotone"
                dataKey="Total"
                dot={false}
                stroke="#0f172a"
                strokeDasharray="5 4"
                isAnimationActive={false}
              />
            )}
            {projected > 0 && (
              <ReferenceLine
                x={startYear}
                stroke="#475569"
                strokeDasharray="4 4"
                label={{ value: 'Retire', position: 'insideTopLeft', fontSize: font.tick(11), fill: '#475569' }}
              />
            )}
          </LineChart>
        </ResponsiveContainer>
      </div>
    </div>
  );
}

export function InvestmentsChartDialog({ result, onClose }: { result: SimulationResult | null; onClose: () => void }) {
  const ref = useModalA11y<HTMLDivElement>(onClose);
  const { plan } = usePlanStore();
  return createPortal(
    <div className="fixed inset-0 z-[60] flex items-start justify-center bg-black/50 p-4 pt-[6vh]" onClick={onClose}>
      <div
        ref={ref}
        role="dialog"
        aria-label="Investments & Assets"
        className="w-full max-w-[60rem] overflow-hidden rounded-xl bg-white shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <div className="flex items-center border-b border-slate-200 px-5 py-3">
          <h2 className="m-0 flex-1 text-base font-semibold text-slate-800">Investments & Assets</h2>
          <button type="button" aria-label="Close" className="text-lg text-slate-500" onClick={onClose}>
            ×
          </button>
        </div>
        <div className="p-5">
          {result ? (
            <InvestmentsChart years={result.yearResults} plan={plan} />
          ) : (
            <p className="m-0 text-sm text-slate-500">No projection results yet — run the engine first.</p>
          )}
        </div>
      </div>
    </div>,
    document.body,
  );
}

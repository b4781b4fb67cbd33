// The "Investments & Assets" chart: balances by account bucket and real estate over
// the projected years.
import { useMemo } from 'react';
import { createPortal } from 'react-dom';
import { CartesianGrid, Legend, Line, LineChart, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts';
import {
  BUCKET_CHART_COLORS,
  BUCKET_CHART_LABELS,
  formatAxisDollars,
  useChartFontScale,
  useModalA11y,
} from '../../components';
import type { Bucket, SimulationResult, YearResult } from '../../core/engine';
import type { PreRetirementRow } from '../../core/generated/health';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { preRetirementBalances } from './householdCore';

const REAL_ESTATE = 'Real Estate';
// Two labels the kit's colour table does not list.
const EXTRA_COLORS: Record<string, string> = { 'Roth 403(b)': '#65a30d', 'Roth 457(b)': '#be185d' };

/**
 * One row per year: each bucket's label → its balance (never below 0), and real estate.
 * The working years before the projection starts come first, grown by the core
 * (`preRetirementBalances`); the projected years follow with their ending balances.
 */
export function investmentRows(
  pre: readonly PreRetirementRow[],
  years: YearResult[],
): { rows: Array<Record<string, number>>; labels: string[] } {
  const buckets = Object.keys(BUCKET_CHART_LABELS) as Bucket[];
  const order = [...buckets.map((b) => BUCKET_CHART_LABELS[b]), REAL_ESTATE];
  const before = pre.map((r) => {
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
  return { rows, labels };
}

export function InvestmentsChart({ years }: { years: YearResult[] }) {
  const font = useChartFontScale();
  const core = useCore();
  const { plan } = usePlanStore();
  const pre = useMemo(() => preRetirementBalances(core, plan, currentYear), [core, plan]);
  const { rows, labels } = investmentRows(pre, years);
  return (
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
        </LineChart>
      </ResponsiveContainer>
    </div>
  );
}

export function InvestmentsChartDialog({ result, onClose }: { result: SimulationResult | null; onClose: () => void }) {
  const ref = useModalA11y<HTMLDivElement>(onClose);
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
            <InvestmentsChart years={result.yearResults} />
          ) : (
            <p className="m-0 text-sm text-slate-500">No projection results yet — run the engine first.</p>
          )}
        </div>
      </div>
    </div>,
    document.body,
  );
}

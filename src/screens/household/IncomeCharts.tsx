// The "Income Charts" dialog: income by source per projected year, and the timeline
// of every income entry.
import { useMemo } from 'react';
import { createPortal } from 'react-dom';
import { Bar, BarChart, CartesianGrid, Legend, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts';
import { formatAxisDollars, useChartFontScale, useModalA11y } from '../../components';
import type { SimulationResult, YearResult } from '../../core/engine';
import type { Plan } from '../../core/generated/plan';
import { useCore } from '../../state/core';
import { INCOME_SOURCE_SERIES, incomeBySource, incomeSeriesOf, timelineItems, timelineSpan } from './incomeCharts';
import { ownerName } from './income';

export function IncomeChartsDialog({
  result,
  plan,
  onClose,
}: {
  result: SimulationResult | null;
  plan: Plan;
  onClose: () => void;
}) {
  const ref = useModalA11y<HTMLDivElement>(onClose);
  return createPortal(
    <div className="fixed inset-0 z-[60] flex items-start justify-center bg-black/50 p-4 pt-[5vh]" onClick={onClose}>
      <div
        ref={ref}
        role="dialog"
        aria-label="Income Charts"
        className="flex max-h-[90vh] w-full max-w-[64rem] flex-col overflow-hidden rounded-xl bg-white shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <div className="flex items-center border-b border-slate-200 px-5 py-3">
          <h2 className="m-0 flex-1 text-base font-semibold text-slate-800">Income Charts</h2>
          <button type="button" aria-label="Close" className="text-lg text-slate-500" onClick={onClose}>
            ×
          </button>
        </div>
        <div className="flex flex-col gap-4 overflow-y-auto p-5">
          {!result ? (
            <p className="m-0 text-sm text-slate-500">No projection results yet — run the engine first.</p>
          ) : (
            <>
              <IncomeSourcesChart years={result.yearResults} />
              <IncomeTimelineChart years={result.yearResults} plan={plan} />
            </>
          )}
        </div>
      </div>
    </div>,
    document.body,
  );
}

export function IncomeSourcesChart({ years }: { years: YearResult[] }) {
  const font = useChartFontScale();
  const { rows, series } = incomeBySource(years);
  return (
    <section className="rounded-lg border border-slate-200 p-3">
      <h3 className="m-0 mb-2 text-sm font-semibold text-slate-800">Income by Source</h3>
      {series.length === 0 ? (
        <p className="m-0 text-sm text-slate-500">No income streams configured. Add them under Income.</p>
      ) : (
        <div style={{ height: 320 }}>
          <ResponsiveContainer width="100%" height="100%">
            <BarChart data={rows} margin={{ top: 4, right: 8, bottom: 0, left: 50 }}>
              <CartesianGrid strokeDasharray="3 3" stroke="var(--chart-grid)" />
              <XAxis dataKey="year" interval="preserveStartEnd" tick={{ fontSize: font.tick(11) }} />
              <YAxis tickFormatter={formatAxisDollars} width={font.yWidth(56)} tick={{ fontSize: font.tick(11) }} />
              <Tooltip formatter={(v) => formatAxisDollars(Number(v))} />
              <Legend iconSize={10} wrapperStyle={{ fontSize: font.legend(11) }} />
              {series.map((s) => (
                <Bar
                  key={s.key}
                  dataKey={s.key}
                  name={s.label}
                  stackId="income"
                  fill={s.color}
                  isAnimationActive={false}
                />
              ))}
            </BarChart>
          </ResponsiveContainer>
        </div>
      )}
    </section>
  );
}

const BADGE: Record<string, string> = {
  primary: 'bg-blue-50 text-blue-700',
  spouse: 'bg-violet-50 text-violet-700',
  joint: 'bg-slate-100 text-slate-600',
};

export function IncomeTimelineChart({ years, plan }: { years: YearResult[]; plan: Plan }) {
  const { first, last, span } = timelineSpan(years, plan);
  const core = useCore();
  const series = useMemo(() => incomeSeriesOf(core, plan), [core, plan]);
  const items = timelineItems(plan, last, series);
  if (items.length === 0)
    return (
      <section className="rounded-lg border border-slate-200 p-6 text-center">
        <div className="text-3xl">💰</div>
        <div className="text-sm font-semibold text-slate-800">No income streams yet</div>
        <div className="text-xs text-slate-500">
          Add Social Security, a pension, or other income on the Income screen to see it here.
        </div>
      </section>
    );
  const ticks: number[] = [];
  for (let y = Math.ceil(first / 5) * 5; y <= last; y += 5) ticks.push(y);
  const pct = (y: number) => Math.min(100, Math.max(0, ((y - first) / span) * 100));
  const colour = Object.fromEntries(INCOME_SOURCE_SERIES.map((s) => [s.key, s.color]));
  return (
    <section className="overflow-x-auto rounded-lg border border-slate-200 p-3">
      <div className="min-w-[58rem]">
        <h3 className="m-0 text-sm font-semibold text-slate-800">
          Income Timeline{' '}
          <span className="text-xs font-normal text-slate-500">
            {items.length} {items.length === 1 ? 'stream' : 'streams'} · {first}–{last}
          </span>
        </h3>
        <div className="mt-2 grid grid-cols-[16rem_1fr_7rem] gap-x-2 text-xs">
          <div />
          <div className="relative h-4 text-slate-500">
            {ticks.map((t) => (
              <span key={t} className="absolute -translate-x-1/2" style={{ left: `${pct(t)}%` }}>
                {t}
              </span>
            ))}
          </div>
          <div />
          {items.map((it) => {
            const owner = ownerName(plan, it.owner);
            const left = pct(it.start);
            const width = Math.max(1, pct(it.end + 1) - left);
            const money = `$${Math.round(it.amount).toLocaleString('en-US')}`;
            const title = it.oneTime
              ? `${it.label} (${owner}) · ${it.start} · ${money} (one-time)`
              : `${it.label} (${owner}) · ${it.start}–${it.stop ?? 'ongoing'} · ${money}/yr`;
            return (
              <div key={it.id} className="contents">
                <div className="flex items-center gap-1 truncate py-1">
                  <span className={`rounded px-1 text-[0.65rem] ${BADGE[it.owner] ?? BADGE.joint}`}>{owner}</span>
                  <span className="truncate text-slate-800">{it.label}</span>
                </div>
                <div className="relative my-1 h-5 rounded bg-slate-50">
                  {ticks.map((t) => (
                    <span
                      key={t}
                      className="absolute top-0 h-full border-l border-slate-200"
                      style={{ left: `${pct(t)}%` }}
                    />
                  ))}
                  <span
                    title={title}
                    className="absolute top-0 flex h-full items-center overflow-hidden rounded px-1 text-[0.65rem] whitespace-nowrap text-white opacity-80 hover:opacity-100"
                    style={{
                      left: `${left}%`,
                      width: `${width}%`,
                      minWidth: it.oneTime ? 12 : 8,
                      background: colour[it.series],
                    }}
                  >
                    {it.oneTime ? it.start : `${it.start}–${it.stop ?? '…'}`}
                  </span>
                </div>
                <div className="py-1 text-right text-slate-700">{it.oneTime ? money : `${money}/yr`}</div>
              </div>
            );
          })}
        </div>
        <p className="m-0 mt-2 text-xs text-slate-500">
          Bars show each income stream's active period. Bar color = source (matches Income by Source); badge = who it
          belongs to. Amounts in today's dollars (inflation not applied). Hover a bar for details.
        </p>
      </div>
    </section>
  );
}

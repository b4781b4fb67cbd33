// The timeline of date-bounded items: one bar per item across the plan's years.
import { useMemo } from 'react';
import type { YearResult } from '../../core/engine';
import type { Plan } from '../../core/generated/plan';
import { useCore } from '../../state/core';
import { barGeometry, MONTHS, timelineItems } from './timeline';

const COLORS: Record<string, string> = {
  Housing: 'bg-blue-500',
  Healthcare: 'bg-red-500',
  Food: 'bg-amber-500',
  Transport: 'bg-emerald-500',
  Travel: 'bg-cyan-500',
  Entertainment: 'bg-purple-500',
  'One-time': 'bg-orange-500',
};

const US = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });

export function DateBoundedTimeline({ plan, years }: { plan: Plan; years: readonly YearResult[] }) {
  const core = useCore();
  const first = years[0]?.year ?? plan.retirement.startYear;
  const last = years.length ? years[years.length - 1].year : plan.retirement.startYear + 30;
  const items = useMemo(
    () =>
      timelineItems(
        plan,
        first,
        (l) =>
          core.call<{ timesPerYear: number }>('timesPerYear', {
            frequency: l.frequency,
            multiplier: l.frequencyMultiplier,
            weekInterval: l.weekInterval,
          }).timesPerYear,
      ),
    [core, plan, first],
  );
  if (items.length === 0)
    return (
      <div className="rounded-lg border border-dashed border-slate-300 p-8 text-center">
        <div className="text-3xl">📅</div>
        <div className="font-semibold text-slate-800">No date-bounded items</div>
        <p className="m-0 text-sm text-slate-500">
          Add a start year and/or stop year to a Budget line, set a loan payoff date on a vehicle, or add a mortgage
          payoff date on a home to see it here.
        </p>
      </div>
    );
  const ticks: number[] = [];
  for (let y = Math.ceil(first / 5) * 5; y <= last; y += 5) ticks.push(y);
  const span = Math.max(1, last - first);
  return (
    <div>
      <div className="mb-2 flex items-baseline justify-between">
        <h2 className="m-0 text-base font-semibold text-slate-800">Date-bounded Items Timeline</h2>
        <span className="text-xs text-slate-500">
          {items.length} item(s) · {first}–{last}
        </span>
      </div>
      <div className="flex gap-2 text-[10px] text-slate-400">
        <div className="w-[35%]" />
        <div className="relative h-4 flex-1">
          {ticks.map((t) => (
            <span key={t} className="absolute -translate-x-1/2" style={{ left: `${((t - first) / span) * 100}%` }}>
              {t}
            </span>
          ))}
        </div>
        <div className="w-[7.5rem]" />
      </div>
      <div className="space-y-1">
        {items.map((it, i) => {
          const g = barGeometry(it, first, last);
          const when = it.oneTime
            ? `${it.month ? `${MONTHS[it.month - 1]} ` : ''}${it.start}`
            : `${it.start ?? first}–${it.stop ?? '…'}`;
          const amount = `$${US.format(Math.round(it.yearlyAmount))}`;
          const tip = it.oneTime
            ? `${it.label} · ${it.month ? `${MONTHS[it.month - 1]} ` : ''}${it.start} · ${amount} (one-time)`
            : `${it.label} · ${it.start ?? first}–${it.stop ?? '…'} · ${amount}/yr`;
          return (
            <div key={i} className="flex items-center gap-2 text-xs">
              <div className="w-[35%] truncate text-slate-700">{it.label || <i>{it.category}</i>}</div>
              <div className="relative h-5 flex-1 rounded bg-slate-100">
                <div
                  title={tip}
                  className={`absolute top-0 flex h-5 items-center overflow-hidden whitespace-nowrap rounded px-1 text-[10px] text-white ${COLORS[it.category] ?? 'bg-slate-500'}`}
                  style={{ left: `${g.left * 100}%`, width: `${g.width * 100}%`, minWidth: it.oneTime ? 12 : 8 }}
                >
                  {when}
                </div>
              </div>
              <div className="w-[7.5rem] text-right tabular-nums text-slate-600">{amount}/yr</div>
            </div>
          );
        })}
      </div>
      <p className="m-0 mt-2 text-xs text-slate-500">
        Bars show the active period of each date-bounded budget item. Bar color = category. Hover for full details. Year
        amounts shown in today's dollars (inflation not applied).
      </p>
    </div>
  );
}

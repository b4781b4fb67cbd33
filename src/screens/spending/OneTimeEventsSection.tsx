// Single-year spending hits, listed by year; every edit replaces the plan's list.
import { useState } from 'react';
import { HoverTip, LearnMore, NumericInput } from '../../components';
import type { OneTimeEvent } from '../../core/generated/plan';
import { usePlanStore } from '../../state/PlanProvider';
import { MONTH_NAMES, ONE_TIME_EVENT_CATEGORIES, ONE_TIME_EVENTS_ANCHOR, sortedEvents } from './budgetModel';
import { TextField } from './fields';

export interface OneTimeEventsSectionProps {
  collapsed?: boolean;
  onToggle?: () => void;
  canMoveUp?: boolean;
  canMoveDown?: boolean;
  onMoveUp?: () => void;
  onMoveDown?: () => void;
  justAddedId?: string | null;
  onEdited?: () => void;
}

const CELL = 'rounded border border-slate-300 bg-white px-1 py-0.5 text-xs';

export function OneTimeEventsSection(p: OneTimeEventsSectionProps) {
  const { plan, updatePlan } = usePlanStore();
  const [ownOpen, setOwnOpen] = useState(true);
  const collapsed = p.collapsed ?? !ownOpen;
  const toggle = p.onToggle ?? (() => setOwnOpen(!ownOpen));
  const events = sortedEvents(plan.oneTimeEvents);
  const showMove = p.onMoveUp !== undefined || p.onMoveDown !== undefined;

  const edit = (id: string, patch: Partial<OneTimeEvent>) => {
    updatePlan((pl) => ({ ...pl, oneTimeEvents: pl.oneTimeEvents.map((e) => (e.id === id ? { ...e, ...patch } : e)) }));
    p.onEdited?.();
  };
  const remove = (id: string) => {
    updatePlan((pl) => ({ ...pl, oneTimeEvents: pl.oneTimeEvents.filter((e) => e.id !== id) }));
    p.onEdited?.();
  };

  return (
    <section id={ONE_TIME_EVENTS_ANCHOR} className="overflow-hidden rounded-lg border border-slate-200 bg-white">
      <div className="flex items-center gap-2 border-b border-slate-200 bg-slate-50 px-3 py-2">
        <button
          type="button"
          aria-label={collapsed ? 'Expand one-time events' : 'Collapse one-time events'}
          aria-expanded={!collapsed}
          className="w-5 text-slate-500"
          onClick={toggle}
        >
          {collapsed ? '▸' : '▾'}
        </button>
        <div className="min-w-0 flex-1">
          <div className="flex items-center gap-1">
            <h3 className="m-0 text-sm font-semibold text-slate-800">One-time events</h3>
            <LearnMore title="One-time events (budget)">
              <p>
                A one-time event is spending that happens once, in one year: a new roof, a child&apos;s wedding, a
                replacement car, a big trip.
              </p>
              <p>
                It is money going out, not income — a one-time inflow such as an inheritance or a home sale belongs on
                the income screen.
              </p>
              <p>
                Use an event when a cost does not repeat on a schedule, so the projection shows the dip in the year it
                happens instead of spreading it over every year.
              </p>
            </LearnMore>
          </div>
          <p className="m-0 text-xs text-slate-500">
            Year-specific budget hits that don&apos;t fit a recurring pattern. Examples: roof replacement, kid&apos;s
            wedding, bucket-list trip, vehicle replacement. Each event is added to the budget for its specific year
            only.
          </p>
        </div>
        {showMove && (
          <span className="flex gap-0.5">
            <HoverTip text="Move section up">
              <button
                type="button"
                aria-label="Move section up"
                className="rounded px-1 text-xs text-slate-500 hover:bg-slate-200 disabled:opacity-30"
                disabled={!p.canMoveUp}
                onClick={p.onMoveUp}
              >
                ▲
              </button>
            </HoverTip>
            <HoverTip text="Move section down">
              <button
                type="button"
                aria-label="Move section down"
                className="rounded px-1 text-xs text-slate-500 hover:bg-slate-200 disabled:opacity-30"
                disabled={!p.canMoveDown}
                onClick={p.onMoveDown}
              >
                ▼
              </button>
            </HoverTip>
          </span>
        )}
      </div>
      {!collapsed && (
        <div className="p-3">
          {events.length === 0 ? (
            <p className="m-0 text-sm text-slate-500">No one-time events yet.</p>
          ) : (
            <table className="w-full text-xs">
              <thead>
                <tr className="text-left text-[0.68rem] font-semibold text-slate-500 uppercase">
                  <th className="pb-1">Year</th>
                  <th className="pb-1">Month</th>
                  <th className="pb-1">Day</th>
                  <th className="pb-1">Description</th>
                  <th className="pb-1">Category</th>
                  <th className="pb-1">Amount (today&apos;s $)</th>
                  <th className="pb-1">CPI</th>
                  <th className="pb-1">Req/Opt</th>
                  <th className="pb-1" />
                </tr>
              </thead>
              <tbody>
                {events.map((e) => (
                  <EventRow
                    key={e.id}
                    event={e}
                    highlighted={e.id === p.justAddedId}
                    onEdit={(patch) => edit(e.id, patch)}
                    onRemove={() => remove(e.id)}
                  />
                ))}
              </tbody>
            </table>
          )}
          <dl className="mt-3 space-y-1 text-xs text-slate-500">
            <div>
              <dt className="inline font-semibold text-slate-600">CPI</dt>
              <dd className="ml-1 inline">
                — checked means the amount is in today&apos;s dollars and will be inflated to the event year
                automatically. Uncheck if you already estimated the future-year cost.
              </dd>
            </div>
            <div>
              <dt className="inline font-semibold text-slate-600">Ess/Disc</dt>
              <dd className="ml-1 inline">
                — Essentials events are unavoidable (roof, medical, legal); Discretionary ones are a choice (vacation,
                gift). Affects the Essentials vs. Discretionary split in the summary above.
              </dd>
            </div>
          </dl>
        </div>
      )}
    </section>
  );
}

function EventRow({
  event: e,
  highlighted,
  onEdit,
  onRemove,
}: {
  event: OneTimeEvent;
  highlighted: boolean;
  onEdit: (patch: Partial<OneTimeEvent>) => void;
  onRemove: () => void;
}) {
  const required = e.priority !== 'Optional';
  return (
    <tr id={`de-one-time-event-${e.id}`} className={highlighted ? 'bg-amber-50' : ''}>
      <td className="py-1 pr-1">
        <NumericInput
          aria-label="Year"
          className={`${CELL} w-16`}
          value={e.year}
          min={2000}
          max={2100}
          step={1}
          decimals={0}
          nullable={false}
          onChange={(y) => onEdit({ year: y ?? 2000 })}
        />
      </td>
      <td className="py-1 pr-1">
        <HoverTip text="Month the expense will occur — with day + year forms the target date for cash-flow planning">
          <select
            aria-label="Month"
            className={CELL}
            value={e.month ?? ''}
            onChange={(ev) => onEdit({ month: ev.target.value === '' ? null : Number(ev.target.value) })}
          >
            <option value="">—</option>
            {MONTH_NAMES.map((m, i) => (
              <option key={m} value={i + 1}>
                {m}
              </option>
            ))}
          </select>
        </HoverTip>
      </td>
      <td className="py-1 pr-1">
        <NumericInput
          aria-label="Day"
          placeholder="—"
          className={`${CELL} w-10`}
          value={e.day}
          min={1}
          max={31}
          step={1}
          decimals={0}
          onChange={(d) => onEdit({ day: d })}
        />
      </td>
      <td className="py-1 pr-1">
        <TextField
          aria-label="Description"
          placeholder="e.g. Roof replacement"
          className={`${CELL} w-full min-w-[8rem]`}
          value={e.description}
          onCommit={(text) => onEdit({ description: text })}
        />
      </td>
      <td className="py-1 pr-1">
        <select
          aria-label="Category"
          className={CELL}
          value={e.category}
          onChange={(ev) => onEdit({ category: ev.target.value as OneTimeEvent['category'] })}
        >
          {ONE_TIME_EVENT_CATEGORIES.map((c) => (
            <option key={c.value} value={c.value}>
              {c.label}
            </option>
          ))}
        </select>
      </td>
      <td className="py-1 pr-1 whitespace-nowrap">
        $
        <NumericInput
          aria-label={`${e.description || 'Event'} amount in today's dollars`}
          className={`${CELL} ml-0.5 w-24 text-right`}
          value={e.amountTodayDollars}
          min={0}
          step={0.01}
          decimals={2}
          grouping
          nullable={false}
          onChange={(v) => onEdit({ amountTodayDollars: v ?? 0 })}
        />
      </td>
      <td className="py-1 pr-1 text-center">
        <HoverTip text="CPI: inflate this amount from today's dollars to the event year using your plan's inflation rate. Uncheck if you entered the amount in future-year dollars.">
          <input
            type="checkbox"
            aria-label="Apply inflation to event year"
            checked={e.inflationApplies}
            onChange={(ev) => onEdit({ inflationApplies: ev.target.checked })}
          />
        </HoverTip>
      </td>
      <td className="py-1 pr-1">
        <HoverTip text="Essentials = unavoidable (roof fails, medical). Discretionary = a choice (vacation, gift).">
          <button
            type="button"
            aria-label={`Toggle essentials/discretionary — currently ${required ? 'Essentials' : 'Discretionary'}`}
            className={`rounded px-2 py-0.5 text-xs font-semibold ${required ? 'bg-slate-200 text-slate-800' : 'bg-amber-100 text-amber-800'}`}
            onClick={() => onEdit({ priority: required ? 'Optional' : 'Required' })}
          >
            {required ? 'Ess' : 'Disc'}
          </button>
        </HoverTip>
      </td>
      <td className="py-1">
        <HoverTip text="Remove event">
          <button
            type="button"
            aria-label="Remove event"
            className="rounded px-1 text-slate-400 hover:bg-red-50 hover:text-red-600"
            onClick={onRemove}
          >
            ✕
          </button>
        </HoverTip>
      </td>
    </tr>
  );
}

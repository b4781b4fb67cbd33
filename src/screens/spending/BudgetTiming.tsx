// When within its period a recurring amount falls due; the choices depend on the frequency.
import { NumericInput } from '../../components';
import type { Frequency, PaymentTiming } from '../../core/generated/plan';
import { MONTH_NAMES } from './budgetModel';
import { timingFields, type TimingFields } from './timing';

const WEEKDAYS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
const WEEKS: Array<{ value: string; label: string }> = [
  { value: '1', label: '1st' },
  { value: '2', label: '2nd' },
  { value: '3', label: '3rd' },
  { value: '4', label: '4th' },
  { value: '5', label: '5th' },
  { value: 'last', label: 'Last' },
];
const SELECT = 'rounded border border-slate-300 bg-white px-1 py-0.5 text-xs';
const DAY = 'w-12 rounded border border-slate-300 px-1 py-0.5 text-xs';

export function BudgetTiming({
  frequency,
  timing,
  onChange,
}: {
  frequency: Frequency;
  timing: PaymentTiming | null;
  onChange: (timing: PaymentTiming | null) => void;
}) {
  const f: TimingFields = timingFields(frequency, timing);
  const dayField = (month: number | null) => (
    <NumericInput
      aria-label="Day of month"
      placeholder="—"
      className={DAY}
      value={f.day}
      min={1}
      max={31}
      step={1}
      decimals={0}
      onChange={(d) => onChange(d === null ? null : { kind: 'dayOfMonth', day: d, month })}
    />
  );
  if (f.mode === 'weekday')
    return (
      <span className="inline-flex items-center gap-1 text-xs text-slate-600">
        on
        <select
          aria-label="Day of week"
          className={SELECT}
          value={f.weekday === null ? '' : String(f.weekday)}
          onChange={(e) =>
            onChange(e.target.value === '' ? null : { kind: 'weekday', weekday: Number(e.target.value) })
          }
        >
          <option value="">—</option>
          {WEEKDAYS.map((d, i) => (
            <option key={d} value={i}>
              {d}
            </option>
          ))}
        </select>
        {frequency === 'biWeekly' && '(every other week)'}
      </span>
    );
  if (f.mode === 'monthly' || f.mode === 'nthWeekday')
    return (
      <span className="inline-flex items-center gap-1 text-xs text-slate-600">
        on the
        <select
          aria-label="Monthly timing mode"
          className={SELECT}
          value={f.mode === 'nthWeekday' ? 'weekday' : 'day'}
          onChange={(e) => onChange(e.target.value === 'weekday' ? { kind: 'nthWeekday', week: 1, weekday: 0 } : null)}
        >
          <option value="day">day of month</option>
          <option value="weekday">weekday</option>
        </select>
        {f.mode === 'nthWeekday' ? (
          <>
            <select
              aria-label="Week of month"
              className={SELECT}
              value={String(f.week)}
              onChange={(e) =>
                onChange({
                  kind: 'nthWeekday',
                  week: e.target.value === 'last' ? 'last' : Number(e.target.value),
                  weekday: f.weekday ?? 0,
                })
              }
            >
              {WEEKS.map((w) => (
                <option key={w.value} value={w.value}>
                  {w.label}
                </option>
              ))}
            </select>
            <select
              aria-label="Nth weekday"
              className={SELECT}
              value={String(f.weekday ?? 0)}
              onChange={(e) => onChange({ kind: 'nthWeekday', week: f.week, weekday: Number(e.target.value) })}
            >
              {WEEKDAYS.map((d, i) => (
                <option key={d} value={i}>
                  {d}
                </option>
              ))}
            </select>
          </>
        ) : (
          dayField(null)
        )}
      </span>
    );
  if (f.mode === 'semiMonthly')
    return (
      <span className="inline-flex items-center gap-1 text-xs text-slate-600">
        1st on day {dayField(null)} (2nd is +14 days)
      </span>
    );
  return (
    <span className="inline-flex items-center gap-1 text-xs text-slate-600">
      on day
      <NumericInput
        aria-label="Day of month"
        placeholder="—"
        className={DAY}
        value={f.day}
        min={1}
        max={31}
        step={1}
        decimals={0}
        onChange={(d) => onChange(d === null ? null : { kind: 'dayOfMonth', day: d, month: f.month })}
      />
      {frequency === 'annual' ? 'in' : 'starting'}
      <select
        aria-label="Month"
        className={SELECT}
        value={f.month === null ? '' : String(f.month)}
        onChange={(e) => {
          const month = e.target.value === '' ? null : Number(e.target.value);
          onChange(f.day === null ? null : { kind: 'dayOfMonth', day: f.day, month });
        }}
      >
        <option value="">—</option>
        {MONTH_NAMES.map((m, i) => (
          <option key={m} value={i + 1}>
            {m}
          </option>
        ))}
      </select>
    </span>
  );
}

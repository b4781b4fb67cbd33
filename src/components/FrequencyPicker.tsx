import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import type { Frequency, ScheduleUnit } from '../core/generated/plan';
import {
  FREQUENCY_LABELS,
  defaultWorkingSchedule,
  frequencySummary,
  schedulePreview,
  type FrequencyValue,
  type WorkingSchedule,
} from './frequency';
import { NumericInput } from './NumericInput';
import { todayIsoDate } from '../app/dates';

const CLOSE_ALL = 'freq-picker:close-all';
const CUSTOM = '__custom__';

// "Today" is the local date when the interface loaded.
const TODAY = todayIsoDate();
const THIS_YEAR = Number(TODAY.slice(0, 4));

export interface FrequencyPickerProps {
  value: FrequencyValue;
  onChange: (value: FrequencyValue) => void;
  label?: string;
  disabled?: boolean;
  children?: ReactNode;
  childrenAfter?: ReactNode;
  scheduleTrainingId?: string;
  triggerSummary?: string;
  triggerContent?: ReactNode;
  popoverTitle?: string;
  wrapperClassName?: string;
  autoOpen?: boolean;
  compact?: boolean;
}

export function FrequencyPicker({
  value,
  onChange,
  label,
  disabled,
  children,
  childrenAfter,
  scheduleTrainingId,
  triggerSummary,
  triggerContent,
  popoverTitle = 'Expense information',
  wrapperClassName = '',
  autoOpen = false,
  compact = false,
}: FrequencyPickerProps) {
  const [open, setOpen] = useState(autoOpen);
  const [custom, setCustom] = useState(false);
  const [interval, setInterval] = useState(value.weekInterval ?? 2);
  const [working, setWorking] = useState<WorkingSchedule>(() => value.schedule ?? defaultWorkingSchedule(TODAY));
  const trigger = useRef<HTMLButtonElement>(null);
  const panel = useRef<HTMLDivElement>(null);
  const [pos, setPos] = useState<{ top: number; left: number; maxHeight: number } | null>(null);
  const keepOpen = children !== undefined;

  const openPicker = () => {
    window.dispatchEvent(new Event(CLOSE_ALL));
    setPos(null);
    setOpen(true);
  };

  // Opened once when first shown: the other pickers close first (this one listens only afterwards).
  useEffect(() => {
    if (autoOpen) window.dispatchEvent(new Event(CLOSE_ALL));
  }, []); // eslint-disable-line react-hooks/exhaustive-deps -- once, when first shown

  useEffect(() => {
    if (!open) return;
    const close = () => setOpen(false);
    const onDown = (e: MouseEvent) => {
      const t = e.target as Node;
      // A dialog the editor opened over itself (a confirmation) keeps the editor open.
      if (t instanceof Element && t.closest('[aria-modal="true"]')) return;
      if (!panel.current?.contains(t) && !trigger.current?.contains(t)) setOpen(false);
    };
    window.addEventListener(CLOSE_ALL, close);
    document.addEventListener('mousedown', onDown);
    return () => {
      window.removeEventListener(CLOSE_ALL, close);
      document.removeEventListener('mousedown', onDown);
    };
  }, [open]);

  useLayoutEffect(() => {
    if (!open || pos || !trigger.current || !panel.current) return;
    const t = trigger.current.getBoundingClientRect();
    const p = panel.current.getBoundingClientRect();
    const below = window.innerHeight - t.bottom - 4;
    const above = t.top - 4;
    const up = below < p.height && above > below;
    const maxHeight = (up ? above : below) - 8;
    const top = up ? t.top - Math.min(p.height, maxHeight) - 4 : t.bottom + 4;
    const left = Math.max(8, Math.min(t.left, window.innerWidth - p.width - 8));
    setPos({ top, left, maxHeight });
  }, [open, pos]);

  const choose = (frequency: Frequency) => {
    onChange({ frequency, weekInterval: frequency === 'everyNWeeks' ? interval : null, schedule: null });
    setCustom(false);
    if (!keepOpen) setOpen(false);
  };

  const apply = () => {
    if (!working.startDate || !working.unit || !working.every) return;
    onChange({
      frequency: value.frequency,
      weekInterval: value.weekInterval ?? null,
      schedule: {
        startDate: working.startDate,
        unit: working.unit,
        every: working.every ?? 1,
        endsAfter: working.endsAfter ?? null,
        endDate: working.endDate ?? null,
        repeatsAnnually: working.repeatsAnnually ?? true,
      },
    });
    if (!keepOpen) setOpen(false);
  };

  const clear = () => {
    onChange({ frequency: value.frequency, weekInterval: value.weekInterval ?? null, schedule: null });
    setCustom(false);
    setWorking(defaultWorkingSchedule(TODAY));
  };

  const showSchedule = !(compact && value.frequency === 'monthly' && !value.schedule);
  const inCustom = !compact && (custom || value.schedule !== null);
  const endsMode = working.endsAfter !== null ? 'after' : working.endDate !== null ? 'date' : 'none';
  const preview = schedulePreview(working, THIS_YEAR);

  return (
    <div className={`relative ${wrapperClassName}`}>
      <button
        ref={trigger}
        type="button"
        disabled={disabled}
        className={`flex w-full items-center justify-between gap-1 rounded border border-slate-300 bg-white px-2 py-1 text-xs disabled:opacity-50 ${value.schedule ? 'text-emerald-700' : 'text-slate-700'}`}
        onClick={() => (open ? setOpen(false) : openPicker())}
      >
        <span className="truncate">{triggerContent ?? triggerSummary ?? label ?? frequencySummary(value)}</span>
        <span aria-hidden>▾</span>
      </button>
      {open &&
        createPortal(
          <div
            ref={panel}
            className="expense-popover-panel fixed z-[9999] flex flex-col overflow-hidden rounded-lg border border-slate-200 bg-white shadow-2xl"
            style={{
              width: 'min(40rem, calc(100vw - 1rem))',
              top: pos?.top ?? 0,
              left: pos?.left ?? 0,
              maxHeight: pos?.maxHeight,
              visibility: pos ? 'visible' : 'hidden',
            }}
          >
            <div className="flex items-center justify-between border-b border-slate-200 px-3 py-2">
              <h3 className="m-0 text-sm font-semibold text-slate-800">{popoverTitle}</h3>
              <button type="button" aria-label="Close" className="px-1 text-slate-500" onClick={() => setOpen(false)}>
                ✕
              </button>
            </div>
            <div className="space-y-3 overflow-y-auto p-3 text-sm">
              {children}
              {showSchedule && (
                <fieldset
                  className="space-y-2 rounded border border-slate-200 p-2"
                  data-training-id={scheduleTrainingId}
                >
                  <legend className="px-1 text-xs font-semibold text-slate-600">Schedule</legend>
                  <label className="flex items-center gap-2">
                    <span className="w-20 text-xs text-slate-600">Frequency</span>
                    <select
                      className="rounded border border-slate-300 px-2 py-1 text-xs"
                      value={inCustom ? CUSTOM : value.frequency}
                      onChange={(e) =>
                        e.target.value === CUSTOM ? setCustom(true) : choose(e.target.value as Frequency)
                      }
                    >
                      {FREQUENCY_LABELS.map((f) => (
                        <option key={f.value} value={f.value}>
                          {f.long}
                        </option>
                      ))}
                      {!compact && <option value={CUSTOM}>Custom schedule…</option>}
                    </select>
                  </label>
                  {!inCustom && value.frequency === 'everyNWeeks' && (
                    <label className="flex items-center gap-2">
                      <span className="w-20 text-xs text-slate-600">Interval</span>
                      <NumericInput
                        aria-label="Week interval"
                        className="w-16 rounded border border-slate-300 px-2 py-1 text-xs"
                        value={interval}
                        min={1}
                        step={1}
                        nullable={false}
                        onChange={(n) => {
                          const next = n ?? 1;
                          setInterval(next);
                          onChange({ frequency: 'everyNWeeks', weekInterval: next, schedule: null });
                        }}
                      />
                      <span className="text-xs text-slate-600">weeks</span>
                    </label>
                  )}
                  {inCustom && (
                    <div className="space-y-2">
                      <label className="flex items-center gap-2">
                        <span className="w-20 text-xs text-slate-600">Start</span>
                        <input
                          type="date"
                          className="rounded border border-slate-300 px-2 py-1 text-xs"
                          value={working.startDate}
                          onChange={(e) => setWorking({ ...working, startDate: e.target.value })}
                        />
                      </label>
                      <div className="flex items-center gap-2">
                        <span className="w-20 text-xs text-slate-600">Every</span>
                        <NumericInput
                          aria-label="Every"
                          className="w-16 rounded border border-slate-300 px-2 py-1 text-xs"
                          value={working.every}
                          min={1}
                          step={1}
                          nullable={false}
                          onChange={(n) => setWorking({ ...working, every: n })}
                        />
                        <select
                          aria-label="Unit"
                          className="rounded border border-slate-300 px-2 py-1 text-xs"
                          value={working.unit}
                          onChange={(e) => setWorking({ ...working, unit: e.target.value as ScheduleUnit })}
                        >
                          <option value="day">Day(s)</option>
                          <option value="week">Week(s)</option>
                          <option value="month">Month(s)</option>
                        </select>
                      </div>
                      <div className="space-y-1 text-xs text-slate-700">
                        <span className="text-slate-600">Ends</span>
                        <label className="flex items-center gap-2">
                          <input
                            type="radio"
                            checked={endsMode === 'after'}
                            onChange={() =>
                              setWorking({ ...working, endsAfter: working.endsAfter ?? 6, endDate: null })
                            }
                          />
                          After
                          <NumericInput
                            aria-label="Occurrences"
                            className="w-14 rounded border border-slate-300 px-1 py-0.5 text-xs"
                            value={working.endsAfter}
                            min={1}
                            step={1}
                            onChange={(n) => setWorking({ ...working, endsAfter: n, endDate: null })}
                          />
                          {working.endsAfter === 1 ? 'occurrence' : 'occurrences'}
                        </label>
                        <label className="flex items-center gap-2">
                          <input
                            type="radio"
                            checked={endsMode === 'date'}
                            onChange={() =>
                              setWorking({ ...working, endDate: working.endDate ?? TODAY, endsAfter: null })
                            }
                          />
                          On date
                          <input
                            type="date"
                            className="rounded border border-slate-300 px-1 py-0.5 text-xs"
                            value={working.endDate ?? ''}
                            onClick={() => {
                              if (working.endDate === null) setWorking({ ...working, endDate: TODAY, endsAfter: null });
                            }}
                            onChange={(e) =>
                              setWorking({ ...working, endDate: e.target.value || null, endsAfter: null })
                            }
                          />
                        </label>
                        <label className="flex items-center gap-2">
                          <input
                            type="radio"
                            checked={endsMode === 'none'}
                            onChange={() => setWorking({ ...working, endDate: null, endsAfter: null })}
                          />
                          No end (ongoing)
                        </label>
                      </div>
                      <label className="flex items-center gap-2 text-xs text-slate-700">
                        <span className="w-20 text-slate-600">Repeat</span>
                        <input
                          type="checkbox"
                          checked={working.repeatsAnnually}
                          onChange={(e) => setWorking({ ...working, repeatsAnnually: e.target.checked })}
                        />
                        Same window each year
                      </label>
                      <div className="text-xs text-slate-600">
                        <span className="font-semibold">Preview</span> {preview}
                      </div>
                      <div className="flex gap-2">
                        <button
                          type="button"
                          className="rounded bg-blue-600 px-3 py-1 text-xs text-white disabled:opacity-50"
                          disabled={!working.startDate || !working.unit || !working.every}
                          onClick={apply}
                        >
                          Apply
                        </button>
                        {value.schedule && (
                          <button
                            type="button"
                            className="rounded border border-slate-300 px-3 py-1 text-xs text-slate-700"
                            onClick={clear}
                          >
                            Clear
                          </button>
                        )}
                      </div>
                    </div>
                  )}
                </fieldset>
              )}
              {childrenAfter}
            </div>
          </div>,
          document.body,
        )}
    </div>
  );
}

// One rate schedule: a constant rate, or a per-year list edited as segments. Every
// edit is the core's (editRateSchedule); this only lays the segments out.
import { useMemo } from 'react';
import { DeleteButton, NumericInput, PercentInput } from '../../components';
import type { RateSchedule } from '../../core/generated/plan';
import { editRateSchedule, rateScheduleView } from '../../core/planSettings';
import { useCore } from '../../state/core';
import { segmentYears } from './planModel';

export function RateScheduleEditor({
  label,
  schedule,
  horizon,
  startYear,
  onChange,
  trainingId,
}: {
  label: string;
  schedule: RateSchedule;
  horizon: number;
  startYear: number;
  onChange: (schedule: RateSchedule) => void;
  trainingId?: string;
}) {
  const core = useCore();
  const view = useMemo(() => rateScheduleView(core, schedule, horizon), [core, schedule, horizon]);
  const edit = (kind: Parameters<typeof editRateSchedule>[3], index?: number, value?: number) =>
    onChange(editRateSchedule(core, schedule, horizon, kind, index, value));
  const starts = view.segments.map((s) => s.startOffset);
  const name = `rate-kind-${label.replace(/\W+/g, '-').toLowerCase()}`;
  return (
    <fieldset className="m-0 space-y-2 rounded border border-slate-200 p-3" data-training-id={trainingId}>
      <legend className="px-1 text-sm font-semibold text-slate-800">{label}</legend>
      <div className="flex gap-4 text-sm">
        <label className="flex items-center gap-1">
          <input
            type="radio"
            name={name}
            checked={view.kind === 'constant'}
            onChange={() => view.kind !== 'constant' && edit('constant')}
          />
          Constant
        </label>
        <label className="flex items-center gap-1">
          <input
            type="radio"
            name={name}
            checked={view.kind === 'perYear'}
            onChange={() => view.kind !== 'perYear' && edit('perYear')}
          />
          Per-year schedule
        </label>
      </div>
      {view.kind === 'constant' ? (
        <div className="flex items-center gap-2 text-sm">
          <PercentInput
            aria-label={`${label} constant rate`}
            value={schedule.kind === 'constant' ? schedule.ratePerYear : view.workingRate}
            min={0}
            max={20}
            step={0.01}
            decimals={2}
            nullable={false}
            onChange={(v) => v !== null && onChange({ kind: 'constant', ratePerYear: v })}
            className="w-24 rounded border border-slate-300 px-1 py-0.5"
          />
          <span>% /year</span>
        </div>
      ) : (
        <div className="space-y-1">
          {view.segments.map((s, i) => (
            <div key={`${i}-${s.startOffset}`} className="flex flex-wrap items-center gap-2 text-sm">
              <span className="w-28 tabular-nums text-slate-600">{segmentYears(startYear, horizon, starts, i)}</span>
              {i === 0 && <span className="w-16" aria-hidden="true" />}
              {i > 0 && (
                <NumericInput
                  aria-label={`${label} segment ${i + 1} start offset`}
                  title="Start at year offset"
                  value={s.startOffset}
                  min={1}
                  max={Math.max(1, horizon - 1)}
                  step={1}
                  decimals={0}
                  nullable={false}
                  onChange={(v) => v !== null && edit('setSegmentStart', i, v)}
                  className="w-16 rounded border border-slate-300 px-1 py-0.5"
                />
              )}
              <PercentInput
                aria-label={`${label} segment ${i + 1} rate`}
                value={s.rate}
                min={0}
                max={30}
                step={0.1}
                decimals={2}
                nullable={false}
                onChange={(v) => v !== null && edit('setSegmentRate', i, v)}
                className="w-20 rounded border border-slate-300 px-1 py-0.5"
              />
              <span>%</span>
              {view.segments.length > 1 && (
                <DeleteButton
                  title="Remove segment"
                  label={`the ${segmentYears(startYear, horizon, starts, i)} ${label} segment`}
                  onDelete={() => edit('removeSegment', i)}
                />
              )}
            </div>
          ))}
          <button
            type="button"
            disabled={!view.canAddSegment}
            onClick={() => edit('addSegment')}
            className="cursor-pointer rounded border border-slate-300 bg-white px-2 py-0.5 text-sm text-slate-700 disabled:cursor-not-allowed disabled:opacity-50"
          >
            + Add segment
          </button>
        </div>
      )}
    </fieldset>
  );
}

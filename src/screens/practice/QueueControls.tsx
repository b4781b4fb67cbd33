// What the adviser records against one finding: its state as a chip, and the actions
// the state allows ("Seen", "Mark done", "Book" or "Hide" with a date, "Undo").
import { useState } from 'react';
import type { QueueAction, QueueState } from '../../core/practice';
import { stateLabel } from './worklist';

const BTN =
  'rounded-md border border-slate-300 bg-white px-2 py-0.5 text-xs text-slate-700 hover:bg-slate-50 disabled:opacity-50';

const CHIP: Record<QueueState['kind'], string> = {
  open: 'bg-amber-100 text-amber-900',
  reopened: 'bg-red-100 text-red-900',
  acknowledged: 'bg-sky-100 text-sky-900',
  scheduled: 'bg-violet-100 text-violet-900',
  done: 'bg-emerald-100 text-emerald-900',
  snoozed: 'bg-slate-200 text-slate-700',
};

export interface QueueChoice {
  action: QueueAction | 'undo';
  date?: string;
}

export function QueueChip({ state }: { state: QueueState }) {
  const extra =
    state.kind === 'scheduled' && state.appointment
      ? ` ${state.appointment}`
      : state.kind === 'snoozed' && state.until
        ? ` until ${state.until}`
        : '';
  return (
    <span className={`rounded px-1.5 py-0.5 text-[11px] font-medium ${CHIP[state.kind]}`} data-testid="queue-chip">
      {stateLabel(state.kind)}
      {extra}
    </span>
  );
}

export function QueueControls({
  state,
  disabled,
  onChoose,
}: {
  state: QueueState;
  disabled: boolean;
  onChoose: (choice: QueueChoice) => void;
}) {
  const [date, setDate] = useState('');
  return (
    <div className="flex flex-wrap items-center gap-1.5">
      <QueueChip state={state} />
      {(state.kind === 'open' || state.kind === 'reopened') && (
        <button type="button" className={BTN} disabled={disabled} onClick={() => onChoose({ action: 'acknowledged' })}>
          Seen
        </button>
      )}
      {state.kind !== 'done' && (
        <button type="button" className={BTN} disabled={disabled} onClick={() => onChoose({ action: 'done' })}>
          Mark done
        </button>
      )}
      <input
        type="date"
        aria-label="Date to book or hide until"
        className="rounded-md border border-slate-300 px-1 py-0.5 text-xs"
        value={date}
        onChange={(e) => setDate(e.target.value)}
        disabled={disabled}
      />
      <button
        type="button"
        className={BTN}
        disabled={disabled || !date}
        onClick={() => onChoose({ action: 'scheduled', date })}
      >
        Book
      </button>
      <button
        type="button"
        className={BTN}
        disabled={disabled || !date}
        onClick={() => onChoose({ action: 'snoozed', date })}
      >
        Hide
      </button>
      {state.kind !== 'open' && (
        <button type="button" className={BTN} disabled={disabled} onClick={() => onChoose({ action: 'undo' })}>
          Undo
        </button>
      )}
    </div>
  );
}

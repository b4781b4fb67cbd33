// The quick edit of the one record behind a map item: its description, owner, stored
// amount and, for income, its years. The core reads the record and checks each draft;
// Save stays disabled with the core's sentence until the draft can be saved.
import { useEffect, useMemo, useRef, useState } from 'react';
import { Link } from 'react-router';
import { logError } from '../../app/diagnostics';
import {
  leafTrend,
  quickEdit,
  quickEditRecord,
  recordSpan,
  type MapLeaf,
  type QuickEditRecord,
} from '../../core/reports';
import type { YearView } from '../../core/reports';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { formatCurrency } from '../results/format';
import { PlanTrendSparkline } from './PlanTrendSparkline';

interface KindWords {
  noun: string;
  period: string;
  valueLabel: string;
  note: string;
}

const ACCOUNT_NOTE = 'That is what the projection reaches by then. The field below is what it starts from today.';
const VALUE_NOTE = 'That is its projected value by then. The field below is what it is worth today.';

const KIND_WORDS: Partial<Record<string, KindWords>> = {
  investmentAccount: { noun: 'account', period: 'End of', valueLabel: 'Balance now', note: ACCOUNT_NOTE },
  cashAccount: { noun: 'cash account', period: 'End of', valueLabel: 'Balance now', note: ACCOUNT_NOTE },
  home: { noun: 'home', period: 'End of', valueLabel: 'Value now', note: VALUE_NOTE },
  vehicle: { noun: 'vehicle', period: 'End of', valueLabel: 'Value now', note: VALUE_NOTE },
  rental: { noun: 'rental property', period: 'End of', valueLabel: 'Value now', note: VALUE_NOTE },
  oneTimeEvent: {
    noun: 'one-time event',
    period: 'Falls in',
    valueLabel: "Amount (today's dollars)",
    note: "That is the cost inflated to that year. The field below is in today's dollars.",
  },
  termLife: {
    noun: 'term life policy',
    period: 'In force in',
    valueLabel: "Death benefit (today's dollars)",
    note: "That is the benefit as it stands. The field below is what it pays in today's dollars.",
  },
  ltcScenario: {
    noun: 'long-term-care scenario',
    period: 'Cover in',
    valueLabel: 'Monthly benefit',
    note: 'That is what the policy would pay each month toward care.',
  },
  policy: {
    noun: 'insurance policy',
    period: 'End of',
    valueLabel: 'Cash value now',
    note: 'That is its projected cash value by then. The field below is what it is worth today.',
  },
  mortgage: {
    noun: 'mortgage',
    period: 'Still owed at end of',
    valueLabel: 'Owed today',
    note: 'That is what is left by then, after the payments in between. The field below is what is owed today.',
  },
};

const sameRecord = (a: QuickEditRecord, b: QuickEditRecord) =>
  a.description === b.description &&
  a.attributedTo === b.attributedTo &&
  a.amount === b.amount &&
  a.startYear === b.startYear &&
  a.stopYear === b.stopYear;

const numberOrNull = (text: string): number | null => (text.trim() === '' ? null : Number(text));

export function QuickEditPanel({
  leaf,
  view,
  close,
  shown = (amount) => amount,
}: {
  leaf: MapLeaf;
  view: YearView;
  close: () => void;
  /** An amount of a year in the dollars the screen shows. */
  shown?: (amount: number, year: number) => number;
}) {
  const core = useCore();
  const { plan, updatePlan } = usePlanStore();
  const source = leaf.source;
  // The figure across every projection year, and the record's own years, read once.
  const [trend] = useState(() => {
    if (!source.id) return null;
    try {
      const points = leafTrend(core, plan, source, leaf.label, { currentYear, validateInput: false }).map((p) => ({
        year: p.year,
        amount: shown(p.amount, p.year),
      }));
      return { points, span: recordSpan(core, plan, source) };
    } catch (e) {
      logError('zazerazQuickEdit.trend', e);
      return null;
    }
  });
  // Read once when the panel opens; a panel for another item starts afresh (keyed by its caller).
  const [opened] = useState(() => {
    try {
      return quickEditRecord(core, plan, source);
    } catch (e) {
      logError('zazerazQuickEdit.read', e);
      return null;
    }
  });
  const [draft, setDraft] = useState<QuickEditRecord | null>(opened);
  const [asking, setAsking] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const first = useRef<HTMLInputElement>(null);
  useEffect(() => first.current?.focus(), []);

  const changed = Boolean(opened && draft && !sameRecord(opened, draft));
  const outcome = useMemo(() => {
    if (!changed || !draft) return null;
    try {
      return quickEdit(core, plan, source, draft);
    } catch (e) {
      return { plan: null, refusal: e instanceof Error ? e.message : String(e) };
    }
  }, [core, plan, source, draft, changed]);

  const words = KIND_WORDS[source.kind];
  const income = !words;
  const whoName = (who: 'primary' | 'spouse') =>
    view.people[who === 'primary' ? 0 : 1]?.name ?? (who === 'primary' ? 'Primary' : 'Spouse');

  const tryClose = () => (changed ? setAsking(true) : close());
  const save = () => {
    if (!outcome || !outcome.plan) return;
    const next = outcome.plan;
    try {
      updatePlan(() => next);
      close();
    } catch (e) {
      logError('zazerazQuickEdit.save', e);
      setFailure(e instanceof Error ? e.message : 'The change could not be saved.');
    }
  };

  const editorLabel = source.editorLabel ?? 'Income';
  const editorRoute = `${source.editorRoute ?? '/income'}${leaf.anchorId ? `#${leaf.anchorId}` : ''}`;
  const field = 'w-full rounded border border-slate-300 px-2 py-1';

  return (
    <section
      role="dialog"
      aria-label={`${leaf.label} — quick edit`}
      className="rounded-lg border border-teal-300 bg-white p-4 text-sm shadow-lg"
      data-testid="zazeraz-quick-edit"
      onKeyDown={(e) => {
        if (e.key === 'Escape') {
          e.stopPropagation();
          tryClose();
        }
      }}
    >
      <div className="flex items-start justify-between">
        <div>
          <strong>{leaf.label}</strong>
          <div className="text-xs text-slate-500">
            {words ? `Your ${words.noun}` : leaf.whoName ? `Income · ${leaf.whoName}` : 'Income'}
          </div>
        </div>
        <button type="button" aria-label="Close quick edit" onClick={tryClose}>
          ✕
        </button>
      </div>
      <p className="my-2 text-slate-700">
        {words ? `${words.period} ${view.year}` : `This year — ${view.year}`}:{' '}
        <strong>{formatCurrency(leaf.amount)}</strong>
        {words && <span className="block text-xs text-slate-500">{words.note}</span>}
      </p>
      {trend && trend.points.length >= 2 && (
        <div className="mb-2">
          <div className="text-xs text-slate-500">Across the plan</div>
          <PlanTrendSparkline label={leaf.label} points={trend.points} span={trend.span} year={view.year} />
        </div>
      )}
      {!opened || !draft ? (
        <p className="text-slate-600">
          {source.reason ?? 'This figure is worked out from the rest of the plan, so there is nothing here to change.'}
        </p>
      ) : asking ? (
        <div role="alertdialog" aria-label="Unsaved changes" className="space-y-2">
          <p className="m-0">Close without saving your changes to {draft.description.trim() || 'this income'}?</p>
          <div className="flex gap-2">
            <button type="button" className="rounded border border-red-300 px-2 py-0.5 text-red-700" onClick={close}>
              Discard
            </button>
            <button
              type="button"
              className="rounded border border-slate-300 px-2 py-0.5"
              onClick={() => setAsking(false)}
            >
              Keep editing
            </button>
          </div>
        </div>
      ) : (
        <div className="space-y-2">
          {source.kind === 'mortgage' ? (
            <p className="m-0">On {draft.description}</p>
          ) : (
            <label className="block">
              Description
              <input
                ref={first}
                className={field}
                value={draft.description}
                onChange={(e) => setDraft({ ...draft, description: e.target.value })}
              />
            </label>
          )}
          {income && (
            <div className="flex flex-wrap items-center gap-2">
              <span>Whose</span>
              {(['primary', 'spouse', 'joint'] as const)
                .filter((w) => w !== 'spouse' || view.people.length > 1)
                .map((w) => (
                  <button
                    key={w}
                    type="button"
                    aria-pressed={draft.attributedTo === w}
                    className={`rounded border px-2 py-0.5 ${draft.attributedTo === w ? 'border-teal-600 bg-teal-50' : 'border-slate-300'}`}
                    onClick={() => setDraft({ ...draft, attributedTo: w })}
                  >
                    {w === 'joint' ? 'Joint' : whoName(w)}
                  </button>
                ))}
            </div>
          )}
          <label className="block">
            {words ? words.valueLabel : draft.lumpSum ? "Amount (today's dollars)" : "Monthly amount (today's dollars)"}
            <input
              type="number"
              ref={source.kind === 'mortgage' ? first : undefined}
              className={field}
              value={draft.amount ?? ''}
              onChange={(e) => setDraft({ ...draft, amount: numberOrNull(e.target.value) })}
            />
          </label>
          {income && draft.lumpSum && (
            <YearField
              label="Year"
              value={draft.startYear}
              onChange={(startYear) => setDraft({ ...draft, startYear })}
            />
          )}
          {income && !draft.lumpSum && (
            <div className="flex gap-2">
              <YearField
                label="Starts"
                value={draft.startYear}
                onChange={(startYear) => setDraft({ ...draft, startYear })}
              />
              <YearField
                label="Stops (blank = never)"
                value={draft.stopYear}
                onChange={(stopYear) => setDraft({ ...draft, stopYear })}
              />
            </div>
          )}
          {outcome?.refusal && (
            <p className="m-0 text-amber-800" role="status" data-testid="zazeraz-quick-edit-reason">
              {outcome.refusal}
            </p>
          )}
          {failure && (
            <p className="m-0 text-red-700" role="alert">
              {failure}
            </p>
          )}
          <div className="flex items-center gap-2">
            <button
              type="button"
              className="rounded bg-teal-700 px-3 py-1 text-white disabled:opacity-50"
              disabled={!changed || !outcome?.plan}
              onClick={save}
            >
              Save
            </button>
            <button type="button" className="rounded border border-slate-300 px-3 py-1" onClick={tryClose}>
              Cancel
            </button>
            <span className="text-xs text-slate-500">{changed ? 'Not saved yet' : 'The map updates as you save'}</span>
          </div>
        </div>
      )}
      <Link to={editorRoute} className="mt-2 inline-block text-teal-700 hover:underline">
        Open {editorLabel}
        {source.editorRest ? ` — ${source.editorRest}` : ''} →
      </Link>
    </section>
  );
}

/** A year, shown without digit grouping; blank is null. */
function YearField({
  label,
  value,
  onChange,
}: {
  label: string;
  value: number | null;
  onChange: (year: number | null) => void;
}) {
  return (
    <label className="block flex-1">
      {label}
      <input
        type="number"
        className="w-full rounded border border-slate-300 px-2 py-1"
        value={value ?? ''}
        onChange={(e) => onChange(numberOrNull(e.target.value))}
      />
    </label>
  );
}

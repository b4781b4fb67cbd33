// The pieces the client intakes (long-term care, annuity and life insurance) are drawn
// from: a numbered question card, a select with "Not asked", segmented buttons that
// clear when pressed again, and a band with its rule.
import type { ReactNode } from 'react';
import type { IntakeBand } from '../../core/insurance';
import { ALL_STATES } from '../nav/states';

export const INTAKE_FIELD = 'w-full min-w-0 rounded border border-slate-300 px-2 py-1 text-sm font-normal';

/** A select whose blank choice means the question was not asked; options show through `labels`. */
export function IntakeChoice({
  label,
  value,
  options,
  onChange,
  labels,
  blank = 'Not asked',
}: {
  label: string;
  value: string | null | undefined;
  options: readonly string[];
  onChange: (v: string | null) => void;
  labels: Readonly<Record<string, string>>;
  blank?: string;
}) {
  return (
    <label className="flex flex-col gap-1 text-xs text-slate-600">
      <span className="font-medium text-slate-700">{label}</span>
      <select
        className={INTAKE_FIELD}
        value={value ?? ''}
        onChange={(e) => onChange(e.target.value === '' ? null : e.target.value)}
      >
        <option value="">{blank}</option>
        {options.map((o) => (
          <option key={o} value={o}>
            {labels[o] ?? o}
          </option>
        ))}
      </select>
    </label>
  );
}

/** A numbered card of questions, tagged with what it feeds. */
export function IntakeCard(p: {
  n: number;
  title: string;
  tag: string;
  training: string;
  wide?: boolean;
  help?: ReactNode;
  children: ReactNode;
}) {
  return (
    <div
      className={`min-w-0 rounded-lg border border-slate-200 bg-white p-3 ${p.wide ? 'md:col-span-2' : ''}`}
      data-training-id={p.training}
    >
      <div className="mb-2 flex items-center gap-2">
        <span className="grid h-5 w-5 place-items-center rounded-full bg-slate-800 text-[11px] text-white">{p.n}</span>
        <span className="text-sm font-semibold text-slate-800">{p.title}</span>
        {p.help}
        <span className="ml-auto rounded bg-slate-100 px-1.5 text-[11px] text-slate-600">{p.tag}</span>
      </div>
      <div className="grid gap-2">{p.children}</div>
    </div>
  );
}

/** One band of a processed intake: its name, its chip (coloured through `chips`) and its rule. */
export function IntakeBandRow({
  name,
  band,
  chips,
}: {
  name: string;
  band: IntakeBand;
  chips: Readonly<Record<string, string>>;
}) {
  return (
    <div className="border-t border-slate-100 py-2">
      <div className="flex items-center gap-2">
        <span className="w-24 text-xs font-semibold text-slate-700">{name}</span>
        <span className={`rounded px-2 py-0.5 text-xs font-semibold ${chips[band.band] ?? chips['cant-say']}`}>
          {band.label}
        </span>
      </div>
      <p className="m-0 mt-1 text-xs text-slate-600">{band.rule}</p>
    </div>
  );
}

/** Buttons of which at most one is pressed; pressing the pressed one again clears the answer. */
export function IntakeSegmented({
  label,
  options,
  value,
  onChange,
}: {
  label: string;
  options: ReadonlyArray<{ value: string; label: string }>;
  value: string | undefined;
  onChange: (v: string | undefined) => void;
}) {
  return (
    <div className="flex flex-col gap-1 text-xs font-medium text-slate-700">
      {label}
      <div className="flex gap-1" role="group" aria-label={label}>
        {options.map((o) => (
          <button
            key={o.value}
            type="button"
            aria-pressed={value === o.value}
            className={`rounded border px-2 py-1 text-sm font-normal ${value === o.value ? 'border-blue-600 bg-blue-50 text-blue-800' : 'border-slate-300'}`}
            onClick={() => onChange(value === o.value ? undefined : o.value)}
          >
            {o.label}
          </button>
        ))}
      </div>
    </div>
  );
}

/**
 * The person every intake opens with: the client (picked from the household's names, or
 * typed when the plan names nobody), their date of birth and their state.
 */
export function IntakePersonFields(p: {
  names: readonly string[];
  client: string;
  dateOfBirth: string;
  state: string;
  onChange: (patch: { client?: string; dateOfBirth?: string; state?: string }) => void;
}) {
  const byName = Object.fromEntries(p.names.map((n) => [n, n]));
  return (
    <>
      {p.names.length > 0 ? (
        <IntakeChoice
          labels={byName}
          label="Client"
          value={p.client || null}
          options={p.names}
          blank="Not chosen"
          onChange={(v) => p.onChange({ client: v ?? '' })}
        />
      ) : (
        <label className="flex flex-col gap-1 text-xs font-medium text-slate-700">
          Client
          <input className={INTAKE_FIELD} value={p.client} onChange={(e) => p.onChange({ client: e.target.value })} />
        </label>
      )}
      <label className="flex flex-col gap-1 text-xs font-medium text-slate-700">
        Date of birth
        <input
          type="date"
          className={INTAKE_FIELD}
          value={p.dateOfBirth}
          onChange={(e) => p.onChange({ dateOfBirth: e.target.value })}
        />
      </label>
      <label className="flex flex-col gap-1 text-xs font-medium text-slate-700">
        State
        <select className={INTAKE_FIELD} value={p.state} onChange={(e) => p.onChange({ state: e.target.value })}>
          <option value="">Not chosen</option>
          {ALL_STATES.map((s) => (
            <option key={s.code} value={s.code}>
              {s.name}
            </option>
          ))}
        </select>
      </label>
    </>
  );
}

/**
 * The intake's "Initial read" beside its questions: what the read will hold until Process
 * is pressed, then the headline, the bands (`children`), a note when an answer changed
 * since, and the recommended next actions. `footer` is drawn last in either state.
 */
export function IntakeReadPanel(p: {
  testId: string;
  label: string;
  stale: boolean;
  explainer: string;
  read: { headline: string; caveat: string; actions: readonly string[] } | null;
  children?: ReactNode;
  footer?: ReactNode;
}) {
  return (
    <aside
      className={`rounded-lg border p-3 text-sm ${p.stale ? 'border-amber-400 bg-amber-50' : 'border-slate-200 bg-slate-50'}`}
      data-testid={p.testId}
      aria-label={p.label}
    >
      <div className="text-xs font-semibold uppercase tracking-wide text-slate-500">Initial read</div>
      {!p.read ? (
        <>
          <div className="mt-1 font-semibold">Not read yet</div>
          <p className="m-0 mt-1">Answer what you asked and press Process.</p>
          <p className="m-0 mt-1 text-xs text-slate-600">{p.explainer}</p>
        </>
      ) : (
        <>
          <div className="mt-1 font-semibold">{p.read.headline}</div>
          <p className="m-0 mt-1 text-xs text-slate-600">{p.read.caveat}</p>
          {p.stale && (
            <p className="m-0 mt-1 text-xs text-amber-800">
              This read is of the answers as they were when you pressed Process. One has changed since.
            </p>
          )}
          {p.children}
          <div className="mt-2 text-xs font-semibold text-slate-700">Recommended next actions</div>
          <ol className="m-0 mt-1 list-decimal pl-5 text-xs">
            {p.read.actions.map((x) => (
              <li key={x}>{x}</li>
            ))}
          </ol>
        </>
      )}
      {p.footer}
    </aside>
  );
}

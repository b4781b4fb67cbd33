// Pieces the stress tabs share: the row of choice buttons, the two outcome cards
// ("Does the money last?" and the terminal balances) and the waiting line.
import type { ReactNode } from 'react';
import { formatCurrency } from '../../results/format';

export function ChoiceButtons<T extends string | number>({
  label,
  choices,
  value,
  onChange,
  text,
  tip,
  dimmed = false,
  trainingId,
}: {
  label: string;
  choices: readonly T[];
  value: T;
  onChange: (v: T) => void;
  text: (v: T) => string;
  tip?: (v: T) => string;
  dimmed?: boolean;
  trainingId?: string;
}) {
  return (
    <div className={dimmed ? 'opacity-50' : ''} data-training-id={trainingId}>
      <p className="m-0 mb-1 text-sm font-medium text-slate-700">{label}</p>
      <div role="group" aria-label={label} className="flex flex-wrap gap-2">
        {choices.map((c) => (
          <button
            key={String(c)}
            type="button"
            title={tip?.(c)}
            aria-pressed={c === value}
            onClick={() => onChange(c)}
            className={`rounded border px-3 py-1 text-sm ${
              c === value ? 'border-teal-700 bg-teal-700 text-white' : 'border-slate-300 bg-white text-slate-700'
            }`}
          >
            {text(c)}
          </button>
        ))}
      </div>
    </div>
  );
}

export function Lasts({ lasted }: { lasted: boolean }) {
  return (
    <span className={`font-semibold ${lasted ? 'text-green-700' : 'text-red-700'}`}>
      {lasted ? 'Lasts' : 'Runs out'}
    </span>
  );
}

export interface OutcomeSide {
  label: string;
  lasted: boolean;
  balance: number;
  balanceLabel?: string;
}

/** "Does the money last?" for the two sides, then the two balances. */
export function OutcomeCards({
  sides,
  balanceTitle,
  shortfall,
  balanceNote,
  trainingId,
}: {
  sides: [OutcomeSide, OutcomeSide];
  balanceTitle: string;
  shortfall?: string | null;
  balanceNote?: ReactNode;
  trainingId?: string;
}) {
  return (
    <div className="grid gap-3 md:grid-cols-2" data-training-id={trainingId}>
      <section className="rounded-lg border border-slate-200 bg-white p-3 text-sm">
        <h3 className="m-0 mb-2 text-sm font-semibold text-slate-800">Does the money last?</h3>
        <dl className="m-0 space-y-1">
          {sides.map((s) => (
            <div key={s.label} className="flex justify-between gap-2">
              <dt>{s.label}</dt>
              <dd className="m-0">
                <Lasts lasted={s.lasted} />
              </dd>
            </div>
          ))}
        </dl>
        {shortfall && <p className="m-0 mt-2 text-red-700">{shortfall}</p>}
      </section>
      <section className="rounded-lg border border-slate-200 bg-white p-3 text-sm">
        <h3 className="m-0 mb-2 text-sm font-semibold text-slate-800">{balanceTitle}</h3>
        <dl className="m-0 space-y-1">
          {sides.map((s) => (
            <div key={s.label} className="flex justify-between gap-2">
              <dt>{s.balanceLabel ?? s.label}</dt>
              <dd className="m-0 font-semibold tabular-nums">{formatCurrency(s.balance)}</dd>
            </div>
          ))}
        </dl>
        {balanceNote && <p className="m-0 mt-2 text-slate-600">{balanceNote}</p>}
      </section>
    </div>
  );
}

export function Working() {
  return (
    <p className="m-0 text-sm text-slate-500" role="status">
      Working…
    </p>
  );
}

export function Panel({ title, children, trainingId }: { title: string; children: ReactNode; trainingId?: string }) {
  return (
    <section
      aria-label={title}
      className="space-y-3 rounded-lg border border-slate-200 bg-white p-4"
      data-training-id={trainingId}
    >
      <h2 className="m-0 text-base font-semibold text-slate-800">{title}</h2>
      {children}
    </section>
  );
}

export function Footer({ children }: { children: ReactNode }) {
  return <p className="m-0 text-xs text-slate-500">{children}</p>;
}

// The question shown to the client full-screen: what was changed, what it means, three
// figures and the net-worth chart with the changes' timing above it.
import { useModalA11y } from '../../components';
import type { Plan, WhatIfStamp } from '../../core/generated/plan';
import {
  deltaPhrase,
  describeChange,
  formatCompactDollars,
  verdictLabel,
  type WhatIfAnswer,
  type WhatIfChange,
} from '../../core/whatif';
import { useCore } from '../../state/core';
import { agePhrase } from './SavedWhatIfList';
import { ScenarioTimingChart } from './ScenarioTimingChart';
import { ChangeLines } from './parts';

export function WhatIfPresentation({
  plan,
  title,
  description,
  changes,
  answer,
  originYear,
  stamp,
  onClose,
}: {
  plan: Plan;
  title: string;
  description: string;
  changes: WhatIfChange[];
  answer: WhatIfAnswer;
  originYear: number;
  stamp?: WhatIfStamp;
  onClose: () => void;
}) {
  const core = useCore();
  const ref = useModalA11y<HTMLDivElement>(onClose);
  const s = answer.scenario;
  const b = answer.baseline;
  const lasts = s.depletionAge === null;
  const balance = deltaPhrase(core, answer.delta.terminalBalance, b.terminalBalance, true).text;
  const balanceNote = lasts
    ? balance
    : b.depletionAge === s.depletionAge
      ? `At age ${s.depletionAge}; ${balance}`
      : `At age ${s.depletionAge}; plan today: ${agePhrase(b.depletionAge, b.horizonAge)}`;
  const figures = [
    {
      caption: lasts ? 'Planned spending funded' : 'First spending shortfall',
      value: agePhrase(s.depletionAge, s.horizonAge),
      note: `Your plan today: ${agePhrase(b.depletionAge, b.horizonAge)}`,
    },
    {
      caption: lasts ? `Investments at ${s.horizonAge}` : 'Investments at first shortfall',
      value: formatCompactDollars(core, s.terminalBalance),
      note: balanceNote,
    },
    {
      caption: 'Lifetime tax',
      value: formatCompactDollars(core, s.totalTaxesPaid),
      note: deltaPhrase(core, answer.delta.totalTaxesPaid, b.totalTaxesPaid, false).text,
    },
  ];
  return (
    <div className="fixed inset-0 z-[65] overflow-y-auto bg-slate-950/80 p-6" onClick={onClose}>
      <div
        ref={ref}
        role="dialog"
        aria-modal="true"
        aria-label={`Showing: ${title}`}
        className="mx-auto max-w-[52rem] space-y-5 rounded-xl bg-white p-6 shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <div className="flex items-start gap-4">
          <div className="flex-1">
            <p className="m-0 text-sm text-slate-500">A question about {plan.meta.planName}</p>
            <h2 className="m-0 text-3xl font-bold text-slate-900">{title}</h2>
            {description && <p className="m-0 mt-1 text-slate-600">{description}</p>}
          </div>
          <button type="button" className="rounded border border-slate-300 px-3 py-1 text-sm" onClick={onClose}>
            Close
          </button>
        </div>
        <section>
          <h3 className="m-0 text-xs font-semibold uppercase tracking-wide text-slate-500">What we changed</h3>
          <ChangeLines
            className="mt-2"
            items={changes.map((c, i) => ({
              key: String(i),
              kind: c.kind,
              text: describeChange(core, { plan, options: { originYear } }, c),
            }))}
          />
          <p className="m-0 mt-1 text-sm text-slate-500">Everything else about the plan is unchanged.</p>
        </section>
        <section>
          <h3 className="m-0 text-xs font-semibold uppercase tracking-wide text-slate-500">What it means</h3>
          <p className="m-0 mt-1 text-2xl font-bold text-slate-900" data-testid="present-verdict">
            {verdictLabel(core, answer.verdict, s.depletionAge)}
          </p>
          <p className="m-0 text-slate-700">{answer.verdictLine}</p>
        </section>
        <div className="grid grid-cols-3 gap-3">
          {figures.map((f) => (
            <div key={f.caption} className="rounded-lg border border-slate-200 p-3">
              <div className="text-xs font-semibold uppercase tracking-wide text-slate-500">{f.caption}</div>
              <div className="mt-1 text-2xl font-bold text-slate-900" data-testid="present-figure">
                {f.value}
              </div>
              <div className="text-sm text-slate-600">{f.note}</div>
            </div>
          ))}
        </div>
        <ScenarioTimingChart plan={plan} changes={changes} answer={answer} />
        {stamp && (
          <section>
            <h3 className="m-0 text-xs font-semibold uppercase tracking-wide text-slate-500">
              When this question was saved
            </h3>
            <p className="m-0 mt-1 text-sm text-slate-700">
              On {stamp.savedAt} the same question{' '}
              {stamp.depletionAge === null ? (
                <>
                  funded spending past age {s.horizonAge}, with{' '}
                  <strong>{formatCompactDollars(core, stamp.terminalBalance)}</strong> invested at the horizon.
                </>
              ) : (
                <>
                  reached its first spending shortfall at age {stamp.depletionAge}, with{' '}
                  <strong>{formatCompactDollars(core, stamp.terminalBalance)}</strong> still invested at that point.
                </>
              )}{' '}
              The figures above are worked out against the plan as it stands today.
            </p>
          </section>
        )}
        <p className="m-0 border-t border-slate-200 pt-3 text-xs text-slate-500">
          A projection, not a prediction. Both lines come from the same engine, run over the plan&apos;s full horizon
          against current tax, Medicare and Social Security rules — the dashed line is the plan as it stands, the solid
          line is the plan with the changes above applied. Nothing shown here has been saved to the plan.
        </p>
      </div>
    </div>
  );
}

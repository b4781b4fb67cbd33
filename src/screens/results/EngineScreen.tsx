// Engine Viewer: the sixteen steps the projection runs for every year, and what each
// computed in one chosen year of the open plan's projection. Every figure and text of
// a step comes from the core (`engineYearView`); this screen only lays them out.
import { useMemo, useState } from 'react';
import { Link } from 'react-router';
import { CommonScreenHeader, InsideLinkContext, LearnMore, SectionPanel } from '../../components';
import { logError } from '../../app/diagnostics';
import { JargonText } from '../../help/glossary';
import { engineSteps, engineYearView, type EngineYearView } from '../../core/reports';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { StepDetail } from './EngineStepDetail';
import { clampIndex, yearOptionLabel } from './engineView';

const LINK = 'text-teal-700 hover:underline';

function HowToUse() {
  return (
    <aside className="rounded-lg border border-sky-200 bg-sky-50 p-4 text-sm text-slate-700">
      <h2 className="m-0 mb-2 text-sm font-semibold text-slate-800">
        <span aria-hidden>💡</span> How to use this page
      </h2>
      <ol className="m-0 list-decimal space-y-1 pl-5">
        <li>
          Pick a year in the <strong>Live trace</strong> box and open any step to see what it did, the rule it followed
          and the exact intermediate values.
        </li>
        <li>
          Use <strong>Expand all</strong> for a full audit of the year, or follow one number from the{' '}
          <Link to="/projection" className={LINK}>
            Projection table
          </Link>{' '}
          back to its source.
        </li>
      </ol>
      <p className="m-0 mt-2 text-slate-600">
        Tip: a step that shows nothing happened this year is expected — step 1 needs a survivor scenario, step 8 needs
        inherited IRAs.
      </p>
    </aside>
  );
}

function WhatTheTraceIsFor() {
  return (
    <LearnMore title="What the trace is for">
      <p>
        Every figure in the application comes from one projection of the plan. This is that projection with its working
        shown, year by year, so a figure anyone disputes can be traced to the step and the inputs that made it.
      </p>
      <p>
        The reports and charts read the same projection. If the trace and a screen ever disagree, that is a defect worth
        reporting.
      </p>
      <p>The published validation report checks the same results against IRS, CMS and Social Security publications.</p>
    </LearnMore>
  );
}

export default function EngineScreen() {
  const core = useCore();
  const { plan, result } = usePlanStore();
  const steps = useMemo(() => engineSteps(core), [core]);
  const years = useMemo(() => result?.yearResults ?? [], [result]);
  // The chosen year and the open steps outlive a new projection: the index is only
  // clamped to the new list of years.
  const [chosen, setChosen] = useState(0);
  const [open, setOpen] = useState<ReadonlySet<number>>(() => new Set());
  const index = clampIndex(chosen, years.length);
  const year = years[index];

  const view: EngineYearView | null = useMemo(() => {
    if (!year) return null;
    try {
      return engineYearView(core, plan, year.year, { currentYear });
    } catch (e) {
      logError('EngineScreen.engineYearView', e);
      return null;
    }
    // A new projection (`result`) is a new plan or new reference data: read the year again.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [core, plan, year?.year, result]);

  const toggle = (num: number) =>
    setOpen((prev) => {
      const next = new Set(prev);
      if (next.has(num)) next.delete(num);
      else next.add(num);
      return next;
    });

  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader heading={<span data-training-id="training-engine-heading">Engine Viewer</span>} />
      <p className="m-0 text-sm text-slate-600">
        Inspect what the engine actually computes for each year of your projection. Every step references the relevant
        IRS rule where one applies.
      </p>
      <HowToUse />

      <section aria-labelledby="engine-steps-heading" className="space-y-3">
        <h2 id="engine-steps-heading" className="m-0 text-base font-semibold text-slate-800">
          What runs each simulation year
        </h2>
        <p className="m-0 text-sm text-slate-600">
          For each year from retirement start to the end of the horizon, the engine runs these {steps.length} steps in
          order. Every step is pure: same inputs always produce the same outputs.
        </p>

        {year ? (
          <SectionPanel
            title="Live trace — your numbers"
            data-training-id="training-engine-live-trace"
            hint="Pick a year with the dropdown or slider, then expand any step below to see exactly what the engine computed for that year."
            help={<WhatTheTraceIsFor />}
            action={
              <div className="flex gap-2">
                <button
                  type="button"
                  className="rounded-full border border-slate-300 bg-white px-3 py-0.5 text-xs text-slate-700 hover:bg-slate-50"
                  onClick={() => setOpen(new Set(steps.map((s) => s.num)))}
                >
                  Expand all
                </button>
                <button
                  type="button"
                  className="rounded-full border border-slate-300 bg-white px-3 py-0.5 text-xs text-slate-700 hover:bg-slate-50"
                  onClick={() => setOpen(new Set())}
                >
                  Collapse all
                </button>
              </div>
            }
          >
            <div className="flex flex-wrap items-center gap-4 text-sm">
              <label className="flex items-center gap-2">
                <span className="text-slate-700">Year:</span>
                <select
                  className="rounded border border-slate-300 px-2 py-1"
                  value={index}
                  onChange={(e) => setChosen(Number(e.target.value))}
                >
                  {years.map((y, i) => (
                    <option key={y.year} value={i}>
                      {yearOptionLabel(y)}
                    </option>
                  ))}
                </select>
              </label>
              <input
                type="range"
                aria-label="Trace year"
                className="min-w-40 flex-1"
                min={0}
                max={years.length - 1}
                value={index}
                onChange={(e) => setChosen(Number(e.target.value))}
              />
              <span className="text-slate-500 tabular-nums" data-testid="engine-year-position">
                {index + 1} of {years.length}
              </span>
            </div>
          </SectionPanel>
        ) : (
          <p className="m-0 text-sm text-slate-600">
            Load or build a plan to see the live per-year trace alongside each step.
          </p>
        )}

        <ol className="m-0 list-none space-y-2 p-0">
          {steps.map((s) => {
            const expanded = open.has(s.num);
            const computed = view?.steps[s.num - 1];
            return (
              <li key={s.num} data-step={s.num} className="rounded-lg border border-slate-200 bg-white">
                <div className="flex items-center gap-3 px-3 py-2">
                  <span className="w-6 text-right text-sm text-slate-400 tabular-nums">{s.num}</span>
                  <button
                    type="button"
                    aria-expanded={expanded}
                    aria-label={s.title}
                    className="flex min-w-0 flex-1 items-center gap-2 text-left text-sm font-medium text-slate-800"
                    onClick={() => toggle(s.num)}
                  >
                    <span aria-hidden className="text-xs text-slate-500">
                      {expanded ? '▼' : '▶'}
                    </span>
                    <span>
                      {/* A term in the toggle opens the glossary without toggling the step. */}
                      <InsideLinkContext value={true}>
                        <JargonText>{s.title}</JargonText>
                      </InsideLinkContext>
                    </span>
                  </button>
                  {computed && (
                    <span className="text-right text-sm" data-step-summary>
                      <span className="font-semibold text-slate-900 tabular-nums">{computed.summary.value}</span>
                      {computed.summary.hint && (
                        <span className="ml-1 text-xs text-slate-500">{computed.summary.hint}</span>
                      )}
                    </span>
                  )}
                </div>
                {expanded && (
                  <div className="border-t border-slate-100 px-4 py-3 text-sm" data-step-body>
                    <p className="m-0 text-slate-700">
                      <JargonText>{s.detail}</JargonText>
                    </p>
                    {s.citation && (
                      <p className="m-0 mt-2 text-xs text-slate-600">
                        {s.sourceIds.length > 0 ? (
                          <Link to={`/reference-data#${encodeURIComponent(s.sourceIds[0])}`} className={LINK}>
                            📜 {s.citation}
                          </Link>
                        ) : (
                          <>📜 {s.citation}</>
                        )}
                      </p>
                    )}
                    {year && computed && (
                      <div className="mt-3">
                        <h3 className="m-0 mb-1 text-sm font-semibold text-slate-800">
                          What it computed for {year.year}
                        </h3>
                        <StepDetail rows={computed.rows} sections={computed.sections} />
                      </div>
                    )}
                  </div>
                )}
              </li>
            );
          })}
        </ol>
      </section>

      <aside className="rounded-lg border border-slate-200 bg-slate-50 p-4 text-sm text-slate-700">
        <h2 className="m-0 mb-1 text-sm font-semibold text-slate-800">Want to see per-year numbers?</h2>
        <p className="m-0">
          Every step fills one or more columns of the{' '}
          <Link to="/projection" className={LINK}>
            Projection table
          </Link>
          , so any row there can be traced back through the steps above. The{' '}
          <Link to="/plan-health" className={LINK}>
            Plan Health
          </Link>{' '}
          screen lists the steps that produced a warning or an edge-case diagnostic.
        </p>
      </aside>
    </div>
  );
}

// The example plans of the Start a Plan hub: filter them, and load one in place of
// the open plan (which is kept as the one backup first).
import { useMemo, useState } from 'react';
import { useLocation, useNavigate } from 'react-router';
import { ConfirmModal, SearchBox, SectionPanel, useCollapsedSections, COMPACT_SELECT_CLASS } from '../../components';
import { buildExamplePlan, examplePlanMetas, type ExamplePlanMeta } from '../../core/plan';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { saveBackup } from '../../storage';
import { clearSetupWizardProgress, pageWizardStore } from '../../training/setupWizard';
import { exampleStates, filterExamples, HOUSEHOLDS, isFiltering, NO_EXAMPLE_FILTER, STAGES, toggled } from './examples';

const COLLAPSE_ID = 'hub-example-plans';

function Toggle({ on, label, onClick }: { on: boolean; label: string; onClick: () => void }) {
  return (
    <button
      type="button"
      aria-pressed={on}
      onClick={onClick}
      className={`rounded-full border px-2.5 py-0.5 text-xs ${on ? 'border-emerald-700 bg-emerald-700 text-white' : 'border-slate-300 bg-white text-slate-700 hover:bg-slate-50'}`}
    >
      {label}
    </button>
  );
}

export function ExampleBrowser() {
  const core = useCore();
  const { plan, openDocument } = usePlanStore();
  const navigate = useNavigate();
  const location = useLocation();
  const metas = useMemo(() => examplePlanMetas(core), [core]);
  const [filter, setFilter] = useState(NO_EXAMPLE_FILTER);
  const [loading, setLoading] = useState<ExamplePlanMeta | null>(null);
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const options = { defaultCollapsed: location.hash !== '#examples' };
  const shown = filterExamples(metas, filter);

  const load = (meta: ExamplePlanMeta) => {
    // The plan on screen is kept as the one backup, as "+ New" keeps it.
    saveBackup(plan, `Loaded the example "${meta.title}"`);
    // An example is not the plan the wizard was building.
    clearSetupWizardProgress(pageWizardStore());
    openDocument(buildExamplePlan(core, meta.id), { path: null });
    setLoading(null);
    void navigate('/');
  };

  return (
    <div className="mt-4">
      <SectionPanel
        id="examples"
        data-training-id="training-manage-plans-examples"
        title="Example plans"
        hint={`${shown.length} of ${metas.length} shown`}
        collapsed={isCollapsed(COLLAPSE_ID, options)}
        onToggleCollapse={() => toggleSection(COLLAPSE_ID, options)}
      >
        <details className="mb-3 text-xs text-slate-600">
          <summary className="cursor-pointer font-semibold text-slate-700">What an example plan is for</summary>
          <p className="m-0 mt-1">
            Each example is a fully worked household you can explore and edit. Opening one replaces the plan that is
            open and arrives as a new document that is not saved to a file yet. None of them are real people, and none
            is meant for a real decision.
          </p>
        </details>
        <div className="mb-3 flex flex-wrap items-center gap-2">
          <SearchBox
            value={filter.query}
            onValueChange={(query) => setFilter({ ...filter, query })}
            placeholder="Search example plans..."
            aria-label="Search example plans"
          />
          {isFiltering(filter) && (
            <button
              type="button"
              className="text-xs text-blue-700 underline"
              onClick={() => setFilter(NO_EXAMPLE_FILTER)}
            >
              Clear
            </button>
          )}
          <span className="ml-2 text-xs font-semibold text-slate-500">Household</span>
          {HOUSEHOLDS.map((h) => (
            <Toggle
              key={h}
              label={h}
              on={filter.households.includes(h)}
              onClick={() => setFilter({ ...filter, households: toggled(filter.households, h) })}
            />
          ))}
          <span className="ml-2 text-xs font-semibold text-slate-500">Stage</span>
          {STAGES.map((s) => (
            <Toggle
              key={s}
              label={s}
              on={filter.stages.includes(s)}
              onClick={() => setFilter({ ...filter, stages: toggled(filter.stages, s) })}
            />
          ))}
          <span className="ml-2 text-xs font-semibold text-slate-500">State</span>
          <select
            className={COMPACT_SELECT_CLASS}
            aria-label="Filter example plans by state"
            value={filter.state}
            onChange={(e) => setFilter({ ...filter, state: e.target.value })}
          >
            <option value="all">Any state</option>
            {exampleStates(metas).map((s) => (
              <option key={s} value={s}>
                {s}
              </option>
            ))}
          </select>
        </div>
        {shown.length === 0 ? (
          <p className="m-0 text-sm text-slate-500">No example plans match those filters.</p>
        ) : (
          <div className="grid gap-2 md:grid-cols-2">
            {shown.map((m) => (
              <article
                key={m.id}
                data-example-plan-id={m.id}
                className="flex flex-col gap-1 rounded-md border border-slate-200 bg-white p-3"
              >
                <div className="flex items-start justify-between gap-2">
                  <h3 className="m-0 text-sm font-semibold text-slate-800">{m.title}</h3>
                  <button
                    type="button"
                    className="shrink-0 rounded-md bg-emerald-700 px-3 py-1 text-xs font-semibold text-white hover:bg-emerald-800"
                    aria-label={`Load ${m.title}`}
                    onClick={() => setLoading(m)}
                  >
                    Load
                  </button>
                </div>
                <p className="m-0 text-xs text-slate-600">{m.description}</p>
                <div className="flex flex-wrap gap-1">
                  {m.tags.map((t) => (
                    <span key={t} className="rounded-full bg-slate-100 px-2 py-px text-[0.68rem] text-slate-600">
                      {t}
                    </span>
                  ))}
                </div>
              </article>
            ))}
          </div>
        )}
      </SectionPanel>
      {loading && (
        <ConfirmModal
          danger
          title={`Load "${loading.title}"?`}
          confirmLabel="Load example plan"
          onCancel={() => setLoading(null)}
          onConfirm={() => load(loading)}
          body={
            <>
              <p className="m-0">
                This replaces everything currently in &ldquo;{plan.meta.planName}&rdquo; with the example plan&apos;s
                own people, accounts, income, budget, and settings.
              </p>
              <p className="m-0 mt-2 text-slate-500">
                {loading.household} · {loading.stage} · {loading.state}
              </p>
              <p className="m-0 mt-2 font-semibold text-red-800">
                ⚠ Your current plan is not saved automatically. Save it to a file first if you want to keep it. A copy
                is kept under Manage Plans → &ldquo;Undo the last replacement&rdquo;.
              </p>
            </>
          }
        />
      )}
    </div>
  );
}

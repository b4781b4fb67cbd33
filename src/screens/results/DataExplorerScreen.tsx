// Data Explorer: how complete the plan's inputs are, one category at a time. The
// sections and each field's status come from the core (`explorerSections`, the
// flagged status by the plan-health rule's own test); this screen filters and draws.
import { useMemo, useState } from 'react';
import { useLocation, useSearchParams } from 'react-router';
import { CommonScreenHeader, EntryViewControls, FLOW_STATUS_COLORS, LearnMore, PlanDataFlow } from '../../components';
import { logError } from '../../app/diagnostics';
import { explorerSections, filterSectionsByStatus, type DataExplorerSection } from '../../core/explorer';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import {
  categoryFromQuery,
  countByStatus,
  DATA_EXPLORER_CATEGORIES,
  STATUS_NAMES,
  STATUSES,
  toggleStatus,
  withCategory,
  withSection,
  type ExplorerCategory,
  type Status,
} from './dataExplorer';

const LEGEND: Array<[Status, string]> = [
  ['ok', 'Entered, no issue'],
  ['warning', 'Entered, but flagged by a Plan Health check'],
  ['empty', 'Not entered'],
];

function ExplorerHelp() {
  return (
    <LearnMore title="Data Explorer">
      <p>
        Sections are the records of the chosen category — a person, an income stream, a budget category, a home. Click
        one to see its fields, or stack them all to read every record at once.
      </p>
      <p>
        Green is an input that is entered with no issue. Amber is entered but flagged by a Plan Health check. Grey is
        not entered: informational, and not necessarily wrong.
      </p>
      <p>
        The field-status buttons combine with stacking, so you can scan, for example, every flagged field of the
        category. Scenario checks live on the Ask Your Plan screen.
      </p>
    </LearnMore>
  );
}

export default function DataExplorerScreen() {
  const core = useCore();
  const { plan } = usePlanStore();
  const [params, setParams] = useSearchParams();
  const location = useLocation();
  const category = categoryFromQuery(params);
  const chosenSection = params.get('section');
  const [stacked, setStacked] = useState(false);
  const [visible, setVisible] = useState<ReadonlySet<Status>>(() => new Set(STATUSES));

  const sections = useMemo(() => {
    try {
      return explorerSections(core, category, plan);
    } catch (e) {
      logError('DataExplorerScreen.explorerSections', e);
      return [] as DataExplorerSection[];
    }
  }, [core, category, plan]);
  const filtered = useMemo(
    () => (visible.size === STATUSES.length ? sections : filterSectionsByStatus(core, sections, [...visible])),
    [core, sections, visible],
  );
  const counts = countByStatus(sections);
  const fieldCount = counts.ok + counts.warning + counts.empty;
  const label = DATA_EXPLORER_CATEGORIES.find((c) => c.id === category)?.label ?? 'Budget';

  // The address is rewritten in place: the history entry replaced, the other query
  // values and the navigation state kept.
  const rewrite = (next: URLSearchParams) => setParams(next, { replace: true, state: location.state });
  const chooseCategory = (id: ExplorerCategory) => rewrite(withCategory(params, id));
  const chooseSection = (id: string) => rewrite(withSection(params, id));

  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader
        eyebrow="Plan / Data Explorer"
        heading={<span data-training-id="training-data-explorer-heading">Data Explorer</span>}
        question="Where is the client record complete, flagged, or still missing detail?"
        summary="Inspect the plan category by category, then follow any field directly back to the screen where it can be reviewed or completed."
        actions={
          <EntryViewControls
            sectionsLabel="Category"
            sectionsControl={
              <select
                aria-label="Category"
                data-training-id="training-dataexplorer-category-select"
                className="rounded border border-slate-300 px-2 py-1 text-sm"
                value={category}
                onChange={(e) => chooseCategory(e.target.value as ExplorerCategory)}
              >
                {DATA_EXPLORER_CATEGORIES.map((c) => (
                  <option key={c.id} value={c.id}>
                    {c.label}
                  </option>
                ))}
              </select>
            }
            detailHeading="Sections"
            detailLabel={stacked ? 'All stacked' : 'One at a time'}
            detailControl={
              <span className="flex items-center gap-2 text-sm">
                {stacked ? 'All stacked' : 'One at a time'}
                <button
                  type="button"
                  className="rounded border border-slate-300 px-2 py-0.5 text-xs"
                  onClick={() => setStacked(!stacked)}
                >
                  {stacked ? 'Show one' : 'Stack all'}
                </button>
              </span>
            }
            displayLabel="Field status"
            displayControl={
              <span className="flex flex-wrap gap-1" data-training-id="training-dataexplorer-status-filters">
                {STATUSES.map((s) => (
                  <button
                    key={s}
                    type="button"
                    aria-pressed={visible.has(s)}
                    className={`rounded border px-2 py-0.5 text-xs ${visible.has(s) ? 'border-slate-700 bg-slate-700 text-white' : 'border-slate-300 bg-white text-slate-700'}`}
                    onClick={() => setVisible(toggleStatus(visible, s))}
                  >
                    {STATUS_NAMES[s]} ({counts[s]})
                  </button>
                ))}
              </span>
            }
          />
        }
        metrics={[
          { label: 'Category', value: label, detail: 'Current plan-data view' },
          { label: 'Sections', value: sections.length, detail: 'Records in this category' },
          { label: 'Fields', value: fieldCount, detail: 'Inputs represented below' },
          {
            label: 'Needs attention',
            value: counts.warning + counts.empty,
            detail: `${counts.warning} flagged · ${counts.empty} not entered`,
          },
        ]}
      />
      <div className="flex flex-wrap items-center gap-4 text-xs text-slate-600">
        {LEGEND.map(([s, text]) => (
          <span key={s} className="inline-flex items-center gap-1">
            <span
              aria-hidden
              className="inline-block h-3 w-3 rounded-sm"
              style={{ background: FLOW_STATUS_COLORS[s] }}
            />
            {text}
          </span>
        ))}
        <ExplorerHelp />
      </div>
      {filtered.length === 0 ? (
        <p className="m-0 text-sm text-slate-600">
          Nothing matches the current filter. Change the field status in View controls.
        </p>
      ) : stacked ? (
        <div className="space-y-4">
          {filtered.map((s) => (
            <section key={s.id} className="rounded-lg border border-slate-200 bg-white p-3">
              <h2 className="m-0 mb-2 text-sm font-semibold text-slate-800">{s.label}</h2>
              <PlanDataFlow sections={[s]} chosenId={s.id} onSelect={chooseSection} />
            </section>
          ))}
        </div>
      ) : (
        <div className="rounded-lg border border-slate-200 bg-white p-3">
          <PlanDataFlow
            sections={filtered}
            chosenId={chosenSection ?? filtered[0]?.id ?? null}
            onSelect={chooseSection}
          />
        </div>
      )}
    </div>
  );
}

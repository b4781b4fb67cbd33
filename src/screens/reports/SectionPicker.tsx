// The custom full report's section checkboxes, by group, and the notice naming the
// chosen sections that had nothing to show.
import { useModalA11y } from '../../components';
import {
  DEFAULT_SECTION_IDS,
  FULL_REPORT_SECTIONS,
  SECTION_GROUPS,
  groupSectionIds,
  toggleGroup,
  toggleSection,
} from '../../reports/fullReportSections';
import { ALL_BROCHURE_IDS, BROCHURE_SECTIONS, chosenBrochureCount } from '../../reports/brochureSections';
import type { SkipNotice } from './useFullReport';
import type { ReportViewerState } from './ReportViewerScreen';

const smallButton = 'rounded border border-slate-300 bg-white px-2 py-0.5 text-xs text-slate-700 hover:bg-slate-50';

export function SectionPicker({
  selection,
  onChange,
}: {
  selection: readonly string[];
  onChange: (ids: readonly string[]) => void;
}) {
  return (
    <div className="space-y-3 rounded-lg border border-slate-200 bg-white p-4">
      <div className="flex flex-wrap items-center gap-2">
        <h3 className="m-0 mr-2 text-sm font-semibold text-slate-800">
          {`Sections (${selection.length}/${FULL_REPORT_SECTIONS.length} selected)`}
        </h3>
        <button type="button" className={smallButton} onClick={() => onChange(FULL_REPORT_SECTIONS.map((s) => s.id))}>
          All
        </button>
        <button type="button" className={smallButton} onClick={() => onChange([])}>
          None
        </button>
        <button type="button" className={smallButton} onClick={() => onChange(DEFAULT_SECTION_IDS)}>
          Defaults
        </button>
      </div>
      <div className="grid gap-3 md:grid-cols-3">
        {SECTION_GROUPS.map((g) => {
          const ids = groupSectionIds(g.id);
          const chosen = ids.filter((id) => selection.includes(id)).length;
          return (
            <div key={g.id} className="rounded border border-slate-200 p-3">
              <div className="mb-2 flex items-center justify-between">
                <span className="text-xs font-semibold tracking-wide text-slate-600 uppercase">
                  {`${g.label} (${chosen}/${ids.length})`}
                </span>
                <button type="button" className={smallButton} onClick={() => onChange(toggleGroup(selection, g.id))}>
                  {chosen === ids.length ? 'None' : 'All'}
                </button>
              </div>
              {FULL_REPORT_SECTIONS.filter((s) => s.group === g.id).map((s) => (
                <label key={s.id} className="flex items-center gap-2 py-0.5 text-sm text-slate-700">
                  <input
                    type="checkbox"
                    checked={selection.includes(s.id)}
                    onChange={() => onChange(toggleSection(selection, s.id))}
                  />
                  {s.label}
                </label>
              ))}
            </div>
          );
        })}
      </div>
      <p className="m-0 text-xs text-slate-500">
        This build writes the sections listed here. The plan details of vehicles and budget, the budget-mix, Monte
        Carlo, home, vehicle and medical charts and the Help &amp; Guide reference are not in it yet.
      </p>
    </div>
  );
}

/** The brochure's page checkboxes; a conditional page is marked with *. */
export function BrochurePicker({
  selection,
  onChange,
}: {
  selection: readonly string[];
  onChange: (ids: readonly string[]) => void;
}) {
  return (
    <div className="space-y-3 rounded-lg border border-slate-200 bg-white p-4">
      <div className="flex flex-wrap items-center gap-2">
        <h3 className="m-0 mr-2 text-sm font-semibold text-slate-800">
          {`Sections (${chosenBrochureCount(selection)}/${BROCHURE_SECTIONS.length} selected)`}
        </h3>
        <button type="button" className={smallButton} onClick={() => onChange(ALL_BROCHURE_IDS)}>
          All
        </button>
        <button type="button" className={smallButton} onClick={() => onChange([])}>
          None
        </button>
      </div>
      <p className="m-0 text-xs text-slate-500">
        The cover page and table of contents always appear. A &quot;conditional&quot; section (marked *) only actually
        shows up if your plan has data for it — selecting it here just makes it eligible.
      </p>
      <div className="grid gap-x-4 gap-y-0.5 sm:grid-cols-2 lg:grid-cols-3">
        {BROCHURE_SECTIONS.map((s) => (
          <label key={s.id} className="flex items-center gap-2 py-0.5 text-sm text-slate-700">
            <input
              type="checkbox"
              checked={selection.includes(s.id)}
              onChange={() =>
                onChange(selection.includes(s.id) ? selection.filter((id) => id !== s.id) : [...selection, s.id])
              }
            />
            {s.conditional ? `${s.label} *` : s.label}
          </label>
        ))}
      </div>
    </div>
  );
}

export function SkipNoticeDialog({
  notice,
  onClose,
  onView,
}: {
  notice: SkipNotice;
  onClose: () => void;
  onView: (report: ReportViewerState) => void;
}) {
  const ref = useModalA11y<HTMLDivElement>(onClose);
  const { report } = notice;
  return (
    <div className="fixed inset-0 z-[60] flex items-center justify-center bg-black/50 p-4" onClick={onClose}>
      <div
        ref={ref}
        className="w-full max-w-[28rem] overflow-hidden rounded-xl bg-white shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <div className="bg-amber-50 px-5 py-3">
          <h2 className="m-0 text-base font-semibold text-amber-900">
            {report ? 'Some sections were skipped' : 'Nothing to generate'}
          </h2>
        </div>
        <div className="px-5 py-4 text-sm text-slate-700">
          <p className="m-0">
            {report
              ? 'These selected sections had no data, so they were left out of the report:'
              : "Every section you selected had no data, so there's nothing to put in the report:"}
          </p>
          <ul className="mt-2 mb-0 list-disc pl-5">
            {notice.labels.map((l) => (
              <li key={l}>{l}</li>
            ))}
          </ul>
        </div>
        <div className="flex justify-end gap-2 px-5 pb-4">
          {report ? (
            <>
              <button type="button" className={smallButton} onClick={onClose}>
                Cancel
              </button>
              <button
                type="button"
                className="rounded-md bg-teal-700 px-3 py-1.5 text-sm text-white hover:bg-teal-800"
                onClick={() => onView(report)}
              >
                View report
              </button>
            </>
          ) : (
            <button
              type="button"
              className="rounded-md bg-teal-700 px-3 py-1.5 text-sm text-white hover:bg-teal-800"
              onClick={onClose}
            >
              OK
            </button>
          )}
        </div>
      </div>
    </div>
  );
}

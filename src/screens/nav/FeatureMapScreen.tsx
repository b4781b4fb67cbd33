// The feature map: the whole catalogue of the practice edition as one matrix of areas,
// kinds, technical flags and dependencies, with the choices that unlock the most first.
import { Fragment, useMemo, useState } from 'react';
import { Link } from 'react-router';
import { CommonScreenHeader, COMPACT_SELECT_CLASS } from '../../components';
import {
  DOMAIN_LABELS,
  FEATURE_TYPE_LABELS,
  featureName,
  type DomainKey,
  type FeatureType,
} from '../../app/featureCatalog';
import { examplePlansDemonstrating } from '../../core/plan';
import { useCore } from '../../state/core';
import { featureMapEntries, PRACTICE_PREREQUISITES } from './featureReadiness';
import {
  AREA_CHOICES,
  DEFAULT_MAP_FILTER,
  enablers,
  layerHeadings,
  MAP_SORT_LABELS,
  mapRows,
  TECHNICAL_LABELS,
  TYPE_CHOICES,
  type MapFilter,
  type MapSort,
  type TechnicalFilter,
} from './featureMap';

const PREREQUISITE_IDS = new Set<string>(PRACTICE_PREREQUISITES.map((p) => p.id));
const BADGE = 'inline-block rounded-full px-2 py-0.5 text-[0.68rem] font-medium whitespace-nowrap';

export default function FeatureMapScreen({ path }: { path: string; screen: string }) {
  const core = useCore();
  const entries = useMemo(() => featureMapEntries(), []);
  const demos = useMemo(
    () => new Map(entries.map((f) => [f.id, examplePlansDemonstrating(core, f.id)])),
    [core, entries],
  );
  const unlocking = useMemo(() => enablers(entries), [entries]);
  const [filter, setFilter] = useState<MapFilter>(DEFAULT_MAP_FILTER);
  const [enablersOpen, setEnablersOpen] = useState(true);
  const rows = mapRows(entries, filter);
  const headings = layerHeadings(rows, filter.sort);

  return (
    <div className="take2-workspace-screen" data-route={path} data-testid="feature-map">
      <CommonScreenHeader
        eyebrow="Feature Map"
        heading={<span data-training-id="training-feature-map-heading">How the features fit together</span>}
      />
      <p className="m-0 mb-3 text-sm text-slate-600">
        Every capability of the desk in one table: the area of the plan it serves, what kind of work it does, whether it
        runs the projection, draws random paths or changes the plan, and what it needs from the plan before it can tell
        you anything. A handful of choices in the plan unlock most of the rest; they come first.
      </p>

      <section
        className="mb-4 rounded-lg border border-amber-200 bg-amber-50 p-3"
        aria-label="The choices that unlock the most"
      >
        <button
          type="button"
          className="flex w-full items-center gap-2 border-0 bg-transparent p-0 text-left text-sm font-semibold text-slate-800"
          aria-expanded={enablersOpen}
          data-training-id="training-featuremap-enablers-toggle"
          onClick={() => setEnablersOpen(!enablersOpen)}
        >
          <span aria-hidden="true">{enablersOpen ? '▾' : '▸'}</span>
          The choices that unlock the most
        </button>
        {enablersOpen && (
          <ul className="m-0 mt-2 grid list-none gap-2 p-0 md:grid-cols-2">
            {unlocking.map((p) => (
              <li key={p.id} className="rounded-md border border-amber-200 bg-white p-2 text-xs text-slate-700">
                <div className="text-sm font-semibold text-slate-800">★ {p.name}</div>
                <div className="text-slate-500">{p.where}</div>
                <div className="mt-1">{p.gist}</div>
                <div className="mt-1">
                  <span className="font-semibold">Unlocks:</span> {p.unlocks.length > 0 ? p.unlocks.join(' · ') : '—'}
                </div>
              </li>
            ))}
          </ul>
        )}
      </section>

      <div className="mb-3 flex flex-wrap items-center gap-2" data-training-id="training-featuremap-controls">
        {(Object.keys(MAP_SORT_LABELS) as MapSort[]).map((s) => (
          <button
            key={s}
            type="button"
            aria-pressed={filter.sort === s}
            className={`rounded-md border px-2 py-1 text-xs ${
              filter.sort === s ? 'border-blue-600 bg-blue-600 text-white' : 'border-slate-300 bg-white text-slate-700'
            }`}
            onClick={() => setFilter({ ...filter, sort: s })}
          >
            {MAP_SORT_LABELS[s]}
          </button>
        ))}
        <label className="flex items-center gap-1 text-xs text-slate-600">
          Area
          <select
            className={`${COMPACT_SELECT_CLASS} w-auto`}
            value={filter.area}
            onChange={(e) => setFilter({ ...filter, area: e.target.value as DomainKey | 'all' })}
          >
            <option value="all">All</option>
            {AREA_CHOICES.map(([key, label]) => (
              <option key={key} value={key}>
                {label}
              </option>
            ))}
          </select>
        </label>
        <label className="flex items-center gap-1 text-xs text-slate-600">
          Type
          <select
            className={`${COMPACT_SELECT_CLASS} w-auto`}
            value={filter.type}
            onChange={(e) => setFilter({ ...filter, type: e.target.value as FeatureType | 'all' })}
          >
            <option value="all">All</option>
            {TYPE_CHOICES.map(([key, label]) => (
              <option key={key} value={key}>
                {label}
              </option>
            ))}
          </select>
        </label>
        <label className="flex items-center gap-1 text-xs text-slate-600">
          Technical
          <select
            className={`${COMPACT_SELECT_CLASS} w-auto`}
            value={filter.technical}
            onChange={(e) => setFilter({ ...filter, technical: e.target.value as TechnicalFilter })}
          >
            {(Object.keys(TECHNICAL_LABELS) as TechnicalFilter[]).map((key) => (
              <option key={key} value={key}>
                {TECHNICAL_LABELS[key]}
              </option>
            ))}
          </select>
        </label>
        <label className="flex items-center gap-1 text-xs text-slate-600">
          <input
            type="checkbox"
            checked={filter.coupleOnly}
            onChange={(e) => setFilter({ ...filter, coupleOnly: e.target.checked })}
          />
          Couple-only features
        </label>
        <span className="text-xs text-slate-500" data-testid="feature-map-count">
          {rows.length} of {entries.length}
        </span>
      </div>

      <section aria-label="All features" data-training-id="training-featuremap-matrix">
        <h2 className="m-0 mb-2 text-sm font-semibold text-slate-800">All features</h2>
        {rows.length === 0 ? (
          <p className="text-sm text-slate-500">No features match these filters.</p>
        ) : (
          <table className="w-full table-fixed border-collapse text-left text-xs">
            <thead>
              <tr className="border-b border-slate-300 text-slate-600">
                <th className="w-2/5 p-2 font-semibold">Feature</th>
                <th className="w-1/6 p-2 font-semibold">Area</th>
                <th className="w-1/8 p-2 font-semibold">Type</th>
                <th className="w-1/8 p-2 font-semibold">Technical</th>
                <th className="p-2 font-semibold">Depends on (★ = enabler)</th>
              </tr>
            </thead>
            <tbody>
              {rows.map((f) => (
                <Fragment key={f.id}>
                  {headings.has(f.id) && (
                    <tr>
                      <th
                        colSpan={5}
                        className="bg-slate-100 p-2 text-left text-[0.7rem] font-bold tracking-wide text-slate-600 uppercase"
                      >
                        {headings.get(f.id)}
                      </th>
                    </tr>
                  )}
                  <tr className="border-b border-slate-200 align-top" data-feature-id={f.id}>
                    <td className="p-2">
                      <div className="font-semibold text-slate-800">
                        {f.to ? (
                          <Link to={f.to} className="text-blue-700 hover:underline">
                            {f.name}
                          </Link>
                        ) : (
                          f.name
                        )}
                        {f.needsCouple && (
                          <span className={`${BADGE} ml-1 bg-violet-100 text-violet-800`}>👥 couple</span>
                        )}
                      </div>
                      <div className="text-slate-600">{f.blurb}</div>
                      {(demos.get(f.id) ?? []).map((d) => (
                        <div key={d.meta.id} className="mt-0.5 text-slate-500">
                          See it working — {d.meta.title}: {d.whatToLookAt}
                        </div>
                      ))}
                    </td>
                    <td className="p-2">
                      <div className="flex flex-wrap gap-1">
                        {f.domains.map((d) => (
                          <span key={d} className={`${BADGE} bg-slate-100 text-slate-700`}>
                            {DOMAIN_LABELS[d]}
                          </span>
                        ))}
                      </div>
                    </td>
                    <td className="p-2">
                      <span className={`${BADGE} bg-sky-100 whitespace-normal text-sky-800`}>
                        {FEATURE_TYPE_LABELS[f.type]}
                      </span>
                    </td>
                    <td className="p-2">
                      <div className="flex flex-wrap gap-1">
                        {f.engine && <span className={`${BADGE} bg-emerald-100 text-emerald-800`}>engine</span>}
                        {f.stochastic && <span className={`${BADGE} bg-orange-100 text-orange-800`}>stochastic</span>}
                        {f.writes ? (
                          <span className={`${BADGE} bg-rose-100 text-rose-800`}>changes plan</span>
                        ) : (
                          <span className={`${BADGE} bg-slate-100 text-slate-600`}>read-only</span>
                        )}
                      </div>
                    </td>
                    <td className="p-2">
                      {f.dependsOn.length === 0 ? (
                        '—'
                      ) : (
                        <div className="flex flex-wrap gap-1">
                          {f.dependsOn.map((d) =>
                            PREREQUISITE_IDS.has(d) ? (
                              <span key={d} className={`${BADGE} bg-amber-100 font-semibold text-amber-900`}>
                                ★ {featureName(d)}
                              </span>
                            ) : (
                              <span key={d} className={`${BADGE} bg-slate-100 text-slate-700`}>
                                {featureName(d)}
                              </span>
                            ),
                          )}
                        </div>
                      )}
                    </td>
                  </tr>
                </Fragment>
              ))}
            </tbody>
          </table>
        )}
      </section>
      <p className="mt-3 text-xs text-slate-500">
        ★ marks an enabler: a choice made once in the plan that many features build on. Couple-only features (👥) need a
        second person on the Individuals screen.
      </p>
    </div>
  );
}

// A hub: one area's capabilities in one list, each with the open plan's readiness
// for it and the screen that owns it. Hubs compute nothing of their own.
import { Fragment, useMemo, useState } from 'react';
import { useLocation } from 'react-router';
import { CommonScreenHeader, SearchBox, COMPACT_SELECT_CLASS } from '../../components';
import { hubById, hubCardText, hubLabel } from '../../app/hubs';
import { hasScreen } from '../../app/AppRoutes';
import { useLauncherPins } from '../../app/launcherPins';
import { usePresenting } from '../../app/presentation';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { featureMapEntries, featureReadiness, type FeatureReadiness } from './featureReadiness';
import { FeatureListRow } from './FeatureRow';
import {
  areaChoices,
  filterAndSort,
  HUB_SORT_LABELS,
  hubFeatureList,
  hubHasControls,
  hubSections,
  NO_FILTER,
  rowAction,
  type HubFilter,
  type HubRow,
  type HubSort,
} from './hubView';
import { COMING, notOfferedReason } from './offered';
import { rowIconName } from './rowIcons';
import { ExampleBrowser } from './ExampleBrowser';
import { FamilyLegacySummary } from '../household/FamilyLegacySummary';
import { useHiddenForPlan } from '../health/useHiddenForPlan';
import { StrategyWorkroomIndex } from '../workspace/StrategyWorkroomIndex';
import type { DomainKey, Feature } from '../../app/featureCatalog';

function plural(n: number, one: string, many: string) {
  return `${n} ${n === 1 ? one : many}`;
}

export function useHubRows(hubId: string): HubRow[] {
  const { plan, result } = usePlanStore();
  const presenting = usePresenting();
  const hidden = useHiddenForPlan().features;
  return useMemo(
    () =>
      hubFeatureList(hubId, hidden, presenting).map((feature) => {
        const reason = notOfferedReason(feature, hasScreen);
        const readiness: FeatureReadiness = reason
          ? {
              state: 'unavailable',
              label: reason === COMING ? 'Coming' : 'Not offered here',
              requirements: [{ label: reason }],
            }
          : featureReadiness(feature, { plan, result });
        return { feature, readiness };
      }),
    [hubId, plan, result, presenting, hidden],
  );
}

export default function FeatureHubScreen({ path }: { path: string; screen: string }) {
  const hubId = path === '/start-a-plan' ? 'start-a-plan' : path.replace(/^\//, '').replace(/-hub$/, '');
  const hub = hubById(hubId);
  const location = useLocation();
  const { plan, result, planFindings } = usePlanStore();
  const rows = useHubRows(hubId);
  const pins = useLauncherPins();
  const [filter, setFilter] = useState<HubFilter>(NO_FILTER);
  if (!hub) return null;
  const { label, description } = hubLabel(hub);
  const controls = hubHasControls(rows.length);
  const shown = filterAndSort(hubId, rows, filter);
  const sections = hubSections(hubId, label, shown);
  const training = hubId === 'start-a-plan' ? 'training-start-a-plan' : `training-${hubId}-hub`;

  const subtitle = (f: Feature): string => {
    if (hubId === 'overview') {
      if (f.id === 'plan-health') {
        const n =
          planFindings.filter((x) => x.severity === 'critical' || x.severity === 'warning').length +
          (result?.diagnostics.filter((d) => d.severity === 'critical' || d.severity === 'warning').length ?? 0);
        return n === 0 ? 'No findings need attention.' : `${plural(n, 'finding needs', 'findings need')} attention.`;
      }
      if (f.id === 'projection' && result && result.yearResults.length > 0) {
        const n = result.yearResults.length;
        const first = plan.retirement.startYear;
        return `${plural(n, 'year', 'years')} modeled (${first}–${first + n - 1}).`;
      }
      if (f.id === 'this-year') return `This year: ${currentYear}.`;
    }
    return hubCardText(f).tag;
  };

  const list = (
    <>
      {controls && (
        <div className="mb-3 flex flex-wrap items-center gap-2" role="search">
          <SearchBox
            value={filter.search}
            onValueChange={(search) => setFilter({ ...filter, search })}
            placeholder={`Search ${label}…`}
            aria-label={`Search ${label}`}
          />
          <select
            className={COMPACT_SELECT_CLASS}
            aria-label="Area"
            value={filter.area}
            onChange={(e) => setFilter({ ...filter, area: e.target.value as DomainKey | 'all' })}
          >
            <option value="all">All areas</option>
            {areaChoices(rows.map((r) => r.feature)).map((a) => (
              <option key={a.key} value={a.key}>
                {a.label}
              </option>
            ))}
          </select>
          {hubId !== 'charts' && (
            <select
              className={COMPACT_SELECT_CLASS}
              aria-label="Sort"
              value={filter.sort}
              onChange={(e) => setFilter({ ...filter, sort: e.target.value as HubSort })}
            >
              {(Object.keys(HUB_SORT_LABELS) as HubSort[]).map((k) => (
                <option key={k} value={k}>
                  {HUB_SORT_LABELS[k]}
                </option>
              ))}
            </select>
          )}
          <span className="text-xs text-slate-500">{shown.length} shown</span>
        </div>
      )}
      <div className="flex flex-col gap-4" data-training-id={`${training}-sections`}>
        {sections.length === 0 ? (
          <div className="rounded-lg border border-slate-200 bg-white p-6 text-center">
            <div className="text-sm font-semibold text-slate-800">No matching capabilities</div>
            <div className="text-xs text-slate-500">Adjust the search or filters to see the available work.</div>
            <button
              type="button"
              className="mt-2 rounded-md border border-slate-300 bg-white px-3 py-1 text-xs"
              onClick={() => setFilter(NO_FILTER)}
            >
              Reset filters
            </button>
          </div>
        ) : (
          sections.map((s) => (
            <section key={s.title} aria-label={s.title} className="rounded-lg border border-slate-200 bg-slate-50 p-3">
              <header className="mb-2 flex items-baseline gap-2">
                <h2 className="m-0 text-sm font-semibold text-slate-800">{s.title}</h2>
                {s.hint && <span className="text-xs text-slate-500">{s.hint}</span>}
              </header>
              <div className="grid gap-2 md:grid-cols-2">
                {s.rows.map(({ feature: f, readiness, groupHeading }) => {
                  const text = hubCardText(f);
                  return (
                    <Fragment key={f.id}>
                      {groupHeading && (
                        <h3 className="m-0 mt-1 text-[0.68rem] font-bold tracking-wide text-slate-500 uppercase md:col-span-2">
                          {groupHeading}
                        </h3>
                      )}
                      <FeatureListRow
                        featureId={f.id}
                        title={f.name}
                        subtitle={subtitle(f)}
                        detail={f.id === 'heirs-trusts' ? 'Assign beneficiaries and trusts.' : text.detail}
                        readiness={readiness}
                        needsCouple={f.needsCouple}
                        action={
                          readiness.state === 'unavailable' || !f.to
                            ? null
                            : { href: rowAction(f.to, location.pathname), label: 'Open' }
                        }
                        iconName={hubId === 'charts' ? undefined : rowIconName(f.id)}
                        pin={
                          readiness.state !== 'unavailable' && pins.known.has(f.id)
                            ? { pinned: pins.pinned.includes(f.id), onToggle: () => pins.toggle(f.id) }
                            : undefined
                        }
                      />
                    </Fragment>
                  );
                })}
              </div>
            </section>
          ))
        )}
      </div>
    </>
  );

  // The strategy hub opens on its decisions; the full list of its tools is folded below them.
  if (hubId === 'strategy')
    return (
      <div
        className="take2-workspace-screen hub-page-shell"
        data-route={path}
        data-testid="feature-hub"
        data-hub-id={hubId}
      >
        <StrategyWorkroomIndex
          features={featureMapEntries()}
          plan={plan}
          result={result}
          findingCount={planFindings.filter((x) => x.severity === 'critical' || x.severity === 'warning').length}
          toolCount={rows.length}
        >
          {list}
        </StrategyWorkroomIndex>
      </div>
    );

  return (
    <div
      className="take2-workspace-screen hub-page-shell"
      data-route={path}
      data-testid="feature-hub"
      data-hub-id={hubId}
    >
      <CommonScreenHeader
        heading={<span data-training-id={`${training}-heading`}>{label}</span>}
        summary={
          <>
            <span className="block">{description}</span>
            <span className="mt-1 block">
              This hub groups existing app capabilities into one launch surface. The cards do not create new
              calculations; they point to the current screen or tab that owns each feature.
            </span>
            <span className="mt-1 block">
              Readiness labels here stay conservative. A blue card means the feature is reachable, not that every input
              has been completed or reviewed.
            </span>
          </>
        }
      />
      <p className="m-0 mb-3 text-sm text-slate-600">{description}</p>
      {hubId === 'people' && (
        <div className="mb-4">
          <FamilyLegacySummary plan={plan} />
        </div>
      )}
      {list}
      {hubId === 'start-a-plan' && <ExampleBrowser />}
    </div>
  );
}

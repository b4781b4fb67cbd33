// ZazEraz: the whole plan one year at a time. The core builds the year's nine boxes and
// its three diagrams (`yearOverview`); this screen picks the plan or a saved lever set,
// the year and the view, and draws them.
import { useMemo, useState, type ReactNode } from 'react';
import { Link, useSearchParams } from 'react-router';
import { CommonScreenHeader, TabStrip } from '../../components';
import { logError } from '../../app/diagnostics';
import { usePresenting } from '../../app/presentation';
import { majorEventCategories, majorEventsByYear, type MajorEventYear } from '../../core/health';
import { everActiveLabels, yearOverview, type YearOverview } from '../../core/reports';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { toTodayDollars } from '../../state/years';
import { scenarioOverlays } from '../../storage/scenarioSets';
import type { WhatIfChange } from '../../core/whatif';
import type { Plan } from '../../core/generated/plan';
import type { YearResult } from '../../core/generated/projection';
import { useShownScenario } from './useShownScenario';
import { WhatIfBanner } from './WhatIfBanner';
import { FlowDiagramView } from './FlowDiagramView';
import { OutcomeLine, SurvivorLine, WholePlan } from './PlanSummary';
import { ScenarioOutcomeLens } from './ScenarioOutcomeLens';
import { StrategyLensView } from './StrategyLensView';
import { YearMap, YearSummary, type MoneyText } from './YearMap';
import {
  defaultYearIndex,
  dollarBasisText,
  milestoneLight,
  NO_LIGHT,
  nextMilestones,
  spanBar,
  trackPercent,
  type MilestoneLight,
  formatFlow,
  formatRounded,
  changeText,
  outcomeRows,
  type OutcomeRow,
  paramsForScenario,
  paramsForView,
  paramsWithoutWhatIf,
  parseWhatIfStack,
  resolveView,
  tabsFor,
  type ZazErazView,
} from './zazeraz';

type Depth = 'summary' | 'detail' | 'full';

export default function ZazErazScreen() {
  const core = useCore();
  const { plan, result, planFindings, updatePlanCosmetic } = usePlanStore();
  const presenting = usePresenting();
  const [params, setParams] = useSearchParams();
  const whatIfParam = params.get('whatIf');
  const stackIds = parseWhatIfStack(params.get('whatIfStack'));

  // The lever sets of the stored compare set, read once when the screen opens.
  const [overlays] = useState(() => {
    try {
      return scenarioOverlays(core);
    } catch (e) {
      logError('ZazEraz.scenario', e);
      return [];
    }
  });
  const [leverSetId, setLeverSetId] = useState<string | null>(null);
  const [working, setWorking] = useState<{ id: string; changes: WhatIfChange[] } | null>(null);
  const scenario = useShownScenario({
    plan,
    whatIfId: whatIfParam,
    stackIds,
    working,
    overlay: whatIfParam || stackIds.length > 0 ? null : (overlays.find((o) => o.id === leverSetId) ?? null),
  });
  const whatIfSelected = Boolean(scenario && scenario.source !== 'leverSet');
  const workroom = whatIfSelected && Boolean(scenario?.plan);
  const view = resolveView(params.get('view'), whatIfSelected);
  const shownPlan = scenario?.plan ?? plan;
  const shownResult = scenario?.plan ? scenario.result : result;
  const readOnly = presenting || Boolean(scenario?.plan);
  const backToPlan = () => {
    setWorking(null);
    setParams(paramsWithoutWhatIf(params), { replace: true });
  };
  const chooseScenario = (value: string) => {
    const colon = value.indexOf(':');
    const kind = colon < 0 ? value : value.slice(0, colon);
    const id = colon < 0 ? '' : value.slice(colon + 1);
    if (kind === 'stack') return;
    setWorking(null);
    if (kind === 'whatIf') {
      setLeverSetId(null);
      setParams(paramsForScenario(params, { kind: 'whatIf', id }), { replace: true });
    } else {
      setLeverSetId(kind === 'leverSet' ? id : null);
      setParams(paramsForScenario(params, kind === 'leverSet' ? { kind: 'leverSet', id } : { kind: 'plan' }), {
        replace: true,
      });
    }
  };
  const pickerValue =
    scenario?.source === 'stack'
      ? 'stack'
      : scenario?.source === 'whatIf'
        ? `whatIf:${scenario.whatIf?.id}`
        : scenario?.source === 'leverSet'
          ? `leverSet:${leverSetId}`
          : '';

  const [dollars, setDollars] = useState<'today' | 'nominal'>(
    plan.settings.displayMode === 'today' ? 'today' : 'nominal',
  );
  const [thousands, setThousands] = useState(false);
  const [perMonth, setPerMonth] = useState(false);
  const [drawer, setDrawer] = useState(false);
  const depth: Depth = plan.settings.zazErazDepth ?? 'detail';
  const setDepth = (d: Depth) => updatePlanCosmetic((p) => ({ ...p, settings: { ...p.settings, zazErazDepth: d } }));

  const years = useMemo(() => shownResult?.yearResults ?? [], [shownResult]);
  const [chosen, setChosen] = useState<number | null>(null);
  const index = chosen ?? defaultYearIndex(years.length);
  const year = years[index];

  // The shown plan's major events, and the projection years that hold any.
  const eventYears: MajorEventYear[] = useMemo(() => {
    try {
      return majorEventsByYear(core, shownPlan);
    } catch (e) {
      logError('ZazEraz.majorEvents', e);
      return [];
    }
  }, [core, shownPlan]);
  const categoryColors = useMemo(() => {
    try {
      return new Map(majorEventCategories(core).map((c) => [c.key, c.colour]));
    } catch (e) {
      logError('ZazEraz.majorEvents', e);
      return new Map<string, string>();
    }
  }, [core]);
  const milestones = useMemo(() => {
    const projected = new Set(years.map((y) => y.year));
    return eventYears.filter((e) => projected.has(e.year));
  }, [eventYears, years]);
  const [lit, setLit] = useState<MilestoneLight>(NO_LIGHT);
  const selectYear = (y: number) => {
    const i = years.findIndex((r) => r.year === y);
    if (i >= 0) setChosen(i);
  };

  const overview: YearOverview | null = useMemo(() => {
    if (!year) return null;
    try {
      return yearOverview(core, shownPlan, year.year, planFindings, { currentYear, validateInput: false });
    } catch (e) {
      logError('ZazEraz.yearOverview', e);
      return null;
    }
    // A new projection is a new plan or new reference data: build the year again.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [core, shownPlan, year?.year, planFindings, shownResult]);

  // The plan's own year beside a scenario's: the comparison rows of the summary and the outcome lens.
  const baseView = useMemo(() => {
    if (!scenario?.plan || !year || !result?.yearResults.some((y) => y.year === year.year)) return null;
    try {
      return yearOverview(core, plan, year.year, planFindings, { currentYear, validateInput: false })?.view ?? null;
    } catch (e) {
      logError('ZazEraz.yearOverview', e);
      return null;
    }
  }, [core, plan, result, scenario?.plan, year, planFindings]);
  const rows = baseView && overview ? outcomeRows(baseView, overview.view) : [];

  const activeLabels = useMemo(() => {
    try {
      return new Set(everActiveLabels(core, shownPlan, { currentYear, validateInput: false }));
    } catch (e) {
      logError('ZazEraz.everActiveLabels', e);
      return new Set<string>();
    }
  }, [core, shownPlan]);

  // What one dollar of the year shown is worth in the chosen dollars.
  const factor = useMemo(() => {
    if (!year || dollars === 'nominal') return 1;
    try {
      return toTodayDollars(core, 1, year.year, shownPlan);
    } catch (e) {
      logError('ZazEraz.toTodayDollars', e);
      return 1;
    }
  }, [core, year, dollars, shownPlan]);

  // `shownDollars`: an amount of any year in the chosen dollars.
  const shownDollars = (amount: number, y: number) => {
    if (dollars === 'nominal') return amount;
    try {
      return toTodayDollars(core, amount, y, shownPlan);
    } catch (e) {
      logError('ZazEraz.toTodayDollars', e);
      return amount;
    }
  };

  const money: MoneyText = {
    whole: (v) => formatRounded(v * factor, thousands),
    flow: (v) => formatFlow(v * factor, { thousands, perMonth }),
  };
  const inflation = shownPlan.retirement.inflation as { kind: string; ratePerYear?: number };
  const basis = dollarBasisText(dollars, currentYear, inflation);

  const critical = planFindings.filter((f) => f.severity === 'critical').length;
  const warning = planFindings.filter((f) => f.severity === 'warning').length;
  const badge = [critical ? `${critical} critical` : '', warning ? `${warning} to review` : '']
    .filter(Boolean)
    .join(' · ');

  const chooseView = (v: string) =>
    setParams(paramsForView(params, v as ZazErazView, whatIfSelected), { replace: true });

  return (
    <div className="space-y-4 p-4" data-testid="zazeraz-screen">
      <CommonScreenHeader
        heading={<span data-training-id="training-oneview-heading">{workroom ? 'Scenario Workroom' : 'ZazEraz'}</span>}
      />
      <div className="flex flex-wrap items-center gap-3 text-sm">
        <p className="m-0 text-slate-600">
          {workroom
            ? 'Compare the question with the current plan, then change lenses without losing the scenario or selected year.'
            : 'Your whole plan, one year at a time — every figure comes from the projection you already have.'}
        </p>
        {badge && (
          <span
            className={`rounded-full px-2 py-0.5 text-xs font-semibold ${critical ? 'bg-red-100 text-red-800' : 'bg-amber-100 text-amber-800'}`}
            title="This picture does not mean the plan is settled — the badges show where."
          >
            {badge}
          </span>
        )}
        {badge && (
          <Link to="/plan-health" className="text-teal-700 hover:underline">
            Open Plan Health →
          </Link>
        )}
        <Link to="/quick-entry" className="text-teal-700 hover:underline">
          Balances out of date? Quick Entry updates them all →
        </Link>
      </div>

      {(overlays.length > 0 || plan.whatIfs.length > 0) && (
        <label className="flex items-center gap-2 text-sm" data-training-id="training-oneview-scenario">
          Showing:
          <select
            aria-label="Which plan or saved what-if to show"
            className="rounded border border-slate-300 px-2 py-1"
            value={pickerValue}
            onChange={(e) => chooseScenario(e.target.value)}
          >
            <option value="">Your plan</option>
            {scenario?.source === 'stack' && <option value="stack">Combined scenario stack</option>}
            {plan.whatIfs.length > 0 && (
              <optgroup label="Saved But What If">
                {plan.whatIfs.map((w) => (
                  <option key={w.id} value={`whatIf:${w.id}`}>
                    {w.name}
                  </option>
                ))}
              </optgroup>
            )}
            {overlays.length > 0 && (
              <optgroup label="Saved lever sets">
                {overlays.map((o) => (
                  <option key={o.id} value={`leverSet:${o.id}`}>
                    {o.name}
                  </option>
                ))}
              </optgroup>
            )}
          </select>
          <Link to="/what-if" className="text-teal-700 hover:underline">
            Change or save what-ifs →
          </Link>
        </label>
      )}
      {scenario && !scenario.plan && (
        <div role="alert" className="rounded border border-red-300 bg-red-50 p-3 text-sm text-red-800">
          {scenario.source === 'leverSet'
            ? `“${scenario.name}” could not be worked out against this plan — it may have been saved against a different one. Showing your plan instead.`
            : scenario.conflicts
              ? 'This stack contains saved scenarios that change the same plan setting. Return to Plan or Meeting and disable one of the overlapping scenarios before comparing it.'
              : `“${scenario.name}” could not be worked out against this plan. Open it in But What If to repair a change that no longer matches the plan.`}
        </div>
      )}
      {scenario?.plan && scenario.source === 'leverSet' && (
        <div
          className="flex flex-wrap items-center gap-3 rounded border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900"
          data-testid="zazeraz-lever-banner"
        >
          <strong title="A saved what-if, worked out fresh and kept nowhere. Your plan is untouched.">
            This is not your plan.
          </strong>
          <span>Every figure below is “{scenario.name}”.</span>
          <button
            type="button"
            className="rounded border border-amber-400 bg-white px-2 py-0.5"
            onClick={() => setLeverSetId(null)}
          >
            Back to your plan
          </button>
        </div>
      )}
      {scenario?.plan && scenario.source !== 'leverSet' && (
        <WhatIfBanner
          scenario={scenario}
          back={backToPlan}
          onDraftChange={(changes) => scenario.whatIf && setWorking({ id: scenario.whatIf.id, changes })}
        />
      )}

      <div className="flex flex-wrap items-center justify-between gap-3">
        <TabStrip
          tabs={tabsFor(workroom)}
          active={view}
          onChange={chooseView}
          data-training-id="training-oneview-view-tabs"
        />
        {!presenting && (
          <div className="flex items-center gap-2 text-xs text-slate-600">
            <span>
              {dollars === 'nominal' ? 'Nominal $' : "Today's $"} · {thousands ? 'Rounded' : 'Exact'}
              {view === 'map' || view === 'summary' ? ` · ${perMonth ? 'Per month' : 'Per year'}` : ''}
            </span>
            <button
              type="button"
              className="rounded border border-slate-300 bg-white px-2 py-0.5"
              aria-expanded={drawer}
              onClick={() => setDrawer(!drawer)}
              data-training-id="training-oneview-display-menu"
            >
              <span aria-hidden>☷</span> View controls
            </button>
          </div>
        )}
      </div>

      {drawer && !presenting && !(workroom && view === 'summary') && (
        <ViewControls
          dollars={dollars}
          setDollars={setDollars}
          thousands={thousands}
          setThousands={setThousands}
          perMonth={perMonth}
          setPerMonth={setPerMonth}
          showPerMonth={view === 'map' || view === 'summary'}
          depth={depth}
          setDepth={setDepth}
          close={() => setDrawer(false)}
        />
      )}

      {years.length > 0 && year && (
        <section aria-label="Year" className="rounded-lg border border-slate-200 bg-white p-3">
          <div className="flex flex-wrap items-baseline gap-3 text-sm">
            <strong className="text-lg" data-testid="zazeraz-year">
              {year.year}
            </strong>
            <span className="text-slate-600">
              {(overview?.view.people ?? []).map((p) => `${p.name} ${p.age}`).join(' · ')}
            </span>
            <span className="ml-auto text-amber-700" data-testid="zazeraz-year-events">
              {(milestones.find((m) => m.year === year.year)?.labels ?? []).join(' · ')}
            </span>
          </div>
          <input
            type="range"
            aria-label="Year"
            className="mt-2 w-full"
            min={0}
            max={years.length - 1}
            value={index}
            onChange={(e) => setChosen(Number(e.target.value))}
          />
          {years.length >= 2 && (
            <MilestoneTrack
              first={years[0].year}
              last={years[years.length - 1].year}
              selected={year.year}
              milestones={milestones}
              colors={categoryColors}
              lit={lit}
            />
          )}
        </section>
      )}

      {milestones.length > 0 && (
        <nav
          aria-label="Milestones"
          className="flex flex-wrap items-center gap-2 text-xs"
          data-training-id="training-oneview-milestone-rail"
          data-testid="zazeraz-milestones"
        >
          <span className="font-semibold text-slate-700">Milestones</span>
          {milestones.map((m) => (
            <button
              key={m.year}
              type="button"
              className={`flex items-center gap-1 rounded-full border px-2 py-0.5 ${
                m.year === year?.year ? 'border-blue-500 bg-blue-50' : 'border-slate-300 bg-white'
              }`}
              title={m.labels.join(' · ')}
              onClick={() => selectYear(m.year)}
              onMouseEnter={() => setLit(milestoneLight(m.year, m.events))}
              onFocus={() => setLit(milestoneLight(m.year, m.events))}
              onMouseLeave={() => setLit(NO_LIGHT)}
              onBlur={() => setLit(NO_LIGHT)}
            >
              <span
                aria-hidden
                className="inline-block h-2 w-2 rounded-full"
                style={{ background: categoryColors.get(m.events[0]?.category ?? 'retirement') }}
              />
              {m.year} {m.labels.length === 1 ? m.labels[0] : `${m.labels.length} events`}
            </button>
          ))}
        </nav>
      )}

      {!overview ? (
        <p className="text-sm text-slate-600">No projection available.</p>
      ) : (
        <ViewBody
          view={view}
          overview={overview}
          money={money}
          factor={factor}
          basis={basis}
          depth={depth}
          activeLabels={activeLabels}
          readOnly={readOnly}
          thousands={thousands}
          perMonth={perMonth}
          lit={lit}
          plan={shownPlan}
          yearResult={year}
          lastYear={years.length > 0 ? years[years.length - 1].year : null}
          todayDollars={dollars === 'today'}
          rows={rows}
          leverSetName={scenario?.plan && scenario.source === 'leverSet' ? scenario.name : null}
          outcome={
            workroom && scenario?.result && result && rows.length > 0 && year ? (
              <ScenarioOutcomeLens
                plan={plan}
                planResult={result}
                scenarioResult={scenario.result}
                name={scenario.name}
                changes={scenario.changes}
                rows={rows}
                year={year.year}
                age={overview.view.people[0]?.age ?? null}
                selectYear={selectYear}
              />
            ) : null
          }
          shown={shownDollars}
          next={nextMilestones(milestones, overview.view.year)}
          selectYear={selectYear}
          strategy={
            <StrategyLensView
              plan={shownPlan}
              findings={planFindings}
              currentYear={currentYear}
              todayDollars={dollars === 'today'}
            />
          }
        />
      )}
    </div>
  );
}

// The dots of the milestone years along the slider's track, with the lit milestone's spans.
function MilestoneTrack(p: {
  first: number;
  last: number;
  selected: number;
  milestones: MajorEventYear[];
  colors: Map<string, string>;
  lit: MilestoneLight;
}) {
  return (
    <div className="mt-1">
      <div className="relative h-4" data-testid="zazeraz-track">
        {p.lit.spans.map((span, i) => {
          const bar = spanBar(span, p.first, p.last);
          if (!bar) return null;
          return (
            <span
              key={i}
              className="absolute top-1.5 h-1 rounded bg-amber-300"
              style={{ left: `${bar.left}%`, width: `${bar.width}%` }}
            />
          );
        })}
        {p.milestones.map((m) => {
          const selected = m.year === p.selected;
          const lit = m.year === p.lit.year;
          const size = selected || lit ? 10 : 6;
          return (
            <span
              key={m.year}
              aria-hidden
              className={`absolute rounded-full ${selected ? 'ring-2 ring-blue-500' : lit ? 'ring-2 ring-slate-800' : ''}`}
              style={{
                left: `calc(${trackPercent(m.year, p.first, p.last)}% - ${size / 2}px)`,
                top: 8 - size / 2,
                width: size,
                height: size,
                background: p.colors.get(m.events[0]?.category ?? 'retirement') ?? p.colors.get('retirement'),
              }}
            />
          );
        })}
      </div>
      <div className="flex justify-between text-xs text-slate-500">
        <span>{p.first}</span>
        <span>{p.last}</span>
      </div>
    </div>
  );
}

function ViewBody(p: {
  view: ZazErazView;
  overview: YearOverview;
  money: MoneyText;
  factor: number;
  basis: string;
  depth: Depth;
  activeLabels: Set<string>;
  readOnly: boolean;
  thousands: boolean;
  perMonth: boolean;
  lit: MilestoneLight;
  plan: Plan;
  yearResult: YearResult;
  lastYear: number | null;
  todayDollars: boolean;
  rows: OutcomeRow[];
  leverSetName: string | null;
  outcome: ReactNode;
  shown: (amount: number, year: number) => number;
  next: (MajorEventYear & { yearsAway: number })[];
  selectYear: (year: number) => void;
  strategy: ReactNode;
}) {
  const { overview, money, factor, basis } = p;
  const year = overview.view.year;
  if (p.view === 'strategy') return <>{p.strategy}</>;
  if (p.view === 'summary' && p.outcome) return <>{p.outcome}</>;
  if (p.view === 'summary')
    return (
      <div className="space-y-4">
        <OutcomeLine plan={p.plan} lastYear={p.lastYear} currentYear={currentYear} />
        <YearSummary view={overview.view} money={money} reinvested={p.yearResult.reinvestedSurplus ?? 0} />
        <SurvivorLine plan={p.plan} year={p.yearResult} />
        <WholePlan
          plan={p.plan}
          currentYear={currentYear}
          todayDollars={p.todayDollars}
          rounded={(v) => formatRounded(v, p.thousands)}
        />
        {p.leverSetName && p.rows.length > 0 && (
          <section
            className="rounded-lg border border-amber-200 bg-white p-3 text-sm"
            data-testid="zazeraz-lever-changes"
          >
            <h2 className="m-0 mb-2 text-base font-semibold">
              What “{p.leverSetName}” changes about {year}
            </h2>
            <div className="grid grid-cols-2 gap-2 md:grid-cols-5">
              {p.rows.map((r) => {
                const text = r.flow ? money.flow : money.whole;
                const delta = changeText(r.delta, (v) => text(v));
                return (
                  <div key={r.label} className="rounded border border-slate-200 p-2">
                    <div className="text-xs text-slate-500">{r.label}</div>
                    <div
                      className={`font-semibold ${
                        delta === 'no change' ? 'text-slate-600' : r.good ? 'text-emerald-700' : 'text-red-700'
                      }`}
                    >
                      {delta}
                    </div>
                    <div className="text-xs text-slate-500">was {text(r.base)}</div>
                  </div>
                );
              })}
            </div>
            <p className="m-0 mt-2 text-xs text-slate-500">
              <span title="One year of the open plan, not a plan of its own. To compare whole plans over their whole lives, use Compare.">
                This year only
              </span>{' '}
              ·{' '}
              <Link to="/compare" className="text-teal-700 hover:underline">
                Compare
              </Link>
            </p>
          </section>
        )}
        {p.next.length > 0 && (
          <section className="rounded-lg border border-slate-200 bg-white p-3 text-sm" data-testid="zazeraz-next">
            <h2 className="m-0 mb-1 text-base font-semibold">Next in this plan</h2>
            <ul className="m-0 list-none space-y-1 p-0">
              {p.next.map((m) => (
                <li key={m.year} className="flex flex-wrap items-baseline gap-2">
                  <button type="button" className="font-semibold text-teal-700" onClick={() => p.selectYear(m.year)}>
                    {m.year}
                  </button>
                  <span>{m.labels.join(' · ')}</span>
                  <span className="text-slate-500">
                    in {m.yearsAway} {m.yearsAway === 1 ? 'year' : 'years'}
                  </span>
                </li>
              ))}
            </ul>
          </section>
        )}
        <p
          className="m-0 text-xs text-slate-500"
          title={`${
            p.perMonth
              ? 'Flows are shown per month — the year’s figure ÷ 12, marked /mo — while net worth and the whole-plan figures stay whole. '
              : ''
          }Every figure is the same one the other views draw — this lens just asks for fewer of them.`}
        >
          Showing {basis}
          {p.perMonth ? '; flows /mo' : ''}
        </p>
      </div>
    );
  if (p.view === 'map')
    return (
      <YearMap
        lit={p.lit}
        shown={p.shown}
        view={overview.view}
        money={money}
        depth={p.depth}
        activeLabels={p.activeLabels}
        readOnly={p.readOnly}
        footnote={`Showing ${basis}${p.thousands ? ', rounded' : ''}${p.perMonth ? '; flows /mo' : ''}`}
      />
    );
  if (p.view === 'flow') {
    const d = overview.cashFlow;
    if (!d)
      return (
        <p className="py-8 text-center text-sm text-slate-600" data-testid="zazeraz-empty">
          {overview.cashFlowMissing ?? `No flow detail for ${year}.`}
        </p>
      );
    return (
      <div className="space-y-2">
        <Caption
          text={`${year} total household cash flow:`}
          tip="Where the year's money came from and where it went. Ribbon width is the dollar amount; nothing is netted, so every ribbon is a real, independent flow."
          amount={money.whole(d.total)}
          basis={basis}
        />
        <FlowDiagramView data={d} factor={factor} />
        {(d.unfundedAmount > 0.5 || d.estimateGapAmount > 0.5) && (
          <p className="m-0 text-xs text-slate-600">
            {d.unfundedAmount > 0.5 && (
              <span>
                <strong
                  className="text-red-700"
                  title="The plan couldn't fully fund this year's need — investment buckets ran dry."
                >
                  Unfunded shortfall
                </strong>{' '}
                ({money.whole(d.unfundedAmount)}): buckets ran dry.{' '}
              </span>
            )}
            {d.estimateGapAmount > 0.5 && (
              <span>
                <strong title="A small, expected difference between the withdrawal's estimated tax (used to size it) and the final, fully-computed tax bill — not a data problem.">
                  Withdrawal-sizing gap
                </strong>{' '}
                {money.whole(d.estimateGapAmount)} ({((d.estimateGapAmount / d.total) * 100).toFixed(1)}%)
              </span>
            )}
          </p>
        )}
      </div>
    );
  }
  if (p.view === 'balance') {
    const d = overview.balance;
    if (!d)
      return (
        <p className="py-8 text-center text-sm text-slate-600" data-testid="zazeraz-empty">
          Nothing to draw for {year} — this plan holds no assets and owes nothing.
        </p>
      );
    return (
      <div className="space-y-2">
        <Caption
          text={`${year} net worth:`}
          tip="What the year ends with. Everything owned flows in from the left; what is owed comes off before the remainder, so the width of “Net worth” is what would be left after clearing the debts."
          amount={money.whole(overview.view.assets.total - overview.view.liabilities.total)}
          basis={basis}
        />
        <FlowDiagramView data={d} factor={factor} />
      </div>
    );
  }
  const d = overview.portfolio;
  if (!d)
    return (
      <p className="py-8 text-center text-sm text-slate-600" data-testid="zazeraz-empty">
        Nothing moved between accounts in {year}.
      </p>
    );
  return (
    <div className="space-y-2">
      <Caption
        text={`${year} moved between accounts:`}
        tip="Why this year's money moved, and where it ended up. A conversion is not money leaving — it changes which of your accounts holds it, and which tax rules apply from then on."
        amount={money.whole(d.total)}
        basis={basis}
      />
      <FlowDiagramView data={d} factor={factor} />
    </div>
  );
}

function Caption({ text, tip, amount, basis }: { text: string; tip: string; amount: string; basis: string }) {
  return (
    <p className="m-0 text-sm text-slate-700" data-testid="zazeraz-caption">
      <span title={tip}>{text}</span> <strong>{amount}</strong> <span className="text-slate-500">({basis})</span>
    </p>
  );
}

function ViewControls(p: {
  dollars: 'today' | 'nominal';
  setDollars: (d: 'today' | 'nominal') => void;
  thousands: boolean;
  setThousands: (b: boolean) => void;
  perMonth: boolean;
  setPerMonth: (b: boolean) => void;
  showPerMonth: boolean;
  depth: Depth;
  setDepth: (d: Depth) => void;
  close: () => void;
}) {
  const choice = (active: boolean) =>
    `rounded border px-2 py-0.5 ${active ? 'border-teal-600 bg-teal-50 text-teal-800' : 'border-slate-300 bg-white'}`;
  return (
    <div
      role="dialog"
      aria-label="View controls"
      className="space-y-3 rounded-lg border border-slate-200 bg-slate-50 p-3 text-sm"
    >
      <div className="flex items-center justify-between">
        <strong>View controls</strong>
        <button type="button" aria-label="Close view controls" onClick={p.close}>
          ✕
        </button>
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <span>Which dollars</span>
        <button
          type="button"
          className={choice(p.dollars === 'nominal')}
          title="Each year's dollars as they would actually be spent"
          onClick={() => p.setDollars('nominal')}
        >
          Nominal $
        </button>
        <button
          type="button"
          className={choice(p.dollars === 'today')}
          title={`What the same money is worth in ${currentYear} dollars`}
          onClick={() => p.setDollars('today')}
        >
          Today's $
        </button>
      </div>
      <label className="flex items-center gap-2">
        <input type="checkbox" checked={p.thousands} onChange={(e) => p.setThousands(e.target.checked)} />
        Round to thousands
      </label>
      {p.showPerMonth && (
        <div className="flex flex-wrap items-center gap-2">
          <span>Yearly or monthly figures</span>
          <button
            type="button"
            className={choice(!p.perMonth)}
            title="Each flow as the year's whole figure"
            onClick={() => p.setPerMonth(false)}
          >
            Per year
          </button>
          <button
            type="button"
            className={choice(p.perMonth)}
            title="Income, spending, taxes and the like shown as the year's figure divided by 12; balances stay whole-year"
            onClick={() => p.setPerMonth(true)}
          >
            Per month
          </button>
        </div>
      )}
      <div className="flex flex-wrap items-center gap-2" data-training-id="training-oneview-detail-depth">
        <span>Detail</span>
        {(['summary', 'detail', 'full'] as const).map((d) => (
          <button key={d} type="button" className={choice(p.depth === d)} onClick={() => p.setDepth(d)}>
            {d === 'summary' ? 'Summary' : d === 'detail' ? 'Detail' : 'Full'}
          </button>
        ))}
      </div>
    </div>
  );
}

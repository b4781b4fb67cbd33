// ZazEraz: the whole plan one year at a time. The core builds the year's nine boxes and
// its three diagrams (`yearOverview`); this screen picks the plan or a saved lever set,
// the year and the view, and draws them.
import { useMemo, useState } from 'react';
import { Link, useSearchParams } from 'react-router';
import { CommonScreenHeader, TabStrip } from '../../components';
import { logError } from '../../app/diagnostics';
import { usePresenting } from '../../app/presentation';
import { everActiveLabels, yearOverview, type YearOverview } from '../../core/reports';
import { useCore } from '../../state/core';
import { currentYear, simulateNow, usePlanStore } from '../../state/PlanProvider';
import { toTodayDollars } from '../../state/years';
import { applyScenarioLevers, scenarioOverlays } from '../../storage/scenarioSets';
import { FlowDiagramView } from './FlowDiagramView';
import { YearMap, YearSummary, type MoneyText } from './YearMap';
import {
  defaultYearIndex,
  dollarBasisText,
  formatFlow,
  formatRounded,
  paramsForView,
  resolveView,
  type ZazErazView,
} from './zazeraz';

const TABS: { id: ZazErazView; label: string; title: string }[] = [
  { id: 'summary', label: 'Summary', title: 'The year in a handful of numbers' },
  { id: 'map', label: 'Map', title: 'Every box and what it is made of' },
  { id: 'flow', label: 'Flow', title: "The year's money as a flow diagram" },
  { id: 'balance', label: 'Balance sheet', title: 'What you hold, what you owe, and what is left' },
  { id: 'portfolio', label: 'Portfolio moves', title: 'Why money moved between your accounts, and where it ended up' },
];

type Depth = 'summary' | 'detail' | 'full';

export default function ZazErazScreen() {
  const core = useCore();
  const { plan, result, planFindings, updatePlanCosmetic } = usePlanStore();
  const presenting = usePresenting();
  const [params, setParams] = useSearchParams();
  const view = resolveView(params.get('view'), false);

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
  const scenario = useMemo(() => {
    const overlay = overlays.find((o) => o.id === leverSetId);
    if (!overlay) return null;
    try {
      const shown = applyScenarioLevers(core, plan, overlay.levers);
      return {
        name: overlay.name,
        plan: shown,
        result: simulateNow(core, shown, { validateInput: false, trace: false }),
      };
    } catch (e) {
      logError('ZazEraz.scenario', e);
      return { name: overlay.name, plan: null, result: null };
    }
  }, [core, plan, overlays, leverSetId]);
  const shownPlan = scenario?.plan ?? plan;
  const shownResult = scenario?.plan ? scenario.result : result;
  const readOnly = presenting || Boolean(scenario?.plan);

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

  const chooseView = (v: string) => setParams(paramsForView(params, v as ZazErazView, false), { replace: true });

  return (
    <div className="space-y-4 p-4" data-testid="zazeraz-screen">
      <CommonScreenHeader heading={<span data-training-id="training-oneview-heading">ZazEraz</span>} />
      <div className="flex flex-wrap items-center gap-3 text-sm">
        <p className="m-0 text-slate-600">
          Your whole plan, one year at a time — every figure comes from the projection you already have.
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

      {overlays.length > 0 && (
        <label className="flex items-center gap-2 text-sm" data-training-id="training-oneview-scenario">
          Showing:
          <select
            aria-label="Which plan or saved what-if to show"
            className="rounded border border-slate-300 px-2 py-1"
            value={leverSetId ?? ''}
            onChange={(e) => setLeverSetId(e.target.value || null)}
          >
            <option value="">Your plan</option>
            <optgroup label="Saved lever sets">
              {overlays.map((o) => (
                <option key={o.id} value={o.id}>
                  {o.name}
                </option>
              ))}
            </optgroup>
          </select>
          <Link to="/what-if" className="text-teal-700 hover:underline">
            Change or save what-ifs →
          </Link>
        </label>
      )}
      {scenario && !scenario.plan && (
        <div role="alert" className="rounded border border-red-300 bg-red-50 p-3 text-sm text-red-800">
          “{scenario.name}” could not be worked out against this plan — it may have been saved against a different one.
          Showing your plan instead.
        </div>
      )}
      {scenario?.plan && (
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

      <div className="flex flex-wrap items-center justify-between gap-3">
        <TabStrip tabs={TABS} active={view} onChange={chooseView} data-training-id="training-oneview-view-tabs" />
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

      {drawer && !presenting && (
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
          <div className="flex justify-between text-xs text-slate-500">
            <span>{years[0].year}</span>
            <span>{years[years.length - 1].year}</span>
          </div>
        </section>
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
        />
      )}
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
}) {
  const { overview, money, factor, basis } = p;
  const year = overview.view.year;
  if (p.view === 'summary') return <YearSummary view={overview.view} money={money} basis={basis} />;
  if (p.view === 'map')
    return (
      <YearMap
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

// Compare plans: the open plan, its saved what-ifs, the compare set's overlays, other
// plan files and the built-in examples put through one projection, side by side.
import { useEffect, useMemo, useState } from 'react';
import { Link } from 'react-router';
import { CartesianGrid, Legend, Line, LineChart, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts';
import {
  CommonScreenHeader,
  EntryViewControls,
  Icon,
  LearnMore,
  SectionPanel,
  useChartFontScale,
} from '../../components';
import { logError } from '../../app/diagnostics';
import type { SimulationResult } from '../../core/engine';
import { examplePlanMetas } from '../../core/plan';
import { openPlanFromPath, openPlanWithDialog } from '../../storage/planFile';
import { readRecentPlans } from '../../storage/recentPlans';
import { activeSetPath, findScenarioSet, scenarioOverlays } from '../../storage/scenarioSets';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { formatCurrency, formatCurrencyCompact } from '../results/format';
import { HScrollArea } from '../results/HScrollArea';
import {
  colourOf,
  compareCandidates,
  compareChartRows,
  compareRuns,
  type Candidate,
  type CompareRun,
  type LoadedPlan,
} from './compare';
import { useYearContext } from './useWhatIfAnswer';

type View = 'selection' | 'results' | 'related';
const VIEWS: [View, string][] = [
  ['selection', 'Choose plans'],
  ['results', 'Comparison results'],
  ['related', 'Related decision'],
];
const BADGES: Record<Candidate['source'], string> = {
  current: 'Open plan',
  saved: 'Saved in plan',
  overlay: 'Overlay',
  file: 'Session',
  example: 'Example',
};

export default function CompareScreen() {
  const core = useCore();
  const { plan, openDoc, result } = usePlanStore();
  const options = useYearContext(plan);
  const [view, setView] = useState<View>('selection');
  const [selection, setSelection] = useState<string[]>(['current']);
  const [loaded, setLoaded] = useState<LoadedPlan[]>([]);
  const [found, setFound] = useState<{ path: string | null; members: { path: string; displayName: string }[] }>({
    path: null,
    members: [],
  });
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [examplesOpen, setExamplesOpen] = useState(false);
  const [overlays] = useState(() => scenarioOverlays(core));
  const [now] = useState(() => new Date().toISOString());
  const examples = useMemo(() => examplePlanMetas(core), [core]);

  // The scenario set found beside the open plan's file; looked for again when the path changes.
  useEffect(() => {
    const path = openDoc.path;
    if (!path) return;
    let live = true;
    findScenarioSet(core, path, activeSetPath(core)).then(
      (set) => live && setFound({ path, members: set?.members ?? [] }),
      (e: unknown) => {
        logError('CompareScreen.loadScenarioSet', e);
        if (live) setFound({ path, members: [] });
      },
    );
    return () => {
      live = false;
    };
  }, [core, openDoc.path]);
  const members = found.path !== null && found.path === openDoc.path ? found.members : [];

  // Each candidate's run is kept until the candidates change; the current plan's is the one
  // the rest of the program already shows.
  const { candidates, runsById } = useMemo(
    () => ({
      candidates: compareCandidates(core, plan, options, overlays, loaded, examples, now),
      runsById: new Map<string, SimulationResult | null>(result ? [['current', result]] : []),
    }),
    [core, plan, result, options, overlays, loaded, examples, now],
  );
  const runs = useMemo(
    () => (view === 'results' ? compareRuns(core, candidates, selection, currentYear, runsById) : []),
    [core, candidates, selection, view, runsById],
  );

  const toggle = (id: string) => setSelection((s) => (s.includes(id) ? s.filter((x) => x !== id) : [...s, id]));
  const select = (id: string) => setSelection((s) => (s.includes(id) ? s : [...s, id]));

  const loadListed = async (path: string, name: string) => {
    const id = `file:${path}`;
    if (loaded.some((l) => l.path === path)) {
      toggle(id);
      return;
    }
    setBusy(true);
    setError(null);
    try {
      const opened = await openPlanFromPath(core, path);
      setLoaded((l) => [...l, { path, plan: opened.plan }]);
      select(id);
      setView('results');
    } catch (e) {
      setError(`Could not open "${name}": ${e instanceof Error ? e.message : String(e)}`);
    } finally {
      setBusy(false);
    }
  };
  const browse = async () => {
    setBusy(true);
    setError(null);
    try {
      const picked = await openPlanWithDialog(core);
      if (picked) {
        const { path, result } = picked;
        if (!loaded.some((l) => l.path === path)) setLoaded((l) => [...l, { path, plan: result.plan }]);
        select(`file:${path}`);
        setView('results');
      }
    } catch {
      setError('Could not open the selected file.');
    } finally {
      setBusy(false);
    }
  };

  const bySource = (source: Candidate['source']) => candidates.filter((c) => c.source === source);
  const loadedPaths = new Set(loaded.map((l) => l.path));
  const ownPath = openDoc.path;
  const setMembersShown = members.filter((m) => !loadedPaths.has(m.path) && m.path !== ownPath);
  const recent = readRecentPlans().filter((r) => !loadedPaths.has(r.path) && r.path !== ownPath);
  const anyExampleSelected = selection.some((id) => id.startsWith('example:'));

  const row = (c: Candidate, label: string) => {
    const on = selection.includes(c.id);
    return (
      <label key={c.id} className="flex items-center gap-2 py-1 text-sm text-slate-700">
        <input type="checkbox" aria-label={label} checked={on} onChange={() => toggle(c.id)} />
        {on && <span className="h-2.5 w-2.5 rounded-full" style={{ background: colourOf(selection, c.id) }} />}
        <span className="font-medium">{c.name}</span>
        <span className="rounded bg-slate-100 px-1.5 text-xs text-slate-600">{BADGES[c.source]}</span>
        {c.source === 'file' && <span className="text-xs text-slate-500">Loaded for this comparison</span>}
      </label>
    );
  };
  const caption = (text: string) => (
    <div className="mt-3 text-xs font-semibold uppercase tracking-wide text-slate-500">{text}</div>
  );
  const loadButton = (key: string, icon: string, name: string, hint: string, onClick: () => void) => (
    <button
      key={key}
      type="button"
      disabled={busy}
      className="flex w-full items-center gap-2 rounded border border-slate-200 px-2 py-1 text-left text-sm hover:border-slate-400 disabled:opacity-50"
      onClick={onClick}
    >
      <Icon name={icon} size={14} />
      <span className="font-medium">{name}</span>
      <span className="text-xs text-slate-500">{hint}</span>
    </button>
  );

  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader
        eyebrow="Plan / Compare"
        heading={<span data-training-id="training-compare-heading">Compare plans</span>}
        question="Which plan or possibility creates the better client outcome?"
        summary="Put saved plans and what-if possibilities through the same projection, then compare the result before recommending a direction."
        actions={
          <EntryViewControls
            displayLabel="Work area"
            displayControl={
              <div role="group" aria-label="Compare plans view" className="flex gap-1">
                {VIEWS.map(([v, label]) => (
                  <button
                    key={v}
                    type="button"
                    aria-pressed={view === v}
                    className={`rounded border px-2 py-0.5 text-xs ${view === v ? 'border-slate-700 bg-slate-700 text-white' : 'border-slate-300 bg-white'}`}
                    onClick={() => setView(v)}
                  >
                    {label}
                  </button>
                ))}
              </div>
            }
          />
        }
      />
      {view === 'selection' && (
        <SectionPanel
          title="Plans to compare"
          data-training-id="training-compare-plan-picker"
          hint="Choose the current plan and one saved plan or what-if. Nothing is changed by this comparison."
          help={
            <LearnMore title="Comparing plans without fooling yourself">
              <p>
                Each plan runs with its own assumptions, so a plan with a higher expected return looks better by that
                assumption alone. Check what differs between the plans before reading the outcome.
              </p>
              <p>
                Scenarios branched from one plan isolate a single change, which makes them the cleanest comparison.
                Comparing only reads the plans; none of them is changed.
              </p>
            </LearnMore>
          }
          action={
            <span className="text-sm text-slate-600">
              {selection.length} selected
              {selection.length > 3 && <span className="ml-1 text-amber-700">(charts get crowded above 3)</span>}
            </span>
          }
        >
          {caption('Current plan')}
          {bySource('current').map((c) => row(c, `Include ${c.name} in comparison`))}
          {bySource('saved').length > 0 && caption('Saved plan what-ifs')}
          {bySource('saved').map((c) => row(c, `Include scenario ${c.name} in comparison`))}
          {bySource('overlay').length > 0 && caption('Session overlays')}
          {bySource('overlay').map((c) => row(c, `Include scenario ${c.name} in comparison`))}
          {setMembersShown.length > 0 && caption('Saved scenario set')}
          {setMembersShown.map((m) =>
            loadButton(m.path, 'scenario', m.displayName, 'Saved scenario file', () =>
              loadListed(m.path, m.displayName),
            ),
          )}
          {bySource('file').length > 0 && caption('Saved plans')}
          {bySource('file').map((c) => row(c, `Include ${c.name} in comparison`))}
          {recent.length > 0 && caption('Recent saved plans')}
          {recent.map((r) =>
            loadButton(r.path, 'folder', r.name, 'Open for this comparison', () => loadListed(r.path, r.name)),
          )}
          <button
            type="button"
            disabled={busy}
            className="mt-3 rounded border border-slate-300 px-3 py-1 text-sm disabled:opacity-50"
            onClick={browse}
          >
            {busy ? 'Opening…' : 'Browse for a plan file…'}
          </button>
          {error && (
            <p role="alert" className="m-0 mt-2 flex items-center gap-1 text-sm text-red-700">
              <Icon name="warning" size={14} /> {error}
            </p>
          )}
          <button
            type="button"
            aria-expanded={examplesOpen || anyExampleSelected}
            className="mt-3 flex items-center gap-1 text-xs font-semibold uppercase tracking-wide text-slate-500"
            onClick={() => setExamplesOpen(!examplesOpen)}
          >
            <span aria-hidden>{examplesOpen || anyExampleSelected ? '▼' : '▶'}</span> Example plans
          </button>
          {(examplesOpen || anyExampleSelected) &&
            bySource('example').map((c) => row(c, `Include ${c.name} in comparison`))}
        </SectionPanel>
      )}
      {view === 'results' &&
        (runs.length < 2 ? (
          <SectionPanel
            title="Choose one more plan"
            hint="Comparison results appear after you select a second plan or saved what-if in View controls."
          >
            <button
              type="button"
              className="rounded border border-slate-300 px-3 py-1 text-sm"
              onClick={() => setView('selection')}
            >
              Choose plans
            </button>
          </SectionPanel>
        ) : (
          <CompareResults runs={runs} />
        ))}
      {view === 'related' && (
        <SectionPanel
          title="Compare drawdown orders"
          data-training-id="training-compare-strategy-comparison"
          hint="Whole-plan comparisons belong here; account-withdrawal order is a decision within one plan."
        >
          <p className="m-0 text-sm text-slate-700">
            The orders in which one plan draws its accounts are compared on the Withdrawal Strategy screen, ranked by
            total cost and by what is left for heirs.
          </p>
          <Link to="/withdrawal-strategy" className="mt-2 inline-block text-sm text-teal-700 underline">
            Open Withdrawal Strategy
          </Link>
        </SectionPanel>
      )}
    </div>
  );
}

function CompareResults({ runs }: { runs: CompareRun[] }) {
  const scale = useChartFontScale();
  const rows = useMemo(() => compareChartRows(runs), [runs]);
  const metrics: [string, (r: CompareRun) => string][] = [
    [
      'Money lasts',
      (r) =>
        r.result.summary.moneyLastedFullHorizon
          ? '✓ Full horizon'
          : `Through ${r.result.summary.terminalYear} (${r.result.summary.yearsLasted} yrs)`,
    ],
    ['Terminal balance', (r) => formatCurrency(r.result.summary.terminalBalance)],
    [
      'Peak net worth',
      (r) => `${formatCurrency(r.result.summary.peakNetWorth)} in ${r.result.summary.peakNetWorthYear}`,
    ],
    [
      'Income taxes (lifetime) — excludes IRMAA surcharges and ACA subsidy loss',
      (r) => formatCurrency(r.result.summary.totalTaxesPaid),
    ],
    ['Years simulated', (r) => new Intl.NumberFormat('en-US').format(r.result.yearResults.length)],
  ];
  const chart = (title: string, hint: string, prefix: string) => (
    <SectionPanel title={title} hint={hint}>
      <ResponsiveContainer width="100%" height={300}>
        <LineChart data={rows}>
          <CartesianGrid strokeDasharray="3 3" />
          <XAxis dataKey="year" tick={{ fontSize: scale.tick(11) }} />
          <YAxis
            width={scale.yWidth(60)}
            tick={{ fontSize: scale.tick(11) }}
            tickFormatter={(v: number) => formatCurrencyCompact(v)}
          />
          <Tooltip formatter={(v) => formatCurrency(Number(v))} />
          <Legend wrapperStyle={{ fontSize: scale.legend(12) }} />
          {runs.map((r) => (
            <Line
              key={r.id}
              type="monotone"
              dataKey={`${prefix}${r.id}`}
              name={r.name}
              stroke={r.colour}
              strokeWidth={2}
              dot={false}
              connectNulls={false}
              isAnimationActive={false}
            />
          ))}
        </LineChart>
      </ResponsiveContainer>
    </SectionPanel>
  );
  return (
    <div className="space-y-4">
      <HScrollArea className="rounded-lg border border-slate-200 bg-white">
        <table className="min-w-full text-sm" data-testid="compare-metrics">
          <thead>
            <tr>
              <th className="sticky left-0 bg-white px-3 py-2 text-left">Metric</th>
              {runs.map((r) => (
                <th key={r.id} title={r.name} className="px-3 py-2 text-left">
                  <span className="mr-1 inline-block h-2.5 w-2.5 rounded-full" style={{ background: r.colour }} />
                  {r.name}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {metrics.map(([label, value]) => (
              <tr key={label} className="border-t border-slate-100">
                <th scope="row" className="sticky left-0 bg-white px-3 py-2 text-left font-medium">
                  {label}
                </th>
                {runs.map((r) => (
                  <td key={r.id} className="px-3 py-2">
                    {value(r)}
                  </td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
      </HScrollArea>
      <div className="grid grid-cols-1 gap-4 lg:grid-cols-2">
        {chart(
          'Ending net worth (year-by-year)',
          'Higher = more wealth at year-end. Lines that drop to zero hit termination.',
          'netWorth_',
        )}
        {chart('Cumulative taxes paid', 'The running sum of each year’s total tax.', 'cumTax_')}
      </div>
    </div>
  );
}

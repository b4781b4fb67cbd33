// Spending policy comparison: the same plan projected under each of the seven spending
// policies — what each spends, whether the money lasts, and how much of the written
// budget it funds. It changes nothing; the policy is chosen on Withdrawal Strategy.
// The directly projectable policies come from one core call; the two living-standard
// policies are solved after the screen has painted (the level standard in the progress
// worker, the adaptive one in its own worker) and then projected at their standard.
import { useEffect, useMemo, useRef, useState } from 'react';
import { Bar, BarChart, ReferenceLine, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts';
import {
  BreadcrumbLink,
  Button,
  CommonScreenHeader,
  HoverTip,
  LearnMore,
  SectionPanel,
  Spinner,
} from '../../components';
import { logError } from '../../app/diagnostics';
import type { MajorEvent } from '../../core/generated/health';
import { adaptiveSolveInputs, livingStandardKey, solveLivingStandardCall } from '../../core/livingStandard';
import type { LivingStandardSolve } from '../../core/livingStandard';
import {
  policyOutcomes,
  solvedAdaptive,
  solvedSmoothing,
  type PolicyKind,
  type PolicyOutcome,
} from '../../core/policyComparison';
import { useCore } from '../../state/core';
import { monteCarloStdDev } from '../../state/monteCarloOptions';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { runAdaptiveStandard } from '../../workers/adaptiveStandard';
import { ViewButtons } from '../strategy/ViewButtons';
import {
  abbreviated,
  budgetSupportText,
  COMPARISON_VIEWS,
  kindColour,
  majorEventsByYear,
  money,
  outcomeText,
  POLICY_KINDS,
  sharedValueRange,
  spendingText,
  timelineYears,
  tradeoffOf,
  wholePercent,
  yearEventsLine,
  type ComparisonView,
} from './policyComparison';
import { useDecisionRun } from './useDecisionRun';

const LINK = 'text-teal-700 underline';
const ADAPTIVE_PATHS = 200;
const DID_NOT_FINISH = 'That calculation did not finish.';

/** A solve of one living-standard policy for the plan it was started on. */
interface Solved {
  stamp: string;
  solving: boolean;
  outcome: PolicyOutcome | null;
  error: string | null;
  /** The error is a failure of the calculation (worth trying again), not the plan's answer. */
  failed: boolean;
}

const solving = (stamp: string): Solved => ({ stamp, solving: true, outcome: null, error: null, failed: false });
const failedWith = (stamp: string, error: string, failed: boolean): Solved => ({
  stamp,
  solving: false,
  outcome: null,
  error,
  failed,
});

function Abbreviated({ text }: { text: string }) {
  const a = abbreviated(text);
  return a.full ? (
    <HoverTip text={a.full}>
      <span>{a.shown}</span>
    </HoverTip>
  ) : (
    <span>{a.shown}</span>
  );
}

function PolicyName({ kind, trim }: { kind: PolicyKind; trim?: number }) {
  const name = tradeoffOf(kind).name;
  return <>{kind === 'adaptiveStandard' && trim !== undefined ? `${name} at ${wholePercent(trim)}` : name}</>;
}

export default function PolicyComparisonScreen() {
  const core = useCore();
  const { plan, refData, result } = usePlanStore();
  const [view, setView] = useState<ComparisonView>('outlook');

  // Recomputed whenever the plan, the reference data in force or the plan's projection changes.
  const computed = useMemo(() => {
    try {
      return { view: policyOutcomes(core, plan, POLICY_KINDS, currentYear), error: null };
    } catch (e) {
      logError('policyComparison.outcomes', e);
      return { view: null, error: e instanceof Error ? e.message : String(e) };
    }
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [core, plan, refData, result]);
  const trim = computed.view?.adaptiveTrimLimit ?? 0.2;
  const inputs = useMemo(() => adaptiveSolveInputs(core, plan), [core, plan]);
  // The solves belong to the plan they were started on: an edited plan solves again.
  const stamp = useMemo(
    () => JSON.stringify([livingStandardKey(core, plan), plan.retirement.spendingPolicy.kind, refData.taxYear]),
    [core, plan, refData],
  );
  const stampRef = useRef(stamp);
  useEffect(() => {
    stampRef.current = stamp;
  }, [stamp]);

  const [smoothing, setSmoothing] = useState<Solved | null>(null);
  const [adaptive, setAdaptive] = useState<Solved | null>(null);
  const smoothingNow = smoothing?.stamp === stamp ? smoothing : null;
  const adaptiveNow = adaptive?.stamp === stamp ? adaptive : null;

  const outcomes = computed.view?.outcomes ?? [];
  const smoothingRow = outcomes.find((o) => o.policyKind === 'consumptionSmoothing');
  const adaptiveRow = outcomes.find((o) => o.policyKind === 'adaptiveStandard');
  const floor = inputs.terminalFloorTodayDollars > 0 ? inputs.terminalFloorTodayDollars : undefined;

  const smoothingRun = useDecisionRun<LivingStandardSolve>('policyComparison.solveSmoothing');
  const { run: runSmoothing } = smoothingRun;
  const startSmoothing = () => {
    const at = stamp;
    setSmoothing(solving(at));
    void runSmoothing(
      solveLivingStandardCall(
        plan,
        { sharedLivingFactor: inputs.sharedLivingFactor, terminalFloorTodayDollars: floor ?? 0 },
        { refData, currentYear },
      ),
      at,
    ).then((solve) => {
      if (stampRef.current !== at) return;
      if (!solve) {
        setSmoothing(failedWith(at, `${DID_NOT_FINISH} Try it again.`, true));
        return;
      }
      if (solve.floorInfeasible) {
        setSmoothing(
          failedWith(
            at,
            'There is no steady amount this plan can promise for life. Even with every discretionary dollar cut, its essential spending runs short — so there is nothing to compare here. Plan Health lists what is driving that.',
            false,
          ),
        );
        return;
      }
      try {
        const outcome = solvedSmoothing(
          core,
          plan,
          solve.standardPerAdultYearToday,
          inputs.sharedLivingFactor,
          currentYear,
        ).outcomes[0];
        setSmoothing({ stamp: at, solving: false, outcome, error: null, failed: false });
      } catch (e) {
        logError('policyComparison.solveSmoothing', e);
        setSmoothing(failedWith(at, `${DID_NOT_FINISH} Try it again.`, true));
      }
    });
  };

  // Each solve starts once, after the screen has painted, while it has neither a result nor an error.
  const smoothingNeedsSolve = smoothingRow !== undefined && smoothingRow.figures === null && smoothingNow === null;
  useEffect(() => {
    if (!smoothingNeedsSolve) return;
    const timer = setTimeout(startSmoothing, 0);
    return () => clearTimeout(timer);
    // startSmoothing reads the plan of this stamp.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [smoothingNeedsSolve, stamp]);

  const adaptiveNeedsSolve = adaptiveRow !== undefined && adaptiveRow.figures === null && adaptiveNow === null;
  useEffect(() => {
    if (!adaptiveNeedsSolve) return;
    const at = stamp;
    const timer = setTimeout(() => {
      setAdaptive(solving(at));
      void runAdaptiveStandard(plan, refData, {
        currentYear,
        sharedLivingFactor: inputs.sharedLivingFactor,
        leverMaxCutPct: trim,
        nPaths: ADAPTIVE_PATHS,
        stdDev: monteCarloStdDev(core, plan),
        ...(floor !== undefined ? { terminalFloorTodayDollars: floor } : {}),
      }).then((solve) => {
        if (stampRef.current !== at) return;
        // A failed solve answers null (the worker's client has logged it): that is not
        // the plan's answer, so it is not reported as one.
        if (!solve) {
          setAdaptive(failedWith(at, DID_NOT_FINISH, true));
          return;
        }
        if (solve.floorInfeasible) {
          setAdaptive(
            failedWith(
              at,
              `No standard holds even at a ${wholePercent(trim)} trim limit — this plan's essential spending runs short in too many of the market outcomes tested.`,
              false,
            ),
          );
          return;
        }
        try {
          const outcome = solvedAdaptive(
            core,
            plan,
            solve.standardPerAdultYearToday,
            inputs.sharedLivingFactor,
            currentYear,
          ).outcomes[0];
          setAdaptive({ stamp: at, solving: false, outcome, error: null, failed: false });
        } catch (e) {
          logError('policyComparison.solveAdaptive', e);
          setAdaptive(failedWith(at, DID_NOT_FINISH, true));
        }
      });
    }, 0);
    return () => clearTimeout(timer);
    // The solve reads the plan of this stamp.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [adaptiveNeedsSolve, stamp]);

  // A solved outcome fills its kind's row.
  const rows = outcomes.map((o) => {
    const solved =
      o.policyKind === 'consumptionSmoothing' ? smoothingNow : o.policyKind === 'adaptiveStandard' ? adaptiveNow : null;
    return o.figures === null && solved?.outcome ? { ...solved.outcome, isCurrent: o.isCurrent } : o;
  });
  const solveState = { smoothing: smoothingNow, adaptive: adaptiveNow, retrySmoothing: startSmoothing, trim };

  let body;
  if (!computed.view) {
    body = (
      <SectionPanel title="Policy outlook">
        <p className="m-0 text-sm text-red-800" role="alert">
          The policies could not be compared for this plan: {computed.error}
        </p>
      </SectionPanel>
    );
  } else if (view === 'timeline') {
    body = <YearTimeline rows={rows} state={solveState} />;
  } else if (view === 'notes') {
    body = <PolicyNotes rows={rows} trim={trim} />;
  } else {
    body = <PolicyOutlook rows={rows} state={solveState} />;
  }

  return (
    <div className="space-y-4 p-4" data-testid="policy-comparison">
      <CommonScreenHeader
        eyebrow="Spending policy comparison"
        heading={<span data-training-id="training-policy-comparison-heading">Spending policy comparison</span>}
        question="Spend now, or leave more later"
        summary="The same plan projected under each of the seven spending policies, side by side. Nothing here changes the plan."
        actions={
          <>
            <ViewButtons
              name="Policy comparison view"
              views={COMPARISON_VIEWS.map((v) => ({ key: v.key, label: v.label }))}
              view={view}
              setView={setView}
            />
            <BreadcrumbLink to="/withdrawal-strategy" className={LINK}>
              Choose a policy
            </BreadcrumbLink>
          </>
        }
      />
      {body}
    </div>
  );
}

interface SolveStates {
  smoothing: Solved | null;
  adaptive: Solved | null;
  retrySmoothing: () => void;
  trim: number;
}

function UnmeasuredCell({ row, state }: { row: PolicyOutcome; state: SolveStates }) {
  if (row.policyKind === 'adaptiveStandard' && state.adaptive?.error)
    return <Abbreviated text={state.adaptive.error} />;
  if (row.policyKind === 'consumptionSmoothing') {
    const s = state.smoothing;
    if (s?.solving)
      return (
        <HoverTip text="From this household's essentials floor and its own year-by-year projection.">
          <span className="inline-flex items-center gap-2">
            <Spinner />
            Working out this plan’s level standard…
          </span>
        </HoverTip>
      );
    if (s?.error && !s.failed) return <Abbreviated text={s.error} />;
    return (
      <span className="inline-flex flex-wrap items-center gap-2">
        {s?.error && <Abbreviated text={s.error} />}
        <Button size="sm" variant="secondary" onClick={state.retrySmoothing}>
          Work out its standard
        </Button>
      </span>
    );
  }
  return <Abbreviated text={row.notMeasured?.detail ?? ''} />;
}

function PolicyOutlook({ rows, state }: { rows: PolicyOutcome[]; state: SolveStates }) {
  return (
    <SectionPanel title="Policy outlook" data-training-id="training-policy-comparison-cards">
      <table className="w-full border-collapse text-left text-sm" data-testid="policy-outlook">
        <thead>
          <tr className="border-b border-slate-300 text-xs uppercase tracking-wide text-slate-500">
            <th className="py-2 pr-3">Policy</th>
            <th className="py-2 pr-3">Spending</th>
            <th className="py-2 pr-3">Plan outcome</th>
            <th className="py-2">Budget support</th>
          </tr>
        </thead>
        <tbody>
          {rows.map((row) => {
            const f = row.figures;
            const outcome = f ? outcomeText(f) : null;
            return (
              <tr
                key={row.policyKind}
                data-kind={row.policyKind}
                className={`border-b border-slate-100 align-top ${row.isCurrent ? 'bg-teal-50' : ''}`}
                style={{ boxShadow: row.isCurrent ? `inset 4px 0 0 ${kindColour(row.policyKind)}` : undefined }}
              >
                <td className="py-2 pl-2 pr-3 font-medium text-slate-800">
                  <PolicyName kind={row.policyKind} />
                  {row.isCurrent && (
                    <span className="ml-2 rounded bg-teal-600 px-1.5 py-0.5 text-[11px] font-normal text-white">
                      In use now
                    </span>
                  )}
                </td>
                {f && outcome ? (
                  <>
                    <td className="py-2 pr-3" data-cell="spending">
                      {spendingText(f)}
                    </td>
                    <td
                      className={`py-2 pr-3 ${outcome.lasts ? 'text-emerald-700' : 'text-amber-700'}`}
                      data-cell="outcome"
                    >
                      {outcome.text}
                    </td>
                    <td className="py-2" data-cell="support">
                      {budgetSupportText(f)}
                    </td>
                  </>
                ) : (
                  <td colSpan={3} className="py-2 text-slate-600" data-cell="unmeasured">
                    <UnmeasuredCell row={row} state={state} />
                  </td>
                )}
              </tr>
            );
          })}
        </tbody>
      </table>
    </SectionPanel>
  );
}

function TimelineHelp() {
  return (
    <LearnMore title="How to read these panels">
      <p>Move the year to see why a policy that spends less can end with more.</p>
      <p>One panel per policy, all drawn on the same scale so their heights can be compared directly.</p>
      <p>
        The upright line marks the year the slider is on, and the figures underneath each panel are that year’s — move
        the slider and every panel answers for the same year.
      </p>
    </LearnMore>
  );
}

function YearTimeline({ rows, state }: { rows: PolicyOutcome[]; state: SolveStates }) {
  const core = useCore();
  const { plan } = usePlanStore();
  const years = timelineYears(rows);
  const [index, setIndex] = useState(0);
  const at = Math.min(index, Math.max(0, years.length - 1));
  const year = years[at];
  const events = useMemo(() => {
    try {
      return majorEventsByYear(core.fn('listMajorEvents', { plan }) as MajorEvent[]);
    } catch (e) {
      logError('policyComparison.majorEvents', e);
      return new Map<number, MajorEvent[]>();
    }
  }, [core, plan]);
  const range = sharedValueRange(rows);

  return (
    <SectionPanel
      title="Spend now, or leave more later"
      help={<TimelineHelp />}
      data-training-id="training-policy-comparison-chart"
    >
      {years.length === 0 ? (
        <p className="m-0 text-sm text-slate-600">No policy could be projected for this plan yet.</p>
      ) : (
        <div className="flex flex-col gap-3">
          <p className="m-0 text-sm text-slate-600">Above the dashed line: spending. Below: budget not funded.</p>
          {years.length > 1 && (
            <div className="flex flex-col gap-1">
              <label className="flex items-center gap-3 text-sm text-slate-700">
                <span>Year</span>
                <input
                  type="range"
                  aria-label="Year to compare"
                  min={0}
                  max={years.length - 1}
                  step={1}
                  value={at}
                  list="policy-comparison-event-years"
                  onChange={(e) => setIndex(Number(e.target.value))}
                  className="w-full max-w-xl"
                />
                <strong className="tabular-nums">{year}</strong>
              </label>
              <datalist id="policy-comparison-event-years">
                {years.map((y, i) => (events.has(y) ? <option key={y} value={i} /> : null))}
              </datalist>
              <p className="m-0 text-xs text-slate-600" data-testid="policy-comparison-events">
                {yearEventsLine(year, events)}
              </p>
            </div>
          )}
          <div className="grid grid-cols-1 gap-3 sm:grid-cols-2 xl:grid-cols-3">
            {rows.map((row) => (
              <PolicyPanel key={row.policyKind} row={row} year={year} range={range} state={state} />
            ))}
          </div>
          <NotProjectedReasons rows={rows} state={state} />
        </div>
      )}
    </SectionPanel>
  );
}

const NOT_PROJECTED = 'Not projected — see below';

/** What a timeline panel without a series says instead of its chart. */
function panelMissingText(row: PolicyOutcome, state: SolveStates): string {
  if (row.policyKind === 'adaptiveStandard' && state.adaptive?.error && !state.adaptive.failed)
    return `No standard holds at ${wholePercent(state.trim)}`;
  if (row.policyKind === 'consumptionSmoothing' && state.smoothing?.solving) return 'Working out its standard…';
  return NOT_PROJECTED;
}

/**
 * The reasons the panels marked "see below" point at. The outlook table carries them too,
 * but it is another view, so the timeline repeats them under its panels.
 */
function NotProjectedReasons({ rows, state }: { rows: PolicyOutcome[]; state: SolveStates }) {
  const unexplained = rows.filter((r) => r.series.length === 0 && panelMissingText(r, state) === NOT_PROJECTED);
  if (unexplained.length === 0) return null;
  return (
    <ul className="m-0 list-none space-y-1 p-0 text-xs text-slate-600" data-testid="policy-timeline-not-projected">
      {unexplained.map((row) => (
        <li key={row.policyKind} data-kind={row.policyKind}>
          <span className="font-medium text-slate-800">
            <PolicyName kind={row.policyKind} trim={state.trim} />:
          </span>{' '}
          <UnmeasuredCell row={row} state={state} />
        </li>
      ))}
    </ul>
  );
}

function PolicyPanel(p: { row: PolicyOutcome; year: number; range: number; state: SolveStates }) {
  const { row, year, range, state } = p;
  const colour = kindColour(row.policyKind);
  const point = row.series.find((s) => s.year === year);
  const data = row.series.map((s) => ({ year: s.year, spend: s.spend, short: -s.shortfall }));
  const missing = panelMissingText(row, state);
  return (
    <div className="rounded-md border border-slate-200 p-3" data-kind={row.policyKind} data-testid="policy-panel">
      <div className="flex items-baseline justify-between gap-2 text-sm font-medium text-slate-800">
        <span>
          <PolicyName kind={row.policyKind} trim={state.trim} />
        </span>
        {row.isCurrent && <span className="text-xs font-normal text-teal-700">in use</span>}
      </div>
      {row.series.length === 0 ? (
        <p className="m-0 mt-2 flex h-[110px] items-center justify-center text-xs text-slate-500">{missing}</p>
      ) : (
        <>
          <div className="mt-1 h-[110px]">
            <ResponsiveContainer width="100%" height={110}>
              <BarChart data={data} stackOffset="sign" margin={{ top: 4, right: 4, bottom: 0, left: 4 }}>
                <XAxis dataKey="year" hide />
                <YAxis domain={[-range, range]} hide />
                <Tooltip
                  formatter={(value, name) => [
                    money(Math.abs(Number(value))),
                    name === 'spend' ? 'Spends' : 'Not funded',
                  ]}
                  labelFormatter={(label) => `Year ${String(label)}`}
                />
                <ReferenceLine y={0} stroke="#94a3b8" strokeDasharray="4 3" />
                <ReferenceLine x={year} stroke="#0f172a" />
                <Bar dataKey="spend" stackId="a" fill={colour} isAnimationActive={false} />
                <Bar dataKey="short" stackId="a" fill={colour} fillOpacity={0.45} isAnimationActive={false} />
              </BarChart>
            </ResponsiveContainer>
          </div>
          {point && (
            <div className="mt-1 text-xs text-slate-700" data-testid="policy-panel-figures">
              <div>
                {money(point.spend)} in {point.year}
                {point.shortfall > 0 && `, ${money(point.shortfall)} short`}
              </div>
              <div>Portfolio {money(point.portfolio)}</div>
            </div>
          )}
        </>
      )}
    </div>
  );
}

function PolicyNotes({ rows, trim }: { rows: PolicyOutcome[]; trim: number }) {
  return (
    <SectionPanel title="Policy notes">
      <ul className="m-0 flex list-none flex-col gap-3 p-0 text-sm text-slate-700">
        {rows.map((row) => {
          const t = tradeoffOf(row.policyKind);
          return (
            <li key={row.policyKind} data-kind={row.policyKind} className="border-b border-slate-100 pb-3">
              <div className="font-medium text-slate-800">
                {t.name}
                {row.isCurrent && <span className="ml-2 text-xs font-normal text-teal-700">In use now</span>}
              </div>
              <p className="m-0 mt-1">
                <span className="font-semibold">Optimizes:</span> {t.optimizesFor}
              </p>
              <p className="m-0 mt-1">
                <span className="font-semibold">Trade-off:</span> {t.givesUp}
              </p>
              {row.policyKind === 'adaptiveStandard' && (
                <p className="m-0 mt-1 text-slate-600">
                  Shown at the default {wholePercent(trim)} trim limit —{' '}
                  <BreadcrumbLink to="/living-standard" className={LINK}>
                    review it on Living Standard
                  </BreadcrumbLink>
                  .
                </p>
              )}
            </li>
          );
        })}
      </ul>
    </SectionPanel>
  );
}

// Conversion strategy and withdrawal order scored together: the core's grid
// (`jointConversionWithdrawalGrid`, up to 88 projections) runs in a background worker
// each time the workroom's analysis runs while this view is shown, and the winning
// combination can be checked against the plan's own settings on 200 paired market
// histories (`strategyConfidence`). A newer run supersedes an older one.
import { useEffect, useRef, useState } from 'react';
import { Button, HoverTip, LearnMore, SectionPanel, Spinner } from '../../components';
import type { Plan } from '../../core/generated/plan';
import type { RefData } from '../../core/generated/refdata';
import { jointGridPlan, type JointGrid } from '../../core/rothRoom';
import type { StrategyConfidence } from '../../core/timing';
import { logError } from '../../app/diagnostics';
import { useCore } from '../../state/core';
import { currentYear } from '../../state/PlanProvider';
import { ProgressCallClient } from '../../workers/progressCall';
import type { Progress } from '../../workers/protocol';
import { formatCurrency } from '../results/format';
import { PairedStressTable, type PairedStressRow } from './StrategyKit';
import { STRESS_DRAW, cellMark, jointVerdict, stressReading, whole } from './rothConversion';

const MARK = {
  best: { className: 'bg-green-100 font-bold text-green-900', tip: 'Best combination' },
  sequential: { className: 'bg-amber-100 text-amber-900', tip: 'What optimizing one axis at a time lands on' },
  current: { className: 'bg-slate-200 text-slate-800', tip: 'Your current settings' },
} as const;

type Stage<T> =
  | { status: 'idle' }
  | { status: 'running'; progress: Progress | null }
  | { status: 'done'; value: T }
  | { status: 'failed'; error: string };

function failed(what: string, error: string | undefined): { status: 'failed'; error: string } {
  logError('window.error', new Error(error ?? `${what} failed.`));
  return {
    status: 'failed',
    error: `${what} could not be completed: ${error ?? 'the background search stopped'}. Nothing in the plan changed.`,
  };
}

function GridTable({ grid }: { grid: JointGrid }) {
  return (
    <div className="overflow-x-auto">
      <table className="w-full text-xs" data-testid="roth-joint-grid">
        <thead className="text-left text-slate-600">
          <tr>
            <th className="px-2 py-1">Conversion strategy</th>
            {grid.withdrawalCandidates.map((w) => (
              <th key={w.key} className="px-2 py-1">
                {w.name}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {grid.cells.map((row, i) => (
            <tr key={i} className="border-t border-slate-100">
              <td className="px-2 py-1 font-medium">{row[0]?.rothLabel}</td>
              {row.map((c, j) => {
                const mark = cellMark(grid, i, j);
                const text = formatCurrency(c.combinedCost);
                return (
                  <td key={j} className={`px-2 py-1 text-right ${mark ? MARK[mark].className : ''}`}>
                    {mark ? <HoverTip text={MARK[mark].tip}>{text}</HoverTip> : text}
                  </td>
                );
              })}
            </tr>
          ))}
        </tbody>
      </table>
      <p className="m-0 mt-2 text-xs text-slate-600">
        Every figure is income tax plus Medicare surcharges less any ACA premium credit, over the whole horizon. Green
        is the best combination, amber is where optimizing one decision at a time lands, and gray is the current
        setting.
      </p>
    </div>
  );
}

function StressResult({ c }: { c: StrategyConfidence }) {
  const rows: PairedStressRow[] = [
    ['Money lasted the full horizon', (s) => whole(s.successRate)],
    ['Essential spending stayed covered', (s) => whole(s.floorSuccessRate)],
    ['Lifetime tax, middle outcome', (s) => formatCurrency(s.lifetimeTax.p50)],
    ['Left at the end, worst tenth', (s) => formatCurrency(s.terminalNetWorth.p10)],
  ];
  return (
    <div className="space-y-2 text-sm" data-testid="roth-stress-result">
      <p className="m-0">{stressReading(c).join(' ')}</p>
      <PairedStressTable c={c} rows={rows} currentLabel="Current" />
      <p className="m-0 text-xs text-slate-600">
        Both were run against the same random market histories, one pair at a time, so every difference above is the
        strategy and not the draw. The typical saving on a single history is {formatCurrency(c.medianPathDifference)};
        the worst it did against your current settings on any one history is {formatCurrency(c.worstPathDifference)}.
        This does not change which combination the table recommends — it says how much to trust it.
      </p>
    </div>
  );
}

export function JointConversionWithdrawalPanel({
  plan,
  refData,
  signal,
  onRunning,
}: {
  plan: Plan;
  refData: RefData;
  signal: number;
  onRunning: (running: boolean) => void;
}) {
  const core = useCore();
  // Each answer is kept with the signal it was computed for; a signal without one is still running.
  const [gridAnswer, setGridAnswer] = useState<{ signal: number; stage: Stage<JointGrid> } | null>(null);
  const [stressAnswer, setStressAnswer] = useState<{ signal: number; stage: Stage<StrategyConfidence> } | null>(null);
  const grid: Stage<JointGrid> =
    gridAnswer?.signal === signal ? gridAnswer.stage : { status: 'running', progress: null };
  const stress: Stage<StrategyConfidence> = stressAnswer?.signal === signal ? stressAnswer.stage : { status: 'idle' };
  const setStress = (stage: Stage<StrategyConfidence>) => setStressAnswer({ signal, stage });
  const gridClient = useRef<ProgressCallClient | null>(null);
  const stressClient = useRef<ProgressCallClient | null>(null);
  const inputs = useRef({ plan, refData, onRunning });
  useEffect(() => {
    inputs.current = { plan, refData, onRunning };
  });

  useEffect(
    () => () => {
      gridClient.current?.terminate();
      stressClient.current?.terminate();
      inputs.current.onRunning(false);
    },
    [],
  );

  // A signal not yet acted on (the first showing, and every later run of the analysis)
  // computes the grid again on the explored plan.
  useEffect(() => {
    if (signal <= 0) return;
    const { plan: p, refData: data, onRunning: report } = inputs.current;
    gridClient.current ??= new ProgressCallClient();
    stressClient.current?.cancel();
    report(true);
    let live = true;
    void gridClient.current
      .run<JointGrid>('jointConversionWithdrawalGrid', { plan: p, currentYear, refData: data }, (progress) => {
        if (live) setGridAnswer({ signal, stage: { status: 'running', progress } });
      })
      .then((r) => {
        if (!r.latest || !live) return;
        setGridAnswer({
          signal,
          stage: r.result ? { status: 'done', value: r.result } : failed('The combination grid', r.error),
        });
        report(false);
      });
    return () => {
      live = false;
    };
  }, [core, signal]);

  const stressTest = async (g: JointGrid) => {
    stressClient.current ??= new ProgressCallClient();
    setStress({ status: 'running', progress: null });
    let candidate: Plan;
    try {
      candidate = jointGridPlan(core, plan, g.best.rothIndex, g.best.withdrawalIndex);
    } catch (e) {
      setStress(failed('The stress test', e instanceof Error ? e.message : String(e)));
      return;
    }
    const r = await stressClient.current.run<StrategyConfidence>(
      'strategyConfidence',
      { current: plan, candidate, currentYear, metric: 'lifetimeTax', draw: STRESS_DRAW, refData: refData },
      (progress) => setStress({ status: 'running', progress }),
    );
    if (!r.latest) return;
    setStress(r.result ? { status: 'done', value: r.result } : failed('The stress test', r.error));
  };

  const g = grid.status === 'done' ? grid.value : null;
  const verdict = g ? jointVerdict(g) : null;
  return (
    <SectionPanel
      title="Conversion and withdrawal interaction"
      data-training-id="training-roth-joint-optimizer"
      hint="Included in Run analysis above. Results show whether the conversion strategy changes when withdrawal order is tested at the same time."
      busy={grid.status === 'running'}
      help={
        <LearnMore title="Why two optimizers can both be right and still be wrong together">
          <p>
            The strategy table varies the conversion and holds the withdrawal order at the plan’s own; the withdrawal
            search does the reverse. Each is right about its own question.
          </p>
          <p>
            But conversions and withdrawals draw on the same bracket room, the same Medicare surcharge thresholds and,
            before 65, the same premium-credit cliff: an order that empties the IRA early leaves less to convert, and a
            conversion that fills a bracket leaves no room for the IRA withdrawals an order planned.
          </p>
          <p>
            The grid scores every pair. Green is the best pair, amber is where deciding one at a time lands, grey is the
            plan as it stands. Every figure is the combined cost over the whole horizon: income tax plus surcharges less
            premium credits.
          </p>
          <p>
            The rows and columns are named strategies you can describe to a client and reproduce, not a year-by-year
            schedule tuned to one projected path.
          </p>
        </LearnMore>
      }
    >
      {grid.status === 'running' && (
        <p className="m-0 flex items-center gap-2 text-sm text-slate-600">
          <Spinner />
          {grid.progress
            ? `Scoring combinations: ${grid.progress.done} of ${grid.progress.total}`
            : 'Scoring combinations…'}
        </p>
      )}
      {grid.status === 'failed' && (
        <p className="m-0 rounded border border-red-200 bg-red-50 p-2 text-sm text-red-800" role="alert">
          {grid.error}
        </p>
      )}
      {g && verdict && (
        <div className="space-y-3" data-testid="roth-joint-verdict">
          <div className="rounded-lg border border-slate-200 bg-slate-50 p-3 text-sm">
            <p className="m-0 font-semibold">{verdict.headline}</p>
            {verdict.detail && <p className="m-0 mt-1">{verdict.detail}</p>}
          </div>
          <details>
            <summary className="cursor-pointer text-sm text-blue-700">
              Show all conversion and withdrawal combinations
            </summary>
            <div className="mt-2">
              <GridTable grid={g} />
            </div>
          </details>
          <details>
            <summary className="cursor-pointer text-sm text-blue-700">
              Stress-test this outcome against market variation
            </summary>
            <div className="mt-2 space-y-2">
              <div className="flex items-center gap-2 text-sm font-semibold">
                Does the winner hold up when markets misbehave?
                <LearnMore title="What a win rate here does and does not tell you">
                  <p>
                    The grid ranks on one projected path at the expected return. This check re-runs the winner and the
                    plan as it stands on the same 200 simulated market histories, one pair at a time.
                  </p>
                  <p>
                    Because both face the same history on every path, the noise between draws cancels out, which is why
                    a few hundred paths are enough to see the difference the strategy makes.
                  </p>
                  <p>
                    A win rate of about nine in ten or better is a robust answer; about half means the two are close and
                    either is defensible. The check cannot change the grid’s recommendation — it says how far to trust
                    it.
                  </p>
                </LearnMore>
              </div>
              <p className="m-0 text-sm text-slate-700">
                Everything above is one projected path at your expected return. This re-runs the winning combination and
                your current settings against the same set of random market histories, so the difference between them is
                the strategy rather than the luck of the draw.
              </p>
              <Button
                size="sm"
                variant="secondary"
                disabled={stress.status === 'running'}
                onClick={() => void stressTest(g)}
              >
                {stress.status === 'running' ? 'Simulating…' : stress.status === 'done' ? 'Re-run' : 'Stress-test this'}
              </Button>
              {stress.status === 'running' && stress.progress && (
                <span className="ml-2 text-xs text-slate-600">
                  {stress.progress.done} of {stress.progress.total} market histories
                </span>
              )}
              {stress.status === 'failed' && (
                <p className="m-0 rounded border border-red-200 bg-red-50 p-2 text-sm text-red-800" role="alert">
                  {stress.error}
                </p>
              )}
              {stress.status === 'done' && <StressResult c={stress.value} />}
            </div>
          </details>
        </div>
      )}
    </SectionPanel>
  );
}

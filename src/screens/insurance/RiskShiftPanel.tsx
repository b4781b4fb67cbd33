// "Portfolio risk": for a chosen year, how much of the essentials guaranteed income
// already pays and what the portfolio must still supply; and every historical stretch
// of market returns replayed against the plan at a chosen stock/bond mix, beside the
// household's own mix and, optionally, after part of the portfolio buys a life-only
// annuity. The figures are the core's (`riskShiftYears`, `computeRiskShift`); the
// replays run in the progress worker. Nothing here changes the plan.
import { useEffect, useMemo, useRef, useState } from 'react';
import { Area, CartesianGrid, ComposedChart, Legend, Line, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts';
import { logRecovered } from '../../app/diagnostics';
import { formatAxisDollars, LearnMore, SectionPanel } from '../../components';
import type { AssetMix } from '../../core/generated/risk';
import {
  computeRiskShiftCall,
  riskAllocation,
  riskShiftYears,
  type RiskShiftResult,
  type RiskShiftRun,
  type RiskShiftYear,
} from '../../core/insurance';
import type { Plan } from '../../core/generated/plan';
import type { RefDataFingerprint } from '../../core/refdata';
import { useCore } from '../../state/core';
import type { Progress } from '../../workers/protocol';
import { ProgressCallClient } from '../../workers/progressCall';
import { formatCurrency } from '../results/format';
import { formatWholePercent } from './lifetimeIncome';

export type RiskShiftView = 'reading' | 'history';

export const RISK_SHIFT_VIEWS: Array<{ value: RiskShiftView; label: string }> = [
  { value: 'reading', label: 'Current risk reading' },
  { value: 'history', label: 'Historical stress test' },
];

const TITLE = 'Guaranteed income & portfolio risk';

/** "57% stocks / 43% bonds". */
export function allocationText(mix: AssetMix): string {
  return `${Math.round(mix.stocks * 100)}% stocks / ${Math.round(mix.bonds * 100)}% bonds`;
}

function Help() {
  return (
    <LearnMore title="Why guaranteed income changes how much risk you can take">
      <p>
        Guaranteed income pays part of the essentials whatever markets do. What it leaves unpaid is what the portfolio
        is responsible for, and that share is what a bad decade reaches.
      </p>
      <p>
        A larger floor lowers how much of your essentials depends on markets; it does not make markets any safer. This
        screen does not say what to hold.
      </p>
    </LearnMore>
  );
}

function NoCoverage() {
  return (
    <SectionPanel title={TITLE} help={<Help />}>
      <p className="m-0 text-sm text-slate-700" data-testid="risk-shift-empty">
        No projection available yet. Add individuals, a budget, and your income to see this.
      </p>
    </SectionPanel>
  );
}

function YearBox({ year }: { year: RiskShiftYear }) {
  const monthly = year.gapAnnualNet / 12;
  return (
    <div className="space-y-1 rounded-md bg-slate-50 p-3 text-sm text-slate-800" data-testid="risk-shift-year">
      <p className="m-0 font-medium">
        In {year.year}, {formatWholePercent(year.coverageNet)} of your essentials is covered, after tax, by income no
        market can touch.
      </p>
      {year.lines.length > 0 ? (
        <ul className="m-0 list-none space-y-0.5 p-0 text-slate-700">
          {year.lines.map((l) => (
            <li key={l.kind}>
              {l.label} — {formatCurrency(l.amount)} before tax
            </li>
          ))}
        </ul>
      ) : (
        <p className="m-0 text-slate-700">No guaranteed income has started yet this year.</p>
      )}
      <p className="m-0 text-slate-700">
        Essential spending {formatCurrency(year.required)} · the portfolio must supply{' '}
        {formatCurrency(year.gapAnnualNet)}
        {year.gapAnnualNet > 0 ? ` (${formatCurrency(monthly)}/mo)` : ''}, including the tax on the guaranteed income.
      </p>
    </div>
  );
}

function RunCard({ title, run, emphasised }: { title: string; run: RiskShiftRun; emphasised?: boolean }) {
  return (
    <div
      className={`rounded-lg border p-3 ${emphasised ? 'border-emerald-500 bg-emerald-50' : 'border-slate-200 bg-white'}`}
      data-testid="risk-shift-card"
    >
      <div className="text-xs font-medium text-slate-600">{title}</div>
      <div className="text-2xl font-semibold tabular-nums text-slate-800">{formatWholePercent(run.floorHoldRate)}</div>
      <div className="text-xs text-slate-600">of past stretches kept your essentials covered</div>
      <div className="mt-1 text-xs text-slate-500">
        Portfolio itself lasted in {formatWholePercent(run.survivalRate)}
      </div>
    </div>
  );
}

function HistoryChart({ result, baselineName }: { result: RiskShiftResult; baselineName: string }) {
  const rows = result.selected.bands.map((b, i) => ({
    year: b.year,
    low: b.p10,
    band: Math.max(0, b.p90 - b.p10),
    median: b.p50,
    baseline: result.baseline.bands[i]?.p50,
  }));
  return (
    <div style={{ height: 340 }} data-testid="risk-shift-chart">
      <ResponsiveContainer width="100%" height="100%">
        <ComposedChart data={rows} margin={{ top: 10, right: 16, bottom: 0, left: 8 }}>
          <CartesianGrid strokeDasharray="3 3" stroke="#e2e8f0" />
          <XAxis dataKey="year" tick={{ fontSize: 12 }} />
          <YAxis tickFormatter={formatAxisDollars} tick={{ fontSize: 12 }} width={64} />
          <Tooltip formatter={(v, name) => (name === 'low' ? null : formatCurrency(Number(v)))} />
          <Legend />
          <Area
            dataKey="low"
            stackId="range"
            stroke="none"
            fill="transparent"
            legendType="none"
            isAnimationActive={false}
          />
          <Area
            dataKey="band"
            name="Range across history (10th–90th)"
            stackId="range"
            stroke="none"
            fill="#bbf7d0"
            isAnimationActive={false}
          />
          <Line
            dataKey="median"
            name="Typical outcome"
            stroke="#16a34a"
            strokeWidth={2}
            dot={false}
            isAnimationActive={false}
          />
          <Line
            dataKey="baseline"
            name={baselineName}
            stroke="#64748b"
            strokeDasharray="6 4"
            dot={false}
            isAnimationActive={false}
          />
        </ComposedChart>
      </ResponsiveContainer>
    </div>
  );
}

interface Props {
  view: RiskShiftView;
  plan: Plan;
  currentYear: number;
  /** The reference data's name for the page's core. */
  refData?: RefDataFingerprint;
  /** The bundle the progress worker names for its own core. */
  refDataBundle?: unknown;
  /** Changes whenever the plan context's projection does. */
  result: unknown;
}

export function RiskShiftPanel(p: Props) {
  const core = useCore();
  const [risk, setRisk] = useState(5);
  const [premium, setPremium] = useState(0);
  const [yearIndex, setYearIndex] = useState(0);
  const [shown, setShown] = useState<{ key: string; result: RiskShiftResult } | null>(null);
  const [failedKey, setFailedKey] = useState<string | null>(null);
  const [progress, setProgress] = useState<{ key: string; progress: Progress } | null>(null);
  const client = useRef<ProgressCallClient | null>(null);
  useEffect(() => () => client.current?.terminate(), []);

  const years = useMemo(() => {
    if (!p.result) return [];
    try {
      return riskShiftYears(core, p.plan, p.currentYear, p.refData);
    } catch (e) {
      logRecovered('RiskShiftPanel.riskShiftYears', e);
      return [];
    }
  }, [core, p.plan, p.currentYear, p.refData, p.result]);
  const allocation = useMemo(() => riskAllocation(core, risk), [core, risk]);

  const { plan, currentYear, refDataBundle, result: projection } = p;
  const key = JSON.stringify([risk, premium, years.length]);
  useEffect(() => {
    if (!projection || years.length === 0) return;
    client.current ??= new ProgressCallClient();
    const k = key;
    void client.current
      .runCall(computeRiskShiftCall(plan, { risk, currentYear, annuityPremium: premium }, refDataBundle), (pr) =>
        setProgress({ key: k, progress: pr }),
      )
      .then((r) => {
        if (!r.latest) return;
        if (r.result) setShown({ key: k, result: r.result });
        else {
          logRecovered('RiskShiftPanel.computeRiskShift', r.error ?? 'no result');
          setFailedKey(k);
        }
      });
    // The key names the risk, the premium and the number of years; a new plan, projection or bundle runs again.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key, plan, projection, refDataBundle, currentYear]);

  if (!p.result || years.length === 0) return <NoCoverage />;
  const inspected = years[Math.min(yearIndex, years.length - 1)]!;
  const result = shown?.result ?? null;
  const current = shown?.key === key;
  const failed = failedKey === key;

  if (p.view === 'reading') {
    return (
      <SectionPanel title={TITLE} help={<Help />} data-training-id="training-risk-shift">
        <div className="space-y-4" data-testid="risk-shift-reading">
          <label className="block text-sm text-slate-700" data-training-id="training-risk-shift-year">
            <span className="font-medium">
              Year to inspect — {inspected.year} (age {inspected.age})
            </span>
            <input
              type="range"
              aria-label="Year to inspect"
              className="mt-1 w-full"
              min={0}
              max={years.length - 1}
              value={Math.min(yearIndex, years.length - 1)}
              onChange={(e) => setYearIndex(Number(e.target.value))}
            />
          </label>
          <YearBox year={inspected} />
          <label className="block text-sm text-slate-700" data-training-id="training-risk-shift-risk">
            <span className="font-medium">
              Risk appetite — Risk {risk} · {allocationText(allocation)}
            </span>
            <input
              type="range"
              aria-label="Risk appetite"
              className="mt-1 w-full"
              min={1}
              max={10}
              step={1}
              value={risk}
              onChange={(e) => setRisk(Number(e.target.value))}
            />
          </label>
          <p className="m-0 text-xs text-slate-600">
            Changes the stock/bond mix only. Buying guaranteed income does not make markets safer — it changes how much
            of your essentials depends on them.
          </p>
        </div>
      </SectionPanel>
    );
  }

  const busy = !current && !failed;
  const step = progress?.key === key ? progress.progress : null;
  const busyLine =
    step && step.total > 0
      ? `Replaying every stretch of history… ${step.done} of ${step.total}`
      : 'Replaying every stretch of history…';
  if (!result) {
    return (
      <SectionPanel title="What history would have done" busy={busy}>
        <p className="m-0 text-sm text-slate-700" data-testid="risk-shift-busy">
          {failed ? 'The historical replay could not be run for this plan.' : busyLine}
        </p>
      </SectionPanel>
    );
  }
  const baselineName = result.baselineIsAppDefault ? 'App default' : 'Your current mix';
  const selectedText = allocationText(result.selected.allocation);
  const annuity = result.annuity;
  return (
    <SectionPanel
      title="What history would have done"
      busy={busy}
      help={
        <LearnMore title="What a historical run can and cannot tell you">
          <p>
            Each stretch replays the market returns and inflation of consecutive past years against your plan, in order.
            The order matters: the same average return hurts more when the bad years come first.
          </p>
          <p>It is not a prediction of the next stretch. Read it as a stress test of the plan you have.</p>
        </LearnMore>
      }
    >
      <div className="space-y-4" data-testid="risk-shift-history">
        <p className="m-0 text-sm text-slate-700">
          Every {result.horizonYears}-year stretch in the data, replayed against your plan at {selectedText}.
        </p>
        {busy && (
          <p className="m-0 text-xs text-slate-500" role="status">
            {busyLine}
          </p>
        )}
        <div className={`grid gap-3 ${annuity ? 'sm:grid-cols-3' : 'sm:grid-cols-2'}`}>
          <RunCard title={`Risk ${risk} · ${selectedText}`} run={result.selected} emphasised />
          <RunCard
            title={`${result.baselineIsAppDefault ? 'App default' : 'Your current mix'} · ${allocationText(result.baseline.allocation)}`}
            run={result.baseline}
          />
          {annuity && <RunCard title={`With a ${formatCurrency(annuity.premium)} annuity`} run={annuity.side} />}
        </div>
        <div className="space-y-2 rounded-md border border-slate-200 p-3 text-sm">
          <div className="font-medium text-slate-800">What if some of it bought guaranteed income instead?</div>
          <label className="flex flex-wrap items-center gap-2 text-slate-700">
            Premium
            <input
              type="number"
              min={0}
              step={25000}
              placeholder="0"
              className="w-36 rounded border border-slate-300 px-2 py-1"
              data-training-id="training-riskshift-annuity-premium"
              value={premium === 0 ? '' : premium}
              onChange={(e) => {
                const v = Number(e.target.value);
                setPremium(Number.isFinite(v) && v > 0 ? v : 0);
              }}
            />
            {annuity && (
              <span data-testid="risk-shift-buys">
                buys about {formatCurrency(annuity.monthlyIncome)}/mo for life
                {annuity.ageClamped ? ' (age outside the sourced table, clamped)' : ''}
              </span>
            )}
          </label>
          <p className="m-0 text-xs text-slate-600">
            An estimate, not a quote. {annuity && annuity.caveats.length > 0 ? `${annuity.caveats.join(' ')} ` : ''}
            Life-only is the optimistic end of what a premium buys: nothing is paid after death. The premium is assumed
            to be available; taking it from a pre-tax account would be taxable, and that is not modelled here. A real
            purchase is set up in the “Price a contract” view.
          </p>
        </div>
        {result.baselineIsAppDefault && (
          <p className="m-0 rounded-md bg-amber-50 p-2 text-sm text-amber-900" data-testid="risk-shift-default-mix">
            None of your accounts declares a stock/bond split, so the comparison uses the app&apos;s default mix rather
            than yours. Set an allocation on the Assets screen to compare against what you actually hold.
          </p>
        )}
        <HistoryChart result={result} baselineName={baselineName} />
        <p className="m-0 text-xs text-slate-600" data-testid="risk-shift-caption">
          {result.seriesLabel} · {result.dataRange.first}–{result.dataRange.last} · {result.selected.cohortCount}{' '}
          overlapping {result.horizonYears}-year stretches
          {result.excludedShortCohorts > 0
            ? ` · ${result.excludedShortCohorts} start years excluded because a full horizon did not fit in the data`
            : ''}
        </p>
        <div className="rounded-md bg-slate-100 p-3 text-sm text-slate-700">
          <strong>What this can&apos;t tell you.</strong> History is not a forecast: the next stretch need not look like
          any of these. The slider moves the whole portfolio at once, not one account. And a higher stock mix that
          survived more often still means larger falls along the way.
        </div>
      </div>
    </SectionPanel>
  );
}

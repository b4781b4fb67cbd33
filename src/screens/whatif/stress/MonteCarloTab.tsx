// The Monte Carlo tab: the plan's Monte Carlo settings (saved with the plan and used by
// every screen that shows Monte Carlo results), a run asked of the plan context 300 ms
// after the last change, and the success measures with the percentile chart.
import { useEffect, useMemo, useState } from 'react';
import { Area, ComposedChart, Legend, Line, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts';
import { HoverTip, LearnMore, Spinner } from '../../../components';
import { formatAxisDollars } from '../../../components/chart';
import type { MonteCarloSettings, Plan } from '../../../core/generated/plan';
import type { MonteCarloChart } from '../../../core/stress';
import { useCore } from '../../../state/core';
import { usePlanStore } from '../../../state/PlanProvider';
import { formatCurrencyCompact } from '../../results/format';
import { logRecovered } from '../../../app/diagnostics';
import { Panel } from './StressParts';
import { DebouncedRuns, MC_PRESETS, monteCarloRunKey, monteCarloSettingsFilled, presetSelected } from './marketTabs';

const PATH_COUNTS = [100, 250, 500, 1000, 2000] as const;
const STD_DEVS: Array<[number, string]> = [
  [0.06, '6% (low volatility)'],
  [0.08, '8%'],
  [0.1, '10%'],
  [0.12, '12% (typical equity)'],
  [0.15, '15%'],
  [0.2, '20% (high volatility)'],
];
const US = new Intl.NumberFormat('en-US');
const pct0 = (f: number) => `${Math.round(f * 100)}%`;

function Toggle<T extends string>({
  label,
  choices,
  value,
  onChange,
}: {
  label: string;
  choices: Array<[T, string]>;
  value: T;
  onChange: (v: T) => void;
}) {
  return (
    <div role="group" aria-label={label} className="flex flex-wrap gap-2">
      {choices.map(([key, text]) => (
        <button
          key={key}
          type="button"
          aria-pressed={key === value}
          onClick={() => onChange(key)}
          className={`rounded border px-3 py-1 text-sm ${
            key === value ? 'border-teal-700 bg-teal-700 text-white' : 'border-slate-300 bg-white text-slate-700'
          }`}
        >
          {text}
        </button>
      ))}
    </div>
  );
}

/** The run key's 300 ms wait, and whether the panel counts as busy. */
function useDebouncedMonteCarlo(key: string, runMonteCarlo: () => Promise<unknown>, recomputing: boolean): boolean {
  const [settled, setSettled] = useState<string | null>(null);
  const [runs] = useState(() => new DebouncedRuns(setSettled));
  useEffect(() => runs.request(key, runMonteCarlo), [runs, key, runMonteCarlo]);
  useEffect(() => () => runs.cancel(), [runs]);
  return settled !== key || recomputing;
}

export function MonteCarloTab() {
  const core = useCore();
  const { plan, result, mcResult, mcRecomputing, runMonteCarlo, updatePlan } = usePlanStore();
  const settings = plan.settings.monteCarlo;
  const filled = monteCarloSettingsFilled(settings);
  const busy = useDebouncedMonteCarlo(monteCarloRunKey(settings), runMonteCarlo, mcRecomputing);
  const [showSamples, setShowSamples] = useState(true);
  const [p10Open, setP10Open] = useState(false);
  const write = (patch: Partial<MonteCarloSettings>) =>
    updatePlan((p: Plan) => ({
      ...p,
      settings: { ...p.settings, monteCarlo: { ...p.settings.monteCarlo, ...patch } },
    }));
  const derived = useMemo(() => {
    if (filled.stdDevSource !== 'derived') return null;
    try {
      return core.call<number>('portfolioVolatility', { plan, fallback: filled.stdDev });
    } catch (e) {
      logRecovered('whatIf.monteCarlo.volatility', e);
      return null;
    }
  }, [core, plan, filled.stdDevSource, filled.stdDev]);
  const anyMixSet = plan.investments.some((i) => i.balance > 0 && (i.allocation || i.glidepath));
  const chart = useMemo<MonteCarloChart | null>(() => {
    if (!mcResult || !result || mcResult.bands.length === 0) return null;
    try {
      return core.fn('monteCarloChart', {
        plan,
        result: mcResult,
        deterministicNetWorth: result.yearResults.map((y) => y.endingNetWorth),
      });
    } catch (e) {
      logRecovered('whatIf.monteCarlo.chart', e);
      return null;
    }
  }, [core, plan, mcResult, result]);
  const samples = chart?.hasSamplePaths === true && showSamples;
  const p10 = chart?.p10Path ?? [];

  return (
    <div className="space-y-4">
      <Panel title="Monte Carlo" trainingId="training-montecarlo-panel">
        <div className="flex items-center gap-2">
          <p className="m-0 text-sm text-slate-600">Tests how different market sequences affect this plan.</p>
          <LearnMore title="Monte Carlo Simulation">
            <p>
              A plain projection grows the portfolio at one fixed return every year. Monte Carlo instead draws a
              different sequence of market years for each path and re-runs the whole plan — taxes, withdrawals, Social
              Security and Medicare — on every one, in a background worker, so the page stays responsive.
            </p>
            <p>
              “Historical blocks (shuffled)” draws five-year stretches of real stock, bond and cash returns and
              inflation, so bad years arrive together as they did in history. “Normal (bell curve)” draws each year
              independently from the average return and the volatility set below; it never clusters bad years. The
              Historical backtest tab is different again: it replays history in its real order from each start year,
              with no shuffling.
            </p>
            <p>
              The success rate is the share of paths in which savings paid the whole budget every year. Around 80% is
              usually called robust, 95% and above conservative; below 70% is a reason to retire later, spend less or
              invest differently.
            </p>
          </LearnMore>
        </div>
        <div className="space-y-1">
          <p className="m-0 text-sm font-medium text-slate-700">Return model</p>
          <Toggle
            label="Return model"
            choices={[
              ['bootstrap', 'Historical blocks (shuffled)'],
              ['normal', 'Normal (bell curve)'],
            ]}
            value={filled.returnModel}
            onChange={(returnModel) => write({ returnModel })}
          />
          {filled.returnModel === 'normal' && (
            <p className="m-0 rounded bg-amber-50 p-2 text-sm text-amber-800">
              This is the weaker model. Each year is drawn on its own, so bad years never cluster the way they do in
              real markets (1929–32, 1973–74, 2000–02), and the extremes are rarer than history shows. The success rate
              comes out too kind.
            </p>
          )}
        </div>
        {filled.returnModel === 'bootstrap' && (
          <div className="space-y-1">
            <div className="flex items-center gap-2">
              <p className="m-0 text-sm font-medium text-slate-700">Allocation</p>
              <LearnMore title="Allocation presets (the 30/60/10 numbers)">
                <p>
                  The numbers are the stocks / bonds / cash percentages and add up to 100; a zero slice is left off, so
                  60/40 means 60% stocks, 40% bonds, no cash.
                </p>
                <p>
                  In this model the allocation decides which history is drawn: each block’s stock, bond and cash returns
                  are blended by this mix. Pick the mix closest to the real portfolio.
                </p>
                <p>
                  This is a stress-test assumption only. The allocations of the accounts themselves are set on the
                  Assets screen.
                </p>
              </LearnMore>
            </div>
            <div role="group" aria-label="Allocation" className="flex flex-wrap gap-2">
              {MC_PRESETS.map((p) => {
                const on = presetSelected(filled.allocation, p);
                return (
                  <button
                    key={p.label}
                    type="button"
                    aria-pressed={on}
                    onClick={() => write({ allocation: { ...p.mix } })}
                    className={`rounded-full border px-3 py-1 text-sm ${
                      on ? 'border-teal-700 bg-teal-700 text-white' : 'border-slate-300 bg-white text-slate-700'
                    }`}
                  >
                    {p.label}
                  </button>
                );
              })}
            </div>
            <p className="m-0 text-xs text-slate-500">
              Uses shuffled five-year historical market blocks. Open Help for the method and its difference from the
              Historical scenario.
            </p>
          </div>
        )}
        <div className="text-sm" role="status" aria-label="Monte Carlo status">
          {mcRecomputing ? (
            <span className="flex items-center gap-2 text-slate-600">
              <Spinner />
              Recomputing — running {US.format(filled.nPaths)} full simulations…
            </span>
          ) : mcResult && mcResult.nPaths > 0 ? (
            <div className="space-y-1">
              <p className="m-0">
                <HoverTip
                  text={
                    <>
                      <strong>The strict test: your savings never ran out.</strong> The share of the simulated lifetimes
                      in which the portfolio funded the whole budget every year. A path fails when savings reach zero,
                      even if income still covers the basics. Around 80% is usually called robust; below 70% is a reason
                      to act. It is a fair probability only within the model’s assumptions.
                    </>
                  }
                >
                  <span className="font-semibold">Probability of success: {pct0(mcResult.successRate)}</span>
                </HoverTip>
                {mcResult.floorSuccessRate !== null && mcResult.floorSuccessRate !== undefined && (
                  <>
                    {' '}
                    <HoverTip
                      text={
                        <>
                          <strong>The survival test: you always kept a roof and groceries.</strong> Essentials are the
                          budget lines tagged Required. They count as covered from income too, after savings have run
                          out, so this rate is usually higher.
                        </>
                      }
                    >
                      · Essentials covered: {pct0(mcResult.floorSuccessRate)}
                    </HoverTip>
                  </>
                )}
              </p>
              {mcResult.lifetimeTax && (
                <p className="m-0 text-slate-600">
                  Lifetime taxes: {formatCurrencyCompact(mcResult.lifetimeTax.p50)} median (
                  {formatCurrencyCompact(mcResult.lifetimeTax.p10)}–{formatCurrencyCompact(mcResult.lifetimeTax.p90)},
                  p10–p90)
                  {mcResult.irmaaHitRate !== undefined && mcResult.irmaaHitRate !== null
                    ? ` · Paths hitting IRMAA: ${pct0(mcResult.irmaaHitRate)}`
                    : ''}
                </p>
              )}
            </div>
          ) : busy ? (
            <span className="text-slate-500">Waiting for the simulation…</span>
          ) : null}
        </div>
        <div className="grid gap-4 md:grid-cols-2">
          <div className="space-y-1 text-sm">
            <div className="flex items-center gap-2">
              <label htmlFor="mc-paths" className="font-medium text-slate-700">
                Number of Paths
              </label>
              <LearnMore title="Number of Paths">
                <p>
                  A path is one simulated lifetime: a full run of the plan through one random sequence of market years.
                  The success rate is the share of paths that worked.
                </p>
                <p>
                  More paths steady that number, with diminishing returns: going from 100 to 500 paths matters far more
                  than going from 1,000 to 2,000. Each path is a whole projection, so time grows with the count.
                </p>
                <p>500 is the default; 100 to 250 are fine while exploring, 1,000 to 2,000 when making a decision.</p>
              </LearnMore>
            </div>
            <select
              id="mc-paths"
              value={filled.nPaths}
              onChange={(e) => write({ nPaths: Number(e.target.value) })}
              className="rounded border border-slate-300 px-2 py-1"
            >
              {!PATH_COUNTS.includes(filled.nPaths as (typeof PATH_COUNTS)[number]) && (
                <option value={filled.nPaths}>{US.format(filled.nPaths)}</option>
              )}
              {PATH_COUNTS.map((n) => (
                <option key={n} value={n}>
                  {US.format(n)}
                </option>
              ))}
            </select>
            <p className="m-0 text-xs text-slate-500">More paths = more accurate, but slower</p>
          </div>
          <div className="space-y-1 text-sm">
            <div className="flex items-center gap-2">
              <p className="m-0 font-medium text-slate-700">Annual Return Std Dev</p>
              <LearnMore title="Annual Return Std Dev (volatility)">
                <p>
                  The spread of yearly returns around the average. Typical figures: 10–12% for a 60/40 portfolio, 18–20%
                  for all stocks, 6–8% for a bond-heavy mix.
                </p>
                <p>
                  “Derive from accounts” blends the volatility of each account’s own allocation or glidepath, weighted
                  by balance.
                </p>
                <p>The historical-blocks model does not consult this figure: its spread is history’s own.</p>
              </LearnMore>
            </div>
            <Toggle
              label="Annual Return Std Dev"
              choices={[
                ['manual', 'Manual'],
                ['derived', 'Derive from accounts'],
              ]}
              value={filled.stdDevSource}
              onChange={(stdDevSource) => write({ stdDevSource })}
            />
            {filled.stdDevSource === 'derived' ? (
              <div className="space-y-1 rounded border border-slate-200 bg-slate-50 p-2">
                <p className="m-0">
                  <span className="font-semibold">{derived === null ? '—' : `${(derived * 100).toFixed(1)}%`}</span> —
                  blended from your accounts’ own allocations
                </p>
                {!anyMixSet && (
                  <p className="m-0 text-amber-800">
                    No account here has an allocation or glidepath set, so this falls back to the manual value below.
                    Set an allocation on the Assets screen for this to reflect your real holdings.
                  </p>
                )}
                <p className="m-0 text-xs text-slate-500">
                  Also used as the fallback whenever no account contributes a derivable volatility.
                </p>
              </div>
            ) : null}
            <select
              aria-label="Manual standard deviation"
              value={String(filled.stdDev)}
              onChange={(e) => write({ stdDev: Number(e.target.value) })}
              className="rounded border border-slate-300 px-2 py-1"
            >
              {!STD_DEVS.some(([v]) => v === filled.stdDev) && (
                <option value={String(filled.stdDev)}>{(filled.stdDev * 100).toFixed(1)}%</option>
              )}
              {STD_DEVS.map(([v, text]) => (
                <option key={v} value={String(v)}>
                  {text}
                </option>
              ))}
            </select>
            <p className="m-0 text-xs text-slate-500">Typical diversified portfolio: 10–15%</p>
          </div>
        </div>
      </Panel>

      {chart && chart.rows.length > 0 && (
        <Panel title="Monte Carlo — Net Worth Percentile Bands">
          {chart.hasSamplePaths && (
            <label className="flex items-center gap-2 text-sm">
              <input type="checkbox" checked={showSamples} onChange={(e) => setShowSamples(e.target.checked)} />
              Show sample paths
            </label>
          )}
          <div className="h-80" aria-label="Net worth percentile bands">
            <ResponsiveContainer width="100%" height="100%">
              <ComposedChart data={chart.rows}>
                <XAxis dataKey="year" />
                <YAxis tickFormatter={formatAxisDollars} width={70} />
                <Tooltip
                  labelFormatter={(y) => `Year ${y}`}
                  formatter={(v, name, item) =>
                    name === 'P25–P75 Band'
                      ? [`${formatAxisDollars(item.payload.p25)}–${formatAxisDollars(item.payload.p75)}`, name]
                      : [formatAxisDollars(Number(v)), name]
                  }
                />
                <Legend />
                <Area dataKey="p25" stackId="band" stroke="none" fill="transparent" legendType="none" />
                <Area
                  dataKey="band"
                  name="P25–P75 Band"
                  stackId="band"
                  stroke="none"
                  fill="#0f766e"
                  fillOpacity={0.18}
                  isAnimationActive={false}
                />
                <Line dataKey="p10" name="P10" stroke="#64748b" strokeDasharray="5 4" dot={false} />
                <Line dataKey="p90" name="P90" stroke="#64748b" strokeDasharray="5 4" dot={false} />
                <Line dataKey="p50" name="Median (P50)" stroke="#15803d" strokeWidth={2} dot={false} />
                <Line dataKey="deterministic" name="Deterministic" stroke="#94a3b8" strokeDasharray="8 4" dot={false} />
                {samples && (
                  <Line dataKey="sampleP10" name="Sample P10 path" stroke="#dc2626" strokeDasharray="2 3" dot={false} />
                )}
                {samples && (
                  <Line dataKey="sampleP50" name="Sample P50 path" stroke="#7c3aed" strokeDasharray="2 3" dot={false} />
                )}
                {samples && (
                  <Line dataKey="sampleP90" name="Sample P90 path" stroke="#16a34a" strokeDasharray="2 3" dot={false} />
                )}
              </ComposedChart>
            </ResponsiveContainer>
          </div>
          <p className="m-0 text-xs text-slate-500">
            Shaded band: P25–P75 range. Dashed lines: P10 / P90 percentiles. Solid green: median (P50). Gray dashed:
            deterministic baseline.
            {samples &&
              ' Red/green/dotted lines: actual paths whose terminal net worth is closest to P10/P50/P90 — shows what a bad/typical/great sequence looks like year-by-year.'}
          </p>
          {chart.hasSamplePaths && p10.length > 0 && (
            <div className="space-y-2 text-sm">
              <button type="button" className="text-teal-700 underline" onClick={() => setP10Open((o) => !o)}>
                {p10Open ? 'Hide' : 'Show'} year-by-year of the P10 (worst-case) sample path
              </button>
              {p10Open && (
                <>
                  <p className="m-0">
                    P10 path ends with {formatAxisDollars(p10[p10.length - 1].netWorth)} (started with{' '}
                    {formatAxisDollars(p10[0].netWorth)}). This is one actual sequence of randomized returns that
                    produced a near-worst-10% outcome.
                  </p>
                  <table className="text-sm tabular-nums" aria-label="P10 sample path">
                    <thead>
                      <tr className="text-left text-slate-500">
                        <th className="pr-4 font-medium">Year</th>
                        <th className="pr-4 font-medium">Net worth</th>
                        <th className="font-medium">YoY Δ</th>
                      </tr>
                    </thead>
                    <tbody>
                      {p10.map((y) => (
                        <tr key={y.year}>
                          <td className="pr-4">{y.year}</td>
                          <td className="pr-4">{formatAxisDollars(y.netWorth)}</td>
                          <td className={y.change >= 0 ? 'text-green-700' : 'text-red-700'}>
                            {y.change >= 0 ? '+' : '−'}
                            {formatAxisDollars(Math.abs(y.change))}
                            {y.changePercent !== null &&
                              ` (${y.changePercent >= 0 ? '+' : '−'}${Math.abs(y.changePercent).toFixed(1)}%)`}
                          </td>
                        </tr>
                      ))}
                    </tbody>
                  </table>
                </>
              )}
            </div>
          )}
        </Panel>
      )}
    </div>
  );
}

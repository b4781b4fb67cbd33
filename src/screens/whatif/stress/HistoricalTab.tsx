// The historical backtest tab: the plan replayed from every start year of a market
// record under the chosen mix, in the kept what-if worker. It never changes the plan.
import { useMemo, useState, type ReactNode } from 'react';
import { Link } from 'react-router';
import { CartesianGrid, Line, LineChart, ReferenceDot, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts';
import { HoverTip, LearnMore, PercentInput } from '../../../components';
import type { HistoricalReturnSeries } from '../../../core/generated/risk';
import type { BacktestTabAnswer, BacktestTone } from '../../../core/stress';
import { useCore } from '../../../state/core';
import { usePlanStore } from '../../../state/PlanProvider';
import { Panel, Working } from './StressParts';
import { useStressRun } from './useStressRun';
import { BACKTEST_PRESETS, compactHistoryDollars, presetSelected, withShare, type Mix } from './marketTabs';

const TONES: Record<BacktestTone, string> = {
  good: 'border-green-300 bg-green-50 text-green-800',
  warn: 'border-amber-300 bg-amber-50 text-amber-800',
  bad: 'border-red-300 bg-red-50 text-red-800',
};

let seriesList: HistoricalReturnSeries[] | null = null;

function failedBacktest(error: string): BacktestTabAnswer {
  return { status: 'failed', message: `The backtest could not be run: ${error}` } as BacktestTabAnswer;
}

function Pill({ tone, title, children, tip }: { tone: BacktestTone; title: string; children: string; tip: ReactNode }) {
  return (
    <HoverTip text={tip} className={`block rounded-lg border p-3 text-sm ${TONES[tone]}`}>
      <span className="block text-xs font-semibold uppercase">{title}</span>
      <span className="block">{children}</span>
    </HoverTip>
  );
}

export function HistoricalTab() {
  const core = useCore();
  const { plan } = usePlanStore();
  seriesList ??= core.call<HistoricalReturnSeries[]>('historicalSeries', {});
  const [mix, setMix] = useState<Mix>({ stocks: 0.6, bonds: 0.4, cash: 0 });
  const [seriesId, setSeriesId] = useState(seriesList[0]?.id ?? '');
  const series = seriesList.find((s) => s.id === seriesId) ?? seriesList[0];
  const answer = useStressRun<BacktestTabAnswer>(
    'backtestTab',
    plan,
    { allocation: mix, seriesId: series?.id ?? '' },
    failedBacktest,
  );
  const H = plan.retirement.horizonYears;
  const S = plan.retirement.startYear;
  const ok = answer?.status === 'ok' ? answer : null;
  const rows = useMemo(() => {
    if (!ok) return [];
    return Array.from({ length: ok.positions }, (_, i) => {
      const row: Record<string, number> = { t: i + 1 };
      for (const line of ok.lines) row[String(line.startYear)] = line.values[i] ?? 0;
      return row;
    });
  }, [ok]);
  const ordered = ok ? [...ok.lines.filter((l) => !l.worst), ...ok.lines.filter((l) => l.worst)] : [];

  return (
    <Panel title="Historical backtest">
      <div className="flex items-start gap-2">
        <p className="m-0 text-sm text-slate-600">
          Replays your plan through every real historical start-year with the returns and inflation that actually
          followed. Overlapping cohorts — reported as &apos;N of M start-years&apos;, not a probability.
        </p>
        <LearnMore title="Historical backtest">
          <p>
            Each cohort is one start year of the record: the plan is run as if the years of market history that followed
            it arrived in order, from your own retirement on. A 1966 cohort, for instance, meets the high inflation of
            the 1970s early in retirement.
          </p>
          <p>
            Two calendars meet here: the returns and inflation are history’s, but every date in the results is your
            plan’s own. Monte Carlo shuffles five-year blocks of the same history; this tab keeps each era intact.
          </p>
          <p>
            There are two answers: whether the portfolio lasted the whole horizon, and whether essential spending (the
            budget lines marked Required) stayed funded every year, from income once savings are gone. Neighbouring
            cohorts share most of their years, so the count is not a probability; the worst cohorts, and how far into
            retirement they fail, say more than the count does.
          </p>
        </LearnMore>
      </div>

      <div className="space-y-2 text-sm">
        <div className="flex items-center gap-2">
          <p className="m-0 font-medium text-slate-700">Portfolio allocation</p>
          <LearnMore title="Allocation presets (the 30/60/10 numbers)">
            <p>
              The numbers are the stocks / bonds / cash percentages and add up to 100; a zero slice is left off, so
              60/40 means 60% stocks, 40% bonds, no cash.
            </p>
            <p>
              Each historical retirement replays the real returns of its era blended by this mix. Pick the mix closest
              to the real portfolio; this is a stress-test assumption only, and the accounts’ own allocations live on
              the Assets screen.
            </p>
          </LearnMore>
        </div>
        <div role="group" aria-label="Portfolio allocation" className="flex flex-wrap gap-2">
          {BACKTEST_PRESETS.map((p) => {
            const on = presetSelected(mix, p);
            return (
              <button
                key={p.label}
                type="button"
                aria-pressed={on}
                onClick={() => setMix({ ...p.mix })}
                className={`rounded-full border px-3 py-1 ${
                  on ? 'border-teal-700 bg-teal-700 text-white' : 'border-slate-300 bg-white text-slate-700'
                }`}
              >
                {p.label}
              </button>
            );
          })}
        </div>
        <div className="flex flex-wrap items-center gap-4">
          <label className="flex items-center gap-2">
            Stocks
            <PercentInput
              aria-label="Stocks"
              value={mix.stocks}
              min={0}
              max={100}
              step={5}
              decimals={0}
              nullable={false}
              onChange={(v) => setMix((m) => withShare(m, 'stocks', v ?? 0))}
              className="w-20 rounded border border-slate-300 px-2 py-1"
            />
            %
          </label>
          <label className="flex items-center gap-2">
            Bonds
            <PercentInput
              aria-label="Bonds"
              value={mix.bonds}
              min={0}
              max={100}
              step={5}
              decimals={0}
              nullable={false}
              onChange={(v) => setMix((m) => withShare(m, 'bonds', v ?? 0))}
              className="w-20 rounded border border-slate-300 px-2 py-1"
            />
            %
          </label>
          <span>Cash {Math.round(mix.cash * 100)}%</span>
        </div>
        <div className="flex flex-wrap items-center gap-2">
          <label className="flex items-center gap-2">
            Data source
            <select
              data-training-id="training-historical-data-source-select"
              value={series?.id ?? ''}
              onChange={(e) => setSeriesId(e.target.value)}
              className="rounded border border-slate-300 px-2 py-1"
            >
              {seriesList.map((s) => (
                <option key={s.id} value={s.id}>
                  {s.label}
                  {s.sample ? ' (sample)' : ''}
                </option>
              ))}
            </select>
          </label>
          {ok && (
            <span className="text-xs text-slate-500">
              {ok.seriesSource}{' '}
              <Link to="/reference-data" className="text-teal-700 underline">
                Sources →
              </Link>
            </span>
          )}
        </div>
        {series?.sample && (
          <p className="m-0 text-red-700">
            <strong>Sample data — not real market history.</strong> This series is a placeholder for testing and must
            not be used for real analysis.
          </p>
        )}
      </div>

      {!answer ? (
        <Working />
      ) : !ok ? (
        <p className={`m-0 text-sm ${answer.status === 'failed' ? 'text-red-700' : 'text-slate-700'}`}>
          {answer.message}
        </p>
      ) : (
        <div className="space-y-3" data-training-id="training-historical-result">
          <div className="grid gap-3 md:grid-cols-2">
            <Pill
              tone={ok.survivalTone}
              title="Portfolio survived"
              tip={
                <>
                  <strong>The strict test: your savings never ran out.</strong> Of the start-years in this record, the
                  share in which the portfolio paid the whole budget to the end of the plan:{' '}
                  {Math.round(ok.survivalRate * 100)}% of start-years. Neighbouring cohorts share most of their years,
                  so they are not independent trials.
                </>
              }
            >
              {`${ok.survivedCount} of ${ok.cohortCount} · ${Math.round(ok.survivalRate * 100)}% · cohorts kept savings alive the full horizon`}
            </Pill>
            <Pill
              tone={ok.floorTone}
              title="Essentials stayed funded"
              tip={
                <>
                  <strong>The survival test: you always kept a roof and groceries.</strong> The share of start-years in
                  which the budget lines marked Required were paid every year, from income once savings were gone.
                </>
              }
            >
              {`${ok.floorHeldCount} of ${ok.cohortCount} · ${Math.round(ok.floorHoldRate * 100)}% · cohorts covered essential spending every year`}
            </Pill>
          </div>
          {ok.worstCase && (
            <p className={`m-0 text-sm ${ok.worstCase.kind === 'essentials' ? 'text-red-700' : 'text-amber-700'}`}>
              {ok.worstCase.text}
            </p>
          )}
          <figure className="m-0 space-y-1">
            <figcaption className="text-sm font-medium text-slate-700">
              Investment balance by year into retirement — every cohort (worst 5 in red).
            </figcaption>
            <div className="h-72" aria-label="Balance by year into retirement">
              <ResponsiveContainer width="100%" height="100%">
                <LineChart data={rows}>
                  <CartesianGrid strokeDasharray="3 3" stroke="#e2e8f0" />
                  <XAxis
                    dataKey="t"
                    type="number"
                    domain={[1, Math.max(1, ok.positions)]}
                    label={{ value: 'years into retirement', position: 'insideBottom', offset: -2 }}
                  />
                  <YAxis tickFormatter={compactHistoryDollars} width={70} />
                  <Tooltip
                    labelFormatter={(t) => `Year ${t}`}
                    formatter={(v) => compactHistoryDollars(Number(v))}
                    itemSorter={(item) => Number(item.value)}
                  />
                  {ordered.map((l) => (
                    <Line
                      key={l.startYear}
                      dataKey={String(l.startYear)}
                      name={l.name}
                      stroke={l.worst ? '#dc2626' : '#94a3b8'}
                      strokeWidth={l.worst ? 2.5 : 1}
                      strokeOpacity={l.worst ? 1 : 0.38}
                      dot={false}
                      isAnimationActive={false}
                    />
                  ))}
                  {ok.lines
                    .filter((l) => l.dryAt !== null)
                    .map((l) => (
                      <ReferenceDot
                        key={`dry-${l.startYear}`}
                        x={l.dryAt ?? 0}
                        y={0}
                        r={4}
                        fill="#dc2626"
                        stroke="none"
                      />
                    ))}
                </LineChart>
              </ResponsiveContainer>
            </div>
          </figure>
          <table className="w-full text-sm tabular-nums" aria-label="The five worst cohorts">
            <thead>
              <tr className="text-left text-slate-500">
                <th className="font-medium">
                  <HoverTip
                    text={`Which slice of market history is being replayed. The ${H} years of real returns and inflation that followed this year are applied to your plan, in order.`}
                  >
                    History from
                  </HoverTip>
                </th>
                <th className="font-medium">Portfolio</th>
                <th className="font-medium">
                  <HoverTip text="How far into retirement the savings ran out — year 1 is your first retirement year. This is the honest way to compare cohorts, because it doesn't depend on which calendar you're reading.">
                    Years in
                  </HoverTip>
                </th>
                <th className="font-medium">
                  <HoverTip
                    text={`The year in YOUR plan's calendar — the plan retires in ${S}, so these are ${S}-and-later dates, not history dates.`}
                  >
                    Ran dry (your year)
                  </HoverTip>
                </th>
                <th className="font-medium">Essentials</th>
                <th className="font-medium">Short from</th>
                <th className="font-medium">Terminal</th>
              </tr>
            </thead>
            <tbody>
              {ok.worstRows.map((r) => (
                <tr key={r.startYear}>
                  <td>{r.startYear}</td>
                  <td className={r.lasted ? 'text-green-700' : 'text-red-700'}>{r.lasted ? 'lasted' : 'depleted'}</td>
                  <td>{r.yearsIn === null ? '—' : `yr ${r.yearsIn}`}</td>
                  <td>{r.depletionYear ?? '—'}</td>
                  <td>{r.floorHeld ? 'covered' : 'short'}</td>
                  <td>{r.floorBreachYear ?? '—'}</td>
                  <td>{compactHistoryDollars(r.terminalBalance)}</td>
                </tr>
              ))}
            </tbody>
          </table>
          <p className="m-0 rounded bg-slate-50 p-2 text-sm text-slate-700">
            <strong>Two different calendars in one table.</strong> {ok.note}
          </p>
          <p className="m-0 text-xs text-slate-500">{ok.footer}</p>
        </div>
      )}
    </Panel>
  );
}

// Monitoring Evidence: over a past window of six, nine or twelve months, what watching
// the markets would actually have brought to the adviser's attention — the moves of
// the 10-year Treasury yield past the alert threshold, market-implied inflation against
// a few inflation assumptions, and consumer prices on the year. Every figure is of the
// past, read from the published history; nothing is written anywhere.
import { useEffect, useMemo, useState, type ReactNode } from 'react';
import { logRecovered } from '../../app/diagnostics';
import { CommonScreenHeader, HoverTip, Icon } from '../../components';
import type { ContextFeedHistory, MonitoringReport } from '../../core/marketMonitoring';
import { DEFAULT_MONITORING_WINDOW, MONITORING_WINDOWS, reportOfHistory } from '../../core/marketMonitoring';
import type { PriceIndexChange } from '../../core/generated/practice';
import { loadFeedHistory } from '../../refdata/contextFeed';
import { useCore } from '../../state/core';

const PANEL = 'rounded-lg border border-slate-200 bg-white p-4';
const TH = 'px-2 py-1 text-left text-xs font-semibold text-slate-600';
const TD = 'px-2 py-1 text-sm text-slate-800 tabular-nums';

type Feed = { kind: 'loading' } | { kind: 'unavailable' } | { kind: 'loaded'; history: ContextFeedHistory };

const pct = (v: number) => `${v.toFixed(2)}%`;
const signed = (v: number) => `${v >= 0 ? '+' : '−'}${Math.abs(v).toFixed(2)}`;
const points = (v: number) => String(Number(v.toFixed(2)));

function monthName(period: string): string {
  const m = /^(\d{4})-(\d{2})/.exec(period);
  if (!m) return period;
  return new Date(Date.UTC(Number(m[1]), Number(m[2]) - 1, 1)).toLocaleString('en-US', {
    month: 'long',
    year: 'numeric',
    timeZone: 'UTC',
  });
}

function Tip({ text }: { text: string }) {
  return (
    <HoverTip text={text} className="ml-1 inline-flex">
      <span className="inline-flex cursor-help text-slate-400" aria-label={text} role="img">
        <Icon name="info" size={13} />
      </span>
    </HoverTip>
  );
}

function Fact({ label, value }: { label: string; value: ReactNode }) {
  return (
    <div>
      <div className="text-xs text-slate-500">{label}</div>
      <div className="text-sm font-semibold text-slate-900 tabular-nums">{value}</div>
    </div>
  );
}

function InterestRates({ report }: { report: MonitoringReport }) {
  const t = report.tenYear;
  return (
    <section className={PANEL} aria-labelledby="monitoring-rates-heading">
      <h2 id="monitoring-rates-heading" className="text-sm font-semibold text-slate-900">
        Interest rates
        <Tip text="Long rates set annuity pricing and the starting yield a new bond holding earns, so a large move can change which income choice looks best." />
      </h2>
      {t ? (
        <>
          <p className="mt-1 text-2xl font-semibold text-slate-900 tabular-nums">{pct(t.close)} latest</p>
          <div className="mt-2 grid grid-cols-3 gap-3">
            <Fact label="Opened" value={pct(t.open)} />
            <Fact label="Range" value={`${pct(t.low)}–${pct(t.high)}`} />
            <Fact label="Alerts" value={report.rateAlerts.length} />
          </div>
        </>
      ) : (
        <p className="mt-1 text-sm text-slate-600">The history holds no 10-year yields in this window.</p>
      )}
      {report.rateAlerts.length > 0 && (
        <table className="mt-3 w-full" aria-label="Interest-rate alerts">
          <caption className="text-left text-xs font-semibold text-slate-700">Interest-rate alerts</caption>
          <thead>
            <tr>
              <th className={TH}>Alert</th>
              <th className={TH}>Moved from</th>
              <th className={TH}>To</th>
              <th className={TH}>Change</th>
            </tr>
          </thead>
          <tbody>
            {report.rateAlerts.map((a) => {
              const change = Math.round((a.to - a.from) * 100) / 100;
              return (
                <tr key={a.date} className="border-t border-slate-100">
                  <td className={TD}>{a.date}</td>
                  <td className={TD}>
                    {pct(a.from)} ({a.fromDate})
                  </td>
                  <td className={TD}>{pct(a.to)}</td>
                  <td className={`${TD} ${change >= 0 ? 'text-rose-800' : 'text-emerald-800'}`}>
                    {change >= 0 ? '▲' : '▼'} {signed(change)} pts
                    <span className="sr-only">{change >= 0 ? ' up' : ' down'}</span>
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      )}
    </section>
  );
}

function InflationSignal({ report }: { report: MonitoringReport }) {
  const b = report.breakeven;
  const supplied = report.inflationExposureBasis === 'supplied';
  return (
    <section className={PANEL} aria-labelledby="monitoring-inflation-heading">
      <h2 id="monitoring-inflation-heading" className="text-sm font-semibold text-slate-900">
        Inflation signal
        <Tip text="Market-implied inflation (the 10-year yield less the 10-year real yield) is a price, not a forecast. It helps decide when an inflation assumption deserves a conversation." />
      </h2>
      <p className="text-xs text-slate-500">A price, not a forecast.</p>
      {b ? (
        <>
          <p className="mt-1 text-2xl font-semibold text-slate-900 tabular-nums">{pct(b.close)} latest</p>
          <div className="mt-2 grid grid-cols-3 gap-3">
            <Fact label="Low" value={pct(b.low)} />
            <Fact label="High" value={pct(b.high)} />
            <Fact label="Alert band" value={`${points(report.thresholds.inflationPts)} pts`} />
          </div>
        </>
      ) : (
        <p className="mt-1 text-sm text-slate-600">
          The history holds no day with both a 10-year yield and a real yield in this window.
        </p>
      )}
      <table
        className="mt-3 w-full"
        aria-label={
          supplied
            ? 'Inflation assumptions tested — days out of step'
            : 'Illustrative inflation assumptions — days out of step'
        }
      >
        <caption className="text-left text-xs font-semibold text-slate-700">
          {supplied
            ? 'Inflation assumptions tested — days out of step'
            : 'Illustrative inflation assumptions — days out of step'}
          {!supplied && <Tip text="Test values only — not any plan's inflation assumption and not the practice's." />}
        </caption>
        <thead>
          <tr>
            <th className={TH}>Assumed inflation</th>
            <th className={TH}>Days out of step</th>
            <th className={TH}>Market days</th>
          </tr>
        </thead>
        <tbody>
          {report.inflationExposure.map((e) => (
            <tr key={e.assumed} className="border-t border-slate-100">
              <td className={TD}>{e.assumed.toFixed(1)}%</td>
              <td className={TD}>{e.daysOutOfStep}</td>
              <td className={TD}>{report.window.marketDays}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </section>
  );
}

function colaSentence(cpiW: PriceIndexChange[]): string | null {
  const last = cpiW[cpiW.length - 1];
  if (!last || last.yoy === null) return null;
  // A fall in the index is written as one, never as a negative rise.
  const word = last.yoy < 0 ? 'lower' : 'higher';
  return `The Social Security COLA index was ${pct(Math.abs(last.yoy))} ${word} in ${monthName(last.period)}.`;
}

function ConsumerPrices({ report }: { report: MonitoringReport }) {
  const [shown, setShown] = useState(false);
  const cola = colaSentence(report.cpiW);
  return (
    <section className={PANEL} aria-labelledby="monitoring-prices-heading">
      <h2 id="monitoring-prices-heading" className="text-sm font-semibold text-slate-900">
        Consumer prices
      </h2>
      <div className="mt-1 flex items-center gap-3">
        <span className="text-xs text-slate-600">Monthly CPI and COLA signal</span>
        <button
          type="button"
          className="text-xs font-medium text-emerald-800 hover:underline"
          aria-expanded={shown}
          onClick={() => setShown((v) => !v)}
        >
          {shown ? 'Hide history' : 'Show history'}
        </button>
      </div>
      {cola && (
        <p className="mt-2 text-sm text-slate-800" data-testid="cola-signal">
          {cola}
        </p>
      )}
      {shown &&
        (report.cpiU.length > 0 ? (
          <table className="mt-2 w-full" aria-label="Consumer price index">
            <caption className="text-left text-xs font-semibold text-slate-700">Consumer price index</caption>
            <thead>
              <tr>
                <th className={TH}>Month</th>
                <th className={TH}>Index</th>
                <th className={TH}>Change on the year</th>
              </tr>
            </thead>
            <tbody>
              {report.cpiU.map((row) => (
                <tr key={row.period} className="border-t border-slate-100">
                  <td className={TD}>{monthName(row.period)}</td>
                  <td className={TD}>{row.value.toFixed(1)}</td>
                  <td className={TD}>{row.yoy === null ? '—' : `${signed(row.yoy)}%`}</td>
                </tr>
              ))}
            </tbody>
          </table>
        ) : (
          <p className="mt-2 text-sm text-slate-600">
            The history holds no consumer price index months in this window.
          </p>
        ))}
    </section>
  );
}

function Report({ report }: { report: MonitoringReport }) {
  const n = report.rateAlerts.length;
  const threshold = points(report.thresholds.ratePts);
  const w = report.window;
  return (
    <div className="flex flex-col gap-4" data-training-id="training-agency-monitoring-value-report">
      <section className={PANEL} data-training-id="training-monitoring-value-verdict" aria-label="What changed">
        <h2 className="text-sm font-semibold text-slate-900">What changed</h2>
        <p className="mt-1 text-lg font-semibold text-slate-900" data-testid="monitoring-verdict">
          {n === 0
            ? 'No interest-rate alerts in this window'
            : `${n} interest-rate ${n === 1 ? 'alert' : 'alerts'} in this window`}
        </p>
        <p className="text-xs text-slate-600">
          {w.marketDays > 0 ? `${w.from} to ${w.to} · ` : ''}
          {w.marketDays} market days · {threshold}-point alert threshold
          <Tip text={`An alert is a ${threshold}-point move from the prior alert.`} />
        </p>
      </section>
      <div className="grid gap-4 lg:grid-cols-2">
        <InterestRates report={report} />
        <InflationSignal report={report} />
      </div>
      <ConsumerPrices report={report} />
    </div>
  );
}

export default function AgencyMonitoringValueScreen() {
  const core = useCore();
  const [feed, setFeed] = useState<Feed>({ kind: 'loading' });
  const [days, setDays] = useState(DEFAULT_MONITORING_WINDOW);

  useEffect(() => {
    let live = true;
    loadFeedHistory(core)
      .then((history) => live && setFeed(history ? { kind: 'loaded', history } : { kind: 'unavailable' }))
      .catch((e: unknown) => {
        logRecovered('agencyMonitoringValue.loadHistory', e);
        if (live) setFeed({ kind: 'unavailable' });
      });
    return () => {
      live = false;
    };
  }, [core]);

  const report = useMemo(() => {
    if (feed.kind !== 'loaded' || feed.history.observations.length === 0) return null;
    try {
      return reportOfHistory(core, feed.history, days);
    } catch (e) {
      logRecovered('agencyMonitoringValue.loadHistory', e);
      return null;
    }
  }, [core, feed, days]);

  const windowLabel = MONITORING_WINDOWS.find((w) => w.days === days)?.label ?? `${days} days`;
  const count = (n: number | undefined) =>
    feed.kind === 'loading' ? 'Reading…' : n === undefined ? 'Unavailable' : String(n);
  const alerts = report?.rateAlerts.length;
  const unavailable =
    feed.kind === 'unavailable' || (feed.kind === 'loaded' && report === null && feed.history.observations.length > 0);

  return (
    <div className="take2-workspace-screen flex flex-col gap-4 p-4" data-route="/agency-monitoring-value">
      <CommonScreenHeader
        eyebrow="Monitor / Evidence"
        heading={<span data-training-id="training-agency-monitoring-value-heading">Monitoring Evidence</span>}
        question="What would ongoing market monitoring actually have brought to the adviser's attention?"
        summary="This screen reads a selected past window of published Treasury yields and consumer price indexes and shows what watching them would have raised. Every figure describes what already happened; none is a forecast."
        actions={
          <label className="flex items-center gap-2 text-sm" data-training-id="training-agency-monitoring-value-window">
            <span className="text-slate-600">Window</span>
            <select
              className="rounded-md border border-slate-300 bg-white px-2 py-1 text-sm"
              value={days}
              onChange={(e) => setDays(Number(e.target.value))}
            >
              {MONITORING_WINDOWS.map((w) => (
                <option key={w.days} value={w.days}>
                  {w.label}
                </option>
              ))}
            </select>
          </label>
        }
        metrics={[
          {
            label: 'Window',
            value: windowLabel,
            detail:
              report && report.window.marketDays > 0
                ? `${report.window.from} to ${report.window.to}`
                : 'choose a window',
          },
          { label: 'Published market days', value: count(report?.window.marketDays), detail: 'in this window' },
          {
            label: 'Rate alerts',
            value: count(alerts),
            detail: alerts === 1 ? 'one move past the threshold' : 'moves past the threshold',
          },
        ]}
      />
      {feed.kind === 'loading' && (
        <p className={`${PANEL} text-sm text-slate-600`} role="status">
          Loading the published history…
        </p>
      )}
      {unavailable && (
        <section className={`${PANEL} border-amber-200 bg-amber-50`} role="alert">
          <h2 className="text-sm font-semibold text-amber-900">Published history is unavailable</h2>
          <p className="mt-1 text-sm text-amber-900">
            This computer could not reach the monitoring service.
            <Tip text="This is usually a network or firewall matter on this computer, not anything wrong with a plan." />
          </p>
        </section>
      )}
      {feed.kind === 'loaded' && feed.history.observations.length === 0 && (
        <p className={`${PANEL} text-sm text-slate-600`}>
          The monitoring service answered, but its published history holds no observations yet.
        </p>
      )}
      {report && <Report report={report} />}
      <p className="text-xs text-slate-500">Historical published data only; not a forecast or client advice.</p>
    </div>
  );
}

// See difficult markets: the plan's own guardrails walked through the named episodes of
// the bundled returns record (the core's `guardrailWalk`, in the what-if worker). It
// replays the plan once per start year of the record, so it runs only when asked.
import { useEffect, useState } from 'react';
import { Area, ComposedChart, Legend, Line, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts';
import { Button, SectionPanel } from '../../components';
import { useChartFontScale } from '../../components/chart';
import { guardrailWalkRecord, type GuardrailReading, type GuardrailWalk } from '../../core/guardrails';
import { logError } from '../../app/diagnostics';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { useStressRun } from '../whatif/stress/useStressRun';
import { usd } from './guardrailTrack';

const NO_WALK =
  'No period could be walked with a policy reading. This plan’s rails may be dormant, or its policy may set none.';

/** The value axis: thousands of dollars with one decimal and a "k". */
const thousands = (v: number) => `${Math.round(v / 100) / 10}k`;

interface Failed {
  failed: string;
}

function Metric({ label, value, warn }: { label: string; value: string; warn: boolean }) {
  return (
    <div className="rounded-lg border border-slate-200 bg-white p-3">
      <div className="text-xs text-slate-500">{label}</div>
      <div className={`text-base font-semibold ${warn ? 'text-amber-700' : 'text-emerald-700'}`}>{value}</div>
    </div>
  );
}

export function DifficultMarketsView({ reading }: { reading: GuardrailReading }) {
  const core = useCore();
  const { plan } = usePlanStore();
  const font = useChartFontScale();
  const record = guardrailWalkRecord(core, plan);
  const [asked, setAsked] = useState(false);
  const [selected, setSelected] = useState(0);
  const answer = useStressRun<GuardrailWalk | Failed>('guardrailWalk', plan, asked ? {} : null, (error) => ({
    failed: error,
  }));
  const failure = answer && 'failed' in answer ? answer.failed : null;
  useEffect(() => {
    if (failure) logError('guardrailsV2.backtest', failure);
  }, [failure]);
  const walk = answer && !('failed' in answer) ? answer : null;
  const cohorts = walk?.cohorts ?? [];
  const index = Math.min(selected, Math.max(0, cohorts.length - 1));
  const cohort = cohorts[index] ?? null;
  const mix = `${Math.round(record.stocks * 100)}/${Math.round(record.bonds * 100)}`;

  let body;
  if (record.episodes.length === 0) {
    body = (
      <p className="m-0 text-sm">
        The bundled returns record does not cover this plan’s horizon, so no period can be walked.
      </p>
    );
  } else if (!asked) {
    body = (
      <div className="space-y-2 text-sm">
        <p className="m-0">
          This walks the plan through the worst starting years in the bundled returns record and reports what its own
          guardrails did. It runs every cohort in the record, so it is asked for rather than run automatically.
        </p>
        <Button size="sm" onClick={() => setAsked(true)}>
          Walk the historical periods
        </Button>
      </div>
    );
  } else if (!answer) {
    body = <p className="m-0 text-sm text-slate-500">Walking the historical periods…</p>;
  } else if (!cohort || cohort.series.length === 0) {
    body = <p className="m-0 text-sm">{NO_WALK}</p>;
  } else {
    const m = cohort.metrics;
    const partial = cohort.partial;
    const episode = cohort.episode;
    body = (
      <div className="space-y-4 text-sm">
        <div className="flex flex-wrap gap-2" role="group" aria-label="Historical periods">
          {cohorts.map((c, i) => (
            <Button
              key={`${c.startYear}-${c.partial}`}
              size="sm"
              variant={i === index ? 'primary' : 'secondary'}
              aria-pressed={i === index}
              onClick={() => setSelected(i)}
            >
              {`${c.startYear}${c.episode ? ` · ${c.episode.name}` : ''}${c.partial ? ' · short' : ''}`}
            </Button>
          ))}
        </div>
        <div className="grid gap-4 lg:grid-cols-[2fr_1fr]">
          <div className="h-72" data-testid="guardrail-walk-chart">
            <ResponsiveContainer width="100%" height="100%">
              <ComposedChart data={cohort.series}>
                <XAxis dataKey="year" tick={{ fontSize: font.tick(11) }} />
                <YAxis tickFormatter={thousands} tick={{ fontSize: font.tick(11) }} width={font.yWidth(48)} />
                <Tooltip
                  labelFormatter={(y) => `Year ${String(y)}`}
                  formatter={(v) => (typeof v === 'number' ? usd(v) : String(v))}
                />
                <Legend wrapperStyle={{ fontSize: font.legend(12) }} />
                <Area
                  type="monotone"
                  dataKey="withRails"
                  name="Income with guardrails"
                  stroke="#0f766e"
                  fill="#99f6e4"
                  isAnimationActive={false}
                  connectNulls={false}
                />
                <Line
                  type="monotone"
                  dataKey="unadjusted"
                  name="If no rule had fired"
                  stroke="#64748b"
                  strokeDasharray="5 4"
                  dot={false}
                  isAnimationActive={false}
                />
              </ComposedChart>
            </ResponsiveContainer>
          </div>
          <div className="space-y-2 rounded-lg border border-slate-200 bg-slate-50 p-3">
            <div className="text-xs font-semibold uppercase tracking-wide text-slate-500">Scenario reading</div>
            <div className="font-semibold">{episode?.name ?? `Retiring into ${cohort.startYear}`}</div>
            <p className="m-0">
              {episode?.blurb ?? 'A cohort that began drawing in this year, walked against the real return record.'}
              {partial &&
                ` The record ends before this plan’s horizon does, so the walk stops early — it covers ${cohort.coveredYears} years, not the full plan.`}
            </p>
          </div>
        </div>
        <div className="grid gap-3 sm:grid-cols-2 lg:grid-cols-4" data-testid="guardrail-walk-metrics">
          <Metric
            label="Largest adjustment"
            value={m.largestAdjustment > 0 ? `−${usd(m.largestAdjustment)}/mo` : 'None'}
            warn={m.largestAdjustment > 0}
          />
          <Metric
            label="Years below the starting level"
            value={m.yearsBelowStart > 0 ? String(m.yearsBelowStart) : 'None'}
            warn={m.yearsBelowStart > 0}
          />
          <Metric
            label={partial ? 'Essential spending, over the covered years' : 'Essential spending funded'}
            value={
              m.floorHeld
                ? partial
                  ? 'Funded as far as the record goes'
                  : 'Every year'
                : `Fell short in ${m.firstBreachYear ?? ''}`
            }
            warn={!m.floorHeld}
          />
          <Metric
            label="Back to the starting level"
            value={m.backToStartYear === null ? 'Not within the period' : String(m.backToStartYear)}
            warn={m.backToStartYear === null}
          />
        </div>
        <p className="m-0">
          This is not a prediction. It is a way to agree on a response before a difficult period makes every decision
          feel urgent.
        </p>
        <p className="m-0 text-xs text-slate-500">
          Source: {episode?.sourceName ?? record.seriesLabel}. Returns from {record.seriesLabel}; a {mix} allocation,
          the same one the Stress Story uses.{reading.provisional ? " This plan's rails are still provisional." : ''}
        </p>
      </div>
    );
  }

  return (
    <SectionPanel
      title="How this plan behaves in difficult markets"
      hint="Historical income experience"
      data-training-id="training-guardrails-difficult-markets"
    >
      {body}
    </SectionPanel>
  );
}

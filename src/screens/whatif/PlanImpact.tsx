// The answer's three headline tiles and the net-worth chart of the plan today against
// the plan with the question's changes. Every figure and phrase comes from the core.
import { CartesianGrid, ComposedChart, XAxis, YAxis } from 'recharts';
import { deltaPhrase, formatCompactDollars, type DeltaTone, type WhatIfAnswer } from '../../core/whatif';
import { useCore } from '../../state/core';
import { NetWorthKey, netWorthRows, netWorthSeries } from './parts';

const TONE_CLASS: Record<DeltaTone, string> = {
  good: 'text-emerald-700',
  bad: 'text-red-700',
  flat: 'text-slate-500',
};

interface Delta {
  text: string;
  tone: DeltaTone;
}

/** The first tile's delta line: how the years of money moved. */
export function moneyLastsDelta(answer: WhatIfAnswer, anyChange: boolean): Delta {
  if (!anyChange) return { text: 'your plan today', tone: 'flat' };
  const n = answer.delta.yearsOfMoney;
  if (n === null) {
    const baseLasts = answer.baseline.depletionAge === null;
    const scenarioLasts = answer.scenario.depletionAge === null;
    if (baseLasts && scenarioLasts) return { text: 'still lasts', tone: 'flat' };
    if (scenarioLasts) return { text: 'now lasts the whole plan', tone: 'good' };
    return { text: 'no longer lasts', tone: 'bad' };
  }
  if (n === 0) return { text: 'same as your plan', tone: 'flat' };
  const years = Math.abs(n) === 1 ? 'year' : 'years';
  return n < 0
    ? { text: `${Math.abs(n)} ${years} earlier`, tone: 'bad' }
    : { text: `${n} ${years} later`, tone: 'good' };
}

function Tile({
  caption,
  value,
  delta,
  testId,
}: {
  caption: string;
  value: string;
  delta: Delta | null;
  testId: string;
}) {
  return (
    <div className="rounded-lg border border-slate-200 bg-white p-3" data-testid={testId}>
      <div className="text-xs font-semibold uppercase tracking-wide text-slate-500">{caption}</div>
      <div className="mt-1 text-2xl font-bold text-slate-900">{value}</div>
      <div className={`mt-0.5 min-h-[1.25rem] text-sm ${delta ? TONE_CLASS[delta.tone] : ''}`}>{delta?.text ?? ''}</div>
    </div>
  );
}

export function PlanImpactMetrics({ answer, anyChange }: { answer: WhatIfAnswer; anyChange: boolean }) {
  const core = useCore();
  const s = answer.scenario;
  const b = answer.baseline;
  const lasts = s.depletionAge === null;
  return (
    <div className="space-y-3" data-training-id="training-but-what-if-metrics">
      <div className="grid grid-cols-3 gap-3">
        <Tile
          testId="whatif-tile-lasts"
          caption={lasts ? 'Planned spending funded' : 'First spending shortfall'}
          value={lasts ? `Past ${s.horizonAge}` : `Age ${s.depletionAge}`}
          delta={moneyLastsDelta(answer, anyChange)}
        />
        <Tile
          testId="whatif-tile-investments"
          caption={lasts ? `Investments at ${s.horizonAge}` : 'Investments at first shortfall'}
          value={formatCompactDollars(core, s.terminalBalance)}
          delta={anyChange ? deltaPhrase(core, answer.delta.terminalBalance, b.terminalBalance, true) : null}
        />
        <Tile
          testId="whatif-tile-tax"
          caption="Lifetime tax"
          value={formatCompactDollars(core, s.totalTaxesPaid)}
          delta={anyChange ? deltaPhrase(core, answer.delta.totalTaxesPaid, b.totalTaxesPaid, false) : null}
        />
      </div>
      <NetWorthChart answer={answer} />
    </div>
  );
}

/** Net worth by age, the plan today dashed and the what-if solid. */
export function NetWorthChart({ answer }: { answer: WhatIfAnswer }) {
  const core = useCore();
  const base = answer.baseline.netWorthByYear;
  const scen = answer.scenario.netWorthByYear;
  if (base.length === 0 && scen.length === 0) return null;
  const data = netWorthRows(answer, 'age');
  const top = Math.max(1, ...[...base, ...scen].map((pt) => pt.netWorth)) * 1.05;
  const ages = data.map((d) => d.at);
  const minAge = Math.min(...ages);
  const maxAge = Math.max(minAge + 1, ...ages);
  const ticks = ages.filter((a) => a % 8 === 0);
  return (
    <figure className="m-0" aria-label="Net worth over time: your plan as a dashed line, this what-if as a solid line.">
      <ComposedChart width={660} height={168} data={data} margin={{ top: 12, right: 12, bottom: 0, left: 12 }}>
        <CartesianGrid horizontal={false} stroke="#e2e8f0" />
        <XAxis
          dataKey="at"
          type="number"
          domain={[minAge, maxAge]}
          ticks={ticks}
          tickFormatter={(a: number) => `age ${a}`}
          tick={{ fontSize: 10 }}
        />
        <YAxis hide domain={[0, top]} tickFormatter={(v: number) => formatCompactDollars(core, v)} />
        {netWorthSeries(2.5)}
      </ComposedChart>
      <figcaption className="text-xs text-slate-600">
        <NetWorthKey solidWidth={2.5} />
      </figcaption>
    </figure>
  );
}

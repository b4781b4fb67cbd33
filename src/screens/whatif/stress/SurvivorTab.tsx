// The survivor stress tab: for each spouse, the death year with the largest tax and
// surcharge increase, the survivor's years with and without a Roth conversion pace,
// and two explicit commits to the plan (the survivor scenario, the conversion pace).
import { useEffect, useState } from 'react';
import { Link } from 'react-router';
import { Bar, ComposedChart, Legend, Line, ReferenceLine, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts';
import type { Plan, RothConversionSettings } from '../../../core/generated/plan';
import {
  survivorPaces,
  type PaceTimelineRow,
  type SurvivorPace,
  type SurvivorPaceTimeline,
} from '../../../core/stress';
import { useCore } from '../../../state/core';
import { usePlanStore } from '../../../state/PlanProvider';
import { formatCurrency, formatCurrencyCompact } from '../../results/format';
import { Panel, Working } from './StressParts';
import { useFiguresPlan } from '../../strategy/figuresPlan';
import { useStressRun } from './useStressRun';

type Person = 'primary' | 'spouse';

/** The fields of `survivorTaxDeltas` this tab reads. */
interface SurvivorDeltas {
  individualName: string;
  ageNow: number;
  birthYear: number;
  scenarios: { deceasedYear: number }[];
  worstDeathYear: number;
  worstTimeline: PaceTimelineRow[];
}

/** The pace's setting on a copy of the plan's conversion settings (Off: only the strategy). */
function paceSetting(current: RothConversionSettings, pace: SurvivorPace['id']): RothConversionSettings {
  switch (pace) {
    case 'off':
      return { ...current, strategy: 'none' };
    case 'cautiousT1':
      return { ...current, strategy: 'fillIrmaaThreshold', targetIrmaaTier: 1 };
    default: {
      const rate = { slow12: 0.12, moderate22: 0.22, aggressive24: 0.24, max32: 0.32 }[pace];
      return { ...current, strategy: 'fillBracket', targetRate: rate };
    }
  }
}

function paceMatches(current: RothConversionSettings, pace: SurvivorPace['id']): boolean {
  const want = paceSetting(current, pace);
  if (want.strategy !== current.strategy) return false;
  if (want.strategy === 'fillBracket') return Math.abs(want.targetRate - current.targetRate) <= 0.001;
  if (want.strategy === 'fillIrmaaThreshold') return want.targetIrmaaTier === current.targetIrmaaTier;
  return true;
}

function SurvivorCard({ person, deltas, runPlan }: { person: Person; deltas: SurvivorDeltas; runPlan: Plan }) {
  const core = useCore();
  const { plan, updatePlan, updatePlanCosmetic } = usePlanStore();
  const paces = survivorPaces(core);
  const prefs = plan.settings.survivorStressPrefs;
  const scenario = prefs?.scenario === 'noconv' ? 'noconv' : 'conv';
  const paceIdx = prefs && prefs.paceIdx >= 0 && prefs.paceIdx < paces.length ? prefs.paceIdx : 2;
  const pace = paces[paceIdx];
  const [deathYear, setDeathYear] = useState(deltas.worstDeathYear);
  const [applied, setApplied] = useState<'death' | 'pace' | null>(null);
  const [hovered, setHovered] = useState<number | null>(null);
  const [tableOpen, setTableOpen] = useState(false);
  useEffect(() => {
    if (!applied) return;
    const t = setTimeout(() => setApplied(null), 3000);
    return () => clearTimeout(t);
  }, [applied]);
  const hasYears = deltas.scenarios.length > 0;
  const timeline = useStressRun<SurvivorPaceTimeline | null>(
    'survivorPaceTimeline',
    runPlan,
    hasYears ? { deceasedId: person, deathYear, pace: pace.id } : null,
  );
  if (!hasYears || deltas.worstTimeline.length === 0)
    return (
      <p className="m-0 text-sm text-slate-700">
        No valid death years in the plan horizon (individual may already be past 100).
      </p>
    );
  const rows = timeline?.rows ?? deltas.worstTimeline;
  const totalNo = rows.reduce((s, r) => s + r.tax_noconv + r.irmaa_noconv, 0);
  const totalConv = rows.reduce((s, r) => s + r.tax_conv + r.irmaa_conv, 0);
  const saving = Math.max(0, totalNo - totalConv);
  // The chosen pace and view are kept with the plan as view settings: nothing is projected again.
  const savePrefs = (next: { scenario?: 'conv' | 'noconv'; paceIdx?: number }) =>
    updatePlanCosmetic((p: Plan) => ({
      ...p,
      settings: { ...p.settings, survivorStressPrefs: { scenario, paceIdx, ...next } },
    }));
  const modeled = plan.retirement.survivorScenario;
  const modelsThis = modeled?.deceasedId === person && modeled.deceasedYear === deathYear;
  const other = modeled && modeled.deceasedId !== person ? modeled.deceasedId : null;
  const otherName = other === 'primary' ? plan.individuals[0]?.name : plan.individuals[1]?.name;
  const first = deltas.scenarios[0].deceasedYear;
  const last = deltas.scenarios[deltas.scenarios.length - 1].deceasedYear;
  const useConv = scenario === 'conv';
  const chartRows = rows.map((r) => ({
    year: r.year,
    income: useConv ? r.income_conv : r.income_noconv,
    tax: useConv ? r.tax_conv : r.tax_noconv,
    irmaa: useConv ? r.irmaa_conv : r.irmaa_noconv,
    tradNo: r.trad_noconv,
    tradConv: r.trad_conv,
  }));
  const alreadyPace = paceMatches(plan.retirement.rothConversion, pace.id);
  return (
    <div className="space-y-3 text-sm">
      <h3 className="m-0 text-sm font-semibold">If {deltas.individualName} dies first</h3>
      <p className="m-0 text-xs text-slate-500">
        Today: age {deltas.ageNow} · Born {deltas.birthYear}
      </p>
      <p className="m-0" role="status">
        Scenario: {deltas.individualName} dies in {deathYear} (age {deathYear - deltas.birthYear}). Across the full plan
        horizon, the household would pay {formatCurrency(totalNo)} in federal+state tax and Medicare surcharges without
        any Roth conversions.{' '}
        {pace.id === 'off'
          ? 'Roth conversions are Off. Slide the pace control below the chart to see how different conversion speeds change these numbers.'
          : saving > 0
            ? `With the ${pace.label} Roth conversion pace (${pace.blurb}), that total drops to ${formatCurrency(totalConv)} — a savings of ${formatCurrency(saving)}.${
                timeline?.tradZeroYearConv
                  ? ` The Traditional IRA balance reaches zero around ${timeline.tradZeroYearConv}; from that point on there are no more taxable RMDs to worry about.`
                  : ''
              }`
            : "This pace doesn't save anything at this death year — try a different combo."}
      </p>
      <div role="group" aria-label="Compare" className="flex flex-wrap items-center gap-2">
        <span>Compare:</span>
        {(['noconv', 'conv'] as const).map((s) => (
          <button
            key={s}
            type="button"
            aria-pressed={scenario === s}
            onClick={() => savePrefs({ scenario: s })}
            className={`rounded border px-2 py-1 ${scenario === s ? 'border-teal-700 bg-teal-700 text-white' : 'border-slate-300'}`}
          >
            {s === 'noconv' ? 'Without Roth conversions' : `With Roth conversions (${pace.label}: ${pace.blurb})`}
          </button>
        ))}
      </div>
      <p className="m-0 text-xs text-slate-500">
        Violet: recurring income — it drops at the red death marker. Bars: annual tax + IRMAA. Green (right axis):
        Traditional IRA + 401(k) balance burning down under the chosen conversion pace.
      </p>
      <div className="h-72">
        <ResponsiveContainer width="100%" height="100%">
          <ComposedChart
            data={chartRows}
            onMouseMove={(state) => {
              const y = Number(state?.activeLabel);
              setHovered(Number.isFinite(y) && state?.activeLabel !== undefined ? y : null);
            }}
            onMouseLeave={() => setHovered(null)}
          >
            <XAxis dataKey="year" />
            <YAxis yAxisId="left" tickFormatter={formatCurrencyCompact} />
            <YAxis yAxisId="right" orientation="right" tickFormatter={formatCurrencyCompact} />
            <Tooltip formatter={(v) => formatCurrencyCompact(Number(v))} />
            <Legend />
            <Bar
              yAxisId="left"
              dataKey="tax"
              stackId="t"
              name="Tax (this year)"
              fill="#64748b"
              isAnimationActive={false}
            />
            <Bar
              yAxisId="left"
              dataKey="irmaa"
              stackId="t"
              name="IRMAA (this year)"
              fill="#f59e0b"
              isAnimationActive={false}
            />
            <Line
              yAxisId="left"
              dataKey="income"
              name="Recurring income (no lump sums)"
              stroke="#7c3aed"
              strokeWidth={3}
              dot={false}
              isAnimationActive={false}
            />
            <Line
              yAxisId="right"
              dataKey="tradNo"
              name="Trad balance — no conversions"
              stroke="#16a34a"
              strokeDasharray="2 3"
              dot={false}
              isAnimationActive={false}
            />
            <Line
              yAxisId="right"
              dataKey="tradConv"
              name="Trad balance — with conversions"
              stroke="#16a34a"
              strokeDasharray="6 4"
              dot={false}
              isAnimationActive={false}
            />
            <ReferenceLine
              yAxisId="left"
              x={deathYear}
              stroke="#dc2626"
              strokeDasharray="3 3"
              label={`${deltas.individualName} dies`}
            />
          </ComposedChart>
        </ResponsiveContainer>
      </div>
      <YearStrip row={rows.find((r) => r.year === hovered) ?? null} useConv={useConv} />
      <label className="block" data-training-id="training-survivor-death-year-slider">
        <span className="block font-medium">
          {deltas.individualName} dies in year: {deathYear} (age {deathYear - deltas.birthYear})
        </span>
        <input
          type="range"
          min={first}
          max={last}
          step={1}
          value={deathYear}
          onChange={(e) => setDeathYear(Number(e.target.value))}
          className="w-full"
        />
        <span className="flex justify-between text-xs text-slate-500">
          <span>{first}</span>
          <span>{last}</span>
        </span>
      </label>
      {other && (
        <p className="m-0 text-amber-800">
          Currently modeling {otherName || (other === 'primary' ? 'the primary individual' : 'the spouse')}&apos;s death
          instead — applying here replaces that.
        </p>
      )}
      <div className="flex flex-wrap gap-2">
        <button
          type="button"
          data-training-id="training-survivor-scenario-apply-button"
          disabled={modelsThis && applied !== 'death'}
          className="rounded border border-slate-300 px-3 py-1 disabled:opacity-60"
          onClick={() => {
            updatePlan((p) => ({
              ...p,
              retirement: {
                ...p.retirement,
                survivorScenario: { deceasedId: person, deceasedYear: deathYear, applySSASurvivorBenefit: true },
              },
            }));
            setApplied('death');
          }}
        >
          {applied === 'death'
            ? '✓ Applied — plan updated'
            : modelsThis
              ? '✓ Currently modeled in your plan'
              : `Model ${deltas.individualName} dying in ${deathYear} on your plan`}
        </button>
        {modeled?.deceasedId === person && (
          <button
            type="button"
            className="rounded border border-slate-300 px-3 py-1"
            onClick={() => updatePlan((p) => ({ ...p, retirement: { ...p.retirement, survivorScenario: null } }))}
          >
            Clear modeled death
          </button>
        )}
      </div>
      <label className="block" data-training-id="training-survivor-pace-slider">
        <span className="block font-medium">
          Roth conversion pace: {pace.label} — {pace.blurb}
        </span>
        <input
          type="range"
          min={0}
          max={paces.length - 1}
          step={1}
          value={paceIdx}
          onChange={(e) => savePrefs({ paceIdx: Number(e.target.value) })}
          className="w-full"
        />
        <span className="flex justify-between text-xs text-slate-500">
          {paces.map((p) => (
            <span key={p.id}>{p.label}</span>
          ))}
        </span>
      </label>
      <div className="flex flex-wrap items-center gap-3">
        <button
          type="button"
          data-training-id="training-survivor-apply-button"
          className="rounded border border-slate-300 px-3 py-1"
          onClick={() => {
            updatePlan((p) => ({
              ...p,
              retirement: { ...p.retirement, rothConversion: paceSetting(p.retirement.rothConversion, pace.id) },
            }));
            setApplied('pace');
          }}
        >
          {applied === 'pace'
            ? '✓ Applied — plan updated'
            : alreadyPace
              ? "Already your plan's strategy"
              : `Apply "${pace.label}" pace to plan`}
        </button>
        <Link to="/roth-conversion" className="text-teal-700 underline">
          Open Roth Conversion screen →
        </Link>
      </div>
      <button
        type="button"
        data-training-id="training-survivor-table-toggle"
        aria-expanded={tableOpen}
        className="text-teal-700 underline"
        onClick={() => setTableOpen((o) => !o)}
      >
        {tableOpen ? 'Hide' : 'Show'} year-by-year data ({rows.length} years)
      </button>
      {tableOpen && <YearTable rows={rows} useConv={useConv} deathYear={deathYear} />}
      {!timeline && <Working />}
    </div>
  );
}

const dollarsOrDash = (v: number) => (v === 0 ? '—' : formatCurrency(v));

/** The hovered year's figures, from the compared case, with both traditional balances. */
function YearStrip({ row, useConv }: { row: PaceTimelineRow | null; useConv: boolean }) {
  if (!row) return <p className="m-0 text-xs text-slate-500">Hover the chart to see exact values for any year.</p>;
  const cells: Array<[string, string]> = [
    ['Year', String(row.year)],
    ['Income', formatCurrency(useConv ? row.income_conv : row.income_noconv)],
    ['Tax', formatCurrency(useConv ? row.tax_conv : row.tax_noconv)],
    ['IRMAA', formatCurrency(useConv ? row.irmaa_conv : row.irmaa_noconv)],
    ['Traditional, no conversion', Number.isFinite(row.trad_noconv) ? formatCurrency(row.trad_noconv) : '—'],
    ['Traditional, with conversion', Number.isFinite(row.trad_conv) ? formatCurrency(row.trad_conv) : '—'],
  ];
  return (
    <dl
      className="m-0 grid grid-cols-3 gap-2 rounded border border-slate-200 bg-slate-50 p-2 text-xs md:grid-cols-6"
      aria-label="Hovered year"
    >
      {cells.map(([k, v]) => (
        <div key={k}>
          <dt className="text-slate-500">{k}</dt>
          <dd className="m-0 font-semibold tabular-nums">{v}</dd>
        </div>
      ))}
    </dl>
  );
}

/** Every year of the timeline from the compared case; the death year red, later years amber. */
function YearTable({ rows, useConv, deathYear }: { rows: PaceTimelineRow[]; useConv: boolean; deathYear: number }) {
  return (
    <div className="max-h-96 overflow-auto">
      <table className="w-full text-xs tabular-nums" aria-label="Year-by-year data">
        <thead className="sticky top-0 bg-white text-left text-slate-500">
          <tr>
            {['Year', 'Age', 'Income $', 'Roth conv $', 'Tax $', 'IRMAA $', 'Tax+IRMAA $', 'Trad balance'].map((h) => (
              <th key={h} className="pr-3 font-medium">
                {h}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((r, i) => {
            const income = useConv ? r.income_conv : r.income_noconv;
            const prev = i > 0 ? (useConv ? rows[i - 1].income_conv : rows[i - 1].income_noconv) : null;
            const drop = prev !== null && income < 0.85 * prev;
            const tax = useConv ? r.tax_conv : r.tax_noconv;
            const irmaa = useConv ? r.irmaa_conv : r.irmaa_noconv;
            const tone = r.year === deathYear ? 'bg-red-50' : r.year > deathYear ? 'bg-amber-50' : '';
            return (
              <tr key={r.year} className={tone}>
                <td className="pr-3">
                  {r.year}
                  {r.year === deathYear && (
                    <span title="Death year" className="ml-1 text-red-700">
                      ✝
                    </span>
                  )}
                </td>
                <td className="pr-3">
                  {r.agePrimary} / {r.ageSpouse ?? '—'}
                </td>
                <td className={`pr-3 ${drop ? 'font-semibold text-red-700' : ''}`}>
                  {drop && (
                    <span title="Income drops from the prior year" aria-label="Income drops from the prior year">
                      ⚠{' '}
                    </span>
                  )}
                  {formatCurrency(income)}
                </td>
                <td className="pr-3">{useConv ? dollarsOrDash(r.rothConv_conv) : '—'}</td>
                <td className="pr-3">{formatCurrency(tax)}</td>
                <td className="pr-3">{dollarsOrDash(irmaa)}</td>
                <td className="pr-3">{formatCurrency(tax + irmaa)}</td>
                <td className="pr-3">{formatCurrency(useConv ? r.trad_conv : r.trad_noconv)}</td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}

export function SurvivorTab() {
  const { plan } = usePlanStore();
  // The runs are keyed by what the projection reads: a new plan object from a view
  // setting (the pace slider, a folded section) asks nothing again.
  const runPlan = useFiguresPlan(plan);
  const [person, setPerson] = useState<Person>('primary');
  const two = plan.individuals.length >= 2;
  const primary = useStressRun<SurvivorDeltas | null>(
    'survivorTaxDeltas',
    runPlan,
    two ? { individualId: 'primary' } : null,
  );
  const spouse = useStressRun<SurvivorDeltas | null>(
    'survivorTaxDeltas',
    runPlan,
    two ? { individualId: 'spouse' } : null,
  );
  if (!two)
    return (
      <Panel title="Survivor stress">
        <p className="m-0 text-sm">
          This analysis requires two individuals on the plan. The &quot;tax bomb&quot; this tool exposes only triggers
          when filing status flips from Married Filing Jointly to Single after one spouse passes.
        </p>
        <p className="m-0 text-sm">
          Add a second individual under{' '}
          <Link to="/individuals" className="text-teal-700 underline">
            Individuals
          </Link>{' '}
          to enable.
        </p>
      </Panel>
    );
  const chosen = person === 'primary' ? primary : spouse;
  return (
    <Panel title="Survivor stress">
      <div role="group" aria-label="Person who dies first" className="flex gap-2">
        {(
          [
            ['primary', primary],
            ['spouse', spouse],
          ] as const
        ).map(([id, d]) =>
          d ? (
            <button
              key={id}
              type="button"
              aria-pressed={person === id}
              onClick={() => setPerson(id)}
              className={`rounded border px-3 py-1 text-sm ${person === id ? 'border-teal-700 bg-teal-700 text-white' : 'border-slate-300'}`}
            >
              If {d.individualName} dies first
            </button>
          ) : null,
        )}
      </div>
      {chosen ? <SurvivorCard key={person} person={person} deltas={chosen} runPlan={runPlan} /> : <Working />}
    </Panel>
  );
}

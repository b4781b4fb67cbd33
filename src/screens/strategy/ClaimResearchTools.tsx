// One record studied on its own, in Social Security dollars with the plan's COLA: the
// full-plan comparison first, then the benefit by claiming age with its break-evens,
// the cumulative benefits of four claim ages (Recharts) and the year-by-year table of
// one early claim against 70. Every benefit, total and crossover is the core's; the
// COLAs run from 62 (or today, when later) for every claim age.
import { useMemo, useState } from 'react';
import {
  CartesianGrid,
  Legend,
  Line,
  LineChart,
  ReferenceLine,
  ResponsiveContainer,
  Tooltip,
  XAxis,
  YAxis,
} from 'recharts';
import { Button, HoverTip, LearnMore, NumericInput, useChartFontScale } from '../../components';
import type { Plan, RecurringIncome } from '../../core/generated/plan';
import {
  applyClaimAge,
  claimAgeDetailRows,
  claimTableEarningsTests,
  defaultProjectionEndAge,
  socialSecurityColaNow,
} from '../../core/timing';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { withNamedRefData } from '../../workers/refData';
import { formatClaimAge } from '../household/householdCore';
import { ClaimAgePlanComparison } from './ClaimAgePlanComparison';
import { birthYearOf, compactBalance, fraOf, personOf, sameMonth, streamClaimAge, wholeDollars } from './claimRoom';

interface TableRow {
  age: number;
  isFra: boolean;
  monthlyBenefit: number;
  annualBenefit: number;
  factor: number;
  breakEvenVsFra: number | null;
  breakEvenVs62: number | null;
}

export const CHART_CLAIM_AGES: Array<{ age: number; colour: string }> = [
  { age: 62, colour: '#dc2626' },
  { age: 65, colour: '#f59e0b' },
  { age: 67, colour: '#0ea5e9' },
  { age: 70, colour: '#16a34a' },
];

const EARNINGS_TEST_TIP =
  'Benefits withheld while a claimant under full retirement age still earns wages above the annual limit; at full retirement age the benefit is raised for the months withheld.';

const cumulativeText = (n: number) => `${Math.round(n / 1000)}K`;

function BenefitTable({
  plan,
  record,
  rows,
  claim,
  birthYear,
  fra,
}: {
  plan: Plan;
  record: RecurringIncome;
  rows: TableRow[];
  claim: number | null;
  birthYear: number | null;
  fra: number;
}) {
  const core = useCore();
  const { updatePlan } = usePlanStore();
  // The year a claim at the record's age begins, as "Use" writes it: the month the age
  // is attained, so a November birthday claiming at 62 y 6 m starts the next year.
  const birthDate = personOf(plan, record)?.dateOfBirth ?? '';
  const startYear = useMemo(
    () =>
      claim === null || birthYear === null
        ? null
        : core.call<{ value: number }>('calendarYearAtAge', { birthDate, birthYear, age: claim }).value,
    [core, claim, birthYear, birthDate],
  );
  // Ages below full retirement age, each read in the year its claim would begin.
  const earningsTests = useMemo(
    () =>
      birthYear === null
        ? new Map<number, { year: number; withheld: number }>()
        : new Map(claimTableEarningsTests(core, plan, record.id, currentYear).map((t) => [t.age, t])),
    [core, plan, record.id, birthYear],
  );
  const age = (x: number) => formatClaimAge(core, x);
  const use = (x: number) => updatePlan((p) => applyClaimAge(core, p, record.id, x, Date.now()));
  return (
    <div className="space-y-2" data-testid="benefit-table">
      <div className="flex items-center gap-2 font-medium text-slate-800">
        Benefit by Claiming Age
        <LearnMore title="Break-even ages">
          <p>
            These break-evens compare undiscounted dollars: they assume a 0% return on the savings spent while you
            delay, which favours delaying.
          </p>
          <p>
            &quot;Compare claim ages with this plan&apos;s real numbers&quot; above re-simulates the plan instead, so
            the savings drawn while waiting are priced in.
          </p>
        </LearnMore>
      </div>
      <table className="w-full text-sm">
        <thead>
          <tr className="text-xs text-slate-500">
            <th className="py-1 pr-3 text-left font-medium">Age</th>
            <th className="py-1 pr-3 text-right font-medium">Monthly</th>
            <th className="py-1 pr-3 text-right font-medium">Annual</th>
            <th className="py-1 pr-3 text-right font-medium">% of PIA</th>
            <th className="py-1 pr-3 text-right font-medium">Break-even vs FRA</th>
            <th className="py-1 pr-3 text-right font-medium">Break-even vs 62</th>
            <th />
          </tr>
        </thead>
        <tbody>
          {rows.map((r) => {
            const active = claim !== null && sameMonth(r.age, claim);
            const test = earningsTests.get(r.age);
            return (
              <tr
                key={r.age}
                className={`border-t border-slate-100 ${active ? 'bg-green-50' : r.isFra ? 'bg-slate-50' : ''}`}
                data-age={r.age}
              >
                <td className="py-1 pr-3">
                  {age(r.age)}
                  {r.isFra && <span className="ml-1 text-xs text-slate-500">(FRA)</span>}
                  {test && test.withheld > 0 && (
                    <div className="text-xs text-amber-700" data-testid="earnings-test-line">
                      <HoverTip text={EARNINGS_TEST_TIP}>
                        <span className="underline decoration-dotted">Earnings test</span>
                      </HoverTip>
                      : about {compactBalance(test.withheld)} withheld in {test.year}, credited back at FRA.
                    </div>
                  )}
                </td>
                <td className="py-1 pr-3 text-right tabular-nums">{wholeDollars(r.monthlyBenefit)}</td>
                <td className="py-1 pr-3 text-right tabular-nums">${Math.round(r.annualBenefit / 1000)}K</td>
                <td
                  className={`py-1 pr-3 text-right tabular-nums ${r.factor >= 1 ? 'text-green-700' : 'text-amber-700'}`}
                >
                  {Math.round(r.factor * 100)}%
                </td>
                <td className="py-1 pr-3 text-right tabular-nums">
                  {r.breakEvenVsFra !== null ? `age ${r.breakEvenVsFra.toFixed(1)}` : '—'}
                </td>
                <td className="py-1 pr-3 text-right tabular-nums">
                  {r.age === 62 ? '—' : r.breakEvenVs62 !== null ? `age ${r.breakEvenVs62.toFixed(1)}` : ''}
                </td>
                <td className="py-1 text-right">
                  {active ? (
                    <span className="text-xs font-semibold text-green-800">✓ Active</span>
                  ) : (
                    <Button size="sm" variant="secondary" onClick={() => use(r.age)}>
                      Use
                    </Button>
                  )}
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
      <p className="m-0 text-xs text-slate-600" data-testid="benefit-table-note">
        Clicking &quot;Use&quot; updates the monthly amount and start year on this stream.
        {startYear !== null && ` Start year will be set to ${startYear}.`}
        {Math.round(fra * 12) % 12 !== 0
          ? ` Your FRA of ${age(fra)} is listed as its own row, and can be applied like any other — a plan stores the claim age in months, so an age between two birthdays is something you can keep.`
          : ''}
      </p>
    </div>
  );
}

function CumulativeChart({
  pia,
  fra,
  cola,
  ageToday,
  defaultEnd,
}: {
  pia: number;
  fra: number;
  cola: number;
  ageToday: number;
  defaultEnd: { age: number; source: string };
}) {
  const core = useCore();
  const font = useChartFontScale();
  const [endAge, setEndAge] = useState<number | null>(null);
  const end = endAge ?? defaultEnd.age;
  const colaFromAge = Math.max(62, ageToday);
  const data = useMemo(() => {
    const series = CHART_CLAIM_AGES.map(
      (c) =>
        core.call<{ points: Array<{ age: number; cumulative: number }> }>('cumulativeBenefits', {
          pia,
          claimAge: c.age,
          fra,
          cola,
          endAge: end,
          colaFromAge,
        }).points,
    );
    return series[0].map((p, k) => {
      const row: Record<string, number> = { age: p.age };
      CHART_CLAIM_AGES.forEach((c, i) => (row[`c${c.age}`] = series[i][k]?.cumulative ?? 0));
      return row;
    });
  }, [core, pia, fra, cola, end, colaFromAge]);
  const best = useMemo(
    () =>
      core.call<{ recommendedAge: number; byAge: Array<{ age: number; cumulativeAtEnd: number }> }>(
        'bestClaimAgeByCumulative',
        { pia, fra, cola, endAge: end, colaFromAge },
      ),
    [core, pia, fra, cola, end, colaFromAge],
  );
  return (
    <div className="space-y-2" data-testid="cumulative-chart">
      <div className="font-medium text-slate-800">Cumulative benefits by claim age</div>
      <label className="flex items-center gap-2">
        Project through age
        <NumericInput
          aria-label="Project through age"
          className="w-16 rounded-md border border-slate-300 px-2 py-1"
          value={end}
          min={70}
          max={110}
          decimals={0}
          nullable={false}
          onChange={(v) => setEndAge(v ?? 70)}
        />
      </label>
      <p className="m-0 text-xs text-slate-600">
        Defaulted to {defaultEnd.age} from {defaultEnd.source}. Change it to see how the SS-dollars-only lens shifts.
      </p>
      <div className="rounded-md border border-green-200 bg-green-50 p-2" data-testid="cumulative-best">
        <strong>Most total SS dollars, ignoring taxes and investment returns:</strong> claim at {best.recommendedAge}{' '}
        <span className="text-xs text-slate-600">
          (totals: {best.byAge.map((b) => `${b.age}=${compactBalance(b.cumulativeAtEnd)}`).join('  ')})
        </span>
        <div className="text-xs text-slate-700">
          This lens credits no return on savings spent while waiting, so it often favors age 70. Use the full-plan
          comparison above for the answer that includes portfolio, tax, RMD, and{' '}
          <HoverTip text="The band of income where each extra dollar also makes more of the Social Security benefit taxable, so the marginal rate jumps.">
            <span className="underline decoration-dotted">tax torpedo</span>
          </HoverTip>{' '}
          effects.
        </div>
      </div>
      <div style={{ height: 240 }}>
        <ResponsiveContainer width="100%" height="100%">
          <LineChart data={data}>
            <CartesianGrid strokeDasharray="3 3" />
            <XAxis
              dataKey="age"
              tick={{ fontSize: font.tick(11) }}
              label={{ value: 'Age', position: 'insideBottom', offset: -2 }}
            />
            <YAxis
              tickFormatter={cumulativeText}
              width={font.yWidth(72)}
              tick={{ fontSize: font.tick(11) }}
              label={{ value: 'Cumulative SS', angle: -90, position: 'insideLeft', style: { textAnchor: 'middle' } }}
            />
            <Tooltip formatter={(v) => wholeDollars(Number(v))} labelFormatter={(l) => `Age ${l}`} />
            <Legend iconSize={10} wrapperStyle={{ fontSize: font.legend(11) }} />
            <ReferenceLine x={end} strokeDasharray="4 4" label={`Age ${end}`} />
            {CHART_CLAIM_AGES.map((c) => (
              <Line
                key={c.age}
                dataKey={`c${c.age}`}
                name={`Claim at ${c.age}`}
                stroke={c.colour}
                dot={false}
                isAnimationActive={false}
              />
            ))}
          </LineChart>
        </ResponsiveContainer>
      </div>
      <p className="m-0 text-xs text-slate-600">
        Each line is the running total of SS benefits received from a given claim age, escalated at the plan&apos;s SS
        COLA ({(cola * 100).toFixed(2)}%/yr). Lines cross at break-even ages — claim later wins beyond those crossings,
        claim earlier wins before. Change &quot;Project through age&quot; above to see where the totals stand at another
        age.
      </p>
    </div>
  );
}

function DetailTable({
  pia,
  fra,
  cola,
  ageToday,
  endAge,
}: {
  pia: number;
  fra: number;
  cola: number;
  ageToday: number;
  endAge: number;
}) {
  const core = useCore();
  const [selected, setSelected] = useState(67);
  const rows = useMemo(
    () => claimAgeDetailRows(core, { pia, fra, cola, endAge, selectedAge: selected, ageToday }),
    [core, pia, fra, cola, endAge, selected, ageToday],
  );
  return (
    <div className="space-y-2" data-testid="claim-detail-table">
      <div className="flex flex-wrap items-center gap-2">
        <span className="font-medium text-slate-800">Year-by-year detail — claim at {selected} vs. age 70</span>
        <label className="flex items-center gap-1 text-xs">
          Compare claim age:
          <select
            aria-label="Selected claim age for SS detail table"
            className="rounded border border-slate-300 px-1 py-0.5"
            value={selected}
            onChange={(e) => setSelected(Number(e.target.value))}
          >
            {[62, 63, 64, 65, 66, 67, 68, 69].map((a) => (
              <option key={a} value={a}>
                {a}
              </option>
            ))}
          </select>
        </label>
      </div>
      <div className="max-h-80 overflow-auto">
        <table className="w-full text-xs">
          <thead>
            <tr className="text-slate-500">
              {[
                'Age',
                `Monthly @ ${selected}`,
                `Annual @ ${selected}`,
                `Cum @ ${selected}`,
                'Monthly @ 70',
                'Annual @ 70',
                'Cum @ 70',
                'Δ Cum',
              ].map((h) => (
                <th key={h} className="sticky top-0 bg-white py-1 pr-2 text-right font-medium first:text-left">
                  {h}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {rows.map((r) => {
              const delta = r.age70Cumulative - r.selectedCumulative;
              const before70 = r.age < 70;
              return (
                <tr
                  key={r.age}
                  className={`border-t border-slate-100 ${r.isCrossover ? 'bg-green-50' : ''}`}
                  data-crossover={r.isCrossover || undefined}
                >
                  <td className="py-0.5 pr-2">
                    {r.age}
                    {r.isCrossover && (
                      <HoverTip text="Break-even: claiming at 70 catches up here.">
                        <span className="ml-1 rounded-full bg-green-100 px-1.5 text-green-800">Break-even</span>
                      </HoverTip>
                    )}
                  </td>
                  <td className="py-0.5 pr-2 text-right tabular-nums">{compactBalance(r.selectedMonthly)}</td>
                  <td className="py-0.5 pr-2 text-right tabular-nums">{compactBalance(r.selectedAnnual)}</td>
                  <td className="py-0.5 pr-2 text-right tabular-nums">{compactBalance(r.selectedCumulative)}</td>
                  <td className="py-0.5 pr-2 text-right tabular-nums">
                    {before70 ? <span className="text-slate-300">—</span> : compactBalance(r.age70Monthly)}
                  </td>
                  <td className="py-0.5 pr-2 text-right tabular-nums">
                    {before70 ? <span className="text-slate-300">—</span> : compactBalance(r.age70Annual)}
                  </td>
                  <td className="py-0.5 pr-2 text-right tabular-nums">{compactBalance(r.age70Cumulative)}</td>
                  <td
                    className={`py-0.5 pr-2 text-right tabular-nums ${delta >= 0 ? 'text-green-700' : 'text-red-700'}`}
                  >
                    {delta >= 0 ? '+' : ''}
                    {compactBalance(delta)}
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      </div>
      <p className="m-0 text-xs text-slate-600">
        Highlighted row = break-even point. After this age, claiming at 70 yields a higher lifetime total. Δ Cum =
        age-70 lifetime total minus claim-at-{selected} lifetime total.
      </p>
    </div>
  );
}

/** The research disclosure's tools for one record with a PIA above 0. */
export function ClaimResearchTools({
  plan,
  record,
  gridMonth,
}: {
  plan: Plan;
  record: RecurringIncome;
  gridMonth: number | undefined;
}) {
  const core = useCore();
  const { refData } = usePlanStore();
  const pia = record.ssaPia ?? 0;
  const person = personOf(plan, record);
  const birthYear = birthYearOf(plan, record);
  const fra = fraOf(core, plan, record);
  const claim = streamClaimAge(record);
  const ageToday = birthYear === null ? 62 : currentYear - birthYear;
  const cola = useMemo(() => socialSecurityColaNow(core, plan), [core, plan]);
  const personId = person && (person.id === 'primary' || person.id === 'spouse') ? person.id : null;
  const defaultEnd = useMemo(
    () => defaultProjectionEndAge(core, plan, personId, withNamedRefData(core, { refData, currentYear })),
    [core, plan, personId, refData],
  );
  const table = useMemo(() => core.call<{ rows: TableRow[] }>('claimAgeTable', { pia, fra }).rows, [core, pia, fra]);
  const ssBest = useMemo(
    () =>
      core.call<{ recommendedAge: number }>('bestClaimAgeByCumulative', {
        pia,
        fra,
        cola,
        endAge: defaultEnd.age,
        colaFromAge: Math.max(62, ageToday),
      }).recommendedAge,
    [core, pia, fra, cola, defaultEnd.age, ageToday],
  );
  if (!(pia > 0)) return null;
  return (
    <div className="space-y-4">
      <ClaimAgePlanComparison
        plan={plan}
        record={record}
        fra={fra}
        birthYear={birthYear}
        gridMonth={gridMonth}
        ssDollarsBest={{ age: ssBest, endAge: defaultEnd.age }}
      />
      <BenefitTable plan={plan} record={record} rows={table} claim={claim} birthYear={birthYear} fra={fra} />
      <CumulativeChart pia={pia} fra={fra} cola={cola} ageToday={ageToday} defaultEnd={defaultEnd} />
      <DetailTable pia={pia} fra={fra} cola={cola} ageToday={ageToday} endAge={defaultEnd.age} />
    </div>
  );
}

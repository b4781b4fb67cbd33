// An estimate of a record's PIA from earnings, for a household without its SSA
// statement: one flat average over a career, or a career of distinct periods. The
// AIME, the bend points and the wage-indexing are the core's (`estimatePiaFromAverage`,
// `piaFromEarningsRecord`); "Apply as PIA" writes the estimate into the record.
import { useMemo, useState } from 'react';
import { Button, HoverTip, NumericInput, PercentInput } from '../../components';
import type { Plan, RecurringIncome } from '../../core/generated/plan';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { birthYearOf, personOf, wholeDollars, withRecord } from './claimRoom';

interface Period {
  years: number;
  annualEarnings: number;
}

interface Estimate {
  pia: number;
  aime: number;
  countedYears: number;
  excludedYears?: number;
  wasCapped: boolean;
}

/** Each period's ages: from the start age plus the earlier periods' years (negative years count as 0). */
export function periodAges(startAge: number, periods: Period[]): Array<{ from: number; to: number }> {
  let at = startAge;
  return periods.map((p) => {
    const from = at;
    at += Math.max(0, p.years);
    return { from, to: at };
  });
}

const FIELD = 'w-28 rounded-md border border-slate-300 px-2 py-1 text-sm';

/** The first year of covered pay, 14 to 70; clearing it gives 14. */
function StartAgeField({ value, onChange, line }: { value: number; onChange: (v: number) => void; line?: string }) {
  return (
    <label className="flex flex-col gap-1 text-xs text-slate-600">
      Age you started working
      <NumericInput
        aria-label="Age you started working"
        className={FIELD}
        value={value}
        min={14}
        max={70}
        decimals={0}
        nullable={false}
        onChange={(v) => onChange(v ?? 14)}
      />
      {line && <span>{line}</span>}
    </label>
  );
}

export function PiaEstimator({ plan, record }: { plan: Plan; record: RecurringIncome }) {
  const core = useCore();
  const { updatePlan, refData } = usePlanStore();
  const [open, setOpen] = useState(false);
  const [mode, setMode] = useState<'simple' | 'detailed'>('simple');
  const [average, setAverage] = useState<number | null>(null);
  const [startAge, setStartAge] = useState(22);
  const [stopAge, setStopAge] = useState(67);
  const [periods, setPeriods] = useState<Period[]>([
    { years: 13, annualEarnings: 35000 },
    { years: 22, annualEarnings: 75000 },
  ]);
  const [indexed, setIndexed] = useState(false);
  const params = useMemo(
    () =>
      core.call<{ year: number; bendFirst: number; bendSecond: number; wageBase: number }>('ssParametersFromRefData', {
        refData,
      }),
    [core, refData],
  );
  const defaultGrowth = useMemo(
    () =>
      core.call<{ defaultFutureGrowthRate: number | null }>('awiSeriesFromRefData', { refData })
        .defaultFutureGrowthRate ?? 0.035,
    [core, refData],
  );
  const [growth, setGrowth] = useState<number | null>(null);
  const person = personOf(plan, record);
  const name = person?.name;
  const birthYear = birthYearOf(plan, record);
  const ageToday = birthYear === null ? null : currentYear - birthYear;
  const indexing =
    indexed && birthYear !== null
      ? { startYear: birthYear + startAge, birthYear, futureAwiGrowthRate: growth ?? defaultGrowth }
      : undefined;
  const options = {
    bendFirst: params.bendFirst,
    bendSecond: params.bendSecond,
    wageBase: params.wageBase,
    ...(indexing ? { indexing } : {}),
  };
  const yearsWorked = Math.max(0, stopAge - startAge);
  const totalYears = periods.reduce((t, p) => t + Math.max(0, p.years), 0);
  const estimate: Estimate | null = (() => {
    if (mode === 'simple') {
      if (!((average ?? 0) > 0) || !(yearsWorked > 0)) return null;
      return core.call<Estimate>('estimatePiaFromAverage', {
        avgAnnualEarnings: average ?? 0,
        yearsWorked,
        ...options,
      });
    }
    if (!periods.some((p) => p.years > 0 && p.annualEarnings > 0)) return null;
    return core.call<Estimate>('piaFromEarningsRecord', {
      entries: periods.filter((p) => p.years > 0),
      options,
    });
  })();
  const ages = periodAges(startAge, periods);
  const toggle = () => setOpen(!open);
  return (
    <div className="rounded-md border border-slate-200 text-sm" data-testid="pia-estimator">
      <div
        role="button"
        tabIndex={0}
        data-training-id="training-pia-calculator-toggle"
        className="cursor-pointer p-3 font-medium text-slate-800"
        onClick={toggle}
        onKeyDown={(e) => {
          if (e.key === 'Enter' || e.key === ' ') {
            e.preventDefault();
            toggle();
          }
        }}
      >
        {open ? '▼' : '▶'} Don&apos;t have your PIA? Estimate it from your earnings
      </div>
      {open && (
        <div className="space-y-3 border-t border-slate-200 p-3">
          <div className="flex gap-2" role="tablist">
            {(
              [
                ['simple', 'Simple', 'One flat average earnings figure for your whole career'],
                [
                  'detailed',
                  'Detailed',
                  'A career built from distinct earnings periods — a low start, a raise, a wind-down',
                ],
              ] as const
            ).map(([value, label, title]) => (
              <button
                key={value}
                type="button"
                role="tab"
                title={title}
                aria-selected={mode === value}
                onClick={() => setMode(value)}
                className={`rounded-md border px-3 py-1 text-xs ${mode === value ? 'border-emerald-700 bg-emerald-700 text-white' : 'border-slate-300 bg-white'}`}
              >
                {label}
              </button>
            ))}
          </div>
          <label className="flex flex-wrap items-center gap-2 text-xs">
            <input
              type="checkbox"
              data-training-id="training-pia-awi-checkbox"
              checked={indexed}
              disabled={birthYear === null}
              onChange={(e) => setIndexed(e.target.checked)}
            />
            <span>
              Apply real{' '}
              <HoverTip text="SSA indexes each year's earnings to the national average wage index of the year the worker turns 60, so early pay counts in today's terms.">
                <span className="underline decoration-dotted">wage-indexing</span>
              </HoverTip>{' '}
              (uses SSA&apos;s actual wage-index history instead of today&apos;s dollars)
              {birthYear === null && ' — needs a birth date on the Individuals screen'}
            </span>
          </label>
          {indexed && (
            <label className="flex items-center gap-2 text-xs">
              Future wage growth assumption:
              <PercentInput
                aria-label="Future wage growth assumption"
                className="w-16 rounded-md border border-slate-300 px-2 py-1"
                value={growth ?? defaultGrowth}
                min={0}
                max={10}
                decimals={1}
                onChange={(v) => setGrowth(v)}
              />
              %/yr
            </label>
          )}
          {mode === 'simple' ? (
            <div className="space-y-2">
              <p className="m-0 text-xs text-slate-600">
                Social Security averages your highest 35 years of covered earnings; with fewer years of work the missing
                years count as zero and lower the PIA.
              </p>
              <div className="flex flex-wrap items-start gap-3">
                <label className="flex flex-col gap-1 text-xs text-slate-600">
                  Avg. annual earnings (today&apos;s $)
                  <NumericInput
                    aria-label="Avg. annual earnings"
                    className={FIELD}
                    placeholder="e.g. 90,000"
                    value={average}
                    min={0}
                    step={1000}
                    onChange={setAverage}
                  />
                  <span>
                    SS-covered pay, capped at the {params.year} wage base of {wholeDollars(params.wageBase)}.
                  </span>
                </label>
                <StartAgeField value={startAge} onChange={setStartAge} line="First year with SS-covered pay." />
                <label className="flex flex-col gap-1 text-xs text-slate-600">
                  Age you&apos;ll stop working
                  <NumericInput
                    aria-label="Age you'll stop working"
                    className={FIELD}
                    value={stopAge}
                    min={startAge}
                    max={80}
                    decimals={0}
                    nullable={false}
                    onChange={(v) => setStopAge(v ?? startAge)}
                  />
                  <span>
                    {ageToday !== null && `${name || 'This person'} is ${ageToday} today. `}
                    {yearsWorked} years of work.
                  </span>
                </label>
              </div>
            </div>
          ) : (
            <div className="space-y-2">
              <p className="m-0 text-xs text-slate-600">
                The highest 35 years across all periods count; lower-earning years beyond 35 drop out.
              </p>
              <StartAgeField value={startAge} onChange={setStartAge} />
              {periods.map((p, k) => (
                <div key={k} className="flex flex-wrap items-end gap-2 text-xs text-slate-600" data-period={k}>
                  <label className="flex flex-col gap-1">
                    Years
                    <NumericInput
                      aria-label={`Years of period ${k + 1}`}
                      className="w-16 rounded-md border border-slate-300 px-2 py-1 text-sm"
                      value={p.years}
                      min={0}
                      max={60}
                      decimals={0}
                      nullable={false}
                      onChange={(v) => setPeriods(periods.map((q, i) => (i === k ? { ...q, years: v ?? 0 } : q)))}
                    />
                  </label>
                  <label className="flex flex-col gap-1">
                    Avg. annual earnings (today&apos;s $)
                    <NumericInput
                      aria-label={`Earnings of period ${k + 1}`}
                      className={FIELD}
                      placeholder="e.g. 50,000"
                      value={p.annualEarnings}
                      min={0}
                      step={1000}
                      nullable={false}
                      onChange={(v) =>
                        setPeriods(periods.map((q, i) => (i === k ? { ...q, annualEarnings: v ?? 0 } : q)))
                      }
                    />
                  </label>
                  {p.years > 0 && (
                    <span className="pb-1.5">
                      Age {ages[k].from}–{ages[k].to}
                    </span>
                  )}
                  {periods.length > 1 && (
                    <button
                      type="button"
                      title="Remove period"
                      className="pb-1.5 text-slate-500"
                      onClick={() => setPeriods(periods.filter((_, i) => i !== k))}
                    >
                      ✕
                    </button>
                  )}
                </div>
              ))}
              <button
                type="button"
                className="text-xs text-blue-700"
                onClick={() => setPeriods([...periods, { years: 5, annualEarnings: 50000 }])}
              >
                + Add earnings period
              </button>
              <p className="m-0 text-xs text-slate-600">
                {totalYears} total years of work
                {ageToday !== null && ` — ${name || 'this person'} is ${ageToday} today`}, through age{' '}
                {startAge + totalYears}.
              </p>
            </div>
          )}
          {estimate && (
            <div className="space-y-1 rounded-md border border-green-200 bg-green-50 p-3" data-testid="pia-estimate">
              <div>
                {estimate.countedYears} of 35 years counted
                {estimate.countedYears < 35 && (
                  <span className="text-amber-800">
                    {' '}
                    — {35 - estimate.countedYears} zero years drag the average down
                  </span>
                )}
                {mode === 'detailed' &&
                  (estimate.excludedYears ?? 0) > 0 &&
                  ` (${estimate.excludedYears} lower-earning ${estimate.excludedYears === 1 ? 'year' : 'years'} excluded — not among the top 35)`}
              </div>
              <div>
                AIME: {wholeDollars(estimate.aime)}/mo{estimate.wasCapped && ' (earnings capped at the wage base)'}
              </div>
              <div>
                <strong className="text-green-800">Estimated PIA: {wholeDollars(estimate.pia)}/mo</strong> (today&apos;s
                $, at FRA)
              </div>
              <Button
                size="sm"
                onClick={() =>
                  updatePlan((p) => withRecord(p, record.id, (r) => ({ ...r, ssaPia: Math.round(estimate.pia) })))
                }
              >
                Apply as PIA
              </Button>
            </div>
          )}
          <p className="m-0 text-xs text-slate-500">
            Estimate only. It assumes {mode === 'simple' ? 'level earnings' : 'level earnings within each period'}
            {indexing
              ? ` in each year's own dollars, wage-indexed using SSA's real historical index — years beyond ${params.year - 2} are projected using the growth rate above, a forward-looking assumption, not a published fact.`
              : " in today's dollars (no wage-indexing applied — check the box above for SSA's real methodology)."}{' '}
            {params.year} bend points apply either way; a real career doesn&apos;t move in perfectly flat steps, so this
            is directional. The estimated benefit at full retirement age on your SSA statement (ssa.gov/myaccount) is
            the authoritative number.
          </p>
        </div>
      )}
    </div>
  );
}

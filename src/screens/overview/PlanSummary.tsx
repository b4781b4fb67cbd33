// The summary view's parts beyond the year's boxes: the plan's outcome line, the year's
// six tiles as links to their screens, the survivor line, the whole plan in five
// figures and the family and legacy panel. Every figure is the core's.
import { useMemo } from 'react';
import { Link } from 'react-router';
import { formatRatePercent } from '../../components';
import { logError } from '../../app/diagnostics';
import { depletionYear, overviewFigures } from '../../core/health';
import type { Plan } from '../../core/generated/plan';
import type { YearResult } from '../../core/generated/projection';
import type { YearView } from '../../core/reports';
import { useCore } from '../../state/core';
import { FamilyLegacySummary } from '../household/FamilyLegacySummary';
import type { MoneyText } from './YearMap';

export function OutcomeLine({
  plan,
  lastYear,
  currentYear,
}: {
  plan: Plan;
  lastYear: number | null;
  currentYear: number;
}) {
  const core = useCore();
  const short = useMemo(() => {
    try {
      return depletionYear(core, plan, currentYear);
    } catch (e) {
      logError('ZazEraz.depletionYear', e);
      return null;
    }
  }, [core, plan, currentYear]);
  if (short === null && lastYear === null) return null;
  return (
    <p className="m-0 text-sm text-slate-700" data-testid="zazeraz-outcome-line">
      {short !== null
        ? `On these figures the money runs short in ${short}.`
        : `The money lasts the whole plan, through ${lastYear}.`}{' '}
      <Link to="/on-track" className="text-teal-700 hover:underline">
        What this rests on →
      </Link>{' '}
      <Link to="/projection" className="text-teal-700 hover:underline">
        Year by year →
      </Link>
    </p>
  );
}

/** The year's six tiles, each opening its box's screen. */
export function YearTiles({ view, money, reinvested }: { view: YearView; money: MoneyText; reinvested: number }) {
  const tiles = [
    {
      key: 'income',
      label: 'Income',
      text: money.flow(view.income.total),
      to: view.income.route,
      hint: 'Everything that arrived this year',
    },
    {
      key: 'spending',
      label: 'Spending',
      text: money.flow(view.spending.total),
      to: view.spending.route,
      hint: 'What the household spent',
    },
    {
      key: 'withdrawals',
      label: 'From the portfolio',
      text: money.flow(view.withdrawals.total),
      to: view.withdrawals.route,
      hint: 'What the accounts had to cover',
    },
    {
      key: 'taxes',
      label: 'Taxes',
      text: money.flow(view.taxes.total),
      to: view.taxes.route,
      hint: "This year's tax bill",
    },
    {
      key: 'reinvested',
      label: 'Put back, unspent',
      text: money.flow(reinvested),
      to: '/assets',
      hint: 'Required withdrawals beyond the year’s need, reinvested',
    },
    {
      key: 'netWorth',
      label: 'Net worth',
      text: money.whole(view.assets.total - view.liabilities.total),
      to: '/assets',
      hint: 'What is held, less what is owed, at year end',
    },
  ];
  return (
    <section>
      <h2 className="m-0 mb-2 text-base font-semibold">This year — {view.year}</h2>
      <div className="grid grid-cols-2 gap-3 md:grid-cols-3 lg:grid-cols-6">
        {tiles.map((t) => (
          <Link
            key={t.key}
            to={t.to}
            aria-label={`${t.label} — ${t.hint}`}
            title={`${t.hint} — open ${t.label}`}
            className="rounded-lg border border-slate-200 bg-white p-3 hover:border-teal-400"
            data-testid={`zazeraz-tile-${t.key}`}
          >
            <div className="text-xs text-slate-500">{t.label}</div>
            <div className="text-lg font-semibold text-slate-900" data-testid="zazeraz-tile-value">
              {t.text}
            </div>
          </Link>
        ))}
      </div>
    </section>
  );
}

/** "If only one of you were here": the year's income without each person, for a couple. */
export function SurvivorLine({ plan, year }: { plan: Plan; year: YearResult }) {
  const r = year.survivorIncomeRatio;
  if (plan.individuals.length !== 2 || !r || r.ifPrimaryDies === null || r.ifSpouseDies === null) return null;
  const pct = (v: number) => formatRatePercent(v, 0);
  return (
    <p className="m-0 text-sm text-slate-700" data-testid="zazeraz-survivor-line">
      If only one of you were here in {year.year}: without {plan.individuals[0].name}, {pct(r.ifPrimaryDies)} of the
      year’s income; without {plan.individuals[1].name}, {pct(r.ifSpouseDies)}.{' '}
      <Link
        to="/survivor-protection"
        className="text-teal-700 hover:underline"
        title="Income only — taxes and the rest are Survivor Protection's answer."
      >
        Survivor Protection’s answer →
      </Link>
    </p>
  );
}

/** "This plan — every year together": five whole-plan figures, then the family and legacy panel. */
export function WholePlan({
  plan,
  currentYear,
  todayDollars,
  rounded,
}: {
  plan: Plan;
  currentYear: number;
  todayDollars: boolean;
  rounded: (v: number) => string;
}) {
  const core = useCore();
  const figures = useMemo(() => {
    try {
      return overviewFigures(core, plan, currentYear, todayDollars ? currentYear : undefined);
    } catch (e) {
      logError('ZazEraz.overviewFigures', e);
      return null;
    }
  }, [core, plan, currentYear, todayDollars]);
  return (
    <>
      {figures && (
        <section>
          <h2 className="m-0 mb-2 text-base font-semibold">This plan — every year together</h2>
          <div className="grid grid-cols-2 gap-3 md:grid-cols-5" data-testid="zazeraz-whole-plan">
            <Figure label="Starting investments" value={rounded(figures.startingInvestments)} hint="Today" />
            <Figure
              label="Peak net worth"
              value={rounded(figures.peakNetWorth.value)}
              hint={`In ${figures.peakNetWorth.year}`}
            />
            <Figure
              label="Terminal balance"
              value={rounded(figures.terminalBalance.value)}
              hint={`End of ${figures.terminalBalance.year}`}
            />
            {/* The core writes an infinite ratio (nothing left to spend) as null. */}
            <Figure
              label="Funded ratio"
              labelTip="Assets now against everything still to be spent"
              value={figures.fundedRatio === null ? '∞' : `${figures.fundedRatio.toFixed(2)}×`}
              hint="Assets vs. spending ahead"
            />
            <Figure label="Total taxes paid" value={rounded(figures.totalTaxes)} hint="Whole plan" />
          </div>
        </section>
      )}
      <FamilyLegacySummary plan={plan} />
    </>
  );
}

function Figure({ label, value, hint, labelTip }: { label: string; value: string; hint: string; labelTip?: string }) {
  return (
    <div className="rounded-lg border border-slate-200 bg-white p-3">
      <div className="text-xs text-slate-500" title={labelTip}>
        {label}
      </div>
      <div className="text-lg font-semibold text-slate-900">{value}</div>
      <div className="text-xs text-slate-500">{hint}</div>
    </div>
  );
}

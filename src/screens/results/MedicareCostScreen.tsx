// Medicare cost: what Medicare costs the household over the plan and which part of it
// income decisions can still change. Every figure is the core's
// (`summarizeMedicareCost`); this screen chooses a view and draws it.
import { useMemo, useState, type ReactNode } from 'react';
import { Link, useSearchParams } from 'react-router';
import { CommonScreenHeader, EntryViewControls, LearnMore, SectionPanel, SegmentedToggle } from '../../components';
import { logError } from '../../app/diagnostics';
import { summarizeMedicareCost, type MedicareCostSummary, type MedicareCostYear } from '../../core/reports';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { formatCurrency } from './format';

type View = 'decision' | 'timing' | 'room';
const VIEWS: Array<{ value: View; label: string }> = [
  { value: 'decision', label: 'Decision' },
  { value: 'timing', label: 'Income and premium timing' },
  { value: 'room', label: 'Tier room' },
];
/** The room view lists at most this many years in each list. */
export const ROOM_LIST_LIMIT = 5;

const LINK = 'text-teal-700 hover:underline';
const TONES = { accent: 'text-amber-700', warn: 'text-slate-500', neutral: 'text-slate-900' } as const;

function Figure({
  label,
  value,
  line,
  tone,
}: {
  label: string;
  value: string;
  line: string;
  tone: keyof typeof TONES;
}) {
  return (
    <div className="rounded-lg border border-slate-200 p-3" data-medicare-figure={label}>
      <div className="text-xs text-slate-500">{label}</div>
      <div className={`mt-1 text-2xl font-semibold tabular-nums ${TONES[tone]}`}>{value}</div>
      <div className="mt-1 text-xs text-slate-600">{line}</div>
    </div>
  );
}

function DecisionView({ s }: { s: MedicareCostSummary }) {
  const next = s.yearsWithRoom[0];
  return (
    <SectionPanel
      title="Medicare in this plan"
      data-training-id="training-medicare-cost-headline"
      hint={`${s.firstYear} to ${s.lastYear}; premiums are fixed by coverage, while surcharges follow income from two years earlier.`}
    >
      <div className="grid gap-3 sm:grid-cols-3">
        <Figure
          label="Total coverage cost"
          value={
            s.premiumsModeled
              ? formatCurrency(s.lifetimeStandardPremiums + s.lifetimeSurcharge)
              : `${formatCurrency(s.lifetimeSurcharge)}+`
          }
          line={
            s.premiumsModeled
              ? `${formatCurrency(s.lifetimeStandardPremiums)} in recorded premiums plus income surcharges`
              : 'Surcharge only; recorded medical premiums are not entered'
          }
          tone={s.premiumsModeled ? 'neutral' : 'warn'}
        />
        <Figure
          label="Income-driven surcharge"
          value={formatCurrency(s.lifetimeSurcharge)}
          line={
            s.lifetimeSurcharge > 0
              ? 'The part of Medicare costs that income decisions can change'
              : 'This plan does not cross a surcharge threshold'
          }
          tone={s.lifetimeSurcharge > 0 ? 'accent' : 'neutral'}
        />
        <Figure
          label="Next tier boundary"
          value={next ? formatCurrency(next.headroom ?? NaN) : 'No nearby tier'}
          line={
            next
              ? `Room before the next tier in ${next.causedByYear}; crossing adds about ${formatCurrency(next.costOfCrossing ?? NaN)} per enrollee in ${next.year}`
              : 'No future income year is close to a higher tier'
          }
          tone={next ? 'accent' : 'neutral'}
        />
      </div>
      {!s.premiumsModeled && (
        <p className="m-0 mt-3 text-sm text-slate-700">
          <strong>This total is only the surcharge half</strong> — your{' '}
          <Link to="/medical" className={LINK}>
            Medical
          </Link>{' '}
          screen has no Part B/D or supplement premiums, so the standard premium is missing, not zero. Enter them and
          this figure becomes the real one.
        </p>
      )}
    </SectionPanel>
  );
}

function TwoYearLag() {
  return (
    <LearnMore title="The two-year lag, stated once and clearly">
      <p>
        Each year&apos;s Medicare premium is set from the tax return filed two years earlier. That is how the rule
        works, not a quirk of this plan.
      </p>
      <p>
        So the years still open are further out than they feel: this year&apos;s income sets the premium two years from
        now.
      </p>
      <p>
        A fall in income for one of Social Security&apos;s life-changing reasons (retirement, a spouse&apos;s death and
        the like) can be appealed with form SSA-44, decided by Social Security and filed when the event happens. A
        chosen Roth conversion is not such a reason.
      </p>
      <p>
        The first years after retiring are often billed on a full salary. Plan Health names that year and its amount
        when it finds it, and the projection charges the surcharge in full.
      </p>
    </LearnMore>
  );
}

function TimingView({ s }: { s: MedicareCostSummary }) {
  const [collapsed, setCollapsed] = useState(true);
  const settled = s.years.filter((y) => y.settled).length;
  return (
    <SectionPanel
      id="medicare-cost-year-by-year"
      title="Your income then, your premium later"
      data-training-id="training-medicare-cost-pairing"
      hint="Each row pairs the year whose income set a tier with the year the bill arrives."
      help={<TwoYearLag />}
      collapsed={collapsed}
      onToggleCollapse={() => setCollapsed(!collapsed)}
    >
      <table className="w-full text-sm" data-testid="medicare-cost-rows">
        <thead>
          <tr className="text-left text-xs text-slate-500">
            <th scope="col">Income in</th>
            <th scope="col">That year&apos;s MAGI</th>
            <th scope="col">Sets the premium in</th>
            <th scope="col">Tier</th>
            <th scope="col">Surcharge</th>
            <th scope="col">Still changeable?</th>
          </tr>
        </thead>
        <tbody>
          {s.years.map((y) => (
            <tr key={y.year} className={y.surchargeAnnual > 0 ? 'bg-amber-50' : ''} data-premium-year={y.year}>
              <td>{y.causedByYear ?? '—'}</td>
              <td className="tabular-nums">{y.causedByMagi !== null ? formatCurrency(y.causedByMagi) : '—'}</td>
              <td>{y.year}</td>
              <td>{y.tier ?? '—'}</td>
              <td className={`tabular-nums ${y.surchargeAnnual > 0 ? 'text-amber-700' : ''}`}>
                {y.surchargeAnnual > 0 ? formatCurrency(y.surchargeAnnual) : '—'}
              </td>
              <td className={y.settled ? 'text-slate-500' : 'text-emerald-700'}>{y.settled ? 'settled' : 'open'}</td>
            </tr>
          ))}
        </tbody>
      </table>
      {settled > 0 && (
        <p className="m-0 mt-2 text-sm text-slate-600">
          <strong>{settled}</strong> {settled === 1 ? 'premium year is' : 'premium years are'} settled — their income
          has already happened. Shown so the total is honest, not because they are actionable.
        </p>
      )}
    </SectionPanel>
  );
}

function CliffNotSlope() {
  return (
    <LearnMore title="Why a threshold is a cliff and not a slope">
      <p>
        Crossing a threshold by one dollar moves the whole year into the next tier: there is no phase-in. In a couple
        each person on Medicare pays the surcharge, so one income decision is charged twice.
      </p>
      <p>
        Room is best spent by choice — on a conversion, a realised gain or a withdrawal — and only future years can
        change.
      </p>
    </LearnMore>
  );
}

function RoomItem({ y, kind }: { y: MedicareCostYear; kind: 'cross' | 'drop' }) {
  return kind === 'cross' ? (
    <li>
      {y.causedByYear} — about <strong>{formatCurrency(y.headroom ?? NaN)}</strong> below the next tier; crossing adds
      about <strong>{formatCurrency(y.costOfCrossing ?? NaN)}</strong> per enrollee in {y.year}.
    </li>
  ) : (
    <li>
      {y.causedByYear} — about <strong>{formatCurrency(y.overageIntoTier ?? NaN)}</strong> above its tier&apos;s floor;
      trimming under saves about <strong>{formatCurrency(y.savingFromDropping ?? NaN)}</strong> per enrollee in {y.year}
      .
    </li>
  );
}

function RoomView({ s }: { s: MedicareCostSummary }) {
  const cross = s.yearsWithRoom.slice(0, ROOM_LIST_LIMIT);
  const drop = s.yearsWithTrimRoom.slice(0, ROOM_LIST_LIMIT);
  if (cross.length === 0 && drop.length === 0)
    return (
      <SectionPanel title="Where the room is" help={<CliffNotSlope />}>
        <p className="m-0 text-sm text-slate-700">
          No future year sits close enough to a threshold for a small income change to matter, on this plan&apos;s
          projection.
        </p>
      </SectionPanel>
    );
  return (
    <SectionPanel
      title="Where the room is"
      data-training-id="training-medicare-cost-room"
      hint="Future years only — the ones whose income hasn't happened yet."
      help={<CliffNotSlope />}
    >
      {cross.length > 0 && (
        <>
          <h3 className="m-0 text-sm font-semibold text-slate-800">Closest to crossing into a higher tier</h3>
          <ul className="mt-1 mb-3 text-sm text-slate-700" data-testid="medicare-room-cross">
            {cross.map((y) => (
              <RoomItem key={y.year} y={y} kind="cross" />
            ))}
          </ul>
        </>
      )}
      {drop.length > 0 && (
        <>
          <h3 className="m-0 text-sm font-semibold text-slate-800">Closest to dropping a tier</h3>
          <ul className="mt-1 mb-3 text-sm text-slate-700" data-testid="medicare-room-drop">
            {drop.map((y) => (
              <RoomItem key={y.year} y={y} kind="drop" />
            ))}
          </ul>
        </>
      )}
      <p className="m-0 text-sm text-slate-600">
        <strong>This screen doesn&apos;t change anything.</strong> Act on the room via{' '}
        <Link to="/roth-conversion" className={LINK}>
          Roth Conversion
        </Link>{' '}
        (fill-to-threshold strategy),{' '}
        <Link to="/withdrawal-strategy" className={LINK}>
          Withdrawal Strategy
        </Link>{' '}
        (the account a year draws from sets its MAGI), or{' '}
        <Link to="/taxes" className={LINK}>
          Taxes
        </Link>{' '}
        (gains harvesting). Far-year thresholds are today&apos;s table projected forward — treat them as directional.
      </p>
    </SectionPanel>
  );
}

function NobodyOnMedicare() {
  return (
    <div className="space-y-2 text-sm text-slate-700">
      <p className="m-0">Nobody in this plan reaches Medicare inside its horizon.</p>
      <p className="m-0">
        Medicare starts at 65. If that looks wrong, check the dates of birth on{' '}
        <Link to="/individuals" className={LINK}>
          Individuals
        </Link>{' '}
        and the horizon on{' '}
        <Link to="/settings#pa-horizon" className={LINK}>
          Plan model
        </Link>
        .
      </p>
    </div>
  );
}

export default function MedicareCostScreen() {
  const core = useCore();
  const { plan, refData, result } = usePlanStore();
  // A walkthrough may open the screen on a view by name (?view=timing).
  const [params] = useSearchParams();
  const [view, setView] = useState<View>(() => {
    const asked = params.get('view');
    return VIEWS.find((v) => v.value === asked)?.value ?? 'decision';
  });
  const summary = useMemo(() => {
    if (!result) return null;
    try {
      return summarizeMedicareCost(core, plan, currentYear);
    } catch (e) {
      logError('MedicareCostScreen.summarizeMedicareCost', e);
      return null;
    }
    // A new projection or reference data is read again.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [core, plan, refData, result]);
  const any = !!summary && summary.years.length > 0;
  let body: ReactNode = <NobodyOnMedicare />;
  if (any && summary) {
    if (view === 'timing') body = <TimingView s={summary} />;
    else if (view === 'room') body = <RoomView s={summary} />;
    else body = <DecisionView s={summary} />;
  }
  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader
        eyebrow="Medicare"
        heading={<span data-training-id="training-medicare-cost-heading">Medicare cost</span>}
        actions={
          <>
            {any && (
              <EntryViewControls
                displayControl={
                  <SegmentedToggle value={view} options={VIEWS} onChange={setView} aria-label="Medicare cost view" />
                }
              />
            )}
            <Link to="/medical" className={LINK}>
              Edit medical costs
            </Link>
          </>
        }
      />
      {body}
    </div>
  );
}

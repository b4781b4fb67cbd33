// Plan model: the plan-wide inputs every projection inherits — name, horizon, the
// modified AGI filed before retirement, the three rate schedules, the asset-class
// defaults and the advisory fee. Every change is a plan edit and re-projects.
import { useEffect, type ReactNode } from 'react';
import { Navigate, useLocation, useSearchParams } from 'react-router';
import {
  CommonScreenHeader,
  LearnMore,
  NumericInput,
  PercentInput,
  SectionPanel,
  useCollapsedSections,
} from '../../components';
import { useScrollToHash } from '../../components/useScrollToHash';
import type { Plan, RateSchedule } from '../../core/generated/plan';
import { usePlanStore } from '../../state/PlanProvider';
import { SavedFlag, useSavedFlash } from '../household/SavedFlag';
import { PriorMagiTable } from './PriorMagiTable';
import { RateScheduleEditor } from './RateScheduleEditor';
import {
  ASSET_CLASS_DEFAULT_RATES,
  ASSET_CLASS_DEFAULT_VOLATILITY,
  ASSET_CLASSES,
  constantRate,
  percentText,
  planEndYear,
  rateWarnings,
  realReturn,
  type AssetClass,
} from './planModel';

type Retirement = Plan['retirement'];

function Help({ title, children }: { title: string; children: ReactNode }) {
  return (
    <LearnMore title={title}>
      <div className="space-y-2 text-sm">{children}</div>
    </LearnMore>
  );
}

function birthYear(plan: Plan): number | null {
  const dob = plan.individuals[0]?.dateOfBirth;
  return dob ? Number(dob.slice(0, 4)) : null;
}

export default function PlanModelSettingsScreen() {
  const [params] = useSearchParams();
  const { hash } = useLocation();
  if (params.get('tab') === 'app') return <Navigate to={`/settings-app${hash}`} replace />;
  return <PlanModelSettings forceHorizonOpen={hash === '#pa-horizon'} />;
}

function PlanModelSettings({ forceHorizonOpen }: { forceHorizonOpen: boolean }) {
  useScrollToHash();
  const { plan, updatePlan, updatePlanCosmetic } = usePlanStore();
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const { saved, flash } = useSavedFlash(1500);
  const r = plan.retirement;
  const start = r.startYear;
  const horizon = r.horizonYears;
  const end = planEndYear(start, horizon);
  const born = birthYear(plan);

  const editRetirement = (fn: (r: Retirement) => Partial<Retirement>) => {
    updatePlan((p) => ({ ...p, retirement: { ...p.retirement, ...fn(p.retirement) } }));
    flash();
  };
  const setSchedule = (key: 'targetReturn' | 'inflation' | 'socialSecurityCola') => (s: RateSchedule) =>
    editRetirement(() => ({ [key]: s }));

  const panel = (key: string, open?: boolean) => ({
    collapsed: open ? false : isCollapsed(key, { defaultCollapsed: key !== 'settings-pre-retirement-magi' }),
    onToggleCollapse: () => toggleSection(key, { defaultCollapsed: key !== 'settings-pre-retirement-magi' }),
  });

  // The hash opens the horizon section once, as if the user had opened it.
  useEffect(() => {
    if (forceHorizonOpen && isCollapsed('settings-retirement-timeline', { defaultCollapsed: true }))
      toggleSection('settings-retirement-timeline', { defaultCollapsed: true });
    // Only on arrival with the hash.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [forceHorizonOpen]);

  const ror = constantRate(r.targetReturn);
  const real = realReturn(r.targetReturn, r.inflation);
  const warnings = rateWarnings(r.targetReturn, r.inflation);
  const stripRate = (label: string, s: RateSchedule) => {
    const c = constantRate(s);
    return (
      <span className={c === null ? 'rounded bg-amber-100 px-1' : ''}>
        {label}
        {c === null ? 'per-year' : percentText(c)}
      </span>
    );
  };

  const classField = (
    which: 'assetClassRates' | 'assetClassVolatility',
    defaults: Record<AssetClass, number>,
    max: number,
    noun: string,
  ) => (
    <div className="flex flex-wrap gap-4">
      {ASSET_CLASSES.map(({ key, label }) => (
        <label key={key} className="flex items-center gap-2 text-sm">
          {label}
          <PercentInput
            aria-label={`${label} default annual ${noun}`}
            value={r[which]?.[key] ?? defaults[key]}
            min={0}
            max={max}
            decimals={2}
            nullable={false}
            onChange={(v) =>
              v !== null && editRetirement((cur) => ({ [which]: { ...defaults, ...cur[which], [key]: v } }))
            }
            className="w-20 rounded border border-slate-300 px-1 py-0.5"
          />
          %
        </label>
      ))}
    </div>
  );

  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader
        eyebrow="Plan / Model settings"
        heading={<span data-training-id="training-settings-heading">Plan model</span>}
        question="How long does the plan run, and what economic assumptions does every projection inherit?"
        summary="Set the planning horizon, return, inflation, Social Security COLA, asset-class defaults, and plan-wide fees. These inputs affect results; application appearance and recovery settings do not live here."
        actions={<SavedFlag saved={saved} />}
        metrics={[
          { label: 'Retirement starts', value: start, detail: 'set on Individuals' },
          { label: 'Plan runs through', value: end, detail: `${horizon} modeled years` },
          {
            label: 'Target return',
            value: ror === null ? 'Scheduled' : percentText(ror),
            detail: ror === null ? 'varies by year' : 'nominal, per year',
          },
          {
            label: 'Real return',
            value: real === null ? 'Varies' : percentText(real),
            detail: 'return less inflation',
          },
        ]}
      />

      <SectionPanel
        title="Plan Name"
        {...panel('settings-plan-name')}
        help={
          <Help title="Naming a plan, and what actually changes numbers">
            <p>
              The name identifies this plan in the sidebar, on reports, in the recent-files list and wherever plans are
              compared. Changing it changes no figure.
            </p>
            <p>
              The assumptions further down this screen move every number the plan produces. The application’s appearance
              settings do not.
            </p>
          </Help>
        }
      >
        <input
          aria-label="Plan name"
          defaultValue={plan.meta.planName}
          key={plan.meta.planName}
          onBlur={(e) => {
            const name = e.currentTarget.value.trim();
            if (!name || name === plan.meta.planName) return;
            updatePlanCosmetic((p) => ({ ...p, meta: { ...p.meta, planName: name } }));
            flash();
          }}
          className="w-full max-w-md rounded border border-slate-300 px-2 py-1 text-sm"
        />
      </SectionPanel>

      <SectionPanel
        id="pa-horizon"
        title="Plan Horizon"
        data-training-id="training-settings-retirement-timeline"
        hint={`${horizon} years, ${start}–${end}`}
        {...panel('settings-retirement-timeline', forceHorizonOpen)}
        help={
          <Help title="How long the plan runs">
            <p>
              The horizon is how many years the simulation runs, starting in the retirement start year. Where it starts
              is set with the people, on Individuals.
            </p>
            <p>
              Everything that looks to the end of the plan depends on it: the charts, the readiness score, the bequest
              goal, whether a survivor year falls inside the plan, and the ages at which Medicare surcharges and
              required distributions begin.
            </p>
            <p>A horizon shorter than the lives it covers can make a plan look safer than it is.</p>
          </Help>
        }
      >
        <div className="flex flex-wrap items-center gap-3 text-sm">
          <label className="flex items-center gap-2">
            Horizon (years)
            <NumericInput
              aria-label="Plan horizon in years"
              value={horizon}
              min={1}
              max={60}
              step={1}
              decimals={0}
              nullable={false}
              onChange={(v) => v !== null && v !== horizon && editRetirement(() => ({ horizonYears: v }))}
              className="w-20 rounded border border-slate-300 px-1 py-0.5"
            />
          </label>
          <span>
            Plan runs through {end}
            {born !== null && ` (age ${end - born})`}
          </span>
        </div>
      </SectionPanel>

      <SectionPanel
        id="pa-prior-magi"
        title="Pre-Retirement MAGI History"
        hint="Optional. Seeds the IRMAA 2-year lookback."
        {...panel('settings-pre-retirement-magi')}
        help={
          <Help title="Modified AGI before retirement">
            <p>
              Medicare’s income-related surcharge for a year is set by the modified AGI on the return filed two years
              before. The first two retirement years therefore look back at returns filed before the plan starts.
            </p>
            <p>
              Without that history the engine takes those years’ MAGI as 0, which can under-state the first years’
              surcharges. Enter the amounts as filed from your last one or two returns (Form 1040 line 11, plus any
              tax-exempt interest).
            </p>
            <p>
              Rows for the retirement year or later are kept but ignored: the projection computes those years itself.
            </p>
          </Help>
        }
      >
        <PriorMagiTable
          rows={r.priorYearMagi}
          startYear={start}
          onChange={(rows) => editRetirement(() => ({ priorYearMagi: rows }))}
        />
      </SectionPanel>

      <SectionPanel
        id="pa-rates"
        title="Rate Assumptions"
        data-training-id="training-settings-rate-assumptions"
        hint={ror === null ? 'Target return per-year schedule' : `Target return ${percentText(ror)}`}
        {...panel('settings-rate-assumptions')}
        help={
          <Help title="Return, inflation and Social Security COLA">
            <p>
              The rate of return grows investments that have no rate of their own; inflation raises spending and costs
              entered in today’s dollars; the Social Security COLA raises benefits each year.
            </p>
            <p>
              These are nominal rates. The real return — return less inflation — is what buys more over time. Long-run
              values are commonly put at a few percent of inflation and a return a few points above it.
            </p>
            <p>
              Each can be one constant rate or a per-year schedule edited as segments: a rate that holds from a year
              until the next segment. For a temporary change without editing the plan, use the What-If Explorer’s
              levers; to stress the plan, try a lower return with higher inflation.
            </p>
          </Help>
        }
      >
        <div className="mb-3 flex flex-wrap items-center gap-3 text-sm" aria-label="Rate summary">
          <span>Real return: {real === null ? 'varies by year' : percentText(real)}</span>
          {stripRate('ROR: ', r.targetReturn)}
          {stripRate('Inflation: ', r.inflation)}
          {stripRate('SS COLA: ', r.socialSecurityCola)}
          {warnings.map((w) => (
            <span key={w} className="text-amber-700">
              ⚠ {w}
            </span>
          ))}
        </div>
        <p className="m-0 mb-2 text-xs font-semibold text-slate-600">Edit rates</p>
        <div className="space-y-3">
          <RateScheduleEditor
            label="Rate of Return"
            schedule={r.targetReturn}
            horizon={horizon}
            startYear={start}
            onChange={setSchedule('targetReturn')}
          />
          <RateScheduleEditor
            label="Inflation"
            schedule={r.inflation}
            horizon={horizon}
            startYear={start}
            onChange={setSchedule('inflation')}
            trainingId="training-settings-inflation-rate"
          />
          <RateScheduleEditor
            label="SS COLA"
            schedule={r.socialSecurityCola}
            horizon={horizon}
            startYear={start}
            onChange={setSchedule('socialSecurityCola')}
          />
        </div>
      </SectionPanel>

      <SectionPanel
        id="pa-asset-rates"
        title="Asset Class Default Rates"
        data-training-id="training-settings-asset-class-rates"
        hint="For allocation and glidepath accounts"
        {...panel('settings-asset-class-rates')}
        help={
          <Help title="Asset-class default returns">
            <p>
              These rates give the effective return of accounts that use an asset allocation or a glidepath. Accounts
              with a direct rate of return ignore them.
            </p>
          </Help>
        }
      >
        {classField('assetClassRates', ASSET_CLASS_DEFAULT_RATES, 20, 'return')}
      </SectionPanel>

      <SectionPanel
        id="pa-asset-volatility"
        title="Asset Class Default Volatility"
        data-training-id="training-settings-asset-class-volatility"
        hint="Monte Carlo 'Derive from accounts' only"
        {...panel('settings-asset-class-volatility')}
        help={
          <Help title="Asset-class default volatility">
            <p>Used only when the Monte Carlo standard deviation is set to derive from the accounts.</p>
          </Help>
        }
      >
        {classField('assetClassVolatility', ASSET_CLASS_DEFAULT_VOLATILITY, 50, 'volatility')}
      </SectionPanel>

      <SectionPanel
        id="pa-advisory-fee"
        title="Advisory / AUM Fee"
        data-training-id="training-settings-advisory-fee"
        hint="On top of each account's expense ratio"
        {...panel('settings-advisory-fee')}
        help={
          <Help title="Advisory fee">
            <p>
              A flat yearly fee subtracted from every investment account’s effective growth rate, on top of its own
              expense ratio. Blank or 0 means none.
            </p>
          </Help>
        }
      >
        <label className="flex items-center gap-2 text-sm">
          Advisory fee (%/yr)
          <PercentInput
            aria-label="Advisory fee percent per year"
            placeholder="—"
            value={r.advisoryFeeRate}
            min={0}
            max={5}
            decimals={2}
            onChange={(v) => editRetirement(() => ({ advisoryFeeRate: v }))}
            className="w-20 rounded border border-slate-300 px-1 py-0.5"
          />
        </label>
      </SectionPanel>
    </div>
  );
}

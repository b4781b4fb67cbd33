// The Taxes screen's "Tax adjustments" tab: a signpost to the Roth conversion workroom
// and four strategies the projection applies each year — qualified charitable
// distributions, a Social Security benefit cut, tax-loss and gains harvesting.
import { useState, type ReactNode } from 'react';
import { useLocation } from 'react-router';
import {
  BreadcrumbLink,
  CURRENT_YEAR,
  Icon,
  LearnMore,
  NumericInput,
  PercentInput,
  SectionPanel,
  useCollapsedSections,
} from '../../components';
import type { Plan } from '../../core/generated/plan';
import { usePlanStore } from '../../state/PlanProvider';
import { QCD_LIMIT_FALLBACK, qcdHouseholdLimit, taxStrategiesSummary } from './taxesModel';

const INPUT = 'rounded border border-slate-300 bg-white px-2 py-1 text-sm';
const STRATEGY_ANCHORS = ['#pa-qcd', '#pa-ss-reduction', '#pa-tlh', '#pa-gains-harvesting'];

type Retirement = Plan['retirement'];

function useRetirementEdit() {
  const { plan, updatePlan } = usePlanStore();
  const merge = <K extends 'qcd' | 'ssReduction' | 'taxLossHarvesting'>(key: K, patch: Partial<Retirement[K]>) =>
    updatePlan((p) => ({ ...p, retirement: { ...p.retirement, [key]: { ...p.retirement[key], ...patch } } }));
  return { plan, updatePlan, merge };
}

/**
 * A number field for a setting that always has a value: clearing it leaves the stored
 * value as it was, and the field shows it again.
 */
function KeptNumber({
  value,
  onChange,
  percent = false,
  ...rest
}: {
  value: number;
  onChange: (v: number) => void;
  percent?: boolean;
  'aria-label': string;
  min: number;
  max: number;
  step: number;
  decimals?: number;
  className?: string;
}) {
  const [round, setRound] = useState(0);
  const report = (v: number | null) => (v === null ? setRound((n) => n + 1) : onChange(v));
  return percent ? (
    <PercentInput key={round} {...rest} value={value} onChange={report} />
  ) : (
    <NumericInput key={round} {...rest} value={value} onChange={report} />
  );
}

// The switch is a real checkbox laid transparent over the drawn track, so it keeps
// the checkbox's keyboard and pointer behaviour.
function Toggle({ label, checked, onChange }: { label: string; checked: boolean; onChange: (on: boolean) => void }) {
  return (
    <label className="inline-flex cursor-pointer items-center gap-2 text-sm">
      <span
        className={`relative inline-block h-5 w-9 rounded-full transition-colors has-[:focus-visible]:ring-2 has-[:focus-visible]:ring-emerald-400 ${checked ? 'bg-emerald-600' : 'bg-slate-300'}`}
      >
        <span
          aria-hidden
          className={`pointer-events-none absolute top-0.5 h-4 w-4 rounded-full bg-white shadow transition-all ${checked ? 'left-4' : 'left-0.5'}`}
        />
        <input
          type="checkbox"
          role="switch"
          aria-label={label}
          style={{ position: 'absolute', inset: 0, width: '100%', height: '100%', opacity: 0, cursor: 'pointer' }}
          checked={checked}
          onChange={(e) => onChange(e.target.checked)}
        />
      </span>
      <span className={checked ? 'text-emerald-700' : 'text-slate-500'}>{checked ? 'Enabled' : 'Disabled'}</span>
    </label>
  );
}

function Strategy({
  anchor,
  training,
  title,
  hint,
  help,
  toggle,
  children,
}: {
  anchor: string;
  training?: string;
  title: string;
  hint: ReactNode;
  help: ReactNode;
  toggle: ReactNode;
  children?: ReactNode;
}) {
  return (
    <div id={anchor} data-training-id={training} className="space-y-2 rounded-md border border-slate-200 p-3">
      <div className="flex items-start gap-3">
        <div className="min-w-0 flex-1">
          <div className="flex items-center gap-2">
            <h3 className="m-0 text-sm font-semibold text-slate-800">{title}</h3>
            {help}
          </div>
          <p className="m-0 text-xs text-slate-500">{hint}</p>
        </div>
        {toggle}
      </div>
      {children}
    </div>
  );
}

export function QcdPanel() {
  const { plan, refData, merge } = { ...useRetirementEdit(), refData: usePlanStore().refData };
  const qcd = plan.retirement.qcd;
  const perPerson = refData.federal.qcdAnnualLimitPerIndividual ?? QCD_LIMIT_FALLBACK;
  // Each person gives from their own IRA up to the limit: one person can give one limit.
  const limit = qcdHouseholdLimit(perPerson, plan.individuals.length);
  return (
    <Strategy
      anchor="pa-qcd"
      title="Qualified Charitable Distribution (QCD)"
      hint={
        <>
          <abbr title="Qualified charitable distribution">
            Donate directly from a Traditional IRA to charity. Counts toward RMD but
          </abbr>
          <strong> not as taxable income</strong> — IRC §408(d)(8). Available at age 70½+. Statutory cap: $
          {perPerson.toLocaleString('en-US')}/yr per individual, indexed annually.
        </>
      }
      help={
        <LearnMore title="Qualified Charitable Distribution (QCD)">
          <p>
            A QCD is a direct transfer from a traditional or inherited IRA to a charity, open from age 70½. It counts
            toward the year&apos;s required distribution and is left out of AGI.
          </p>
          <p>
            Because it never enters AGI, it does not raise MAGI, the Medicare surcharge tier, the taxable share of
            Social Security or the investment-income surtax.
          </p>
          <p>
            The limit for 2026 is $111,000 per person, indexed each year; each spouse gives from their own IRA, up to
            their own limit.
          </p>
          <p>
            The switch redirects this much of the yearly distribution to charity. The budget is unchanged: keep the gift
            there.
          </p>
          <p>
            Pitfalls: the money must go directly from the custodian to the charity; traditional IRAs only, not a 401(k);
            donor-advised funds and private foundations do not qualify; the age is 70½, not 73.
          </p>
          <p>Tip: moving existing charitable giving to this form usually lowers lifetime tax by 5 to 15%.</p>
        </LearnMore>
      }
      toggle={<Toggle label="QCD enabled" checked={qcd.enabled} onChange={(enabled) => merge('qcd', { enabled })} />}
    >
      {qcd.enabled && (
        <div className="space-y-1 text-sm">
          <label className="flex items-center gap-2">
            <abbr title="Qualified charitable distribution">Annual QCD Amount ($)</abbr>
            <NumericInput
              aria-label="Annual QCD amount"
              className={`${INPUT} w-32 text-right`}
              value={qcd.annualAmount}
              min={0}
              max={limit}
              step={0.01}
              decimals={2}
              grouping
              nullable={false}
              onChange={(v) => merge('qcd', { annualAmount: Math.min(limit, Math.max(0, v ?? 0)) })}
            />
          </label>
          {qcd.annualAmount > limit && (
            <p role="alert" className="m-0 rounded bg-amber-50 px-2 py-1 text-xs text-amber-900">
              ⚠ Above the ${limit.toLocaleString('en-US')} a year{' '}
              {plan.individuals.length > 1 ? 'the two of you can give' : 'one person can give'}.
            </p>
          )}
          <p className="m-0 text-xs text-slate-500">
            In today&apos;s dollars. Engine reduces ordinary income from tax-deferred withdrawals by this amount each
            year (capped at the actual withdrawal).
          </p>
          <p className="m-0 text-xs text-slate-500">
            <strong>How to use:</strong> keep the charity total in the Budget so the cash flow is right; the switch only
            changes how those dollars leave the IRA, saving roughly your marginal rate times the amount each year.
          </p>
        </div>
      )}
    </Strategy>
  );
}

export function SsReductionPanel() {
  const { plan, merge } = useRetirementEdit();
  const s = plan.retirement.ssReduction;
  return (
    <Strategy
      anchor="pa-ss-reduction"
      title="Social Security Benefit Reduction"
      hint={
        <>
          <abbr title="Social Security trust fund">Stress-tests the plan against the SSA trust-fund shortfall</abbr> — a
          flat % cut to every SS stream starting the year you set. Off by default.
        </>
      }
      help={
        <LearnMore title="Social Security Benefit Reduction">
          <p>
            The trustees project the retirement trust fund to be depleted around 2033; after that, payroll tax would
            cover roughly 77% of scheduled benefits.
          </p>
          <p>
            The switch applies one flat cut to every Social Security stream from the year you choose. It is a stress
            test, not a prediction.
          </p>
          <p>The defaults (23% from 2034) are the report&apos;s midpoint; change them as you see fit.</p>
        </LearnMore>
      }
      toggle={
        <Toggle
          label="SS benefit reduction enabled"
          checked={s.enabled}
          onChange={(enabled) => merge('ssReduction', { enabled })}
        />
      }
    >
      {s.enabled && (
        <div className="flex flex-wrap gap-6 text-sm">
          <label className="flex items-center gap-2">
            Cut starts in year
            <KeptNumber
              aria-label="SS benefit reduction start year"
              className={`${INPUT} w-20 text-right`}
              value={s.startYear}
              min={CURRENT_YEAR}
              max={2100}
              step={1}
              decimals={0}
              onChange={(startYear) => merge('ssReduction', { startYear })}
            />
          </label>
          <label className="flex items-center gap-2">
            Percent reduction
            <KeptNumber
              percent
              aria-label="SS benefit reduction percentage"
              className={`${INPUT} w-20 text-right`}
              value={s.percentReduction}
              min={0}
              max={100}
              step={1}
              onChange={(percentReduction) => merge('ssReduction', { percentReduction })}
            />
            %
          </label>
        </div>
      )}
    </Strategy>
  );
}

export function TaxLossHarvestingPanel() {
  const { plan, merge } = useRetirementEdit();
  const t = plan.retirement.taxLossHarvesting;
  return (
    <Strategy
      anchor="pa-tlh"
      training="training-taxes-loss-harvesting"
      title="Tax-Loss Harvesting"
      hint={
        <>
          <abbr title="Tax-loss harvesting">
            A planning assumption for a harvesting habit&apos;s typical tax benefit
          </abbr>{' '}
          — shelters part of realized capital gains, plus the flat $3,000/yr ordinary-income offset. Off by default.
        </>
      }
      help={
        <LearnMore title="Tax-Loss Harvesting">
          <p>
            Real harvesting sells a position that is down, and the loss offsets gains and up to $3,000 a year of
            ordinary income.
          </p>
          <p>
            The projection grows every account at one smooth rate, so no holding is ever under water and a lot-by-lot
            harvester would find nothing to sell.
          </p>
          <p>
            This setting therefore models the outcome of a disciplined habit: a share of realized long-term gains
            sheltered. Treat it as an assumption — 5 to 15% is a conservative start.
          </p>
        </LearnMore>
      }
      toggle={
        <Toggle
          label="Tax-loss harvesting enabled"
          checked={t.enabled}
          onChange={(enabled) => merge('taxLossHarvesting', { enabled })}
        />
      }
    >
      {t.enabled && (
        <div className="space-y-2 text-sm">
          <label className="flex items-center gap-2">
            Assumed share of realized gains sheltered
            <KeptNumber
              percent
              aria-label="Tax-loss harvesting assumed offset rate"
              className={`${INPUT} w-20 text-right`}
              value={t.assumedOffsetRate}
              min={0}
              max={100}
              step={1}
              onChange={(assumedOffsetRate) => merge('taxLossHarvesting', { assumedOffsetRate })}
            />
            %
          </label>
          <label className="flex items-center gap-2">
            <input
              type="checkbox"
              checked={t.includeOrdinaryIncomeOffset}
              onChange={(e) => merge('taxLossHarvesting', { includeOrdinaryIncomeOffset: e.target.checked })}
            />
            Also apply the $3,000/yr ordinary-income offset (not inflation-indexed by the IRS)
          </label>
        </div>
      )}
    </Strategy>
  );
}

export function GainsHarvestingPanel() {
  const { plan, updatePlan } = useRetirementEdit();
  return (
    <Strategy
      anchor="pa-gains-harvesting"
      training="training-taxes-gains-harvesting"
      title="Gains Harvesting"
      hint={
        <>
          <abbr title="Gains harvesting">Realizes capital gains tax-free by filling the 0% bracket</abbr> — a real
          cost-basis step-up, not a planning assumption. Off by default.
        </>
      }
      help={
        <LearnMore title="Gains Harvesting">
          <p>
            The mirror of loss harvesting: in a low-income year, a same-day sale and rebuy realizes just enough gain to
            fill the part of the 0% long-term gains bracket that would otherwise stay empty. The gain is tax-free and
            the cost basis rises for good.
          </p>
          <p>
            Unlike loss harvesting, this is computed from the tracked cost basis. The wash-sale rule applies only to
            losses.
          </p>
        </LearnMore>
      }
      toggle={
        <Toggle
          label="Gains harvesting enabled"
          checked={plan.retirement.gainsHarvesting.enabled}
          onChange={(enabled) =>
            updatePlan((p) => ({ ...p, retirement: { ...p.retirement, gainsHarvesting: { enabled } } }))
          }
        />
      }
    />
  );
}

export function TaxAdjustmentsTab() {
  const { plan } = usePlanStore();
  const { hash } = useLocation();
  const { isCollapsed, toggleSection } = useCollapsedSections();
  // Arriving at one of the four anchors opens the section whatever its stored state.
  const [forced, setForced] = useState(() => STRATEGY_ANCHORS.includes(hash));
  const strategies = { defaultCollapsed: true };
  const strategiesCollapsed = isCollapsed('taxes-strategies', strategies);
  return (
    <div className="space-y-3">
      <p className="m-0 text-sm text-slate-600">
        Two strategies change when income is taxed: Roth conversions recognise tax-deferred income now to lower future
        required distributions, and qualified charitable distributions after age 70½ send IRA money to charity without
        it ever being taxed.
      </p>
      <SectionPanel
        id="taxes-roth-conversion"
        title="Roth Conversion Strategy"
        hint="Configured on its own screen — this card deep-links there."
        collapsed={isCollapsed('taxes-roth-conversion')}
        onToggleCollapse={() => toggleSection('taxes-roth-conversion')}
      >
        <p className="m-0 text-sm text-slate-700">
          Configure your conversion strategy, run the bracket optimizer, review{' '}
          <abbr title="Income-related monthly adjustment amount">IRMAA</abbr> cliff guidance, and generate a printable
          report — all in one place.
        </p>
        <BreadcrumbLink
          to="/roth-conversion"
          className="mt-2 inline-flex items-center gap-1 text-sm text-emerald-700 hover:underline"
        >
          <Icon name="charts" size={14} /> Go to Roth Conversion →
        </BreadcrumbLink>
      </SectionPanel>
      <SectionPanel
        id="taxes-strategies"
        title="Tax strategies"
        hint={taxStrategiesSummary(plan)}
        collapsed={!forced && strategiesCollapsed}
        onToggleCollapse={() => {
          setForced(false);
          if (!forced || !strategiesCollapsed) toggleSection('taxes-strategies', strategies);
        }}
      >
        <div className="space-y-3">
          <QcdPanel />
          <SsReductionPanel />
          <TaxLossHarvestingPanel />
          <GainsHarvestingPanel />
        </div>
      </SectionPanel>
    </div>
  );
}

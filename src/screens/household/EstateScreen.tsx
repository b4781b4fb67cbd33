// The estate screen: who should receive the household's estate and how (heirs, trusts,
// lifetime gifts, a bequest goal, each asset's trust or heir split), read against the
// projected estate of any year and the tax that travels with each asset.
import { useMemo, useState } from 'react';
import { useLocation } from 'react-router';
import {
  CommonScreenHeader,
  EntryViewControls,
  SectionPanel,
  SegmentedToggle,
  useCollapsedSections,
  useScrollToHash,
} from '../../components';
import type { Metric } from '../../components/ScreenKit';
import type { Plan } from '../../core/generated/plan';
import { currentRefDataFingerprint } from '../../core/refdata';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { projectionYearRange } from '../../state/years';
import { heirDistribution, firstEstateArea, preTaxBalance } from './estate';
import {
  AssignmentSection,
  BequestGoalSection,
  HeirsSection,
  LifetimeGiftsSection,
  TrustsSection,
} from './EstateEntry';
import { AssetBreakdown, ExemptionWarnings, HeldInTrusts, InheritedDrawdown } from './EstateReadings';
import { EstateSankeyChart } from './EstateSankeyChart';
import { wholeDollars } from './format';
import { estateExemptionFor, estateValue, inflationFactorToYear, taxClassOf, trustValueInYear } from './householdCore';
import { SavedFlag, useSavedFlash } from './SavedFlag';

type Area = 'people' | 'legacy' | 'allocation';

const EYEBROW = 'Plan / Estate';
const HEADING = <span data-training-id="training-estate-heading">Estate planning</span>;
const QUESTION = 'What would pass to heirs, and what tax treatment would travel with each asset?';

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

export default function EstateScreen() {
  const core = useCore();
  const { plan, result, refData, updatePlan } = usePlanStore();
  const location = useLocation();
  const { saved, flash } = useSavedFlash();
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const [area, setArea] = useState<Area>(() => firstEstateArea(location.hash));
  const [yearPick, setYearPick] = useState<number | null>(null);
  useScrollToHash();

  const edit = (fn: (p: Plan) => Plan) => {
    updatePlan(fn);
    flash();
  };
  const years = result?.yearResults ?? [];
  const index = Math.min(yearPick ?? years.length - 1, years.length - 1);
  const y = index >= 0 ? years[index] : null;
  const today = plan.settings.displayMode === 'today';

  const figures = useMemo(() => {
    if (!y) return null;
    const estate = estateValue(core, y);
    const ex = estateExemptionFor(core, plan, currentRefDataFingerprint());
    const deflator = today ? inflationFactorToYear(core, plan, y.year, currentYear) : 1;
    const pretax = preTaxBalance(y.endingBalances, (b) => taxClassOf(core, b));
    return { estate, ex, deflator, pretax };
  }, [core, plan, y, today]);

  const graph = useMemo(() => heirDistribution(core, plan), [core, plan]);
  const trustValue = (t: Plan['trusts'][number]) => trustValueInYear(core, t, plan.lifetimeGifts, currentYear);

  // The goal carried to the plan's last year, when the plan's inflation is one rate.
  const inflation = plan.retirement.inflation;
  const { lastYear } = projectionYearRange(core, plan);
  const goalByHorizon =
    inflation.kind === 'constant'
      ? {
          amount:
            plan.retirement.bequestGoal.amountTodayDollars *
            inflationFactorToYear(core, plan, Math.max(currentYear, lastYear), currentYear),
          year: lastYear,
          rate: inflation.ratePerYear,
        }
      : null;

  const actions = (
    <>
      <SavedFlag saved={saved} />
      <EntryViewControls
        sectionsLabel="Work area"
        sectionsControl={
          <SegmentedToggle
            aria-label="Work area"
            value={area}
            options={[
              { value: 'people', label: 'People who inherit' },
              { value: 'legacy', label: 'Legacy goals and gifts' },
              { value: 'allocation', label: 'Trusts and allocation' },
            ]}
            onChange={setArea}
          />
        }
        displayLabel="Projection year"
        displayControl={
          years.length > 0 ? (
            <select
              aria-label="Projection year"
              className="rounded border border-slate-300 px-2 py-1 text-xs"
              value={index}
              onChange={(e) => setYearPick(Number(e.target.value))}
            >
              {years.map((r, i) => (
                <option key={r.year} value={i}>
                  {r.year}
                </option>
              ))}
            </select>
          ) : undefined
        }
      />
    </>
  );

  if (!y || !figures) {
    return (
      <div className="take2-workspace-screen" data-route="/estate">
        <CommonScreenHeader
          eyebrow={EYEBROW}
          heading={HEADING}
          question={QUESTION}
          summary="The estate reading needs a working projection. Resolve the plan configuration before reviewing the value, beneficiary path, and inherited-account tax exposure."
          metrics={[{ label: 'Projection', value: 'Unavailable', detail: 'correct the plan configuration first' }]}
        />
        <p className="mt-3 text-sm text-slate-500">No simulation result available.</p>
      </div>
    );
  }

  const { estate, ex, deflator, pretax } = figures;
  const shown = (n: number) => n / deflator;
  const rate = plan.retirement.heirAssumedTaxRate ?? 0.24;
  const heirTax = pretax * rate;
  const named = plan.heirs.filter((h) => h.name.trim()).length;
  const goal = plan.retirement.bequestGoal;
  const metrics: Metric[] = [
    {
      label: `Estate in ${y.year}`,
      value: wholeDollars(shown(estate)),
      detail: today ? "in today's dollars" : `nominal ${y.year} dollars`,
      trainingId: 'training-estate-story',
    },
    {
      label: 'Inherited-account tax',
      value: heirTax === 0 ? '$0' : wholeDollars(shown(heirTax)),
      detail: `${Math.round(rate * 100)}% assumed heir tax rate on tax-deferred accounts`,
    },
    {
      label: 'Federal exemption',
      value: estate > ex.exemption ? 'Above' : 'Below',
      detail:
        estate > ex.exemption
          ? 'estate-tax exposure needs professional review'
          : `${wholeDollars(shown(ex.exemption - estate))} of projected room`,
    },
    {
      label: 'Directions recorded',
      value: plural(named, 'heir', 'heirs'),
      detail: `${plural(plan.trusts.length, 'trust', 'trusts')}; ${
        goal.enabled ? `${wholeDollars(goal.amountTodayDollars)} goal` : 'no bequest goal'
      }`,
    },
  ];
  const stateTax = refData.states.states[plan.taxes.state]?.estateTax;
  const hasAssets =
    plan.homes.length +
      plan.rentals.length +
      plan.investments.length +
      plan.policies.length +
      plan.vehicles.length +
      plan.equityGrants.length +
      plan.cashAccounts.length >
    0;

  return (
    <div className="take2-workspace-screen" data-route="/estate">
      <CommonScreenHeader
        eyebrow={EYEBROW}
        heading={HEADING}
        question={QUESTION}
        summary="Read the projected estate at any year, record who should receive it, and expose the different tax consequences of taxable, tax-deferred, Roth, real-estate, and insurance assets."
        actions={actions}
        metrics={metrics}
      />
      <div className="mt-3 flex flex-col gap-3">
        <ExemptionWarnings
          estate={estate}
          exemption={ex.exemption}
          topRate={ex.topRate}
          joint={plan.taxes.filingStatus === 'MarriedFilingJointly'}
          stateCode={plan.taxes.state}
          stateTax={stateTax}
          shown={shown}
        />
        {area === 'people' && <HeirsSection plan={plan} edit={edit} trustValue={trustValue} />}
        {area === 'legacy' && (
          <>
            <BequestGoalSection plan={plan} edit={edit} goalByHorizon={goalByHorizon} />
            <LifetimeGiftsSection plan={plan} edit={edit} />
          </>
        )}
        {area === 'allocation' && (
          <>
            <TrustsSection plan={plan} edit={edit} />
            {hasAssets && <AssignmentSection plan={plan} edit={edit} />}
            <SectionPanel
              id="estate-sankey"
              title="Where each heir's share comes from"
              hint="Who gets what, and from where — expand to see it."
              collapsed={isCollapsed('estate-sankey', { defaultCollapsed: true })}
              onToggleCollapse={() => toggleSection('estate-sankey', { defaultCollapsed: true })}
            >
              <EstateSankeyChart graph={graph} />
            </SectionPanel>
            <HeldInTrusts
              plan={plan}
              irrevocableValue={(id) => {
                const t = plan.trusts.find((x) => x.id === id);
                return t ? trustValueInYear(core, t, plan.lifetimeGifts, y.year) : 0;
              }}
            />
            <AssetBreakdown year={y} shown={shown} />
            <InheritedDrawdown
              start={shown(pretax)}
              year={y.year}
              rate={rate}
              onRate={(heirAssumedTaxRate) =>
                edit((p) => ({ ...p, retirement: { ...p.retirement, heirAssumedTaxRate } }))
              }
            />
          </>
        )}
        <p className="m-0 text-xs text-slate-500">
          A planning aid, not legal or tax advice: confirm estate documents and beneficiary forms with a professional.
        </p>
      </div>
    </div>
  );
}

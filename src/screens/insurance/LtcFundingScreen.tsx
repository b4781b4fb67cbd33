// The long-term-care room: who the client is and whether cover is open to them, the
// care events the plan models with what it assumes about Medicaid, what each way of
// paying for a care event does to the plan, the household's quote, and the sourced
// care costs with the local figures the adviser types in. Every figure comes from the core.
import { useMemo } from 'react';
import {
  CommonScreenHeader,
  DeleteButton,
  LearnMore,
  NumericInput,
  PercentInput,
  SectionPanel,
  useCollapsedSections,
  useScrollToHash,
} from '../../components';
import type { LtcScenario, Plan } from '../../core/generated/plan';
import { medicaidStatusRows, type MedicaidStatusRow } from '../../core/insurance';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { Field, INPUT_CLASS } from './fields';
import { withNamedRefData } from '../../workers/refData';
import { LtcClientIntake } from './LtcClientIntake';
import { LtcFundingComparisonPanel } from './LtcFundingComparisonPanel';
import { LtcQuotePanel } from './LtcQuotePanel';
import { LtcReferencePanels } from './LtcReferencePanels';
import { RegionalCareCostPanel } from './RegionalCareCostPanel';
import { multiStageProgression, newLtcScenario, wholeInRange, withWholeEntry } from './ltcFunding';

const NAV: Array<[string, string]> = [
  ['Client context', 'ltc-client-context'],
  ['Care event', 'pa-ltc-scenarios'],
  ['Compare funding', 'ltc-funding-comparison'],
  ['Evidence & quotes', 'ltc-reference'],
];

function LtcScenarioCard({
  scenario,
  plan,
  onChange,
  onRemove,
}: {
  scenario: LtcScenario;
  plan: Plan;
  onChange: (next: LtcScenario) => void;
  onRemove: () => void;
}) {
  const set = (patch: Partial<LtcScenario>) => onChange({ ...scenario, ...patch });
  const first = plan.individuals[0]?.name || 'primary';
  const second = plan.individuals[1]?.name;
  return (
    <div
      className={`rounded-lg border p-3 ${scenario.enabled ? 'border-slate-200 bg-white' : 'border-slate-200 bg-slate-50 opacity-60'}`}
      data-testid="ltc-scenario-card"
    >
      <div className="mb-2 flex items-center gap-2">
        <label className="flex items-center gap-1 text-sm">
          <input type="checkbox" checked={scenario.enabled} onChange={(e) => set({ enabled: e.target.checked })} />
          {scenario.enabled ? 'Active' : 'Disabled'}
        </label>
        <input
          className={`${INPUT_CLASS} flex-1`}
          value={scenario.description}
          placeholder="Label (optional) — e.g. Home care, Assisted living"
          aria-label="Label"
          onChange={(e) => set({ description: e.target.value })}
        />
        <DeleteButton title="Remove scenario" label="care scenario" onDelete={onRemove} />
      </div>
      <div className="grid grid-cols-2 gap-3 md:grid-cols-4">
        <Field label="For">
          <select
            className={INPUT_CLASS}
            value={scenario.forIndividual}
            onChange={(e) => set({ forIndividual: e.target.value as LtcScenario['forIndividual'] })}
          >
            <option value="primary">{first}</option>
            {second && <option value="spouse">{second}</option>}
          </select>
        </Field>
        <Field label="Start age">
          <NumericInput
            className={INPUT_CLASS}
            aria-label="Start age"
            value={scenario.startAge}
            decimals={0}
            onChange={(v) => set(withWholeEntry(scenario, 'startAge', v))}
          />
        </Field>
        <Field label="Duration (years)">
          <NumericInput
            className={INPUT_CLASS}
            aria-label="Duration (years)"
            value={scenario.durationYears}
            decimals={0}
            onChange={(v) => set(withWholeEntry(scenario, 'durationYears', v))}
          />
        </Field>
        <Field label="Annual cost (today's $)">
          <NumericInput
            className={INPUT_CLASS}
            aria-label="Annual cost (today's $)"
            value={scenario.annualCostTodayDollars}
            min={0}
            decimals={2}
            grouping
            onChange={(v) => set({ annualCostTodayDollars: Math.max(0, v ?? 0) })}
          />
        </Field>
        <Field label="Cost inflation rate (%)">
          <PercentInput
            className={INPUT_CLASS}
            aria-label="Cost inflation rate (%)"
            decimals={1}
            value={scenario.costInflationRate}
            min={0}
            max={20}
            step={0.1}
            onChange={(v) => set({ costInflationRate: Math.min(0.2, Math.max(0, v ?? 0)) })}
          />
        </Field>
        <Field label="Monthly insurance benefit ($)">
          <NumericInput
            className={INPUT_CLASS}
            aria-label="Monthly insurance benefit ($)"
            value={scenario.monthlyInsuranceBenefit}
            min={0}
            grouping
            onChange={(v) => set({ monthlyInsuranceBenefit: Math.max(0, v ?? 0) })}
          />
        </Field>
        <Field
          label="Benefit inflation rider (%) — leave blank for a flat benefit"
          note="The rider compounds the benefit as the cost compounds; a flat benefit covers a shrinking share of the bill, and a rider equal to the cost inflation keeps the covered share constant."
        >
          <span data-training-id="training-ltc-benefit-rider">
            <PercentInput
              className={INPUT_CLASS}
              aria-label="Benefit inflation rider (%)"
              decimals={1}
              placeholder="Flat"
              value={scenario.benefitInflationRider}
              min={0}
              max={10}
              onChange={(v) => set({ benefitInflationRider: v === null ? null : Math.min(0.1, Math.max(0, v)) })}
            />
          </span>
        </Field>
        <Field
          label="Waiting period (days)"
          note="The days of care paid before the policy pays. 90 is the usual choice — about a quarter of a first year at a nursing-home median. The cost is unchanged; only the benefit waits."
        >
          <NumericInput
            className={INPUT_CLASS}
            aria-label="Waiting period (days)"
            value={scenario.eliminationPeriodDays}
            decimals={0}
            onChange={(v) => set({ eliminationPeriodDays: v === null ? 0 : wholeInRange(v, 0, 0, 730) })}
          />
        </Field>
        <Field label="Lifetime maximum insurance payout ($) — leave blank for no cap">
          <NumericInput
            className={INPUT_CLASS}
            aria-label="Lifetime maximum insurance payout ($)"
            placeholder="Unlimited"
            value={scenario.insuranceLifetimeMaxBenefit}
            grouping
            onChange={(v) => set({ insuranceLifetimeMaxBenefit: v === null ? null : Math.max(0, v) })}
          />
        </Field>
      </div>
      <div className="mt-3 space-y-2 text-sm">
        <label className="flex items-start gap-2" data-training-id="training-ltc-medicaid-backstop">
          <input
            type="checkbox"
            className="mt-1"
            checked={scenario.medicaidBackstop}
            onChange={(e) => set({ medicaidBackstop: e.target.checked })}
          />
          <span>
            Medicaid pays once assets reach the floor
            <span className="block text-xs text-slate-500">
              Without it the plan charges every year of care however long it lasts. With it the state takes over once
              countable assets reach what it lets a household keep, and the bill becomes the patient’s income less a
              personal-needs allowance and what a spouse at home keeps. The five-year look-back and its penalty, Miller
              trusts, asset-protection trusts and estate recovery are not modelled.
            </span>
          </span>
        </label>
        {scenario.medicaidBackstop && (
          <label className="ml-6 flex items-start gap-2" data-training-id="training-ltc-partnership">
            <input
              type="checkbox"
              className="mt-1"
              checked={scenario.partnershipQualified}
              onChange={(e) => set({ partnershipQualified: e.target.checked })}
            />
            <span>
              This policy is certified under the state’s Partnership program
              <span className="block text-xs text-slate-500">
                A partnership policy protects a dollar of assets for every dollar it pays. The tick must come from the
                policy’s own certification. It is applied only where the app has been told your state runs a program; in
                a state not yet recorded nothing is protected.
              </span>
            </span>
          </label>
        )}
      </div>
    </div>
  );
}

const TONE: Record<MedicaidStatusRow['tone'], string> = {
  good: 'bg-green-100 text-green-800',
  caution: 'bg-amber-100 text-amber-800',
  neutral: 'bg-slate-100 text-slate-700',
};

function MedicaidStatusPanel({ rows }: { rows: MedicaidStatusRow[] }) {
  const { isCollapsed, toggleSection } = useCollapsedSections();
  if (rows.length === 0) return null;
  const anyTodo = rows.some((r) => r.todo);
  return (
    <div data-training-id="training-ltc-medicaid-status" data-testid="medicaid-status">
      <SectionPanel
        title="What the plan assumes about Medicaid"
        hint={anyTodo ? 'Something here is standing in for a better answer.' : 'Reading this household’s own settings.'}
        collapsed={isCollapsed('ltc-medicaid-status')}
        onToggleCollapse={() => toggleSection('ltc-medicaid-status')}
      >
        <p className="m-0 mb-3 text-sm text-slate-700">
          Medicaid is the floor underneath every long-term-care plan. What the projection can see of it depends on three
          things: whether the floor was asked for, whether the state’s figures are recorded, and whether a policy
          carries a partnership certification.
        </p>
        <table className="w-full text-sm">
          <tbody>
            {rows.map((r) => (
              <tr key={r.question} className="border-t border-slate-100 align-top">
                <th className="w-1/4 py-2 pr-3 text-left font-medium text-slate-700">{r.question}</th>
                <td className="w-1/6 py-2 pr-3">
                  <span className={`rounded px-2 py-0.5 text-xs font-semibold ${TONE[r.tone]}`}>{r.answer}</span>
                </td>
                <td className="py-2 text-slate-700">
                  {r.meaning}
                  {r.todo && <div className="mt-1 text-xs text-slate-600">What to do: {r.todo}</div>}
                </td>
              </tr>
            ))}
          </tbody>
        </table>
        <p className="m-0 mt-3 text-xs text-slate-600">
          None of this is an eligibility determination. The five-year look-back and its penalty period, asset-protection
          trusts and estate recovery are not modeled at all, and they are what decide whether a real household qualifies
          — that conversation belongs to an elder-law attorney.{' '}
          <a href="#ltc-funding-comparison" className="text-blue-700 underline">
            Long-Term Care
          </a>{' '}
          compares what each way of funding a care event leaves behind, including the survivor.
        </p>
      </SectionPanel>
    </div>
  );
}

function LtcScenarioList() {
  const core = useCore();
  const { plan, refData, updatePlan } = usePlanStore();
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const scenarios = plan.ltcScenarios;
  const write = (next: LtcScenario[]) => updatePlan((p) => ({ ...p, ltcScenarios: next }));
  const rows = useMemo(
    () =>
      medicaidStatusRows(
        core,
        plan,
        withNamedRefData(core, { refData: refData as unknown }).refData as string | undefined,
      ),
    [core, plan, refData],
  );
  return (
    <div id="pa-ltc-scenarios" data-training-id="training-medical-ltc-scenarios" className="space-y-3">
      <SectionPanel
        title="Long-term care scenarios"
        help={
          <LearnMore title="The risk most plans leave out">
            <p>
              Care is the largest cost most plans leave out. Medicare pays only for short skilled recovery, not for
              years of help with daily living.
            </p>
            <p>The useful question is the bad case: years of care for one person while the other still has to live.</p>
          </LearnMore>
        }
        collapsed={isCollapsed('ltc-scenarios', { defaultCollapsed: true })}
        onToggleCollapse={() => toggleSection('ltc-scenarios', { defaultCollapsed: true })}
        action={(open) => (
          <div className="flex gap-2">
            <button
              type="button"
              className="rounded border border-slate-300 px-2 py-1 text-xs"
              title="Adds home care, assisted living, and nursing-home stages with editable starting values."
              onClick={() => {
                open();
                write([...scenarios, ...multiStageProgression(Date.now())]);
              }}
            >
              + Add multi-stage progression
            </button>
            <button
              type="button"
              className="rounded bg-blue-600 px-2 py-1 text-xs text-white"
              data-training-id="training-medical-ltc-add-scenario"
              onClick={() => {
                open();
                write([...scenarios, newLtcScenario(Date.now())]);
              }}
            >
              + Add scenario
            </button>
          </div>
        )}
      >
        {scenarios.length === 0 ? (
          <p className="m-0 text-sm text-slate-600">
            No LTC scenarios yet. Add one to model the budget impact of a future care event.
          </p>
        ) : (
          <div className="space-y-3">
            {scenarios.map((s, i) => (
              <LtcScenarioCard
                key={s.id}
                scenario={s}
                plan={plan}
                onChange={(next) => write(scenarios.map((x, j) => (j === i ? next : x)))}
                onRemove={() => write(scenarios.filter((_, j) => j !== i))}
              />
            ))}
          </div>
        )}
      </SectionPanel>
      <MedicaidStatusPanel rows={rows} />
    </div>
  );
}

export default function LtcFundingScreen() {
  useScrollToHash();
  return (
    <div className="mx-auto max-w-6xl space-y-4 p-4">
      <div data-training-id="training-ltc-funding-heading">
        <CommonScreenHeader
          eyebrow="Long-term care"
          heading="Long-Term Care"
          actions={
            <a href="#pa-ltc-scenarios" className="text-sm text-blue-700 underline">
              Add care scenario
            </a>
          }
        />
      </div>
      <nav aria-label="Long-term care decision areas" className="flex flex-wrap gap-3 text-sm">
        {NAV.map(([label, anchor]) => (
          <a key={anchor} href={`#${anchor}`} className="rounded border border-slate-200 px-2 py-1 text-blue-700">
            {label}
          </a>
        ))}
      </nav>
      <section id="ltc-client-context" aria-label="Client context">
        <LtcClientIntake />
      </section>
      <LtcScenarioList />
      <section id="ltc-funding-comparison" aria-label="Compare funding">
        <LtcFundingComparisonPanel />
      </section>
      <section id="ltc-quotes" aria-label="Coverage and quotes">
        <LtcQuotePanel />
      </section>
      <section id="ltc-reference" aria-labelledby="ltc-reference-heading" className="space-y-3">
        <h2 id="ltc-reference-heading" className="m-0 text-lg font-semibold text-slate-800">
          Cost and coverage reference
        </h2>
        <LtcReferencePanels />
        <RegionalCareCostPanel />
      </section>
    </div>
  );
}

// The rows of the assets screen's insurance sections: cash-value policies and term life.
import { DeleteButton } from '../../components';
import type { Plan } from '../../core/generated/plan';
import { currentYear } from '../../state/PlanProvider';
import { Field, NumberField, PercentField, Select, TextField } from './fields';

type Policy = Plan['policies'][number];
type TermLife = Plan['termLife'][number];

function personName(plan: Plan, id: 'primary' | 'spouse'): string {
  return plan.individuals.find((p) => p.id === id)?.name || (id === 'primary' ? 'Primary' : 'Spouse');
}

/** The "Paid up" choices: for life, single pay, 10-pay and 20-pay from the premium start year. */
export function paidUpChoices(
  start: number | null | undefined,
  stored: number | null,
): Array<{ value: string; label: string }> {
  const s = start ?? currentYear;
  const out = [
    { value: '', label: 'For life' },
    { value: String(s), label: `Single pay (${s})` },
    { value: String(s + 9), label: '10-pay' },
    { value: String(s + 19), label: '20-pay' },
  ];
  if (stored !== null && !out.some((o) => o.value === String(stored)))
    out.push({ value: String(stored), label: `Through ${stored}` });
  return out;
}

export function PolicyRow({
  policy: p,
  plan,
  highlighted,
  onChange,
  onRemove,
}: {
  policy: Policy;
  plan: Plan;
  highlighted: boolean;
  onChange: (next: Policy) => void;
  onRemove: () => void;
}) {
  const set = (c: Partial<Policy>) => onChange({ ...p, ...c });
  return (
    <div
      id={`de-policy-${p.id}`}
      className={`grid grid-cols-2 gap-2 rounded-md border p-3 md:grid-cols-4 ${highlighted ? 'ring-2 ring-blue-400' : 'border-slate-200'}`}
    >
      <Field label="Name" className="col-span-2">
        <TextField
          aria-label="Policy name"
          placeholder="Policy name"
          value={p.description}
          onCommit={(description) => set({ description })}
        />
      </Field>
      <Field label="Cash value $">
        <NumberField
          aria-label="Cash value"
          min={0}
          decimals={2}
          blank={0}
          value={p.cashValue}
          onCommit={(v) => set({ cashValue: v ?? 0 })}
        />
      </Field>
      <Field label="Growth">
        <PercentField
          aria-label="Growth"
          min={0}
          max={20}
          step={0.1}
          decimals={2}
          nullable={false}
          value={p.growthRatePerYear}
          onCommit={(v) => set({ growthRatePerYear: v ?? 0 })}
        />
      </Field>
      <Field label="Owner">
        <Select
          aria-label="Owner"
          value={p.ownedBy}
          options={[
            { value: 'primary', label: personName(plan, 'primary') },
            { value: 'spouse', label: personName(plan, 'spouse') },
            { value: 'joint', label: 'Joint' },
          ]}
          onChange={(ownedBy) => set({ ownedBy })}
        />
      </Field>
      <Field label="Money">
        <Select
          aria-label="Money"
          value={p.moneyType}
          options={[
            { value: 'pre-tax', label: 'Pre-tax' },
            { value: 'after-tax', label: 'After-tax' },
          ]}
          onChange={(moneyType) => set({ moneyType })}
        />
      </Field>
      <Field label="Premium $">
        <NumberField
          aria-label="Premium"
          min={0}
          decimals={2}
          blank={0}
          value={p.premiumAmount}
          onCommit={(v) => set({ premiumAmount: v ?? 0 })}
        />
      </Field>
      <Field label="Frequency">
        <Select
          aria-label="Premium frequency"
          value={p.premiumFrequency}
          options={[
            { value: 'annual', label: 'Annual' },
            { value: 'semiAnnual', label: 'Semi-annual' },
            { value: 'quarterly', label: 'Quarterly' },
            { value: 'monthly', label: 'Monthly' },
          ]}
          onChange={(premiumFrequency) => set({ premiumFrequency })}
        />
      </Field>
      <label className="col-span-2 flex items-center gap-2 text-sm text-slate-700">
        <input
          type="checkbox"
          data-training-id="training-policy-charge-premium"
          checked={p.chargePremiumToBudget}
          onChange={(e) => set({ chargePremiumToBudget: e.target.checked })}
        />
        Charge this premium to the budget
      </label>
      {p.chargePremiumToBudget && (
        <>
          <Field label="Premium starts">
            <NumberField
              aria-label="Premium starts"
              min={1900}
              max={2200}
              decimals={0}
              grouping={false}
              placeholder="In force"
              value={p.premiumStartYear ?? null}
              onCommit={(v) => set({ premiumStartYear: v })}
            />
          </Field>
          <Field label="Paid up">
            <Select
              aria-label="Paid up"
              value={p.premiumEndYear === null ? '' : String(p.premiumEndYear)}
              options={paidUpChoices(p.premiumStartYear, p.premiumEndYear)}
              onChange={(v) => set({ premiumEndYear: v === '' ? null : Number(v) })}
            />
          </Field>
          <label className="col-span-2 flex items-center gap-2 text-sm text-slate-700">
            <input
              type="checkbox"
              checked={p.waivePremiumWhileOnClaim}
              onChange={(e) => set({ waivePremiumWhileOnClaim: e.target.checked })}
            />
            Waive the premium while on claim
          </label>
        </>
      )}
      {plan.ltcScenarios.length > 0 && (
        <fieldset className="col-span-full m-0 border-0 p-0">
          <legend className="text-xs font-semibold text-slate-600">Pays for</legend>
          {plan.ltcScenarios.map((s) => (
            <label key={s.id} className="mr-3 inline-flex items-center gap-1 text-sm">
              <input
                type="checkbox"
                checked={p.ltcBenefitScenarioIds.includes(s.id)}
                onChange={(e) =>
                  set({
                    ltcBenefitScenarioIds: e.target.checked
                      ? [...p.ltcBenefitScenarioIds, s.id]
                      : p.ltcBenefitScenarioIds.filter((x) => x !== s.id),
                  })
                }
              />
              {s.description || `Care from age ${s.startAge}`}
            </label>
          ))}
        </fieldset>
      )}
      <Field label="Cost basis $" hint="blank = no surrender verdict">
        <NumberField
          aria-label="Cost basis"
          min={0}
          decimals={2}
          value={p.costBasisTodayDollars ?? null}
          onCommit={(v) => set({ costBasisTodayDollars: v })}
        />
      </Field>
      <div className="col-span-full flex justify-end">
        <DeleteButton label={p.description || 'policy'} title="Remove policy" onDelete={onRemove} />
      </div>
    </div>
  );
}

export function TermLifeRow({
  entry: t,
  plan,
  highlighted,
  onChange,
  onRemove,
}: {
  entry: TermLife;
  plan: Plan;
  highlighted: boolean;
  onChange: (next: TermLife) => void;
  onRemove: () => void;
}) {
  const set = (c: Partial<TermLife>) => onChange({ ...t, ...c });
  return (
    <div
      id={`de-termlife-${t.id}`}
      className={`grid grid-cols-2 gap-2 rounded-md border p-3 md:grid-cols-4 ${highlighted ? 'ring-2 ring-blue-400' : 'border-slate-200'}`}
    >
      <Field label="Name" className="col-span-2">
        <TextField
          aria-label="Term policy name"
          value={t.description}
          onCommit={(description) => set({ description })}
        />
      </Field>
      <Field label="Face amount $">
        <NumberField
          aria-label="Face amount"
          min={0}
          step={1000}
          decimals={0}
          blank={0}
          value={t.faceAmount}
          onCommit={(v) => set({ faceAmount: v ?? 0 })}
        />
      </Field>
      <Field label="Insured">
        <Select
          aria-label="Insured"
          value={t.insured}
          options={[
            { value: 'primary', label: personName(plan, 'primary') },
            { value: 'spouse', label: personName(plan, 'spouse') },
          ]}
          onChange={(insured) => set({ insured })}
        />
      </Field>
      <Field label="Coverage ends" hint="blank = no end year">
        <NumberField
          aria-label="Coverage ends"
          min={2000}
          max={2100}
          decimals={0}
          grouping={false}
          placeholder="Permanent"
          value={t.coverageEndYear}
          onCommit={(v) => set({ coverageEndYear: v })}
        />
      </Field>
      <Field label="Owner">
        <Select
          aria-label="Policy owner"
          value={t.owner}
          options={[
            { value: 'primary', label: personName(plan, 'primary') },
            { value: 'spouse', label: personName(plan, 'spouse') },
            { value: 'joint', label: 'Joint' },
            { value: 'trust', label: 'Trust (ILIT)' },
          ]}
          onChange={(owner) => set({ owner })}
        />
      </Field>
      <label className="col-span-2 flex items-center gap-2 text-sm text-slate-700">
        <input type="checkbox" checked={t.inForce} onChange={(e) => set({ inForce: e.target.checked })} />
        {t.inForce ? 'In force — pays out for real' : 'Not in force — recommendation only'}
      </label>
      {t.inForce && (
        <>
          <Field label="Annual premium $">
            <NumberField
              aria-label="Annual premium"
              min={0}
              step={100}
              decimals={0}
              blank={0}
              value={t.annualPremium}
              onCommit={(v) => set({ annualPremium: v ?? 0 })}
            />
          </Field>
          <label className="flex items-center gap-2 text-sm text-slate-700">
            <input
              type="checkbox"
              checked={t.chargePremiumToBudget}
              onChange={(e) => set({ chargePremiumToBudget: e.target.checked })}
            />
            {t.chargePremiumToBudget
              ? 'Charged to the budget each year it is in force'
              : 'Not charged — the projection treats this cover as free'}
          </label>
        </>
      )}
      <div className="col-span-full flex justify-end">
        <DeleteButton label={t.description || 'term policy'} title="Remove term policy" onDelete={onRemove} />
      </div>
    </div>
  );
}

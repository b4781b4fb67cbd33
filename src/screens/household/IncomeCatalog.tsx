// The "Add income" catalogue of the income screen.
import { useMemo, useState } from 'react';
import type { EscalationRule, IncomeCategory, Plan, TaxTreatment } from '../../core/generated/plan';
import { NumericInput } from '../../components';
import type { CatalogChip, CatalogGroup, CatalogTile } from './catalog';
import {
  CatalogField,
  CatalogForm,
  CatalogPicker,
  INPUT_CLASS,
  MonthSelect,
  OptionToggle,
  PresetSummary,
} from './CatalogPicker';
import { isRecurring, ownerName } from './income';

export interface IncomePreset {
  kind: 'recurring' | 'lumpSum';
  description: string;
  taxTreatment: TaxTreatment;
  escalation?: EscalationRule;
  category?: IncomeCategory | null;
}

export interface NewIncome {
  attributedTo: 'primary' | 'spouse' | 'joint';
  amount: number;
  startYear: number;
  startMonth: number | null;
  stopYear: number | null;
  stopMonth: number | null;
}

const c = (text: string, kind: CatalogChip['kind']): CatalogChip => ({ text, kind });

function recurring(
  id: string,
  label: string,
  icon: string,
  hint: string,
  chips: CatalogChip[],
  description: string,
  taxTreatment: TaxTreatment,
  escalation: EscalationRule,
  category: IncomeCategory | null,
  presetSummary: string,
): CatalogTile<IncomePreset> {
  return {
    id,
    label,
    icon,
    hint,
    chips,
    preset: { kind: 'recurring', description, taxTreatment, escalation, category, presetSummary },
  };
}

/** Who already has a Social Security entry, by name. */
function socialSecurityHolders(plan: Plan): string[] {
  return plan.individuals
    .filter((p) =>
      plan.income.some((e) => isRecurring(e) && e.taxTreatment === 'social-security' && e.attributedTo === p.id),
    )
    .map((p) => p.name || p.id);
}

export function incomeCatalog(plan: Plan): Array<CatalogGroup<IncomePreset>> {
  const holders = socialSecurityHolders(plan);
  const everyone = plan.individuals.length > 0 && holders.length === plan.individuals.length;
  const ss = recurring(
    'social-security',
    'Social Security',
    '🏛️',
    'Your retirement, spousal or survivor benefit from SSA.',
    [c('SS-taxed (0–85%)', 'tax'), c('SSA COLA', 'esc')],
    'Social Security',
    'social-security',
    { kind: 'ssa-cola' },
    null,
    'Taxed under the IRS provisional-income rules (0–85%) · grows with the SSA COLA',
  );
  if (everyone)
    ss.availability = {
      enabled: false,
      reason: `One per person — ${holders.length ? holders.join(' and ') : 'everyone on this plan'} already ${holders.length > 1 ? 'have' : 'has'} a stream. Edit it in the Social Security section below.`,
    };
  return [
    {
      label: 'Government benefits',
      tiles: [
        ss,
        recurring(
          'railroad-tier1',
          'Railroad Retirement — Tier I',
          '🚂',
          'The Social Security equivalent for railroad workers.',
          [c('Taxed like SS', 'tax'), c('SSA COLA', 'esc')],
          'Railroad Retirement — Tier I',
          'social-security',
          { kind: 'ssa-cola' },
          'railroad-tier1',
          'Taxed like Social Security (0–85%) · grows with the SSA COLA',
        ),
        recurring(
          'railroad-tier2',
          'Railroad Retirement — Tier II',
          '🚂',
          'The pension-like tier of Railroad Retirement.',
          [c('Ordinary income', 'tax'), c('Tier II COLA', 'esc')],
          'Railroad Retirement — Tier II',
          'ordinary',
          { kind: 'rrb-tier2-cola' },
          'railroad-tier2',
          'Ordinary income · grows by 32.5% of the CPI increase',
        ),
        recurring(
          'va-benefit',
          'VA benefit',
          '🎖️',
          'VA disability compensation or pension.',
          [c('Tax-free', 'tax'), c('Inflation', 'esc')],
          'VA benefit',
          'tax-free',
          { kind: 'inflation' },
          'va-benefit',
          'Not taxed · grows with inflation',
        ),
      ],
    },
    {
      label: 'Pensions & annuities',
      tiles: [
        recurring(
          'pension',
          'Pension',
          '🏦',
          'A defined-benefit pension from an employer.',
          [c('Ordinary income', 'tax'), c('COLA: you pick', 'esc')],
          'Pension',
          'ordinary',
          { kind: 'inflation' },
          'pension',
          'Ordinary income · grows with inflation unless you choose otherwise on the row',
        ),
        recurring(
          'annuity',
          'Annuity — already owned',
          '📜',
          'Payments from an annuity you already hold.',
          [c('Ordinary income', 'tax'), c('Flat', 'esc')],
          'Annuity',
          'ordinary',
          { kind: 'none' },
          'annuity',
          'Ordinary income (set a taxable % for after-tax money) · the same figure every year',
        ),
      ],
    },
    {
      label: 'Work & business',
      tiles: [
        recurring(
          'employment',
          'Employment / wages',
          '💼',
          'Salary or wages, full or part time.',
          [c('Ordinary income', 'tax'), c('Inflation', 'esc')],
          'Employment',
          'ordinary',
          { kind: 'inflation' },
          'employment',
          'Ordinary income and payroll tax · grows with inflation',
        ),
        recurring(
          'business',
          'Business income',
          '🏪',
          'Profit from a business you own or run.',
          [c('Ordinary income', 'tax'), c('Self-employment tax', 'warn'), c('Inflation', 'esc')],
          'Business income',
          'ordinary',
          { kind: 'inflation' },
          'business',
          'Ordinary income and self-employment tax · grows with inflation',
        ),
        recurring(
          'royalty',
          'Royalty',
          '📀',
          'Royalties from books, music, patents or minerals.',
          [c('Ordinary income', 'tax'), c('Flat', 'esc')],
          'Royalty',
          'ordinary',
          { kind: 'none' },
          'royalty',
          'Ordinary income · the same figure every year',
        ),
        recurring(
          'other-recurring',
          'Other recurring',
          '💵',
          'Anything else that arrives regularly.',
          [c('You choose the treatment', 'plain')],
          'Other income',
          'ordinary',
          { kind: 'inflation' },
          null,
          'Ordinary income unless you change it · grows with inflation',
        ),
      ],
    },
    {
      label: 'One-time',
      tiles: [
        {
          id: 'lump-sum',
          label: 'Inheritance / gift / bonus',
          icon: '💰',
          hint: 'A single receipt in one year.',
          chips: [c('Pick the year', 'plain'), c('You choose the treatment', 'plain')],
          preset: {
            kind: 'lumpSum',
            description: 'One-time payment',
            taxTreatment: 'ordinary',
            presetSummary: 'Arrives once, in the year you pick · ordinary income unless you change it',
          },
        },
      ],
    },
    {
      label: 'Modeled elsewhere — where this actually goes',
      tiles: [
        {
          id: 'redirect-rental',
          label: 'Rental income',
          icon: '🏘️',
          hint: 'Rent, expenses and depreciation are modeled with the property.',
          redirect: { route: '/rental' },
        },
        {
          id: 'redirect-home-sale',
          label: 'Home-sale proceeds',
          icon: '🏠',
          hint: 'A planned sale is set up on the Housing screen.',
          redirect: { route: '/housing' },
        },
        {
          id: 'redirect-dividends',
          label: 'Interest & dividends',
          icon: '📈',
          hint: 'Investment returns come from the accounts themselves — nothing to add here.',
          redirect: {},
        },
      ],
    },
  ];
}

/** The first person without such an entry, else the first person, else the owner. */
export function defaultIncomeOwner(plan: Plan, preset: IncomePreset): 'primary' | 'spouse' {
  const free = plan.individuals.find(
    (p) =>
      !plan.income.some(
        (e) =>
          isRecurring(e) &&
          e.attributedTo === p.id &&
          e.taxTreatment === preset.taxTreatment &&
          (e.category ?? null) === (preset.category ?? null),
      ),
  );
  return (free ?? plan.individuals[0])?.id ?? 'primary';
}

export function AddIncomeCatalog({
  plan,
  onClose,
  onAdd,
}: {
  plan: Plan;
  onClose: () => void;
  onAdd: (preset: IncomePreset, entry: NewIncome) => void;
}) {
  const groups = useMemo(() => incomeCatalog(plan), [plan]);
  return (
    <CatalogPicker
      title="Add income"
      subtitle="Pick the source. The right tax treatment and cost-of-living rule come with it."
      searchPlaceholder="Search — try “railroad”, “pension”, or “inheritance”…"
      groups={groups}
      onClose={onClose}
      data-training-id="training-income-catalog-modal"
      renderDetails={({ tile, back }) => (
        <IncomeForm key={tile.id} plan={plan} label={tile.label} preset={tile.preset!} onBack={back} onAdd={onAdd} />
      )}
    />
  );
}

function IncomeForm({
  plan,
  label,
  preset,
  onBack,
  onAdd,
}: {
  plan: Plan;
  label: string;
  preset: IncomePreset & { presetSummary: string };
  onBack: () => void;
  onAdd: (preset: IncomePreset, entry: NewIncome) => void;
}) {
  const oneTime = preset.kind === 'lumpSum';
  const [owner, setOwner] = useState<NewIncome['attributedTo']>(() => defaultIncomeOwner(plan, preset));
  const [amount, setAmount] = useState<number | null>(null);
  const [startYear, setStartYear] = useState<number | null>(plan.retirement.startYear);
  const [startMonth, setStartMonth] = useState<number | null>(null);
  const [stopYear, setStopYear] = useState<number | null>(null);
  const [stopMonth, setStopMonth] = useState<number | null>(null);
  const owners = [
    ...plan.individuals.map((p) => ({ value: p.id as NewIncome['attributedTo'], label: ownerName(plan, p.id) })),
    { value: 'joint' as const, label: 'Joint' },
  ];
  return (
    <CatalogForm
      onBack={onBack}
      data-training-id="training-income-catalog-submit"
      onSubmit={() =>
        onAdd(preset, {
          attributedTo: owner,
          amount: amount ?? 0,
          startYear: startYear ?? plan.retirement.startYear,
          startMonth,
          stopYear,
          stopMonth: stopYear === null ? null : stopMonth,
        })
      }
    >
      <PresetSummary label={label} summary={preset.presetSummary} />
      <CatalogField label={oneTime ? 'Who receives it?' : 'Whose income?'}>
        <OptionToggle aria-label="Attribute this income to" options={owners} value={owner} onChange={setOwner} />
      </CatalogField>
      <CatalogField label={oneTime ? 'Amount (today\u2019s $)' : 'Monthly amount (today\u2019s $)'}>
        <NumericInput
          autoFocus
          className={INPUT_CLASS}
          aria-label={oneTime ? 'Amount' : 'Monthly amount'}
          min={0}
          decimals={2}
          placeholder={oneTime ? 'e.g. 50,000' : 'e.g. 1,850'}
          value={amount}
          onChange={setAmount}
        />
      </CatalogField>
      <CatalogField label={oneTime ? 'Year' : 'Starts in — year'}>
        <NumericInput
          className={INPUT_CLASS}
          aria-label={oneTime ? 'Year' : 'Starts in — year'}
          min={1900}
          max={2200}
          decimals={0}
          grouping={false}
          nullable={false}
          value={startYear}
          onChange={setStartYear}
        />
      </CatalogField>
      {!oneTime && (
        <>
          <CatalogField label="Starts in — month" hint="(blank = whole year)">
            <MonthSelect
              aria-label="Starts in — month"
              anyLabel="— whole year —"
              value={startMonth}
              onChange={setStartMonth}
            />
          </CatalogField>
          <details className="mb-3 rounded-md border border-slate-200 px-3 py-2">
            <summary className="cursor-pointer text-sm font-semibold text-slate-700">
              When does it stop? <span className="font-normal text-slate-500">(leave closed for “never”)</span>
            </summary>
            <div className="mt-2 grid grid-cols-2 gap-3">
              <CatalogField label="Stop year" hint="(blank = no end)">
                <NumericInput
                  className={INPUT_CLASS}
                  aria-label="Stop year"
                  min={1900}
                  max={2200}
                  decimals={0}
                  grouping={false}
                  placeholder="No end"
                  value={stopYear}
                  onChange={setStopYear}
                />
              </CatalogField>
              <CatalogField label="Stop month" hint="(blank = whole year)">
                <MonthSelect
                  aria-label="Stop month"
                  anyLabel="— whole year —"
                  value={stopMonth}
                  onChange={setStopMonth}
                />
              </CatalogField>
            </div>
          </details>
        </>
      )}
      <p className="m-0 text-xs text-slate-500">
        {oneTime
          ? "Tax treatment is editable on the row after it's added."
          : "Escalation, taxable %, survivor %, tax withheld, and payment details are all on the row after it's added — it opens ready to edit."}
      </p>
    </CatalogForm>
  );
}

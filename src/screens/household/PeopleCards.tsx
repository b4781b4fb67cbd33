// The cards of the people screen: a person, a child, a dependent.
import { useState, type ReactNode } from 'react';
import { DeleteButton } from '../../components';
import { ageInYear, yearOfDate } from '../../core/engine';
import type { Child, Dependent, Individual, Plan } from '../../core/generated/plan';
import { useCore } from '../../state/core';
import { currentYear } from '../../state/PlanProvider';
import { DateField, Field, NumberField, Select, TextField } from './fields';
import { shortAmount, yearWindow } from './format';
import { rmdStartAgeOf } from './householdCore';
import { personLabel, roleLabel } from './people';

function Card({
  id,
  highlighted,
  header,
  children,
  className = '',
}: {
  id: string;
  highlighted: boolean;
  header: ReactNode;
  children: ReactNode;
  /** The card's own class, beside the shared look. */
  className?: string;
}) {
  return (
    <article
      id={id}
      className={`${className} rounded-lg border bg-white p-4 transition-shadow ${highlighted ? 'border-emerald-300 ring-2 ring-emerald-300' : 'border-slate-200'}`}
    >
      <header className="mb-3 flex items-start gap-2">{header}</header>
      {children}
    </article>
  );
}

export function PersonCard({
  person,
  plan,
  highlighted,
  onChange,
  onRemoveSpouse,
}: {
  person: Individual;
  plan: Plan;
  highlighted: boolean;
  onChange: (next: Individual) => void;
  onRemoveSpouse: () => void;
}) {
  const core = useCore();
  const isOwner = person.id === 'primary';
  const own = person.retirementYear ?? null;
  const retires = own ?? plan.retirement.startYear;
  const ageToday = ageInYear(core, person.dateOfBirth, currentYear);
  const ageAtRetirement = ageInYear(core, person.dateOfBirth, retires);
  const rmdAge = rmdStartAgeOf(core, person);
  const qlac = person.qlacExcludedAmount ?? null;
  const [advancedOpen, setAdvancedOpen] = useState((qlac ?? 0) > 0);
  const tid = (name: string) => (isOwner ? `training-primary-${name}` : undefined);
  const set = (change: Partial<Individual>) => onChange({ ...person, ...change });
  const without = (key: keyof Individual) => {
    const next = { ...person };
    delete next[key];
    onChange(next);
  };

  return (
    <Card
      id={`de-individual-${person.id}`}
      className="individuals-person-editor"
      highlighted={highlighted}
      header={
        <>
          <div className="min-w-0 flex-1">
            <div className="text-base font-semibold text-slate-800">
              {personLabel(person, roleLabel(person.id))}{' '}
              <span className="ml-1 rounded-full bg-slate-100 px-2 py-0.5 text-xs font-normal text-slate-600">
                {roleLabel(person.id)}
              </span>
            </div>
            <div className="text-xs text-slate-500">
              Age {ageToday} today · Retires in {retires} at age {ageAtRetirement}
            </div>
          </div>
          {!isOwner && (
            <DeleteButton label="spouse" title="Remove spouse" onDelete={onRemoveSpouse}>
              <span className="rounded border border-red-200 px-2 py-0.5 text-xs text-red-700 hover:bg-red-50">
                Remove spouse
              </span>
            </DeleteButton>
          )}
        </>
      }
    >
      <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
        <Field label="Name">
          <TextField
            aria-label="Name"
            required
            value={person.name}
            placeholder={isOwner ? 'Your name' : 'Spouse name'}
            data-training-id={tid('name')}
            onCommit={(name) => set({ name })}
          />
        </Field>
        <Field label="Date of Birth">
          <DateField
            aria-label="Date of Birth"
            required
            value={person.dateOfBirth}
            data-training-id={tid('dob')}
            onCommit={(d) => d && set({ dateOfBirth: d })}
          />
        </Field>
        <Field
          label="Retirement year"
          hint={
            own !== null && ageAtRetirement < 18 ? (
              <span className="text-amber-700">That is age {ageAtRetirement} at retirement — check the year.</span>
            ) : undefined
          }
        >
          <NumberField
            aria-label="Retirement year"
            min={1900}
            max={2200}
            decimals={0}
            grouping={false}
            blank={plan.retirement.startYear}
            value={retires}
            data-training-id={tid('retirement-year')}
            onCommit={(v) => v !== null && set({ retirementYear: v })}
          />
        </Field>
        <Field label="Retired as of" note="(optional — leave blank if not yet retired)">
          <DateField
            aria-label="Retired as of"
            value={person.retiredAsOf ?? null}
            data-training-id={tid('retired-as-of')}
            onCommit={(d) => (d ? set({ retiredAsOf: d }) : without('retiredAsOf'))}
          />
        </Field>
        <Field label="Sex" note="(optional — for life expectancy)">
          <Select
            aria-label="Sex"
            value={person.sex ?? ''}
            options={[
              { value: '', label: 'Not specified' },
              { value: 'male', label: 'male' },
              { value: 'female', label: 'female' },
            ]}
            onChange={(v) => (v ? set({ sex: v }) : without('sex'))}
          />
        </Field>
      </div>
      <details
        className="mt-3 rounded-md border border-slate-200 bg-slate-50 px-3 py-2"
        open={advancedOpen}
        onToggle={(e) => setAdvancedOpen((e.target as HTMLDetailsElement).open)}
      >
        <summary className="cursor-pointer text-xs font-semibold text-slate-600">
          Advanced (1){!advancedOpen && <span className="ml-1 font-normal text-slate-500">· QLAC-excluded amount</span>}
        </summary>
        <div className="mt-2 grid grid-cols-1 gap-3 md:grid-cols-2">
          <Field label="Required withdrawal age (RMD)">
            <div className="py-1 text-sm text-slate-700">{rmdAge} — set by law for this birth date</div>
          </Field>
          <Field label="QLAC-excluded amount ($)" note="(optional — shrinks the RMD base, not the balance)">
            <NumberField
              aria-label="QLAC-excluded amount"
              min={0}
              step={1000}
              decimals={0}
              value={qlac}
              onCommit={(v) => {
                set({ qlacExcludedAmount: v });
                if ((v ?? 0) > 0) setAdvancedOpen(true);
              }}
            />
          </Field>
        </div>
      </details>
    </Card>
  );
}

function fundingOptions(plan: Plan) {
  return [
    { value: '', label: '— none —' },
    ...plan.investments.map((i) => ({ value: i.id, label: `${i.description || i.id} (${i.bucket})` })),
  ];
}

export function ChildCard({
  child,
  plan,
  highlighted,
  onChange,
  onRemove,
}: {
  child: Child;
  plan: Plan;
  highlighted: boolean;
  onChange: (change: Partial<Child>) => void;
  onRemove: () => void;
}) {
  const core = useCore();
  const birthYear = yearOfDate(core, child.dateOfBirth) ?? currentYear;
  const first = birthYear + child.collegeStartAge;
  const owner = plan.individuals.find((p) => p.id === 'primary');
  const spouse = plan.individuals.find((p) => p.id === 'spouse');
  const recordOptions = [
    { value: '', label: '— not claiming on a record —' },
    { value: 'primary', label: owner?.name ? `${owner.name} (you)` : 'you' },
    ...(spouse || child.benefitOnRecordOf === 'spouse'
      ? [{ value: 'spouse', label: spouse?.name ? `${spouse.name} (your spouse)` : 'your spouse' }]
      : []),
  ];
  return (
    <Card
      id={`de-child-${child.id}`}
      highlighted={highlighted}
      header={
        <>
          <div className="min-w-0 flex-1">
            <div className="text-base font-semibold text-slate-800">{child.name || 'Unnamed child'}</div>
            <div className="text-xs text-slate-500">
              Age {currentYear - birthYear} today · college window {yearWindow(first, child.collegeYears)} · today's $:{' '}
              {shortAmount(child.annualCostTodayDollars)}/yr
            </div>
          </div>
          <DeleteButton label={child.name || 'child'} title="Remove child" onDelete={onRemove} />
        </>
      }
    >
      <div className="grid grid-cols-1 gap-3 md:grid-cols-3">
        <Field label="Name">
          <TextField
            aria-label="Child's name"
            required
            value={child.name}
            placeholder="Child's name"
            onCommit={(name) => onChange({ name })}
          />
        </Field>
        <Field label="Date of birth">
          <DateField
            aria-label="Child's date of birth"
            required
            value={child.dateOfBirth}
            onCommit={(d) => d && onChange({ dateOfBirth: d })}
          />
        </Field>
        <Field label="College start age">
          <NumberField
            aria-label="College start age"
            min={15}
            max={35}
            step={1}
            decimals={0}
            blank={18}
            value={child.collegeStartAge}
            onCommit={(v) => onChange({ collegeStartAge: v ?? 18 })}
          />
        </Field>
        <Field label="College duration (years)">
          <NumberField
            aria-label="College duration (years)"
            min={0}
            max={10}
            decimals={0}
            blank={4}
            value={child.collegeYears}
            onCommit={(v) => onChange({ collegeYears: v ?? 4 })}
          />
        </Field>
        <Field label="Annual cost (today's $)" note="tuition + room/board">
          <NumberField
            aria-label="Annual cost (today's $)"
            min={0}
            max={200000}
            step={1000}
            decimals={0}
            blank={0}
            value={child.annualCostTodayDollars}
            onCommit={(v) => onChange({ annualCostTodayDollars: v ?? 0 })}
          />
        </Field>
        <Field label="Education inflation rate" note="~5% historically">
          <NumberField
            aria-label="Education inflation rate"
            min={0}
            max={0.2}
            step={0.005}
            decimals={3}
            blank={0.05}
            value={child.educationInflationRate}
            onCommit={(v) => onChange({ educationInflationRate: v ?? 0.05 })}
          />
        </Field>
        <Field
          className="md:col-span-3"
          label="Funding source (optional)"
          note="the account these college costs are paid from"
          hint="A 529 is usually the right funding account; anything it cannot cover follows the normal withdrawal order."
        >
          <Select
            aria-label="Funding source"
            data-training-id="training-children-funding-account"
            value={child.fundingAccountId ?? ''}
            options={fundingOptions(plan)}
            onChange={(v) => onChange({ fundingAccountId: v || null })}
          />
        </Field>
      </div>
      <details
        className="mt-3 rounded-md border border-slate-200 bg-slate-50 px-3 py-2"
        open={!!child.benefitOnRecordOf}
      >
        <summary className="cursor-pointer text-xs font-semibold text-slate-600">
          Social Security on a parent's record <span className="font-normal text-slate-400">(optional)</span>
        </summary>
        <div className="mt-2 grid grid-cols-1 gap-3 md:grid-cols-3">
          <Field label="Claiming on whose record">
            <Select
              aria-label="Claiming on whose record"
              data-training-id="training-children-ss-record"
              value={child.benefitOnRecordOf ?? ''}
              options={recordOptions}
              onChange={(v) => onChange({ benefitOnRecordOf: v === '' ? null : (v as 'primary' | 'spouse') })}
            />
          </Field>
          {child.benefitOnRecordOf && (
            <>
              <Field
                label="Still in secondary school until (optional)"
                hint="A child's benefit normally stops at 18, or at 19 while still a full-time secondary-school student."
              >
                <DateField
                  aria-label="Still in secondary school until"
                  data-training-id="training-children-ss-school-until"
                  value={child.inSecondarySchoolUntil}
                  onCommit={(d) => onChange({ inSecondarySchoolUntil: d })}
                />
              </Field>
              <label className="flex items-start gap-2 text-sm text-slate-700">
                <input
                  type="checkbox"
                  className="mt-1"
                  data-training-id="training-children-ss-disabled-adult-child"
                  checked={child.disabilityBeganBeforeAdulthood}
                  onChange={(e) => onChange({ disabilityBeganBeforeAdulthood: e.target.checked })}
                />
                <span>
                  Disabled, and the disability began before age twenty-two
                  <span className="block text-xs text-slate-500">
                    A disabled adult child keeps the benefit past 18 for as long as the disability lasts.
                  </span>
                </span>
              </label>
            </>
          )}
        </div>
      </details>
    </Card>
  );
}

export function DependentCard({
  dependent: d,
  plan,
  highlighted,
  onChange,
  onRemove,
}: {
  dependent: Dependent;
  plan: Plan;
  highlighted: boolean;
  onChange: (change: Partial<Dependent>) => void;
  onRemove: () => void;
}) {
  return (
    <Card
      id={`de-dependent-${d.id}`}
      highlighted={highlighted}
      header={
        <>
          <div className="min-w-0 flex-1">
            <div className="text-base font-semibold text-slate-800">
              {d.name || 'Unnamed dependent'}
              {d.relationship && <span className="font-normal text-slate-500"> — {d.relationship}</span>}
            </div>
            <div className="text-xs text-slate-500">
              Support window {yearWindow(d.startYear, d.years)} · today's $: {shortAmount(d.annualCostTodayDollars)}/yr
            </div>
          </div>
          <DeleteButton label={d.name || 'dependent'} title="Remove dependent" onDelete={onRemove} />
        </>
      }
    >
      <div className="grid grid-cols-1 gap-3 md:grid-cols-3">
        <Field label="Name">
          <TextField
            aria-label="Dependent's name"
            required
            value={d.name}
            placeholder="e.g. Mom"
            onCommit={(name) => onChange({ name })}
          />
        </Field>
        <Field label="Relationship" note="informational">
          <TextField
            aria-label="Relationship"
            value={d.relationship}
            placeholder="e.g. Mother, Father-in-law"
            onCommit={(relationship) => onChange({ relationship })}
          />
        </Field>
        <Field label="Support starts (year)">
          <NumberField
            aria-label="Support starts (year)"
            min={2020}
            max={2100}
            decimals={0}
            grouping={false}
            blank={currentYear}
            value={d.startYear}
            onCommit={(v) => onChange({ startYear: v ?? currentYear })}
          />
        </Field>
        <Field label="Duration (years)">
          <NumberField
            aria-label="Duration (years)"
            min={1}
            max={30}
            decimals={0}
            blank={5}
            value={d.years}
            onCommit={(v) => onChange({ years: v ?? 5 })}
          />
        </Field>
        <Field label="Annual cost (today's $)" note="care, housing, medical, etc.">
          <NumberField
            aria-label="Annual cost (today's $)"
            min={0}
            max={200000}
            step={1000}
            decimals={0}
            blank={0}
            value={d.annualCostTodayDollars}
            onCommit={(v) => onChange({ annualCostTodayDollars: v ?? 0 })}
          />
        </Field>
        <Field label="Cost inflation rate" note="~5% historically">
          <NumberField
            aria-label="Cost inflation rate"
            min={0}
            max={0.2}
            step={0.005}
            decimals={3}
            blank={0.05}
            value={d.costInflationRate}
            onCommit={(v) => onChange({ costInflationRate: v ?? 0.05 })}
          />
        </Field>
        <Field
          className="md:col-span-3"
          label="Funding source (optional)"
          note="earmarked account; informational for now"
        >
          <Select
            aria-label="Funding source"
            value={d.fundingAccountId ?? ''}
            options={fundingOptions(plan)}
            onChange={(v) => onChange({ fundingAccountId: v || null })}
          />
        </Field>
      </div>
    </Card>
  );
}

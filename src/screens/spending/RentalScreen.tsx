// The Rental property screen: up to two properties leased out for income, each a
// cash-flow source and an asset. One rental shows at a time in one of five work areas;
// its cash flow, values and sale preview come from the core.
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useNavigate } from 'react-router';
import {
  Button,
  CommonScreenHeader,
  DeleteButton,
  EmptyState,
  EntryViewControls,
  HoverTip,
  LearnMore,
  NumericInput,
  PercentInput,
  SectionPanel,
  formatAxisDollars,
  useCollapsedSections,
  useModalA11y,
  useScrollToHash,
} from '../../components';
import type {
  CostBasisAdjustment,
  MajorItem,
  OwnerId,
  Plan,
  RentalMortgage,
  RentalProperty,
} from '../../core/generated/plan';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { useCore } from '../../state/core';
import { formatWholeDollars } from './budgetModel';
import { MonthSelect } from './MonthSelect';
import { TextField } from './fields';
import { horizonLastYear } from './housingModel';
import {
  FIRST_SALE_YEAR,
  MAX_RENTALS,
  RENTAL_WORK_AREAS,
  firstRentalSale,
  formatRentalDollars,
  formatSignedRentalDollars,
  isStandardItemName,
  newCustomItem,
  newImprovement,
  newRental,
  newRentalMortgage,
  rentalSaleYearProblem,
  seededMajorItems,
  withRentIncrease,
  type RentalWorkArea,
} from './rentalModel';
import { ValueCostsChart } from './ValueCostsChart';
import { rentalFigures, type RentalFigures } from './spendingCore';

const INPUT = 'rounded border border-slate-300 bg-white px-2 py-1 text-xs';
const LABEL = 'block text-[0.68rem] font-semibold text-slate-600 uppercase';
const SAVED_MS = 1200;
const RING_MS = 2400;

function pct(fraction: number): string {
  return `${(fraction * 100).toFixed(2)}%`;
}

function Field({ label, note, children }: { label: ReactNode; note?: ReactNode; children: ReactNode }) {
  return (
    <label className="block">
      <span className={LABEL}>{label}</span>
      {children}
      {note && <span className="block text-[0.68rem] text-slate-500">{note}</span>}
    </label>
  );
}

function Dollars({
  label,
  value,
  onChange,
  disabled,
  nullable = false,
  placeholder,
}: {
  label: string;
  value: number | null;
  onChange: (v: number | null) => void;
  disabled?: boolean;
  nullable?: boolean;
  placeholder?: string;
}) {
  return (
    <NumericInput
      aria-label={label}
      className={`${INPUT} w-28 text-right`}
      value={value}
      min={0}
      step={0.01}
      decimals={2}
      grouping
      nullable={nullable}
      disabled={disabled}
      placeholder={placeholder}
      onChange={(v) => onChange(nullable ? v : (v ?? 0))}
    />
  );
}

function Percent({
  label,
  value,
  max,
  step,
  onChange,
}: {
  label: string;
  value: number;
  max: number;
  step: number;
  onChange: (v: number) => void;
}) {
  return (
    <PercentInput
      aria-label={label}
      className={`${INPUT} w-20 text-right`}
      value={value}
      min={0}
      max={max}
      step={step}
      decimals={2}
      nullable={false}
      onChange={(v) => onChange(Math.max(0, v ?? 0))}
    />
  );
}

function Year({
  label,
  value,
  min,
  max,
  placeholder,
  onChange,
}: {
  label: string;
  value: number | null;
  min: number;
  max: number;
  placeholder?: string;
  onChange: (v: number | null) => void;
}) {
  return (
    <NumericInput
      aria-label={label}
      className={`${INPUT} w-20`}
      value={value}
      min={min}
      max={max}
      step={1}
      decimals={0}
      placeholder={placeholder}
      onChange={onChange}
    />
  );
}

export default function RentalScreen() {
  const core = useCore();
  const { plan, updatePlan } = usePlanStore();
  useScrollToHash();
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [area, setArea] = useState<RentalWorkArea>('Core entry');
  const [adding, setAdding] = useState(false);
  const [justAdded, setJustAdded] = useState<string | null>(null);
  const [saved, setSaved] = useState(0);
  useEffect(() => {
    if (!saved) return;
    const t = setTimeout(() => setSaved(0), SAVED_MS);
    return () => clearTimeout(t);
  }, [saved]);
  useEffect(() => {
    if (!justAdded) return;
    const t = setTimeout(() => setJustAdded(null), RING_MS);
    return () => clearTimeout(t);
  }, [justAdded]);

  const rentals = plan.rentals;
  const selected = rentals.find((r) => r.id === selectedId) ?? rentals[0] ?? null;
  const selectedIndex = selected ? rentals.indexOf(selected) : -1;
  const edit = (fn: (p: Plan) => Plan) => {
    updatePlan(fn);
    setSaved((n) => n + 1);
  };
  const setRental = (id: string, fn: (r: RentalProperty) => RentalProperty) =>
    edit((p) => ({ ...p, rentals: p.rentals.map((r) => (r.id === id ? fn(r) : r)) }));

  const figures = rentals.map((r) => rentalFigures(core, r, currentYear, currentYear, currentYear));
  const rentMonthly = figures.reduce((s, f) => s + f.rentAnnual, 0) / 12;
  const costsMonthly = figures.reduce((s, f) => s + f.expensesAnnual, 0) / 12;
  const value = rentals.reduce((s, r) => s + r.currentValue, 0);
  const balance = rentals.reduce((s, r) => s + (r.mortgage?.currentBalance ?? 0), 0);
  const sales = rentals.filter((r) => r.salePlan).map((r) => r.salePlan?.saleYear ?? 0);
  const full = rentals.length >= MAX_RENTALS;

  const addButton = (
    <Button
      id="rental-add-property"
      data-training-id="training-rental-add-button"
      disabled={full}
      onClick={() => setAdding(true)}
    >
      + Add rental
    </Button>
  );

  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader
        eyebrow="Plan / Rental property"
        heading={<span data-training-id="training-rental-heading">Rental property</span>}
        question="What does the property earn, what does it cost, and when does that income stop?"
        summary="Read the rental as a cash-flow source and an asset. Mortgage, cost basis, maintenance, depreciation, and sale details remain with the property below."
        actions={
          <>
            {saved > 0 && (
              <span role="status" className="text-xs text-emerald-700">
                ✓ Saved
              </span>
            )}
            <EntryViewControls
              detailHeading="Rental"
              detailLabel={selected ? selected.description : 'Choose a property'}
              detailControl={
                <select
                  aria-label="Selected rental"
                  className={INPUT}
                  value={selected?.id ?? ''}
                  onChange={(e) => setSelectedId(e.target.value)}
                >
                  {rentals.map((r, i) => (
                    <option key={r.id} value={r.id}>
                      {r.description || `Rental ${i + 1}`}
                    </option>
                  ))}
                </select>
              }
              displayLabel="Work area"
              displayControl={
                <select
                  aria-label="Rental work area"
                  className={INPUT}
                  value={area}
                  onChange={(e) => setArea(e.target.value as RentalWorkArea)}
                >
                  {RENTAL_WORK_AREAS.map((a) => (
                    <option key={a}>{a}</option>
                  ))}
                </select>
              }
            />
            {full ? <HoverTip text="This app supports up to two rental properties.">{addButton}</HoverTip> : addButton}
          </>
        }
        metrics={
          rentals.length === 0
            ? [
                {
                  label: 'Nets each month',
                  value: 'Not entered',
                  detail: 'Add a rental to begin',
                  trainingId: 'training-rental-story',
                },
                { label: 'Worth, less recorded mortgage', value: 'Not entered', detail: 'No rental property recorded' },
                { label: 'Sold in the plan', value: 'Not scheduled', detail: 'income continues' },
                { label: 'Properties', value: '0', detail: 'up to two' },
              ]
            : [
                {
                  label: 'Nets each month',
                  value: formatSignedRentalDollars(rentMonthly - costsMonthly),
                  detail: `${formatRentalDollars(rentMonthly)} rent less ${formatRentalDollars(costsMonthly)} costs and mortgage`,
                  trainingId: 'training-rental-story',
                },
                {
                  label: 'Worth, less recorded mortgage',
                  value: formatRentalDollars(Math.max(0, value - balance)),
                  detail: `${formatRentalDollars(value)} value less ${formatRentalDollars(balance)} mortgage`,
                },
                {
                  label: 'Sold in the plan',
                  value: sales.length ? String(Math.min(...sales)) : 'Not scheduled',
                  detail:
                    sales.length > 1
                      ? `${sales.length} planned sales`
                      : sales.length === 1
                        ? 'income stops; sale taxed'
                        : 'income continues',
                },
                {
                  label: 'Properties',
                  value: String(rentals.length),
                  detail: `first appreciates ${(rentals[0].appreciationRatePerYear * 100).toFixed(2)}%/yr`,
                },
              ]
        }
      />
      {!selected ? (
        <EmptyState icon={<span aria-hidden>🏘️</span>} title="No rental properties" />
      ) : area === 'Value trend' ? (
        <SectionPanel title="Value trend">
          <RentalValueChart plan={plan} />
        </SectionPanel>
      ) : (
        <RentalCard
          key={selected.id}
          plan={plan}
          rental={selected}
          index={selectedIndex}
          area={area}
          figures={figures[selectedIndex]}
          ringed={justAdded === selected.id}
          onChange={(fn) => setRental(selected.id, fn)}
          onRemove={() => edit((p) => ({ ...p, rentals: p.rentals.filter((r) => r.id !== selected.id) }))}
        />
      )}
      {adding && (
        <AddRentalDialog
          onClose={() => setAdding(false)}
          onAdd={(r) => {
            edit((p) => ({ ...p, rentals: [...p.rentals, r] }));
            setAdding(false);
            setJustAdded(r.id);
          }}
        />
      )}
    </div>
  );
}

function RentalCard({
  plan,
  rental: r,
  index,
  area,
  figures,
  ringed,
  onChange,
  onRemove,
}: {
  plan: Plan;
  rental: RentalProperty;
  index: number;
  area: RentalWorkArea;
  figures: RentalFigures;
  ringed: boolean;
  onChange: (fn: (r: RentalProperty) => RentalProperty) => void;
  onRemove: () => void;
}) {
  const ref = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (ringed) ref.current?.scrollIntoView?.({ behavior: 'smooth', block: 'start' });
  }, [ringed]);
  const name = r.description || `Rental ${index + 1}`;
  return (
    <div
      ref={ref}
      id={`de-rental-${r.id}`}
      className={`space-y-4 rounded-xl ${ringed ? 'ring-2 ring-emerald-400 ring-offset-2' : ''}`}
    >
      <div className="flex items-center gap-2">
        <h2 className="m-0 flex-1 text-lg font-semibold text-slate-900">{name}</h2>
        <DeleteButton title="Remove rental" label={name} onDelete={onRemove} />
      </div>
      {area === 'Core entry' && (
        <>
          <PropertyInfo plan={plan} rental={r} onChange={onChange} />
          <MortgageEditor rental={r} onChange={onChange} />
          <IncomeExpenses rental={r} figures={figures} onChange={onChange} />
          <ValueTable rental={r} />
        </>
      )}
      {area === 'Cost basis' && <CostBasisEditor rental={r} onChange={onChange} />}
      {area === 'Sale plan' && <SalePlan plan={plan} rental={r} figures={figures} onChange={onChange} />}
      {area === 'Maintenance' && <MajorItems rental={r} onChange={onChange} />}
    </div>
  );
}

type Edit = (fn: (r: RentalProperty) => RentalProperty) => void;

function useSection(key: string, defaultCollapsed = false, hasValue?: boolean) {
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const o = { defaultCollapsed, hasValue };
  return { collapsed: isCollapsed(key, o), onToggleCollapse: () => toggleSection(key, o) };
}

function PropertyInfo({ plan, rental: r, onChange }: { plan: Plan; rental: RentalProperty; onChange: Edit }) {
  const set = (patch: Partial<RentalProperty>) => onChange((x) => ({ ...x, ...patch }));
  const section = useSection('rental-property-identification');
  return (
    <SectionPanel
      title="Property information"
      {...section}
      doorTrainingId="training-rental-property-door"
      reading={
        <p className="m-0 text-sm text-slate-700">
          {r.description || 'Unnamed rental'}
          {r.cityStateZip && ` · ${r.cityStateZip}`} · {formatRentalDollars(r.currentValue)} current value
        </p>
      }
      help={
        <LearnMore title="Property information">
          <p>
            The owner is who holds title, and it sets how the basis resets at a death. A rental owned solely by whoever
            dies resets in full, and its depreciation is no longer recaptured; a jointly held one resets by half, or in
            full in a community-property state.
          </p>
        </LearnMore>
      }
    >
      <div className="grid grid-cols-3 gap-3 text-sm">
        <Field label="Asset Description">
          <TextField
            aria-label="Asset Description"
            className={`${INPUT} w-full`}
            value={r.description}
            onCommit={(description) => set({ description })}
          />
        </Field>
        <Field label="Street Address">
          <TextField
            aria-label="Street Address"
            className={`${INPUT} w-full`}
            placeholder="e.g. 412 Maple Ave"
            value={r.addressLine}
            onCommit={(addressLine) => set({ addressLine })}
          />
        </Field>
        <Field label="City, State, Zip">
          <TextField
            aria-label="City, State, Zip"
            className={`${INPUT} w-full`}
            placeholder="e.g. Dayton, OH 45402"
            value={r.cityStateZip}
            onCommit={(cityStateZip) => set({ cityStateZip })}
          />
        </Field>
        <Field label="Date Acquired">
          <input
            type="date"
            aria-label="Date Acquired"
            className={INPUT}
            value={r.dateAcquired ?? ''}
            onChange={(e) => set({ dateAcquired: e.target.value || null })}
          />
        </Field>
        <Field label="Year Built">
          <Year
            label="Year Built"
            value={r.yearBuilt}
            min={1800}
            max={2100}
            placeholder="e.g. 1950"
            onChange={(yearBuilt) => set({ yearBuilt })}
          />
        </Field>
        <Field label="Owner">
          <select
            aria-label="Owner"
            className={INPUT}
            value={r.ownedBy}
            data-training-id="training-rental-owner"
            onChange={(e) => set({ ownedBy: e.target.value as OwnerId })}
          >
            {plan.individuals.map((p) => (
              <option key={p.id} value={p.id}>
                {p.name || p.id}
              </option>
            ))}
            <option value="joint">Joint</option>
          </select>
        </Field>
        <Field label={<span data-training-id="training-rental-cost-basis">Purchase Price (cost basis)</span>}>
          <Dollars
            label="Purchase Price (cost basis)"
            value={r.costBasis}
            onChange={(v) => set({ costBasis: v ?? 0 })}
          />
        </Field>
        <Field label="Estimated Current Value">
          <Dollars
            label="Estimated Current Value"
            value={r.currentValue}
            onChange={(v) => set({ currentValue: v ?? 0 })}
          />
        </Field>
        <Field label="Annual Appreciation (%/yr)">
          <Percent
            label="Annual Appreciation (%/yr)"
            value={r.appreciationRatePerYear}
            max={20}
            step={0.1}
            onChange={(appreciationRatePerYear) => set({ appreciationRatePerYear })}
          />
        </Field>
        <Field label="Accumulated Depreciation">
          <Dollars
            label="Accumulated Depreciation"
            value={r.accumulatedDepreciation}
            onChange={(v) => set({ accumulatedDepreciation: v ?? 0 })}
          />
        </Field>
      </div>
    </SectionPanel>
  );
}

function mortgageReading(m: RentalMortgage | null): string {
  if (!m) return 'Owned outright — no mortgage on this rental.';
  let s = `${formatWholeDollars(m.monthlyPayment)}/mo`;
  s += m.payoffYear ? ` until ${m.payoffYear}` : ' with no payoff year set';
  if (m.currentBalance !== null && m.currentBalance > 0) {
    s += ` — ${formatWholeDollars(m.currentBalance)} still owed`;
    if (m.interestRate > 0) s += ` at ${(m.interestRate * 100).toFixed(2)}%`;
  } else s += '; balance untracked, so the full payment is deducted';
  return `${s}.`;
}

function MortgageEditor({ rental: r, onChange }: { rental: RentalProperty; onChange: Edit }) {
  const m = r.mortgage;
  const set = (patch: Partial<RentalMortgage>) =>
    onChange((x) => (x.mortgage ? { ...x, mortgage: { ...x.mortgage, ...patch } } : x));
  const section = useSection('rental-mortgage');
  return (
    <SectionPanel
      title="Mortgage"
      {...section}
      doorTrainingId="training-rental-mortgage-door"
      reading={<p className="m-0 text-sm text-slate-700">{mortgageReading(m)}</p>}
      help={
        <LearnMore title="Mortgage">
          <p>
            Monthly payment is charged to expenses each month until the payoff date, then auto-stops. Set Current
            balance to have the engine amortize the loan — only mortgage interest is then deducted on Schedule E, and
            the remaining balance is paid off from proceeds at sale.
          </p>
        </LearnMore>
      }
      action={
        m ? (
          <DeleteButton title="Remove" label="mortgage" onDelete={() => onChange((x) => ({ ...x, mortgage: null }))}>
            <span className="text-xs">Remove</span>
          </DeleteButton>
        ) : (
          <Button variant="ghost" onClick={() => onChange((x) => ({ ...x, mortgage: newRentalMortgage() }))}>
            + Add mortgage
          </Button>
        )
      }
    >
      {!m ? (
        <p className="m-0 text-sm text-slate-500">No mortgage on this rental.</p>
      ) : (
        <div className="grid grid-cols-4 gap-3 text-sm">
          <Field label="Amount Financed">
            <Dollars
              label="Amount Financed"
              value={m.amountFinanced}
              onChange={(v) => set({ amountFinanced: v ?? 0 })}
            />
          </Field>
          <Field label="Interest Rate (%)">
            <PercentInput
              aria-label="Interest Rate (%)"
              className={`${INPUT} w-20 text-right`}
              value={m.interestRate}
              min={0}
              max={20}
              step={0.01}
              decimals={3}
              nullable={false}
              onChange={(v) => set({ interestRate: Math.max(0, v ?? 0) })}
            />
          </Field>
          <Field label="Term (years)">
            <NumericInput
              aria-label="Term (years)"
              className={`${INPUT} w-16`}
              value={m.termYears}
              min={0}
              max={40}
              step={1}
              decimals={0}
              nullable={false}
              onChange={(v) => set({ termYears: v ?? 0 })}
            />
          </Field>
          <Field label="Monthly Payment">
            <Dollars
              label="Monthly Payment"
              value={m.monthlyPayment}
              onChange={(v) => set({ monthlyPayment: v ?? 0 })}
            />
          </Field>
          <Field label="Current balance (blank = don't amortize)">
            <Dollars
              label="Current balance (blank = don't amortize)"
              value={m.currentBalance}
              nullable
              placeholder="e.g. 180000"
              onChange={(currentBalance) => set({ currentBalance })}
            />
          </Field>
          <Field label="Payoff month">
            <MonthSelect
              label="Payoff month"
              className={INPUT}
              value={m.payoffMonth}
              onChange={(payoffMonth) => set({ payoffMonth })}
            />
          </Field>
          <Field label={<span data-training-id="training-rental-mortgage-payoff">Payoff year</span>}>
            <Year
              label="Payoff year"
              value={m.payoffYear}
              min={2000}
              max={2100}
              placeholder="e.g. 2034"
              onChange={(payoffYear) => set({ payoffYear })}
            />
          </Field>
        </div>
      )}
    </SectionPanel>
  );
}

function IncomeExpenses({
  rental: r,
  figures: f,
  onChange,
}: {
  rental: RentalProperty;
  figures: RentalFigures;
  onChange: Edit;
}) {
  const set = (patch: Partial<RentalProperty>) => onChange((x) => ({ ...x, ...patch }));
  const section = useSection('rental-income-expenses');
  const money = (label: string, key: keyof RentalProperty, note?: string, disabled?: boolean) => (
    <Field label={label} note={note}>
      <Dollars
        label={label}
        value={r[key] as number}
        disabled={disabled}
        onChange={(v) => set({ [key]: v ?? 0 } as Partial<RentalProperty>)}
      />
    </Field>
  );
  return (
    <SectionPanel
      title="Income & Expenses"
      {...section}
      doorTrainingId="training-rental-income-door"
      reading={
        <p className="m-0 text-sm text-slate-700">
          <strong>{formatRentalDollars(f.netAnnual)} per year net</strong> from {formatRentalDollars(f.rentAnnual)} rent
          less {formatRentalDollars(f.expensesAnnual)} operating costs and mortgage.
        </p>
      }
      help={
        <LearnMore title="Income & Expenses">
          <p>Rent less operating expenses is reported on Schedule E.</p>
          <p>
            “Income pass-through %” is the share of the net that funds the budget: 70 % holds back 30 %, without a
            tracked reserve.
          </p>
          <p>
            Depreciation (residential, 27.5-year straight line) lowers taxable rental income, and is recaptured as
            ordinary income, capped at 25 %, when the property is sold.
          </p>
          <p>Don&apos;t also add this rental&apos;s income as a stream on the Income screen — it would double-count.</p>
        </LearnMore>
      }
    >
      <div className="space-y-3 text-sm">
        <div className="grid grid-cols-4 gap-3">
          {money('Monthly Rent', 'monthlyRentalIncome')}
          <Field label="Annual Rent Increase (%)">
            <Percent
              label="Annual Rent Increase (%)"
              value={r.annualRentIncreasePercent}
              max={20}
              step={0.1}
              onChange={(v) => onChange((x) => withRentIncrease(x, v))}
            />
          </Field>
          <Field label="Income Pass-Through (%)">
            <Percent
              label="Income Pass-Through (%)"
              value={r.incomePassThroughPercent}
              max={100}
              step={1}
              onChange={(v) => set({ incomePassThroughPercent: Math.min(1, v) })}
            />
          </Field>
          {money('Annual Taxes', 'annualTaxes')}
          {money('Annual Insurance', 'annualInsurance')}
          {money('Annual Repairs', 'annualRepairs')}
          {money('Annual HOA Fees', 'annualHoaFees')}
          <Field label="Mgmt Fee Percent (% of rent)" note="Or flat fees, not both">
            <Percent
              label="Mgmt Fee Percent (% of rent)"
              value={r.mgmtFeePercent}
              max={100}
              step={0.1}
              onChange={(v) => set({ mgmtFeePercent: Math.min(1, v) })}
            />
          </Field>
          {money('Annual Mgmt Fees (flat)', 'annualMgmtFees', undefined, r.mgmtFeePercent > 0)}
          <Field label="Expenses Increase (%/yr)" note="0 = flat">
            <Percent
              label="Expenses Increase (%/yr)"
              value={r.expensesIncreasePercent}
              max={20}
              step={0.1}
              onChange={(expensesIncreasePercent) => set({ expensesIncreasePercent })}
            />
          </Field>
          {money('Annual Depreciation Deduction', 'annualDepreciationDeduction', 'Residential = value ÷ 27.5')}
        </div>
        <dl className="m-0 grid grid-cols-4 gap-3" aria-label="Rental cash flow">
          {(
            [
              ['Annual Rent', f.rentAnnual],
              ['Annual Expenses', f.expensesAnnual],
              ["Net (today's $)", f.netAnnual],
              ['To Plan Income', f.toPlanAnnual],
            ] as const
          ).map(([label, v]) => (
            <div key={label} className="rounded-md bg-slate-50 p-2">
              <dt className={LABEL}>{label}</dt>
              <dd className="m-0 font-mono text-base text-slate-900">{formatRentalDollars(v)}</dd>
            </div>
          ))}
        </dl>
      </div>
    </SectionPanel>
  );
}

function ValueTable({ rental: r }: { rental: RentalProperty }) {
  const core = useCore();
  const section = useSection('rental-value-table', true);
  const last = r.salePlan ? r.salePlan.saleYear + 3 : currentYear + 20;
  const rows = section.collapsed ? [] : rentalFigures(core, r, currentYear, currentYear, last).years;
  return (
    <SectionPanel
      title="Property Value Over Time"
      hint={`${(r.appreciationRatePerYear * 100).toFixed(2)}%/yr through ${last}`}
      {...section}
    >
      <table className="w-full max-w-lg text-sm">
        <thead>
          <tr className="text-left text-xs text-slate-500">
            <th className="py-1">Year</th>
            <th>Note</th>
            <th className="text-right">Estimated value</th>
          </tr>
        </thead>
        <tbody>
          {rows.map((y) => (
            <tr key={y.year} className={y.sold ? 'bg-amber-50 font-semibold' : ''}>
              <td className="py-0.5">{y.year}</td>
              <td>{y.sold ? 'Property sold' : ''}</td>
              <td className="text-right font-mono">{y.afterSale ? '—' : formatRentalDollars(y.value)}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </SectionPanel>
  );
}

function CostBasisEditor({ rental: r, onChange }: { rental: RentalProperty; onChange: Edit }) {
  const list = r.costBasisAdjustments;
  const section = useSection('rental-cost-basis-adjustments', true, list.length > 0);
  const setList = (next: CostBasisAdjustment[]) => onChange((x) => ({ ...x, costBasisAdjustments: next }));
  const setRow = (id: string, patch: Partial<CostBasisAdjustment>) =>
    setList(list.map((a) => (a.id === id ? { ...a, ...patch } : a)));
  return (
    <SectionPanel
      title="Cost Basis Adjustments"
      hint="Only improvements dated by the sale year apply."
      {...section}
      help={
        <LearnMore title="Cost Basis Adjustments">
          <p>
            Capital improvements that raise the cost basis used in capital-gain calculations at sale (additions, major
            renovations, etc.). Only adjustments dated on or before the sale year apply.
          </p>
        </LearnMore>
      }
      action={
        <Button variant="ghost" onClick={() => setList([...list, newImprovement(currentYear)])}>
          + Add improvement
        </Button>
      }
    >
      {list.length === 0 ? (
        <p className="m-0 text-sm text-slate-500">No improvements recorded.</p>
      ) : (
        <div className="space-y-1">
          {list.map((a) => (
            <div key={a.id} className="flex flex-wrap items-center gap-2 text-xs">
              <TextField
                aria-label="Improvement"
                placeholder="e.g. New kitchen"
                className={`${INPUT} w-56`}
                value={a.description}
                onCommit={(description) => setRow(a.id, { description })}
              />
              <Year
                label="Improvement year"
                value={a.year}
                min={1900}
                max={2100}
                onChange={(y) => y !== null && setRow(a.id, { year: y })}
              />
              <Dollars label="Improvement amount" value={a.amount} onChange={(v) => setRow(a.id, { amount: v ?? 0 })} />
              <DeleteButton
                title="Remove improvement"
                label={a.description || undefined}
                onDelete={() => setList(list.filter((x) => x.id !== a.id))}
              />
            </div>
          ))}
        </div>
      )}
    </SectionPanel>
  );
}

function SalePlan({
  plan,
  rental: r,
  figures,
  onChange,
}: {
  plan: Plan;
  rental: RentalProperty;
  figures: RentalFigures;
  onChange: Edit;
}) {
  const core = useCore();
  const [refusal, setRefusal] = useState<string | null>(null);
  const [shown, setShown] = useState(0);
  const sale = r.salePlan;
  const section = useSection('rental-sale-plan');
  const previewSection = useSection('rental-sale-tax-preview');
  const preview = sale ? rentalFigures(core, r, currentYear, currentYear, currentYear).sale : figures.sale;
  const refuse = (text: string) => {
    setRefusal(text);
    setShown((n) => n + 1);
  };
  const setSale = (patch: Partial<NonNullable<RentalProperty['salePlan']>>) =>
    onChange((x) => (x.salePlan ? { ...x, salePlan: { ...x.salePlan, ...patch } } : x));
  return (
    <>
      <SectionPanel
        title="Sale Plan"
        {...section}
        doorTrainingId="training-rental-sale-plan-door"
        reading={
          <p className="m-0 text-sm text-slate-700">
            {sale
              ? `Sold in ${sale.saleYear}, at ${formatWholeDollars(sale.expectedSalePriceTodayDollars)} in today's dollars less ${pct(sale.salesCommissionRate)} commission.`
              : 'No sale planned; held through the horizon.'}
          </p>
        }
        help={
          <LearnMore title="Sale Plan">
            <p>A rental gets no $250K / $500K exclusion, so the full gain is taxable.</p>
            <p>
              Two taxes apply: capital-gains tax on the appreciation, and depreciation recapture at ordinary rates
              capped at 25 %. The commission lowers both the cash and the gain.
            </p>
            <p>
              Net proceeds after those taxes and any mortgage payoff land in the taxable account in the sale year, and
              the rental leaves net worth.
            </p>
          </LearnMore>
        }
      >
        <div className="flex flex-wrap gap-4 text-sm">
          <Field label="Sale Year (blank = no sale)">
            <NumericInput
              key={`sale-year-${shown}`}
              aria-label="Sale Year (blank = no sale)"
              className={`${INPUT} w-20`}
              value={sale?.saleYear ?? null}
              min={FIRST_SALE_YEAR}
              max={2100}
              step={1}
              decimals={0}
              onChange={(y) => {
                if (y === null) {
                  setRefusal(null);
                  return onChange((x) => ({ ...x, salePlan: null }));
                }
                const year = Math.max(FIRST_SALE_YEAR, y);
                const problem = rentalSaleYearProblem(plan, year);
                if (problem) return refuse(problem);
                setRefusal(null);
                onChange((x) => ({
                  ...x,
                  salePlan: x.salePlan ? { ...x.salePlan, saleYear: year } : firstRentalSale(x, year),
                }));
              }}
            />
          </Field>
          {sale && (
            <>
              <Field label="Expected Sale Price (today's $)">
                <NumericInput
                  key={`sale-price-${shown}`}
                  aria-label="Expected Sale Price (today's $)"
                  className={`${INPUT} w-28 text-right`}
                  value={sale.expectedSalePriceTodayDollars}
                  min={0}
                  step={0.01}
                  decimals={2}
                  grouping
                  nullable={false}
                  onChange={(v) => {
                    if (!v || v <= 0)
                      return refuse('A sale price must be above $0 — enter what the property would sell for today.');
                    setRefusal(null);
                    setSale({ expectedSalePriceTodayDollars: v });
                  }}
                />
              </Field>
              <Field label="Sales commission rate (%)">
                <Percent
                  label="Sales commission rate (%)"
                  value={sale.salesCommissionRate}
                  max={20}
                  step={0.1}
                  onChange={(salesCommissionRate) => setSale({ salesCommissionRate })}
                />
              </Field>
            </>
          )}
        </div>
        {refusal && (
          <p role="alert" className="m-0 mt-2 text-xs text-red-700">
            {refusal}
          </p>
        )}
        <p className="m-0 mt-2 text-xs text-slate-500">The plan runs to {horizonLastYear(plan)}.</p>
      </SectionPanel>
      <SectionPanel
        title="Sale Tax Preview"
        {...(sale ? {} : previewSection)}
        help={
          <LearnMore title="Sale Tax Preview">
            <p>
              Rentals get no §121 exclusion. Depreciation taken is recaptured at ordinary rates capped at 25 % federal,
              and the rest of the gain is taxed at long-term rates.
            </p>
            <p>
              Actual rates depend on that year&apos;s income (0 %, 15 % or 20 %), and the 3.8 % investment-income tax
              may apply. The Projection screen&apos;s tax view shows the exact figures.
            </p>
          </LearnMore>
        }
      >
        {!sale || !preview ? (
          <>
            <p className="m-0 text-sm text-slate-700">Set a sale year to estimate tax and proceeds.</p>
            <p className="m-0 text-sm text-slate-500">No sale planned.</p>
          </>
        ) : (
          <>
            <p className="m-0 mb-3 text-sm text-slate-700">
              Estimated federal tax <strong>{formatWholeDollars(preview.totalTax)}</strong> · Net sale cash{' '}
              <strong>{formatWholeDollars(preview.netCash)}</strong> · Preview only; exact tax depends on income in{' '}
              {sale.saleYear}.
            </p>
            <SalePreviewRows rental={r} preview={preview} saleYear={sale.saleYear} rate={sale.salesCommissionRate} />
          </>
        )}
      </SectionPanel>
    </>
  );
}

function SalePreviewRows({
  rental: r,
  preview: p,
  saleYear,
  rate,
}: {
  rental: RentalProperty;
  preview: NonNullable<RentalFigures['sale']>;
  saleYear: number;
  rate: number;
}) {
  const rows: Array<[string, string, 'bold' | 'muted' | 'plain', boolean?]> = [
    ['Original purchase price (basis)', formatWholeDollars(r.costBasis), 'plain'],
    ['+ Cost basis adjustments', formatWholeDollars(p.adjustments), 'plain'],
    ['= Total cost basis', formatWholeDollars(p.totalBasis), 'bold'],
    ['− Accumulated depreciation (projected)', `−${formatWholeDollars(p.depreciation)}`, 'muted'],
    ['= Adjusted basis', formatWholeDollars(p.adjustedBasis), 'bold', true],
    [`Escalated sale price (${saleYear})`, formatWholeDollars(p.price), 'plain'],
    [`− Sales commission (${pct(rate)})`, `−${formatWholeDollars(p.commission)}`, 'muted'],
    ['− Adjusted basis', `−${formatWholeDollars(p.adjustedBasis)}`, 'plain'],
    ['= Capital gain', formatWholeDollars(p.gain), 'bold', true],
    ['Depreciation recaptured @ 25.00% (federal cap)', formatWholeDollars(p.recaptureTax), 'muted'],
    ['Remaining LTCG @ 15.00% (preview)', formatWholeDollars(p.gainTax), 'muted'],
    ['Total estimated federal tax', formatWholeDollars(p.totalTax), 'bold', true],
    ['Net cash after federal tax', formatWholeDollars(p.netCash), 'bold'],
  ];
  return (
    <div>
      <dl className="m-0 grid max-w-lg grid-cols-[1fr_auto] gap-x-6 gap-y-0.5 text-sm">
        {rows.map(([label, value, style, divider]) => {
          const cls =
            style === 'bold' ? 'font-semibold text-slate-900' : style === 'muted' ? 'text-slate-500' : 'text-slate-700';
          const border = divider ? 'border-b border-slate-200 pb-1' : '';
          return [
            <dt key={`${label}-t`} className={`${cls} ${border}`}>
              {label}
            </dt>,
            <dd key={`${label}-d`} className={`m-0 text-right font-mono ${cls} ${border}`}>
              {value}
            </dd>,
          ];
        })}
      </dl>
      <p className="m-0 mt-2 text-xs text-slate-500">
        Preview rates: 25% recapture cap, 15% LTCG. Excludes NIIT and state tax.
      </p>
    </div>
  );
}

function MajorItems({ rental: r, onChange }: { rental: RentalProperty; onChange: Edit }) {
  const items = r.majorItems;
  const section = useSection('rental-major-items', true, items.length > 0);
  const scheduleSection = useSection('rental-maintenance-schedule');
  const setItems = (next: MajorItem[]) => onChange((x) => ({ ...x, majorItems: next }));
  const setItem = (id: string, patch: Partial<MajorItem>) =>
    setItems(items.map((i) => (i.id === id ? { ...i, ...patch } : i)));
  const core = useCore();
  const schedule = core.fn('maintenanceSchedule', { items, year: currentYear });
  return (
    <>
      <SectionPanel
        title="Major Items"
        hint="Only 'In cashflow' rows enter the plan."
        {...section}
        action={
          <>
            {items.length === 0 && (
              <Button
                variant="ghost"
                onClick={() => onChange((x) => ({ ...x, majorItems: seededMajorItems(x.majorItems) }))}
              >
                Seed standard items
              </Button>
            )}
            <Button variant="ghost" onClick={() => setItems([...items, newCustomItem()])}>
              + Custom item
            </Button>
          </>
        }
      >
        {items.length === 0 ? (
          <p className="m-0 text-sm text-slate-500">No major items tracked.</p>
        ) : (
          <table className="w-full text-xs">
            <thead>
              <tr className="text-left text-slate-500">
                <th className="py-1">Item</th>
                <th>Installed</th>
                <th>Life (yrs)</th>
                <th>Repl. Cost</th>
                <th>Next Repl.</th>
                <th>
                  <HoverTip text="Include scheduled replacement in cashflow">
                    <span>In Cashflow</span>
                  </HoverTip>
                </th>
                <th />
              </tr>
            </thead>
            <tbody>
              {items.map((i) => (
                <tr key={i.id}>
                  <td className="py-0.5">
                    {isStandardItemName(i.name) ? (
                      <span className="font-medium text-slate-800">{i.name}</span>
                    ) : (
                      <TextField
                        aria-label="Item name"
                        placeholder="Item name"
                        className={`${INPUT} w-36`}
                        value={i.name}
                        onCommit={(name) => setItem(i.id, { name })}
                      />
                    )}
                  </td>
                  <td>
                    <Year
                      label={`${i.name || 'Item'} installed`}
                      value={i.installYear}
                      min={1900}
                      max={2100}
                      placeholder="—"
                      onChange={(installYear) => setItem(i.id, { installYear })}
                    />
                  </td>
                  <td>
                    <NumericInput
                      aria-label={`${i.name || 'Item'} life (yrs)`}
                      className={`${INPUT} w-14`}
                      value={i.expectedLifeYears}
                      min={1}
                      max={100}
                      step={1}
                      decimals={0}
                      onChange={(v) => setItem(i.id, { expectedLifeYears: v ?? 1 })}
                    />
                  </td>
                  <td>
                    <Dollars
                      label={`${i.name || 'Item'} replacement cost`}
                      value={i.replacementCostTodayDollars}
                      onChange={(v) => setItem(i.id, { replacementCostTodayDollars: v ?? 0 })}
                    />
                  </td>
                  <td className="font-mono">{core.fn('nextReplacementYear', { item: i, year: currentYear }) ?? '—'}</td>
                  <td>
                    <HoverTip
                      text={
                        i.includeInCashflow
                          ? 'Replacement is charged to plan cashflow. Select to make it display-only.'
                          : 'Display-only. Select to include this replacement in plan cashflow.'
                      }
                    >
                      <button
                        type="button"
                        aria-pressed={i.includeInCashflow}
                        aria-label={`${i.name || 'Item'} in cashflow`}
                        className={`rounded px-2 py-0.5 text-xs ${i.includeInCashflow ? 'bg-emerald-600 text-white' : 'bg-slate-100 text-slate-600'}`}
                        onClick={() => setItem(i.id, { includeInCashflow: !i.includeInCashflow })}
                      >
                        {i.includeInCashflow ? 'ON' : 'off'}
                      </button>
                    </HoverTip>
                  </td>
                  <td>
                    <DeleteButton
                      title="Remove item"
                      label={i.name || undefined}
                      onDelete={() => setItems(items.filter((x) => x.id !== i.id))}
                    />
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </SectionPanel>
      {schedule.length > 0 && (
        <SectionPanel
          title="Maintenance Schedule (next 30 yrs)"
          hint="Bold rows are in plan cashflow."
          {...scheduleSection}
        >
          <table className="w-full max-w-lg text-xs">
            <tbody>
              {schedule.map((row, k) => (
                <tr
                  key={`${row.year}-${row.name}-${k}`}
                  className={row.inCashflow ? 'font-semibold' : 'text-slate-600'}
                >
                  <td className="py-0.5">{row.year}</td>
                  <td>{row.name}</td>
                  <td className="text-right font-mono">{formatRentalDollars(row.cost)}</td>
                  <td className="pl-3">{row.inCashflow ? 'in cashflow' : ''}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </SectionPanel>
      )}
    </>
  );
}

const SERIES_COLORS = [
  { value: '#2563eb', repairs: '#dc2626' },
  { value: '#7c3aed', repairs: '#ea580c' },
];

function RentalValueChart({ plan }: { plan: Plan }) {
  const core = useCore();
  const last = plan.retirement.startYear + plan.retirement.horizonYears;
  const per = plan.rentals.map((r) => rentalFigures(core, r, currentYear, currentYear, last).years);
  const rows = [];
  for (let y = currentYear; y <= last; y++) {
    const row: Record<string, number | null> = { year: y };
    plan.rentals.forEach((r, i) => {
      const f = per[i][y - currentYear];
      row[`${r.description} Value`] = f?.marketValue === null || !f ? null : Math.round(f.marketValue);
      row[`${r.description} Repairs/yr`] = f?.repairs === null || !f ? null : Math.round(f.repairs);
    });
    rows.push(row);
  }
  return (
    <div>
      <h3 className="m-0 text-sm font-semibold text-slate-800">Rental Property Values &amp; Repair Costs</h3>
      <p className="m-0 mb-2 text-xs text-slate-500">
        Shaded area = projected property value (appreciation stops at sale year). Dashed line = estimated annual repair
        costs (escalated). Horizontal marker = cost basis.
      </p>
      <ValueCostsChart
        rows={rows}
        valueAxis="Property Value"
        costAxis="Repairs/yr"
        retirementYear={plan.retirement.startYear}
        markers={plan.rentals.map((r, i) => ({
          key: `basis-${r.id}`,
          y: r.costBasis,
          color: SERIES_COLORS[i % 2].value,
          label: `${r.description} basis ${formatAxisDollars(r.costBasis)}`,
        }))}
        values={plan.rentals.map((r, i) => ({ key: `${r.description} Value`, color: SERIES_COLORS[i % 2].value }))}
        costs={plan.rentals.map((r, i) => ({
          key: `${r.description} Repairs/yr`,
          color: SERIES_COLORS[i % 2].repairs,
          smooth: true,
          dashed: true,
        }))}
        formatTooltip={(v, name) => `${formatAxisDollars(Number(v))}${name.endsWith('Repairs/yr') ? '/yr' : ''}`}
      />
    </div>
  );
}

function AddRentalDialog({ onClose, onAdd }: { onClose: () => void; onAdd: (r: RentalProperty) => void }) {
  const ref = useModalA11y<HTMLDivElement>(onClose);
  const navigate = useNavigate();
  const [value, setValue] = useState<number | null>(300000);
  const [rent, setRent] = useState<number | null>(2000);
  return createPortal(
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/45 p-4" onClick={onClose}>
      <div
        ref={ref}
        role="dialog"
        aria-label="Add rental"
        data-training-id="training-rental-catalog-modal"
        className="w-full max-w-[32rem] space-y-3 rounded-xl bg-white p-5 shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <div>
          <h2 className="m-0 text-base font-semibold text-slate-900">Add rental</h2>
          <p className="m-0 text-xs text-slate-500">Value and monthly rent.</p>
        </div>
        <form
          className="space-y-3"
          onSubmit={(e) => {
            e.preventDefault();
            onAdd(newRental(value, rent));
          }}
        >
          <p className="m-0 text-sm font-medium text-slate-800">Rental property</p>
          <div className="flex gap-4">
            <Field label="Current value">
              <Dollars label="Current value" value={value} nullable onChange={setValue} />
            </Field>
            <Field label="Monthly rent (today's $)">
              <Dollars label="Monthly rent (today's $)" value={rent} nullable onChange={setRent} />
            </Field>
          </div>
          <p className="m-0 text-xs text-slate-500">
            REIT or real-estate fund?{' '}
            <button type="button" className="text-emerald-700 underline" onClick={() => navigate('/assets')}>
              Add it on Assets.
            </button>
          </p>
          <div className="flex justify-between">
            <Button variant="secondary" type="button" onClick={onClose}>
              Back
            </Button>
            <Button type="submit" data-training-id="training-rental-catalog-submit">
              Add to plan
            </Button>
          </div>
        </form>
      </div>
    </div>,
    document.body,
  );
}

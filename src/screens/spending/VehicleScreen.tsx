// The Vehicles screen: each vehicle's value, financing or lease, and its running costs
// against plan-wide expense categories. The screen creates no budget lines; the
// projection charges the vehicles' costs year by year.
import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import {
  Button,
  ChartButton,
  CommonScreenHeader,
  DeleteButton,
  FREQUENCY_LABELS,
  LearnMore,
  NumericInput,
  PercentInput,
  SectionPanel,
  SegmentedToggle,
  useCollapsedSections,
  useModalA11y,
  useScrollToHash,
} from '../../components';
import type { Frequency, Plan, Vehicle, VehicleExpense, VehicleExpenseCategory } from '../../core/generated/plan';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { useCore } from '../../state/core';
import { BudgetTiming } from './BudgetTiming';
import { SPENDING_PRIORITY_LABELS, formatWholeDollars } from './budgetModel';
import { MonthSelect } from './MonthSelect';
import { TextField } from './fields';
import { ChartDialog, VehicleValueChart } from './SpendingCharts';
import { vehiclesOverview } from './spendingCore';
import {
  VEHICLE_KIND_LABELS,
  categoryLine,
  customLineIndexes,
  newVehicle,
  newVehicleProblem,
  vehicleDisplayName,
  withCategoryAmount,
  withCategoryChange,
  withNewCategory,
  withoutCategory,
  type NewVehicleForm,
  type VehicleKind,
} from './vehicleModel';

const INPUT = 'rounded border border-slate-300 bg-white px-2 py-1 text-xs';
const LABEL = 'block text-[0.68rem] font-semibold text-slate-600 uppercase';
const HIGHLIGHT_MS = 2400;

function frequencyWord(f: string): string {
  return FREQUENCY_LABELS.find((x) => x.value === f)?.short ?? f;
}

export default function VehicleScreen() {
  const core = useCore();
  const { plan, updatePlan } = usePlanStore();
  const { isCollapsed, toggleSection } = useCollapsedSections();
  useScrollToHash();
  const [selected, setSelected] = useState<string | null>(() => {
    const hash = typeof location !== 'undefined' ? location.hash.replace(/^#de-vehicle-/, '') : '';
    return plan.vehicles.find((v) => v.id === hash)?.id ?? plan.vehicles[0]?.id ?? null;
  });
  const [adding, setAdding] = useState(false);
  const [justAdded, setJustAdded] = useState<string | null>(null);
  const [charting, setCharting] = useState(false);
  const overview = useMemo(() => vehiclesOverview(core, plan, currentYear), [core, plan]);
  const vehicles = plan.vehicles;
  const current = vehicles.find((v) => v.id === selected) ?? vehicles[vehicles.length - 1] ?? null;

  useEffect(() => {
    if (!justAdded) return;
    document.getElementById(`de-vehicle-${justAdded}`)?.scrollIntoView({ behavior: 'smooth', block: 'start' });
    const t = setTimeout(() => setJustAdded(null), HIGHLIGHT_MS);
    return () => clearTimeout(t);
  }, [justAdded]);

  const setVehicle = (id: string, patch: Partial<Vehicle>) =>
    updatePlan((p) => ({ ...p, vehicles: p.vehicles.map((v) => (v.id === id ? { ...v, ...patch } : v)) }));

  const paying = vehicles.some((v) => v.monthlyPayment > 0);
  const infoId = 'vehicle-information';
  const combinedId = 'vehicle-combined-expenses';

  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader
        eyebrow="Plan / Vehicles"
        heading={<span data-training-id="training-vehicle-heading">Vehicles</span>}
        question="What do the vehicles cost now, and when do their payments leave the plan?"
        summary="Keep vehicle values, financing, and operating costs together so the asset picture and household budget stay aligned."
        actions={
          <>
            <ChartButton disabled={vehicles.length === 0} onClick={() => setCharting(true)} />
            <Button
              id="vehicle-add-vehicle"
              data-training-id="training-vehicle-add-button"
              onClick={() => setAdding(true)}
            >
              + Add vehicle
            </Button>
          </>
        }
        metrics={[
          { label: 'Vehicles', value: String(vehicles.length), detail: 'Owned and leased vehicles' },
          {
            label: 'Current value',
            value: formatWholeDollars(overview?.currentValue ?? 0),
            detail: 'Included with plan assets',
            trainingId: 'training-vehicle-story',
          },
          {
            label: 'Monthly payments',
            value: formatWholeDollars(overview?.monthlyPayments ?? 0),
            detail: paying ? 'Loan and lease commitments' : 'No vehicle payments recorded',
          },
          {
            label: 'Last known payoff',
            value: overview?.lastPayoffYear != null ? String(overview.lastPayoffYear) : 'Not set',
            detail: overview?.allPayoffsSet ? 'All payment end years recorded' : 'Review missing payoff years',
          },
        ]}
      />

      <SectionPanel
        id={combinedId}
        title="Combined Vehicle Expenses"
        hint="Auto-computed from individual vehicle expense tabs below. Lines with matching descriptions are summed; frequency mismatches are shown as annual totals."
        collapsed={isCollapsed(combinedId, { defaultCollapsed: true })}
        onToggleCollapse={() => toggleSection(combinedId, { defaultCollapsed: true })}
        data-training-id="training-vehicle-combined-expenses"
      >
        {overview && <CombinedTable overview={overview} vehicleCount={vehicles.length} />}
      </SectionPanel>

      {(vehicles.length > 0 || plan.vehicleExpenseCategories.length > 0) && <CategoriesPanel />}

      <SectionPanel
        id={infoId}
        title="Vehicle Information"
        hint="Choose a vehicle only when you need to edit its facts or assigned expenses."
        help={
          <LearnMore title="Vehicle Information">
            <p>
              A vehicle&apos;s value falls each year at its depreciation rate (15 %/yr is a common default), so its part
              of net worth declines.
            </p>
            <p>
              A vehicle with a loan or lease payment needs a payoff year; otherwise the payment is charged for the whole
              planning horizon and plan health flags it.
            </p>
            <p>
              Running costs are entered as expense categories with a per-vehicle amount; a planned replacement is a
              one-time event on the Budget screen.
            </p>
          </LearnMore>
        }
        collapsed={isCollapsed(infoId)}
        onToggleCollapse={() => toggleSection(infoId)}
      >
        {vehicles.length === 0 || !current ? (
          <p className="m-0 text-sm text-slate-500">
            No vehicles yet. Use + Add vehicle above to start tracking value and expenses.
          </p>
        ) : (
          <div className="space-y-3">
            <label className="flex items-center gap-2 text-sm">
              <span>Editing vehicle</span>
              <select
                id="vehicle-editor-select"
                className={INPUT}
                value={current.id}
                onChange={(e) => setSelected(e.target.value)}
              >
                {vehicles.map((v, i) => (
                  <option key={v.id} value={v.id}>
                    {vehicleDisplayName(v, `Vehicle ${i + 1}`)}
                    {v.isLease ? ' (lease)' : ''}
                  </option>
                ))}
              </select>
            </label>
            <div
              id={`de-vehicle-${current.id}`}
              className={`space-y-3 rounded-lg border p-3 ${justAdded === current.id ? 'border-amber-400 ring-2 ring-amber-300' : 'border-slate-200'}`}
            >
              <VehicleCard
                vehicle={current}
                onChange={(patch) => setVehicle(current.id, patch)}
                onRemove={() => updatePlan((p) => ({ ...p, vehicles: p.vehicles.filter((v) => v.id !== current.id) }))}
              />
              <AmountsEditor
                vehicle={current}
                categories={plan.vehicleExpenseCategories}
                annual={overview?.perVehicle[current.id]?.expensesAnnual ?? 0}
                onChange={(expenses) => setVehicle(current.id, { expenses })}
              />
            </div>
            <div className="flex gap-6 text-xs text-slate-600">
              <span>
                Total current value{' '}
                <strong className="font-mono">{formatWholeDollars(overview?.currentValue ?? 0)}</strong>
              </span>
              <span>
                Total monthly payments{' '}
                <strong className="font-mono">{formatWholeDollars(overview?.monthlyPayments ?? 0)}/mo</strong>
              </span>
            </div>
          </div>
        )}
      </SectionPanel>

      {adding && (
        <AddVehicleDialog
          onClose={() => setAdding(false)}
          onAdd={(v) => {
            updatePlan((p) => ({ ...p, vehicles: [...p.vehicles, v] }));
            setSelected(v.id);
            setJustAdded(v.id);
            setAdding(false);
          }}
        />
      )}
      {charting && (
        <ChartDialog title="Vehicles" onClose={() => setCharting(false)}>
          <VehicleValueChart plan={plan} />
        </ChartDialog>
      )}
    </div>
  );
}

function CombinedTable({
  overview,
  vehicleCount,
}: {
  overview: NonNullable<ReturnType<typeof vehiclesOverview>>;
  vehicleCount: number;
}) {
  const groups = overview.combined;
  const payments = overview.monthlyPayments;
  if (groups.length === 0 && payments <= 0)
    return (
      <p className="m-0 text-sm text-slate-500">
        No per-vehicle expenses yet. Add expenses in each vehicle&apos;s tab below — they&apos;ll roll up here
        automatically.
      </p>
    );
  return (
    <div className="space-y-2">
      <table className="w-full text-xs">
        <thead>
          <tr className="text-left text-[0.68rem] font-semibold text-slate-500 uppercase">
            <th>Description</th>
            <th>Frequency</th>
            <th title="Essentials or Discretionary">Pri</th>
            <th>Source vehicles</th>
            <th className="text-right">Monthly</th>
            <th className="text-right">Annual</th>
          </tr>
        </thead>
        <tbody>
          {groups.map((g) => (
            <tr key={g.description} className="border-t border-slate-100">
              <td className="py-1">{g.description || '(unnamed)'}</td>
              <td>{g.mixed ? 'Multiple frequencies' : frequencyWord(g.frequency)}</td>
              <td>{g.priority === 'Required' ? 'Req' : 'Opt'}</td>
              <td title={g.sources.join(', ')}>
                {g.sources.length === vehicleCount && vehicleCount >= 2 ? 'all vehicles' : g.sources.join(', ')}
              </td>
              <td className="text-right font-mono">${g.monthly.toFixed(2)}</td>
              <td className="text-right font-mono">{formatWholeDollars(g.annual)}/yr</td>
            </tr>
          ))}
          {payments > 0 && (
            <tr className="border-t border-slate-100">
              <td className="py-1">Monthly car payments</td>
              <td>Monthly</td>
              <td>Req</td>
              <td>auto-sum</td>
              <td className="text-right font-mono">${payments.toFixed(2)}</td>
              <td className="text-right font-mono">{formatWholeDollars(overview.paymentsAnnual)}/yr</td>
            </tr>
          )}
        </tbody>
      </table>
      <div className="flex flex-wrap gap-6 text-xs text-slate-600">
        <span>
          Expenses annual <strong className="font-mono">{formatWholeDollars(overview.expensesAnnual)}/yr</strong>
        </span>
        <span>
          Car payments annual <strong className="font-mono">{formatWholeDollars(overview.paymentsAnnual)}/yr</strong>
        </span>
        <span>
          Combined annual <strong className="font-mono">{formatWholeDollars(overview.combinedAnnual)}/yr</strong>
        </span>
      </div>
    </div>
  );
}

function Behavior({
  inflationApplies,
  priority,
  onChange,
}: {
  inflationApplies: boolean;
  priority: VehicleExpense['priority'];
  onChange: (patch: { inflationApplies?: boolean; priority?: VehicleExpense['priority'] }) => void;
}) {
  return (
    <>
      <select
        aria-label="Inflation"
        className={INPUT}
        value={inflationApplies ? 'cpi' : 'flat'}
        onChange={(e) => onChange({ inflationApplies: e.target.value === 'cpi' })}
      >
        <option value="cpi">CPI</option>
        <option value="flat">Flat</option>
      </select>
      <select
        aria-label="Priority"
        className={INPUT}
        value={priority}
        onChange={(e) => onChange({ priority: e.target.value as VehicleExpense['priority'] })}
      >
        <option value="Required">{SPENDING_PRIORITY_LABELS.Required}</option>
        <option value="Optional">{SPENDING_PRIORITY_LABELS.Optional}</option>
      </select>
    </>
  );
}

function FrequencySelect({
  value,
  onChange,
  label = 'Frequency',
}: {
  value: Frequency;
  onChange: (f: Frequency) => void;
  label?: string;
}) {
  return (
    <select aria-label={label} className={INPUT} value={value} onChange={(e) => onChange(e.target.value as Frequency)}>
      {FREQUENCY_LABELS.map((f) => (
        <option key={f.value} value={f.value}>
          {f.long}
        </option>
      ))}
    </select>
  );
}

function CategoriesPanel() {
  const { plan, updatePlan } = usePlanStore();
  const [collapsed, setCollapsed] = useState(true);
  const cats = plan.vehicleExpenseCategories;
  const names = cats.map((c) => c.description).filter(Boolean);
  return (
    <section
      className="overflow-hidden rounded-lg border border-slate-200 bg-white"
      data-training-id="training-vehicle-expense-categories"
    >
      <div className="flex items-center gap-2 border-b border-slate-200 bg-slate-50 px-4 py-3">
        <button
          type="button"
          aria-label={collapsed ? 'Expand expense categories' : 'Collapse expense categories'}
          title={collapsed ? 'Expand expense categories' : 'Collapse expense categories'}
          className="w-5 text-slate-500"
          onClick={() => setCollapsed(!collapsed)}
        >
          {collapsed ? '▸' : '▾'}
        </button>
        <h2 className="m-0 flex-1 text-base font-semibold text-slate-800">Expense Categories</h2>
        {!collapsed && (
          <Button variant="secondary" onClick={() => updatePlan(withNewCategory)}>
            + Add expense category
          </Button>
        )}
      </div>
      <div className="p-4 text-sm">
        {collapsed ? (
          <p className="m-0 text-slate-600">
            {cats.length === 0
              ? 'No categories defined.'
              : `${cats.length} ${cats.length === 1 ? 'category' : 'categories'}: ${names.join(', ')}.`}{' '}
            <button type="button" className="text-emerald-700 underline" onClick={() => setCollapsed(false)}>
              Edit
            </button>
          </p>
        ) : (
          <div className="space-y-2">
            <p className="m-0 text-xs text-slate-500">
              Define expense types once here — then enter each vehicle&apos;s amount in its tab below.
            </p>
            {cats.length === 0 && (
              <p className="m-0 text-xs text-slate-500">
                No categories yet. Add one above and enter amounts per vehicle in each vehicle&apos;s tab.
              </p>
            )}
            {cats.map((c) => (
              <CategoryRow key={c.id} category={c} />
            ))}
          </div>
        )}
      </div>
    </section>
  );
}

function CategoryRow({ category: c }: { category: VehicleExpenseCategory }) {
  const { updatePlan } = usePlanStore();
  const change = (patch: Partial<VehicleExpenseCategory>) =>
    updatePlan((p: Plan) => withCategoryChange(p, c.id, patch));
  return (
    <div className="flex flex-wrap items-center gap-2 rounded border border-slate-200 px-2 py-1">
      <TextField
        aria-label="Description"
        placeholder="e.g. Insurance premium(s)"
        className={`${INPUT} w-48`}
        value={c.description}
        onCommit={(description) => change({ description })}
      />
      <FrequencySelect value={c.frequency} onChange={(frequency) => change({ frequency, timing: null })} />
      <Behavior inflationApplies={c.inflationApplies} priority={c.priority} onChange={change} />
      <BudgetTiming frequency={c.frequency} timing={c.timing} onChange={(timing) => change({ timing })} />
      <span className="flex-1" />
      <DeleteButton
        title="Remove this expense category from all vehicles"
        label={c.description || undefined}
        onDelete={() => updatePlan((p) => withoutCategory(p, c.id))}
      />
    </div>
  );
}

function AmountsEditor({
  vehicle: v,
  categories,
  annual,
  onChange,
}: {
  vehicle: Vehicle;
  categories: VehicleExpenseCategory[];
  annual: number;
  onChange: (expenses: VehicleExpense[]) => void;
}) {
  const name = (v.make || v.description || 'Vehicle').trim();
  const custom = customLineIndexes(v, categories);
  const setLine = (i: number, patch: Partial<VehicleExpense>) =>
    onChange(v.expenses.map((e, j) => (j === i ? { ...e, ...patch } : e)));
  const amount = (value: number, set: (n: number) => void, label: string) => (
    <NumericInput
      aria-label={label}
      className={`${INPUT} w-24 text-right`}
      value={value}
      min={0}
      step={0.01}
      decimals={2}
      grouping
      nullable={false}
      onChange={(n) => set(n ?? 0)}
    />
  );
  return (
    <div className="space-y-2">
      <h3 className="m-0 text-sm font-semibold text-slate-800">{name} — Amounts</h3>
      {categories.length > 0 && (
        <div className="space-y-1">
          {categories.map((c) => {
            const line = categoryLine(v, c);
            return (
              <div key={c.id} className="flex flex-wrap items-center gap-2 text-xs">
                <span className="w-40 truncate text-slate-700">{c.description || 'unnamed'}</span>
                <span>$</span>
                {amount(
                  line.amount,
                  (n) => onChange(withCategoryAmount(v, c, { amount: n })),
                  `${c.description || 'Category'} amount`,
                )}
                <FrequencySelect
                  value={line.frequency}
                  onChange={(frequency) => onChange(withCategoryAmount(v, c, { frequency, timing: null }))}
                />
                <BudgetTiming
                  frequency={line.frequency}
                  timing={line.timing}
                  onChange={(timing) => onChange(withCategoryAmount(v, c, { timing }))}
                />
              </div>
            );
          })}
        </div>
      )}
      <div className="space-y-1">
        <div className="flex items-center gap-2">
          <span className="text-xs font-semibold text-slate-700">Custom Expenses</span>
          <Button
            variant="ghost"
            onClick={() =>
              onChange([
                ...v.expenses,
                {
                  description: '',
                  amount: 0,
                  frequency: 'monthly',
                  weekInterval: null,
                  inflationApplies: true,
                  priority: 'Required',
                  timing: null,
                  paymentMethodId: null,
                },
              ])
            }
          >
            + Add line
          </Button>
        </div>
        {custom.length === 0 ? (
          <p className="m-0 text-xs text-slate-500">
            No custom expenses. Use + Add line for {name}-specific costs not shared across vehicles.
          </p>
        ) : (
          custom.map((i) => {
            const e = v.expenses[i];
            return (
              <div key={i} className="flex flex-wrap items-center gap-2 text-xs">
                <TextField
                  aria-label="Description"
                  placeholder="Description"
                  className={`${INPUT} w-40`}
                  value={e.description}
                  onCommit={(description) => setLine(i, { description })}
                />
                <span>$</span>
                {amount(e.amount, (n) => setLine(i, { amount: n }), `${e.description || 'Custom expense'} amount`)}
                <FrequencySelect
                  value={e.frequency}
                  onChange={(frequency) => setLine(i, { frequency, timing: null })}
                />
                <BudgetTiming frequency={e.frequency} timing={e.timing} onChange={(timing) => setLine(i, { timing })} />
                <Behavior inflationApplies={e.inflationApplies} priority={e.priority} onChange={(p) => setLine(i, p)} />
                <DeleteButton
                  title="Remove expense"
                  label={e.description || undefined}
                  onDelete={() => onChange(v.expenses.filter((_, j) => j !== i))}
                />
              </div>
            );
          })
        )}
      </div>
      {(categories.length > 0 || custom.length > 0) && (
        <div className="text-xs text-slate-600">
          Annual total <strong className="font-mono">{formatWholeDollars(annual)}/yr</strong>
        </div>
      )}
    </div>
  );
}

function VehicleCard({
  vehicle: v,
  onChange,
  onRemove,
}: {
  vehicle: Vehicle;
  onChange: (patch: Partial<Vehicle>) => void;
  onRemove: () => void;
}) {
  const field = (label: string, control: ReactNode, note?: string) => (
    <label className="block">
      <span className={LABEL}>{label}</span>
      {control}
      {note && <span className="block text-[0.68rem] text-slate-400">{note}</span>}
    </label>
  );
  const money = (label: string, value: number | null, set: (n: number | null) => void, nullable = false) =>
    field(
      label,
      <NumericInput
        aria-label={label}
        className={`${INPUT} w-28 text-right`}
        value={value}
        min={0}
        step={0.01}
        decimals={2}
        grouping
        nullable={nullable}
        onChange={(n) => set(nullable ? n : (n ?? 0))}
      />,
    );
  const yearInput = (label: string, value: number | null, set: (n: number | null) => void, placeholder: string) => (
    <NumericInput
      aria-label={label}
      placeholder={placeholder}
      className={`${INPUT} w-20`}
      value={value}
      min={2000}
      max={2100}
      step={1}
      decimals={0}
      onChange={set}
    />
  );
  const monthSelect = (label: string, value: number | null, set: (m: number | null) => void) => (
    <MonthSelect label={label} className={INPUT} value={value} onChange={set} emptyLabel="—" />
  );
  return (
    <div className="space-y-3 text-sm">
      <div className="flex flex-wrap items-end gap-3">
        <DeleteButton title="Remove vehicle" label={vehicleDisplayName(v, 'this vehicle')} onDelete={onRemove} />
        <SegmentedToggle
          aria-label="Owned or leased"
          value={v.isLease ? 'lease' : 'owned'}
          options={[
            { value: 'owned', label: 'Owned' },
            { value: 'lease', label: 'Lease' },
          ]}
          onChange={(k) => onChange({ isLease: k === 'lease' })}
        />
        {field(
          'Year',
          <TextField
            aria-label="Year"
            inputMode="numeric"
            maxLength={4}
            placeholder={String(currentYear - 2)}
            className={`${INPUT} w-16`}
            value={v.year ?? ''}
            onCommit={(year) => onChange({ year })}
          />,
        )}
        {field(
          'Make',
          <TextField
            aria-label="Make"
            placeholder="e.g. Subaru"
            className={`${INPUT} w-32`}
            value={v.make}
            onCommit={(make) => onChange({ make })}
          />,
        )}
        {field(
          'Model',
          <TextField
            aria-label="Model"
            placeholder="e.g. Outback"
            className={`${INPUT} w-32`}
            value={v.description}
            onCommit={(description) => onChange({ description })}
          />,
        )}
      </div>
      <div className="flex flex-wrap items-start gap-4">
        {money(v.isLease ? 'Monthly lease payment' : 'Monthly loan payment', v.monthlyPayment, (n) =>
          onChange({ monthlyPayment: n ?? 0 }),
        )}
        {!v.isLease && (
          <>
            {field(
              'Outstanding balance (optional)',
              <NumericInput
                aria-label="Outstanding balance (optional)"
                className={`${INPUT} w-28 text-right`}
                value={v.loanBalance}
                min={0}
                step={100}
                decimals={0}
                grouping
                onChange={(n) => onChange({ loanBalance: n })}
              />,
            )}
            {field(
              'Loan interest rate',
              <PercentInput
                aria-label="Loan interest rate"
                className={`${INPUT} w-20 text-right`}
                value={v.loanInterestRate}
                min={0}
                max={30}
                step={0.1}
                decimals={2}
                onChange={(r) => onChange({ loanInterestRate: r })}
              />,
            )}
          </>
        )}
      </div>
      {!v.isLease && (
        <p className="m-0 text-xs text-slate-500">
          Set both to have the loan count against your net worth (like a mortgage). Leave the balance blank to leave the
          loan untracked — the car&apos;s full value counts, the debt doesn&apos;t.
        </p>
      )}
      <div className="flex flex-wrap items-center gap-2 text-xs text-slate-600">
        <span className={LABEL}>Payment timing (optional)</span>
        <FrequencySelect
          label="Payment frequency"
          value={v.paymentFrequency}
          onChange={(paymentFrequency) => onChange({ paymentFrequency, paymentTiming: null })}
        />
        <BudgetTiming
          frequency={v.paymentFrequency}
          timing={v.paymentTiming}
          onChange={(paymentTiming) => onChange({ paymentTiming })}
        />
        <span className="text-slate-400">Metadata only — does not affect engine calculations.</span>
      </div>
      {v.isLease ? (
        <div className="flex flex-wrap items-start gap-4">
          {field(
            'Lease start year',
            yearInput('Lease start year', v.leaseStartYear, (n) => onChange({ leaseStartYear: n }), 'Now'),
            'Blank = payments start immediately',
          )}
          {money('Cash up front', v.cashUpFront, (n) => onChange({ cashUpFront: n ?? 0 }))}
          {field(
            'Lease termination',
            <span className="flex gap-1">
              {monthSelect('Lease termination month', v.loanPayoffMonth, (m) => onChange({ loanPayoffMonth: m }))}
              {yearInput('Lease termination year', v.loanPayoffYear, (n) => onChange({ loanPayoffYear: n }), 'Year')}
            </span>,
            'Month + year the lease ends — blank = open-ended',
          )}
        </div>
      ) : (
        <div className="flex flex-wrap items-start gap-4">
          {field(
            'Loan payoff',
            <span className="flex gap-1" data-training-id="training-vehicle-loan-payoff">
              {monthSelect('Loan payoff month', v.loanPayoffMonth, (m) => onChange({ loanPayoffMonth: m }))}
              {yearInput('Loan payoff year', v.loanPayoffYear, (n) => onChange({ loanPayoffYear: n }), 'Year')}
            </span>,
            'Last payment month — blank for no end date',
          )}
          {money('Estimated current value', v.currentValue, (n) => onChange({ currentValue: n ?? 0 }))}
          {field(
            'Depreciation (%/yr)',
            <PercentInput
              aria-label="Depreciation (%/yr)"
              className={`${INPUT} w-20 text-right`}
              value={v.annualDepreciationRate}
              min={0}
              max={100}
              step={0.5}
              decimals={2}
              nullable={false}
              onChange={(r) => onChange({ annualDepreciationRate: r ?? 0 })}
            />,
          )}
          {field(
            'Sell year',
            yearInput('Sell year', v.disposeYear, (n) => onChange({ disposeYear: n }), 'Never'),
            'Last year owned — the following year, its value (minus any loan payoff) lands as cash',
          )}
        </div>
      )}
    </div>
  );
}

const TILES: Array<{ kind: VehicleKind; hint: string; summary: string; search: string }> = [
  {
    kind: 'owned',
    hint: 'Paid off — no monthly payment, no loan to track. Depreciation and expense categories are on the card afterward.',
    summary: 'No payment · depreciates at the rate you set on the card · expense categories fill in below',
    search: 'owned outright paid off car vehicle no loan',
  },
  {
    kind: 'financed',
    hint: 'Still making payments — set the monthly amount and payoff year now; the loan balance and rate (for net-worth tracking) are on the card afterward.',
    summary: 'Monthly payment now · loan balance and rate (optional, for net worth) on the card afterward',
    search: 'financed loan car payment auto loan',
  },
  {
    kind: 'leased',
    hint: 'No owned asset — just payments until the lease ends. Lease start year, cash up front, and the termination date are on the card afterward.',
    summary: 'Monthly lease payment now · lease start, cash up front, and termination on the card afterward',
    search: 'lease leased car payment no ownership',
  },
];

function AddVehicleDialog({ onClose, onAdd }: { onClose: () => void; onAdd: (v: Vehicle) => void }) {
  const ref = useModalA11y<HTMLDivElement>(onClose);
  const [search, setSearch] = useState('');
  const [form, setFormState] = useState<NewVehicleForm | null>(null);
  const [alert, setAlert] = useState<string | null>(null);
  // The numeric fields report on Enter just before the form submits: the submit reads
  // the latest form from here rather than from the previous render.
  const latest = useRef<NewVehicleForm | null>(null);
  const setForm = (next: NewVehicleForm | null | ((f: NewVehicleForm | null) => NewVehicleForm | null)) => {
    latest.current = typeof next === 'function' ? next(latest.current) : next;
    setFormState(latest.current);
  };
  const q = search.trim().toLowerCase();
  const tiles = TILES.filter(
    (t) => !q || `${VEHICLE_KIND_LABELS[t.kind]} ${t.hint} ${t.search}`.toLowerCase().includes(q),
  );
  const tile = form ? TILES.find((t) => t.kind === form.kind)! : null;
  const submit = () => {
    const f = latest.current;
    if (!f) return;
    const problem = newVehicleProblem(f);
    setAlert(problem);
    if (!problem) onAdd(newVehicle(f));
  };
  return createPortal(
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/45 p-4" onClick={onClose}>
      <div
        ref={ref}
        role="dialog"
        aria-label="Add vehicle"
        data-training-id="training-vehicle-catalog-modal"
        className="w-full max-w-[40rem] overflow-hidden rounded-xl bg-white shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <div className="border-b border-slate-200 px-5 py-3">
          <h2 className="m-0 text-base font-semibold text-slate-900">Add vehicle</h2>
          <p className="m-0 text-xs text-slate-500">
            Owned, financed, or leased — the payment shape comes with it, everything else is on the card afterward.
          </p>
        </div>
        {!form || !tile ? (
          <div className="space-y-2 px-5 py-3">
            <input
              type="search"
              aria-label="Search vehicles"
              className="w-full rounded-md border border-slate-200 px-3 py-1.5 text-sm"
              placeholder="Search — try “financed” or “lease”…"
              value={search}
              onChange={(e) => setSearch(e.target.value)}
            />
            <h3 className="m-0 text-sm font-semibold text-slate-800">Add vehicle</h3>
            <div className="grid grid-cols-3 gap-2">
              {tiles.map((t) => (
                <button
                  key={t.kind}
                  type="button"
                  className="rounded-lg border border-slate-200 p-2 text-left hover:border-emerald-400 hover:bg-emerald-50"
                  onClick={() => setForm({ kind: t.kind, name: '', value: 25000, payment: null, payoffYear: null })}
                >
                  <span className="block text-sm font-semibold text-slate-800">{VEHICLE_KIND_LABELS[t.kind]}</span>
                  <span className="block text-[0.68rem] text-slate-500">{t.hint}</span>
                </button>
              ))}
            </div>
          </div>
        ) : (
          <form
            className="space-y-3 px-5 py-3 text-sm"
            onSubmit={(e) => {
              e.preventDefault();
              submit();
            }}
          >
            <div className="rounded-md bg-slate-50 px-3 py-2">
              <div className="font-semibold text-slate-800">{VEHICLE_KIND_LABELS[form.kind]}</div>
              <div className="text-xs text-slate-500">{tile.summary}</div>
            </div>
            <label className="block">
              <span className={LABEL}>
                Name{' '}
                <span className="font-normal normal-case text-slate-400">
                  (e.g. make or model — anything to tell it apart)
                </span>
              </span>
              <input
                className={`${INPUT} w-full`}
                value={form.name}
                onChange={(e) => setForm({ ...form, name: e.target.value })}
              />
            </label>
            <div className="flex flex-wrap gap-4">
              {form.kind !== 'leased' && (
                <label className="block">
                  <span className={LABEL}>Current value</span>
                  <NumericInput
                    className={`${INPUT} w-28 text-right`}
                    value={form.value}
                    min={0}
                    step={0.01}
                    decimals={2}
                    grouping
                    onChange={(value) => setForm((f) => (f ? { ...f, value } : f))}
                  />
                </label>
              )}
              {form.kind !== 'owned' && (
                <label className="block">
                  <span className={LABEL}>{form.kind === 'leased' ? 'Monthly lease payment' : 'Monthly payment'}</span>
                  <NumericInput
                    aria-label={form.kind === 'leased' ? 'Monthly lease payment' : 'Monthly payment'}
                    className={`${INPUT} w-28 text-right`}
                    value={form.payment}
                    min={0}
                    step={0.01}
                    decimals={2}
                    grouping
                    onChange={(payment) => setForm((f) => (f ? { ...f, payment } : f))}
                  />
                </label>
              )}
              {form.kind === 'financed' && (
                <label className="block">
                  <span className={LABEL}>
                    Payoff year <span className="font-normal normal-case text-slate-400">(blank = no end date)</span>
                  </span>
                  <NumericInput
                    aria-label="Payoff year"
                    className={`${INPUT} w-20`}
                    value={form.payoffYear}
                    min={2000}
                    max={2100}
                    step={1}
                    decimals={0}
                    onChange={(payoffYear) => setForm((f) => (f ? { ...f, payoffYear } : f))}
                  />
                </label>
              )}
            </div>
            <p className="m-0 text-xs text-slate-500">
              {form.kind === 'leased'
                ? "Make, year, lease start, cash up front, and the termination date are all on the card after it's added."
                : "Make, year, depreciation rate, and (for a loan) the balance and rate are all on the card after it's added."}
            </p>
            {alert && (
              <p role="alert" className="m-0 text-sm text-red-700">
                {alert}
              </p>
            )}
            <div className="flex justify-between border-t border-slate-200 pt-3">
              <Button variant="secondary" type="button" onClick={() => setForm(null)}>
                Back
              </Button>
              <Button type="submit" data-training-id="training-vehicle-catalog-submit">
                Add to plan
              </Button>
            </div>
          </form>
        )}
      </div>
    </div>,
    document.body,
  );
}

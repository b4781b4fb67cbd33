// The Housing screen: the owned homes with their mortgage, running costs and planned
// sale, and the rented home. The screen creates no budget lines; the projection
// derives the housing lines from these records year by year.
import { useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import {
  Button,
  CommonScreenHeader,
  DeleteButton,
  FREQUENCY_LABELS,
  LearnMore,
  NumericInput,
  PercentInput,
  SectionPanel,
  useModalA11y,
  useScrollToHash,
} from '../../components';
import type {
  Frequency,
  Home,
  HomeSalePlan,
  HousingCost,
  Mortgage,
  Plan,
  RentedHome,
  ReverseMortgage,
} from '../../core/generated/plan';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { useCore } from '../../state/core';
import { SPENDING_PRIORITY_LABELS, formatWholeDollars } from './budgetModel';
import { TextField } from './fields';
import {
  firstSalePlan,
  horizonLastYear,
  houseValueCells,
  houseValueHint,
  newHome,
  newHousingCost,
  newRentedHome,
  replacementFor,
  newLoan,
  newReverseMortgage,
  propertySummary,
  saleYearProblem,
} from './housingModel';
import { budgetEntryFigures, homeSalePreview, homeValueTable } from './spendingCore';

const INPUT = 'rounded border border-slate-300 bg-white px-2 py-1 text-xs';
const LABEL = 'block text-[0.68rem] font-semibold text-slate-600 uppercase';

function Field({ label, children, note }: { label: string; children: ReactNode; note?: ReactNode }) {
  return (
    <label className="block">
      <span className={LABEL}>{label}</span>
      {children}
      {note && <span className="block text-[0.68rem] text-slate-500">{note}</span>}
    </label>
  );
}

function Money({
  label,
  value,
  onChange,
  nullable = false,
  step = 0.01,
  trainingId,
}: {
  label: string;
  value: number | null;
  onChange: (v: number | null) => void;
  nullable?: boolean;
  step?: number;
  trainingId?: string;
}) {
  return (
    <NumericInput
      aria-label={label}
      data-training-id={trainingId}
      className={`${INPUT} w-28 text-right`}
      value={value}
      min={0}
      step={step}
      decimals={2}
      grouping
      nullable={nullable}
      onChange={(v) => onChange(nullable ? v : (v ?? 0))}
    />
  );
}

export default function HousingScreen() {
  const core = useCore();
  const { plan, updatePlan } = usePlanStore();
  useScrollToHash();
  const [adding, setAdding] = useState(false);
  const figures = budgetEntryFigures(core, plan);
  const setHome = (id: string, fn: (h: Home) => Home) =>
    updatePlan((p) => ({ ...p, homes: p.homes.map((h) => (h.id === id ? fn(h) : h)) }));
  const setRented = (patch: Partial<RentedHome>) =>
    updatePlan((p) => (p.rentedHome ? { ...p, rentedHome: { ...p.rentedHome, ...patch } } : p));

  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader
        eyebrow="Plan / Housing"
        heading={<span data-training-id="training-housing-heading">Housing</span>}
        summary="Homes you own or rent: their value, what is owed on them, what they cost to run and when one is sold."
        actions={
          <Button
            id="housing-add-home"
            onClick={() => setAdding(true)}
            disabled={plan.homes.length >= 2 && !!plan.rentedHome}
          >
            + Add home
          </Button>
        }
        metrics={[
          {
            label: 'Homes owned',
            value: String(plan.homes.length),
            detail: plan.rentedHome ? 'and one rented home' : 'No rented home',
          },
          {
            label: 'Monthly payments',
            value: formatWholeDollars(figures.housingMonthly),
            detail: 'Mortgage and rent, each month',
          },
          {
            label: 'Planned sales',
            value: String(plan.homes.filter((h) => h.salePlan).length),
            detail: `The plan runs to ${horizonLastYear(plan)}`,
          },
        ]}
      />
      {plan.homes.length === 0 && !plan.rentedHome && (
        <p className="m-0 rounded-lg border border-slate-200 bg-white p-4 text-sm text-slate-500">
          No homes yet. Use + Add home to enter the home you own or the rent you pay.
        </p>
      )}
      {plan.homes.map((h) => (
        <HomeCard
          key={h.id}
          home={h}
          plan={plan}
          onChange={(fn) => setHome(h.id, fn)}
          onRemove={() => updatePlan((p) => ({ ...p, homes: p.homes.filter((x) => x.id !== h.id) }))}
        />
      ))}
      {plan.rentedHome && (
        <SectionPanel
          id={`de-rented-home-${plan.rentedHome.id}`}
          title="Rent"
          help={
            <LearnMore title="Rent">
              <p>
                Rent is entered in today&apos;s dollars and grows each year by its own rent inflation rate, which may
                run above the plan&apos;s inflation rate.
              </p>
              <p>Renting adds a Required housing line to the budget every year and has no value, mortgage or gain.</p>
            </LearnMore>
          }
          action={
            <DeleteButton
              title="Remove"
              label="this rented home"
              detail="This removes your rent and its expenses from the plan. If you've since bought a home, add it under Housing instead — nothing here is preserved."
              onDelete={() => updatePlan((p) => ({ ...p, rentedHome: null }))}
            />
          }
        >
          <div className="space-y-3">
            <div className="flex flex-wrap gap-4">
              <Field label="Description">
                <TextField
                  aria-label="Description"
                  className={`${INPUT} w-48`}
                  value={plan.rentedHome.description}
                  onCommit={(description) => setRented({ description })}
                />
              </Field>
              <Field label="Monthly rent (today's $)">
                <Money
                  label="Monthly rent (today's $)"
                  value={plan.rentedHome.monthlyRent}
                  onChange={(v) => setRented({ monthlyRent: v ?? 0 })}
                />
              </Field>
              <Field label="Rent inflation rate (%/yr)">
                <PercentInput
                  aria-label="Rent inflation rate (%/yr)"
                  className={`${INPUT} w-20 text-right`}
                  value={plan.rentedHome.rentInflationRate}
                  min={0}
                  max={20}
                  step={0.1}
                  decimals={2}
                  nullable={false}
                  onChange={(r) => setRented({ rentInflationRate: r ?? 0 })}
                />
              </Field>
            </div>
            <CostsEditor
              costs={plan.rentedHome.ongoingCosts}
              onChange={(ongoingCosts) => setRented({ ongoingCosts })}
            />
          </div>
        </SectionPanel>
      )}
      {adding && (
        <AddHomeDialog
          plan={plan}
          onClose={() => setAdding(false)}
          onAdd={(fn) => {
            updatePlan(fn);
            setAdding(false);
          }}
        />
      )}
    </div>
  );
}

function HomeCard({
  home: h,
  plan,
  onChange,
  onRemove,
}: {
  home: Home;
  plan: Plan;
  onChange: (fn: (h: Home) => Home) => void;
  onRemove: () => void;
}) {
  const core = useCore();
  const [refusal, setRefusal] = useState<string | null>(null);
  // A refused entry redraws its field with the stored value.
  const [shown, setShown] = useState(0);
  const set = (patch: Partial<Home>) => onChange((x) => ({ ...x, ...patch }));
  const mortgage = h.mortgage ?? {
    monthlyPayment: 0,
    payoffYear: null,
    payoffMonth: null,
    currentBalance: null,
    interestRate: null,
  };
  const setMortgage = (patch: Partial<typeof mortgage>) => set({ mortgage: { ...mortgage, ...patch } });
  const setSale = (patch: Partial<HomeSalePlan>) =>
    onChange((x) => (x.salePlan ? { ...x, salePlan: { ...x.salePlan, ...patch } } : x));
  const sale = h.salePlan;
  const preview = sale ? homeSalePreview(core, h, currentYear, plan.taxes.filingStatus) : null;
  const refuse = (text: string) => {
    setRefusal(text);
    setShown((n) => n + 1);
  };

  return (
    <SectionPanel
      id={`de-home-${h.id}`}
      title={h.description || 'Home'}
      hint="Primary residence: value, mortgage and what it costs to run; then the planned sale."
      action={<DeleteButton title="Remove home" label={h.description || 'this home'} onDelete={onRemove} />}
    >
      <div className="space-y-4 text-sm">
        <div className="flex flex-wrap gap-4">
          <Field label="Description">
            <TextField
              aria-label="Description"
              className={`${INPUT} w-48`}
              value={h.description}
              onCommit={(description) => set({ description })}
            />
          </Field>
          <Field label="Current value">
            <Money label="Current value" value={h.currentValue} onChange={(v) => set({ currentValue: v ?? 0 })} />
          </Field>
          <Field label="Appreciation (%/yr)">
            <PercentInput
              aria-label="Appreciation (%/yr)"
              className={`${INPUT} w-20 text-right`}
              value={h.appreciationRatePerYear}
              min={-10}
              max={20}
              step={0.1}
              decimals={2}
              nullable={false}
              onChange={(r) => set({ appreciationRatePerYear: r ?? 0 })}
            />
          </Field>
          <Field label="Cost basis">
            <Money
              label="Cost basis"
              value={h.costBasis}
              trainingId="training-housing-cost-basis"
              onChange={(v) => set({ costBasis: v ?? 0 })}
            />
          </Field>
        </div>
        <div className="rounded-md border border-slate-200 p-3">
          <h3 className="m-0 mb-2 text-sm font-semibold text-slate-800">Mortgage</h3>
          <div className="flex flex-wrap gap-4">
            <Field label="Monthly payment">
              <Money
                label="Monthly mortgage payment"
                value={mortgage.monthlyPayment}
                onChange={(v) => setMortgage({ monthlyPayment: v ?? 0 })}
              />
            </Field>
            <Field label="Balance">
              <Money
                label="Mortgage balance"
                value={mortgage.currentBalance}
                nullable
                onChange={(v) => setMortgage({ currentBalance: v })}
              />
            </Field>
            <Field label="Rate">
              <PercentInput
                aria-label="Mortgage rate"
                className={`${INPUT} w-20 text-right`}
                value={mortgage.interestRate}
                min={0}
                max={30}
                step={0.125}
                decimals={3}
                onChange={(r) => setMortgage({ interestRate: r })}
              />
            </Field>
            <Field label="Payoff month">
              <select
                aria-label="Mortgage payoff month"
                className={INPUT}
                value={mortgage.payoffMonth ?? ''}
                onChange={(e) => setMortgage({ payoffMonth: e.target.value ? Number(e.target.value) : null })}
              >
                <option value="">— None</option>
                {MONTH_NAMES.map((m, i) => (
                  <option key={m} value={i + 1}>
                    {m}
                  </option>
                ))}
              </select>
            </Field>
            <Field label="Payoff year" note="Last payment month — leave blank for no end date">
              <NumericInput
                aria-label="Mortgage payoff year"
                data-training-id="training-mortgage-payoff-year"
                placeholder="e.g. 2034"
                className={`${INPUT} w-20`}
                value={mortgage.payoffYear}
                min={currentYear}
                max={2080}
                step={1}
                decimals={0}
                onChange={(y) => setMortgage({ payoffYear: y })}
              />
            </Field>
          </div>
          <p className="m-0 mt-1 text-xs text-slate-500">
            Monthly payment is principal + interest only — taxes/insurance go in Housing Expenses below. Set both the
            balance and the rate to have the loan count against your net worth and amortize down over time. Leave the
            balance blank to leave it untracked — the home&apos;s full value counts, the debt doesn&apos;t.
          </p>
          <Refinance mortgage={mortgage} onChange={(refinance) => setMortgage({ refinance })} />
          <LoanFooter loan={mortgage} />
        </div>
        <CostsEditor costs={h.ongoingCosts} onChange={(ongoingCosts) => set({ ongoingCosts })} />
        <HelocEditor heloc={h.heloc} onChange={(heloc) => set({ heloc })} />
        <ReverseMortgageEditor value={h.reverseMortgage} onChange={(reverseMortgage) => set({ reverseMortgage })} />
        <HouseValueTable home={h} />
        <PropertyInformation home={h} onChange={set} />
        <div className="rounded-md border border-slate-200 p-3" data-training-id="training-home-selling-door">
          <h3 className="m-0 text-sm font-semibold text-slate-800">Selling Home</h3>
          <p className="m-0 mb-2 text-xs text-slate-500">
            Sale year and price; the engine escalates, then nets out commission and payoff.
          </p>
          <p className="m-0 mb-2 text-sm text-slate-700">
            {sale && preview
              ? `Sold in ${sale.saleYear} — about ${formatWholeDollars(preview.netProceeds)} lands in the plan.`
              : 'No sale is planned. The home is held for life, and the estate passes it with a stepped-up basis.'}
          </p>
          <div className="flex flex-wrap gap-4">
            <Field label="Sale year (blank = no sale)">
              <NumericInput
                key={`sale-year-${shown}`}
                aria-label="Sale year (blank = no sale)"
                data-training-id="training-home-sale-year-field"
                placeholder="e.g. 2037"
                className={`${INPUT} w-20`}
                value={sale?.saleYear ?? null}
                min={currentYear}
                max={2080}
                step={1}
                decimals={0}
                onChange={(y) => {
                  if (y === null) {
                    setRefusal(null);
                    set({ salePlan: null });
                    return;
                  }
                  const problem = saleYearProblem(plan, y);
                  if (problem) return refuse(problem);
                  setRefusal(null);
                  onChange((x) => ({
                    ...x,
                    salePlan: x.salePlan ? { ...x.salePlan, saleYear: y } : firstSalePlan(x, y),
                  }));
                }}
              />
            </Field>
            <Field label="Expected sale price (today's $)">
              <NumericInput
                key={`sale-price-${shown}`}
                aria-label="Expected sale price (today's $)"
                className={`${INPUT} w-28 text-right`}
                value={sale?.expectedSalePriceTodayDollars ?? null}
                disabled={!sale}
                min={0}
                step={0.01}
                decimals={2}
                grouping
                nullable={false}
                onChange={(v) => {
                  if (!v || v <= 0)
                    return refuse('A sale price must be above $0 — enter what the home would sell for today.');
                  setRefusal(null);
                  setSale({ expectedSalePriceTodayDollars: v });
                }}
              />
            </Field>
            <Field label="Sales commission rate (%)">
              <PercentInput
                aria-label="Sales commission rate (%)"
                className={`${INPUT} w-20 text-right`}
                value={sale?.salesCommissionRate ?? null}
                disabled={!sale}
                min={0}
                max={20}
                step={0.1}
                decimals={2}
                nullable={false}
                onChange={(r) => setSale({ salesCommissionRate: r ?? 0 })}
              />
            </Field>
            <Field label="Mortgage payoff at sale">
              <Money
                label="Mortgage payoff at sale"
                value={h.mortgagePayoffAtSale}
                onChange={(v) => set({ mortgagePayoffAtSale: v ?? 0 })}
              />
            </Field>
          </div>
          {refusal && (
            <p role="alert" className="m-0 mt-2 text-xs text-red-700">
              {refusal}
            </p>
          )}
          {sale && preview && (
            <dl
              className="mt-3 grid max-w-md grid-cols-2 gap-x-4 gap-y-0.5 text-xs"
              data-training-id="training-home-net-proceeds"
            >
              <dt>Escalated sale price ({sale.saleYear})</dt>
              <dd className="text-right font-mono">{formatWholeDollars(preview.price)}</dd>
              <dt>− Sales commission ({(sale.salesCommissionRate * 100).toFixed(2)}%)</dt>
              <dd className="text-right font-mono">−{formatWholeDollars(preview.commission)}</dd>
              <dt>− Mortgage payoff</dt>
              <dd className="text-right font-mono">−{formatWholeDollars(preview.payoff)}</dd>
              <dt className="font-semibold">Net proceeds (cash to plan)</dt>
              <dd className="text-right font-mono font-semibold">{formatWholeDollars(preview.netProceeds)}</dd>
              <dt className="mt-2">Capital gain</dt>
              <dd className="mt-2 text-right font-mono">{formatWholeDollars(preview.gain)}</dd>
              <dt>
                {plan.taxes.filingStatus === 'MarriedFilingJointly'
                  ? '§121 exclusion used (MFJ $500K)'
                  : '§121 exclusion used ($250K)'}
              </dt>
              <dd className="text-right font-mono">−{formatWholeDollars(preview.exclusion)}</dd>
              <dt className="font-semibold">Taxable gain</dt>
              <dd className="text-right font-mono font-semibold">{formatWholeDollars(preview.taxableGain)}</dd>
              <dt className="text-slate-500">Estimated tax @ 15% LTCG</dt>
              <dd className="text-right font-mono text-slate-500">{formatWholeDollars(preview.estimatedTax)}</dd>
            </dl>
          )}
          {sale && (
            <Replacement
              key={`replacement-${shown}`}
              sale={sale}
              onChange={(replacement) => setSale({ replacement })}
              onRefuse={refuse}
              onAccept={() => setRefusal(null)}
            />
          )}
        </div>
      </div>
    </SectionPanel>
  );
}

function LoanPanel({
  title,
  help,
  action,
  children,
}: {
  title: string;
  help: ReactNode;
  action: ReactNode;
  children: ReactNode;
}) {
  return (
    <div className="rounded-md border border-slate-200 p-3">
      <div className="mb-2 flex items-center gap-2">
        <h3 className="m-0 text-sm font-semibold text-slate-800">{title}</h3>
        <LearnMore title={title}>{help}</LearnMore>
        <span className="flex-1" />
        {action}
      </div>
      {children}
    </div>
  );
}

const MONTH_NAMES = [
  'January',
  'February',
  'March',
  'April',
  'May',
  'June',
  'July',
  'August',
  'September',
  'October',
  'November',
  'December',
];
const SMALL_BUTTON = 'rounded border border-slate-300 px-2 py-0.5 text-xs text-slate-700 hover:bg-slate-50';

function HouseValueTable({ home: h }: { home: Home }) {
  const core = useCore();
  const table = homeValueTable(core, h, currentYear);
  return (
    <div className="rounded-md border border-slate-200 p-3" id="housing-value-table">
      <h3 className="m-0 text-sm font-semibold text-slate-800">House Value Over Time</h3>
      <p className="m-0 mb-2 text-xs text-slate-500">{houseValueHint(table.lastYear, h.appreciationRatePerYear)}</p>
      <div className="max-h-72 overflow-auto">
        <table className="w-full max-w-xl text-xs" aria-label="House value over time">
          <thead className="sticky top-0 bg-white text-left text-slate-600">
            <tr>
              <th className="px-2 py-1">Year</th>
              <th className="px-2 py-1">Note</th>
              <th className="px-2 py-1 text-right">Estimated value</th>
              <th className="px-2 py-1 text-right">Monthly after sale</th>
            </tr>
          </thead>
          <tbody>
            {table.rows.map((r, i) => {
              const c = houseValueCells(r, formatWholeDollars);
              return (
                <tr key={r.year} className={i % 2 ? 'bg-slate-50' : 'bg-white'}>
                  <td className="px-2 py-0.5">{c.year}</td>
                  <td className="px-2 py-0.5 font-semibold text-slate-700">{c.note}</td>
                  <td className="px-2 py-0.5 text-right font-mono">{c.value}</td>
                  <td className="px-2 py-0.5 text-right font-mono">{c.monthly}</td>
                </tr>
              );
            })}
          </tbody>
        </table>
      </div>
    </div>
  );
}

function PropertyInformation({ home: h, onChange }: { home: Home; onChange: (patch: Partial<Home>) => void }) {
  const text = (label: string, value: string, write: (v: string) => void) => (
    <Field label={label}>
      <TextField aria-label={label} className={`${INPUT} w-56`} value={value} onCommit={write} />
    </Field>
  );
  return (
    <div className="rounded-md border border-slate-200 p-3">
      <h3 className="m-0 text-sm font-semibold text-slate-800">Property Information</h3>
      <p className="m-0 mb-2 text-xs text-slate-500">
        {propertySummary(h) ?? 'Address and property ID. Surfaces in any future tax/cost-basis exports.'}
      </p>
      <div className="flex flex-wrap gap-4">
        {text('Address', h.addressLine, (addressLine) => onChange({ addressLine }))}
        {text('City, State', h.cityState, (cityState) => onChange({ cityState }))}
        {text('Tax Authority ID', h.countyPropertyId, (countyPropertyId) => onChange({ countyPropertyId }))}
      </div>
    </div>
  );
}

function LoanFooter({ loan }: { loan: Mortgage }) {
  return (
    <dl className="m-0 mt-2 grid max-w-xl grid-cols-[12rem_1fr] gap-x-4 text-xs">
      <dt className="text-slate-500">Annual cost (full year)</dt>
      <dd className="m-0 font-mono">{formatWholeDollars(loan.monthlyPayment * 12)}/yr</dd>
      <dt className="text-slate-500">Status</dt>
      <dd className="m-0">
        {loan.payoffYear === null
          ? 'No payoff date set — payment runs perpetually'
          : `Payments stop ${loan.payoffMonth ? `${MONTH_NAMES[loan.payoffMonth - 1]} ` : ''}${loan.payoffYear}`}
      </dd>
    </dl>
  );
}

/**
 * A future refinance of the mortgage: offered while the loan's balance and rate are
 * tracked, since it starts from what the original loan has paid down by its year.
 */
function Refinance({
  mortgage,
  onChange,
}: {
  mortgage: Mortgage;
  onChange: (refinance: Mortgage['refinance']) => void;
}) {
  const r = mortgage.refinance ?? null;
  if (mortgage.currentBalance === null || mortgage.interestRate === null) return null;
  const set = (patch: Partial<NonNullable<Mortgage['refinance']>>) => r && onChange({ ...r, ...patch });
  return (
    <div className="mt-2 space-y-2 border-t border-slate-100 pt-2">
      <div className="flex items-center gap-2">
        <span className={LABEL}>Refinance (optional)</span>
        {r ? (
          <button type="button" className={SMALL_BUTTON} onClick={() => onChange(null)}>
            Remove refinance
          </button>
        ) : (
          <button
            type="button"
            className={SMALL_BUTTON}
            onClick={() =>
              onChange({
                year: currentYear + 1,
                newInterestRate: mortgage.interestRate ?? 0,
                newMonthlyPayment: mortgage.monthlyPayment,
                closingCostsRolledIn: 0,
              })
            }
          >
            + Add refinance
          </button>
        )}
      </div>
      {!r ? (
        <p className="m-0 text-xs text-slate-500">
          Model a future refinance — a new rate and payment starting a chosen year, applied on top of the balance the
          original loan has amortized down by then.
        </p>
      ) : (
        <>
          <div className="flex flex-wrap gap-4">
            <Field label="Refinance year">
              <NumericInput
                aria-label="Refinance year"
                className={`${INPUT} w-20`}
                value={r.year}
                min={currentYear}
                max={2080}
                step={1}
                decimals={0}
                onChange={(y) => set({ year: y ?? currentYear })}
              />
            </Field>
            <Field label="New interest rate">
              <PercentInput
                aria-label="New interest rate"
                className={`${INPUT} w-20 text-right`}
                value={r.newInterestRate}
                min={0}
                max={30}
                step={0.1}
                decimals={3}
                onChange={(v) => set({ newInterestRate: v ?? 0 })}
              />
            </Field>
            <Field label="New monthly payment">
              <Money
                label="New monthly payment"
                value={r.newMonthlyPayment}
                onChange={(v) => set({ newMonthlyPayment: v ?? 0 })}
              />
            </Field>
            <Field label="Closing costs rolled into balance">
              <NumericInput
                aria-label="Closing costs rolled into balance"
                className={`${INPUT} w-28 text-right`}
                value={r.closingCostsRolledIn}
                min={0}
                step={100}
                decimals={0}
                grouping
                nullable={false}
                onChange={(v) => set({ closingCostsRolledIn: v ?? 0 })}
              />
            </Field>
          </div>
          <p className="m-0 text-xs text-slate-500">
            From {r.year} on, the budget charges the new payment instead of the original, and the tracked balance
            amortizes at the new rate — starting from whatever the original loan had paid down by then, plus any closing
            costs rolled in. Update <strong>Payoff month/year</strong> above to match the new loan&apos;s term; it
            isn&apos;t changed automatically.
          </p>
        </>
      )}
    </div>
  );
}

/** A home-equity line: a second loan against the home, paid like the mortgage until its payoff. */
function HelocEditor({ heloc, onChange }: { heloc: Mortgage | null; onChange: (heloc: Mortgage | null) => void }) {
  const set = (patch: Partial<Mortgage>) => heloc && onChange({ ...heloc, ...patch });
  return (
    <LoanPanel
      title="HELOC"
      help={
        <p>
          A home-equity line of credit — a second loan against this home, separate from the first mortgage above.
          Required payment is charged to the budget each month until the payoff date, then auto-stops.
        </p>
      }
      action={
        heloc ? (
          <button type="button" className={SMALL_BUTTON} onClick={() => onChange(null)}>
            Remove
          </button>
        ) : (
          <button
            type="button"
            className={SMALL_BUTTON}
            data-training-id="training-heloc-add-button"
            onClick={() => onChange(newLoan())}
          >
            + Add HELOC
          </button>
        )
      }
    >
      {!heloc ? (
        <p className="m-0 text-xs text-slate-500">No HELOC on this home.</p>
      ) : (
        <div className="space-y-2">
          <div className="flex flex-wrap gap-4">
            <Field label="Monthly payment">
              <span data-training-id="training-heloc-payment-field">
                <Money
                  label="HELOC monthly payment"
                  value={heloc.monthlyPayment}
                  onChange={(v) => set({ monthlyPayment: v ?? 0 })}
                />
              </span>
            </Field>
            <Field label="Payoff month">
              <select
                aria-label="HELOC payoff month"
                className={INPUT}
                value={heloc.payoffMonth ?? ''}
                onChange={(e) => set({ payoffMonth: e.target.value ? Number(e.target.value) : null })}
              >
                <option value="">— None</option>
                {MONTH_NAMES.map((m, i) => (
                  <option key={m} value={i + 1}>
                    {m}
                  </option>
                ))}
              </select>
            </Field>
            <Field label="Payoff year">
              <NumericInput
                aria-label="HELOC payoff year"
                placeholder="e.g. 2034"
                className={`${INPUT} w-20`}
                value={heloc.payoffYear}
                min={currentYear}
                max={2080}
                step={1}
                decimals={0}
                onChange={(y) => set({ payoffYear: y })}
              />
            </Field>
            <Field label="Outstanding balance (optional)">
              <NumericInput
                aria-label="HELOC outstanding balance"
                className={`${INPUT} w-28 text-right`}
                value={heloc.currentBalance}
                min={0}
                step={100}
                decimals={0}
                grouping
                onChange={(v) => set({ currentBalance: v })}
              />
            </Field>
            <Field label="Interest rate">
              <PercentInput
                aria-label="HELOC interest rate"
                className={`${INPUT} w-20 text-right`}
                value={heloc.interestRate}
                min={0}
                max={30}
                step={0.1}
                decimals={3}
                onChange={(r) => set({ interestRate: r })}
              />
            </Field>
          </div>
          <p className="m-0 text-xs text-slate-500">
            Set both to have the balance amortize down over time and count against net worth. This app models a HELOC as
            a flat draw-then-repay schedule (like the outstanding balance above), not a true revolving line you can
            redraw against within the plan.
          </p>
          <LoanFooter loan={heloc} />
        </div>
      )}
    </LoanPanel>
  );
}

/** A reverse mortgage: draws paid out as tax-free income, the balance accruing against the home. */
function ReverseMortgageEditor({
  value: r,
  onChange,
}: {
  value: ReverseMortgage | null;
  onChange: (value: ReverseMortgage | null) => void;
}) {
  const set = (patch: Partial<ReverseMortgage>) => r && onChange({ ...r, ...patch });
  return (
    <LoanPanel
      title="Reverse mortgage (HECM)"
      help={
        <p>
          Converts home equity into tax-free income instead of a required payment — the balance grows against the
          home&apos;s equity over time. Very different from a HELOC; read the notes in the section before entering one.
        </p>
      }
      action={
        r ? (
          <button type="button" className={SMALL_BUTTON} onClick={() => onChange(null)}>
            Remove
          </button>
        ) : (
          <button
            type="button"
            className={SMALL_BUTTON}
            data-training-id="training-reverse-mortgage-add-button"
            onClick={() => onChange(newReverseMortgage(currentYear))}
          >
            + Add reverse mortgage
          </button>
        )
      }
    >
      {!r ? (
        <p className="m-0 text-xs text-slate-500">No reverse mortgage on this home.</p>
      ) : (
        <div className="space-y-2">
          <div className="flex flex-wrap gap-4">
            <Field label="Origination year">
              <NumericInput
                aria-label="Origination year"
                className={`${INPUT} w-20`}
                value={r.originationYear}
                min={currentYear}
                max={2080}
                step={1}
                decimals={0}
                nullable={false}
                onChange={(y) => set({ originationYear: y ?? currentYear })}
              />
            </Field>
            <Field label="Accrual rate">
              <PercentInput
                aria-label="Accrual rate"
                className={`${INPUT} w-20 text-right`}
                value={r.interestRate}
                min={0}
                max={30}
                step={0.1}
                decimals={3}
                nullable={false}
                onChange={(rate) => set({ interestRate: rate ?? 0 })}
              />
            </Field>
            <Field
              label="Starting balance (optional)"
              note="0 for a fresh loan; nonzero only if migrating an existing one."
            >
              <NumericInput
                aria-label="Starting balance (optional)"
                className={`${INPUT} w-28 text-right`}
                value={r.startingBalance}
                min={0}
                step={100}
                decimals={0}
                grouping
                nullable={false}
                onChange={(v) => set({ startingBalance: v ?? 0 })}
              />
            </Field>
            <Field label="Annual draw (today's $)">
              <span data-training-id="training-reverse-mortgage-draw-field">
                <NumericInput
                  aria-label="Annual draw (today's $)"
                  className={`${INPUT} w-28 text-right`}
                  value={r.annualDrawTodayDollars}
                  min={0}
                  step={100}
                  decimals={0}
                  grouping
                  nullable={false}
                  onChange={(v) => set({ annualDrawTodayDollars: v ?? 0 })}
                />
              </span>
            </Field>
          </div>
          <p className="m-0 text-xs text-slate-500">
            The annual draw is received as tax-free income once the youngest person in the household turns 62 (and the
            loan has originated). A lump-sum draw: enter the full amount, set to $0 in later years.
          </p>
          <ul className="m-0 list-none space-y-1 p-0 text-xs text-slate-600">
            <li>
              <strong>No required payment.</strong> The balance grows each year by the accrual rate plus what is drawn.
            </li>
            <li>
              <strong>Non-recourse.</strong> The tracked balance is capped at the home&apos;s current value; draws
              already received are not reduced.
            </li>
            <li>
              <strong>Age 62+ only.</strong> Mortgage insurance and origination costs are not modelled; fold them into
              the starting balance if you want them counted.
            </li>
          </ul>
          {r.startingBalance > 0 && (
            <p className="m-0 text-xs text-slate-700">
              Current tracked balance (before this year&apos;s simulation): {formatWholeDollars(r.startingBalance)}
            </p>
          )}
        </div>
      )}
    </LoanPanel>
  );
}

function Replacement({
  sale,
  onChange,
  onRefuse,
  onAccept,
}: {
  sale: HomeSalePlan;
  onChange: (r: HomeSalePlan['replacement']) => void;
  onRefuse: (text: string) => void;
  onAccept: () => void;
}) {
  const r = sale.replacement;
  return (
    <div className="mt-3 space-y-2" data-training-id="training-home-replacement-housing">
      <h4 className="m-0 text-sm font-semibold text-slate-800">Living Expenses After Sale</h4>
      <p className="m-0 text-xs text-slate-500">
        After the home is sold, what&apos;s the replacement? Rent (single monthly cost), buy a smaller place, or move in
        with family.
      </p>
      <div role="radiogroup" aria-label="Replacement housing" className="flex flex-wrap gap-4 text-sm">
        {(
          [
            ['rent', 'Rent'],
            ['buy', 'Buy smaller home'],
            ['none', 'None / move in with family'],
          ] as const
        ).map(([kind, label]) => (
          <label key={kind} className="flex items-center gap-1">
            <input
              type="radio"
              name={`replacement-${sale.saleYear}`}
              checked={r.kind === kind}
              onChange={() => onChange(replacementFor(kind, sale.saleYear))}
            />
            {label}
          </label>
        ))}
      </div>
      {r.kind === 'rent' && (
        <div className="flex flex-wrap items-end gap-4">
          <Field label="Monthly rent (today's $)">
            <NumericInput
              aria-label="Replacement monthly rent (today's $)"
              className={`${INPUT} w-28 text-right`}
              value={r.monthlyRent}
              min={0}
              step={0.01}
              decimals={2}
              grouping
              nullable={false}
              onChange={(v) => {
                if (!v || v <= 0)
                  return onRefuse('Replacement rent must be above $0 — choose “None” when there is no rent to pay.');
                onAccept();
                onChange({ ...r, monthlyRent: v });
              }}
            />
          </Field>
          <Field label="Rent inflation rate (%)">
            <PercentInput
              aria-label="Replacement rent inflation rate (%)"
              className={`${INPUT} w-20 text-right`}
              value={r.rentInflationRate}
              min={0}
              max={15}
              step={0.1}
              decimals={2}
              nullable={false}
              onChange={(v) => onChange({ ...r, rentInflationRate: v ?? 0 })}
            />
          </Field>
          <p className="m-0 text-xs text-slate-600">
            Annual cost in today&apos;s $: {formatWholeDollars(r.monthlyRent * 12)} — escalated at{' '}
            {(r.rentInflationRate * 100).toFixed(2)}% per year after sale.
          </p>
        </div>
      )}
      {r.kind === 'buy' && (
        <p className="m-0 text-xs text-slate-600">
          Replacement-home buy mode: configure purchase price and ongoing costs in the simplified UI here in a future
          update. For now, the engine treats this as zero monthly housing cost. Use &quot;Rent&quot; mode to model a
          single monthly housing line.
        </p>
      )}
      {r.kind === 'none' && (
        <p className="m-0 text-xs text-slate-600">
          No replacement housing costs will be added to the budget. Use this if you&apos;ll be living in a care facility
          or with family and tracking those costs separately under Budget.
        </p>
      )}
    </div>
  );
}

function CostsEditor({ costs, onChange }: { costs: HousingCost[]; onChange: (costs: HousingCost[]) => void }) {
  const setCost = (id: string, patch: Partial<HousingCost>) =>
    onChange(costs.map((c) => (c.id === id ? { ...c, ...patch } : c)));
  return (
    <div className="rounded-md border border-slate-200 p-3">
      <div className="mb-2 flex items-center gap-2">
        <h3 className="m-0 flex-1 text-sm font-semibold text-slate-800">Housing Expenses</h3>
        <Button variant="ghost" onClick={() => onChange([...costs, newHousingCost()])}>
          + Add expense
        </Button>
      </div>
      {costs.length === 0 && <p className="m-0 text-xs text-slate-500">No housing expenses entered.</p>}
      <div className="space-y-1">
        {costs.map((c) => (
          <div key={c.id} className="flex flex-wrap items-center gap-2 text-xs">
            <TextField
              aria-label="Expense"
              placeholder="e.g. Property tax"
              className={`${INPUT} w-56`}
              value={c.description}
              onCommit={(description) => setCost(c.id, { description })}
            />
            <span>$</span>
            <Money
              label={`${c.description || 'Expense'} amount`}
              value={c.amount}
              onChange={(v) => setCost(c.id, { amount: v ?? 0 })}
            />
            <select
              aria-label="Frequency"
              className={INPUT}
              value={c.frequency}
              onChange={(e) => setCost(c.id, { frequency: e.target.value as Frequency, timing: null })}
            >
              {FREQUENCY_LABELS.map((f) => (
                <option key={f.value} value={f.value}>
                  {f.long}
                </option>
              ))}
            </select>
            <select
              aria-label="Inflation"
              className={INPUT}
              value={c.inflationApplies ? 'cpi' : 'flat'}
              onChange={(e) => setCost(c.id, { inflationApplies: e.target.value === 'cpi' })}
            >
              <option value="cpi">CPI</option>
              <option value="flat">Flat</option>
            </select>
            <select
              aria-label="Priority"
              className={INPUT}
              value={c.priority}
              onChange={(e) => setCost(c.id, { priority: e.target.value as HousingCost['priority'] })}
            >
              <option value="Required">{SPENDING_PRIORITY_LABELS.Required}</option>
              <option value="Optional">{SPENDING_PRIORITY_LABELS.Optional}</option>
            </select>
            <DeleteButton
              title="Remove expense"
              label={c.description || undefined}
              onDelete={() => onChange(costs.filter((x) => x.id !== c.id))}
            />
          </div>
        ))}
      </div>
    </div>
  );
}

function AddHomeDialog({
  plan,
  onClose,
  onAdd,
}: {
  plan: Plan;
  onClose: () => void;
  onAdd: (fn: (p: Plan) => Plan) => void;
}) {
  const ref = useModalA11y<HTMLDivElement>(onClose);
  const [kind, setKind] = useState<'primary' | 'second' | 'rent' | null>(null);
  const [amount, setAmount] = useState<number | null>(null);
  const [balance, setBalance] = useState<number | null>(null);
  const tiles = [
    { kind: 'primary' as const, label: 'Primary home', ok: plan.homes.length < 2 },
    { kind: 'second' as const, label: 'Second home', ok: plan.homes.length < 2 },
    { kind: 'rent' as const, label: 'Renting', ok: !plan.rentedHome },
  ];
  return createPortal(
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/45 p-4" onClick={onClose}>
      <div
        ref={ref}
        role="dialog"
        aria-label="Add home"
        className="w-full max-w-[32rem] space-y-3 rounded-xl bg-white p-5 shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <h2 className="m-0 text-base font-semibold text-slate-900">Add home</h2>
        {!kind ? (
          <div className="grid grid-cols-3 gap-2">
            {tiles.map((t) => (
              <button
                key={t.kind}
                type="button"
                disabled={!t.ok}
                className="rounded-lg border border-slate-200 p-3 text-sm hover:border-emerald-400 hover:bg-emerald-50 disabled:opacity-40"
                onClick={() => setKind(t.kind)}
              >
                {t.label}
              </button>
            ))}
          </div>
        ) : (
          <form
            className="space-y-3"
            onSubmit={(e) => {
              e.preventDefault();
              if (kind === 'rent') onAdd((p) => ({ ...p, rentedHome: newRentedHome(amount) }));
              else onAdd((p) => ({ ...p, homes: [...p.homes, newHome(kind, amount, balance)] }));
            }}
          >
            <div className="flex gap-4">
              <Field label={kind === 'rent' ? 'Monthly rent' : 'Current value'}>
                <Money
                  label={kind === 'rent' ? 'Monthly rent' : 'Current value'}
                  value={amount}
                  nullable
                  onChange={setAmount}
                />
              </Field>
              {kind !== 'rent' && (
                <Field label="Mortgage balance (blank = none)">
                  <Money label="Mortgage balance" value={balance} nullable onChange={setBalance} />
                </Field>
              )}
            </div>
            <div className="flex justify-between">
              <Button variant="secondary" type="button" onClick={() => setKind(null)}>
                Back
              </Button>
              <Button type="submit">Add to plan</Button>
            </div>
          </form>
        )}
      </div>
    </div>,
    document.body,
  );
}

// The Taxes screen: how the household files, where it lives, and for a state without
// income tax an optional substitute levy carried as a budget line. Every rate and
// deduction shown is read from the reference data with the plan's own overrides, so
// the header and the sections always agree.
import { useEffect, useMemo, useState } from 'react';
import { useLocation, useNavigate } from 'react-router';
import {
  BreadcrumbLink,
  BudgetLineSummary,
  ChartButton,
  CommonScreenHeader,
  EntryViewControls,
  FILING_STATUS_LABELS,
  FrequencyPicker,
  LearnMore,
  NumericInput,
  SectionPanel,
  SegmentedToggle,
  TabStrip,
  useCollapsedSections,
  useScrollToHash,
} from '../../components';
import type { FilingStatus, Plan } from '../../core/generated/plan';
import type { RefData } from '../../core/generated/refdata';
import { currentRefDataFingerprint } from '../../core/refdata';
import { usePlanStore } from '../../state/PlanProvider';
import { useCore } from '../../state/core';
import { formatWholeDollars } from './budgetModel';
import { TextField } from './fields';
import { BracketPositionDialog, type Jurisdiction } from './BracketPosition';
import { TaxByTypeDialog } from './SpendingCharts';
import { TaxAdjustmentsTab } from './TaxAdjustmentsTab';
import { TaxDataTab } from './TaxDataTab';
import { TaxLocalTab } from './TaxLocalTab';
import { syncAlternativeLocalTaxLine } from './spendingCore';
import {
  ALL_STATES,
  ALT_TAX_TYPE_LABELS,
  FILING_STATUS_ORDER,
  altTaxLabel,
  bracketFor,
  filingBlock,
  filingWarning,
  stateCondition,
  stateExemptionItems,
  stateTaxNotes,
  taxTabFromQuery,
  taxTabsShown,
  type TaxTab,
} from './taxesModel';

const SAVED_MS = 1500;
const TABS: Array<{ id: TaxTab; label: string }> = [
  { id: 'config', label: 'Local tax & deductions' },
  { id: 'adjustments', label: 'Tax adjustments' },
  { id: 'tables', label: 'Tax data' },
];
const BUTTON = 'rounded border border-slate-300 px-2 py-0.5 text-xs text-slate-700 hover:bg-slate-50';
const INPUT = 'rounded border border-slate-300 bg-white px-2 py-1 text-sm';

export default function TaxesScreen() {
  const core = useCore();
  const { plan, result, refData, updatePlan } = usePlanStore();
  const { isCollapsed, toggleSection } = useCollapsedSections();
  useScrollToHash();
  const [savedAt, setSavedAt] = useState<number | null>(null);
  const [charting, setCharting] = useState(false);
  const location = useLocation();
  const navigate = useNavigate();
  const [depth, setDepth] = useState<'essentials' | 'full'>('essentials');
  const [tab, setTab] = useState<TaxTab>(() => taxTabFromQuery(location.search));
  const [brackets, setBrackets] = useState<Jurisdiction | null>(null);
  const tabsShown = taxTabsShown(depth, location.search, location.hash);
  const chooseTab = (id: TaxTab) => {
    setTab(id);
    const query = new URLSearchParams(location.search);
    if (id === 'config') query.delete('tab');
    else query.set('tab', id);
    const search = query.toString();
    navigate({ search: search ? `?${search}` : '', hash: location.hash }, { replace: true });
  };
  useEffect(() => {
    if (savedAt === null) return;
    const t = setTimeout(() => setSavedAt(null), SAVED_MS);
    return () => clearTimeout(t);
  }, [savedAt]);

  // The reference data in force with the plan's own overrides applied.
  const merged = useMemo(
    () => core.call<RefData>('applyPlanRefDataOverrides', { refData, plan }),
    [core, refData, plan],
  );
  const taxes = plan.taxes;
  const status = taxes.filingStatus;
  const people = plan.individuals.length;
  const first = result?.yearResults[0] ?? null;
  const taxable = first?.taxableIncome ?? 0;
  const federalBlock = filingBlock(merged.federal, status);
  const federalBracket = bracketFor(federalBlock, taxable);
  const stateRules = merged.states.states[taxes.state];
  const condition = stateCondition(merged, taxes.state);
  const stateBracket = condition === 'taxed' ? bracketFor(filingBlock(stateRules, status), taxable) : null;
  const exemptionNote = stateRules?.retirementExemptions?.socialSecurity
    ? 'Social Security exempt'
    : stateRules?.retirementExclusion
      ? 'retirement-income exclusion applies'
      : null;

  const exemptionItems = stateExemptionItems(stateRules);
  const stateNotes = stateTaxNotes(stateRules);

  const edit = (fn: (p: Plan) => Plan) => {
    // The core applies the plan's own overrides, as the projection does.
    updatePlan((p) => syncAlternativeLocalTaxLine(core, fn(p), currentRefDataFingerprint() ?? undefined));
    setSavedAt((n) => (n ?? 0) + 1);
  };
  const setTaxes = (patch: Partial<Plan['taxes']>) => edit((p) => ({ ...p, taxes: { ...p.taxes, ...patch } }));
  const setAlt = (patch: Partial<Plan['taxes']['alternativeLocalTax']>) =>
    edit((p) => ({
      ...p,
      taxes: { ...p.taxes, alternativeLocalTax: { ...p.taxes.alternativeLocalTax, ...patch } },
    }));

  const warning = filingWarning(status, people);
  const deduction = federalBlock?.standardDeduction ?? 0;
  const itemizing = taxes.itemizedDeductions.enabled;

  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader
        eyebrow="Plan / Taxes"
        heading={
          <span data-training-id="training-taxes-heading" className="inline-flex items-center gap-2">
            Taxes
            {savedAt !== null && (
              <span role="status" className="text-xs font-normal text-emerald-700">
                ✓ Saved
              </span>
            )}
          </span>
        }
        summary={`Filing status and state drive tax math, Medicare thresholds, and Social Security taxability. Reference year: ${merged.taxYear}.`}
        actions={
          <>
            <EntryViewControls
              detailLabel={depth === 'essentials' ? 'Where you live and how you file' : 'Every detail'}
              detailControl={
                <SegmentedToggle
                  aria-label="Tax detail level"
                  value={depth}
                  options={[
                    { value: 'essentials', label: 'Where you live and how you file' },
                    { value: 'full', label: 'Every detail' },
                  ]}
                  onChange={setDepth}
                />
              }
            />
            <ChartButton onClick={() => setCharting(true)} />
          </>
        }
        metrics={[
          {
            label: "First modeled year's tax",
            value: first ? formatWholeDollars(first.tax.total) : 'Run the plan',
            detail: first ? `${first.year} federal, state, and local tax` : 'A projection is needed for the tax bill',
            trainingId: 'training-taxes-answer-strip',
          },
          {
            label: 'Filing',
            value: FILING_STATUS_LABELS[status],
            detail: `${formatWholeDollars(deduction)} standard deduction in ${merged.taxYear}`,
          },
          {
            label: 'Federal marginal',
            value: federalBracket ? `${Math.round(federalBracket.rate * 100)}%` : 'Not available',
            detail: first
              ? `on ${formatWholeDollars(taxable)} taxable income`
              : 'run the projection to place taxable income',
          },
          {
            label: stateRules?.name ?? taxes.state,
            value:
              condition === 'none'
                ? 'No income tax'
                : stateBracket
                  ? `${(stateBracket.rate * 100).toFixed(2)}%`
                  : 'Not available',
            detail: exemptionNote ?? 'state treatment from the bundled reference data',
          },
        ]}
      />

      <div id="pa-filing-status" data-training-id="training-taxes-filing-status">
        <SectionPanel
          id="taxes-filing-status"
          title="Federal Filing Status"
          help={
            <LearnMore title="Why filing status moves so much">
              <p>
                Filing status sets the width of every bracket, the standard deduction, the Medicare surcharge thresholds
                and how much of Social Security is taxable.
              </p>
              <p>A survivor files Single on an income that has usually not halved, so the same money is taxed more.</p>
              <p>This field is an input to the plan, not advice on how to file.</p>
            </LearnMore>
          }
          action={
            <button
              type="button"
              className={BUTTON}
              title="Where this year's taxable income lands in the federal brackets, and the room above it"
              onClick={() => setBrackets('federal')}
            >
              Brackets
            </button>
          }
          collapsed={depth === 'full' && isCollapsed('taxes-filing-status')}
          onToggleCollapse={depth === 'full' ? () => toggleSection('taxes-filing-status') : undefined}
        >
          <div className="space-y-3 text-sm text-slate-700">
            <p className="m-0">
              You file as {FILING_STATUS_LABELS[status]}
              {itemizing
                ? ` — itemizing when it beats the ${formatWholeDollars(deduction)} standard deduction.`
                : `, taking the standard deduction of ${formatWholeDollars(deduction)}.`}
            </p>
            {status === 'MarriedFilingSeparately' && people < 2 && (
              <p className="m-0 text-xs text-slate-600">
                {taxes.mfsLivedApartAllYear
                  ? "Filing separately, having lived apart the whole year — Social Security and Medicare thresholds are treated like a single filer's."
                  : 'Filing separately while sharing a home — 85% of Social Security is taxable from the first dollar, and the Medicare surcharge band is at its narrowest. The plan stays on this, the more expensive assumption.'}
              </p>
            )}
            <div role="radiogroup" aria-label="Filing status" className="grid grid-cols-2 gap-2">
              {FILING_STATUS_ORDER.map((s: FilingStatus) => (
                <label
                  key={s}
                  className={`flex cursor-pointer items-start gap-2 rounded-md border p-2 ${s === status ? 'border-emerald-500 bg-emerald-50' : 'border-slate-200'}`}
                >
                  <input
                    type="radio"
                    name="filing-status"
                    checked={s === status}
                    onChange={() => setTaxes({ filingStatus: s })}
                  />
                  <span>
                    <span className="block font-semibold">{FILING_STATUS_LABELS[s]}</span>
                    <span className="block text-xs text-slate-500">
                      Standard deduction {formatWholeDollars(filingBlock(merged.federal, s)?.standardDeduction ?? 0)}
                    </span>
                  </span>
                </label>
              ))}
            </div>
            {warning && (
              <p role="alert" className="m-0 rounded bg-amber-50 px-2 py-1 text-xs text-amber-900">
                ⚠ {warning}
              </p>
            )}
            {status === 'MarriedFilingSeparately' && people >= 2 && (
              <label className="flex items-start gap-2 text-sm" data-training-id="taxes-mfs-lived-apart">
                <input
                  type="checkbox"
                  checked={taxes.mfsLivedApartAllYear}
                  onChange={(e) => setTaxes({ mfsLivedApartAllYear: e.target.checked })}
                />
                <span>
                  We lived apart for the entire year.{' '}
                  <span className="text-xs text-slate-500">
                    Sharing a home at any point makes 85% of Social Security taxable from the first dollar and narrows
                    the Medicare surcharge band; living apart all year treats the figures like a single filer&apos;s.
                    Leave it unticked when unsure — that is the more expensive assumption.
                  </span>
                </span>
              </label>
            )}
          </div>
        </SectionPanel>
      </div>

      <div id="pa-resident-state" data-training-id="training-taxes-state">
        <SectionPanel
          id="taxes-state-income-tax"
          title="State Income Tax"
          help={
            <LearnMore title="State Income Tax">
              <p>
                The engine applies the state&apos;s own table: all 50 states and DC are carried, and the states without
                an income tax compute $0.
              </p>
              <p>
                The retirement-income exemptions carried for the state are applied. The plan has one resident state and
                takes the state standard deduction.
              </p>
            </LearnMore>
          }
          action={
            condition === 'taxed' && (filingBlock(stateRules, status)?.brackets.length ?? 0) > 0 ? (
              <button
                type="button"
                className={BUTTON}
                title="Where this year's taxable income lands in your state's brackets, and the room above it"
                onClick={() => setBrackets('state')}
              >
                Brackets
              </button>
            ) : undefined
          }
          collapsed={depth === 'full' && isCollapsed('taxes-state-income-tax')}
          onToggleCollapse={depth === 'full' ? () => toggleSection('taxes-state-income-tax') : undefined}
        >
          <div className="space-y-3 text-sm text-slate-700">
            <p className="m-0">
              {condition === 'none' && (
                <>
                  <strong>{stateRules?.name}</strong> taxes none of your income.
                  {taxes.alternativeLocalTax.enabled &&
                    ' An alternative state/local tax is modeled as an Essentials budget line in its place.'}
                </>
              )}
              {condition === 'taxed' && (
                <>
                  Resident in <strong>{stateRules?.name}</strong>
                  {stateBracket && ` — marginal rate ${(stateBracket.rate * 100).toFixed(2)}% at this year's income`}
                  {exemptionNote && `; ${exemptionNote}`}.
                </>
              )}
              {condition === 'missing' && (
                <>
                  Resident state <strong>{taxes.state}</strong> — tax data missing, so the projection cannot compute a
                  state tax for it.
                </>
              )}
            </p>
            <label className="flex items-center gap-2">
              <span>State</span>
              <select
                aria-label="State"
                className={INPUT}
                value={taxes.state}
                onChange={(e) => setTaxes({ state: e.target.value })}
              >
                {ALL_STATES.map((s) => {
                  const c = stateCondition(merged, s.code);
                  return (
                    <option key={s.code} value={s.code}>
                      {s.code} — {s.name}
                      {c === 'missing' ? ' (tax data missing)' : c === 'none' ? ' (no income tax)' : ''}
                    </option>
                  );
                })}
              </select>
              <span className="text-xs">
                {condition === 'none'
                  ? '✓ No state income tax'
                  : condition === 'taxed'
                    ? '✓ Full tax data loaded'
                    : '⚠ Tax data not yet bundled'}
              </span>
            </label>
            {condition === 'missing' && (
              <p className="m-0 text-xs text-slate-600">
                Bundled tax tables don&apos;t include <strong>{taxes.state}</strong>. The engine will compute federal
                taxes only and zero out state tax. Import a full replacement set via Reference Data → Remote import.
              </p>
            )}
            {condition === 'none' && <AlternativeLocalTax state={taxes.state} onChange={setAlt} />}
            {exemptionItems.length > 0 && (
              <p className="m-0" data-testid="taxes-state-exemptions">
                <strong>{taxes.state} state-tax exemptions applied:</strong> {exemptionItems.join(' · ')}.
              </p>
            )}
            <StateTaxNotes key={taxes.state} notes={stateNotes} />
          </div>
        </SectionPanel>
      </div>
      {tabsShown && (
        <div className="space-y-3">
          <TabStrip tabs={TABS} active={tab} onChange={(id) => chooseTab(id as TaxTab)} />
          {tab === 'config' && <TaxLocalTab merged={merged} edit={edit} />}
          {tab === 'adjustments' && <TaxAdjustmentsTab />}
          {tab === 'tables' && <TaxDataTab merged={merged} />}
        </div>
      )}
      <p className="m-0 text-xs text-slate-500">
        Tax data year: {merged.taxYear} · Federal brackets use{' '}
        <BreadcrumbLink to="/reference-data#irs-rev-proc-2025-32" className="text-emerald-700 hover:underline">
          IRS Rev. Proc. 2025-32
        </BreadcrumbLink>
        .
      </p>
      {charting && <TaxByTypeDialog years={result?.yearResults ?? null} onClose={() => setCharting(false)} />}
      {brackets && <BracketPositionDialog jurisdiction={brackets} merged={merged} onClose={() => setBrackets(null)} />}
    </div>
  );
}

/** "Where these figures come from": the notes the bundled data keeps for the state. */
function StateTaxNotes({ notes }: { notes: string[] }) {
  const [open, setOpen] = useState(false);
  if (notes.length === 0) return null;
  return (
    <div className="text-xs text-slate-600">
      <button
        type="button"
        aria-expanded={open}
        className="cursor-pointer border-0 bg-transparent p-0 text-xs text-slate-600 hover:text-slate-800"
        onClick={() => setOpen(!open)}
      >
        {open ? '▼' : '▶'} Where these figures come from
      </button>
      {open && (
        <div className="mt-1 space-y-1" data-testid="taxes-state-notes">
          {notes.map((n, i) => (
            <p key={i} className="m-0">
              {n}
            </p>
          ))}
        </div>
      )}
    </div>
  );
}

function AlternativeLocalTax({
  state,
  onChange,
}: {
  state: string;
  onChange: (patch: Partial<Plan['taxes']['alternativeLocalTax']>) => void;
}) {
  const { plan } = usePlanStore();
  const core = useCore();
  const t = plan.taxes.alternativeLocalTax;
  const times = core.call<{ timesPerYear: number }>('timesPerYear', {
    frequency: t.frequency,
    weekInterval: t.weekInterval,
  }).timesPerYear;
  return (
    <div
      className="space-y-2 rounded-md border border-slate-200 p-3"
      data-training-id="training-taxes-alternative-local-tax"
    >
      <label className="flex items-center gap-2">
        <input type="checkbox" checked={t.enabled} onChange={(e) => onChange({ enabled: e.target.checked })} />
        Model an alternative state/local tax instead
        <LearnMore title="Alternative state/local tax">
          <p>
            A state without an income tax still collects its revenue — mostly through property, sales or business taxes.
          </p>
          <p>This is a household expense you estimate, not a tax the engine computes.</p>
        </LearnMore>
      </label>
      <p className="m-0 text-xs text-slate-500">
        {state} has no income tax, but most such states lean on property, sales or business taxes instead. Turning this
        on adds it as a real household expense.
      </p>
      {t.enabled && (
        <div className="space-y-2">
          <label className="flex items-center gap-2 text-sm">
            <span>Tax type</span>
            <select
              aria-label="Tax type"
              className={INPUT}
              value={t.type}
              onChange={(e) => onChange({ type: e.target.value as typeof t.type })}
            >
              {(Object.keys(ALT_TAX_TYPE_LABELS) as Array<typeof t.type>).map((k) => (
                <option key={k} value={k}>
                  {ALT_TAX_TYPE_LABELS[k]}
                </option>
              ))}
            </select>
          </label>
          {t.type === 'other' && (
            <label className="flex items-center gap-2 text-sm">
              <span>Describe this tax</span>
              <TextField
                aria-label="Describe this tax"
                placeholder="e.g. Vehicle registration tax"
                className={INPUT}
                value={t.customLabel}
                onCommit={(customLabel) => onChange({ customLabel })}
              />
            </label>
          )}
          <div className="flex items-center gap-2 text-sm">
            <span>Amount &amp; frequency</span>
            <FrequencyPicker
              value={{ frequency: t.frequency, weekInterval: t.weekInterval, schedule: t.schedule }}
              onChange={(v) => onChange({ frequency: v.frequency, weekInterval: v.weekInterval, schedule: v.schedule })}
              triggerContent={
                <span className="flex items-center gap-2">
                  <BudgetLineSummary
                    paymentMethodId={null}
                    accounts={plan.accounts}
                    amount={t.amount}
                    frequency={{ frequency: t.frequency, weekInterval: t.weekInterval, schedule: t.schedule }}
                  />
                  <span className="font-mono text-xs text-slate-500">
                    {`$${Math.round(t.amount * times).toLocaleString('en-US')}`}/yr
                  </span>
                </span>
              }
              popoverTitle="Alternative state/local tax"
            >
              <div className="flex items-center gap-2">
                <span className="text-xs font-semibold text-slate-600 uppercase">Amount</span>
                <span>$</span>
                <NumericInput
                  aria-label="Amount"
                  className={`${INPUT} w-28 text-right`}
                  value={t.amount}
                  min={0}
                  step={0.01}
                  decimals={2}
                  grouping
                  nullable={false}
                  onChange={(n) => onChange({ amount: n ?? 0 })}
                />
              </div>
            </FrequencyPicker>
          </div>
          <p className="m-0 text-xs text-slate-500">
            Shows up as a Required line on the Budget screen ({altTaxLabel(t)}) — it can&apos;t be deleted or switched
            to Discretionary from there, since it&apos;s kept in sync with this setting. Turn the checkbox above off to
            remove it entirely.
          </p>
        </div>
      )}
    </div>
  );
}

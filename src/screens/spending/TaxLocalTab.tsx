// The Taxes screen's "Local tax & deductions" tab: a county and a city income tax,
// tax-exempt interest and itemized deductions, which most households never need, and
// where the year's taxable income lands in the federal and state brackets.
import { useId, type ReactNode } from 'react';
import { LearnMore, NumericInput, PercentInput, SectionPanel, useCollapsedSections } from '../../components';
import type { LocalTax, Plan } from '../../core/generated/plan';
import type { RefData } from '../../core/generated/refdata';
import { usePlanStore } from '../../state/PlanProvider';
import { useCore } from '../../state/core';
import { BracketPositionPanel } from './BracketPosition';
import { formatWholeDollars } from './budgetModel';
import { TextField } from './fields';
import { localTaxSummary, nextLocalBracket, sortedLocalBrackets } from './taxesModel';

const INPUT = 'rounded border border-slate-300 bg-white px-2 py-1 text-sm';
const MONEY = `${INPUT} w-32 text-right`;

type Edit = (fn: (p: Plan) => Plan) => void;

export function TaxLocalTab({ merged, edit }: { merged: RefData; edit: Edit }) {
  const { plan } = usePlanStore();
  const setTaxes = (patch: Partial<Plan['taxes']>) => edit((p) => ({ ...p, taxes: { ...p.taxes, ...patch } }));
  return (
    <div className="space-y-3">
      <div>
        <h3 className="m-0 text-sm font-semibold text-slate-800">Most households skip these</h3>
        <p className="m-0 text-xs text-slate-500">
          Nothing below is needed for a plan to run. Open one only if it applies to you — the projection is complete
          without them.
        </p>
      </div>
      <LocalTaxPanel kind="county" value={plan.taxes.county} onChange={(county) => setTaxes({ county })} />
      <LocalTaxPanel kind="city" value={plan.taxes.city} onChange={(city) => setTaxes({ city })} />
      <TaxExemptInterestPanel edit={edit} />
      <ItemizedDeductionsPanel merged={merged} edit={edit} />
      <h3 className="m-0 pt-2 text-sm font-semibold text-slate-800">Worked out from the above</h3>
      <BracketPositionPanel jurisdiction="federal" merged={merged} />
      <BracketPositionPanel jurisdiction="state" merged={merged} />
    </div>
  );
}

// ---------------------------------------------------------------------------
// County and city

const LOCAL = {
  county: {
    title: 'County Tax',
    anchor: 'pa-local-tax',
    training: 'training-taxes-county',
    section: 'taxes-county-tax',
    fallback: 'Optional — most counties levy none.',
    help: 'County Tax — where local income tax is worth checking',
    add: '+ Add county tax',
    name: 'County Name',
    placeholder: 'e.g. Travis County',
    empty: 'No county tax configured.',
  },
  city: {
    title: 'City / Local Tax',
    anchor: undefined,
    training: 'training-taxes-city',
    section: 'taxes-city-local-tax',
    fallback: 'Optional — most cities levy none.',
    help: 'City / Local Tax — where local income tax is worth checking',
    add: '+ Add city tax',
    name: 'City Name',
    placeholder: 'e.g. New York City',
    empty: 'No city or local tax configured.',
  },
} as const;

function LocalTaxHelp({ title }: { title: string }) {
  return (
    <LearnMore title={title}>
      <p>Most places tax income only at state level; a few counties, cities and school districts add their own tax.</p>
      <p className="font-semibold">Can apply to retirement income — not just wages</p>
      <ul>
        <li>Maryland counties and Baltimore City: about 2.25–3.3% of Maryland taxable income.</li>
        <li>Indiana counties: about 0.5–3% of Indiana adjusted gross income.</li>
        <li>Iowa school districts: a surtax of up to 20% of the Iowa income tax.</li>
        <li>Ohio school districts: about 0.5–2% (some districts tax earned income only).</li>
        <li>New York City: about 3.1–3.9%; Yonkers: a surcharge of 16.75% of the state tax.</li>
        <li>Michigan cities: about 1–2.4% on investment income (pensions and Social Security are generally exempt).</li>
      </ul>
      <p className="font-semibold">Usually stops applying once you&apos;re fully retired (wages/earned income only)</p>
      <ul>
        <li>
          Pennsylvania&apos;s local earned-income taxes: typically 1–2%, about 3.75% for Philadelphia&apos;s wage tax.
        </li>
        <li>
          Earnings and occupational taxes of cities such as Kansas City, St. Louis and Kentucky&apos;s cities: about
          1–2.5%.
        </li>
      </ul>
      <p>
        These rates change and are not tracked by this application: confirm the current rate with the local taxing
        authority.
      </p>
    </LearnMore>
  );
}

function LocalTaxPanel({
  kind,
  value,
  onChange,
}: {
  kind: 'county' | 'city';
  value: LocalTax | null;
  onChange: (next: LocalTax | null) => void;
}) {
  const w = LOCAL[kind];
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const opts = { defaultCollapsed: true };
  const small = 'rounded border border-slate-300 px-2 py-0.5 text-xs text-slate-700 hover:bg-slate-50';
  return (
    <div id={w.anchor} data-training-id={w.training}>
      <SectionPanel
        id={w.section}
        title={w.title}
        hint={localTaxSummary(value, w.fallback)}
        help={<LocalTaxHelp title={w.help} />}
        action={(open) =>
          value ? (
            <button type="button" className={small} onClick={() => onChange(null)}>
              Remove
            </button>
          ) : (
            <button
              type="button"
              className={small}
              onClick={() => {
                onChange({ name: '', flatRate: 0, brackets: [] });
                open();
              }}
            >
              {w.add}
            </button>
          )
        }
        collapsed={isCollapsed(w.section, opts)}
        onToggleCollapse={() => toggleSection(w.section, opts)}
      >
        {value ? (
          <div className="space-y-3 text-sm">
            <label className="flex items-center gap-2">
              <span className="w-28">{w.name}</span>
              <TextField
                aria-label={w.name}
                className={INPUT}
                placeholder={w.placeholder}
                value={value.name}
                onCommit={(name) => onChange({ ...value, name })}
              />
            </label>
            <div className="flex items-start gap-2">
              <span className="w-28 pt-1">Rate</span>
              <LocalTaxRateEditor value={value} onChange={(patch) => onChange({ ...value, ...patch })} />
            </div>
          </div>
        ) : (
          <p className="m-0 text-sm text-slate-500">{w.empty}</p>
        )}
      </SectionPanel>
    </div>
  );
}

/** A flat rate, or graduated brackets kept in order of their lower bound. */
export function LocalTaxRateEditor({
  value,
  onChange,
}: {
  value: LocalTax;
  onChange: (patch: Partial<LocalTax>) => void;
}) {
  const brackets = sortedLocalBrackets(value.brackets);
  const graduated = brackets.length > 0;
  const setBrackets = (next: LocalTax['brackets']) => onChange({ brackets: sortedLocalBrackets(next) });
  const group = useId();
  return (
    <div className="space-y-2">
      <div role="radiogroup" aria-label="Rate kind" className="flex gap-4">
        <label className="flex items-center gap-1">
          <input type="radio" name={group} checked={!graduated} onChange={() => onChange({ brackets: [] })} />
          Flat rate
        </label>
        <label className="flex items-center gap-1">
          <input
            type="radio"
            name={group}
            checked={graduated}
            onChange={() => onChange({ brackets: graduated ? brackets : [{ min: 0, rate: value.flatRate ?? 0 }] })}
          />
          Graduated brackets
        </label>
      </div>
      {!graduated ? (
        <div className="flex items-center gap-1">
          <PercentInput
            aria-label="Flat rate"
            className={`${INPUT} w-20 text-right`}
            value={value.flatRate}
            min={0}
            max={10}
            step={0.01}
            decimals={2}
            nullable={false}
            onChange={(r) => onChange({ flatRate: Math.max(0, r ?? 0) })}
          />
          <span>% on taxable income</span>
        </div>
      ) : (
        <table className="text-sm">
          <thead>
            <tr className="text-left text-xs text-slate-500">
              <th className="pr-3 font-normal">Income from</th>
              <th className="font-normal">Marginal rate</th>
              <th />
            </tr>
          </thead>
          <tbody>
            {brackets.map((b, i) => (
              <tr key={`${i}-${b.min}`}>
                <td className="py-0.5 pr-3">
                  ${' '}
                  <NumericInput
                    aria-label={`Bracket ${i + 1} income from`}
                    className={MONEY}
                    value={b.min}
                    min={0}
                    step={1000}
                    grouping
                    nullable={false}
                    disabled={i === 0}
                    onChange={(min) => setBrackets(brackets.map((x, k) => (k === i ? { ...x, min: min ?? 0 } : x)))}
                  />
                </td>
                <td className="py-0.5">
                  <PercentInput
                    aria-label={`Bracket ${i + 1} marginal rate`}
                    className={`${INPUT} w-20 text-right`}
                    value={b.rate}
                    min={0}
                    max={20}
                    step={0.01}
                    decimals={2}
                    nullable={false}
                    onChange={(rate) => setBrackets(brackets.map((x, k) => (k === i ? { ...x, rate: rate ?? 0 } : x)))}
                  />{' '}
                  %
                </td>
                <td className="py-0.5 pl-2">
                  <button
                    type="button"
                    title="Remove bracket"
                    aria-label="Remove bracket"
                    disabled={brackets.length <= 1}
                    className="rounded px-1 text-slate-500 hover:bg-slate-100 disabled:opacity-30"
                    onClick={() => setBrackets(brackets.filter((_, k) => k !== i))}
                  >
                    ×
                  </button>
                </td>
              </tr>
            ))}
          </tbody>
          <tfoot>
            <tr>
              <td colSpan={3} className="pt-1">
                <button
                  type="button"
                  className="text-xs text-emerald-700 hover:underline"
                  onClick={() => setBrackets([...brackets, nextLocalBracket(brackets)])}
                >
                  + Add bracket
                </button>
              </td>
            </tr>
          </tfoot>
        </table>
      )}
    </div>
  );
}

// ---------------------------------------------------------------------------
// Tax-exempt interest

function TaxExemptInterestPanel({ edit }: { edit: Edit }) {
  const { plan } = usePlanStore();
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const amount = plan.retirement.taxExemptInterestAnnualTodayDollars;
  const opts = { defaultCollapsed: true, hasValue: amount > 0 };
  return (
    <div id="pa-tax-exempt" data-training-id="training-taxes-exempt-interest">
      <SectionPanel
        id="taxes-exempt-interest"
        title="Tax-exempt interest (municipal bonds)"
        hint={
          <>
            Federal-tax-free interest that still counts toward <abbr title="Modified adjusted gross income">MAGI</abbr>.
          </>
        }
        help={
          <LearnMore title="Tax-exempt interest (municipal bonds)">
            <p>
              Municipal-bond interest is free of federal tax but counts in MAGI, which sets the Medicare surcharge tier
              (with a two-year lookback), and in provisional income, which sets how much of Social Security is taxable
              (0 to 85%).
            </p>
            <p>
              Enter it in today&apos;s dollars: it is inflated with the plan and folded into MAGI and provisional income
              each year without being taxed.
            </p>
          </LearnMore>
        }
        collapsed={isCollapsed('taxes-exempt-interest', opts)}
        onToggleCollapse={() => toggleSection('taxes-exempt-interest', opts)}
      >
        <div className="space-y-2 text-sm">
          <label className="flex flex-wrap items-center gap-2">
            <span>Annual tax-exempt interest (today&apos;s $)</span>
            <span>$</span>
            <NumericInput
              aria-label="Annual tax-exempt interest (today's $)"
              className={MONEY}
              value={amount}
              min={0}
              max={10_000_000}
              step={100}
              decimals={2}
              grouping
              nullable={false}
              onChange={(v) =>
                edit((p) => ({ ...p, retirement: { ...p.retirement, taxExemptInterestAnnualTodayDollars: v ?? 0 } }))
              }
            />
            <span className="text-xs text-slate-500">/ year · inflated with the plan each year</span>
          </label>
          <p className="m-0 text-xs text-slate-500">
            $0 is right without municipal bonds. The amount creates no taxable income; it only raises MAGI and
            provisional income. The engine trace and the report show a &quot;Tax-exempt interest&quot; row when it is
            not zero.
          </p>
        </div>
      </SectionPanel>
    </div>
  );
}

// ---------------------------------------------------------------------------
// Itemized deductions

function ItemizedDeductionsPanel({ merged, edit }: { merged: RefData; edit: Edit }) {
  const core = useCore();
  const { plan } = usePlanStore();
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const d = plan.taxes.itemizedDeductions;
  const status = plan.taxes.filingStatus;
  const hasValue =
    d.enabled || d.mortgageInterestPaid > 0 || d.propertyTaxPaid > 0 || d.charitableGiving > 0 || d.medicalExpenses > 0;
  const opts = { defaultCollapsed: true, hasValue };
  const set = (patch: Partial<Plan['taxes']['itemizedDeductions']>) =>
    edit((p) => ({
      ...p,
      taxes: { ...p.taxes, itemizedDeductions: { ...p.taxes.itemizedDeductions, ...patch } },
    }));
  let preview: ReactNode = null;
  const reading = d.enabled
    ? core.fn('itemizedPreview', { deductions: d, filingStatus: status, federal: merged.federal })
    : null;
  if (reading) {
    const { total, standardDeduction: standard, itemizingWins: wins } = reading;
    preview = (
      <p
        className={`m-0 rounded px-2 py-1 text-xs ${wins ? 'bg-emerald-50 text-emerald-800' : 'bg-amber-50 text-amber-900'}`}
      >
        {wins
          ? `✓ Itemizing wins at today's income: ~${formatWholeDollars(total)} vs. the ${formatWholeDollars(standard)} standard deduction.`
          : `Standard deduction still wins: ~${formatWholeDollars(total)} itemized vs. ${formatWholeDollars(standard)} standard.`}{' '}
        This preview ignores AGI-based floors/ceilings (a best-case estimate) — the engine uses your real AGI each
        simulated year, so the actual result may be lower.
      </p>
    );
  } else if (d.enabled) {
    preview = (
      <p role="alert" className="m-0 rounded bg-amber-50 px-2 py-1 text-xs text-amber-900">
        ⚠ This plan&apos;s reference data predates the itemized-deductions feature — the engine will fall back to the
        standard deduction until Reference Data is refreshed.
      </p>
    );
  }
  const money = (label: string, value: number, write: (v: number) => void, note?: string) => (
    <label className="flex flex-wrap items-center gap-2">
      <span className="w-80">{label}</span>
      <span>$</span>
      <NumericInput
        aria-label={label}
        className={MONEY}
        value={value}
        min={0}
        step={100}
        decimals={2}
        grouping
        nullable={false}
        onChange={(v) => write(Math.max(0, v ?? 0))}
      />
      {note && <span className="basis-full text-xs text-slate-500">{note}</span>}
    </label>
  );
  return (
    <div id="pa-itemized-deductions" data-training-id="training-taxes-itemized-deductions">
      <SectionPanel
        id="taxes-itemized-deductions"
        title="Itemized Deductions"
        hint="Optional — the engine takes whichever is larger, year by year."
        help={
          <LearnMore title="Itemized Deductions">
            <p>
              Most retirement plans take the standard deduction. Each year the engine uses the larger of the standard
              deduction and the itemized total, applying these rules:
            </p>
            <ul>
              <li>State and local taxes are deductible up to a cap that phases down at higher incomes.</li>
              <li>
                Mortgage interest is limited to acquisition debt of $750K ($375K married filing separately); above it
                the interest is pro-rated.
              </li>
              <li>Charitable giving above 0.5% of AGI is deductible, up to a ceiling of 60% of AGI.</li>
              <li>Medical expenses count above 7.5% of AGI.</li>
              <li>
                Top earners lose 2/37 of the lesser of the itemized total and their income above the top bracket,
                applied last.
              </li>
            </ul>
            <p>
              State, county and city income taxes flow into the state-and-local figure automatically; enter property tax
              here.
            </p>
          </LearnMore>
        }
        collapsed={isCollapsed('taxes-itemized-deductions', opts)}
        onToggleCollapse={() => toggleSection('taxes-itemized-deductions', opts)}
      >
        <div className="space-y-2 text-sm">
          <label className="flex items-center gap-2">
            <input type="checkbox" checked={d.enabled} onChange={(e) => set({ enabled: e.target.checked })} />I want to
            itemize deductions instead of using the standard deduction
          </label>
          {d.enabled && (
            <div className="space-y-2">
              {money("Mortgage interest paid / year (today's $)", d.mortgageInterestPaid, (v) =>
                set({ mortgageInterestPaid: v }),
              )}
              <label className="flex flex-wrap items-center gap-2">
                <span className="w-80">Outstanding mortgage debt (today&apos;s $, optional)</span>
                <span>$</span>
                <NumericInput
                  aria-label="Outstanding mortgage debt (today's $, optional)"
                  className={MONEY}
                  value={d.mortgageAcquisitionDebt}
                  min={0}
                  step={1000}
                  decimals={2}
                  grouping
                  onChange={(v) => set({ mortgageAcquisitionDebt: v === null ? null : Math.max(0, v) })}
                />
                <span className="basis-full text-xs text-slate-500">
                  Only needed if your balance is near or above $750K ($375K MFS) — the interest deduction is pro-rated
                  above that.
                </span>
              </label>
              {money("Property tax paid / year (today's $)", d.propertyTaxPaid, (v) => set({ propertyTaxPaid: v }))}
              <label className="flex items-center gap-2">
                <span className="w-80">Local sales tax rate (%)</span>
                <NumericInput
                  aria-label="Local sales tax rate (%)"
                  className={`${INPUT} w-20 text-right`}
                  value={d.localSalesTaxRate ?? 0}
                  min={0}
                  max={20}
                  step={0.25}
                  decimals={3}
                  nullable={false}
                  onChange={(v) => set({ localSalesTaxRate: Math.min(20, Math.max(0, v ?? 0)) })}
                />
              </label>
              {money("Charitable giving / year (today's $)", d.charitableGiving, (v) => set({ charitableGiving: v }))}
              {money("Out-of-pocket medical expenses / year (today's $)", d.medicalExpenses, (v) =>
                set({ medicalExpenses: v }),
              )}
            </div>
          )}
          {preview}
        </div>
      </SectionPanel>
    </div>
  );
}

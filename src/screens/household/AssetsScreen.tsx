// The assets screen: what the household owns that the projection grows, draws or
// counts — entered one figure per tax-treatment pot, or account by account.
import { useMemo, useState, type ReactNode } from 'react';
import { Link } from 'react-router';
import {
  ChartButton,
  CommonScreenHeader,
  DeleteButton,
  EntryViewControls,
  HoverTip,
  Icon,
  NumericInput,
  SectionPanel,
  SegmentedToggle,
  useCollapsedSections,
  useScrollToHash,
} from '../../components';
import type { Bucket } from '../../core/engine';
import type { CashAccount, EquityGrant, Investment, Plan } from '../../core/generated/plan';
import { parseRecord } from '../../core/plan';
import { ScreenSectionsButton, ScreenSectionsDialog, useScreenSections } from '../../app/ScreenSections';
import type { ScreenSectionOption } from '../../app/screenSections';
import { STORAGE_KEYS } from '../../storage/keys';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { AccountCard } from './AccountCard';
import { AddAccountCatalog, type NewAccount } from './AddAccountCatalog';
import { expandTargetOf } from './accountSections';
import {
  moveAccountWithinBucket,
  newEquityGrant,
  planDefaultRate,
  POTS,
  putBack,
  readPot,
  sectionsOfHiddenFamilies,
  setPotAside,
  writePot,
  type ClassOf,
  type PersonId,
  type PotKey,
} from './assets';
import { useHiddenForPlan } from '../health/useHiddenForPlan';
import { INPUT_CLASS } from './CatalogPicker';
import { EquityGrantCard } from './EquityGrantCard';
import { Field, NumberField, Select, TextField } from './fields';
import { formatCompactMoney, wholeDollars } from './format';
import { lifetimeFeeDrag } from '../../core/health';
import { taxClassOf } from './householdCore';
import { InvestmentsChartDialog } from './InvestmentsChart';
import { PolicyRow, TermLifeRow } from './InsuranceRows';
import { SavedFlag, scrollToElement, useJustAdded, useSavedFlash } from './SavedFlag';
import { WhyThisNumber } from '../../components/WhyThisNumber';

type Depth = 'pots' | 'accounts';

const SURPLUS_BUCKETS: Array<{ value: Bucket; label: string; hint: string }> = [
  { value: 'taxable', label: 'Taxable brokerage', hint: 'Flexible money; growth is taxed as it is realized.' },
  { value: '401k', label: '401(k)', hint: 'Pre-tax saving through work; taxed when drawn.' },
  { value: 'traditional-ira', label: 'Traditional IRA', hint: 'Pre-tax saving on your own; taxed when drawn.' },
  { value: 'roth-401k', label: 'Roth 401(k)', hint: 'After-tax saving through work; tax-free when drawn.' },
  { value: 'roth-ira', label: 'Roth IRA', hint: 'After-tax saving on your own; tax-free when drawn.' },
  { value: 'hsa', label: 'HSA', hint: 'Tax-free for medical costs, now or in retirement.' },
];

/** The sections of the account-by-account view the user may hide. */
const ASSET_SECTIONS: ScreenSectionOption[] = [
  {
    id: 'investments',
    label: 'Investment Accounts',
    question: 'Do you want to show investment and retirement accounts?',
  },
  {
    id: 'pre-retirement-savings',
    label: 'Pre-Retirement Savings',
    question: 'Do you want to show how much is being saved each year before retirement?',
    unavailableHint: 'Appears only while retirement is still in the future.',
  },
  { id: 'cash', label: 'Cash & Savings Accounts', question: 'Do you want to show cash, checking, savings, and CDs?' },
  {
    id: 'emergency-fund',
    label: 'Emergency Fund',
    question: 'Do you want to show how your cash reserve compares to an emergency-fund target?',
  },
  { id: 'policies', label: 'Insurance Policies', question: 'Do you want to show cash-value insurance policies?' },
  { id: 'term-life', label: 'Term Life Insurance', question: 'Do you want to show term life policies?' },
  { id: 'equity-comp', label: 'Equity Compensation', question: 'Do you want to show RSU, NSO, ISO, and ESPP grants?' },
];

export default function AssetsScreen() {
  const core = useCore();
  const { plan, result, refData, updatePlan } = usePlanStore();
  const { saved, flash } = useSavedFlash();
  const { justAdded, mark } = useJustAdded();
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const retirementAhead =
    plan.retirement.startYear > currentYear &&
    !plan.individuals.some((p) => p.retiredAsOf && Number(p.retiredAsOf.slice(0, 4)) <= currentYear);
  const sections = useScreenSections({
    storageKey: STORAGE_KEYS.assetsSectionPrefs,
    options: ASSET_SECTIONS,
    availability: { 'pre-retirement-savings': retirementAhead },
    screenLabel: 'Assets',
  });
  // A section of a hidden plan family stays out whatever the chooser says.
  const familyHidden = sectionsOfHiddenFamilies(useHiddenForPlan().families);
  const shown = (id: string) => sections.isVisible(id) && !familyHidden.has(id);
  const [catalogOpen, setCatalogOpen] = useState(false);
  const [chartOpen, setChartOpen] = useState(false);
  const [open, setOpen] = useState<Set<string>>(new Set());
  useScrollToHash();
  const depth: Depth = plan.settings.assetEntry.depth;
  // Two full projections: computed once per change of the plan or the reference data.
  const feeDrag = useMemo(() => lifetimeFeeDrag(core, plan, refData), [core, plan, refData]);
  const feeDragBanner = feeDrag > 0 && <FeeDragBanner amount={feeDrag} />;
  const classOf: ClassOf = (b) => taxClassOf(core, b);
  const newInvestment = (record: Record<string, unknown>): Investment => {
    const parsed = parseRecord<Investment>(core, 'investmentSchema', record);
    if (!parsed.ok) throw new Error(parsed.issues.map((i) => i.message).join('; '));
    return parsed.value;
  };

  const edit = (fn: (p: Plan) => Plan) => {
    updatePlan(fn);
    flash();
  };
  const setDepth = (d: Depth) =>
    updatePlan((p) => ({ ...p, settings: { ...p.settings, assetEntry: { ...p.settings.assetEntry, depth: d } } }));
  const toggleOpen = (id: string) =>
    setOpen((s) => {
      const n = new Set(s);
      if (n.has(id)) n.delete(id);
      else n.add(id);
      return n;
    });
  const markOpen = (p: Plan, id: string): Plan => ({
    ...p,
    settings: {
      ...p.settings,
      collapsedSections: [...p.settings.collapsedSections.filter((x) => x !== id && x !== `!${id}`), `!${id}`],
    },
  });

  const totals = useMemo(() => core.fn('assetTotals', { plan }), [core, plan]);
  const mix = totals.taxTreatmentMix;
  const defaultRate = planDefaultRate(plan);
  const taxable = plan.investments.filter((a) => a.bucket === 'taxable');
  const { cash: cashTotal, investments: investTotal } = totals;

  const addAccount = (n: NewAccount) => {
    setCatalogOpen(false);
    const t = Date.now();
    if (n.kind === 'cash') {
      const id = `cash-${t}`;
      edit((p) =>
        markOpen(
          { ...p, cashAccounts: [...p.cashAccounts, { id, description: n.name, balance: n.amount }] },
          'assets-cash-savings',
        ),
      );
      mark(id);
      scrollToElement(`de-cash-${id}`, 'center');
    } else if (n.kind === 'permanent-life') {
      const id = `policy-${t}`;
      const policy: Plan['policies'][number] = {
        id,
        description: n.name,
        cashValue: n.amount,
        growthRatePerYear: 0,
        moneyType: 'after-tax',
        ownedBy: n.owner,
        premiumAmount: 0,
        premiumFrequency: 'annual',
        chargePremiumToBudget: false,
        premiumStartYear: null,
        premiumEndYear: null,
        waivePremiumWhileOnClaim: false,
        ltcBenefitScenarioIds: [],
      };
      edit((p) => markOpen({ ...p, policies: [...p.policies, policy] }, 'assets-insurance-policies'));
      mark(id);
      scrollToElement(`de-policy-${id}`, 'center');
    } else if (n.kind === 'term-life') {
      const id = `term-${t}`;
      const entry: Plan['termLife'][number] = {
        id,
        description: n.name,
        insured: n.owner === 'joint' ? 'primary' : n.owner,
        faceAmount: n.amount,
        coverageEndYear: null,
        annualPremium: 0,
        chargePremiumToBudget: false,
        owner: 'joint',
        trustId: null,
        inForce: true,
      };
      edit((p) => markOpen({ ...p, termLife: [...p.termLife, entry] }, 'assets-term-life'));
      mark(id);
      scrollToElement(`de-termlife-${id}`, 'center');
    } else if (n.kind === 'investment') {
      const id = `inv-${t}`;
      const inv = newInvestment({
        id,
        description: n.name,
        bucket: n.bucket,
        balance: n.amount,
        ratePerYear: null,
        expenseRatio: null,
        ownedBy: n.owner,
        balanceHistory: [],
        inheritedInfo: null,
        costBasis: null,
        annualContribution: 0,
        employerMatchTodayDollars: 0,
        applyAgeBasedCatchUp: false,
        hdhpEligible: false,
        glidepath: null,
      });
      edit((p) => markOpen({ ...p, investments: [...p.investments, inv] }, 'assets-investment-accounts'));
      setOpen((s) => new Set(s).add(id));
      mark(id);
      scrollToElement(`de-investment-${id}`, 'center');
    }
  };

  const section = (id: string, hasValue: boolean) => ({
    collapsed: isCollapsed(id, { defaultCollapsed: true, hasValue }),
    onToggleCollapse: () => toggleSection(id, { defaultCollapsed: true, hasValue }),
  });

  return (
    <div className="take2-workspace-screen" data-route="/assets">
      <CommonScreenHeader
        eyebrow="Plan / Assets and accounts"
        heading={
          <span className="inline-flex items-center gap-2" data-training-id="training-assets-heading">
            Assets & accounts
            <HoverTip text="Record balances, ownership, tax treatment, and investment mix. Homes, rentals, and vehicles stay on their own screens and count toward household totals.">
              <span className="entry-header-info text-sm text-slate-400" aria-label="About this screen">
                <Icon name="info" size={16} />
              </span>
            </HoverTip>
          </span>
        }
        actions={
          <>
            <SavedFlag saved={saved} />
            <EntryViewControls
              sectionsControl={
                <ScreenSectionsButton sections={sections} trainingId="training-assets-sections-button" />
              }
              detailLabel={depth === 'pots' ? 'By tax treatment' : 'Account by account'}
              detailControl={
                <SegmentedToggle
                  aria-label="Asset detail level"
                  value={depth}
                  options={[
                    { value: 'pots', label: 'By tax treatment' },
                    { value: 'accounts', label: 'Account by account' },
                  ]}
                  onChange={setDepth}
                />
              }
            />
            <ChartButton data-training-id="training-assets-chart-button" onClick={() => setChartOpen(true)} />
            {depth === 'accounts' && (
              <button
                type="button"
                id="assets-add-account"
                data-training-id="training-assets-add-button"
                className="rounded-md bg-emerald-700 px-3 py-1.5 text-sm font-medium text-white hover:bg-emerald-800"
                onClick={() => setCatalogOpen(true)}
              >
                + Add account
              </button>
            )}
          </>
        }
        metrics={[
          {
            label: 'Household assets',
            value: formatCompactMoney(totals.householdAssets),
            detail: 'Accounts, cash-value policies, homes, rentals, and vehicles',
            trainingId: 'training-assets-total',
          },
          {
            label: 'Tax-deferred share',
            value: mix
              ? `${Math.round((mix.deferred / (mix.deferred + mix.free + mix.taxable)) * 100)}%`
              : 'Not classified',
            detail: mix
              ? `${formatCompactMoney(mix.deferred)} still owes income tax on withdrawal`
              : 'Classify account tax treatment',
            trainingId: 'training-assets-treatment',
          },
          {
            label: 'Financial accounts',
            value: plan.investments.length + plan.cashAccounts.length + plan.policies.length,
            detail: depth === 'pots' ? 'Maintained as planning pots' : 'Maintained account by account',
          },
          {
            label: 'Protection on file',
            value: plan.policies.length + plan.termLife.length,
            detail: `${formatCompactMoney(totals.termLifeInForce)} of term coverage in force`,
          },
        ]}
      />
      <div className="mt-3 flex flex-col gap-3">
        {depth === 'pots' ? (
          <>
            <PotsView
              plan={plan}
              classOf={classOf}
              onWrite={(key, person, v) => updatePlan((p) => writePot(p, key, person, v, classOf, newInvestment))}
              onAside={(key, person, aside) => updatePlan((p) => setPotAside(p, key, person, aside, classOf))}
              onShowAccounts={() => setDepth('accounts')}
            />
            {feeDragBanner}
          </>
        ) : (
          <>
            <ParkedPanel plan={plan} onPutBack={(id) => updatePlan((p) => putBack(p, id))} />
            {shown('investments') && (
              <SectionPanel
                id="assets-investment-accounts"
                data-training-id="training-assets-investment-section"
                title={<SectionTitle label="Investment Accounts" total={investTotal} />}
                action={(show) => (
                  <>
                    {section('assets-investment-accounts', false).collapsed && (
                      <button
                        type="button"
                        className="text-xs text-blue-600 hover:underline"
                        data-training-id="training-assets-investment-show"
                        onClick={show}
                      >
                        Show accounts
                      </button>
                    )}
                    {plan.investments.length > 0 && (
                      <Link
                        to="/quick-entry"
                        className="text-xs text-blue-600 hover:underline"
                        data-training-id="training-assets-quick-entry-button"
                      >
                        Quick entry
                      </Link>
                    )}
                  </>
                )}
                {...section('assets-investment-accounts', false)}
              >
                {plan.investments.length === 0 ? (
                  <p className="m-0 text-sm text-slate-500">No accounts yet.</p>
                ) : (
                  <div className="flex flex-col gap-2">
                    {plan.investments.map((a) => {
                      const ti = taxable.indexOf(a);
                      const reorder = a.bucket === 'taxable' && taxable.length >= 2;
                      return (
                        <div key={a.id}>
                          {a.incomeRider?.provenance.kind === 'estimate' && (
                            <p className="m-0 mb-1 text-xs text-amber-700">
                              This account’s income rider is built from estimated figures, not from an illustration.
                            </p>
                          )}
                          <AccountCard
                            account={a}
                            plan={plan}
                            first={a === plan.investments[0]}
                            expandTarget={expandTargetOf(plan.investments, a.id)}
                            firstHsa={a === plan.investments.find((x) => x.bucket === 'hsa')}
                            defaultRate={defaultRate}
                            open={open.has(a.id)}
                            highlighted={justAdded === a.id}
                            onToggle={() => toggleOpen(a.id)}
                            onChange={(next) =>
                              edit((p) => ({ ...p, investments: p.investments.map((x) => (x.id === a.id ? next : x)) }))
                            }
                            onRemove={() =>
                              edit((p) => ({ ...p, investments: p.investments.filter((x) => x.id !== a.id) }))
                            }
                            onMoveUp={
                              reorder && ti > 0
                                ? () =>
                                    updatePlan((p) => ({
                                      ...p,
                                      investments: moveAccountWithinBucket(p.investments, a.id, 'up'),
                                    }))
                                : undefined
                            }
                            onMoveDown={
                              reorder && ti < taxable.length - 1
                                ? () =>
                                    updatePlan((p) => ({
                                      ...p,
                                      investments: moveAccountWithinBucket(p.investments, a.id, 'down'),
                                    }))
                                : undefined
                            }
                          />
                        </div>
                      );
                    })}
                  </div>
                )}
              </SectionPanel>
            )}
            {feeDragBanner}
            {shown('pre-retirement-savings') && (
              <PreRetirementSavings
                plan={plan}
                investTotal={investTotal}
                wageBase={refData.parameters?.payroll.ficaWageBase ?? null}
                onWrite={updatePlan}
              />
            )}
            {shown('cash') && (
              <SectionPanel
                id="assets-cash-savings"
                title={<SectionTitle label="Cash & Savings Accounts" total={cashTotal} />}
                {...section('assets-cash-savings', false)}
              >
                {plan.cashAccounts.length === 0 ? (
                  <p className="m-0 text-sm text-slate-500">No cash accounts.</p>
                ) : (
                  <div className="flex flex-col gap-2">
                    {plan.cashAccounts.map((c) => (
                      <CashRow
                        key={c.id}
                        cash={c}
                        highlighted={justAdded === c.id}
                        onChange={(change) =>
                          edit((p) => ({
                            ...p,
                            cashAccounts: p.cashAccounts.map((x) => (x.id === c.id ? { ...x, ...change } : x)),
                          }))
                        }
                        onRemove={() =>
                          edit((p) => ({ ...p, cashAccounts: p.cashAccounts.filter((x) => x.id !== c.id) }))
                        }
                      />
                    ))}
                  </div>
                )}
              </SectionPanel>
            )}
          </>
        )}
        {(depth === 'pots' || shown('emergency-fund')) && (
          <EmergencyFund plan={plan} cashTotal={cashTotal} monthly={totals.essentialMonthly} onWrite={edit} />
        )}
        {depth === 'accounts' && (
          <>
            {shown('policies') && (
              <SectionPanel
                id="assets-insurance-policies"
                title={
                  <SectionTitle label="Insurance Policies" total={plan.policies.reduce((s, p) => s + p.cashValue, 0)} />
                }
                {...section('assets-insurance-policies', false)}
              >
                {plan.policies.length === 0 ? (
                  <p className="m-0 text-sm text-slate-500">No insurance policies.</p>
                ) : (
                  <div className="flex flex-col gap-2">
                    {plan.policies.map((pol) => (
                      <PolicyRow
                        key={pol.id}
                        policy={pol}
                        plan={plan}
                        highlighted={justAdded === pol.id}
                        onChange={(next) =>
                          edit((p) => ({ ...p, policies: p.policies.map((x) => (x.id === pol.id ? next : x)) }))
                        }
                        onRemove={() => edit((p) => ({ ...p, policies: p.policies.filter((x) => x.id !== pol.id) }))}
                      />
                    ))}
                  </div>
                )}
              </SectionPanel>
            )}
            {shown('term-life') && (
              <SectionPanel
                id="assets-term-life"
                title={
                  <span className="inline-flex items-center gap-2">
                    Term Life Insurance
                    {totals.termLifeInForce > 0 && (
                      <span className="text-xs font-normal text-slate-500">
                        {formatCompactMoney(totals.termLifeInForce)} in force
                      </span>
                    )}
                  </span>
                }
                {...section('assets-term-life', plan.termLife.length > 0)}
              >
                {plan.termLife.length === 0 ? (
                  <p className="m-0 text-sm text-slate-500">No term life policies.</p>
                ) : (
                  <div className="flex flex-col gap-2">
                    {plan.termLife.map((t) => (
                      <TermLifeRow
                        key={t.id}
                        entry={t}
                        plan={plan}
                        highlighted={justAdded === t.id}
                        onChange={(next) =>
                          edit((p) => ({ ...p, termLife: p.termLife.map((x) => (x.id === t.id ? next : x)) }))
                        }
                        onRemove={() => edit((p) => ({ ...p, termLife: p.termLife.filter((x) => x.id !== t.id) }))}
                      />
                    ))}
                  </div>
                )}
              </SectionPanel>
            )}
            {shown('equity-comp') && (
              <SectionPanel
                id="assets-equity-compensation"
                title={<SectionTitle label="Equity Compensation" total={totals.equityGrants} />}
                action={
                  <span className="flex flex-wrap gap-1">
                    {(['rsu', 'nso', 'iso', 'espp'] as const).map((k) => (
                      <button
                        key={k}
                        type="button"
                        data-training-id={`training-assets-add-${k}-button`}
                        className="rounded border border-slate-300 bg-white px-2 py-0.5 text-xs text-slate-700 hover:bg-slate-50"
                        onClick={() => {
                          const id = `${k}-${Date.now()}`;
                          edit((p) =>
                            markOpen(
                              { ...p, equityGrants: [...p.equityGrants, newEquityGrant(k, id, currentYear)] },
                              'assets-equity-compensation',
                            ),
                          );
                          mark(id);
                        }}
                      >
                        {k === 'espp' ? '+ ESPP purchase' : `+ ${k.toUpperCase()} grant`}
                      </button>
                    ))}
                  </span>
                }
                {...section('assets-equity-compensation', plan.equityGrants.length > 0)}
              >
                {plan.equityGrants.length === 0 ? (
                  <p className="m-0 text-sm text-slate-500">No equity compensation grants.</p>
                ) : (
                  <div className="flex flex-col gap-2">
                    {plan.equityGrants.map((g, i) => (
                      <EquityGrantCard
                        key={g.id ?? i}
                        grant={g}
                        plan={plan}
                        taxableAccounts={taxable}
                        highlighted={justAdded !== null && justAdded === g.id}
                        onChange={(next: EquityGrant) =>
                          edit((p) => ({ ...p, equityGrants: p.equityGrants.map((x, j) => (j === i ? next : x)) }))
                        }
                        onRemove={() => edit((p) => ({ ...p, equityGrants: p.equityGrants.filter((_, j) => j !== i) }))}
                      />
                    ))}
                  </div>
                )}
              </SectionPanel>
            )}
          </>
        )}
      </div>
      {catalogOpen && <AddAccountCatalog plan={plan} onClose={() => setCatalogOpen(false)} onAdd={addAccount} />}
      {chartOpen && <InvestmentsChartDialog result={result} onClose={() => setChartOpen(false)} />}
      {sections.isOpen && <ScreenSectionsDialog sections={sections} />}
    </div>
  );
}

function SectionTitle({ label, total }: { label: string; total: number }) {
  return (
    <span className="inline-flex items-center gap-2">
      {label}
      <span className="text-xs font-normal text-slate-500">{formatCompactMoney(total)}</span>
    </span>
  );
}

function PotsView({
  plan,
  classOf,
  onWrite,
  onAside,
  onShowAccounts,
}: {
  plan: Plan;
  classOf: ClassOf;
  onWrite: (key: PotKey, person: PersonId | undefined, v: number | null) => void;
  onAside: (key: PotKey, person: PersonId | undefined, aside: boolean) => void;
  onShowAccounts: () => void;
}) {
  const seeded = ['taxable1', 'trad1', 'roth1'].every((id) => plan.investments.some((a) => a.id === id));
  const covered = new Set<string>();
  const row = (key: PotKey, person?: PersonId) => {
    const pot = POTS.find((p) => p.key === key)!;
    const r = readPot(plan, key, person, classOf);
    r.active.forEach((a) => covered.add(a.id));
    const typeable = !r.setAside && r.real.length <= 1;
    return (
      <div key={`${key}-${person ?? ''}`} className="rounded-md border border-slate-200 p-3">
        <div className="flex items-baseline justify-between gap-2">
          <span className="text-sm font-semibold text-slate-800">{pot.label}</span>
          <span className="text-sm text-slate-600">{formatCompactMoney(r.figure)}</span>
        </div>
        <NumericInput
          className={`${INPUT_CLASS} mt-1`}
          aria-label={`${pot.label}, balance in today's dollars`}
          min={0}
          step={1000}
          placeholder="$0"
          disabled={!typeable}
          value={r.active.length ? r.figure : null}
          onChange={(v) => {
            if (v === (r.active.length ? r.figure : null)) return;
            onWrite(key, person, v);
          }}
        />
        {(r.active.length > 0 || r.setAside) && (
          <label className="mt-1 flex items-center gap-2 text-xs text-slate-600">
            <input type="checkbox" checked={r.setAside} onChange={(e) => onAside(key, person, e.target.checked)} />
            Leave this out of the plan for now
          </label>
        )}
        <p className="m-0 mt-1 text-xs text-slate-500">
          {r.setAside
            ? 'Set aside. Nothing here is counted, and every detail is kept for when you put it back.'
            : typeable
              ? pot.hint
              : `${r.real.map((a) => a.description).join(', ')} — more than one account here, so the total is read back rather than typed. Open them account by account to change a figure.`}
        </p>
      </div>
    );
  };
  const household = POTS.filter((p) => !p.perPerson).map((p) => row(p.key));
  const people = plan.individuals.map((person) => (
    <div key={person.id} className="rounded-lg border border-slate-200 p-3">
      <div className="text-[0.68rem] font-bold text-slate-500 uppercase">Owned by</div>
      <div className="text-base font-semibold text-slate-800">{person.name || person.id}</div>
      <p className="m-0 mb-2 text-xs text-slate-500">
        A retirement account has one owner, and the required distribution follows their age.
      </p>
      <div className="flex flex-col gap-2">
        {POTS.filter((p) => p.perPerson).map((p) => row(p.key, person.id as PersonId))}
      </div>
    </div>
  ));
  const outside = plan.investments.filter((a) => !covered.has(a.id));
  const kinds: string[] = [];
  const counted = (n: number, one: string, many: string) => n > 0 && kinds.push(n === 1 ? one : many);
  counted(plan.homes.length, 'home', 'homes');
  counted(plan.rentals.length, 'rental property', 'rental properties');
  counted(plan.vehicles.length, 'vehicle', 'vehicles');
  const singleItem = kinds.length === 1 && plan.homes.length + plan.rentals.length + plan.vehicles.length === 1;
  return (
    <>
      {seeded && (
        <details className="rounded-lg border border-amber-200 bg-amber-50 p-3 text-sm text-amber-900">
          <summary className="cursor-pointer font-semibold">Quick Start estimate needs review</summary>
          <p className="m-0 mt-1">
            Quick Start split one savings figure across account types by a fixed ratio. Type your real figures over
            them: each figure you type replaces the invented split for that pot.
          </p>
        </details>
      )}
      <SectionPanel
        title="What you have saved"
        hint="Grouped by how each pot is taxed, which is what decides when you can spend it and what it costs to."
      >
        <div className="grid grid-cols-1 gap-3 md:grid-cols-2">{household}</div>
        <div className="mt-3 grid grid-cols-1 gap-3 lg:grid-cols-2">{people}</div>
      </SectionPanel>
      {kinds.length > 0 && (
        <div className="rounded-lg border border-slate-200 bg-white p-3 text-sm text-slate-700">
          <strong>✓ Counted too, and entered elsewhere</strong>
          <p className="m-0 mt-1">
            Your {kinds.join(', ')} {singleItem ? 'is' : 'are'} already in your net worth, set up on the{' '}
            <Link className="text-blue-600 hover:underline" to="/housing">
              Housing
            </Link>{' '}
            and{' '}
            <Link className="text-blue-600 hover:underline" to="/vehicle">
              Vehicles
            </Link>{' '}
            screens.
          </p>
        </div>
      )}
      {outside.length > 0 && (
        <div className="rounded-lg border border-amber-200 bg-amber-50 p-3 text-sm text-amber-900">
          <strong>You have accounts the boxes above cannot hold</strong>
          <p className="m-0 mt-1">{outside.map((a) => a.description || a.id).join(', ')}</p>
          <button type="button" className="mt-2 text-sm text-blue-700 underline" onClick={onShowAccounts}>
            See every account
          </button>
        </div>
      )}
    </>
  );
}

function ParkedPanel({ plan, onPutBack }: { plan: Plan; onPutBack: (id: string) => void }) {
  const parked: Array<Investment | CashAccount> = [...plan.parkedInvestments, ...plan.parkedCashAccounts];
  if (parked.length === 0) return null;
  return (
    <section
      data-training-id="training-assets-set-aside"
      className="rounded-lg border border-slate-300 bg-slate-50 p-3 text-sm"
      aria-label="Left out of the plan"
    >
      <h2 className="m-0 text-base font-semibold text-slate-800">Left out of the plan</h2>
      <p className="m-0 text-xs text-slate-600">
        Not counted anywhere — not in your net worth, not in the projection. Everything about each one is kept, so
        putting it back restores it exactly.
      </p>
      <ul className="m-0 mt-2 list-none p-0">
        {parked.map((a) => (
          <li key={a.id} className="flex items-center justify-between gap-2 py-1">
            <span>
              {a.description} — {formatCompactMoney(a.balance)}
            </span>
            <button
              type="button"
              className="rounded border border-slate-300 bg-white px-2 py-0.5 text-xs"
              onClick={() => onPutBack(a.id)}
            >
              Put it back
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}

function CashRow({
  cash,
  highlighted,
  onChange,
  onRemove,
}: {
  cash: CashAccount;
  highlighted: boolean;
  onChange: (change: Partial<CashAccount>) => void;
  onRemove: () => void;
}) {
  return (
    <div
      id={`de-cash-${cash.id}`}
      className={`flex items-center gap-2 rounded-md border p-2 ${highlighted ? 'ring-2 ring-blue-400' : 'border-slate-200'}`}
    >
      <TextField
        aria-label="Account name"
        placeholder="Account name"
        value={cash.description}
        onCommit={(description) => onChange({ description })}
      />
      <div className="w-48">
        <NumberField
          aria-label="Balance"
          min={0}
          decimals={2}
          blank={0}
          value={cash.balance}
          onCommit={(v) => onChange({ balance: v ?? 0 })}
        />
      </div>
      <DeleteButton label={cash.description || 'account'} title="Remove account" onDelete={onRemove} />
    </div>
  );
}

function PreRetirementSavings({
  plan,
  investTotal,
  wageBase,
  onWrite,
}: {
  plan: Plan;
  investTotal: number;
  wageBase: number | null;
  onWrite: (fn: (p: Plan) => Plan) => void;
}) {
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const r = plan.retirement;
  const on = r.simulateFromCurrentYear;
  const chosen = SURPLUS_BUCKETS.find((b) => b.value === r.surplusSavingsBucket);
  const declared = plan.investments.filter((a) => a.annualContribution > 0 || a.employerMatchTodayDollars > 0);
  const n = r.startYear - currentYear;
  const set = (change: Partial<Plan['retirement']>) =>
    onWrite((p) => ({ ...p, retirement: { ...p.retirement, ...change } }));
  const reading: ReactNode = on ? undefined : (
    <p className="m-0 text-sm text-slate-700">
      {n === 0
        ? 'The accumulation years are not simulated.'
        : `The ${n === 1 ? 'year' : `${n} years`} before retirement ${n === 1 ? 'is' : 'are'} not simulated.`}{' '}
      The engine compounds today's {formatCompactMoney(investTotal)} forward to {r.startYear} and starts there — pay,
      saving and tax between now and then do not appear in the projection.
    </p>
  );
  return (
    <SectionPanel
      id="assets-pre-retirement-savings"
      title="Pre-Retirement Savings"
      hint="Whether the years before retirement are simulated, and where cash left over each year is saved."
      reading={reading}
      collapsed={isCollapsed('assets-pre-retirement-savings')}
      onToggleCollapse={() => toggleSection('assets-pre-retirement-savings')}
    >
      <label className="flex items-center gap-2 text-sm text-slate-700">
        <input type="checkbox" checked={on} onChange={(e) => set({ simulateFromCurrentYear: e.target.checked })} />
        Simulate from current year (accumulation phase)
      </label>
      <div className="mt-2 max-w-md">
        <Field label="Annual surplus goes to:" hint={chosen?.hint}>
          <Select
            aria-label="Annual surplus goes to"
            disabled={!on}
            value={r.surplusSavingsBucket}
            options={SURPLUS_BUCKETS.map((b) => ({ value: b.value, label: b.label }))}
            onChange={(v) => set({ surplusSavingsBucket: v })}
          />
        </Field>
      </div>
      {on && (
        <p className="m-0 mt-2 text-xs text-slate-600">
          {declared.length
            ? `Declared contributions: ${declared.map((a) => a.description || a.id).join(', ')}. The surplus catch-all saves whatever is left over.`
            : 'No account here declares a contribution yet, so the surplus catch-all is doing all of the saving.'}
        </p>
      )}
      {on && chosen && !plan.investments.some((a) => a.bucket === chosen.value) && (
        <p className="m-0 mt-1 text-xs text-amber-700">
          ⚠ You have no {chosen.label} account on this screen. The surplus will accumulate in the simulation but will
          never show up under a real account until you add one.
        </p>
      )}
      <p className="m-0 mt-2 text-xs text-slate-500">
        Approximations during accumulation: tax brackets are not inflation-projected, payroll tax uses a fixed
        {wageBase ? ` $${wageBase.toLocaleString('en-US')}` : ''} wage base, and contribution limits are not enforced.{' '}
        <WhyThisNumber id="payroll-tax-not-in-total" />
      </p>
    </SectionPanel>
  );
}

function FeeDragBanner({ amount }: { amount: number }) {
  return (
    <p
      className="m-0 rounded-lg border border-amber-200 bg-amber-50 px-3 py-2 text-sm text-amber-900"
      data-testid="assets-fee-drag"
    >
      <strong>Lifetime fee drag: {wholeDollars(amount)}</strong> — how much smaller your terminal balance is projected
      to be because of fund expense ratios and any advisory fee, compared to an identical plan with zero investment
      fees.
    </p>
  );
}

function EmergencyFund({
  plan,
  cashTotal,
  monthly,
  onWrite,
}: {
  plan: Plan;
  cashTotal: number;
  monthly: number;
  onWrite: (fn: (p: Plan) => Plan) => void;
}) {
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const months = plan.settings.emergencyFundTargetMonths;
  const target = monthly * months;
  const covered = monthly > 0 ? cashTotal / monthly : 0;
  const fill = target > 0 ? Math.min(100, (cashTotal / target) * 100) : 100;
  const colour = fill >= 100 ? 'bg-emerald-500' : fill >= 50 ? 'bg-amber-500' : 'bg-red-500';
  return (
    <SectionPanel
      id="assets-emergency-fund"
      title="Emergency Fund"
      hint="How your cash reserve compares to a target expressed in months of essential (Essentials-priority) spending."
      collapsed={isCollapsed('assets-emergency-fund')}
      onToggleCollapse={() => toggleSection('assets-emergency-fund')}
    >
      {monthly <= 0 ? (
        <p className="m-0 text-sm text-slate-500">Add Essentials-priority budget lines to see a target.</p>
      ) : (
        <div className="text-sm text-slate-700">
          <div className="flex justify-between">
            <span>
              {formatCompactMoney(cashTotal)} of {formatCompactMoney(target)} target
            </span>
            <span data-testid="emergency-months">
              {covered.toFixed(1)} / {months} months
            </span>
          </div>
          <div className="mt-1 h-2 overflow-hidden rounded bg-slate-100">
            <div className={`h-full ${colour}`} style={{ width: `${fill}%` }} />
          </div>
        </div>
      )}
      <div className="mt-3 max-w-xs">
        <Field label="Target (months of essential spending)">
          <NumberField
            aria-label="Target (months of essential spending)"
            min={0}
            max={24}
            step={0.5}
            decimals={1}
            blank={3}
            value={months}
            onCommit={(v) => onWrite((p) => ({ ...p, settings: { ...p.settings, emergencyFundTargetMonths: v ?? 3 } }))}
          />
        </Field>
      </div>
    </SectionPanel>
  );
}

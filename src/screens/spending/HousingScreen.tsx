// The Housing screen: the owned homes with their mortgage, running costs and planned
// sale, and the rented home. The screen creates no budget lines; the projection
// derives the housing lines from these records year by year.
import { useEffect, useState, type ReactNode } from 'react';
import { useLocation, useSearchParams } from 'react-router';
import {
  BreadcrumbLink,
  BudgetLineSummary,
  Button,
  ChartButton,
  CommonScreenHeader,
  EntryViewControls,
  DeleteButton,
  FieldGroup,
  FieldLabel,
  FrequencyPicker,
  HoverTip,
  LearnMore,
  NumericInput,
  PercentInput,
  SectionPanel,
  SegmentedToggle,
  useCollapsedSections,
  useDeleteConfirm,
  usePlanAccounts,
  useScrollToHash,
} from '../../components';
import { BudgetTiming } from './BudgetTiming';
import { ScreenSectionsButton, ScreenSectionsDialog, useScreenSections } from '../../app/ScreenSections';
import { STORAGE_KEYS } from '../../storage/keys';
import { JargonText } from '../../help/glossary';
import { startLessonById } from '../training/TrainingProvider';
import { AddHousingCatalog, HomeValueChart } from './HousingDialogs';
import { HousingSimpleEntry } from './HousingSimpleEntry';
import { ChartDialog } from './SpendingCharts';
import type {
  CostBasisAdjustment,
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
import type { VelCore } from '../../core';
import { MONTH_NAMES, SPENDING_PRIORITY_OPTIONS, formatWholeDollars } from './budgetModel';
import { MonthSelect } from './MonthSelect';
import { TextField } from './fields';
import {
  HOUSING_SECTION_OPTIONS,
  HOUSING_WORK_AREAS,
  RENTED_SELECTION,
  selectionAfterRemoval,
  addedHousing,
  clearHomeRequest,
  withoutHome,
  adjustmentsTotal,
  homeStory,
  housingMetrics,
  initialSelection,
  shownSelection,
  workAreaFromTab,
  type HousingWorkArea,
  firstSalePlan,
  homeBasicsSummary,
  newCostBasisAdjustment,
  newSquareFootageEntry,
  ownerOptions,
  squareFootageTotals,
  houseValueCells,
  houseValueHint,
  newHousingCost,
  replacementFor,
  saleReading,
  newLoan,
  newReverseMortgage,
  propertySummary,
  saleYearProblem,
} from './housingModel';
import { homeSalePreview, homeValueTable, timesPerYear } from './spendingCore';

const INPUT = 'rounded border border-slate-300 bg-white px-2 py-1 text-xs';
const LABEL = 'block text-[0.68rem] font-semibold text-slate-600 uppercase';

/** A panel's open or closed state as `SectionPanel` takes it. */
interface Fold {
  collapsed: boolean;
  onToggleCollapse: () => void;
  trainingHolds?: readonly string[];
}

/**
 * The Housing panels fold away under their section keys, remembered in the plan's
 * collapsed sections; every one starts collapsed, and a panel told it holds something
 * opens by itself.
 */
function useHousingFold(): (key: string, hasValue?: boolean) => Fold {
  const { isCollapsed, toggleSection } = useCollapsedSections();
  return (key, hasValue = false) => {
    const options = { defaultCollapsed: true, hasValue };
    return {
      collapsed: isCollapsed(key, options),
      onToggleCollapse: () => toggleSection(key, options),
      trainingHolds: HOUSING_PANEL_TARGETS[key],
    };
  };
}

/** The lesson targets each folding panel holds, so that a lesson can open the panel first. */
const HOUSING_PANEL_TARGETS: Record<string, readonly string[]> = {
  'housing-home-basics': ['training-housing-owner', 'training-housing-cost-basis'],
  'housing-mortgage': ['training-mortgage-payoff-year'],
  'housing-heloc': ['training-heloc-payment-field'],
  'housing-reverse-mortgage': ['training-reverse-mortgage-draw-field'],
};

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

const JUST_ADDED_MS = 2400;

/** The element id of a selection's card, the anchor other screens link to. */
function cardAnchor(selection: string): string {
  return selection === RENTED_SELECTION ? 'de-home-rent' : `de-home-${selection}`;
}

export default function HousingScreen() {
  const core = useCore();
  const { plan, updatePlan } = usePlanStore();
  useScrollToHash();
  const location = useLocation();
  const [params, setParams] = useSearchParams();
  const area = workAreaFromTab(params.get('tab'));
  const from = params.get('from');
  const depth = plan.settings.housingEntry.depth;
  const [adding, setAdding] = useState(false);
  const [charting, setCharting] = useState(false);
  const [selected, setSelected] = useState<string | null>(() => initialSelection(plan, location.hash));
  const [savedAt, setSavedAt] = useState<number | null>(null);
  const [justAdded, setJustAdded] = useState<string | null>(null);
  const sections = useScreenSections({
    storageKey: STORAGE_KEYS.housingSectionPrefs,
    options: HOUSING_SECTION_OPTIONS,
    availability: {},
    screenLabel: 'Housing',
  });
  useEffect(() => {
    if (savedAt === null) return;
    const t = setTimeout(() => setSavedAt(null), 1500);
    return () => clearTimeout(t);
  }, [savedAt]);
  const shown = shownSelection(plan, selected);
  // A card just added scrolls to the top of the view and rings for a moment.
  useEffect(() => {
    if (!justAdded) return;
    document.getElementById(cardAnchor(justAdded))?.scrollIntoView({ behavior: 'smooth', block: 'start' });
    const t = setTimeout(() => setJustAdded(null), JUST_ADDED_MS);
    return () => clearTimeout(t);
  }, [justAdded]);
  const ring = (sel: string) => (justAdded === sel ? 'rounded-lg ring-2 ring-amber-300' : undefined);
  const edit = (fn: (p: Plan) => Plan) => {
    updatePlan(fn);
    setSavedAt(Date.now());
  };
  const setDepth = (next: 'simple' | 'full') =>
    updatePlan((p) => ({
      ...p,
      settings: { ...p.settings, housingEntry: { ...p.settings.housingEntry, depth: next } },
    }));
  const setHome = (id: string, fn: (h: Home) => Home) =>
    edit((p) => ({ ...p, homes: p.homes.map((h) => (h.id === id ? fn(h) : h)) }));
  const setRented = (patch: Partial<RentedHome>) =>
    edit((p) => (p.rentedHome ? { ...p, rentedHome: { ...p.rentedHome, ...patch } } : p));
  const removeHome = (id: string) => {
    const next = withoutHome(plan, id);
    edit((p) => withoutHome(p, id));
    setSelected(selectionAfterRemoval(next));
  };
  const setArea = (next: HousingWorkArea) => {
    const q = new URLSearchParams(params);
    if (next === 'primary') q.delete('tab');
    else q.set('tab', next);
    setParams(q, { replace: true });
  };
  const perYear = (f: string) => timesPerYear(core, f) ?? 1;
  const home = plan.homes.find((h) => h.id === shown) ?? null;
  const chips = (
    <div className="mb-3 flex flex-wrap gap-2" role="group" aria-label="Homes">
      {plan.rentedHome && (
        <Chip active={shown === RENTED_SELECTION} onClick={() => setSelected(RENTED_SELECTION)}>
          🔗 {plan.rentedHome.description || 'Renting'}
        </Chip>
      )}
      {plan.homes.map((h) => (
        <Chip key={h.id} active={shown === h.id} onClick={() => setSelected(h.id)}>
          🗺 {h.description || 'Untitled home'}
        </Chip>
      ))}
    </div>
  );
  const depthButton = (value: 'simple' | 'full', label: string) => (
    <button
      type="button"
      aria-pressed={depth === value}
      className={`rounded px-2 py-0.5 text-xs ${
        depth === value ? 'bg-emerald-700 font-semibold text-white' : 'bg-white text-slate-700 hover:bg-slate-50'
      }`}
      onClick={() => setDepth(value)}
    >
      {label}
    </button>
  );

  return (
    <div className="space-y-4 p-4">
      {from === 'budget' && (
        <BreadcrumbLink to="/budget" className="text-sm text-emerald-700 underline">
          ← Return to Budget
        </BreadcrumbLink>
      )}
      {from === 'assets' && (
        <BreadcrumbLink to="/assets" className="text-sm text-emerald-700 underline">
          ← Return to Assets
        </BreadcrumbLink>
      )}
      <CommonScreenHeader
        eyebrow="Plan / Housing"
        heading={<span data-training-id="training-housing-heading">Housing</span>}
        summary="Start with the current housing arrangement. Add value, debt, sale timing, and detailed costs only when needed."
        actions={
          <>
            {savedAt !== null && (
              <span role="status" className="text-xs text-emerald-700">
                ✓ Saved
              </span>
            )}
            <EntryViewControls
              sectionsControl={
                <ScreenSectionsButton sections={sections} trainingId="training-housing-sections-button" />
              }
              detailLabel={depth === 'simple' ? 'Simple' : 'Every detail'}
              detailControl={
                <div
                  role="group"
                  aria-label="Housing detail level"
                  className="inline-flex gap-0.5 rounded border border-slate-300 p-0.5"
                >
                  {depthButton('simple', 'The essentials')}
                  {depthButton('full', 'Every detail')}
                </div>
              }
              displayLabel="Work area"
              displayControl={
                <select
                  aria-label="Housing work area"
                  className={INPUT}
                  value={area}
                  onChange={(e) => setArea(e.target.value as HousingWorkArea)}
                >
                  {HOUSING_WORK_AREAS.map((w) => (
                    <option key={w.value} value={w.value}>
                      {w.label}
                    </option>
                  ))}
                </select>
              }
            />
            <ChartButton data-training-id="training-housing-chart-button" onClick={() => setCharting(true)} />
            <Button
              id="housing-add-home"
              data-training-id="training-housing-add-button"
              onClick={() => setAdding(true)}
            >
              + Add
            </Button>
          </>
        }
        metrics={housingMetrics(plan, shown, perYear, formatWholeDollars)}
      />
      {depth === 'simple' && <HousingSimpleEntry onFullScreen={() => setDepth('full')} />}
      {depth === 'full' && shown === null && (
        <div className="rounded-lg border border-slate-200 bg-white p-6 text-center text-sm">
          <div className="text-3xl" aria-hidden>
            🗺
          </div>
          <p className="m-0 font-semibold text-slate-800">Nothing set up yet</p>
          <p className="m-0 text-xs text-slate-500">Use + Add above to add your home or set up renting.</p>
        </div>
      )}
      {depth === 'full' && home && (
        <div className={ring(home.id)}>
          <HomeCard
            key={home.id}
            home={home}
            plan={plan}
            area={area}
            chips={chips}
            isShown={sections.isVisible}
            onChange={(fn) => setHome(home.id, fn)}
            onRemove={() => removeHome(home.id)}
          />
        </div>
      )}
      {depth === 'full' && shown === RENTED_SELECTION && plan.rentedHome && (
        <div className={ring(RENTED_SELECTION)}>
          <SectionPanel
            id="de-home-rent"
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
                onDelete={() => {
                  edit((p) => ({ ...p, rentedHome: null }));
                  setSelected(plan.homes[0]?.id ?? null);
                }}
              />
            }
          >
            <div className="space-y-3">
              {chips}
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
              <LeaseDetails rented={plan.rentedHome} onChange={setRented} />
              <HousingCostsEditor
                costs={plan.rentedHome.ongoingCosts}
                onChange={(ongoingCosts) => setRented({ ongoingCosts })}
              />
            </div>
          </SectionPanel>
        </div>
      )}
      {adding && (
        <AddHousingCatalog
          plan={plan}
          onClose={() => setAdding(false)}
          onAdd={(tile, amount, balance) => {
            const added = addedHousing(tile, amount, balance);
            edit(added.apply);
            setSelected(added.select);
            setJustAdded(added.select);
            setAdding(false);
          }}
        />
      )}
      {charting && (
        <ChartDialog title="Housing Value & Expenses" onClose={() => setCharting(false)}>
          <HomeValueChart plan={plan} currentYear={currentYear} />
        </ChartDialog>
      )}
      {sections.isOpen && <ScreenSectionsDialog sections={sections} />}
    </div>
  );
}

function Chip({ active, onClick, children }: { active: boolean; onClick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      aria-pressed={active}
      className={`rounded-full border px-3 py-0.5 text-xs ${
        active ? 'border-emerald-500 bg-emerald-50 text-emerald-800' : 'border-slate-300 bg-white text-slate-700'
      }`}
      onClick={onClick}
    >
      {children}
    </button>
  );
}

function HomeCard({
  home: h,
  plan,
  area,
  chips,
  isShown,
  onChange,
  onRemove,
}: {
  home: Home;
  plan: Plan;
  area: HousingWorkArea;
  chips: ReactNode;
  /** Whether an optional section (mortgage, HELOC, reverse mortgage, value table) is shown. */
  isShown: (section: string) => boolean;
  onChange: (fn: (h: Home) => Home) => void;
  onRemove: () => void;
}) {
  const core = useCore();
  const fold = useHousingFold();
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
      hint="Value, mortgage and running costs under Primary residence; improvements under Cost basis; the planned sale under Selling."
    >
      <div className="space-y-4 text-sm">
        {chips}
        {area === 'primary' && (
          <button
            type="button"
            className="rounded-md border border-slate-300 bg-white px-3 py-1 text-xs text-slate-700 hover:bg-slate-50"
            onClick={() => startLessonById('home-sale-setup')}
          >
            Switching to renting? See how to model a home sale on the Selling tab
          </button>
        )}
        <div className="text-sm text-slate-700" data-training-id="training-housing-story">
          {homeStory(h, plan, formatWholeDollars).map((line) => (
            <p key={line} className="m-0">
              {line}
            </p>
          ))}
        </div>
        {area === 'costBasis' && (
          <CostBasisWorkArea
            home={h}
            onChange={set}
            fold={fold('housing-cost-basis-adjustments', h.costBasisAdjustments.length > 0)}
          />
        )}
        {area === 'primary' && (
          <>
            <SectionPanel
              title="Home Basics"
              {...fold('housing-home-basics')}
              help={
                <LearnMore title="Home Basics">
                  <p>
                    The current value grows each year at the appreciation rate and counts toward net worth for as long
                    as the home is kept.
                  </p>
                  <p>
                    The cost basis — the purchase price plus improvements — matters only when the home is sold. The
                    primary-residence exclusion of $250,000 ($500,000 for a married couple filing jointly) is taken off
                    the gain over the basis automatically.
                  </p>
                  <p>
                    A planned sale (the Selling work area) switches the housing costs to the replacement home or rent
                    from the year after the sale.
                  </p>
                </LearnMore>
              }
              doorTrainingId="training-housing-basics-door"
              reading={
                <div className="text-sm text-slate-700" data-testid="housing-basics-summary">
                  {homeBasicsSummary(h, plan, formatWholeDollars).map((line) => (
                    <p key={line} className="m-0">
                      {line}
                    </p>
                  ))}
                </div>
              }
            >
              <div className="flex flex-wrap gap-4">
                <Field label="Description">
                  <TextField
                    aria-label="Description"
                    className={`${INPUT} w-48`}
                    value={h.description}
                    onCommit={(description) => set({ description })}
                  />
                </Field>
                <Field label="Year built">
                  <YearInput label="Year built" value={h.yearBuilt} onChange={(yearBuilt) => set({ yearBuilt })} />
                </Field>
                <Field label="Year purchased">
                  <YearInput
                    label="Year purchased"
                    value={h.purchaseYear}
                    onChange={(purchaseYear) => set({ purchaseYear })}
                  />
                </Field>
                <Field label="Owner">
                  <select
                    aria-label="Owner"
                    data-training-id="training-housing-owner"
                    className={INPUT}
                    value={h.ownedBy}
                    onChange={(e) => set({ ownedBy: e.target.value as Home['ownedBy'] })}
                  >
                    {ownerOptions(plan).map((o) => (
                      <option key={o.value} value={o.value}>
                        {o.label}
                      </option>
                    ))}
                  </select>
                  <HoverTip text="Who holds title. Only used for the cost-basis reset at death: property owned solely by whoever dies resets in full, a jointly-held property resets by half — or in full in a community-property state. It changes nothing while both of you are alive.">
                    <span className="block text-[0.68rem] text-slate-500 underline decoration-dotted">
                      Basis reset at death only
                    </span>
                  </HoverTip>
                </Field>
                <Field label="Current value">
                  <Money label="Current value" value={h.currentValue} onChange={(v) => set({ currentValue: v ?? 0 })} />
                </Field>
                <Field label="Appreciation rate (%/yr)">
                  <PercentInput
                    aria-label="Appreciation rate (%/yr)"
                    className={`${INPUT} w-20 text-right`}
                    value={h.appreciationRatePerYear}
                    min={0}
                    max={15}
                    step={0.1}
                    nullable={false}
                    onChange={(r) => set({ appreciationRatePerYear: r ?? 0 })}
                  />
                </Field>
                <Field label="Original purchase price (cost basis)">
                  <Money
                    label="Original purchase price (cost basis)"
                    value={h.costBasis}
                    trainingId="training-housing-cost-basis"
                    onChange={(v) => set({ costBasis: v ?? 0 })}
                  />
                </Field>
              </div>
            </SectionPanel>
            {isShown('mortgage') && (
              <SectionPanel
                title="Mortgage"
                {...fold('housing-mortgage')}
                help={
                  <LearnMore title="Mortgage">
                    <p>
                      Monthly payment is charged to the budget each month until the payoff date, then auto-stops. Loan
                      payments do not inflate.
                    </p>
                  </LearnMore>
                }
                action={(open) =>
                  h.mortgage ? (
                    <button type="button" className={SMALL_BUTTON} onClick={() => set({ mortgage: null })}>
                      Remove
                    </button>
                  ) : (
                    <button
                      type="button"
                      className={SMALL_BUTTON}
                      onClick={() => {
                        set({ mortgage: newLoan() });
                        open();
                      }}
                    >
                      + Add mortgage
                    </button>
                  )
                }
              >
                {!h.mortgage ? (
                  <p className="m-0 text-xs text-slate-500">No mortgage on plan. Home is owned free-and-clear.</p>
                ) : (
                  <>
                    <div className="flex flex-wrap gap-4">
                      <Field
                        label="Monthly payment"
                        note="Principal + interest only — taxes/insurance go in Housing Expenses below."
                      >
                        <Money
                          label="Monthly mortgage payment"
                          value={mortgage.monthlyPayment}
                          onChange={(v) => setMortgage({ monthlyPayment: v ?? 0 })}
                        />
                      </Field>
                      <LoanPayoffFields
                        loan={mortgage}
                        set={setMortgage}
                        currentYear={currentYear}
                        labels={{
                          month: 'Mortgage payoff month',
                          year: 'Mortgage payoff year',
                          balance: 'Mortgage balance',
                          rate: 'Mortgage rate',
                        }}
                        yearNote="Last payment month — leave blank for no end date"
                        yearTrainingId="training-mortgage-payoff-year"
                      />
                    </div>
                    <p className="m-0 mt-1 text-xs text-slate-500">
                      Set both to have the loan count against your net worth and amortize down over time. Leave the
                      balance blank to leave it untracked — the home&apos;s full value counts, the debt doesn&apos;t.
                    </p>
                    <Refinance mortgage={mortgage} onChange={(refinance) => setMortgage({ refinance })} />
                    <LoanFooter loan={mortgage} />
                  </>
                )}
              </SectionPanel>
            )}
            <HousingCostsEditor
              costs={h.ongoingCosts}
              onChange={(ongoingCosts) => set({ ongoingCosts })}
              fold={fold('housing-expenses')}
            />
            {isShown('heloc') && (
              <HelocEditor
                heloc={h.heloc}
                onChange={(heloc) => set({ heloc })}
                fold={fold('housing-heloc', !!h.heloc)}
              />
            )}
            {isShown('reverse-mortgage') && (
              <ReverseMortgageEditor
                value={h.reverseMortgage}
                onChange={(reverseMortgage) => set({ reverseMortgage })}
                fold={fold('housing-reverse-mortgage', !!h.reverseMortgage)}
              />
            )}
            {isShown('value-table') && <HouseValueTable home={h} fold={fold('housing-value-table')} />}
            <PropertyInformation
              home={h}
              onChange={set}
              onClear={onRemove}
              fold={fold('housing-property-information')}
            />
          </>
        )}
        {area === 'selling' && (
          <div>
            <SectionPanel
              title="Selling Home"
              hint="Sale year and price; the engine escalates, then nets out commission and payoff."
              doorTrainingId="training-home-selling-door"
              trainingHolds={['training-home-sale-year-field', 'training-home-net-proceeds']}
              reading={
                <div className="text-sm text-slate-700" data-testid="housing-sale-reading">
                  {saleReading(sale ? preview : null, formatWholeDollars).map((line) => (
                    <p key={line} className="m-0">
                      {line}
                    </p>
                  ))}
                </div>
              }
            >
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
                </dl>
              )}
            </SectionPanel>
            {refusal && (
              <p role="alert" className="m-0 mt-2 text-xs text-red-700">
                {refusal}
              </p>
            )}
            <SectionPanel
              className="mt-3"
              title="Capital Gains"
              hint={
                sale && preview
                  ? 'The IRS allows up to $250K (single) / $500K (MFJ) in capital gains exclusion on the sale of a primary residence (§121). Other rules may apply — consult IRS guidance.'
                  : 'Calculation appears once a sale year is set.'
              }
            >
              {sale && preview ? (
                <>
                  <dl className="m-0 grid max-w-md grid-cols-2 gap-x-4 gap-y-0.5 text-xs">
                    <dt>Original purchase price (basis)</dt>
                    <dd className="m-0 text-right font-mono">{formatWholeDollars(h.costBasis)}</dd>
                    <dt>+ Cost basis adjustments</dt>
                    <dd className="m-0 text-right font-mono">{formatWholeDollars(preview.adjustments)}</dd>
                    <dt className="font-semibold">= Adjusted cost basis</dt>
                    <dd className="m-0 text-right font-mono font-semibold">
                      {formatWholeDollars(preview.adjustedBasis)}
                    </dd>
                    <dt className="mt-1 border-t border-slate-200 pt-1">Escalated sale price ({sale.saleYear})</dt>
                    <dd className="m-0 mt-1 border-t border-slate-200 pt-1 text-right font-mono">
                      {formatWholeDollars(preview.price)}
                    </dd>
                    <dt>− Adjusted cost basis</dt>
                    <dd className="m-0 text-right font-mono">−{formatWholeDollars(preview.adjustedBasis)}</dd>
                    <dt className="font-semibold">= Capital gain</dt>
                    <dd className="m-0 text-right font-mono font-semibold" data-testid="housing-capital-gain">
                      {formatWholeDollars(preview.gain)}
                    </dd>
                    <dt className="mt-1 border-t border-slate-200 pt-1">
                      {plan.taxes.filingStatus === 'MarriedFilingJointly'
                        ? '§121 exclusion used (MFJ $500K)'
                        : '§121 exclusion used ($250K)'}
                    </dt>
                    <dd className="m-0 mt-1 border-t border-slate-200 pt-1 text-right font-mono">
                      −{formatWholeDollars(preview.exclusion)}
                    </dd>
                    <dt className="font-semibold">Taxable gain</dt>
                    <dd className="m-0 text-right font-mono font-semibold">
                      {formatWholeDollars(preview.taxableGain)}
                    </dd>
                    <dt className="text-slate-500">Estimated tax @ 15% LTCG</dt>
                    <dd className="m-0 text-right font-mono text-slate-500">
                      {formatWholeDollars(preview.estimatedTax)}
                    </dd>
                  </dl>
                  <p className="m-0 mt-2 text-xs text-slate-500">
                    <JargonText>
                      Actual LTCG rate is determined at sale year by total income (0% / 15% / 20%). The Projection
                      screen Tax modal shows the precise calculation for the sale year.
                    </JargonText>
                  </p>
                </>
              ) : (
                <p className="m-0 text-sm text-slate-500">No sale planned.</p>
              )}
            </SectionPanel>
            {sale ? (
              <Replacement
                key={`replacement-${shown}`}
                sale={sale}
                onChange={(replacement) => setSale({ replacement })}
                onRefuse={refuse}
                onAccept={() => setRefusal(null)}
              />
            ) : (
              <div className="mt-3" data-testid="housing-replacement-unset">
                <h4 className="m-0 text-sm font-semibold text-slate-800">Living Expenses After Sale</h4>
                <p className="m-0 text-xs text-slate-500">Configure the sale year above to enable this section.</p>
                <p className="m-0 mt-1 text-sm text-slate-500">No sale planned.</p>
              </div>
            )}
          </div>
        )}
      </div>
    </SectionPanel>
  );
}

function LoanPanel({
  title,
  help,
  action,
  fold,
  children,
}: {
  title: string;
  help: ReactNode;
  action: ReactNode;
  fold: Fold;
  children: ReactNode;
}) {
  return (
    <SectionPanel title={title} help={<LearnMore title={title}>{help}</LearnMore>} action={action} {...fold}>
      {children}
    </SectionPanel>
  );
}

/** The payoff month and year, balance and rate shared by the mortgage and the HELOC. */
function LoanPayoffFields({
  loan,
  set,
  currentYear,
  labels,
  yearNote,
  yearTrainingId,
}: {
  loan: Mortgage;
  set: (patch: Partial<Mortgage>) => unknown;
  currentYear: number;
  labels: { month: string; year: string; balance: string; rate: string };
  yearNote?: string;
  yearTrainingId?: string;
}) {
  return (
    <>
      <Field label="Payoff month">
        <MonthSelect
          label={labels.month}
          className={INPUT}
          value={loan.payoffMonth}
          onChange={(payoffMonth) => set({ payoffMonth })}
        />
      </Field>
      <Field label="Payoff year" note={yearNote}>
        <NumericInput
          aria-label={labels.year}
          data-training-id={yearTrainingId}
          placeholder="e.g. 2034"
          className={`${INPUT} w-20`}
          value={loan.payoffYear}
          min={currentYear}
          max={2080}
          step={1}
          decimals={0}
          onChange={(y) => set({ payoffYear: y })}
        />
      </Field>
      <Field label="Outstanding balance (optional)">
        <NumericInput
          aria-label={labels.balance}
          className={`${INPUT} w-28 text-right`}
          value={loan.currentBalance}
          min={0}
          step={100}
          decimals={0}
          grouping
          onChange={(v) => set({ currentBalance: v })}
        />
      </Field>
      <Field label="Interest rate">
        <PercentInput
          aria-label={labels.rate}
          className={`${INPUT} w-20 text-right`}
          value={loan.interestRate}
          min={0}
          max={30}
          step={0.1}
          onChange={(r) => set({ interestRate: r })}
        />
      </Field>
    </>
  );
}

const SMALL_BUTTON = 'rounded border border-slate-300 px-2 py-0.5 text-xs text-slate-700 hover:bg-slate-50';

function HouseValueTable({ home: h, fold }: { home: Home; fold: Fold }) {
  return (
    <SectionPanel id="housing-value-table" title="House Value Over Time" {...fold}>
      <HouseValueRows home={h} />
    </SectionPanel>
  );
}

/** The table itself, worked out only while its panel is open. */
function HouseValueRows({ home: h }: { home: Home }) {
  const core = useCore();
  const table = homeValueTable(core, h, currentYear);
  return (
    <>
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
    </>
  );
}

function PropertyInformation({
  home: h,
  onChange,
  onClear,
  fold,
}: {
  home: Home;
  onChange: (patch: Partial<Home>) => void;
  onClear: () => void;
  fold: Fold;
}) {
  const { confirmDelete } = useDeleteConfirm();
  const text = (label: string, value: string, write: (v: string) => void) => (
    <Field label={label}>
      <TextField aria-label={label} className={`${INPUT} w-56`} value={value} onCommit={write} />
    </Field>
  );
  return (
    <SectionPanel
      title="Property Information"
      hint={propertySummary(h) ?? 'Address and property ID. Surfaces in any future tax/cost-basis exports.'}
      action={
        <button
          type="button"
          className="rounded border border-red-200 px-2 py-0.5 text-xs text-red-700 hover:bg-red-50"
          onClick={() => confirmDelete(clearHomeRequest(onClear))}
        >
          Clear all data
        </button>
      }
      {...fold}
    >
      <div className="flex flex-wrap gap-4">
        {text('Address', h.addressLine, (addressLine) => onChange({ addressLine }))}
        {text('City, State', h.cityState, (cityState) => onChange({ cityState }))}
        {text('Tax Authority ID', h.countyPropertyId, (countyPropertyId) => onChange({ countyPropertyId }))}
      </div>
    </SectionPanel>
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
function HelocEditor({
  heloc,
  onChange,
  fold,
}: {
  heloc: Mortgage | null;
  onChange: (heloc: Mortgage | null) => void;
  fold: Fold;
}) {
  const set = (patch: Partial<Mortgage>) => heloc && onChange({ ...heloc, ...patch });
  return (
    <LoanPanel
      fold={fold}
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
            <LoanPayoffFields
              loan={heloc}
              set={set}
              currentYear={currentYear}
              labels={{
                month: 'HELOC payoff month',
                year: 'HELOC payoff year',
                balance: 'HELOC outstanding balance',
                rate: 'HELOC interest rate',
              }}
            />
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
  fold,
}: {
  value: ReverseMortgage | null;
  onChange: (value: ReverseMortgage | null) => void;
  fold: Fold;
}) {
  const set = (patch: Partial<ReverseMortgage>) => r && onChange({ ...r, ...patch });
  return (
    <LoanPanel
      fold={fold}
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
              onChange={() => onChange(replacementFor(kind, sale))}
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
        <BuyReplacementEditor value={r} onChange={onChange} onRefuse={onRefuse} onAccept={onAccept} />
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

/** The yearly figure of a cost line: its amount times the payments a year of its frequency. */
function annualCost(core: VelCore, c: HousingCost): number {
  return c.amount * (timesPerYear(core, c.frequency) ?? 1);
}

/**
 * The cost lines of a home, each a frequency-picker row whose pop-over edits the line;
 * the owned home's panel folds away (`fold`), the rented home's stays open.
 */
function HousingCostsEditor({
  costs,
  onChange,
  fold,
}: {
  costs: HousingCost[];
  onChange: (costs: HousingCost[]) => void;
  fold?: Fold;
}) {
  const core = useCore();
  const accounts = usePlanAccounts();
  // The line just added opens its editor at once.
  const [added, setAdded] = useState<string | null>(null);
  const setCost = (i: number, patch: Partial<HousingCost>) =>
    onChange(costs.map((c, j) => (j === i ? { ...c, ...patch } : c)));
  const total = costs.reduce((sum, c) => sum + annualCost(core, c), 0);
  const action = (open?: () => void) => (
    <span className="flex items-center gap-2">
      {costs.length > 0 && (
        <span className="font-mono text-xs text-slate-600" data-testid="housing-costs-total">
          {formatWholeDollars(total / 12)}/mo · {formatWholeDollars(total)}/yr
        </span>
      )}
      <Button
        variant="ghost"
        onClick={() => {
          const line = newHousingCost();
          setAdded(line.id);
          onChange([...costs, line]);
          open?.();
        }}
      >
        + Add line
      </Button>
    </span>
  );
  const help = (
    <LearnMore title="Housing Expenses">
      <p>
        The recurring costs of an owned home — property tax, insurance, HOA dues, maintenance, utilities — flow into the
        Budget as housing lines, each at its own frequency, inflated by CPI unless marked Flat.
      </p>
      <p>
        When renting, enter here the costs beyond the rent itself: renter&apos;s insurance, parking, storage, pet rent
        and the utilities the lease does not cover.
      </p>
    </LearnMore>
  );
  const lines = (
    <>
      {costs.length === 0 && <p className="m-0 text-xs text-slate-500">No expenses defined.</p>}
      <div className="space-y-1">
        {costs.map((c, i) => (
          <HousingCostRow
            key={c.id}
            cost={c}
            annual={annualCost(core, c)}
            accounts={accounts}
            autoOpen={c.id === added}
            onChange={(patch) => setCost(i, patch)}
            onRemove={() => onChange(costs.filter((_, j) => j !== i))}
          />
        ))}
      </div>
    </>
  );
  if (fold)
    return (
      <SectionPanel title="Housing Expenses" help={help} action={action} {...fold}>
        {lines}
      </SectionPanel>
    );
  return (
    <div className="rounded-md border border-slate-200 p-3">
      <div className="mb-2 flex items-center gap-2">
        <h3 className="m-0 flex-1 text-sm font-semibold text-slate-800">Housing Expenses</h3>
        {help}
        {action()}
      </div>
      {lines}
    </div>
  );
}

/** One housing cost line: the row opens its editor; every change hands a patch to `onChange`. */
function HousingCostRow({
  cost: c,
  annual,
  accounts,
  autoOpen,
  onChange,
  onRemove,
}: {
  cost: HousingCost;
  annual: number;
  accounts: Plan['accounts'];
  autoOpen: boolean;
  onChange: (patch: Partial<HousingCost>) => void;
  onRemove: () => void;
}) {
  const frequency = { frequency: c.frequency, weekInterval: c.weekInterval, schedule: c.schedule };
  const trigger = (
    <span className="flex min-w-0 flex-1 items-center gap-2">
      <span className={`w-48 shrink-0 truncate text-left ${c.description ? 'text-slate-800' : 'text-slate-400'}`}>
        {c.description || 'Description'}
      </span>
      {c.priority === 'Optional' && (
        <HoverTip text="Discretionary — the retirement spending curve may flex this line">
          <span className="rounded bg-amber-50 px-1 text-[0.68rem] text-amber-800">Discretionary</span>
        </HoverTip>
      )}
      <BudgetLineSummary
        paymentMethodId={c.paymentMethodId}
        accounts={accounts}
        amount={c.amount}
        annualText={formatWholeDollars(annual)}
        frequency={frequency}
      />
    </span>
  );
  return (
    <FrequencyPicker
      value={frequency}
      onChange={(v) =>
        onChange({ frequency: v.frequency, weekInterval: v.weekInterval, schedule: v.schedule, timing: null })
      }
      triggerContent={trigger}
      popoverTitle={c.description || 'Housing expense'}
      autoOpen={autoOpen}
      wrapperClassName="w-full [&>button]:border-transparent [&>button]:hover:border-slate-300"
      childrenAfter={
        <FieldGroup title="When">
          <div className="flex flex-wrap items-center gap-2">
            <FieldLabel>Timing</FieldLabel>
            <BudgetTiming frequency={c.frequency} timing={c.timing} onChange={(timing) => onChange({ timing })} />
          </div>
        </FieldGroup>
      }
    >
      <div className="flex justify-end">
        <DeleteButton
          title="Remove this housing expense"
          label={c.description || undefined}
          onDelete={onRemove}
          className="rounded border border-slate-300 px-2 py-0.5 text-xs text-slate-600 hover:bg-red-50 hover:text-red-700"
        >
          Remove
        </DeleteButton>
      </div>
      <FieldGroup title="What">
        <div className="flex items-center gap-2">
          <FieldLabel>Description</FieldLabel>
          <TextField
            aria-label="Description"
            placeholder="e.g. HOA fee"
            className={`${INPUT} flex-1`}
            value={c.description}
            onCommit={(description) => onChange({ description })}
          />
        </div>
      </FieldGroup>
      <FieldGroup title="Amount">
        <div className="flex items-center gap-2">
          <FieldLabel>Amount</FieldLabel>
          <span className="text-xs">$</span>
          <Money label="Amount" value={c.amount} onChange={(v) => onChange({ amount: v ?? 0 })} />
        </div>
      </FieldGroup>
      <FieldGroup title="Behavior">
        <div className="flex flex-wrap items-center gap-4">
          <span className="flex items-center gap-2">
            <FieldLabel>Inflation</FieldLabel>
            <SegmentedToggle
              aria-label="Inflation"
              value={c.inflationApplies ? 'cpi' : 'flat'}
              options={[
                { value: 'cpi', label: 'CPI' },
                { value: 'flat', label: 'Flat' },
              ]}
              onChange={(v) => onChange({ inflationApplies: v === 'cpi' })}
            />
          </span>
          <span className="flex items-center gap-2">
            <FieldLabel>Priority</FieldLabel>
            <SegmentedToggle
              aria-label="Priority"
              value={c.priority}
              options={SPENDING_PRIORITY_OPTIONS}
              onChange={(priority) => onChange({ priority })}
            />
          </span>
        </div>
      </FieldGroup>
    </FrequencyPicker>
  );
}

function YearInput({
  label,
  value,
  onChange,
  min = 1700,
  max = 2100,
}: {
  label: string;
  value: number | null;
  onChange: (year: number | null) => void;
  min?: number;
  max?: number;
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
      onChange={onChange}
    />
  );
}

/** Deposit and lease end: kept as reminders, neither moves a figure in the plan. */
function LeaseDetails({ rented, onChange }: { rented: RentedHome; onChange: (patch: Partial<RentedHome>) => void }) {
  return (
    <div className="rounded-md border border-slate-200 p-3">
      <div className="mb-1 flex items-center gap-2">
        <h3 className="m-0 text-sm font-semibold text-slate-800">Lease details</h3>
        <LearnMore title="Lease details">
          <p>
            Deposits are normally refundable at move-out, so this isn&apos;t treated as an expense. A lease end date is
            just a reminder shown here — it doesn&apos;t trigger a rent change on its own; update &quot;Monthly
            rent&quot; yourself when your lease renews at a new rate.
          </p>
        </LearnMore>
      </div>
      <p className="m-0 mb-2 text-xs text-slate-500">Informational only — not used in the plan.</p>
      <div className="flex flex-wrap gap-4">
        <Field label="Current lease ends">
          <input
            type="date"
            aria-label="Current lease ends"
            className={INPUT}
            value={rented.leaseEndDate ?? ''}
            onChange={(e) => onChange({ leaseEndDate: e.target.value || null })}
          />
        </Field>
        <Field label="Security deposit (today's $)">
          <Money
            label="Security deposit (today's $)"
            value={rented.securityDeposit}
            onChange={(v) => onChange({ securityDeposit: v ?? 0 })}
          />
        </Field>
      </div>
    </div>
  );
}

/** The "Cost basis" figures of an owned home: its as-purchased areas and the improvements that raise its basis. */
function CostBasisWorkArea({
  home: h,
  onChange,
  fold,
}: {
  home: Home;
  onChange: (patch: Partial<Home>) => void;
  fold: Fold;
}) {
  return (
    <>
      <SquareFootageEditor home={h} onChange={(originalSquareFootage) => onChange({ originalSquareFootage })} />
      <CostBasisAdjustmentsEditor
        adjustments={h.costBasisAdjustments}
        onChange={(costBasisAdjustments) => onChange({ costBasisAdjustments })}
        fold={fold}
      />
    </>
  );
}

const SQ_FT = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });

function SquareFootageEditor({
  home: h,
  onChange,
}: {
  home: Home;
  onChange: (rows: Home['originalSquareFootage']) => void;
}) {
  const rows = h.originalSquareFootage;
  const setRow = (i: number, patch: Partial<Home['originalSquareFootage'][number]>) =>
    onChange(rows.map((r, j) => (j === i ? { ...r, ...patch } : r)));
  const totals = squareFootageTotals(h);
  return (
    <div className="rounded-md border border-slate-200 p-3">
      <div className="mb-1 flex items-center gap-2">
        <h3 className="m-0 flex-1 text-sm font-semibold text-slate-800">Original Square Footage</h3>
        <button type="button" className={SMALL_BUTTON} onClick={() => onChange([...rows, newSquareFootageEntry()])}>
          + Add area
        </button>
      </div>
      <p className="m-0 mb-2 text-xs text-slate-500">
        As-purchased footprint by area. Total Sq Ft = original + improvements that add square footage.
      </p>
      {rows.length === 0 ? (
        <p className="m-0 text-xs text-slate-500">No square-footage entries.</p>
      ) : (
        <table className="text-xs" aria-label="Original square footage">
          <thead className="text-left text-slate-600">
            <tr>
              <th className="px-1">Area</th>
              <th className="px-1">Sq Ft</th>
              <th className="px-1">Comments</th>
              <th />
            </tr>
          </thead>
          <tbody>
            {rows.map((r, i) => (
              <tr key={i}>
                <td className="px-1">
                  <TextField
                    aria-label="Area"
                    placeholder="e.g. 1st Floor"
                    className={`${INPUT} w-36`}
                    value={r.label}
                    onCommit={(label) => setRow(i, { label })}
                  />
                </td>
                <td className="px-1">
                  <NumericInput
                    aria-label="Sq Ft"
                    className={`${INPUT} w-20 text-right`}
                    value={r.squareFeet}
                    min={0}
                    step={1}
                    decimals={0}
                    grouping
                    nullable={false}
                    onChange={(v) => setRow(i, { squareFeet: v ?? 0 })}
                  />
                </td>
                <td className="px-1">
                  <TextField
                    aria-label="Comments"
                    placeholder="Notes"
                    className={`${INPUT} w-48`}
                    value={r.comments}
                    onCommit={(comments) => setRow(i, { comments })}
                  />
                </td>
                <td className="px-1">
                  <DeleteButton
                    title="Remove area"
                    label={r.label || undefined}
                    onDelete={() => onChange(rows.filter((_, j) => j !== i))}
                  />
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
      <dl className="m-0 mt-2 grid max-w-xs grid-cols-2 gap-x-4 text-xs" aria-label="Square footage totals">
        <dt className="text-slate-500">Original sq ft</dt>
        <dd className="m-0 text-right font-mono">{SQ_FT.format(totals.original)}</dd>
        <dt className="text-slate-500">Added by improvements</dt>
        <dd className="m-0 text-right font-mono">{SQ_FT.format(totals.added)}</dd>
        <dt className="font-semibold">Total sq ft</dt>
        <dd className="m-0 text-right font-mono font-semibold">{SQ_FT.format(totals.total)}</dd>
      </dl>
    </div>
  );
}

/** Capital improvements that raise the basis used at sale, each dated; rows matched by id. */
export function CostBasisAdjustmentsEditor({
  adjustments,
  onChange,
  hint = 'Capital improvements that raise the basis used at sale.',
  fold,
}: {
  adjustments: CostBasisAdjustment[];
  onChange: (adjustments: CostBasisAdjustment[]) => void;
  hint?: string;
  fold: Fold;
}) {
  const setRow = (id: string, patch: Partial<CostBasisAdjustment>) =>
    onChange(adjustments.map((a) => (a.id === id ? { ...a, ...patch } : a)));
  const add = (
    <button
      type="button"
      className={SMALL_BUTTON}
      onClick={() => onChange([...adjustments, newCostBasisAdjustment(currentYear)])}
    >
      + Add improvement
    </button>
  );
  const body = (
    <>
      {adjustments.length === 0 ? (
        <p className="m-0 text-xs text-slate-500">No improvements recorded.</p>
      ) : (
        <table className="text-xs" aria-label="Cost basis adjustments">
          <thead className="text-left text-slate-600">
            <tr>
              <th className="px-1">Description</th>
              <th className="px-1">Year</th>
              <th className="px-1">Amount</th>
              <th className="px-1" title="Dimensions">
                Dims
              </th>
              <th className="px-1" title="Additional sq ft">
                + Sq Ft
              </th>
              <th className="px-1">Comments</th>
              <th />
            </tr>
          </thead>
          <tbody>
            {adjustments.map((a) => (
              <tr key={a.id}>
                <td className="px-1">
                  <TextField
                    aria-label="Improvement description"
                    placeholder="e.g. Kitchen remodel"
                    className={`${INPUT} w-40`}
                    value={a.description}
                    onCommit={(description) => setRow(a.id, { description })}
                  />
                </td>
                <td className="px-1">
                  <NumericInput
                    aria-label="Improvement year"
                    className={`${INPUT} w-16`}
                    value={a.year}
                    min={1990}
                    max={2080}
                    step={1}
                    decimals={0}
                    nullable={false}
                    onChange={(y) => setRow(a.id, { year: y ?? 1990 })}
                  />
                </td>
                <td className="px-1">
                  <Money
                    label="Improvement amount"
                    value={a.amount}
                    onChange={(v) => setRow(a.id, { amount: v ?? 0 })}
                  />
                </td>
                <td className="px-1">
                  <TextField
                    aria-label="Dimensions"
                    placeholder="15 x 12"
                    className={`${INPUT} w-20`}
                    value={a.dimensions}
                    onCommit={(dimensions) => setRow(a.id, { dimensions })}
                  />
                </td>
                <td className="px-1">
                  <NumericInput
                    aria-label="Additional sq ft"
                    className={`${INPUT} w-16 text-right`}
                    value={a.additionalSquareFeet}
                    min={0}
                    step={1}
                    decimals={0}
                    nullable={false}
                    onChange={(v) => setRow(a.id, { additionalSquareFeet: v ?? 0 })}
                  />
                </td>
                <td className="px-1">
                  <TextField
                    aria-label="Improvement comments"
                    placeholder="Notes"
                    className={`${INPUT} w-36`}
                    value={a.comments}
                    onCommit={(comments) => setRow(a.id, { comments })}
                  />
                </td>
                <td className="px-1">
                  <DeleteButton
                    title="Remove improvement"
                    label={a.description || undefined}
                    onDelete={() => onChange(adjustments.filter((x) => x.id !== a.id))}
                  />
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
      <p className="m-0 mt-2 text-xs">
        <span className="text-slate-500">Total adjustments </span>
        <span className="font-mono" data-testid="housing-adjustments-total">
          {formatWholeDollars(adjustmentsTotal(adjustments))}
        </span>
      </p>
    </>
  );
  return (
    <SectionPanel id="housing-cost-basis-adjustments" title="Cost Basis Adjustments" hint={hint} action={add} {...fold}>
      {body}
    </SectionPanel>
  );
}

type BuyReplacement = Extract<HomeSalePlan['replacement'], { kind: 'buy' }>;

/** The smaller home bought after the sale: every figure of the purchase on its own field. */
function BuyReplacementEditor({
  value: r,
  onChange,
  onRefuse,
  onAccept,
}: {
  value: BuyReplacement;
  onChange: (r: HomeSalePlan['replacement']) => void;
  onRefuse: (text: string) => void;
  onAccept: () => void;
}) {
  const set = (patch: Partial<BuyReplacement>) => onChange({ ...r, ...patch });
  return (
    <div className="space-y-2">
      <div className="flex flex-wrap items-end gap-4">
        <Field label="Purchase year">
          <YearInput
            label="Replacement purchase year"
            value={r.purchaseYear}
            min={currentYear}
            max={2100}
            onChange={(y) => set({ purchaseYear: y ?? currentYear })}
          />
        </Field>
        <Field label="Purchase price (today's $)">
          <NumericInput
            aria-label="Replacement purchase price (today's $)"
            className={`${INPUT} w-28 text-right`}
            value={r.purchasePrice}
            min={0}
            step={1000}
            decimals={2}
            grouping
            nullable={false}
            onChange={(v) => {
              if (!v || v <= 0)
                return onRefuse('A purchase price must be above $0 — choose “None” when nothing is bought.');
              onAccept();
              set({ purchasePrice: v, downPayment: Math.min(r.downPayment, v) });
            }}
          />
        </Field>
        <Field label="Down payment (today's $)">
          <NumericInput
            aria-label="Replacement down payment (today's $)"
            className={`${INPUT} w-28 text-right`}
            value={r.downPayment}
            min={0}
            max={r.purchasePrice}
            step={1000}
            decimals={2}
            grouping
            nullable={false}
            onChange={(v) => set({ downPayment: v ?? 0 })}
          />
        </Field>
        <Field label="Mortgage rate (optional)">
          <PercentInput
            aria-label="Replacement mortgage rate"
            className={`${INPUT} w-20 text-right`}
            value={r.mortgageRate ?? null}
            min={0}
            max={30}
            step={0.1}
            decimals={3}
            onChange={(v) => set({ mortgageRate: v ?? undefined })}
          />
        </Field>
        <Field label="Mortgage term (years, optional)">
          <NumericInput
            aria-label="Replacement mortgage term (years)"
            className={`${INPUT} w-16 text-right`}
            value={r.mortgageTermYears ?? null}
            min={1}
            max={40}
            step={1}
            decimals={0}
            onChange={(v) => set({ mortgageTermYears: v ?? undefined })}
          />
        </Field>
        <Field label="Appreciation rate (%/yr)">
          <PercentInput
            aria-label="Replacement appreciation rate (%/yr)"
            className={`${INPUT} w-20 text-right`}
            value={r.appreciationRatePerYear}
            min={0}
            max={15}
            step={0.1}
            decimals={2}
            nullable={false}
            onChange={(v) => set({ appreciationRatePerYear: v ?? 0 })}
          />
        </Field>
      </div>
      <p className="m-0 text-xs text-slate-600">
        From {r.purchaseYear} on, the replacement home&apos;s running costs below are charged to the budget. Its price,
        down payment and loan terms are kept with the plan as a record of the purchase: the projection does not yet
        spend the down payment, charge a loan payment or count the new home&apos;s value, so set aside the cash yourself
        and put any loan payment in the running costs.
      </p>
      <HousingCostsEditor costs={r.ongoingCosts} onChange={(ongoingCosts) => set({ ongoingCosts })} />
    </div>
  );
}

// The Budget screen: the year's Required and Optional totals, the detail level, and at
// the line-by-line level every budget line by category with the roll-ups of the housing,
// vehicle and medical screens, the one-time events and the Add-expense catalogue.
import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import {
  BreadcrumbLink,
  Button,
  CommonScreenHeader,
  ConfirmModal,
  EntryViewControls,
  HoverTip,
  Icon,
  SegmentedToggle,
  useScrollToHash,
} from '../../components';
import type { BudgetLineItem, ExpenseEntryDepth, Plan } from '../../core/generated/plan';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { useCore } from '../../state/core';
import { AddExpenseCatalog, type CatalogSubmit } from './AddExpenseCatalog';
import { BudgetLineRow } from './BudgetLineRow';
import { BudgetSettingsPanel } from './BudgetSettingsPanel';
import { BudgetEntryPanel } from './BudgetEntryPanel';
import { CreditCardsSection } from './CreditCardsSection';
import { OneTimeEventsSection } from './OneTimeEventsSection';
import {
  BUDGET_DEPTHS,
  BUDGET_SECTIONS,
  ONE_TIME_KEY,
  blankLine,
  budgetCategoryAnchor,
  buildBudgetCatalog,
  cashWithdrawalLine,
  categoryChoices,
  categoryIconName,
  categoryMeta,
  collapseAll,
  compactDollars,
  expandAll,
  expandedCategory,
  formatDollarsCents,
  fullCategoryOrder,
  isCategoryCollapsed,
  isFreeCategoryName,
  lockedBudgetLineIds,
  movedCategory,
  needsCashWithdrawalLine,
  newBudgetLineId,
  newOneTimeEventId,
  renamedCategory,
  sectionShown,
  toggledCategory,
  type CatalogTile,
} from './budgetModel';
import {
  applyItemizedLine,
  budgetOverview,
  budgetYearTotals,
  yearCareFigures,
  type BudgetOverview,
} from './spendingCore';

const SAVED_MS = 1500;
const HIGHLIGHT_MS = 2400;

type TotalsYear = 'now' | 'retirement';

export default function BudgetScreen() {
  const core = useCore();
  const { plan, result, updatePlan, updatePlanCosmetic } = usePlanStore();
  useScrollToHash();
  const [totalsYear, setTotalsYear] = useState<TotalsYear>('now');
  const [savedAt, setSavedAt] = useState<number | null>(null);
  const [catalogOpen, setCatalogOpen] = useState(false);
  const [justAdded, setJustAdded] = useState<string | null>(null);
  const [addingCategory, setAddingCategory] = useState<string | null>(null);
  const addField = useRef<HTMLInputElement>(null);
  const [overstated, setOverstated] = useState<{
    line: BudgetLineItem;
    youSaidMonthly: number;
    listedMonthly: number;
    afterStore?: (p: Plan) => Plan;
  } | null>(null);

  const depth: ExpenseEntryDepth = plan.settings.expenseEntry.depth;
  const retireYear = plan.retirement.startYear;
  const year = totalsYear === 'now' ? currentYear : retireYear;
  const years = result?.yearResults;

  const totals = useMemo(
    () => budgetYearTotals(core, plan, year, currentYear, yearCareFigures(years, year)),
    [core, plan, year, years],
  );
  const overview = useMemo(
    () => budgetOverview(core, plan, currentYear, yearCareFigures(years, currentYear)),
    [core, plan, years],
  );

  // A plan that pays anything in cash gains its withdrawal line once.
  useEffect(() => {
    if (needsCashWithdrawalLine(plan))
      updatePlan((p) => (needsCashWithdrawalLine(p) ? { ...p, budget: [...p.budget, cashWithdrawalLine()] } : p));
  }, [plan, updatePlan]);

  useEffect(() => {
    if (savedAt === null) return;
    const t = setTimeout(() => setSavedAt(null), SAVED_MS);
    return () => clearTimeout(t);
  }, [savedAt]);

  useEffect(() => {
    if (!justAdded) return;
    const el =
      document.getElementById(`de-budget-${justAdded}`) ?? document.getElementById(`de-one-time-event-${justAdded}`);
    el?.scrollIntoView({ behavior: 'smooth', block: 'center' });
    const t = setTimeout(() => setJustAdded(null), HIGHLIGHT_MS);
    return () => clearTimeout(t);
  }, [justAdded]);

  const markSaved = () => setSavedAt((n) => (n ?? 0) + 1);
  const editLines = (fn: (p: Plan) => Plan) => {
    updatePlan((p) => {
      const next = fn(p);
      // A change to the lines after a replacement by totals ends its undo.
      return next.budget !== p.budget && next.settings.budgetCollapseUndo
        ? { ...next, settings: { ...next.settings, budgetCollapseUndo: null } }
        : next;
    });
    markSaved();
  };
  // Every line change passes here: the line is taken out of a stated total, or the
  // over-stated dialog asks first when it is more than the total holds.
  const storeLine = (line: BudgetLineItem, afterStore: (p: Plan) => Plan = (p) => p) => {
    const outcome = applyItemizedLine(core, plan, line);
    if (outcome.overstated) {
      setOverstated({ line, ...outcome.overstated, afterStore });
      return false;
    }
    editLines((p) => afterStore(applyItemizedLine(core, p, line, true).plan ?? p));
    return true;
  };
  const setSettings = (patch: Partial<Plan['settings']>) =>
    updatePlanCosmetic((p) => ({ ...p, settings: { ...p.settings, ...patch } }));

  const order = fullCategoryOrder(plan.settings.budgetCategoryOrder, plan.budget);
  const collapsedList = plan.settings.budgetCollapsedCategories;
  const locked = lockedBudgetLineIds(plan.budget);
  const choices = categoryChoices(plan.budget);
  const sectionPrefs = plan.settings.screenSections.budget ?? {};

  const totalValue =
    totals !== null
      ? totals.requiredAnnual + totals.optionalAnnual
      : (years?.[0]?.budget ??
        (overview
          ? overview.allLinesAnnual +
            overview.medical.totalAnnual +
            overview.vehicle.totalAnnual +
            overview.housing.totalAnnual
          : 0));
  const required = totals?.requiredAnnual ?? 0;
  const optional = totals?.optionalAnnual ?? 0;
  const share = (part: number) => (totalValue > 0 ? Math.round((part / totalValue) * 100) : 0);

  const submitCatalog = (tile: CatalogTile, v: CatalogSubmit) => {
    const preset = tile.preset;
    if (!preset) return;
    setCatalogOpen(false);
    if (preset.kind === 'oneTime') {
      const id = newOneTimeEventId();
      editLines((p) => ({
        ...p,
        oneTimeEvents: [
          ...p.oneTimeEvents,
          {
            id,
            year: v.year,
            month: v.month,
            day: null,
            description: v.description || tile.label,
            amountTodayDollars: v.amount,
            category: v.oneTimeCategory,
            inflationApplies: true,
            priority: 'Required',
          },
        ],
        settings: {
          ...p.settings,
          budgetCollapsedCategories: expandedCategory(p.settings.budgetCollapsedCategories, ONE_TIME_KEY),
        },
      }));
      setJustAdded(id);
      return;
    }
    const id = newBudgetLineId();
    const category = preset.kind === 'custom' ? v.category : preset.category;
    const line: BudgetLineItem = {
      ...blankLine(id, category),
      description: preset.kind === 'line' ? preset.description : v.description || 'New expense',
      amount: v.amount,
      frequency: v.frequency,
      inflationApplies: preset.inflationApplies,
      priority: preset.priority,
      startYear: v.startYear,
      stopYear: v.stopYear,
      startMonth: v.startMonth,
      stopMonth: v.stopMonth,
    };
    const stored = storeLine(line, (next) => ({
      ...next,
      settings: {
        ...next.settings,
        budgetCollapsedCategories: expandedCategory(next.settings.budgetCollapsedCategories, category),
      },
    }));
    if (stored) setJustAdded(id);
  };

  const submitCategory = () => {
    const name = (addingCategory ?? '').trim();
    if (!name) return;
    if (!isFreeCategoryName(name, plan.budget)) {
      addField.current?.select();
      return;
    }
    const id = newBudgetLineId();
    editLines((p) => ({
      ...p,
      budget: [...p.budget, blankLine(id, name)],
      settings: {
        ...p.settings,
        budgetCollapsedCategories: expandedCategory(p.settings.budgetCollapsedCategories, name),
      },
    }));
    setAddingCategory(null);
  };

  const move = (name: string, dir: -1 | 1) => setSettings({ budgetCategoryOrder: movedCategory(order, name, dir) });
  const toggle = (name: string) => setSettings({ budgetCollapsedCategories: toggledCategory(collapsedList, name) });

  const renderLine = (l: BudgetLineItem) => (
    <BudgetLineRow
      key={l.id}
      line={l}
      figures={overview?.lines[l.id]}
      locked={locked.has(l.id)}
      categoryChoices={choices}
      accounts={plan.accounts}
      retirementYear={retireYear}
      currencyDefaults={plan.settings.currencyDefaults}
      justAdded={l.id === justAdded}
      onChange={(line) => storeLine(line)}
      onRemove={() => editLines((p) => ({ ...p, budget: p.budget.filter((x) => x.id !== l.id) }))}
    />
  );
  const categoryBlocks: ReactNode[] = [];
  order.forEach((name, i) => {
    const moveProps = {
      canMoveUp: i > 0,
      canMoveDown: i < order.length - 1,
      onMoveUp: () => move(name, -1),
      onMoveDown: () => move(name, 1),
    };
    const lines = plan.budget.filter((l) => l.category === name);
    if (name === ONE_TIME_KEY) {
      if (plan.oneTimeEvents.length > 0)
        categoryBlocks.push(
          <OneTimeEventsSection
            key={name}
            collapsed={isCategoryCollapsed(collapsedList, name)}
            onToggle={() => toggle(name)}
            justAddedId={justAdded}
            onEdited={markSaved}
            {...moveProps}
          />,
        );
      return;
    }
    if (name === 'Housing' || name === 'Vehicle' || name === 'Medical') {
      const on = sectionShown(sectionPrefs, name.toLowerCase());
      if ((on || lines.length > 0) && overview)
        categoryBlocks.push(
          <Rollup
            key={name}
            name={name}
            overview={overview}
            lines={lines}
            collapsed={isCategoryCollapsed(collapsedList, name)}
            onToggle={() => toggle(name)}
            {...moveProps}
          />,
        );
      return;
    }
    if (lines.length === 0) return;
    if (name === 'Credit Cards') {
      categoryBlocks.push(
        <CreditCardsSection
          key={name}
          plan={plan}
          overview={overview}
          collapsed={isCategoryCollapsed(collapsedList, name)}
          header={
            <CategoryHeader
              name={name}
              iconName="card"
              hint="Budget allocations and tagged expenses per card"
              total={overview?.categories[name]?.annualThisYear ?? 0}
              collapsed={isCategoryCollapsed(collapsedList, name)}
              onToggle={() => toggle(name)}
              move={moveProps}
            />
          }
          renderLine={renderLine}
          onAddLine={(line) => {
            if (storeLine(line)) setJustAdded(line.id);
          }}
          onOrder={(budgetCreditCardOrder) => setSettings({ budgetCreditCardOrder })}
        />,
      );
      return;
    }
    categoryBlocks.push(
      <CategorySection
        key={name}
        name={name}
        lines={lines}
        overview={overview}
        collapsed={isCategoryCollapsed(collapsedList, name)}
        onToggle={() => toggle(name)}
        onRename={(to) => {
          const next = renamedCategory(plan, name, to);
          if (next) updatePlan(() => next);
        }}
        {...moveProps}
      >
        {lines.map(renderLine)}
      </CategorySection>,
    );
  });

  const catalog = useMemo(() => buildBudgetCatalog(plan), [plan]);

  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader
        eyebrow="Plan / Spending"
        heading={
          <span data-training-id="training-budget-heading" className="inline-flex items-center gap-2">
            Budget
            {savedAt !== null && (
              <span className="text-xs font-normal text-emerald-700" role="status">
                ✓ Saved
              </span>
            )}
          </span>
        }
        summary="Start with Required and Optional totals; drill into owed costs or individual lines when needed."
        actions={
          <EntryViewControls
            sectionsControl={
              <SectionsChooser
                prefs={sectionPrefs}
                hasCreditCards={plan.budget.some((l) => l.category === 'Credit Cards')}
                hasOptional={(overview?.optionalRanked.length ?? 0) > 0}
                onChange={(id, on) =>
                  updatePlan((p) => ({
                    ...p,
                    settings: {
                      ...p.settings,
                      screenSections: {
                        ...p.settings.screenSections,
                        budget: { ...(p.settings.screenSections.budget ?? {}), [id]: on },
                      },
                    },
                  }))
                }
              />
            }
            detailLabel={depth === 'lines' ? 'Line by line' : 'Summary'}
            detailControl={
              <SegmentedToggle
                aria-label="Detail level"
                value={depth}
                options={BUDGET_DEPTHS.map((d) => ({ value: d.id, label: d.label }))}
                onChange={(d) =>
                  updatePlan((p) => ({
                    ...p,
                    settings: { ...p.settings, expenseEntry: { ...p.settings.expenseEntry, depth: d } },
                  }))
                }
              />
            }
            displayLabel="Totals year"
            displayControl={
              <SegmentedToggle
                aria-label="Which year the totals describe"
                value={totalsYear}
                options={[
                  { value: 'now', label: `This year (${currentYear})` },
                  { value: 'retirement', label: `Retirement (${retireYear})` },
                ]}
                onChange={setTotalsYear}
              />
            }
          />
        }
        metrics={[
          {
            label: 'Required',
            value: `${compactDollars(required)}/yr`,
            detail: totalValue > 0 ? `${share(required)}% of spending is protected` : 'No essential spending entered',
          },
          {
            label: 'Optional',
            value: `${compactDollars(optional)}/yr`,
            detail: totalValue > 0 ? `${share(optional)}% could respond to guardrails` : 'No optional spending entered',
          },
          {
            label: `Total — ${totalsYear === 'now' ? `this year (${year})` : `the year you retire (${year})`}`,
            value: `${compactDollars(totalValue)}/yr`,
            detail: depth !== 'lines' ? 'Maintained as planning totals' : `${plan.budget.length} detailed budget lines`,
          },
        ]}
      />
      <p className="m-0 text-xs text-slate-500" role="group" aria-label="Budget summary">
        {totalsYear === 'now'
          ? "This year, shown in today's dollars."
          : `Retirement year ${retireYear}, shown in that year's dollars.`}
      </p>

      <BudgetEntryPanel />

      {depth === 'lines' && (
        <>
          <BudgetSettingsPanel prefs={sectionPrefs} overview={overview} onSaved={markSaved} />
          <div className="flex flex-wrap items-center gap-2">
            <Button
              id="budget-add-expense"
              data-training-id="training-budget-add-button"
              onClick={() => setCatalogOpen(true)}
            >
              + Add expense
            </Button>
            <span className="flex-1" />
            <HoverTip text="Hide every section's lines (including One-time events) so only the category headers show. Saved with the plan.">
              <Button variant="ghost" onClick={() => setSettings({ budgetCollapsedCategories: collapseAll(order) })}>
                Collapse all
              </Button>
            </HoverTip>
            <HoverTip text="Reopen every section.">
              <Button variant="ghost" onClick={() => setSettings({ budgetCollapsedCategories: expandAll(order) })}>
                Expand all
              </Button>
            </HoverTip>
            {addingCategory === null ? (
              <HoverTip text="Add a new custom category at the bottom of the list. Use ▲/▼ on its header to reorder.">
                <Button
                  variant="secondary"
                  data-training-id="training-budget-add-category-button"
                  onClick={() => setAddingCategory('')}
                >
                  + Category
                </Button>
              </HoverTip>
            ) : (
              <form
                className="flex items-center gap-1"
                onSubmit={(e) => {
                  e.preventDefault();
                  submitCategory();
                }}
              >
                <input
                  ref={addField}
                  autoFocus
                  aria-label="Category name"
                  placeholder="Category name…"
                  className="rounded border border-slate-300 px-2 py-1 text-sm"
                  value={addingCategory}
                  onChange={(e) => setAddingCategory(e.target.value)}
                />
                <Button type="submit" disabled={!addingCategory.trim()}>
                  Add
                </Button>
                <Button variant="ghost" type="button" onClick={() => setAddingCategory(null)}>
                  Cancel
                </Button>
              </form>
            )}
          </div>
          <div className="space-y-3">{categoryBlocks}</div>
        </>
      )}

      {overstated && (
        <ConfirmModal
          title="That is more detail than the total you gave"
          cancelLabel="Go back"
          confirmLabel="Continue — use my lines"
          onCancel={() => setOverstated(null)}
          onConfirm={() => {
            const o = overstated;
            setOverstated(null);
            editLines((p) => o.afterStore?.(applyItemizedLine(core, p, o.line, true).plan ?? p) ?? p);
            setJustAdded(o.line.id);
          }}
          body={
            <div className="space-y-2">
              <p className="m-0">
                “{overstated.line.description || 'this expense'}” is itemized out of the “everything not listed
                separately” line, and it is more than that line holds.
              </p>
              <p className="m-0">
                You said you spend {compactDollars(overstated.youSaidMonthly)}/mo. Your listed lines would come to{' '}
                {compactDollars(overstated.listedMonthly)}/mo.
              </p>
              <p className="m-0">
                Continuing takes your lines as the truth and raises the total to match them. Going back leaves both
                alone, so you can lower this line or raise the total yourself.
              </p>
            </div>
          }
        />
      )}
      {catalogOpen && (
        <AddExpenseCatalog
          groups={catalog.groups}
          headerBadge={catalog.headerBadge}
          categoryChoices={choices}
          defaultYear={retireYear + 5}
          onClose={() => setCatalogOpen(false)}
          onSubmit={submitCatalog}
        />
      )}
    </div>
  );
}

function SectionsChooser({
  prefs,
  hasCreditCards,
  hasOptional,
  onChange,
}: {
  prefs: Record<string, boolean>;
  hasCreditCards: boolean;
  hasOptional: boolean;
  onChange: (id: string, on: boolean) => void;
}) {
  return (
    <div className="flex flex-col gap-1" data-training-id="training-budget-sections-button">
      {BUDGET_SECTIONS.map((s) => {
        const available = s.id === 'credit-cards' ? hasCreditCards : s.id === 'optional-ranking' ? hasOptional : true;
        return (
          <label key={s.id} className="flex items-start gap-2 text-xs text-slate-700" title={s.question}>
            <input
              type="checkbox"
              disabled={!available}
              checked={sectionShown(prefs, s.id)}
              onChange={(e) => onChange(s.id, e.target.checked)}
            />
            <span>
              {s.label}
              {s.id === 'optional-ranking' && !available && (
                <span className="block text-slate-400">Appears once at least one line is tagged Discretionary.</span>
              )}
            </span>
          </label>
        );
      })}
    </div>
  );
}

interface MoveProps {
  canMoveUp: boolean;
  canMoveDown: boolean;
  onMoveUp: () => void;
  onMoveDown: () => void;
}

function MoveButtons(p: MoveProps) {
  return (
    <span className="flex gap-0.5" onClick={(e) => e.stopPropagation()}>
      <button
        type="button"
        aria-label="Move up"
        className="rounded px-1 text-xs text-slate-500 hover:bg-slate-200 disabled:opacity-30"
        disabled={!p.canMoveUp}
        onClick={p.onMoveUp}
      >
        ▲
      </button>
      <button
        type="button"
        aria-label="Move down"
        className="rounded px-1 text-xs text-slate-500 hover:bg-slate-200 disabled:opacity-30"
        disabled={!p.canMoveDown}
        onClick={p.onMoveDown}
      >
        ▼
      </button>
    </span>
  );
}

function CategoryHeader({
  name,
  iconName,
  hint,
  total,
  collapsed,
  onToggle,
  extra,
  move,
}: {
  name: ReactNode;
  iconName: string;
  hint?: string;
  total: number;
  collapsed: boolean;
  onToggle: () => void;
  extra?: ReactNode;
  move: MoveProps;
}) {
  return (
    <div className="flex items-center gap-2 border-b border-slate-200 bg-slate-50 px-3 py-2">
      <button
        type="button"
        aria-expanded={!collapsed}
        className="flex min-w-0 flex-1 items-center gap-2 text-left"
        onClick={onToggle}
      >
        <span className="w-3 text-slate-500" aria-hidden>
          {collapsed ? '▸' : '▾'}
        </span>
        <span className="text-slate-500">
          <Icon name={iconName} size={16} />
        </span>
        <span className="min-w-0">
          <span className="block text-sm font-semibold text-slate-800">{name}</span>
          {hint && <span className="block truncate text-xs text-slate-500">{hint}</span>}
        </span>
      </button>
      {extra}
      <span className="font-mono text-sm text-slate-800">{formatDollarsCents(total)}/yr</span>
      <MoveButtons {...move} />
    </div>
  );
}

function CategorySection({
  name,
  lines,
  overview,
  collapsed,
  onToggle,
  onRename,
  children,
  ...move
}: {
  name: string;
  lines: BudgetLineItem[];
  overview: BudgetOverview | null;
  collapsed: boolean;
  onToggle: () => void;
  onRename: (to: string) => void;
  children: ReactNode;
} & MoveProps) {
  const [renaming, setRenaming] = useState<string | null>(null);
  const [notice, setNotice] = useState(false);
  useEffect(() => {
    if (!notice) return;
    const t = setTimeout(() => setNotice(false), 2500);
    return () => clearTimeout(t);
  }, [notice]);
  const meta = categoryMeta(name);
  const editable = name !== 'Miscellaneous' && name !== 'Taxes';
  const count = lines.length;
  const finishRename = (save: boolean) => {
    if (save && renaming !== null) onRename(renaming);
    setRenaming(null);
  };
  const extra = editable ? (
    <span className="flex items-center gap-1 text-xs" onClick={(e) => e.stopPropagation()}>
      {renaming !== null ? (
        <>
          <input
            autoFocus
            aria-label="Category name"
            className="rounded border border-slate-300 px-1 py-0.5 text-xs"
            value={renaming}
            onChange={(e) => setRenaming(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter') finishRename(true);
              if (e.key === 'Escape') finishRename(false);
            }}
          />
          <HoverTip text="Save name">
            <button
              type="button"
              aria-label="Save name"
              className="px-1 text-emerald-700"
              onClick={() => finishRename(true)}
            >
              ✓
            </button>
          </HoverTip>
          <HoverTip text="Cancel">
            <button
              type="button"
              aria-label="Cancel"
              className="px-1 text-slate-500"
              onClick={() => finishRename(false)}
            >
              ✕
            </button>
          </HoverTip>
        </>
      ) : (
        <HoverTip text="Rename this category">
          <button
            type="button"
            aria-label="Rename this category"
            className="rounded p-1 text-slate-400 hover:bg-slate-200 hover:text-slate-700"
            onClick={() => setRenaming(name)}
          >
            <Icon name="edit" size={12} />
          </button>
        </HoverTip>
      )}
      {notice ? (
        <span className="text-amber-700">
          Remove {count} {count === 1 ? 'line' : 'lines'} first
        </span>
      ) : (
        <HoverTip
          text={`Remove all ${count} ${count === 1 ? 'line item' : 'line items'} before removing this category`}
        >
          <button
            type="button"
            className="rounded px-1 text-slate-400 hover:bg-slate-200 hover:text-slate-700"
            onClick={() => setNotice(true)}
          >
            Remove
          </button>
        </HoverTip>
      )}
    </span>
  ) : undefined;
  return (
    <section id={budgetCategoryAnchor(name)} className="overflow-hidden rounded-lg border border-slate-200 bg-white">
      <CategoryHeader
        name={name}
        iconName={categoryIconName(name)}
        hint={name === 'Credit Cards' ? 'Budget allocations and tagged expenses per card' : meta?.hint}
        total={overview?.categories[name]?.annualThisYear ?? 0}
        collapsed={collapsed}
        onToggle={onToggle}
        extra={extra}
        move={move}
      />
      {!collapsed && <div className="space-y-0.5 p-2">{children}</div>}
    </section>
  );
}

function Rollup({
  name,
  overview,
  lines,
  collapsed,
  onToggle,
  ...move
}: {
  name: 'Housing' | 'Vehicle' | 'Medical';
  overview: BudgetOverview;
  lines: BudgetLineItem[];
  collapsed: boolean;
  onToggle: () => void;
} & MoveProps) {
  const linesAll = overview.categories[name]?.annualAll ?? 0;
  const row = (label: ReactNode, value: number, note?: string) => (
    <div className="flex justify-between gap-2 text-sm" key={String(label)}>
      <span className="text-slate-600">
        {label}
        {note && <span className="ml-1 text-xs text-slate-400">{note}</span>}
      </span>
      <span className="font-mono text-slate-800">{compactDollars(value)}/yr</span>
    </div>
  );
  let total: number;
  let body: ReactNode;
  let link: string;
  if (name === 'Housing') {
    const h = overview.housing;
    total = h.totalAnnual + linesAll;
    link = '/housing?from=budget';
    body = (
      <>
        {row('Expenses:', h.expensesAnnual)}
        {h.mortgageAnnual > 0 && row('Mortgage:', h.mortgageAnnual)}
        {h.rentAnnual > 0 && row('Rent:', h.rentAnnual)}
        {linesAll > 0 && row('Other housing lines:', linesAll)}
        {total === 0 && (
          <p className="m-0 text-xs text-slate-500">
            No housing costs entered — add mortgage, property tax, insurance, and utilities on the Housing screen.
          </p>
        )}
      </>
    );
  } else if (name === 'Vehicle') {
    const v = overview.vehicle;
    total = v.totalAnnual + linesAll;
    link = '/vehicle?from=budget';
    body = (
      <>
        {row('Expenses:', v.expensesAnnual)}
        {v.carPaymentsAnnual > 0 && row('Car payments:', v.carPaymentsAnnual)}
        {linesAll > 0 && row('Other vehicle lines:', linesAll)}
        {total === 0 && (
          <p className="m-0 text-xs text-slate-500">
            No vehicle costs entered — add insurance, fuel, and loan payments on the Vehicles screen.
          </p>
        )}
      </>
    );
  } else {
    const m = overview.medical;
    total = m.totalAnnual + linesAll;
    link = '/medical?from=budget';
    body = (
      <>
        {m.premiumsAnnual > 0 && row('Medicare premiums', m.premiumsAnnual)}
        {linesAll > 0 && row('Medical lines', linesAll)}
        {m.ltcNetAnnual > 0 && row('LTC net OOP', m.ltcNetAnnual, '(gross − benefit)')}
        {m.preMedicareOopAnnual > 0 && row('Pre-Medicare OOP', m.preMedicareOopAnnual, '(deductibles/copays)')}
        {m.vaCopayAnnual > 0 && row('VA copay', m.vaCopayAnnual)}
        {m.cobraAnnual > 0 && row('COBRA', m.cobraAnnual)}
        {m.acaPremiumPaidAnnual > 0 && row('ACA premium', m.acaPremiumPaidAnnual, '(after the credit)')}
        <p className="m-0 text-xs text-slate-500">IRMAA surcharges added per year automatically — see Projection</p>
        {total === 0 && (
          <p className="m-0 text-xs text-slate-500">
            No medical costs entered — add Medicare premiums, LTC scenarios, or pre-Medicare coverage on the Medical
            screen.
          </p>
        )}
      </>
    );
  }
  void lines;
  const iconName = name === 'Housing' ? 'map' : name === 'Vehicle' ? 'strategy' : 'care';
  return (
    <section id={budgetCategoryAnchor(name)} className="overflow-hidden rounded-lg border border-slate-200 bg-white">
      <CategoryHeader
        name={name}
        iconName={iconName}
        hint={categoryMeta(name)?.hint}
        total={total}
        collapsed={collapsed}
        onToggle={onToggle}
        extra={
          <BreadcrumbLink to={link} className="text-xs text-emerald-700 underline" onClick={(e) => e.stopPropagation()}>
            Edit on the {name === 'Vehicle' ? 'Vehicles' : name} screen
          </BreadcrumbLink>
        }
        move={move}
      />
      {!collapsed && <div className="space-y-1 p-3">{body}</div>}
    </section>
  );
}

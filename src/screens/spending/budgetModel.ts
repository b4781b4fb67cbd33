// The Budget screen's rules that are not figures: categories (order, collapse, rename,
// add), locked lines, new lines and events, the Add-expense catalogue and the text
// forms of amounts. The figures themselves come from the core (spendingCore.ts).
import type {
  BudgetLineItem,
  ExpenseEntryDepth,
  Frequency,
  OneTimeEvent,
  OneTimeEventCategory,
  Plan,
  Priority,
} from '../../core/generated/plan';
import { BUDGET_CATEGORY_META, BUDGET_TEMPLATE, TEMPLATE_CATEGORY_NAMES } from './budgetTemplate';

export const ONE_TIME_KEY = '__one-time__';
export const ONE_TIME_EVENTS_ANCHOR = 'budget-one-time-events';
export const CASH_WITHDRAWAL_ID = 'sys-cash-withdrawal';
export const CASH_WITHDRAWAL_CATEGORY = 'Miscellaneous';
export const CASH_WITHDRAWAL_DESCRIPTION = 'Bank cash withdrawals';
export const ALT_LOCAL_TAX_ID = 'sys-alternative-local-tax';

export const RESERVED_BUDGET_CATEGORIES: readonly string[] = [
  'Housing',
  'Vehicle',
  'Medical',
  'Taxes',
  ...TEMPLATE_CATEGORY_NAMES,
  'Other',
  'Credit Cards',
];

export const DEFAULT_CATEGORY_ORDER: readonly string[] = [
  'Housing',
  'Vehicle',
  'Medical',
  ...TEMPLATE_CATEGORY_NAMES,
  'Credit Cards',
  'Other',
  ONE_TIME_KEY,
];

export const SPENDING_PRIORITY_LABELS: Record<Priority, string> = {
  Required: 'Essentials',
  Optional: 'Discretionary',
};

/** The two priorities in the order the editors offer them. */
export const SPENDING_PRIORITY_OPTIONS: Array<{ value: Priority; label: string }> = [
  { value: 'Required', label: SPENDING_PRIORITY_LABELS.Required },
  { value: 'Optional', label: SPENDING_PRIORITY_LABELS.Optional },
];

export const ONE_TIME_EVENT_CATEGORIES: ReadonlyArray<{ value: OneTimeEventCategory; label: string }> = [
  { value: 'home-repair', label: 'Home repair' },
  { value: 'vehicle-replacement', label: 'Vehicle replacement' },
  { value: 'medical', label: 'Medical' },
  { value: 'family', label: 'Family' },
  { value: 'travel', label: 'Travel' },
  { value: 'business', label: 'Business' },
  { value: 'other', label: 'Other' },
];

export const MONTH_NAMES = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

const byCodeUnit = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);

/** Every category some line carries. */
export function lineCategories(lines: readonly BudgetLineItem[]): Set<string> {
  return new Set(lines.map((l) => l.category));
}

/** Categories that are neither template nor fixed ones, in code-unit order. */
export function customCategories(lines: readonly BudgetLineItem[]): string[] {
  const fixed = new Set([...RESERVED_BUDGET_CATEGORIES, ONE_TIME_KEY]);
  return [...lineCategories(lines)].filter((c) => !fixed.has(c)).sort(byCodeUnit);
}

/** The categories a line may be filed under: template order, then custom ones, then "Other". */
export function categoryChoices(lines: readonly BudgetLineItem[]): string[] {
  return [...TEMPLATE_CATEGORY_NAMES, ...customCategories(lines), 'Other'];
}

/** The full category order: the stored one, then the defaults and every carried name it lacks. */
export function fullCategoryOrder(stored: readonly string[], lines: readonly BudgetLineItem[]): string[] {
  const out = stored.length > 0 ? [...stored] : [...DEFAULT_CATEGORY_ORDER];
  const seen = new Set(out);
  const carried = [...lineCategories(lines)].filter((c) => !DEFAULT_CATEGORY_ORDER.includes(c)).sort(byCodeUnit);
  for (const name of [...DEFAULT_CATEGORY_ORDER, ...carried]) {
    if (!seen.has(name)) {
      seen.add(name);
      out.push(name);
    }
  }
  return out;
}

/** The order with `name` swapped with its neighbour; unchanged at the ends. */
export function movedCategory(order: readonly string[], name: string, direction: -1 | 1): string[] {
  const i = order.indexOf(name);
  const j = i + direction;
  if (i < 0 || j < 0 || j >= order.length) return [...order];
  const out = [...order];
  [out[i], out[j]] = [out[j], out[i]];
  return out;
}

/** Collapsed unless the list holds "!" + name; a bare name is collapsed too. */
export function isCategoryCollapsed(list: readonly string[], name: string): boolean {
  if (list.includes(name)) return true;
  return !list.includes(`!${name}`);
}

export function toggledCategory(list: readonly string[], name: string): string[] {
  const collapsed = isCategoryCollapsed(list, name);
  const rest = list.filter((e) => e !== name && e !== `!${name}`);
  return [...rest, collapsed ? `!${name}` : name];
}

export function expandedCategory(list: readonly string[], name: string): string[] {
  return isCategoryCollapsed(list, name) ? toggledCategory(list, name) : [...list];
}

export function collapseAll(order: readonly string[]): string[] {
  return [...order];
}

export function expandAll(order: readonly string[]): string[] {
  return order.map((n) => `!${n}`);
}

/** Whether `name` (trimmed) may become a new category or a new name for one. */
export function isFreeCategoryName(name: string, lines: readonly BudgetLineItem[]): boolean {
  const n = name.trim();
  if (!n || n === ONE_TIME_KEY) return false;
  if (RESERVED_BUDGET_CATEGORIES.includes(n)) return false;
  return !lineCategories(lines).has(n);
}

/** The plan with a category renamed in its lines, order and collapsed list; null when refused. */
export function renamedCategory(plan: Plan, from: string, to: string): Plan | null {
  const name = to.trim();
  if (name === from || !isFreeCategoryName(name, plan.budget)) return null;
  const s = plan.settings;
  return {
    ...plan,
    budget: plan.budget.map((l) => (l.category === from ? { ...l, category: name } : l)),
    settings: {
      ...s,
      budgetCategoryOrder: s.budgetCategoryOrder.map((c) => (c === from ? name : c)),
      budgetCollapsedCategories: s.budgetCollapsedCategories.map((c) =>
        c === from ? name : c === `!${from}` ? `!${name}` : c,
      ),
    },
  };
}

/** A random 4-character base-36 tail for new ids. */
function idTail(): string {
  const n = crypto.getRandomValues(new Uint32Array(1))[0];
  return n.toString(36).padStart(4, '0').slice(-4);
}

export function newBudgetLineId(nowMs = Date.now()): string {
  return `bgt-${nowMs}-${idTail()}`;
}

export function newOneTimeEventId(nowMs = Date.now()): string {
  return `ote-${nowMs}-${idTail()}`;
}

/** A line as the screen creates it: monthly, inflating, Required, open-ended. */
export function blankLine(id: string, category: string): BudgetLineItem {
  return {
    id,
    category,
    description: '',
    amount: 0,
    frequency: 'monthly',
    frequencyMultiplier: null,
    weekInterval: null,
    inflationApplies: true,
    priority: 'Required',
    isDebtPayment: false,
    retirementAmount: null,
    startYear: null,
    stopYear: null,
    timing: null,
    schedule: null,
    creditCardId: null,
    paymentMethodId: null,
  };
}

/** Ids of the lines that may not be renamed, removed or given another priority. */
export function lockedBudgetLineIds(lines: readonly BudgetLineItem[]): Set<string> {
  const out = new Set<string>();
  const cash = lines.find(
    (l) => l.category === CASH_WITHDRAWAL_CATEGORY && l.description === CASH_WITHDRAWAL_DESCRIPTION,
  );
  if (cash) out.add(cash.id);
  for (const l of lines) if (l.id === ALT_LOCAL_TAX_ID) out.add(l.id);
  return out;
}

/** Whether anything in the plan is paid in cash and the budget lacks its withdrawal line. */
export function needsCashWithdrawalLine(plan: Plan): boolean {
  const cash = (x: { paymentMethodId?: string | null }) => x.paymentMethodId === 'cash';
  const used =
    plan.budget.some(cash) ||
    plan.homes.some((h) => (h.ongoingCosts ?? []).some(cash)) ||
    plan.vehicleExpenseCategories.some(cash) ||
    plan.vehicles.some(cash);
  if (!used) return false;
  return !plan.budget.some(
    (l) => l.category === CASH_WITHDRAWAL_CATEGORY && l.description === CASH_WITHDRAWAL_DESCRIPTION,
  );
}

export function cashWithdrawalLine(): BudgetLineItem {
  return {
    ...blankLine(CASH_WITHDRAWAL_ID, CASH_WITHDRAWAL_CATEGORY),
    description: CASH_WITHDRAWAL_DESCRIPTION,
    priority: 'Optional',
  };
}

/** The anchor id of a category's section. */
export function budgetCategoryAnchor(name: string): string {
  const slug = name
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '');
  return `budget-cat-${slug}`;
}

export function categoryMeta(name: string): { icon: string; hint: string } | null {
  const t = BUDGET_TEMPLATE.find((c) => c.name === name);
  if (t) return { icon: t.icon, hint: t.hint };
  return BUDGET_CATEGORY_META[name] ?? null;
}

/** The icon set's name for a category's emoji. */
export function categoryIconName(name: string): string {
  const emoji = categoryMeta(name)?.icon;
  switch (emoji) {
    case '🍽️':
      return 'flow';
    case '🏥':
      return 'care';
    case '✈️':
    case '🏠':
    case '🏚️':
      return 'map';
    case '🚗':
      return 'strategy';
    case '🧾':
      return 'data';
    default:
      return 'folder';
  }
}

/** Events by year, the events of one year in plan order. */
export function sortedEvents(events: readonly OneTimeEvent[]): OneTimeEvent[] {
  return events
    .map((e, i) => ({ e, i }))
    .sort((a, b) => a.e.year - b.e.year || a.i - b.i)
    .map((x) => x.e);
}

// ---------------------------------------------------------------------------
// Text forms of amounts

const CENTS = new Intl.NumberFormat('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 });
const WHOLE = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });

/** $1,234.56 */
export function formatDollarsCents(v: number): string {
  const s = CENTS.format(Math.abs(v));
  return v < 0 ? `-$${s}` : `$${s}`;
}

/** $1,235 */
export function formatWholeDollars(v: number): string {
  const s = WHOLE.format(Math.round(Math.abs(v)));
  return v < 0 && Math.round(Math.abs(v)) !== 0 ? `-$${s}` : `$${s}`;
}

/** The short form: $950, $48K, $1.25M. */
export function compactDollars(v: number): string {
  const m = Math.abs(v);
  const sign = v < 0 ? '-' : '';
  if (m >= 1_000_000) return `${sign}$${(m / 1_000_000).toFixed(2)}M`;
  if (m >= 1_000) return `${sign}$${Math.round(m / 1_000)}K`;
  return `${sign}$${WHOLE.format(Math.round(m))}`;
}

/** The catalogue badge form: $1.3K from 1,000 up, else whole dollars. */
export function badgeDollars(v: number): string {
  if (v >= 1000) return `$${(v / 1000).toFixed(1)}K`;
  return `$${WHOLE.format(Math.round(v))}`;
}

export const FREQUENCY_SUFFIX: Partial<Record<Frequency, string>> = {
  daily: '/day',
  weekly: '/wk',
  biWeekly: '/2wk',
  monthly: '/mo',
  semiMonthly: '/2x mo',
  biMonthly: '/2mo',
  quarterly: '/qtr',
  semiAnnual: '/6mo',
  annual: '/yr',
  triAnnual: '/4mo',
};

// ---------------------------------------------------------------------------
// The Add-expense catalogue

export type ChipKind = 'plain' | 'warn' | 'esc';

export type CatalogPreset =
  | {
      kind: 'line';
      category: string;
      description: string;
      frequency: Frequency;
      inflationApplies: boolean;
      priority: Priority;
      presetSummary: string;
    }
  | {
      kind: 'custom';
      category: string;
      frequency: Frequency;
      inflationApplies: boolean;
      priority: Priority;
      presetSummary: string;
    }
  | { kind: 'oneTime'; defaultCategory: OneTimeEventCategory; presetSummary: string };

export interface CatalogTile {
  id: string;
  label: string;
  icon: string;
  hint?: string;
  badge?: string;
  chips: Array<{ text: string; kind: ChipKind }>;
  preset?: CatalogPreset;
  redirect?: { route?: string };
  search: string;
}

export interface CatalogGroup {
  label: string;
  hint?: string;
  tiles: CatalogTile[];
}

export function buildBudgetCatalog(plan: Plan): { groups: CatalogGroup[]; headerBadge: string } {
  const groups: CatalogGroup[] = [];
  let present = 0;
  let total = 0;
  for (const cat of BUDGET_TEMPLATE) {
    let presentHere = 0;
    const tiles: CatalogTile[] = cat.lines.map((t) => {
      const matches = plan.budget.filter((l) => l.category === cat.name && l.description === t.description);
      if (matches.length > 0) presentHere++;
      const essential = t.priority === 'Required';
      let badge: string | undefined;
      if (matches.length === 1)
        badge = `✓ ${badgeDollars(matches[0].amount)}${FREQUENCY_SUFFIX[matches[0].frequency] ?? ''}`;
      else if (matches.length > 1) badge = `✓ ${matches.length} added`;
      return {
        id: `${cat.name}:${t.description}`,
        label: t.description,
        icon: cat.icon,
        badge,
        chips: [
          { text: essential ? 'Essential' : 'Optional', kind: essential ? 'plain' : 'warn' },
          { text: t.inflationApplies ? 'Inflates' : 'No inflation', kind: 'esc' },
        ],
        preset: {
          kind: 'line',
          category: cat.name,
          description: t.description,
          frequency: t.frequency,
          inflationApplies: t.inflationApplies,
          priority: t.priority,
          presetSummary: `${cat.name} · ${essential ? 'Essential' : 'Optional'} · ${
            t.inflationApplies ? 'grows with inflation' : 'flat, no inflation'
          }`,
        },
        search: `${cat.name} ${t.description}`,
      };
    });
    present += presentHere;
    total += cat.lines.length;
    groups.push({ label: `${cat.name} — ${presentHere} of ${cat.lines.length} ✓`, hint: cat.hint, tiles });
  }
  groups.push({
    label: 'One-time costs',
    tiles: [
      {
        id: 'one-time-cost',
        label: 'Roof / wedding / big one-off',
        icon: '🏚️',
        hint: 'A single-year cost — roof, wedding, vehicle replacement. Lands in One-time events with its own year, and optionally a month.',
        chips: [{ text: 'Pick the year', kind: 'plain' }],
        preset: {
          kind: 'oneTime',
          defaultCategory: 'home-repair',
          presetSummary:
            "One-time events · today's-dollar amount, inflated to the event year unless you turn that off on the row",
        },
        search: 'roof wedding vehicle replacement one time big expense repair',
      },
    ],
  });
  groups.push({
    label: 'Something else',
    tiles: [
      {
        id: 'custom-expense',
        label: 'Something else…',
        icon: '✏️',
        hint: "A line the catalog doesn't have. Pick the category, name it, and set the amount.",
        chips: [{ text: 'You choose the category', kind: 'plain' }],
        preset: {
          kind: 'custom',
          category: 'Miscellaneous',
          frequency: 'monthly',
          inflationApplies: true,
          priority: 'Required',
          presetSummary: 'You name it and pick the category — everything else defaults the same as a template line',
        },
        search: 'custom other something else new line',
      },
    ],
  });
  groups.push({
    label: 'Modeled elsewhere — where this actually goes',
    tiles: [
      {
        id: 'redirect-medical',
        label: 'Health & Medicare premiums',
        icon: '🏥',
        hint: 'Enter on Medical — Part B/D, supplemental, and the SS-check withholding it drives all live there.',
        chips: [],
        redirect: { route: '/medical' },
        search: 'medicare premium part b part d medigap supplemental insurance health',
      },
      {
        id: 'redirect-housing',
        label: 'Mortgage / property tax / home insurance',
        icon: '🏠',
        hint: 'Enter on Housing — mortgage amortization and payoff are modeled there.',
        chips: [],
        redirect: { route: '/housing' },
        search: 'mortgage property tax home insurance hoa rent house',
      },
      {
        id: 'redirect-vehicle',
        label: 'Car payment & operating costs',
        icon: '🚗',
        hint: 'Enter on Vehicle — loans, depreciation, and running costs live there.',
        chips: [],
        redirect: { route: '/vehicle' },
        search: 'car payment auto loan fuel gas insurance vehicle maintenance',
      },
      {
        id: 'redirect-income-tax',
        label: 'Income taxes',
        icon: '🧾',
        hint: 'Computed by the engine from your plan — nothing to enter here.',
        chips: [],
        redirect: {},
        search: 'income tax federal state withholding',
      },
    ],
  });
  return { groups, headerBadge: `${present} of ${total} common lines budgeted` };
}

/** Tiles whose label, hint or search words hold the lower-cased search text. */
export function filterCatalog(groups: readonly CatalogGroup[], text: string): CatalogGroup[] {
  const q = text.trim().toLowerCase();
  if (!q) return [...groups];
  return groups
    .map((g) => ({
      ...g,
      tiles: g.tiles.filter((t) => `${t.label} ${t.hint ?? ''} ${t.search}`.toLowerCase().includes(q)),
    }))
    .filter((g) => g.tiles.length > 0);
}

export const CATALOG_FREQUENCIES: ReadonlyArray<{ value: Frequency; label: string }> = [
  { value: 'monthly', label: 'Monthly' },
  { value: 'annual', label: 'Annual' },
  { value: 'quarterly', label: 'Quarterly' },
  { value: 'semiAnnual', label: 'Twice a year' },
  { value: 'biWeekly', label: 'Every 2 weeks' },
  { value: 'weekly', label: 'Weekly' },
];

// ---------------------------------------------------------------------------
// Detail levels and optional sections

export const BUDGET_DEPTHS: ReadonlyArray<{ id: ExpenseEntryDepth; label: string }> = [
  { id: 'total', label: 'One total (classify next)' },
  { id: 'split', label: 'Required + optional' },
  { id: 'owed', label: 'Plus what is owed' },
  { id: 'lines', label: 'Line by line' },
];

export interface BudgetSection {
  id: string;
  label: string;
  question: string;
  hiddenUntilChosen: boolean;
}

export const BUDGET_SECTIONS: readonly BudgetSection[] = [
  {
    id: 'housing',
    label: 'Housing category',
    question: 'Do you want to show the housing cost roll-up from the Housing screen?',
    hiddenUntilChosen: true,
  },
  {
    id: 'vehicle',
    label: 'Vehicle category',
    question: 'Do you want to show the vehicle cost roll-up from the Vehicles screen?',
    hiddenUntilChosen: true,
  },
  {
    id: 'medical',
    label: 'Medical category',
    question: 'Do you want to show the medical premium roll-up from the Medical screen?',
    hiddenUntilChosen: true,
  },
  {
    id: 'credit-cards',
    label: 'Credit Cards category',
    question: 'Do you want to show the credit cards section?',
    hiddenUntilChosen: true,
  },
  {
    id: 'spending-shape',
    label: 'Retirement Spending Shape',
    question: 'Do you want to show the go-go / slow-go / no-go spending curve?',
    hiddenUntilChosen: false,
  },
  {
    id: 'optional-ranking',
    label: 'Biggest optional expenses',
    question: 'Do you want to show your largest Discretionary-tagged lines?',
    hiddenUntilChosen: false,
  },
  {
    id: 'inflation-mode',
    label: 'Inflation Mode',
    question: 'Do you want to show the all-lines-vs-per-line inflation setting?',
    hiddenUntilChosen: false,
  },
];

/** Whether an optional section shows: the user's choice, else shown unless hidden until chosen. */
export function sectionShown(prefs: Readonly<Record<string, boolean>>, id: string): boolean {
  if (id in prefs) return prefs[id];
  return !(BUDGET_SECTIONS.find((s) => s.id === id)?.hiddenUntilChosen ?? false);
}

// ---------------------------------------------------------------------------
// Credit cards

/** Card ids in the user's order: stored ids that still exist, then the rest in plan order. */
export function creditCardOrder(stored: readonly string[], cardIds: readonly string[]): string[] {
  const known = new Set(cardIds);
  const kept = stored.filter((id) => known.has(id));
  return [...kept, ...cardIds.filter((id) => !kept.includes(id))];
}

/** The "Credit Cards" lines grouped by the card that pays them; the rest are unassigned. */
export function creditCardGroups(
  lines: readonly BudgetLineItem[],
  order: readonly string[],
): { groups: Array<{ cardId: string; lines: BudgetLineItem[] }>; unassigned: BudgetLineItem[] } {
  const cardLines = lines.filter((l) => l.category === 'Credit Cards');
  const groups = order.map((cardId) => ({
    cardId,
    lines: cardLines.filter((l) => l.paymentMethodId === `card:${cardId}`),
  }));
  const assigned = new Set(groups.flatMap((g) => g.lines.map((l) => l.id)));
  return { groups, unassigned: cardLines.filter((l) => !assigned.has(l.id)) };
}

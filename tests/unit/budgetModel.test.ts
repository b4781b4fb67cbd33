import { describe, expect, it } from 'vitest';
import type { BudgetLineItem, Plan } from '../../src/core/generated/plan';
import {
  blankLine,
  buildBudgetCatalog,
  categoryChoices,
  compactDollars,
  creditCardGroups,
  creditCardOrder,
  filterCatalog,
  fullCategoryOrder,
  isCategoryCollapsed,
  lockedBudgetLineIds,
  movedCategory,
  needsCashWithdrawalLine,
  renamedCategory,
  sortedEvents,
  toggledCategory,
} from '../../src/screens/spending/budgetModel';
import { timingFields } from '../../src/screens/spending/timing';

function line(id: string, category: string, patch: Partial<BudgetLineItem> = {}): BudgetLineItem {
  return { ...blankLine(id, category), ...patch };
}

// Only the parts of a plan these rules read.
function planWith(budget: BudgetLineItem[], settings: Partial<Plan['settings']> = {}): Plan {
  return {
    budget,
    homes: [],
    vehicles: [],
    vehicleExpenseCategories: [],
    oneTimeEvents: [],
    settings: { budgetCategoryOrder: [], budgetCollapsedCategories: [], ...settings },
  } as unknown as Plan;
}

describe('category order', () => {
  it('appends custom categories after the defaults and swaps with the hidden neighbour', () => {
    const order = fullCategoryOrder([], [line('a', 'Boat')]);
    expect(order.slice(-4)).toEqual(['Credit Cards', 'Other', '__one-time__', 'Boat']);
    expect(movedCategory(order, 'Boat', -1).slice(-2)).toEqual(['Boat', '__one-time__']);
    // The ends do not move.
    expect(movedCategory(order, 'Boat', 1)).toEqual(order);
    expect(movedCategory(order, 'Housing', -1)).toEqual(order);
  });

  it('keeps a stored order and adds what it lacks', () => {
    const order = fullCategoryOrder(['Food', 'Housing'], [line('a', 'Taxes'), line('b', 'Boat')]);
    expect(order.slice(0, 3)).toEqual(['Food', 'Housing', 'Vehicle']);
    expect(order.slice(-2)).toEqual(['Boat', 'Taxes']);
    expect(new Set(order).size).toBe(order.length);
  });

  it('offers template, custom and Other, never the fixed categories', () => {
    const choices = categoryChoices([line('a', 'Zoo'), line('b', 'Boat'), line('c', 'Housing')]);
    expect(choices.slice(9)).toEqual(['Boat', 'Zoo', 'Other']);
    expect(choices).not.toContain('Housing');
  });
});

describe('collapsed state', () => {
  it('is collapsed until opened and toggles between name and !name', () => {
    expect(isCategoryCollapsed([], 'Food')).toBe(true);
    const opened = toggledCategory([], 'Food');
    expect(opened).toEqual(['!Food']);
    expect(isCategoryCollapsed(opened, 'Food')).toBe(false);
    expect(toggledCategory(opened, 'Food')).toEqual(['Food']);
  });
});

describe('renaming a category', () => {
  const base = planWith([line('a', 'Food'), line('b', 'Food'), line('c', 'Boat')], {
    budgetCategoryOrder: ['Food', 'Boat'],
    budgetCollapsedCategories: ['!Food'],
  });

  it.each(['Other', 'Taxes', 'Health', 'Boat', '  ', 'Food'])('refuses %j', (to) => {
    expect(renamedCategory(base, 'Food', to)).toBeNull();
  });

  it('moves every line and keeps the place and the open state', () => {
    const next = renamedCategory(base, 'Food', '  Groceries & dining ')!;
    expect(next.budget.map((l) => l.category)).toEqual(['Groceries & dining', 'Groceries & dining', 'Boat']);
    expect(next.settings.budgetCategoryOrder).toEqual(['Groceries & dining', 'Boat']);
    expect(next.settings.budgetCollapsedCategories).toEqual(['!Groceries & dining']);
  });
});

describe('locked lines and the cash-withdrawal line', () => {
  it('locks the first cash-withdrawal line whatever its id, and the local-tax line', () => {
    const lines = [
      line('x1', 'Miscellaneous', { description: 'Bank cash withdrawals' }),
      line('x2', 'Miscellaneous', { description: 'Bank cash withdrawals' }),
      line('sys-alternative-local-tax', 'Taxes'),
      line('x3', 'Food', { description: 'Bank cash withdrawals' }),
    ];
    expect([...lockedBudgetLineIds(lines)].sort()).toEqual(['sys-alternative-local-tax', 'x1']);
  });

  it('is needed when anything is paid in cash and the line is missing', () => {
    const vehiclePaidInCash = planWith([]);
    (vehiclePaidInCash as unknown as { vehicles: unknown[] }).vehicles = [{ paymentMethodId: 'cash' }];
    expect(needsCashWithdrawalLine(vehiclePaidInCash)).toBe(true);
    expect(needsCashWithdrawalLine(planWith([]))).toBe(false);
    const withLine = planWith([
      line('a', 'Food', { paymentMethodId: 'cash' }),
      line('b', 'Miscellaneous', { description: 'Bank cash withdrawals' }),
    ]);
    expect(needsCashWithdrawalLine(withLine)).toBe(false);
  });
});

describe('the Add-expense catalogue', () => {
  it('marks present template lines by category and description', () => {
    const one = buildBudgetCatalog(planWith([line('a', 'Food', { description: 'Groceries', amount: 600 })]));
    const food = one.groups.find((g) => g.label.startsWith('Food'))!;
    expect(food.label).toBe('Food — 1 of 5 ✓');
    expect(food.tiles[0].badge).toBe('✓ $600/mo');
    expect(one.headerBadge).toBe('1 of 78 common lines budgeted');

    const two = buildBudgetCatalog(
      planWith([
        line('a', 'Food', { description: 'Groceries', amount: 600 }),
        line('b', 'Food', { description: 'Groceries', amount: 1250, frequency: 'annual' }),
      ]),
    );
    expect(two.groups.find((g) => g.label.startsWith('Food'))!.tiles[0].badge).toBe('✓ 2 added');

    const elsewhere = buildBudgetCatalog(planWith([line('a', 'Travel', { description: 'Groceries' })]));
    expect(elsewhere.groups.find((g) => g.label.startsWith('Food'))!.label).toBe('Food — 0 of 5 ✓');
  });

  it('finds only the one-time tile for "roof"', () => {
    const { groups } = buildBudgetCatalog(planWith([]));
    const found = filterCatalog(groups, 'Roof');
    expect(found.flatMap((g) => g.tiles.map((t) => t.id))).toEqual(['one-time-cost']);
    expect(filterCatalog(groups, 'zzzz')).toEqual([]);
  });
});

describe('one-time events order', () => {
  it('sorts by year and keeps plan order within a year', () => {
    const ev = (id: string, year: number) => ({ id, year }) as Plan['oneTimeEvents'][number];
    expect(sortedEvents([ev('a', 2031), ev('b', 2029), ev('c', 2031)]).map((e) => e.id)).toEqual(['b', 'a', 'c']);
  });
});

describe('payment timing fields', () => {
  it.each([
    ['monthly', { kind: 'nthWeekday', week: 'last', weekday: 5 }, { mode: 'nthWeekday', week: 'last', weekday: 5 }],
    ['monthly', { kind: 'dayOfMonth', day: 15, month: null }, { mode: 'monthly', day: 15 }],
    ['weekly', { kind: 'dayOfMonth', day: 15, month: null }, { mode: 'weekday', weekday: null }],
    ['annual', { kind: 'dayOfMonth', day: 10, month: 3 }, { mode: 'dayAndMonth', day: 10, month: 3 }],
    ['annual', { kind: 'weekday', weekday: 2 }, { mode: 'dayAndMonth', day: null, month: null }],
  ] as const)('%s with %j', (frequency, timing, expected) => {
    expect(timingFields(frequency, timing as never)).toMatchObject(expected);
  });
});

describe('amount forms', () => {
  it.each([
    [950, '$950'],
    [1273.08, '$1K'],
    [48000, '$48K'],
    [1_250_000, '$1.25M'],
  ])('%d → %s', (v, text) => expect(compactDollars(v)).toBe(text));
});

describe('credit card groups', () => {
  it('orders cards as stored, then the rest, and keeps lines of a removed card apart', () => {
    expect(creditCardOrder(['c2', 'gone'], ['c1', 'c2', 'c3'])).toEqual(['c2', 'c1', 'c3']);
    const lines = [
      line('a', 'Credit Cards', { paymentMethodId: 'card:c1' }),
      line('b', 'Credit Cards', { paymentMethodId: 'card:gone' }),
      line('c', 'Food', { paymentMethodId: 'card:c1' }),
    ];
    const { groups, unassigned } = creditCardGroups(lines, ['c1', 'c2']);
    expect(groups.map((g) => g.lines.map((l) => l.id))).toEqual([['a'], []]);
    expect(unassigned.map((l) => l.id)).toEqual(['b']);
  });
});

// The "Credit Cards" category: its lines grouped by the card that pays them, each card
// with its yearly total, an add button and its own place in the order.
import type { ReactNode } from 'react';
import type { BudgetLineItem, Plan } from '../../core/generated/plan';
import {
  blankLine,
  budgetCategoryAnchor,
  creditCardGroups,
  creditCardOrder,
  formatDollarsCents,
  movedCategory,
  newBudgetLineId,
} from './budgetModel';
import type { BudgetOverview } from './spendingCore';

export function CreditCardsSection({
  plan,
  overview,
  header,
  collapsed,
  renderLine,
  onAddLine,
  onOrder,
}: {
  plan: Plan;
  overview: BudgetOverview | null;
  header: ReactNode;
  collapsed: boolean;
  renderLine: (line: BudgetLineItem) => ReactNode;
  onAddLine: (line: BudgetLineItem) => void;
  onOrder: (order: string[]) => void;
}) {
  const cards = plan.accounts.cards;
  const order = creditCardOrder(
    plan.settings.budgetCreditCardOrder,
    cards.map((c) => c.id),
  );
  const { groups, unassigned } = creditCardGroups(plan.budget, order);
  const total = (lines: BudgetLineItem[]) => lines.reduce((s, l) => s + (overview?.lines[l.id]?.annual ?? 0), 0);
  return (
    <section
      id={budgetCategoryAnchor('Credit Cards')}
      className="overflow-hidden rounded-lg border border-slate-200 bg-white"
    >
      {header}
      {!collapsed && (
        <div className="space-y-3 p-2">
          {groups.map(({ cardId, lines }, i) => {
            const card = cards.find((c) => c.id === cardId)!;
            return (
              <div key={cardId} className="rounded-md border border-slate-200">
                <div className="flex items-center gap-2 bg-slate-50 px-2 py-1 text-sm">
                  <span className="font-semibold text-slate-800">{card.name || 'Card'}</span>
                  {card.displayLast4 && <span className="text-xs text-slate-500">····{card.displayLast4}</span>}
                  {card.who && <span className="text-xs text-slate-500">({card.who})</span>}
                  <span className="flex-1" />
                  <span className="font-mono text-xs">{formatDollarsCents(total(lines))}/yr</span>
                  <button
                    type="button"
                    className="text-xs text-emerald-700 underline"
                    onClick={() =>
                      onAddLine({ ...blankLine(newBudgetLineId(), 'Credit Cards'), paymentMethodId: `card:${cardId}` })
                    }
                  >
                    + Add line
                  </button>
                  <button
                    type="button"
                    title="Move card up"
                    aria-label="Move card up"
                    disabled={i === 0}
                    className="px-1 text-xs text-slate-500 disabled:opacity-30"
                    onClick={() => onOrder(movedCategory(order, cardId, -1))}
                  >
                    ▲
                  </button>
                  <button
                    type="button"
                    title="Move card down"
                    aria-label="Move card down"
                    disabled={i === groups.length - 1}
                    className="px-1 text-xs text-slate-500 disabled:opacity-30"
                    onClick={() => onOrder(movedCategory(order, cardId, 1))}
                  >
                    ▼
                  </button>
                </div>
                <div className="p-1">
                  {lines.length === 0 ? (
                    <p className="m-0 px-2 py-1 text-xs text-slate-500">
                      No items — add a line to budget discretionary spending on this card.
                    </p>
                  ) : (
                    lines.map(renderLine)
                  )}
                </div>
              </div>
            );
          })}
          {unassigned.length > 0 && (
            <div className="rounded-md border border-amber-300 bg-amber-50">
              <div className="flex items-center px-2 py-1 text-sm text-amber-900">
                <span className="flex-1 font-semibold">Unassigned lines (card no longer defined)</span>
                <span className="font-mono text-xs">{formatDollarsCents(total(unassigned))}/yr</span>
              </div>
              <div className="p-1">{unassigned.map(renderLine)}</div>
            </div>
          )}
          <p className="m-0 px-1 text-xs text-slate-500">
            Expenses tagged to this card from Housing, Medical, Vehicle, and Budget are included in the payment total on
            the Accounts screen.
          </p>
        </div>
      )}
    </section>
  );
}

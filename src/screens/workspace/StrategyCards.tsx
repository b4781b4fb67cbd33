// The strategy cards: one per kind of decision that shapes a plan, each with its
// status for this plan, its workrooms and the way into the first of them.
import { Link } from 'react-router';
import type { Feature } from '../../app/featureCatalog';
import type { Plan } from '../../core/plan';
import type { SimulationResult } from '../../core/generated/projection';
import { isBuiltAddress } from '../practice/built';
import { STRATEGY_CARDS, strategyCardStatus, type StrategyCardId } from './roomFigures';

export function StrategyCards({
  features,
  plan,
  result,
  exclude = [],
}: {
  features: readonly Feature[];
  plan: Plan;
  result: SimulationResult | null;
  exclude?: readonly StrategyCardId[];
}) {
  const byId = new Map(features.map((f) => [f.id, f]));
  return (
    <div className="grid gap-3 sm:grid-cols-2 xl:grid-cols-3" data-testid="strategy-cards">
      {STRATEGY_CARDS.filter((c) => !exclude.includes(c.id)).map((card) => {
        const status = strategyCardStatus(card.id, plan, result !== null);
        // Only screens this build draws are linked.
        const linked = card.features
          .map((id) => byId.get(id))
          .filter((f): f is Feature => !!f?.to && isBuiltAddress(f.to));
        const primary = byId.get(card.primary)?.to;
        const open = primary && isBuiltAddress(primary) ? primary : '/agency/plan';
        return (
          <article
            key={card.id}
            aria-label={card.title}
            className="flex flex-col gap-2 rounded-lg border border-slate-200 bg-white p-4"
          >
            <div className="flex items-start justify-between gap-2">
              <h3 className="m-0 text-sm font-semibold text-slate-900">{card.title}</h3>
              <span
                className={`flex-none rounded-full px-2 py-0.5 text-[11px] font-medium ${
                  status === 'Scenario ready' || status.startsWith('Ready')
                    ? 'bg-emerald-50 text-emerald-800'
                    : 'bg-amber-50 text-amber-800'
                }`}
              >
                {status}
              </span>
            </div>
            <p className="m-0 text-sm font-medium text-slate-700">{card.question}</p>
            <p className="m-0 text-xs text-slate-500">{card.description}</p>
            {linked.length > 0 && (
              <ul className="m-0 flex list-none flex-wrap gap-x-3 gap-y-1 p-0 text-xs">
                {linked.map((f) => (
                  <li key={f.id}>
                    <Link to={f.to ?? '/agency/plan'} className="text-blue-600 hover:underline">
                      {f.name}
                    </Link>
                  </li>
                ))}
              </ul>
            )}
            <Link to={open} className="mt-auto text-sm font-semibold text-blue-600 hover:underline">
              {card.action ?? 'Open workroom'} →
            </Link>
          </article>
        );
      })}
    </div>
  );
}

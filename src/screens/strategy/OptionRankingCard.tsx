// The options of one decision as a row of cards: each option's own all-in tax cost,
// its sustainable spending when known, who it suits and the effort it asks for. It
// picks no winner; the core grades whether the cost differences matter at all and
// refuses, with a sentence, a set of more than six options.
import { HoverTip, Icon } from '../../components';
import { buildOptionRanking, type RankingOption } from '../../core/timing';
import { JargonText } from '../../help/glossary';
import { useCore } from '../../state/core';
import { formatCurrency } from '../results/format';

export function OptionRankingCard({ options, question }: { options: RankingOption[]; question?: string }) {
  const core = useCore();
  const ranking = buildOptionRanking(core, options);
  if (!ranking) return null;
  if (ranking.refusal)
    return (
      <p className="m-0 text-sm text-amber-800" role="status" data-testid="option-ranking-refusal">
        {ranking.refusal}
      </p>
    );
  const columns = ranking.options.length === 2 ? 'sm:grid-cols-2' : 'sm:grid-cols-2 lg:grid-cols-3';
  return (
    <div className="space-y-2" data-training-id="training-option-ranking" data-testid="option-ranking">
      {question && (
        <p className="m-0 text-sm font-medium text-slate-800">
          <JargonText>{question}</JargonText>
        </p>
      )}
      {ranking.materialityNote && (
        <p className={`m-0 text-sm text-slate-700 ${ranking.materiality === 'noise' ? 'font-semibold' : ''}`}>
          {ranking.materialityNote}
        </p>
      )}
      <div className={`grid gap-3 ${columns}`}>
        {ranking.options.map((o) => (
          <div key={o.key} className="rounded-lg border border-slate-200 bg-white p-3">
            <div className="text-xs text-slate-500">{o.optionLabel}</div>
            <div className="font-semibold text-slate-800">{o.label}</div>
            <dl className="mt-2 space-y-1.5 text-sm">
              <div>
                <dt className="flex items-center gap-1 text-xs text-slate-500">
                  Cost
                  <HoverTip text="Income tax plus IRMAA surcharges, less any ACA premium credit — this option's own total, not a difference from the other option.">
                    <Icon name="info" size={12} />
                  </HoverTip>
                </dt>
                <dd className="m-0 tabular-nums">{formatCurrency(o.cost.totalCost)}</dd>
              </div>
              {o.cost.monthlySpending !== null && (
                <div>
                  <dt className="text-xs text-slate-500">Sustainable spending</dt>
                  <dd className="m-0 tabular-nums">{formatCurrency(o.cost.monthlySpending)}/mo</dd>
                </div>
              )}
              {o.fit && (
                <div>
                  <dt className="text-xs text-slate-500">Best for</dt>
                  <dd className="m-0">{o.fit}</dd>
                </div>
              )}
              <div>
                <dt className="text-xs text-slate-500">Time / effort</dt>
                <dd className="m-0">
                  {o.effortLabel}
                  {o.effortNote && <div className="text-xs text-slate-500">{o.effortNote}</div>}
                </dd>
              </div>
            </dl>
          </div>
        ))}
      </div>
    </div>
  );
}

// Rows of a breakdown: label left, figure right in a fixed-width face; totals ruled.
import type { BreakdownBlock } from './yearBreakdown';

export function BreakdownView({ blocks }: { blocks: BreakdownBlock[] }) {
  return (
    <div className="space-y-3 text-sm text-slate-700">
      {blocks.map((b, i) => (
        <div
          key={i}
          className={b.card ? 'rounded-md border border-slate-200 bg-slate-50 p-2' : undefined}
          data-testid={b.card ? 'breakdown-card' : undefined}
        >
          {b.heading && (
            <h3 className="m-0 mb-1 text-xs font-semibold uppercase tracking-wide text-slate-500">{b.heading}</h3>
          )}
          {b.text && (
            <p
              className={`m-0 mb-1 ${b.notice === 'red' ? 'rounded border border-red-200 bg-red-50 p-2 text-red-800' : b.notice === 'amber' ? 'rounded border border-amber-200 bg-amber-50 p-2 text-amber-900' : ''}`}
            >
              {b.text}
            </p>
          )}
          {b.rows && (
            <div className={b.scroll ? 'max-h-56 overflow-y-auto pr-1' : ''}>
              {b.rows.map((r, j) => (
                <div
                  key={j}
                  className={`flex justify-between gap-4 py-0.5 ${r.total ? 'mt-1 border-t border-slate-300 pt-1 font-semibold text-slate-900' : ''} ${r.subtle ? 'text-slate-400' : ''} ${r.indent ? 'pl-4 text-xs' : ''}`}
                >
                  <span>{r.label}</span>
                  <span className="font-mono tabular-nums">{r.value}</span>
                </div>
              ))}
            </div>
          )}
        </div>
      ))}
    </div>
  );
}

// One headline figure as a tile: a small-capitals label, the value large and bold, and
// an optional line beneath. With `onClick` the whole tile is a button.
import type { KeyboardEvent } from 'react';
import { HoverTip } from './HoverTip';

/** Enter and Space activate a clickable tile; neither scrolls the page nor submits a form. */
export function activateOnKey(e: Pick<KeyboardEvent, 'key' | 'preventDefault'>, onClick: () => void): void {
  if (e.key !== 'Enter' && e.key !== ' ') return;
  e.preventDefault();
  onClick();
}

export function MetricTile({
  label,
  value,
  sub,
  color = '#1e293b',
  onClick,
  tip,
}: {
  label: string;
  value: string;
  sub?: string;
  color?: string;
  onClick?: () => void;
  tip?: string;
}) {
  const body = (
    <>
      <div className="text-[0.7rem] font-semibold uppercase tracking-wide text-slate-500">
        {label}
        {tip && (
          <span className="ml-1 font-normal" aria-hidden="true">
            ⓘ
          </span>
        )}
      </div>
      <div className="mt-1 text-2xl font-bold tabular-nums" style={{ color }}>
        {value}
      </div>
      {sub && <div className="mt-0.5 text-xs text-slate-500">{sub}</div>}
    </>
  );
  const base = 'block w-full rounded-lg border border-slate-200 bg-white p-3 text-left';
  const tile = onClick ? (
    <div
      role="button"
      tabIndex={0}
      className={`${base} cursor-pointer transition-shadow hover:-translate-y-px hover:shadow-md focus-visible:outline-2 focus-visible:outline-teal-600`}
      onClick={onClick}
      onKeyDown={(e) => activateOnKey(e, onClick)}
      data-testid="metric-tile"
    >
      {body}
    </div>
  ) : (
    <div className={base} data-testid="metric-tile">
      {body}
    </div>
  );
  return tip ? (
    <HoverTip text={tip} className="block">
      {tile}
    </HoverTip>
  ) : (
    tile
  );
}

// One collapsible card of the Firm & Practice screen, with its readiness chip.
import { useState, type ReactNode } from 'react';
import type { StepState } from './setup';

function Chip({ state }: { state: StepState }) {
  const [text, tone] =
    state === 'done'
      ? ['✓ Set', 'bg-emerald-100 text-emerald-900']
      : state === 'optional'
        ? ['Optional', 'bg-slate-100 text-slate-700']
        : ['Still to do', 'bg-amber-100 text-amber-900'];
  return <span className={`rounded-full px-2 py-0.5 text-[11px] font-medium ${tone}`}>{text}</span>;
}

/**
 * `open` is where the card starts, and it follows its step (a step done closes it) until
 * the adviser opens or closes the card or works in it; from then on it stays as they left it.
 */
export function SetupCard(p: {
  id: string;
  title: string;
  hint: string;
  state?: StepState;
  open: boolean;
  children: ReactNode;
}) {
  const [pinned, setPinned] = useState<boolean | null>(null);
  const open = pinned ?? p.open;
  return (
    <details
      className="rounded-lg border border-slate-200 bg-white"
      open={open}
      onToggle={(e) => {
        if (e.currentTarget.open !== open) setPinned(e.currentTarget.open);
      }}
      onFocusCapture={() => {
        if (pinned === null) setPinned(open);
      }}
      data-section={`practice-${p.id}`}
      aria-label={p.title}
    >
      <summary className="flex cursor-pointer items-center gap-2 px-4 py-3">
        <span className="font-semibold text-slate-900">{p.title}</span>
        {p.state && <Chip state={p.state} />}
        <span className="ml-auto text-xs text-slate-500">{p.hint}</span>
      </summary>
      <div className="flex flex-col gap-2 border-t border-slate-100 px-4 py-3 text-sm text-slate-700">{p.children}</div>
    </details>
  );
}

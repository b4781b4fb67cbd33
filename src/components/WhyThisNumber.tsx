// "Why this number?": a small link beside a figure that opens the limitations-register
// entry explaining how the figure is computed. Draws nothing for an unknown or
// superseded entry.
import { useId, useState } from 'react';
import { currentLimitation, LIMITATION_KIND_LABELS, type ModelLimitation } from '../refdata/limitations';
import { BreadcrumbLink } from './ScreenKit';

export function WhyThisNumber({
  id,
  label = 'Why this number?',
  onToggle,
}: {
  id: string;
  label?: string;
  onToggle?: (open: boolean) => void;
}) {
  const [open, setOpen] = useState(false);
  const panelId = useId();
  const entry = currentLimitation(id);
  if (!entry) return null;
  const toggle = () => {
    setOpen(!open);
    onToggle?.(!open);
  };
  return (
    <span className="inline-block align-baseline">
      <button
        type="button"
        aria-expanded={open}
        aria-controls={panelId}
        onClick={toggle}
        className="cursor-pointer border-0 bg-transparent p-0 text-xs text-slate-500 underline decoration-dotted hover:text-slate-700"
      >
        {label}
      </button>
      {open && <WhyThisNumberPanel id={panelId} entry={entry} />}
    </span>
  );
}

/** The entry's kind, title and what the app does, its alternative and reasons when it has them. */
export function WhyThisNumberPanel({ id, entry }: { id?: string; entry: ModelLimitation }) {
  const moves = entry.effect.direction !== 'none';
  return (
    <span
      id={id}
      className="mt-1 block max-w-prose rounded border border-slate-200 bg-slate-50 p-2 text-xs text-slate-700"
    >
      <span className="block text-[0.65rem] font-semibold uppercase tracking-wide text-slate-500">
        {LIMITATION_KIND_LABELS[entry.kind]}
      </span>
      <strong className="block">{entry.title}</strong>
      <span className="mt-1 block">{entry.whatTheAppDoes}</span>
      {entry.alternative && (
        <span className="mt-1 block">
          <em>The alternative:</em> {entry.alternative}
        </span>
      )}
      {entry.whyThisOne && (
        <span className="mt-1 block">
          <em>Why this one:</em> {entry.whyThisOne}
        </span>
      )}
      {moves && <span className="mt-1 block">Matters when {entry.effect.materialWhen}.</span>}
      <BreadcrumbLink to="/validation" className="mt-1 inline-block text-sky-700">
        How this app models your plan →
      </BreadcrumbLink>
    </span>
  );
}

// One capability on a hub: its name, what it is for, whether the open plan is ready
// for it and the way to open it (or why it cannot be opened here).
import { Link } from 'react-router';
import { Icon } from '../../components';
import { READINESS_LABELS, type FeatureReadiness, type ReadinessState } from './featureReadiness';

const MARKER: Record<ReadinessState, string> = {
  ready: 'bg-emerald-500',
  available: 'bg-blue-500',
  'needs-couple': 'bg-amber-500',
  unavailable: 'bg-slate-400',
  'needs-inputs': 'bg-amber-500',
};

type PinToggle = { pinned: boolean; onToggle: () => void };

export interface FeatureListRowProps {
  featureId: string;
  title: string;
  subtitle: string;
  detail?: string;
  iconName?: string;
  readiness: FeatureReadiness;
  needsCouple?: boolean;
  action: { href: string; label: string } | null;
  /** The launcher pin toggle, for a feature the launcher can pin. */
  pin?: PinToggle;
}

const COUPLE_CHIP = (
  <span
    className="rounded-full bg-violet-100 px-2 py-px text-[0.68rem] font-semibold text-violet-800"
    title="Requires a two-person household"
  >
    Couple
  </span>
);

function PinButton({ pin, title, className }: { pin: PinToggle; title: string; className: string }) {
  return (
    <button
      type="button"
      className={`${className} rounded-md border px-2 text-[0.7rem] font-semibold ${
        pin.pinned ? 'border-emerald-300 bg-emerald-50 text-emerald-800' : 'border-slate-200 bg-white text-slate-600'
      }`}
      aria-pressed={pin.pinned}
      aria-label={`${pin.pinned ? 'Unpin' : 'Pin'} ${title}`}
      onClick={pin.onToggle}
    >
      {pin.pinned ? 'Pinned' : 'Pin'}
    </button>
  );
}

export function FeatureListRow(p: FeatureListRowProps) {
  const state = p.readiness.state;
  const label = p.readiness.label ?? READINESS_LABELS[state];
  const tinted = state === 'needs-inputs' || state === 'needs-couple';
  const needs =
    tinted && p.readiness.requirements?.length
      ? `Needs: ${p.readiness.requirements.map((r) => r.label).join(', ')}`
      : null;
  const body = (
    <>
      <span className={`mt-1.5 h-2.5 w-2.5 shrink-0 rounded-full ${MARKER[state]}`} aria-hidden />
      {p.iconName && (
        <span className="mt-0.5 text-slate-500" aria-hidden>
          <Icon name={p.iconName} size={16} />
        </span>
      )}
      <span className="min-w-0 flex-1">
        <span className="flex flex-wrap items-center gap-2">
          <span className="text-sm font-semibold text-slate-800">{p.title}</span>
          {p.needsCouple && COUPLE_CHIP}
        </span>
        <span
          className="block text-xs text-slate-600"
          title={p.detail && p.detail !== p.subtitle ? p.detail : undefined}
        >
          {p.subtitle}
        </span>
        {needs && <span className="mt-0.5 block text-xs text-amber-800">{needs}</span>}
        {state === 'unavailable' && p.readiness.requirements?.[0] && (
          <span className="mt-0.5 block text-xs text-slate-500">{p.readiness.requirements[0].label}</span>
        )}
      </span>
      <span className="flex shrink-0 flex-col items-end gap-1">
        <span className="text-[0.7rem] font-medium text-slate-600" aria-label={`${label} readiness`}>
          {label}
        </span>
        {p.action && <span className="text-xs font-semibold text-emerald-700">{p.action.label} →</span>}
      </span>
    </>
  );
  const cls = `flex items-start gap-3 rounded-md border px-3 py-2 no-underline ${
    tinted ? 'border-amber-200 border-l-4 border-l-amber-500 bg-amber-50' : 'border-slate-200 bg-white'
  }`;
  const row = p.action ? (
    <Link
      to={p.action.href}
      className={`${cls} hover:border-emerald-400 hover:bg-emerald-50/40`}
      data-feature-id={p.featureId}
    >
      {body}
    </Link>
  ) : (
    <div className={`${cls} opacity-80`} data-feature-id={p.featureId} aria-disabled="true">
      {body}
    </div>
  );
  if (!p.pin) return row;
  return (
    <div className="flex items-stretch gap-1">
      <div className="min-w-0 flex-1 [&>*]:h-full">{row}</div>
      <PinButton pin={p.pin} title={p.title} className="shrink-0" />
    </div>
  );
}

/** The same capability as a larger card, for screens that lay capabilities out as a grid. */
export function FeatureCard(p: FeatureListRowProps & { importance?: 'core' | 'optional' }) {
  const state = p.readiness.state;
  const tinted = state === 'needs-inputs' || state === 'needs-couple';
  const links = (p.readiness.requirements ?? []).slice(0, 2);
  return (
    <div
      data-feature-id={p.featureId}
      className={`hub-card-shell flex flex-col gap-2 rounded-lg border p-3 ${
        tinted ? 'border-amber-200 border-l-4 border-l-amber-500 bg-amber-50' : 'border-slate-200 bg-white'
      }`}
    >
      <div className="flex items-start gap-2">
        {p.iconName && (
          <span className="hub-card-icon-badge rounded-md bg-emerald-50 p-1.5 text-emerald-800" aria-hidden>
            <Icon name={p.iconName} size={18} />
          </span>
        )}
        <div className="min-w-0 flex-1">
          {p.action ? (
            <Link to={p.action.href} className="text-sm font-semibold text-slate-900 hover:text-emerald-800">
              {p.title}
            </Link>
          ) : (
            <span className="text-sm font-semibold text-slate-900">{p.title}</span>
          )}
          <p className="m-0 text-xs text-slate-600" title={p.detail && p.detail !== p.subtitle ? p.detail : undefined}>
            {p.subtitle}
          </p>
        </div>
        <span className="flex shrink-0 flex-col items-end gap-1">
          {p.needsCouple && COUPLE_CHIP}
          <span
            className={`rounded-full px-2 py-px text-[0.68rem] font-semibold ${
              p.importance === 'core' ? 'bg-emerald-100 text-emerald-800' : 'bg-blue-100 text-blue-800'
            }`}
          >
            {p.importance === 'core' ? 'Core' : 'Optional'}
          </span>
        </span>
      </div>
      {state !== 'ready' &&
        (links.length > 0 ? (
          <p className="m-0 text-xs text-slate-700">
            {state === 'available' ? 'Related setup:' : 'Missing:'}{' '}
            {links.map((r, i) => (
              <span key={r.label}>
                {i > 0 && ', '}
                {r.href ? (
                  <Link to={r.href} className="text-emerald-800 underline">
                    {r.label}
                  </Link>
                ) : (
                  r.label
                )}
              </span>
            ))}
          </p>
        ) : (
          <p className="m-0 text-xs text-slate-500">Open this capability from the screen that owns it.</p>
        ))}
      <div className="mt-auto flex items-center justify-between gap-2">
        {p.action ? (
          <Link to={p.action.href} className="text-xs font-semibold text-emerald-700">
            {p.action.label} →
          </Link>
        ) : (
          <span />
        )}
        {p.pin && <PinButton pin={p.pin} title={p.title} className="py-0.5" />}
      </div>
    </div>
  );
}

/** A choice among a few ways in, drawn as a card that is itself the button. */
export function HubChoiceCard(p: {
  title: string;
  icon?: string;
  description: string;
  status?: string;
  onSelect: () => void;
  trainingId?: string;
  tinted?: boolean;
}) {
  return (
    <button
      type="button"
      data-training-id={p.trainingId}
      className={`hub-card-shell flex w-full items-start gap-3 rounded-lg border p-3 text-left hover:border-emerald-400 ${
        p.tinted ? 'border-emerald-200 bg-emerald-50' : 'border-slate-200 bg-white'
      }`}
      onClick={p.onSelect}
    >
      {p.icon && (
        <span className="hub-card-icon-badge text-emerald-800" aria-hidden>
          <Icon name={p.icon} size={20} />
        </span>
      )}
      <span className="min-w-0 flex-1">
        <span className="block text-sm font-semibold text-slate-900">{p.title}</span>
        <span className="block text-xs text-slate-600">{p.description}</span>
      </span>
      {p.status && <span className="shrink-0 text-[0.7rem] font-medium text-slate-600">{p.status}</span>}
    </button>
  );
}

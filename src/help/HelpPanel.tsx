// The per-screen help panel: the current screen's help document beside the screen,
// opened from the top bar's help button. Its width is the plan's `helpPanelWidth`.
import { useEffect } from 'react';
import { useLocation } from 'react-router';
import { hasScreen } from '../app/AppRoutes';
import { screenOfAddress } from '../app/routeTable';
import { BreadcrumbLink } from '../components/ScreenKit';
import { usePlanStore } from '../state/PlanProvider';
import { HELP_DOCS } from './helpDocs';
import { offeredHelpKey } from './helpKeys';
import { RichContent } from './RichContent';
import type { HelpPanelWidth } from '../core/generated/plan';

export const HELP_PANEL_WIDTHS: Readonly<Record<HelpPanelWidth, string>> = {
  narrow: '20rem',
  medium: '26rem',
  wide: '34rem',
  widest: '44rem',
};

const WIDTH_CHOICES: readonly { value: HelpPanelWidth; label: string }[] = [
  { value: 'narrow', label: 'Narrow' },
  { value: 'medium', label: 'Medium' },
  { value: 'wide', label: 'Wide' },
  { value: 'widest', label: 'Widest' },
];

export default function HelpPanel({ onClose }: { onClose: () => void }) {
  const location = useLocation();
  const { plan, updatePlanCosmetic } = usePlanStore();
  const width = plan.settings.helpPanelWidth ?? 'narrow';
  // The width is a view setting: it is saved with the plan but never counts as a plan change.
  const setWidth = (w: HelpPanelWidth) =>
    updatePlanCosmetic((p) => ({ ...p, settings: { ...p.settings, helpPanelWidth: w } }));
  const key = offeredHelpKey(location.pathname, location.search, hasScreen);
  const doc = key ? HELP_DOCS[key] : undefined;

  useEffect(() => {
    const close = (e: KeyboardEvent) => e.key === 'Escape' && onClose();
    window.addEventListener('keydown', close);
    return () => window.removeEventListener('keydown', close);
  }, [onClose]);

  return (
    <aside
      className="print-hide flex min-h-0 shrink-0 flex-col overflow-auto border-l border-slate-200 bg-white px-4 pb-6 text-sm leading-relaxed text-slate-700"
      style={{ width: HELP_PANEL_WIDTHS[width] }}
      aria-label="Help for this screen"
      data-testid="help-panel"
      data-help-key={key ?? ''}
    >
      <div className="sticky top-0 flex items-start justify-between gap-2 bg-white pt-3 pb-2">
        <div>
          <div className="text-xs font-semibold tracking-wide text-slate-500 uppercase">Help</div>
          <h2 className="text-lg font-semibold text-slate-900">{doc?.title ?? 'This screen'}</h2>
        </div>
        <div className="flex items-center gap-1">
          <select
            className="rounded border border-slate-200 bg-white px-1 py-0.5 text-xs text-slate-600"
            aria-label="Help panel width"
            data-testid="help-panel-width"
            value={width}
            onChange={(e) => setWidth(e.target.value as HelpPanelWidth)}
          >
            {WIDTH_CHOICES.map((c) => (
              <option key={c.value} value={c.value}>
                {c.label}
              </option>
            ))}
          </select>
          <button
            type="button"
            className="rounded px-2 text-lg text-slate-500 hover:bg-slate-100"
            aria-label="Close help"
            onClick={onClose}
          >
            ×
          </button>
        </div>
      </div>
      {!doc ? (
        <p>This screen has no help page of its own. The help button offers one on each screen that has it.</p>
      ) : (
        <>
          <RichContent content={doc.intro} />
          {doc.fields.length > 0 && (
            <section className="mt-3">
              <h3 className="mb-1 font-semibold text-slate-900">On this screen</h3>
              {doc.fields.map((f) => (
                <div key={f.label} className="mt-2" data-help-field={f.label}>
                  <h4 className="font-semibold text-slate-800">{f.label}</h4>
                  <RichContent content={f.body} />
                </div>
              ))}
            </section>
          )}
          {doc.pitfalls.length > 0 && (
            <section className="mt-4">
              <h3 className="mb-1 font-semibold text-slate-900">Common mistakes</h3>
              {doc.pitfalls.map((p) => (
                <div key={p.title} className="mt-2 rounded border border-amber-200 bg-amber-50 px-2 py-1">
                  <h4 className="font-medium text-amber-900">⚠ {p.title}</h4>
                  <RichContent content={p.body} />
                </div>
              ))}
            </section>
          )}
          <RelatedLinks links={doc.related} />
        </>
      )}
    </aside>
  );
}

function RelatedLinks({ links }: { links: { to: string; label: string }[] }) {
  // Only screens this build draws are offered.
  const shown = links.filter((l) => screenOfAddress(l.to, hasScreen) !== null);
  if (shown.length === 0) return null;
  return (
    <section className="mt-4">
      <h3 className="mb-1 font-semibold text-slate-900">Related screens</h3>
      <ul className="space-y-1">
        {shown.map((l, i) => (
          <li key={i}>
            <BreadcrumbLink to={l.to} className="text-blue-700 underline">
              {l.label}
            </BreadcrumbLink>
          </li>
        ))}
      </ul>
    </section>
  );
}

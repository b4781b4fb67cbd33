// Dashboard settings: which financial readings and which attention panel lead the
// plan's dashboard. The choices travel with the plan file.
import { useEffect, useRef, useState } from 'react';
import { CommonScreenHeader, SectionHelpModal, SectionPanel, useCollapsedSections } from '../../components';
import { usePlanStore } from '../../state/PlanProvider';
import {
  DASHBOARD_PANELS,
  DASHBOARD_SUMMARY_CARDS,
  enabledPanels,
  panelDisabled,
  readingDisabled,
  shownReadings,
} from './dashboardSettings';

function Help({ title, children }: { title: string; children: React.ReactNode }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button
        type="button"
        aria-label={`Help for ${title}`}
        className="rounded-full px-1.5 text-xs text-slate-400 hover:text-teal-700"
        onClick={(e) => {
          e.stopPropagation();
          setOpen(true);
        }}
      >
        ?
      </button>
      {open && (
        <SectionHelpModal title={title} onClose={() => setOpen(false)}>
          {children}
        </SectionHelpModal>
      )}
    </>
  );
}

export default function DashboardWidgetsScreen() {
  const { plan, updatePlan } = usePlanStore();
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const [saved, setSaved] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => void (timer.current && clearTimeout(timer.current)), []);
  const hidden = plan.settings.hiddenDashboardSummaryCards ?? [];
  const visible = (plan.settings.visibleDashboardPanels ?? []) as string[];
  const shown = shownReadings(hidden);
  const panels = enabledPanels(visible);

  const flash = () => {
    setSaved(true);
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(() => setSaved(false), 1500);
  };
  const toggleReading = (id: string, on: boolean) => {
    updatePlan((p) => {
      const h = p.settings.hiddenDashboardSummaryCards ?? [];
      const next = on ? h.filter((x) => x !== id) : h.includes(id) ? h : [...h, id];
      return { ...p, settings: { ...p.settings, hiddenDashboardSummaryCards: next } };
    });
    flash();
  };
  const togglePanel = (id: string, on: boolean) => {
    updatePlan((p) => {
      const v = enabledPanels((p.settings.visibleDashboardPanels ?? []) as string[]).map((x) => x.id as string);
      const next = on ? (v.includes(id) ? v : [...v, id]) : v.filter((x) => x !== id);
      return {
        ...p,
        settings: { ...p.settings, visibleDashboardPanels: next as typeof p.settings.visibleDashboardPanels },
      };
    });
    flash();
  };

  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader
        eyebrow="Settings / Dashboard"
        heading={<span data-training-id="training-dashboard-widgets-heading">What the dashboard leads with</span>}
        question="Which readings should be visible before the adviser opens the detail?"
        summary="Keep the first view brief: up to four financial readings and one attention panel. Hiding a reading changes presentation only; the underlying calculation remains available elsewhere."
        actions={saved ? <span className="text-sm text-green-700">Saved</span> : undefined}
        metrics={[
          {
            label: 'Leading',
            value: shown[0]?.label ?? 'Nothing selected',
            detail:
              shown.length > 1
                ? `then ${shown
                    .slice(1, 4)
                    .map((c) => c.label)
                    .join(', ')}`
                : 'choose below',
          },
          {
            label: 'Financial readings',
            value: shown.length,
            detail: shown.length > 4 ? 'over four; remove extras' : 'four at most',
          },
          {
            label: 'Attention panel',
            value: panels[0]?.label ?? 'None',
            detail: panels.length > 1 ? `${panels.length} panels enabled` : 'shown above the readings',
          },
        ]}
      />
      <SectionPanel title="Dashboard preview">
        {panels.length > 0 && (
          <p className="m-0 mb-2 text-sm text-amber-800">
            {panels[0].label}
            {panels.length > 1 &&
              ` · plus ${panels.length - 1} more attention ${panels.length - 1 >= 2 ? 'panels' : 'panel'}`}
          </p>
        )}
        {shown.length === 0 ? (
          <div className="rounded border border-slate-200 p-3 text-sm">
            <div className="font-semibold">Dashboard</div>
            <div>No financial readings selected</div>
            <div className="text-xs text-slate-500">Choose up to four below</div>
          </div>
        ) : (
          <div
            className="grid gap-2"
            style={{ gridTemplateColumns: `repeat(${Math.min(4, shown.length)}, minmax(0, 1fr))` }}
          >
            {shown.slice(0, 4).map((c, i) => (
              <div key={c.id} className="rounded border border-slate-200 p-3">
                <div className="text-xs text-slate-500">{i + 1}</div>
                <div className="text-sm font-semibold text-slate-800">{c.label}</div>
                <div className="text-xs text-slate-500">{i === 0 ? 'first reading' : 'next reading'}</div>
              </div>
            ))}
          </div>
        )}
        {shown.length > 4 && (
          <p className="m-0 mt-2 text-sm text-amber-800">
            {shown.length} readings selected. Remove {shown.length - 4}.
          </p>
        )}
      </SectionPanel>
      <SectionPanel
        title="Choose the financial readings"
        hint="Up to four, shown in this order"
        collapsed={isCollapsed('dashboard-widgets-summary-cards')}
        onToggleCollapse={() => toggleSection('dashboard-widgets-summary-cards')}
        help={
          <Help title="Choosing what the dashboard leads with">
            <p>
              The headline that matters depends on the household's stage: a saver watches the balance at retirement, a
              retiree the terminal balance and the funded ratio.
            </p>
            <p>
              Hiding a card hides the number on the dashboard; it is still computed and shown on the screens that
              explain it.
            </p>
          </Help>
        }
      >
        <div className="grid grid-cols-2 gap-2">
          {DASHBOARD_SUMMARY_CARDS.map((c) => {
            const on = !hidden.includes(c.id);
            return (
              <label key={c.id} className="flex items-center gap-2 text-sm">
                <input
                  type="checkbox"
                  checked={on}
                  disabled={readingDisabled(c.id, hidden)}
                  onChange={(e) => toggleReading(c.id, e.target.checked)}
                />
                {c.label}
              </label>
            );
          })}
        </div>
      </SectionPanel>
      <SectionPanel
        title="Choose the attention panel"
        hint="One at most, above the readings"
        data-training-id="training-dashboard-widgets-panels"
        collapsed={isCollapsed('dashboard-widgets-panels')}
        onToggleCollapse={() => toggleSection('dashboard-widgets-panels')}
        help={
          <Help title="The panels that ask for attention">
            <p>
              Three of the panels are prompts rather than summaries: they ask for a decision this year instead of
              reporting a figure.
            </p>
            <p>
              Turning a panel off removes it from the dashboard only; the check behind it keeps running and still
              reaches Plan Health.
            </p>
          </Help>
        }
      >
        <div className="grid grid-cols-2 gap-2">
          {DASHBOARD_PANELS.map((p) => {
            const on = panels.some((x) => x.id === p.id);
            return (
              <label key={p.id} className="flex items-center gap-2 text-sm">
                <input
                  type="checkbox"
                  checked={on}
                  disabled={panelDisabled(p.id, visible)}
                  onChange={(e) => togglePanel(p.id, e.target.checked)}
                />
                {p.label}
              </label>
            );
          })}
        </div>
      </SectionPanel>
    </div>
  );
}

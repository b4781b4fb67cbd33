// The "choose sections" control of the data-entry screens: a button in the screen's view
// controls that says how many sections are hidden, and a dialog with one box per section.
// Hiding a section changes neither the plan's figures nor the projection.
import { useState } from 'react';
import { createPortal } from 'react-dom';
import { useModalA11y } from '../components';
import { usePlanStore } from '../state/PlanProvider';
import { localStore } from '../storage/keys';
import {
  allShown,
  isSelected,
  sectionsSummary,
  selectionWith,
  storedSelection,
  type ScreenSectionOption,
  type SectionSelection,
} from './screenSections';

export interface ScreenSections {
  isVisible(id: string): boolean;
  isOpen: boolean;
  open(): void;
  close(): void;
  toggle(id: string): void;
  showAll(): void;
  selection: SectionSelection;
  isAvailable(id: string): boolean;
  options: readonly ScreenSectionOption[];
  screenLabel: string;
  pillText: string;
  ariaLabel: string;
}

export function useScreenSections({
  storageKey,
  options,
  availability,
  screenLabel,
}: {
  storageKey: string;
  options: readonly ScreenSectionOption[];
  /** Whether each section has something to show; a missing id counts as available. */
  availability: Readonly<Record<string, boolean>>;
  screenLabel: string;
}): ScreenSections {
  const { plan, updatePlan } = usePlanStore();
  const [isOpen, setOpen] = useState(false);
  // An older version kept the choice in local storage; it is read once, when the screen opens.
  const [leftOver] = useState(() => storedSelection(undefined, storageKey, localStore()));
  const inPlan = plan.settings.screenSections?.[storageKey];
  const selection = inPlan ?? leftOver;
  const isAvailable = (id: string) => availability[id] !== false;
  const write = (next: Record<string, boolean>) =>
    updatePlan((p) => ({
      ...p,
      settings: { ...p.settings, screenSections: { ...p.settings.screenSections, [storageKey]: next } },
    }));
  const byId = (id: string) => options.find((o) => o.id === id);
  const summary = sectionsSummary(options, selection, isAvailable, plan.settings.detailLevel === 'simple', screenLabel);
  return {
    isVisible: (id) => {
      const o = byId(id);
      return !!o && isAvailable(id) && isSelected(selection, o);
    },
    isOpen,
    open: () => setOpen(true),
    close: () => setOpen(false),
    toggle: (id) => write(selectionWith(selection, options, id)),
    showAll: () => write(allShown(options)),
    selection,
    isAvailable,
    options,
    screenLabel,
    ...summary,
  };
}

export function ScreenSectionsButton({ sections, trainingId }: { sections: ScreenSections; trainingId?: string }) {
  return (
    <button
      type="button"
      className="entry-view-controls__change screen-sections-button"
      data-training-id={trainingId}
      aria-label={sections.ariaLabel}
      onClick={sections.open}
    >
      Sections{' '}
      <span className="screen-sections-button__count ml-1 rounded-full bg-slate-100 px-2 text-xs text-slate-600">
        {sections.pillText}
      </span>
    </button>
  );
}

export function ScreenSectionsDialog({ sections }: { sections: ScreenSections }) {
  const ref = useModalA11y(sections.close);
  const title = `${sections.screenLabel} — choose sections`;
  return createPortal(
    <div
      className="fixed inset-0 z-50 flex items-center justify-center bg-black/40 p-4"
      onMouseDown={(e) => e.target === e.currentTarget && sections.close()}
    >
      <div
        ref={ref}
        role="dialog"
        aria-label={title}
        className="flex max-h-[90vh] w-full max-w-lg flex-col gap-3 overflow-auto rounded-lg bg-white p-5 shadow-2xl"
      >
        <div className="flex items-start gap-2">
          <h2 className="m-0 flex-1 text-lg font-semibold text-slate-900">{title}</h2>
          <button
            type="button"
            aria-label={`Close the ${sections.screenLabel.toLowerCase()} sections chooser`}
            className="text-slate-500 hover:text-slate-800"
            onClick={sections.close}
          >
            ✕
          </button>
        </div>
        <p className="m-0 text-sm text-slate-600">
          Hidden sections keep their data and can be shown again at any time; hiding one changes neither the plan nor
          the projection. Sections with nothing to show yet are greyed out.
        </p>
        <ul className="m-0 flex list-none flex-col gap-2 p-0">
          {sections.options.map((o) => {
            const available = sections.isAvailable(o.id);
            return (
              <li key={o.id}>
                <label className={`flex items-start gap-2 text-sm ${available ? '' : 'text-slate-400'}`}>
                  <input
                    type="checkbox"
                    className="mt-1"
                    checked={available && isSelected(sections.selection, o)}
                    disabled={!available}
                    onChange={() => sections.toggle(o.id)}
                  />
                  <span>
                    <span className="block">{o.question}</span>
                    <span className="block font-semibold">
                      {o.label}
                      {!available && (
                        <span className="font-normal">
                          {' '}
                          — nothing to show yet.{o.unavailableHint ? ` ${o.unavailableHint}` : ''}
                        </span>
                      )}
                    </span>
                  </span>
                </label>
              </li>
            );
          })}
        </ul>
        <div className="flex justify-end gap-2">
          <button
            type="button"
            className="rounded border border-slate-300 px-3 py-1.5 text-sm"
            onClick={sections.showAll}
          >
            Show all sections
          </button>
          <button
            type="button"
            className="rounded bg-emerald-700 px-3 py-1.5 text-sm font-medium text-white"
            onClick={sections.close}
          >
            Done
          </button>
        </div>
      </div>
    </div>,
    document.body,
  );
}

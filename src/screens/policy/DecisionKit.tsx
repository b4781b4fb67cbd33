// Pieces the one-off decision screens share: the header's link back to the other
// decisions, a labelled field, the result panel's collapsible frame and the line a
// failed comparison shows.
import type { ReactNode } from 'react';
import { BreadcrumbLink, Icon, SectionPanel, useCollapsedSections } from '../../components';

export function OtherDecisionsLink() {
  return (
    <BreadcrumbLink className="flex items-center gap-1 text-sm text-blue-600 hover:underline" to="/strategy-hub">
      <Icon name="strategy" size={14} />
      Other decisions
    </BreadcrumbLink>
  );
}

export function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="flex flex-col gap-1 text-xs text-slate-600">
      {label}
      {children}
    </label>
  );
}

export const INPUT_CLASS = 'w-64 rounded-md border border-slate-300 px-2 py-1 text-sm text-slate-900';

/** A section panel the user can fold, remembered with the plan's view settings. */
export function FoldingPanel({
  sectionId,
  trainingId,
  title,
  hint,
  help,
  children,
}: {
  sectionId: string;
  trainingId: string;
  title: string;
  hint?: ReactNode;
  help?: ReactNode;
  children: ReactNode;
}) {
  const { isCollapsed, toggleSection } = useCollapsedSections();
  return (
    <SectionPanel
      id={sectionId}
      data-training-id={trainingId}
      title={title}
      hint={hint}
      help={help}
      collapsed={isCollapsed(sectionId)}
      onToggleCollapse={() => toggleSection(sectionId)}
    >
      {children}
    </SectionPanel>
  );
}

/** What a comparison that could not be run says, with the core's own sentence. */
export function RunFailure({ what, failure }: { what: string; failure: string }) {
  return (
    <p
      className="m-0 rounded-md border border-red-200 bg-red-50 p-3 text-sm text-red-800"
      role="alert"
      data-testid="decision-run-failure"
    >
      {what} could not be run: {failure}
    </p>
  );
}

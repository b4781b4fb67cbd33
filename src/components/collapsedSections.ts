// Which sections are collapsed, kept in the plan's view settings. "!" + id records
// that the user opened a section that starts collapsed while it is still empty.
import { useCallback } from 'react';
import { usePlanStore } from '../state/PlanProvider';

export interface SectionOptions {
  defaultCollapsed?: boolean;
  hasValue?: boolean;
}

export function isSectionCollapsed(list: readonly string[], id: string, o: SectionOptions = {}): boolean {
  if (list.includes(id)) return true;
  if (o.defaultCollapsed && !o.hasValue) return !list.includes(`!${id}`);
  return false;
}

export function toggledSections(list: readonly string[], id: string, o: SectionOptions = {}): string[] {
  const wasCollapsed = isSectionCollapsed(list, id, o);
  const next = list.filter((x) => x !== id && x !== `!${id}`);
  if (!wasCollapsed) next.push(id);
  else if (o.defaultCollapsed && !o.hasValue) next.push(`!${id}`);
  return next;
}

export function useCollapsedSections() {
  const { plan, updatePlanCosmetic } = usePlanStore();
  const list = plan.settings.collapsedSections;
  const isCollapsed = useCallback((id: string, o?: SectionOptions) => isSectionCollapsed(list, id, o), [list]);
  const toggleSection = useCallback(
    (id: string, o?: SectionOptions) =>
      updatePlanCosmetic((p) => ({
        ...p,
        settings: { ...p.settings, collapsedSections: toggledSections(p.settings.collapsedSections, id, o) },
      })),
    [updatePlanCosmetic],
  );
  return { isCollapsed, toggleSection };
}

// Typed facade over the core's Data Explorer: a category's sections of the plan and
// sections kept to chosen statuses (core/health/explorer.cpp).
import type { VelCore } from './index';
import type { Plan } from './generated/plan';
import type { DataExplorerSection, ExplorerStatus } from './generated/health';

export type { DataExplorerField, DataExplorerSection, ExplorerStatus } from './generated/health';

/** The sections of a category of the plan; an unknown category reads as the budget. */
export function explorerSections(core: VelCore, category: string, plan: Plan): DataExplorerSection[] {
  return core.fn('explorerSections', { category, plan });
}

/** The sections with only the fields of the given statuses; emptied sections dropped. */
export function filterSectionsByStatus(
  core: VelCore,
  sections: DataExplorerSection[],
  statuses: ExplorerStatus[],
): DataExplorerSection[] {
  return core.fn('filterSectionsByStatus', { sections, statuses });
}

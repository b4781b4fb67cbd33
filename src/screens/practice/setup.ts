// The Firm & Practice screen's page logic: its readiness steps and the sentence that
// counts what is still to do.
import type { ReportBranding } from '../../reports/kit/branding';
import type { FirmDefaults } from '../../storage/firmDefaults';

export type StepState = 'todo' | 'done' | 'optional';

export interface ReadinessStep {
  id: 'folder' | 'clients' | 'letterhead' | 'house-view';
  state: StepState;
  detail: string;
}

/**
 * The steps in order. `clientCount` is null while the folder has not been counted yet.
 */
export function readinessSteps(
  folder: string | null,
  clientCount: number | null,
  houseView: FirmDefaults | null,
  branding: ReportBranding | null,
): ReadinessStep[] {
  const clients: ReadinessStep = !folder
    ? { id: 'clients', state: 'todo', detail: 'Choose a folder first.' }
    : clientCount === null
      ? { id: 'clients', state: 'todo', detail: 'Reading your folder…' }
      : clientCount === 0
        ? { id: 'clients', state: 'todo', detail: 'No clients in this folder yet.' }
        : {
            id: 'clients',
            state: 'done',
            detail: clientCount === 1 ? 'One client filed.' : `${clientCount} clients filed.`,
          };
  const houseViewSet = houseView !== null && Object.values(houseView).some((v) => v !== null && v !== undefined);
  return [
    folder
      ? { id: 'folder', state: 'done', detail: folder }
      : { id: 'folder', state: 'todo', detail: 'No folder chosen yet.' },
    clients,
    letterheadStep(branding),
    {
      id: 'house-view',
      state: 'optional',
      detail: houseViewSet ? 'New plans start from your numbers.' : "New plans start from the app's defaults.",
    },
  ];
}

/** Done once the letterhead carries the practice: an icon, a "Prepared by" text or a disclosure. */
export function letterheadStep(branding: ReportBranding | null): ReadinessStep {
  const set =
    branding !== null &&
    (branding.iconDataUrl !== null || branding.preparedBy !== null || branding.disclosure !== null);
  return set
    ? { id: 'letterhead', state: 'done', detail: 'Your documents carry your practice.' }
    : { id: 'letterhead', state: 'todo', detail: "Reports would go out with this app's name on them, not yours." };
}

/** "1 thing still to do", "3 things still to do", or null when nothing is. */
export function outstandingSentence(steps: readonly ReadinessStep[]): string | null {
  const todo = steps.filter((s) => s.state === 'todo').length;
  if (todo === 0) return null;
  return todo === 1 ? '1 thing still to do' : `${todo} things still to do`;
}

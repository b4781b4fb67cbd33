// Typed facade of the practice's message templates in the core: the stored set read
// with the app's own filled in, the titles a message about Plan Health's findings
// carries, the date a client was last shown their plan, and the placeholders.
// Drafts, mail links and calendar entries are in ./monitoring.
import type { VelCore } from './index';
import type { Finding } from './generated/health';
import type { OutreachTemplate, OutreachTemplateSet } from './generated/practice';

export type { OutreachTemplate, OutreachTemplateSet };

export interface LoadedTemplates {
  templates: OutreachTemplateSet;
  /** The sentence shown when the stored set could not be read (the app's own set is given instead). */
  error: string | null;
}

/** The practice's stored set (null or absent: the app's own). */
export const loadOutreachTemplates = (core: VelCore, stored: unknown): LoadedTemplates =>
  core.call('loadOutreachTemplates', { stored: stored ?? null });

/** The app's own set, as "Restore" saves it. */
export const builtInTemplates = (core: VelCore): OutreachTemplateSet => loadOutreachTemplates(core, null).templates;

/** The titles to write about; with a code, also the template a message about it starts from. */
export const findingTitles = (core: VelCore, findings: Finding[], code: string | null) =>
  core.call<{ titles: string[]; templateId: string | null }>('outreachFindingTitles', {
    findings,
    ...(code ? { code } : {}),
  });

/** The day of the latest of a client's meeting snapshots (folder names), or null. */
export const lastReviewedDate = (core: VelCore, snapshotIds: string[]) =>
  core.call<{ date: string | null }>('outreachLastReviewed', { snapshotIds }).date;

export interface PlaceholderMeaning {
  name: string;
  meaning: string;
}
export const outreachPlaceholders = (core: VelCore) =>
  core.call<{ placeholders: PlaceholderMeaning[]; exampleValues: Record<string, string> }>('outreachPlaceholders');

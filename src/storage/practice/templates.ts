// The practice's message templates: kept as the `outreachTemplates` field of the practice
// folder's firm.json, so every adviser sharing the folder writes in the same words.
// Reading never writes; a set that cannot be read stays on disk until the adviser edits
// or restores the templates.
import type { OutreachTemplateSet } from '../../core/outreach';
import { fileHost } from '../fileHost';
import { readFirmSettings, saveFirmSetting } from '../firmDefaults';

export const OUTREACH_TEMPLATES_KEY = 'outreachTemplates';

/** Whether the firm settings live in a practice folder here (the desktop app); a browser has none. */
export function firmSettingsAreFileBacked(): boolean {
  return fileHost().available();
}

/** The stored set as it is in firm.json (unchecked), or null when there is none. */
export async function readStoredTemplates(practiceFolder: string | null): Promise<unknown> {
  return (await readFirmSettings(practiceFolder))?.[OUTREACH_TEMPLATES_KEY] ?? null;
}

/** Replaces the stored set whole; firm.json's other fields stay. Raises when the write fails. */
export async function saveOutreachTemplates(practiceFolder: string, set: OutreachTemplateSet): Promise<void> {
  await saveFirmSetting(practiceFolder, OUTREACH_TEMPLATES_KEY, set);
}

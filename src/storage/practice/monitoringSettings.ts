// The practice's monitoring settings: the thresholds it sets over the app's defaults
// (`sweepTolerances`) and the cadence it expects of its scheduled sweep
// (`sweepCadence`), kept in the practice folder's firm settings (firm.json) so every
// adviser sharing the folder works to the same ones. Each save rewrites only its own
// field; another adviser's change to any other field stays.
import type { VelCore } from '../../core';
import type { SweepCadence, SweepToleranceOverrides } from '../../core/generated/practice';
import { parseCadence, resolveTolerances } from '../../core/monitoring';
import { fileHost } from '../fileHost';
import { saveFirmSetting } from '../firmDefaults';

export interface MonitoringSettings {
  /** The practice's own thresholds; a stored object that fails the schema counts as none. */
  overrides: SweepToleranceOverrides;
  cadence: SweepCadence;
}

/** The settings held in a firm.json record (null: none read). */
export function monitoringSettingsOf(core: VelCore, firm: Record<string, unknown> | null): MonitoringSettings {
  return {
    overrides: resolveTolerances(core, firm?.sweepTolerances ?? null, null).firm ?? {},
    cadence: parseCadence(core, firm?.sweepCadence ?? null).cadence,
  };
}

export const THRESHOLDS_NEED_A_FOLDER =
  "Thresholds are stored with your practice's other settings, so they need an agency workspace folder. Choose one on the Client Catalog first.";
export const CADENCE_NEEDS_A_FOLDER =
  "The sweep schedule is stored with your practice's other settings, so it needs an agency workspace folder. Choose one on the Client Catalog first.";
export const NO_WORKSPACE_OPEN = 'No agency workspace is open, so there is nowhere to record this.';

export type SettingSave = { saved: true } | { saved: false; sentence: string };

function refusal(folder: string | null, needsAFolder: string): SettingSave | null {
  // Firm settings live only in a practice folder, which only the desktop app reaches.
  if (!fileHost().available()) return { saved: false, sentence: needsAFolder };
  if (!folder) return { saved: false, sentence: NO_WORKSPACE_OPEN };
  return null;
}

/**
 * Stores the practice's thresholds whole as `sweepTolerances`. An object the schema
 * refuses is not written (it would read back as no overrides at all): raises.
 */
export async function saveToleranceOverrides(
  core: VelCore,
  folder: string | null,
  overrides: SweepToleranceOverrides,
): Promise<SettingSave> {
  const refused = refusal(folder, THRESHOLDS_NEED_A_FOLDER);
  if (refused) return refused;
  if (resolveTolerances(core, overrides, null).firm === null)
    throw new Error('A threshold is outside its range, so the thresholds were not saved.');
  await saveFirmSetting(folder!, 'sweepTolerances', overrides);
  return { saved: true };
}

/** Stores the expected cadence as `sweepCadence` = {cadence}. */
export async function saveSweepCadence(folder: string | null, cadence: SweepCadence): Promise<SettingSave> {
  const refused = refusal(folder, CADENCE_NEEDS_A_FOLDER);
  if (refused) return refused;
  await saveFirmSetting(folder!, 'sweepCadence', { cadence });
  return { saved: true };
}

// Presentation mode: the client-facing state of the main window. The state lives in
// the practice folder's firm settings, so it can change only while a practice folder
// is set; the practice module installs that store.
import { useSyncExternalStore } from 'react';
import { logRecovered } from './diagnostics';

export const PRESENTATION_MODE_EVENT = 'velmoor:presentation-mode-changed';
export const PRESENTATION_HIDDEN_FEATURES = ['engine-viewer', 'feature-map', 'course-editor'];
export const PRESENTATION_HIDDEN_CROSS_CLIENT = [
  'agency-practice',
  'agency-catalog',
  'agency-outreach',
  'agency-monitoring-value',
  'agency-monitoring-settings',
  'agency-crm-settings',
  'agency-templates',
  'agency-setup',
];

export interface PresentationStore {
  read(): boolean;
  write(on: boolean): Promise<void>;
}

let store: PresentationStore | null = null;
let cached = false;

export function setPresentationStore(s: PresentationStore | null): void {
  store = s;
  cached = s?.read() ?? false;
}

export function isPresenting(): boolean {
  return cached;
}

export async function setPresenting(on: boolean): Promise<boolean> {
  if (!store) return false;
  try {
    await store.write(on);
    cached = on;
    window.dispatchEvent(new Event(PRESENTATION_MODE_EVENT));
    return true;
  } catch (e) {
    logRecovered('presentationMode.set', e);
    return false;
  }
}

export async function endPresentingAtBoot(): Promise<void> {
  if (!isPresenting()) return;
  if (!(await setPresenting(false))) logRecovered('presentationMode.endAtBoot', 'could not clear presentation at boot');
}

/**
 * Installs the practice folder's firm settings as the presentation state's store
 * (nothing without a practice folder, so presentation stays off).
 */
export async function installPracticePresentation(): Promise<void> {
  const { firmDefaults } = await import('../storage');
  const folder = firmDefaults.readWorkspaceFolder();
  if (folder === null) return;
  let on = (await firmDefaults.readFirmSettings(folder))?.presentationMode === true;
  setPresentationStore({
    read: () => on,
    write: async (next) => {
      await firmDefaults.saveFirmSetting(folder, 'presentationMode', next);
      on = next;
    },
  });
}

export function presentationEndsOnClientChange(previous: string | null, current: string | null): boolean {
  return previous !== null && current !== null && previous !== current;
}

function subscribe(onChange: () => void): () => void {
  window.addEventListener(PRESENTATION_MODE_EVENT, onChange);
  window.addEventListener('storage', onChange);
  return () => {
    window.removeEventListener(PRESENTATION_MODE_EVENT, onChange);
    window.removeEventListener('storage', onChange);
  };
}

export function usePresenting(): boolean {
  return useSyncExternalStore(subscribe, isPresenting, isPresenting);
}

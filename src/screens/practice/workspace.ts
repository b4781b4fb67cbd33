// The chosen practice folder as the practice screens see it: reading and storing it,
// the change announcement every window follows, the inspection of a folder offered as
// the practice folder, and the folder switch shared by the gate and the catalog.
import { useEffect, useState } from 'react';
import type { VelCore } from '../../core';
import * as rules from '../../core/practice';
import type { WorkspaceVerdict } from '../../core/practice';
import { dialog, invoke } from '../../host/host';
import { readWorkspaceFolder } from '../../storage/firmDefaults';
import { STORAGE_KEYS, localStore } from '../../storage/keys';
import { logRecovered } from '../../storage/log';
import { CLIENT_FILE, seedExampleClients, type PracticeFileAccess } from '../../storage/practice';

/** Announced on the window whenever the stored practice folder changes. */
export const AGENCY_WORKSPACE_CHANGED = 'vel:agency-workspace-changed';

/** The name of the folder the gate offers to make in the home folder. */
export const SUGGESTED_FOLDER_NAME = 'Vel_Clients';

export function announceWorkspaceChange(): void {
  if (typeof window !== 'undefined') window.dispatchEvent(new Event(AGENCY_WORKSPACE_CHANGED));
}

/** Stores the practice folder; raises when local storage refuses it. */
export function storeWorkspaceFolder(path: string): void {
  const store = localStore();
  if (!store) throw new Error('This window has no local storage.');
  store.setItem(STORAGE_KEYS.agencyWorkspace, path);
}

/** The stored practice folder, kept current through the change event and other windows' storage events. */
export function useWorkspaceFolder(): string | null {
  const [folder, setFolder] = useState<string | null>(() => readWorkspaceFolder());
  useEffect(() => {
    const reread = () => setFolder(readWorkspaceFolder());
    const onStorage = (e: StorageEvent) => {
      if (e.key === null || e.key === STORAGE_KEYS.agencyWorkspace) reread();
    };
    window.addEventListener(AGENCY_WORKSPACE_CHANGED, reread);
    window.addEventListener('storage', onStorage);
    return () => {
      window.removeEventListener(AGENCY_WORKSPACE_CHANGED, reread);
      window.removeEventListener('storage', onStorage);
    };
  }, []);
  return folder;
}

/** The user's home folder with "/" separators, as the host knows it. */
export async function homeFolder(): Promise<string> {
  const home = await invoke<string>('plugin:path|resolve_directory', { directory: 'Home' });
  return home.replace(/\\/g, '/');
}

/** The folder the gate offers to make: the home folder (trailing slashes removed) + "/Vel_Clients". */
export function suggestedFolder(home: string): string {
  return `${home.replace(/[\\/]+$/, '')}/${SUGGESTED_FOLDER_NAME}`;
}

/**
 * Makes the suggested practice folder ("Vel_Clients" in the home folder) when it does not
 * exist and gives its path. The desktop host makes it itself and lets the page reach it,
 * as it does a folder picked in the dialog; it refuses a link or a file of that name.
 */
export async function createSuggestedFolder(): Promise<string> {
  return (await invoke<string>('plugin:fs|create_practice_folder', {})).replace(/\\/g, '/');
}

/** The folder dialog for a folder: the chosen path, or null when none was chosen; raises when the dialog fails. */
export async function pickFolder(title: string, defaultPath?: string | null): Promise<string | null> {
  const picked = await dialog.open({ title, directory: true, ...(defaultPath ? { defaultPath } : {}) });
  return (Array.isArray(picked) ? picked[0] : picked) ?? null;
}

/** The real practice folder behind a stored folder: the demo practice stands for the folder it lives in. */
export function practiceFolderOf(core: VelCore, folder: string | null): string | null {
  return folder && rules.isExampleWorkspace(core, folder) ? rules.agencyRootOfExampleWorkspace(core, folder) : folder;
}

export interface FolderInspection {
  path: string;
  verdict: WorkspaceVerdict;
  sentence: string;
}

/** Lists the folder, tests each sub-folder for a client record, and gives the verdict on it. */
export async function inspectFolder(core: VelCore, fs: PracticeFileAccess, path: string): Promise<FolderInspection> {
  const entries = await fs.listEntries(path);
  const dirs = await fs.listDirs(path);
  const clientDirs: string[] = [];
  for (const dir of dirs) if (await fs.exists(fs.join(fs.join(path, dir), CLIENT_FILE))) clientDirs.push(dir);
  return { path, ...rules.checkWorkspaceFolder(core, entries, clientDirs) };
}

/**
 * Uses `path` as the practice folder: stores it, announces the change, then writes the
 * demo practice into it. The storing raises; a failed demo write is returned as an
 * error (recorded under `seedTag`) and does not undo the switch.
 */
export async function switchWorkspace(
  core: VelCore,
  fs: PracticeFileAccess,
  path: string,
  seedTag: string,
): Promise<{ seedError: unknown }> {
  storeWorkspaceFolder(path);
  announceWorkspaceChange();
  try {
    await seedExampleClients(core, path, fs);
  } catch (e) {
    logRecovered(seedTag, e);
    return { seedError: e };
  }
  announceWorkspaceChange();
  return { seedError: null };
}

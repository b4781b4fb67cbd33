// "Start over": everything the program keeps in the page's local storage is cleared
// and the autosaved working copy deleted, then the desktop window is destroyed (no
// exit save, no prompt), so the next start behaves like a fresh installation. Saved
// plan files, the practice folder and the other files of the application-data folder
// are not touched.
import { isInHost } from '../host/invoke';
import { windows } from '../host/host';
import { localStore } from './keys';
import { logRecovered } from './log';
import { deleteWorkingCopy } from './planFile';

export type ResetStep = 'clearLocalStorage' | 'deleteWorkingCopy' | 'destroyWindow';

/**
 * "closed": the window was destroyed; "cleared": both steps succeeded but no window
 * was closed (a plain browser, or the close failed); otherwise the steps that failed,
 * with the sentence to show. The window is destroyed only after both steps succeed:
 * closing with a working copy still on disk would restore it at the next start.
 */
export type ResetResult = 'closed' | 'cleared' | { failed: ResetStep[]; message: string };

const FAILED_TEXT: Record<ResetStep, string> = {
  clearLocalStorage: "the app's stored settings and recent plans could not be cleared",
  deleteWorkingCopy: 'the autosaved working copy could not be deleted',
  destroyWindow: 'the window could not be closed',
};

export function resetFailureMessage(failed: readonly ResetStep[]): string {
  const parts = failed.map((s) => FAILED_TEXT[s]);
  const list = parts.length > 1 ? `${parts.slice(0, -1).join(', ')} and ${parts.at(-1)}` : parts[0];
  return `Start over did not finish: ${list}. The window stays open; the next start would restore what is left, so try again.`;
}

/** Never throws; each failure is recorded under `<tag>.<step>`. */
export async function resetLocalData(tag: string): Promise<ResetResult> {
  const failed: ResetStep[] = [];
  try {
    const store = localStore();
    if (store) {
      store.clear();
      if (store.length > 0) throw new Error(`${store.length} stored item(s) remained after clearing.`);
    }
  } catch (e) {
    logRecovered(`${tag}.clearLocalStorage`, e);
    failed.push('clearLocalStorage');
  }
  try {
    if (!(await deleteWorkingCopy())) throw new Error('The working copy could not be deleted.');
  } catch (e) {
    logRecovered(`${tag}.deleteWorkingCopy`, e);
    failed.push('deleteWorkingCopy');
  }
  if (failed.length) return { failed, message: resetFailureMessage(failed) };
  if (!isInHost()) return 'cleared';
  try {
    await windows.destroy();
    return 'closed';
  } catch (e) {
    logRecovered(`${tag}.destroyWindow`, e);
    return 'cleared';
  }
}

// The bounded save on closing the main window, and the marker an unfinished one
// leaves for the next start.
import { logRecovered } from '../app/diagnostics';

export const EXIT_SAVE_INCOMPLETE_KEY = 'velmoor:exit-save-incomplete:v1';

export interface ExitSaveSteps {
  saveWorkingCopy: () => Promise<void>;
  savePlanInPlace: () => Promise<void>;
  releaseLock: () => Promise<void>;
  timeoutMs?: number;
  workingCopyTimeoutMs?: number;
}

export type ExitSaveResult =
  { kind: 'saved' } | { kind: 'timed-out'; path: string } | { kind: 'failed'; path: string; error: unknown };

const TIMED_OUT = Symbol('timed-out');

function race<T>(work: Promise<T>, ms: number): Promise<T | typeof TIMED_OUT> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const limit = new Promise<typeof TIMED_OUT>((ok) => (timer = setTimeout(() => ok(TIMED_OUT), ms)));
  return Promise.race([work, limit]).finally(() => clearTimeout(timer));
}

export async function exitSave(path: string, steps: ExitSaveSteps): Promise<ExitSaveResult> {
  try {
    // The working copy never holds up quitting: a failure or a slow write is passed over.
    await race(steps.saveWorkingCopy(), steps.workingCopyTimeoutMs ?? 750);
  } catch (e) {
    logRecovered('exitSave.workingCopy', e);
  }
  try {
    if ((await race(steps.savePlanInPlace(), steps.timeoutMs ?? 3000)) === TIMED_OUT)
      return { kind: 'timed-out', path };
  } catch (error) {
    return { kind: 'failed', path, error };
  }
  try {
    await steps.releaseLock();
  } catch (error) {
    return { kind: 'failed', path, error };
  }
  return { kind: 'saved' };
}

export interface ExitSaveIncomplete {
  path: string;
  reason: 'failed' | 'timed-out';
  at: string;
}

export function markExitSaveIncomplete(result: ExitSaveResult, now = new Date().toISOString()): void {
  if (result.kind === 'saved') return;
  try {
    localStorage.setItem(EXIT_SAVE_INCOMPLETE_KEY, JSON.stringify({ path: result.path, reason: result.kind, at: now }));
  } catch (e) {
    logRecovered('exitSave.markIncomplete', e);
  }
}

export function clearExitSaveIncomplete(): void {
  try {
    localStorage.removeItem(EXIT_SAVE_INCOMPLETE_KEY);
  } catch (e) {
    logRecovered('exitSave.clearIncomplete', e);
  }
}

/** Reads the marker once: it is removed as it is read. */
export function takeExitSaveIncomplete(): ExitSaveIncomplete | null {
  let marker: ExitSaveIncomplete | null = null;
  try {
    const text = localStorage.getItem(EXIT_SAVE_INCOMPLETE_KEY);
    if (text === null) return null;
    const v = JSON.parse(text) as Record<string, unknown>;
    if (v && typeof v.path === 'string')
      marker = {
        path: v.path,
        reason: v.reason === 'failed' ? 'failed' : 'timed-out',
        at: typeof v.at === 'string' ? v.at : '',
      };
  } catch (e) {
    logRecovered('exitSave.readIncomplete', e);
  }
  clearExitSaveIncomplete();
  return marker;
}

export function exitSaveNotice(m: ExitSaveIncomplete): string {
  const on = m.at ? ` on ${m.at.slice(0, 10)}` : '';
  return m.reason === 'failed'
    ? `The last save to ${m.path} did not complete${on}. Your work is still here — save it again to update that file.`
    : `The last save to ${m.path} may not have completed${on} (it was still running when the app closed). Your work is still here — save it again to be sure that file matches.`;
}

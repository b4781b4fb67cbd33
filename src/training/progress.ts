// Which courses the user has started and finished, on this device.
import { logRecovered } from '../app/diagnostics';
import { STORAGE_KEYS } from '../storage/keys';

export type LessonStatus = 'not-started' | 'in-progress' | 'completed';
const STATUSES: readonly string[] = ['not-started', 'in-progress', 'completed'];

function read(store: Storage | null): Record<string, LessonStatus> {
  try {
    const text = store?.getItem(STORAGE_KEYS.trainingProgress);
    if (!text) return {};
    const value: unknown = JSON.parse(text);
    if (!value || typeof value !== 'object' || Array.isArray(value)) throw new Error('not an object');
    const out: Record<string, LessonStatus> = {};
    for (const [id, s] of Object.entries(value)) if (STATUSES.includes(s as string)) out[id] = s as LessonStatus;
    return out;
  } catch (e) {
    logRecovered('training.readProgress', e);
    return {};
  }
}

function write(store: Storage | null, all: Record<string, LessonStatus>): void {
  try {
    store?.setItem(STORAGE_KEYS.trainingProgress, JSON.stringify(all));
  } catch (e) {
    logRecovered('training.saveProgress', e);
  }
}

export function lessonProgress(store: Storage | null, id: string): LessonStatus {
  return read(store)[id] ?? 'not-started';
}

export function allLessonProgress(store: Storage | null): Record<string, LessonStatus> {
  return read(store);
}

export function markLessonInProgress(store: Storage | null, id: string): void {
  const all = read(store);
  if (all[id] === 'completed') return;
  all[id] = 'in-progress';
  write(store, all);
}

export function markLessonCompleted(store: Storage | null, id: string): void {
  const all = read(store);
  all[id] = 'completed';
  write(store, all);
}

// Failures that do not stop a storage operation are recorded quietly under a dotted
// tag (`planFile.saveWorkingCopy`) and the operation carries on. The application's
// error log installs itself as the sink at start-up; until then they go to the console.
export type RecoveredSink = (tag: string, error: unknown, detail?: string) => void;

let sink: RecoveredSink = (tag, error, detail) => console.warn(`[${tag}]`, detail ?? '', error);

export function setRecoveredSink(next: RecoveredSink): void {
  sink = next;
}

export function logRecovered(tag: string, error: unknown, detail?: string): void {
  try {
    sink(tag, error, detail);
  } catch {
    // A failing log must never break the operation it reports on.
  }
}

/** A host or core failure as one sentence: the host rejects with a string. */
export function messageOf(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return String(error);
}

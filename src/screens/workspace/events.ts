// The two window events that keep a window's open views of a client record in step.
// Same window only, no payload: other windows see a change when they next read.

/** Fired after a pin write and after a meeting-reader write. */
export const CLIENT_SESSION_UPDATED = 'vel-client-session-updated';
/** Fired after a household workflow write and after a meeting-reader write. */
export const AGENCY_WORKFLOW_UPDATED = 'vel-agency-workflow-updated';

export type ClientRecordEvent = typeof CLIENT_SESSION_UPDATED | typeof AGENCY_WORKFLOW_UPDATED;

export function announce(event: ClientRecordEvent): void {
  if (typeof window !== 'undefined') window.dispatchEvent(new Event(event));
}

/** Calls `reread` on each of the events; the returned function stops listening. */
export function onClientRecordEvents(events: readonly ClientRecordEvent[], reread: () => void): () => void {
  for (const e of events) window.addEventListener(e, reread);
  return () => {
    for (const e of events) window.removeEventListener(e, reread);
  };
}

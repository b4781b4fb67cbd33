// The notes channel between the Notes and Calculators windows and the main window.
// In the desktop host it runs over the host's events; in a plain browser (pop-outs
// opened as pages) over a BroadcastChannel of the same origin.
import { emitTo, isInHost, listen } from '../../host/host';
import { logRecovered } from '../../app/diagnostics';
import { stopWhenRegistered } from '../../app/listening';
import type { PlanNote } from '../../core/plan';
import type { NotesCommand } from './notes';

const CHANNEL = 'vel-notes';

type Message = { type: 'command'; cmd: NotesCommand } | { type: 'sync'; notes: PlanNote[] };

export function sendNotesCommand(cmd: NotesCommand): void {
  if (isInHost()) {
    emitTo('main', 'notes-command', cmd).catch((e: unknown) => logRecovered('notes.sendCommand', e));
    return;
  }
  if (typeof BroadcastChannel === 'undefined') return;
  const channel = new BroadcastChannel(CHANNEL);
  channel.postMessage({ type: 'command', cmd } satisfies Message);
  channel.close();
}

/** Pop-out side: every list of notes the main window sends. */
export function onNotesSync(handler: (notes: PlanNote[]) => void): () => void {
  if (isInHost()) {
    return stopWhenRegistered(
      listen<{ notes?: PlanNote[] }>('notes-sync', (payload) => {
        if (Array.isArray(payload?.notes)) handler(payload.notes);
      }),
      'notes.onNotesSync',
    );
  }
  if (typeof BroadcastChannel === 'undefined') return () => {};
  const channel = new BroadcastChannel(CHANNEL);
  channel.onmessage = (e: MessageEvent<Message>) => {
    if (e.data?.type === 'sync' && Array.isArray(e.data.notes)) handler(e.data.notes);
  };
  return () => channel.close();
}

/**
 * Main window in a plain browser: applies the pop-outs' commands and sends the list
 * back after each change. (In the desktop host the plan context listens itself.)
 */
export function serveNotesInBrowser(apply: (cmd: NotesCommand) => void, current: () => PlanNote[]) {
  if (isInHost() || typeof BroadcastChannel === 'undefined') return { push: () => {}, stop: () => {} };
  const channel = new BroadcastChannel(CHANNEL);
  const push = () => channel.postMessage({ type: 'sync', notes: current() } satisfies Message);
  channel.onmessage = (e: MessageEvent<Message>) => {
    if (e.data?.type !== 'command') return;
    if (e.data.cmd?.kind === 'request-sync') push();
    else apply(e.data.cmd);
  };
  return { push, stop: () => channel.close() };
}

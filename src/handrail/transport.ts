// The Handrail window and the main window talk through two events: the window asks
// for the household profile or a lesson, and the main window sends the profile. Only
// the desktop host carries them; in a plain browser sending does nothing.
import { logRecovered } from '../app/diagnostics';
import { stopWhenRegistered } from '../app/listening';
import { emitTo, isInHost, listen } from '../host/host';
import type { HandrailProfile } from './types';

export type HandrailCommand = { kind: 'request-profile' } | { kind: 'start-lesson'; lessonId: string };
export interface HandrailSync {
  profile: HandrailProfile;
}

async function send(target: string, event: string, payload: unknown, label: string): Promise<void> {
  if (!isInHost()) return;
  try {
    await emitTo(target, event, payload);
  } catch (e) {
    logRecovered(label, e);
  }
}

export const sendHandrailCommand = (command: HandrailCommand) =>
  send('main', 'handrail-command', command, 'handrail.sendHandrailCommand');

export const sendHandrailSync = (payload: HandrailSync) =>
  send('handrail', 'handrail-sync', payload, 'handrail.sendHandrailSync');

function on<T>(event: string, label: string, handler: (payload: T) => void, from?: string): () => void {
  if (!isInHost()) return () => {};
  return stopWhenRegistered(
    listen<T>(event, (payload, sender) => {
      if (from === undefined || sender === from) handler(payload);
    }),
    label,
  );
}

/** Main window: commands from the Handrail window only. */
export const onHandrailCommand = (handler: (command: HandrailCommand) => void) =>
  on('handrail-command', 'handrail.onHandrailCommand', handler, 'handrail');

export const onHandrailSync = (handler: (payload: HandrailSync) => void) =>
  on('handrail-sync', 'handrail.onHandrailSync', handler, 'main');

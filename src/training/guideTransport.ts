// The messages between the Training Guide and the main window's lesson runner. In the
// desktop host they are the host's events (the host stamps each with its sender); in a
// plain browser, where the guide is a pop-up page of the same origin, they travel over
// a BroadcastChannel.
import { logRecovered } from '../app/diagnostics';
import { stopWhenRegistered } from '../app/listening';
import { acceptsEventFrom } from '../app/popouts';
import { emitTo, isInHost, listen } from '../host/host';
import type { DiagramSyncMessage } from './diagrams';
import type { TrainingCommand, TrainingStatus } from './runner';

/** What the main window tells the Course Editor. */
export type TrainingEditorCommand = { kind: 'open-lesson'; ref: string; source: string } | { kind: 'request-close' };

/** What the main window answers to "start-target-pick": the element the user clicked, or why none. */
export interface TargetPickResult {
  canceled: boolean;
  reason?: string;
  elementText: string;
  existingTrainingId?: string;
  suggestedId: string;
  /** The source file that declares the element, and its opening tag's line and column (from 1). */
  file: string;
  line: number;
  column: number;
  tagName: string;
  /** The editor's number for the pick this answers (development builds send it back). */
  pickId?: number;
}

/** The payload as a pick result, or null when it is not one (it comes from another window). */
export function asTargetPickResult(p: unknown): TargetPickResult | null {
  if (!p || typeof p !== 'object') return null;
  const o = p as Record<string, unknown>;
  const str = (k: string) => (typeof o[k] === 'string' ? (o[k] as string) : '');
  const num = (k: string) => (Number.isInteger(o[k]) ? (o[k] as number) : 0);
  const r: TargetPickResult = {
    canceled: o.canceled === true,
    elementText: str('elementText'),
    suggestedId: str('suggestedId'),
    file: str('file'),
    line: num('line'),
    column: num('column'),
    tagName: str('tagName'),
  };
  if (typeof o.reason === 'string') r.reason = o.reason;
  if (typeof o.existingTrainingId === 'string' && o.existingTrainingId) r.existingTrainingId = o.existingTrainingId;
  if (Number.isSafeInteger(o.pickId)) r.pickId = o.pickId as number;
  return r;
}

/** What the main window tells the guide besides step statuses. */
export type TrainingGuideCommand = { kind: 'load-session'; search: string } | { kind: 'close' };

interface Payloads {
  'training-command': TrainingCommand;
  'training-status': TrainingStatus;
  'training-guide-command': TrainingGuideCommand;
  'training-diagram-sync': DiagramSyncMessage;
  'training-diagram-ready': Record<string, never>;
}
type Message = { [E in keyof Payloads]: { event: E; payload: Payloads[E] } }[keyof Payloads];

const CHANNEL = 'vel-training';

function post(message: Message): void {
  if (typeof BroadcastChannel === 'undefined') return;
  const channel = new BroadcastChannel(CHANNEL);
  channel.postMessage(message);
  channel.close();
}

function onChannel<E extends keyof Payloads>(event: E, handler: (payload: Payloads[E]) => void): () => void {
  if (typeof BroadcastChannel === 'undefined') return () => {};
  const channel = new BroadcastChannel(CHANNEL);
  channel.onmessage = (e: MessageEvent<{ event?: unknown; payload?: unknown }>) => {
    if (e.data?.event === event && e.data.payload && typeof e.data.payload === 'object')
      handler(e.data.payload as Payloads[E]);
  };
  return () => channel.close();
}

/** Guide to main window. */
export function sendTrainingCommand(command: TrainingCommand): void {
  if (!isInHost()) return post({ event: 'training-command', payload: command });
  emitTo('main', 'training-command', command).catch((e: unknown) =>
    logRecovered(`training.sendTrainingCommand:${command.kind}`, e),
  );
}

/** Main window to guide. */
export function sendTrainingStatus(status: TrainingStatus): void {
  if (!isInHost()) return post({ event: 'training-status', payload: status });
  emitTo('training-guide', 'training-status', status).catch((e: unknown) =>
    logRecovered(`training.sendStatus:${status.kind}`, e),
  );
}

/** Main window to guide. */
export async function sendTrainingGuideCommand(command: TrainingGuideCommand): Promise<void> {
  if (!isInHost()) return post({ event: 'training-guide-command', payload: command });
  await emitTo('training-guide', 'training-guide-command', command);
}

/** Main window: the guide's and the editor's commands, only from those windows. */
export function onTrainingCommand(handler: (command: TrainingCommand) => void): () => void {
  if (!isInHost()) return onChannel('training-command', handler);
  return stopWhenRegistered(
    listen<TrainingCommand>('training-command', (payload, sender) => {
      if (payload && acceptsEventFrom('training-command', sender)) handler(payload);
    }),
    'training.onTrainingCommand',
  );
}

/** Guide: the runner's answers, only from the main window. */
export function onTrainingStatus(handler: (status: TrainingStatus) => void): () => void {
  if (!isInHost()) return onChannel('training-status', handler);
  return stopWhenRegistered(
    listen<TrainingStatus>('training-status', (payload, sender) => {
      if (payload && sender === 'main') handler(payload);
    }),
    'training.onTrainingStatus',
  );
}

/** Guide: the main window's commands to it, only from the main window. */
export function onTrainingGuideCommand(handler: (command: TrainingGuideCommand) => void): () => void {
  if (!isInHost()) return onChannel('training-guide-command', handler);
  return stopWhenRegistered(
    listen<TrainingGuideCommand>('training-guide-command', (payload, sender) => {
      if (payload && sender === 'main') handler(payload);
    }),
    'training.onTrainingGuideCommand',
  );
}

/** Course Editor: the main window's commands to it, only from the main window and only in the desktop host. */
export function onTrainingEditorCommand(handler: (command: TrainingEditorCommand) => void): () => void {
  if (!isInHost()) return () => {};
  return stopWhenRegistered(
    listen<TrainingEditorCommand>('training-editor-command', (payload, sender) => {
      if (payload && typeof payload === 'object' && sender === 'main') handler(payload);
    }),
    'training.onTrainingEditorCommand',
  );
}

/** Course Editor: the main window's pick results, only from the main window and only in the desktop host. */
export function onTargetPickResult(handler: (result: TargetPickResult) => void): () => void {
  if (!isInHost()) return () => {};
  return stopWhenRegistered(
    listen<unknown>('training-target-pick-result', (payload, sender) => {
      const r = sender === 'main' ? asTargetPickResult(payload) : null;
      if (r) handler(r);
    }),
    'training.onTargetPickResult',
  );
}

/** Main window to Course Editor: the element picked for the editor's waiting step (desktop host only). */
export function sendTargetPickResult(result: TargetPickResult): void {
  if (!isInHost()) return;
  emitTo('training-editor', 'training-target-pick-result', result).catch((e: unknown) =>
    logRecovered('training.sendTargetPickResult', e),
  );
}

/** Course Editor to main window: the answer to "request-close". */
export async function sendTrainingEditorCloseResult(closed: boolean): Promise<void> {
  if (!isInHost()) return;
  await emitTo('main', 'training-editor-close-result', { closed });
}

/** Guide to the Course Diagrams window: the course's diagrams and the one for this step. */
export function sendDiagramSync(message: DiagramSyncMessage): void {
  if (!isInHost()) return post({ event: 'training-diagram-sync', payload: message });
  emitTo('training-diagrams', 'training-diagram-sync', message).catch((e: unknown) =>
    logRecovered('training.sendDiagramSync', e),
  );
}

/** Course Diagrams window to guide: it is listening now, so the guide sends the current state again. */
export function announceDiagramWindowReady(): void {
  if (!isInHost()) return post({ event: 'training-diagram-ready', payload: {} });
  emitTo('training-guide', 'training-diagram-ready', {}).catch((e: unknown) =>
    logRecovered('training.announceDiagramWindowReady', e),
  );
}

/** Course Diagrams window: the guide's messages, only from the guide. */
export function onDiagramSync(handler: (message: DiagramSyncMessage) => void): () => void {
  if (!isInHost()) return onChannel('training-diagram-sync', handler);
  return stopWhenRegistered(
    listen<DiagramSyncMessage>('training-diagram-sync', (payload, sender) => {
      if (payload && typeof payload === 'object' && sender === 'training-guide') handler(payload);
    }),
    'training.onDiagramSync',
  );
}

/** Guide: the Course Diagrams window's readiness, only from that window. */
export function onDiagramWindowReady(handler: () => void): () => void {
  if (!isInHost()) return onChannel('training-diagram-ready', () => handler());
  return stopWhenRegistered(
    listen<unknown>('training-diagram-ready', (_payload, sender) => {
      if (sender === 'training-diagrams') handler();
    }),
    'training.onDiagramWindowReady',
  );
}

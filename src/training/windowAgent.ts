// Lesson steps inside the Notes, Calculators and Handrail windows. Those windows have
// their own pages, so the main window's lesson runner cannot reach their elements:
// it sends each window a command ("act", "highlight", "clear"), and the window's
// agent performs it with the same toolkit the main window uses and answers with a
// status. In the desktop host both travel as host events (the host stamps the
// sender); in a plain browser, where the pop-outs are same-origin pages, they travel
// over a BroadcastChannel.
import { useEffect } from 'react';
import { logRecovered } from '../app/diagnostics';
import { stopWhenRegistered } from '../app/listening';
import { emitTo, isInHost, listen } from '../host/host';
import { clearTrainingHighlights, highlightTrainingTarget, performStepAction } from './targets';

export const TRAINING_WINDOWS = ['notes', 'calculators', 'handrail'] as const;
export type TrainingWindowName = (typeof TRAINING_WINDOWS)[number];

export type TrainingWindowCommand =
  | { kind: 'act'; action?: 'click' | 'open-modal'; targetId?: string; waitFor?: string; stepIndex: number }
  | { kind: 'highlight'; targetId: string }
  | { kind: 'clear' };

export interface TrainingWindowStatus {
  window: string;
  targetId: string;
  /** Only in the answer to "act". */
  stepIndex?: number;
  found: boolean;
  /** The sentence saying why an action failed. */
  failure?: string;
  /** Sent once when the agent starts listening, so a window opened for a step gets that step's commands. */
  ready?: boolean;
}

export function isTrainingWindow(name: unknown): name is TrainingWindowName {
  return typeof name === 'string' && (TRAINING_WINDOWS as readonly string[]).includes(name);
}

const optionalText = (v: unknown) => v === undefined || typeof v === 'string';

/** The payload as a command, or null when it is not one. */
export function asTrainingWindowCommand(p: unknown): TrainingWindowCommand | null {
  if (!p || typeof p !== 'object') return null;
  const o = p as Record<string, unknown>;
  if (o.kind === 'clear') return { kind: 'clear' };
  if (o.kind === 'highlight')
    return typeof o.targetId === 'string' ? { kind: 'highlight', targetId: o.targetId } : null;
  if (o.kind !== 'act' || !Number.isInteger(o.stepIndex)) return null;
  if (!optionalText(o.targetId) || !optionalText(o.waitFor)) return null;
  if (o.action !== undefined && o.action !== 'click' && o.action !== 'open-modal') return null;
  const c: TrainingWindowCommand = { kind: 'act', stepIndex: o.stepIndex as number };
  if (o.action) c.action = o.action as 'click' | 'open-modal';
  if (o.targetId) c.targetId = o.targetId as string;
  if (o.waitFor) c.waitFor = o.waitFor as string;
  return c;
}

/** The payload as a status from `sender`, or null; the window is the sender's, whatever the payload says. */
export function asTrainingWindowStatus(p: unknown, sender: string): TrainingWindowStatus | null {
  if (!p || typeof p !== 'object' || !isTrainingWindow(sender)) return null;
  const o = p as Record<string, unknown>;
  if (typeof o.found !== 'boolean') return null;
  const s: TrainingWindowStatus = {
    window: sender,
    targetId: typeof o.targetId === 'string' ? o.targetId : '',
    found: o.found,
  };
  if (Number.isInteger(o.stepIndex)) s.stepIndex = o.stepIndex as number;
  if (typeof o.failure === 'string' && o.failure) s.failure = o.failure;
  if (o.ready === true) s.ready = true;
  return s;
}

const CHANNEL = 'vel-training-window';
type ChannelMessage =
  | { event: 'training-window-command'; to: TrainingWindowName; payload: TrainingWindowCommand }
  | { event: 'training-window-status'; payload: TrainingWindowStatus };

function post(message: ChannelMessage): void {
  if (typeof BroadcastChannel === 'undefined') return;
  const channel = new BroadcastChannel(CHANNEL);
  channel.postMessage(message);
  channel.close();
}

function onChannel(handler: (data: Record<string, unknown>) => void): () => void {
  if (typeof BroadcastChannel === 'undefined') return () => {};
  const channel = new BroadcastChannel(CHANNEL);
  channel.onmessage = (e: MessageEvent<unknown>) => {
    if (e.data && typeof e.data === 'object') handler(e.data as Record<string, unknown>);
  };
  return () => channel.close();
}

/** Main window to a pop-out; a failed send is recorded and raised again. */
export async function sendTrainingWindowCommand(
  window: TrainingWindowName,
  command: TrainingWindowCommand,
): Promise<void> {
  if (!isInHost()) return post({ event: 'training-window-command', to: window, payload: command });
  try {
    await emitTo(window, 'training-window-command', command);
  } catch (e) {
    logRecovered('trainingWindow.sendTrainingWindowCommand', e, `${window}: ${command.kind}`);
    throw e;
  }
}

/** A pop-out: the main window's commands addressed to it. */
export function onTrainingWindowCommand(
  window: TrainingWindowName,
  handler: (command: TrainingWindowCommand) => void,
  label = 'training.onTrainingWindowCommand',
  onListening?: () => void,
): () => void {
  if (!isInHost()) {
    const stop = onChannel((m) => {
      const c = m.event === 'training-window-command' && m.to === window ? asTrainingWindowCommand(m.payload) : null;
      if (c) handler(c);
    });
    onListening?.();
    return stop;
  }
  const registering = listen<unknown>('training-window-command', (payload, sender) => {
    const c = sender === 'main' ? asTrainingWindowCommand(payload) : null;
    if (c) handler(c);
  });
  registering.then(
    () => onListening?.(),
    () => {},
  );
  return stopWhenRegistered(registering, label);
}

/** A pop-out to the main window. */
export function sendTrainingWindowStatus(status: TrainingWindowStatus): void {
  if (!isInHost()) return post({ event: 'training-window-status', payload: status });
  emitTo('main', 'training-window-status', status).catch((e: unknown) => logRecovered('training.windowStatus.send', e));
}

/** Main window: the pop-outs' statuses. */
export function onTrainingWindowStatus(handler: (status: TrainingWindowStatus) => void): () => void {
  if (!isInHost())
    return onChannel((m) => {
      const p = m.payload as Record<string, unknown> | undefined;
      const s = m.event === 'training-window-status' && p ? asTrainingWindowStatus(p, String(p.window)) : null;
      if (s) handler(s);
    });
  return stopWhenRegistered(
    listen<unknown>('training-window-status', (payload, sender) => {
      const s = asTrainingWindowStatus(payload, sender);
      if (s) handler(s);
    }),
    'training.onTrainingWindowStatus',
  );
}

export interface WindowAgentDeps {
  window: TrainingWindowName;
  performAction(action: string | undefined, targetId?: string, waitFor?: string): Promise<string | null>;
  /** Highlights the target once it appears; `done` gets whether it was found. Returns a cancel. */
  highlight(id: string, done: (found: boolean) => void): () => void;
  clearHighlights(): void;
  sendStatus(status: TrainingWindowStatus): void;
}

/** The agent of one pop-out: performs the runner's commands there and reports back. */
export class TrainingWindowAgent {
  private cancelSearch: (() => void) | null = null;
  /** The target of the last "highlight", until "clear". */
  target: string | null = null;
  private stopped = false;

  constructor(private readonly deps: WindowAgentDeps) {}

  handle(command: TrainingWindowCommand): void {
    if (this.stopped) return;
    this.cancelPending();
    if (command.kind === 'act') {
      const { action, targetId, waitFor, stepIndex } = command;
      void this.deps.performAction(action, targetId, waitFor).then((failure) => {
        if (this.stopped) return;
        const status: TrainingWindowStatus = {
          window: this.deps.window,
          targetId: targetId || waitFor || '',
          stepIndex,
          found: failure === null,
        };
        if (failure !== null) status.failure = failure;
        this.deps.sendStatus(status);
      });
    } else if (command.kind === 'clear') {
      this.deps.clearHighlights();
      this.target = null;
    } else {
      this.deps.clearHighlights();
      const targetId = command.targetId;
      this.target = targetId;
      let settled = false;
      const cancel = this.deps.highlight(targetId, (found) => {
        settled = true;
        if (this.cancelSearch === cancel) this.cancelSearch = null;
        this.deps.sendStatus({ window: this.deps.window, targetId, found });
      });
      if (!settled) this.cancelSearch = cancel;
    }
  }

  private cancelPending() {
    this.cancelSearch?.();
    this.cancelSearch = null;
  }

  /** The window closes or the agent is removed: nothing more runs or reports. */
  stop(): void {
    if (this.stopped) return;
    this.stopped = true;
    this.cancelPending();
    this.deps.clearHighlights();
    this.target = null;
  }
}

/** Installs the lesson agent in a pop-out window for as long as the component is mounted. */
export function useTrainingWindowAgent(window: TrainingWindowName): void {
  useEffect(() => {
    const agent = new TrainingWindowAgent({
      window,
      performAction: performStepAction,
      highlight: (id, done) => highlightTrainingTarget(id, (el) => done(el !== null)),
      clearHighlights: () => clearTrainingHighlights(),
      sendStatus: sendTrainingWindowStatus,
    });
    // Once listening, the window says so: a step that opened it sends its commands again.
    const unlisten = onTrainingWindowCommand(
      window,
      (c) => agent.handle(c),
      'training.windowAgent.listen',
      () => sendTrainingWindowStatus({ window, targetId: '', found: true, ready: true }),
    );
    const stop = () => {
      unlisten();
      agent.stop();
      globalThis.removeEventListener?.('pagehide', stop);
    };
    globalThis.addEventListener?.('pagehide', stop);
    return stop;
  }, [window]);
}

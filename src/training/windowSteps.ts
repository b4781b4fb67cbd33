// The lesson runner's side of steps shown in the Notes, Calculators or Handrail window:
// it opens the window when the step asks, sends that window's agent the step's
// commands, clears highlights left in the other windows, and turns the agents'
// statuses into "step-failed" messages for the guide.
import type { TrainingStep } from '../core/generated/guidance';
import type { TrainingStatus } from './runner';
import {
  isTrainingWindow,
  TRAINING_WINDOWS,
  type TrainingWindowCommand,
  type TrainingWindowName,
  type TrainingWindowStatus,
} from './windowAgent';

export interface WindowStepDeps {
  /** Opens (or focuses) a pop-out; raises when it cannot. */
  openWindow(window: TrainingWindowName): Promise<void>;
  /** Sends a pop-out's agent a command; raises when the send failed. */
  sendCommand(window: TrainingWindowName, command: TrainingWindowCommand): Promise<void>;
  sendStatus(status: TrainingStatus): void;
  logError(source: string, error: unknown, detail?: string): void;
}

type Step = Pick<TrainingStep, 'window' | 'action' | 'targetId' | 'waitFor'>;

/** The commands a pop-out step sends its window, in order. */
export function windowStepCommands(step: Step, stepIndex: number): TrainingWindowCommand[] {
  const commands: TrainingWindowCommand[] = [];
  const act = step.action === 'click' || step.action === 'open-modal' ? step.action : undefined;
  if (act || step.waitFor) {
    const c: TrainingWindowCommand = { kind: 'act', stepIndex };
    if (act) c.action = act;
    if (step.targetId) c.targetId = step.targetId;
    if (step.waitFor) c.waitFor = step.waitFor;
    commands.push(c);
  }
  if (step.targetId) commands.push({ kind: 'highlight', targetId: step.targetId });
  return commands;
}

export class WindowStepDispatcher {
  /** The pop-out step on show, while its window has not yet said it listens. */
  private pending: { window: TrainingWindowName; commands: TrainingWindowCommand[] } | null = null;

  constructor(private readonly deps: WindowStepDeps) {}

  private async send(window: TrainingWindowName, command: TrainingWindowCommand): Promise<void> {
    try {
      await this.deps.sendCommand(window, command);
    } catch (e) {
      this.deps.logError('training.windowCommand', e, `${window}: ${command.kind}`);
    }
  }

  /** Removes the highlights in every pop-out but `except`. */
  clear(except?: TrainingWindowName): Promise<void> {
    return Promise.all(TRAINING_WINDOWS.filter((w) => w !== except).map((w) => this.send(w, { kind: 'clear' }))).then(
      () => undefined,
    );
  }

  /**
   * A step is shown. For a pop-out step: opens its window when asked, sends the
   * commands, and resolves once they are sent; for a main-window step: clears the
   * pop-outs and yields null.
   */
  show(step: Step, stepIndex: number): Promise<void> | null {
    const window = step.window;
    if (!isTrainingWindow(window)) {
      this.pending = null;
      void this.clear();
      return null;
    }
    const commands = windowStepCommands(step, stepIndex);
    this.pending = step.action === 'open-window' ? { window, commands } : null;
    return (async () => {
      if (step.action === 'open-window')
        await this.deps.openWindow(window).catch((e: unknown) => this.deps.logError('training.openWindow', e, window));
      await this.clear(window);
      for (const c of commands) await this.send(window, c);
    })();
  }

  /** The run ended: nothing is pending and no pop-out keeps a highlight. */
  end(): void {
    this.pending = null;
    void this.clear();
  }

  /**
   * A status from a pop-out. A window that has just started listening gets the
   * commands of the step that opened it (they went out before its page loaded); a
   * failed action becomes "step-failed" for its step; a missing target is logged.
   */
  status(s: TrainingWindowStatus): void {
    if (s.ready) {
      const p = this.pending;
      if (p && p.window === s.window) {
        this.pending = null;
        void (async () => {
          for (const c of p.commands) await this.send(p.window, c);
        })();
      }
      return;
    }
    if (s.found) return;
    if (s.failure && s.stepIndex !== undefined) {
      this.deps.logError('training.stepAction', new Error(`${s.window}: ${s.failure}`));
      this.deps.sendStatus({ kind: 'step-failed', stepIndex: s.stepIndex, message: s.failure });
    } else if (!s.failure) {
      this.deps.logError(
        'training.windowTarget.missing',
        new Error(`Step targeted "${s.targetId}" in the ${s.window} window, which does not contain it.`),
      );
    }
  }
}

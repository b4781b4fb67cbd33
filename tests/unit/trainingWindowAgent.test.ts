// Lesson steps in the Notes, Calculators and Handrail windows: the agent's handling of
// the runner's commands, the runner's dispatch of a pop-out step and its reading of the
// agents' statuses, over a fake event channel.
import { describe, expect, it, vi } from 'vitest';
import {
  asTrainingWindowCommand,
  asTrainingWindowStatus,
  TrainingWindowAgent,
  type TrainingWindowCommand,
  type TrainingWindowStatus,
} from '../../src/training/windowAgent';
import { WindowStepDispatcher, windowStepCommands } from '../../src/training/windowSteps';
import type { TrainingStatus } from '../../src/training/runner';

/** A window whose elements appear when the test says, and whose searches finish when the test says. */
function fakeWindow() {
  const statuses: TrainingWindowStatus[] = [];
  const searches: { id: string; done: (found: boolean) => void; cancelled: boolean }[] = [];
  const clicked: string[] = [];
  const present = new Set<string>();
  let clears = 0;
  const agent = new TrainingWindowAgent({
    window: 'notes',
    // The same sentences as the page's performStepAction, on a window with the present ids.
    performAction: async (action, targetId, waitFor) => {
      if (action === 'click' || action === 'open-modal') {
        if (!targetId) return `A "${action}" step has no target to act on.`;
        if (!present.has(targetId)) return `Could not find "${targetId}" to click.`;
        clicked.push(targetId);
      }
      if (waitFor && !present.has(waitFor)) return `Waited for "${waitFor}" but it never appeared.`;
      return null;
    },
    highlight: (id, done) => {
      const search = { id, done, cancelled: false };
      searches.push(search);
      return () => {
        search.cancelled = true;
      };
    },
    clearHighlights: () => void clears++,
    sendStatus: (s) => statuses.push(s),
  });
  /** Ends every search still running, as the frames would. */
  const settle = () => {
    for (const s of searches.splice(0)) if (!s.cancelled) s.done(present.has(s.id));
  };
  return { agent, statuses, searches, clicked, present, settle, clears: () => clears };
}

const flush = () => new Promise((r) => setTimeout(r, 0));

describe('window agent', () => {
  it('answers "act" with found or the failure sentence, the target (else the wait-for id) and the step index', async () => {
    const w = fakeWindow();
    w.present.add('training-notes-body');
    const cases: [TrainingWindowCommand, Partial<TrainingWindowStatus>][] = [
      [
        { kind: 'act', action: 'click', targetId: 'training-notes-body', stepIndex: 2 },
        { targetId: 'training-notes-body', stepIndex: 2, found: true },
      ],
      [
        { kind: 'act', action: 'open-modal', stepIndex: 3 },
        { targetId: '', stepIndex: 3, found: false, failure: 'A "open-modal" step has no target to act on.' },
      ],
      [
        { kind: 'act', action: 'click', targetId: 'gone', stepIndex: 4 },
        { targetId: 'gone', stepIndex: 4, found: false, failure: 'Could not find "gone" to click.' },
      ],
      [
        { kind: 'act', waitFor: 'later', stepIndex: 5 },
        { targetId: 'later', stepIndex: 5, found: false, failure: 'Waited for "later" but it never appeared.' },
      ],
    ];
    for (const [command, status] of cases) {
      w.agent.handle(command);
      await flush();
      expect(w.statuses.pop()).toEqual({ window: 'notes', ...status });
    }
    expect(w.clicked).toEqual(['training-notes-body']);
  });

  it('highlights after clearing, and reports whether the target was found', () => {
    const w = fakeWindow();
    w.present.add('training-notes-body');
    w.agent.handle({ kind: 'highlight', targetId: 'training-notes-body' });
    expect(w.clears()).toBe(1);
    expect(w.agent.target).toBe('training-notes-body');
    w.settle();
    w.agent.handle({ kind: 'highlight', targetId: 'not-here' });
    w.settle();
    expect(w.statuses).toEqual([
      { window: 'notes', targetId: 'training-notes-body', found: true },
      { window: 'notes', targetId: 'not-here', found: false },
    ]);
  });

  it('never reports a search that a newer command overtook', () => {
    const w = fakeWindow();
    w.agent.handle({ kind: 'highlight', targetId: 'first' });
    w.agent.handle({ kind: 'highlight', targetId: 'second' });
    w.present.add('first').add('second');
    w.settle();
    expect(w.statuses).toEqual([{ window: 'notes', targetId: 'second', found: true }]);
    w.agent.handle({ kind: 'highlight', targetId: 'third' });
    w.agent.handle({ kind: 'clear' });
    w.settle();
    expect(w.statuses).toHaveLength(1);
    expect(w.agent.target).toBeNull();
  });

  it('stops: cancels the pending search, clears, and ignores later commands', async () => {
    const w = fakeWindow();
    w.agent.handle({ kind: 'highlight', targetId: 'first' });
    w.agent.handle({ kind: 'act', action: 'click', targetId: 'first', stepIndex: 1 });
    w.agent.stop();
    w.agent.handle({ kind: 'highlight', targetId: 'first' });
    w.settle();
    await flush();
    expect(w.statuses).toEqual([]);
    expect(w.clears()).toBe(2);
  });
});

describe('window event payloads', () => {
  it('accepts only well-formed commands', () => {
    expect(asTrainingWindowCommand({ kind: 'act', action: 'click', targetId: 'x', stepIndex: 1 })).toEqual({
      kind: 'act',
      action: 'click',
      targetId: 'x',
      stepIndex: 1,
    });
    for (const bad of [
      null,
      'clear',
      { kind: 'act', action: 'click', targetId: 'x' },
      { kind: 'act', action: 'type', stepIndex: 1 },
      { kind: 'act', targetId: 7, stepIndex: 1 },
      { kind: 'highlight' },
      { kind: 'navigate', to: '/' },
    ])
      expect(asTrainingWindowCommand(bad)).toBeNull();
  });

  it('takes the window of a status from its sender, and only the three pop-outs', () => {
    expect(asTrainingWindowStatus({ window: 'main', targetId: 'x', found: false }, 'handrail')?.window).toBe(
      'handrail',
    );
    expect(asTrainingWindowStatus({ window: 'notes', targetId: 'x', found: false }, 'search')).toBeNull();
    expect(asTrainingWindowStatus({ window: 'notes', targetId: 'x' }, 'notes')).toBeNull();
  });
});

function dispatcher() {
  const sent: [string, TrainingWindowCommand][] = [];
  const guide: TrainingStatus[] = [];
  const errors: [string, string][] = [];
  const opened: string[] = [];
  const d = new WindowStepDispatcher({
    openWindow: async (w) => void opened.push(w),
    sendCommand: async (w, c) => {
      if (w === 'calculators' && c.kind !== 'clear') throw new Error('window gone');
      sent.push([w, c]);
    },
    sendStatus: (s) => guide.push(s),
    logError: (source, e) => errors.push([source, (e as Error).message]),
  });
  return { d, sent, guide, errors, opened };
}

describe('runner side of pop-out steps', () => {
  it("sends act then highlight to the step's window, clearing the others; a main-window step clears all three", async () => {
    const { d, sent, opened } = dispatcher();
    expect(d.show({ window: 'main', targetId: 'x' }, 0)).toBeNull();
    await flush();
    expect(sent.map(([w, c]) => `${w}:${c.kind}`)).toEqual(['notes:clear', 'calculators:clear', 'handrail:clear']);
    sent.length = 0;
    await d.show({ window: 'handrail', action: 'click', targetId: 'training-handrail-tools', waitFor: 'done' }, 4);
    expect(opened).toEqual([]);
    expect(sent).toEqual([
      ['notes', { kind: 'clear' }],
      ['calculators', { kind: 'clear' }],
      [
        'handrail',
        { kind: 'act', action: 'click', targetId: 'training-handrail-tools', waitFor: 'done', stepIndex: 4 },
      ],
      ['handrail', { kind: 'highlight', targetId: 'training-handrail-tools' }],
    ]);
  });

  it('builds the commands of a step as the runner describes them', () => {
    expect(windowStepCommands({ window: 'notes', action: 'open-window', targetId: 't' }, 1)).toEqual([
      { kind: 'highlight', targetId: 't' },
    ]);
    expect(windowStepCommands({ window: 'notes', action: 'open-window', waitFor: 'w' }, 1)).toEqual([
      { kind: 'act', waitFor: 'w', stepIndex: 1 },
    ]);
    expect(windowStepCommands({ window: 'notes' }, 1)).toEqual([]);
  });

  it('opens the window for "open-window" and sends the step again once its agent listens, once', async () => {
    const { d, sent, opened } = dispatcher();
    await d.show({ window: 'notes', action: 'open-window', targetId: 'training-notes-body' }, 2);
    expect(opened).toEqual(['notes']);
    sent.length = 0;
    d.status({ window: 'calculators', targetId: '', found: true, ready: true });
    d.status({ window: 'notes', targetId: '', found: true, ready: true });
    d.status({ window: 'notes', targetId: '', found: true, ready: true });
    await flush();
    expect(sent).toEqual([['notes', { kind: 'highlight', targetId: 'training-notes-body' }]]);
  });

  it('turns a failed action into step-failed for its step, logs a missing target, ignores found', () => {
    const { d, guide, errors } = dispatcher();
    d.status({ window: 'notes', targetId: 'x', stepIndex: 7, found: false, failure: 'Could not find "x" to click.' });
    d.status({ window: 'handrail', targetId: 'training-handrail-listen', found: false });
    d.status({ window: 'notes', targetId: 'x', found: true });
    expect(guide).toEqual([{ kind: 'step-failed', stepIndex: 7, message: 'Could not find "x" to click.' }]);
    expect(errors).toEqual([
      ['training.stepAction', 'notes: Could not find "x" to click.'],
      [
        'training.windowTarget.missing',
        'Step targeted "training-handrail-listen" in the handrail window, which does not contain it.',
      ],
    ]);
  });

  it('records a failed send and still finishes sending', async () => {
    const { d, errors } = dispatcher();
    await d.show({ window: 'calculators', action: 'click', targetId: 'training-calculators-tabs' }, 1);
    expect(errors.map(([s]) => s)).toEqual(['training.windowCommand', 'training.windowCommand']);
  });
});

describe('runner wiring', () => {
  it('sends step-ready for a pop-out step once its commands are sent', async () => {
    const { LessonRunner } = await import('../../src/training/runner');
    const statuses: TrainingStatus[] = [];
    const show = vi.fn(() => Promise.resolve());
    const end = vi.fn();
    const lesson = {
      id: 'l',
      title: 'L',
      steps: [{ id: 's', title: 'S', instruction: 'I', route: '/', window: 'notes', targetId: 't' }],
    };
    const runner = new LessonRunner({
      builtinLessons: async () => ({ l: lesson }) as never,
      customLessons: () => [],
      current: () => ({ plan: {} as never, openDoc: {} as never }),
      updatePlan: () => {},
      today: () => '2026-01-15',
      openSample: () => {},
      restoreDocument: () => {},
      exampleIds: () => [],
      buildExample: () => ({}) as never,
      location: () => '/',
      navigate: () => {},
      store: null,
      sendStatus: (s) => statuses.push(s),
      openGuide: async () => {},
      closeGuide: async () => {},
      openPicker: () => {},
      hasTarget: () => false,
      highlight: () => () => {},
      clearHighlights: () => {},
      performAction: async () => null,
      isFieldFilled: () => false,
      typeInto: () => {},
      scrollToTop: () => {},
      windows: { show, end },
      logError: () => {},
      warn: () => {},
      setInterval: () => 0,
      clearInterval: () => {},
      setTimeout: () => 0,
      clearTimeout: () => {},
    });
    await runner.startSession('l', 'real');
    runner.showStep('l', 0);
    expect(show).toHaveBeenCalledWith(lesson.steps[0], 0);
    await flush();
    expect(statuses).toEqual([{ kind: 'step-ready', stepIndex: 0 }]);
    await runner.endSession();
    expect(end).toHaveBeenCalled();
  });
});

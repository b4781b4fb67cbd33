// The lesson runner on a fake event bus and fake timers: starting, the set-aside plan,
// step commands, completion watching, series progress and ending.
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { TrainingLesson } from '../../src/core/generated/guidance';
import type { Plan } from '../../src/core/generated/plan';
import type { OpenDoc } from '../../src/state/planStorage';
import { STORAGE_KEYS } from '../../src/storage/keys';
import { allLessonProgress } from '../../src/training/progress';
import {
  GUIDE_FAILED,
  LessonRunner,
  SET_ASIDE_FAILED,
  unknownLessonText,
  WRITE_REFUSED,
  type GuideOpening,
  type RunnerDeps,
  type TrainingStatus,
} from '../../src/training/runner';

class MemoryStore implements Storage {
  data = new Map<string, string>();
  failWrites = false;
  get length() {
    return this.data.size;
  }
  clear() {
    this.data.clear();
  }
  getItem(k: string) {
    return this.data.get(k) ?? null;
  }
  key(i: number) {
    return [...this.data.keys()][i] ?? null;
  }
  removeItem(k: string) {
    this.data.delete(k);
  }
  setItem(k: string, v: string) {
    if (this.failWrites) throw new Error('quota exceeded');
    this.data.set(k, v);
  }
}

const lesson = (id: string, extra: Partial<TrainingLesson> = {}): TrainingLesson => ({
  id,
  title: id,
  category: 'Set up',
  description: '',
  steps: [
    { id: 'a', title: 'A', instruction: 'First.', route: '/income', completion: 'manual' },
    {
      id: 'b',
      title: 'B',
      instruction: 'Press it.',
      route: '/income?tab=x',
      completion: 'target-present',
      awaitTargetId: 'training-income-catalog-modal',
      waitingHint: 'Press **+ Add income**.',
    },
  ],
  ...extra,
});

const userPlan = { meta: { planName: 'Our real plan' } } as unknown as Plan;
const example = (id: string) => ({ meta: { planName: `example ${id}` } }) as unknown as Plan;

function setup(opts: { encrypted?: boolean; guideFails?: boolean } = {}) {
  const store = new MemoryStore();
  const statuses: TrainingStatus[] = [];
  const guides: GuideOpening[] = [];
  const targets = new Set<string>();
  const doc = {
    plan: userPlan,
    // The plan has unsaved changes: its saved hash is not the plan's own.
    openDoc: { path: '/plans/ours.velplan', encrypted: opts.encrypted, savedPlanHash: 'older' } as OpenDoc,
  };
  let route = '/assets?x=1#top';
  const opened: string[] = [];
  const deps: RunnerDeps = {
    builtinLessons: async () => ({
      'add-income': lesson('add-income', { samplePlanId: 'hsa-hdhp-saver' }),
      'add-assets': lesson('add-assets', { samplePlanId: 'not-an-example' }),
      'fills-in': lesson('fills-in', { writes: true }),
    }),
    customLessons: () => [lesson('my-own', { source: 'custom', courseFilename: 'my-own.md' })],
    current: () => doc,
    updatePlan: (change) => (doc.plan = change(doc.plan)),
    today: () => '2026-12-17',
    openSample: (plan) => {
      doc.plan = plan;
      doc.openDoc = { path: null, savedPlanHash: 'sample' };
    },
    restoreDocument: (plan, openDoc) => {
      doc.plan = plan;
      doc.openDoc = openDoc;
    },
    exampleIds: () => ['age-gap-couple', 'hsa-hdhp-saver'],
    buildExample: (id) => {
      opened.push(id);
      return example(id);
    },
    location: () => route,
    navigate: (to) => (route = to),
    store,
    sendStatus: (s) => statuses.push(s),
    openGuide: async (o) => {
      if (opts.guideFails) throw new Error('no window');
      guides.push(o);
    },
    closeGuide: vi.fn(async () => {}),
    openPicker: vi.fn(),
    hasTarget: (id) => targets.has(id),
    highlight: (_id, done) => {
      done();
      return () => {};
    },
    clearHighlights: () => {},
    performAction: async () => null,
    isFieldFilled: (id) => targets.has(id),
    typeInto: vi.fn(),
    scrollToTop: () => {},
    logError: vi.fn(),
    warn: vi.fn(),
    setInterval: (fn, ms) => setInterval(fn, ms),
    clearInterval: (h) => clearInterval(h as ReturnType<typeof setInterval>),
    setTimeout: (fn, ms) => setTimeout(fn, ms),
    clearTimeout: (h) => clearTimeout(h as ReturnType<typeof setTimeout>),
  };
  const runner = new LessonRunner(deps);
  return { runner, deps, store, statuses, guides, targets, doc, opened, route: () => route };
}

beforeEach(() => {
  vi.useRealTimers();
});

describe('starting a lesson', () => {
  it('sets the user plan aside in storage before the sample opens, and restores it exactly at the end', async () => {
    const t = setup();
    const before = JSON.stringify({ plan: t.doc.plan, openDoc: t.doc.openDoc });
    await t.runner.startSession('add-income', 'sample', undefined, { fromPicker: true });
    expect(t.opened).toEqual(['hsa-hdhp-saver']);
    expect(t.doc.openDoc.path).toBeNull();
    // While the run lasts the user's plan is kept in storage, so a crash cannot lose it.
    expect(t.store.getItem(STORAGE_KEYS.trainingSetAside)).toBe(before);
    expect(t.runner.state.session).toEqual({ lessonId: 'add-income', dataMode: 'sample' });
    expect(t.guides).toEqual([{ lessonId: 'add-income', lesson: undefined }]);
    expect(allLessonProgress(t.store)).toEqual({ 'add-income': 'in-progress' });

    await t.runner.command({ kind: 'exit', completed: true });
    expect(JSON.stringify({ plan: t.doc.plan, openDoc: t.doc.openDoc })).toBe(before);
    expect(t.store.getItem(STORAGE_KEYS.trainingSetAside)).toBeNull();
    expect(t.route()).toBe('/assets?x=1#top');
    expect(allLessonProgress(t.store)).toEqual({ 'add-income': 'completed' });
    expect(t.deps.openPicker).toHaveBeenCalledTimes(1);
  });

  it("plays the Course Editor's preview on its sample plan, records no progress, and ends it on clear-preview", async () => {
    const t = setup();
    const draft = lesson('preview-draft', { samplePlanId: 'hsa-hdhp-saver', source: 'custom' });
    await t.runner.command({ kind: 'preview-lesson', lesson: draft });
    expect(t.runner.state.session).toEqual({ lessonId: 'preview-draft', dataMode: 'sample' });
    expect(t.opened).toEqual(['hsa-hdhp-saver']);
    expect(t.guides).toEqual([{ lessonId: 'preview-draft', lesson: draft }]);
    expect(t.runner.findLesson('preview-draft')).toBe(draft);
    await t.runner.command({ kind: 'clear-preview' });
    expect(t.runner.state.session).toBeNull();
    expect(t.doc.plan).toEqual(userPlan);
    expect(allLessonProgress(t.store)).toEqual({});
    expect(t.deps.openPicker).not.toHaveBeenCalled();
  });

  it('uses the default example when the lesson names none that exists', async () => {
    const t = setup();
    await t.runner.startSession('add-assets', 'sample');
    expect(t.opened).toEqual(['age-gap-couple']);
  });

  it('starts nothing, records nothing and says so for refusals and failures', async () => {
    const cases: Array<{
      name: string;
      opts?: Parameters<typeof setup>[0];
      id: string;
      mode: 'sample' | 'real';
      failStore?: boolean;
      says: string;
    }> = [
      { name: 'unknown id', id: 'no-such-course', mode: 'real', says: unknownLessonText('no-such-course') },
      {
        name: 'writes to a protected plan',
        opts: { encrypted: true },
        id: 'fills-in',
        mode: 'real',
        says: WRITE_REFUSED,
      },
      { name: 'plan cannot be set aside', id: 'add-income', mode: 'sample', failStore: true, says: SET_ASIDE_FAILED },
      { name: 'guide cannot open', opts: { guideFails: true }, id: 'add-income', mode: 'sample', says: GUIDE_FAILED },
    ];
    for (const c of cases) {
      const t = setup(c.opts);
      t.store.failWrites = Boolean(c.failStore);
      await t.runner.startSession(c.id, c.mode);
      expect(t.runner.state.session, c.name).toBeNull();
      expect(t.runner.state.writeRefusal, c.name).toBe(c.says);
      expect(t.doc.plan, c.name).toEqual(userPlan);
      expect(t.store.getItem(STORAGE_KEYS.trainingSetAside), c.name).toBeNull();
      if (c.name !== 'guide cannot open') expect(allLessonProgress(t.store), c.name).toEqual({});
    }
    // A protected plan may still run the writing lesson on sample data.
    const t = setup({ encrypted: true });
    await t.runner.startSession('fills-in', 'sample');
    expect(t.runner.state.session?.lessonId).toBe('fills-in');
  });

  it('gives the plan back after a crash in the middle of a sample run', async () => {
    const t = setup();
    await t.runner.startSession('add-income', 'sample');
    // The program dies here; a new main window starts with the example still open.
    const restarted = new LessonRunner({ ...t.deps });
    restarted.recoverAfterCrash();
    expect((t.doc.plan.meta as { planName: string }).planName).toBe('Our real plan');
    expect(t.doc.openDoc.path).toBe('/plans/ours.velplan');
    expect(t.store.getItem(STORAGE_KEYS.trainingSetAside)).toBeNull();
  });
});

describe('ad hoc runs and previews', () => {
  const fixIt = lesson('fixit-G47_IRMAA_CLIFF_TRIM_OPPORTUNITY', { category: 'Fix It' });

  it('plays an ad hoc lesson on the real plan, recording nothing and reopening nothing', async () => {
    const t = setup();
    await t.runner.startAdHocSession(fixIt);
    expect(t.opened).toEqual([]); // the user's own plan stays open
    expect(t.doc.plan).toBe(userPlan);
    expect(t.runner.state.session).toEqual({ lessonId: fixIt.id, dataMode: 'real' });
    expect(t.guides).toEqual([{ lessonId: fixIt.id, lesson: { ...fixIt, source: 'custom' } }]);
    t.runner.showStep(fixIt.id, 1);
    expect(t.route()).toBe('/income?tab=x');
    expect(t.runner.state.activeStep?.title).toBe('B');
    await t.runner.command({ kind: 'exit', completed: true });
    expect(t.runner.state.session).toBeNull();
    expect(t.route()).toBe('/assets?x=1#top');
    expect(allLessonProgress(t.store)).toEqual({});
    expect(t.deps.openPicker).not.toHaveBeenCalled();
    // Once ended, its steps are no longer found.
    expect(t.runner.findLesson(fixIt.id)).toBeNull();
  });

  it('previews a lesson on the default sample plan and gives the user plan back', async () => {
    const t = setup();
    await t.runner.previewCustomLesson(lesson('fixit-preview-G47_IRMAA_CLIFF_TRIM_OPPORTUNITY'));
    expect(t.opened).toEqual(['age-gap-couple']);
    expect(t.runner.state.session?.dataMode).toBe('sample');
    await t.runner.endSession(true);
    expect(t.doc.plan).toEqual(userPlan);
    expect(t.doc.openDoc.path).toBe('/plans/ours.velplan');
    expect(allLessonProgress(t.store)).toEqual({});
  });

  it('ends a run already on before the ad hoc one starts', async () => {
    const t = setup();
    await t.runner.startSession('add-income', 'sample');
    await t.runner.startAdHocSession(fixIt);
    expect(t.doc.plan).toEqual(userPlan); // the sample run put the plan back first
    expect(t.runner.state.session).toEqual({ lessonId: fixIt.id, dataMode: 'real' });
  });
});

describe('steps and ending', () => {
  it('ignores stale indices, unknown lessons and an end outside a run', async () => {
    const t = setup();
    t.runner.showStep('add-income', 0); // no run yet
    expect(t.runner.state.activeStep).toBeNull();
    await t.runner.startSession('add-income', 'real');
    t.runner.showStep('add-income', 7);
    t.runner.showStep('no-such-lesson', 0);
    expect(t.deps.warn).toHaveBeenCalledWith('[training] unknown lesson/step: add-income#7');
    expect(t.runner.state.activeStep).toBeNull();
    t.runner.showStep('add-income', 0);
    expect(t.route()).toBe('/income');
    expect(t.statuses).toEqual([{ kind: 'step-ready', stepIndex: 0 }]);

    await t.runner.command({ kind: 'exit', completed: false });
    const closes = (t.deps.closeGuide as ReturnType<typeof vi.fn>).mock.calls.length;
    t.doc.plan = example('someone else');
    // Closing the guide reports "exit" once more: nothing runs a second time.
    await t.runner.command({ kind: 'exit', completed: true });
    expect((t.deps.closeGuide as ReturnType<typeof vi.fn>).mock.calls.length).toBe(closes);
    expect(allLessonProgress(t.store)).toEqual({ 'add-income': 'in-progress' });
    expect(t.deps.openPicker).not.toHaveBeenCalled();
  });

  it('completes a watched step when its element appears, with a hint while it waits', async () => {
    vi.useFakeTimers();
    const t = setup();
    await t.runner.startSession('add-income', 'real');
    t.runner.showStep('add-income', 1);
    vi.advanceTimersByTime(5000);
    expect(t.runner.state.waitingHint).toBe('Press **+ Add income**.');
    t.targets.add('training-income-catalog-modal');
    vi.advanceTimersByTime(300);
    expect(t.statuses.at(-1)).toEqual({ kind: 'step-completed', stepIndex: 1 });
    expect(t.runner.state.waitingHint).toBeNull();
    vi.advanceTimersByTime(3000);
    expect(t.statuses.filter((s) => s.kind === 'step-completed')).toHaveLength(1);
    // A step replaced before its element appears never reports.
    t.targets.clear();
    t.runner.showStep('add-income', 1);
    t.runner.showStep('add-income', 0);
    t.targets.add('training-income-catalog-modal');
    vi.advanceTimersByTime(1000);
    expect(t.statuses.filter((s) => s.kind === 'step-completed')).toHaveLength(1);
  });

  it('marks each course of a series as it is shown and finished as it is left', async () => {
    const t = setup();
    await t.runner.startSeriesSession(
      {
        id: 'track-set-up-your-plan',
        title: 'Set Up',
        description: '',
        courses: [
          { source: 'builtin', ref: 'add-income' },
          { source: 'builtin', ref: 'missing-course' },
          { source: 'custom', ref: 'my-own.md' },
        ],
      },
      'sample',
    );
    expect(t.guides[0].lessons?.map((l) => l.id)).toEqual(['add-income', 'my-own']);
    t.runner.showStep('add-income', 0);
    t.runner.showStep('my-own', 0);
    expect(allLessonProgress(t.store)).toEqual({ 'add-income': 'completed', 'my-own': 'in-progress' });
    await t.runner.command({ kind: 'exit', completed: true });
    expect(allLessonProgress(t.store)).toEqual({ 'add-income': 'completed', 'my-own': 'completed' });
    expect(t.doc.plan).toEqual(userPlan);
    expect(t.deps.openPicker).not.toHaveBeenCalled();
  });

  it("previews the series editor's series on the default sample plan with courses saved since start, recording nothing", async () => {
    const t = setup();
    let custom: TrainingLesson[] = [];
    t.deps.customLessons = () => custom;
    // A course saved in the editor after the main window read the list.
    t.deps.reloadCustomLessons = async () => {
      custom = [lesson('just-written', { source: 'custom', courseFilename: 'just-written.md' })];
    };
    await t.runner.command({
      kind: 'preview-series',
      series: {
        id: 'preview-draft',
        title: 'Draft',
        description: '',
        courses: [
          { source: 'custom', ref: 'just-written.md' },
          { source: 'custom', ref: 'gone.md' },
          { source: 'builtin', ref: 'add-income' },
        ],
      },
    });
    // The default sample plan, not the one add-income asks for; the missing course is skipped.
    expect(t.opened).toEqual(['age-gap-couple']);
    expect(t.guides[0]).toMatchObject({ lessonId: 'just-written', seriesId: 'preview-draft' });
    expect(t.guides[0].lessons?.map((l) => l.id)).toEqual(['just-written', 'add-income']);
    t.runner.showStep('just-written', 0);
    t.runner.showStep('add-income', 0);
    await t.runner.command({ kind: 'exit', completed: true });
    expect(allLessonProgress(t.store)).toEqual({});
    expect(t.doc.plan).toEqual(userPlan);
    expect(t.deps.openPicker).not.toHaveBeenCalled();
  });
});

describe("the Course Editor's tests on the main window", () => {
  it('goes to the screen, highlights the target or scrolls up, and shows a tested callout', async () => {
    const t = setup();
    const highlighted: string[] = [];
    t.deps.highlight = (id, done) => {
      highlighted.push(id);
      done();
      return () => {};
    };
    t.deps.scrollToTop = vi.fn();
    await t.runner.command({ kind: 'test-target', route: '/income?tab=a', targetId: 'training-income-heading' });
    expect(t.route()).toBe('/income?tab=a');
    expect(highlighted).toEqual(['training-income-heading']);
    expect(t.runner.state).toMatchObject({ activeStep: null, calloutTestToken: 0 });
    await t.runner.command({
      kind: 'test-callout',
      route: '/budget',
      title: 'S',
      instruction: 'I',
      calloutText: 'Here',
    });
    expect(t.route()).toBe('/budget');
    expect(t.deps.scrollToTop).toHaveBeenCalledTimes(1);
    expect(t.runner.state).toMatchObject({
      activeStep: { title: 'S', instruction: 'I', calloutText: 'Here' },
      calloutTestToken: 1,
    });
    // Picking waits for a development build: the main window only goes to the screen.
    await t.runner.command({ kind: 'start-target-pick', route: '/assets' });
    expect(t.route()).toBe('/assets');
    expect(t.runner.state.session).toBeNull();
    await t.runner.command({ kind: 'cancel-target-pick' });
  });

  it('hands a pick, with its number, to the picker of a development build after going to the screen', async () => {
    const t = setup();
    const calls: string[] = [];
    const runner = new LessonRunner({
      ...t.deps,
      navigate: (to) => calls.push(`navigate ${to}`),
      startTargetPick: (id) => calls.push(`pick ${id}`),
      cancelTargetPick: () => calls.push('cancel'),
    });
    await runner.command({ kind: 'start-target-pick', route: '/assets', pickId: 5 });
    await runner.command({ kind: 'cancel-target-pick' });
    // A number that is not a whole number is not passed on.
    await runner.command({ kind: 'start-target-pick', route: '/income', pickId: 1.5 });
    expect(calls).toEqual(['navigate /assets', 'pick 5', 'cancel', 'navigate /income', 'pick undefined']);
  });
});

describe('the step in the main window', () => {
  const stepped = (steps: TrainingLesson['steps']) => ({ stepped: lesson('stepped', { steps }) });

  it('reports ready only once the highlight is placed, and never for a step already replaced', async () => {
    const t = setup();
    const pending: Array<{ id: string; done: () => void; cancelled: boolean }> = [];
    const clear = vi.fn();
    const runner = new LessonRunner({
      ...t.deps,
      builtinLessons: async () =>
        stepped([
          {
            id: 'a',
            title: 'A',
            instruction: '',
            route: '/roth-conversion',
            targetId: 'training-a',
            completion: 'manual',
          },
          { id: 'b', title: 'B', instruction: '', route: '/what-if', targetId: 'training-b', completion: 'manual' },
        ]),
      highlight: (id, done) => {
        const p = { id, done, cancelled: false };
        pending.push(p);
        return () => (p.cancelled = true);
      },
      clearHighlights: clear,
    });
    await runner.startSession('stepped', 'real');
    runner.showStep('stepped', 0);
    expect(t.statuses).toEqual([]);
    runner.showStep('stepped', 1);
    // Showing the next step cancels the first search; a late answer from it says nothing.
    expect(pending[0].cancelled).toBe(true);
    pending[0].done();
    expect(t.statuses).toEqual([]);
    pending[1].done();
    expect(t.statuses).toEqual([{ kind: 'step-ready', stepIndex: 1 }]);
    expect(t.route()).toBe('/what-if');
    // Each step and the end take the last step's highlight away.
    await runner.endSession(false);
    expect(clear).toHaveBeenCalledTimes(3);
  });

  it('turns a failed action into step-failed, and a field already filled into step-completed', async () => {
    vi.useFakeTimers();
    const t = setup();
    t.targets.add('training-filled');
    const runner = new LessonRunner({
      ...t.deps,
      builtinLessons: async () =>
        stepped([
          {
            id: 'press',
            title: 'Press',
            instruction: '',
            route: '/x',
            targetId: 'training-gone',
            action: 'click',
            completion: 'manual',
          },
          {
            id: 'type',
            title: 'Type',
            instruction: '',
            route: '/x',
            targetId: 'training-filled',
            completion: 'field-filled',
          },
        ]),
      performAction: async (action, target) =>
        target === 'training-gone' ? `Could not find "${target}" to click.` : null,
    });
    await runner.startSession('stepped', 'real');
    runner.showStep('stepped', 0);
    await vi.advanceTimersByTimeAsync(0);
    expect(t.statuses).toEqual([
      { kind: 'step-failed', stepIndex: 0, message: 'Could not find "training-gone" to click.' },
    ]);
    expect(t.deps.logError).toHaveBeenCalledWith(
      'training.stepAction',
      expect.any(Error),
      'stepped / press: Could not find "training-gone" to click.',
    );
    runner.showStep('stepped', 1);
    vi.advanceTimersByTime(300);
    expect(t.statuses.slice(1)).toEqual([
      { kind: 'step-ready', stepIndex: 1 },
      { kind: 'step-completed', stepIndex: 1 },
    ]);
  });

  it('runs the end once when the guide reports exit while the end is still closing it', async () => {
    const t = setup();
    const box: { runner?: LessonRunner } = {};
    const closeGuide = vi.fn(async () => {
      // The closing guide's own "exit" arrives before the close has finished.
      await box.runner!.command({ kind: 'exit', completed: false });
    });
    const runner = (box.runner = new LessonRunner({ ...t.deps, closeGuide }));
    await runner.startSession('add-income', 'sample');
    await runner.command({ kind: 'exit', completed: true });
    expect(closeGuide).toHaveBeenCalledTimes(1);
    expect(allLessonProgress(t.store)).toEqual({ 'add-income': 'completed' });
    expect(t.doc.plan).toEqual(userPlan);
    expect(runner.state.session).toBeNull();
  });
});

describe("the guide's autoplay countdown", () => {
  it('is shown while a run lasts and cleared when the guide stops it or the run ends', async () => {
    const t = setup();
    await t.runner.command({ kind: 'autoplay-countdown', secondsRemaining: 2 });
    expect(t.runner.state.autoplayCountdown).toBeNull(); // no run
    await t.runner.startSession('add-income', 'real');
    await t.runner.command({ kind: 'autoplay-countdown', secondsRemaining: 2 });
    expect(t.runner.state.autoplayCountdown).toBe(2);
    await t.runner.command({ kind: 'autoplay-countdown', secondsRemaining: null });
    expect(t.runner.state.autoplayCountdown).toBeNull();
    await t.runner.command({ kind: 'autoplay-countdown', secondsRemaining: 1 });
    await t.runner.endSession(false);
    expect(t.runner.state.autoplayCountdown).toBeNull();
  });
});

describe('autofill and value checks', () => {
  type Step = TrainingLesson['steps'][number];
  const person = (id: string, dateOfBirth: string) => ({ id, name: id, dateOfBirth });
  // Just the parts of a plan the autofill and the checks read.
  const samplePlan = (id: string) =>
    ({
      meta: { planName: `example ${id}` },
      individuals: [person('primary', '1961-04-15'), person('spouse', '1970-09-22')],
      investments: [],
      homes: [],
      settings: {},
      retirement: { spendingPolicy: { kind: 'fixed' }, survivorScenario: null },
    }) as unknown as Plan;
  const withPolicy = (plan: Plan, kind: string) =>
    ({ ...plan, retirement: { ...plan.retirement, spendingPolicy: { kind } } }) as Plan;
  const step = (id: string, extra: Partial<Step>): Step => ({
    id,
    title: id,
    instruction: '',
    route: '/individuals',
    completion: 'manual',
    ...extra,
  });
  const STEPS: Step[] = [
    step('dob', {
      targetId: 'training-primary-dob',
      completion: 'value-present',
      autoFill: { value: '', source: 'sample-default' },
    }),
    step('policy', {
      route: '/withdrawal-strategy',
      targetId: 'training-spending-policy-select',
      completion: 'value-present',
    }),
    step('typed', { targetId: 'training-income-amount', autoFill: { value: '52000', source: 'literal' } }),
    step('typed-default', { targetId: 'training-primary-dob', autoFill: { value: '', source: 'sample-default' } }),
    step('retired', {
      targetId: 'training-primary-retired-as-of',
      action: 'click',
      autoFill: { value: '', source: 'today' },
    }),
  ];
  const runWith = (lessonExtra: Partial<TrainingLesson>, opts: { encrypted?: boolean; realPlan?: Plan } = {}) => {
    const t = setup(opts);
    if (opts.realPlan) t.doc.plan = opts.realPlan;
    const runner = new LessonRunner({
      ...t.deps,
      builtinLessons: async () => ({ fills: lesson('fills', { steps: STEPS, ...lessonExtra }) }),
      buildExample: (id) => samplePlan(id),
    });
    return { ...t, runner };
  };

  it('writes on sample data, reports each value step complete once, and gives the user plan back exactly', async () => {
    vi.useFakeTimers();
    const t = runWith({ writes: true });
    const before = JSON.stringify({ plan: t.doc.plan, openDoc: t.doc.openDoc });
    await t.runner.startSession('fills', 'sample');
    t.runner.showStep('fills', 0);
    expect(t.doc.plan.individuals.map((p) => p.dateOfBirth)).toEqual(['1960-01-01', '1970-09-22']);
    // The date of birth is there as soon as the step is shown: complete at once, and only once.
    t.runner.planChanged(t.doc.plan);
    expect(t.statuses).toEqual([
      { kind: 'step-completed', stepIndex: 0 },
      { kind: 'step-ready', stepIndex: 0 },
    ]);

    t.statuses.length = 0;
    t.runner.showStep('fills', 1);
    t.runner.planChanged(t.doc.plan);
    expect(t.statuses).toEqual([{ kind: 'step-ready', stepIndex: 1 }]);
    // The user picks guardrails, then goes back and forth: one completion.
    for (const kind of ['guytonKlinger', 'fixed', 'guytonKlinger']) {
      t.doc.plan = withPolicy(t.doc.plan, kind);
      t.runner.planChanged(t.doc.plan);
    }
    vi.advanceTimersByTime(6000);
    expect(t.statuses).toEqual([
      { kind: 'step-ready', stepIndex: 1 },
      { kind: 'step-completed', stepIndex: 1 },
    ]);
    expect(t.runner.state.waitingHint).toBeNull();

    await t.runner.endSession(true);
    expect(JSON.stringify({ plan: t.doc.plan, openDoc: t.doc.openDoc })).toBe(before);
    // A plan change after the run reports nothing.
    const reported = t.statuses.length;
    t.runner.planChanged(withPolicy(samplePlan('after'), 'guytonKlinger'));
    expect(t.statuses).toHaveLength(reported);
  });

  it('types a target-only step’s value into its field, never a sample default and never after an action', async () => {
    const t = runWith({ writes: true });
    await t.runner.startSession('fills', 'sample');
    for (const i of [2, 3, 4]) t.runner.showStep('fills', i);
    await Promise.resolve();
    expect(t.deps.typeInto).toHaveBeenCalledTimes(1);
    expect(t.deps.typeInto).toHaveBeenCalledWith('training-income-amount', '52000');
    // The retired-as-of step still writes the plan, whatever its action.
    expect(t.doc.plan.individuals[0].retiredAsOf).toBe('2026-12-17');
  });

  it('writes nothing for a lesson not marked as writing, or into a password-protected plan', async () => {
    const own = samplePlan('ours');
    const quiet = runWith({}, { realPlan: own });
    await quiet.runner.startSession('fills', 'real');
    quiet.runner.showStep('fills', 0);
    quiet.runner.showStep('fills', 2);
    expect(quiet.doc.plan).toBe(own);
    expect(quiet.deps.typeInto).not.toHaveBeenCalled();

    // A fix-it walkthrough runs on the user's own plan whatever it says; a protected plan is not written.
    const locked = runWith({ writes: true }, { encrypted: true, realPlan: own });
    await locked.runner.startAdHocSession(lesson('fills', { steps: STEPS, writes: true }));
    locked.runner.showStep('fills', 0);
    locked.runner.showStep('fills', 2);
    expect(locked.doc.plan).toBe(own);
    expect(locked.deps.typeInto).not.toHaveBeenCalled();

    // The user's own unprotected plan is written when the lesson says it writes.
    const open = runWith({ writes: true }, { realPlan: own });
    await open.runner.startSession('fills', 'real');
    open.runner.showStep('fills', 0);
    expect(open.doc.plan.individuals[0].dateOfBirth).toBe('1960-01-01');
  });
});

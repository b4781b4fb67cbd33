// The lesson runner of the main window: starts runs, sets the user's plan aside for a
// sample run (kept in storage until the run ends, so a crash cannot lose it), moves
// the main window to each step's screen, watches the step's completion, records
// progress, and puts everything back when the run ends. Everything it touches outside
// itself comes in through RunnerDeps, so it runs the same on a test's fake bus.
import type { Plan } from '../core/generated/plan';
import type { TrainingLesson, TrainingSeries, TrainingStep } from '../core/generated/guidance';
import type { OpenDoc } from '../state/planStorage';
import { STORAGE_KEYS } from '../storage/keys';
import { DEFAULT_SAMPLE_PLAN_ID } from './catalog';
import { lessonUsesPopoutImages } from './diagrams';
import { markLessonCompleted, markLessonInProgress } from './progress';
import { applyAutoFill, resolveAutoFillValue, VALUE_PRESENT_CHECKS } from './stepValues';
import type { WindowStepDispatcher } from './windowSteps';

export type DataMode = 'sample' | 'real';
export interface TrainingRun {
  lessonId: string;
  dataMode: DataMode;
}

const VIEW_FIELDS = [
  'calloutPosition',
  'calloutPositionB',
  'calloutText',
  'calloutBg',
  'calloutTextColor',
  'calloutBorder',
  'calloutFontFamily',
  'calloutFontSize',
  'calloutTextAlign',
  'calloutVerticalAlign',
  'imageSrc',
  'imageHighlight',
  'imageWindow',
  'imageGridA',
  'imageGridB',
] as const;

export type ActiveStepView = Pick<TrainingStep, 'title' | 'instruction' | (typeof VIEW_FIELDS)[number]>;

export interface RunnerState {
  session: TrainingRun | null;
  activeStep: ActiveStepView | null;
  waitingHint: string | null;
  /** A sentence saying why nothing was started or written, until dismissed. */
  writeRefusal: string | null;
  /** Seconds until the guide's autoplay moves on from a manual step, while it counts. */
  autoplayCountdown: number | null;
  /** Raised at every call-out test from the Course Editor. */
  calloutTestToken: number;
}

export type TrainingStatus =
  | { kind: 'step-ready'; stepIndex: number }
  | { kind: 'step-completed'; stepIndex: number }
  | { kind: 'step-failed'; stepIndex: number; message: string };

export type TrainingCommand =
  | { kind: 'show-step'; lessonId: string; stepIndex: number }
  | { kind: 'exit'; completed?: boolean }
  | { kind: 'autoplay-countdown'; secondsRemaining: number | null }
  | { kind: 'preview-lesson'; lesson: TrainingLesson }
  | { kind: 'preview-series'; series: TrainingSeries }
  | { kind: 'clear-preview' }
  | { kind: 'test-target'; route: string; targetId?: string }
  | ({ kind: 'test-callout'; route: string; targetId?: string } & ActiveStepView)
  | { kind: 'start-target-pick'; route: string; pickId?: number }
  | { kind: 'cancel-target-pick' };

/** What the guide is opened with. */
export interface GuideOpening {
  lessonId: string;
  lesson?: TrainingLesson;
  lessons?: TrainingLesson[];
  seriesId?: string;
}

export interface RunnerDeps {
  /** The built-in lessons by id (loaded on first use). */
  builtinLessons(): Promise<Readonly<Record<string, TrainingLesson>>>;
  /** Custom and supplemental lessons, in load order. */
  customLessons(): readonly TrainingLesson[];
  /** Reads the custom and supplemental lessons again (a course saved since the window started). */
  reloadCustomLessons?(): Promise<void>;
  current(): { plan: Plan; openDoc: OpenDoc };
  /** Changes the open plan (the plan context's updatePlan). */
  updatePlan(updater: (plan: Plan) => Plan): void;
  /** Today's date as "YYYY-MM-DD", for an autofill of today. */
  today(): string;
  /** Opens an example plan without a file. */
  openSample(plan: Plan): void;
  /** Reopens the set-aside plan with its open-document record exactly as it was. */
  restoreDocument(plan: Plan, openDoc: OpenDoc): void;
  exampleIds(): readonly string[];
  buildExample(id: string): Plan;
  /** The main window's path, query and fragment. */
  location(): string;
  navigate(to: string): void;
  store: Storage | null;
  sendStatus(status: TrainingStatus): void;
  /** Opens the Training Guide; raises when it cannot. */
  openGuide(opening: GuideOpening): Promise<void>;
  closeGuide(): Promise<void>;
  /** Opens (or focuses) the Course Diagrams window; raises when it cannot. */
  openDiagrams?(): Promise<void>;
  closeDiagrams?(): Promise<void>;
  openPicker(): void;
  /** Whether an element with this data-training-id is in the main window. */
  hasTarget(id: string): boolean;
  /** Highlights the target once it appears; `done` runs when it has been placed or given up. Returns a cancel. */
  highlight(id: string, done: () => void): () => void;
  clearHighlights(): void;
  /** Performs a step's action in the main window: a sentence when it failed, else null. */
  performAction(action: TrainingStep['action'], targetId?: string, waitFor?: string): Promise<string | null>;
  /** Whether the field with this data-training-id holds a value (or is ticked). */
  isFieldFilled(id: string): boolean;
  /** Types a value into the field with this data-training-id, as a person would. */
  typeInto(id: string, value: string): void;
  scrollToTop(): void;
  /**
   * Development builds: takes the next click in the main window as the Course Editor's
   * pick (answering with `pickId`), and ends a pick in progress without an answer.
   */
  startTargetPick?(pickId?: number): void;
  cancelTargetPick?(): void;
  /** Steps shown in the Notes, Calculators or Handrail window. */
  windows?: Pick<WindowStepDispatcher, 'show' | 'end'>;
  logError(source: string, error: unknown, detail?: string): void;
  /** A failure the run carries on after (the error log's "recovered"); logError when absent. */
  logRecovered?(source: string, error: unknown, detail?: string): void;
  warn(message: string): void;
  setInterval(fn: () => void, ms: number): unknown;
  clearInterval(handle: unknown): void;
  setTimeout(fn: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

/** What a sample run keeps of the user's plan while it lasts. */
interface SetAside {
  plan: Plan;
  openDoc: OpenDoc;
}

export const GUIDE_FAILED =
  'The training window could not be opened, so nothing was started. The details are in the error log.';
export const WRITE_REFUSED =
  'This lesson fills in fields for you, and this plan file is password-protected. Run it on the sample plan instead — protecting a file is a signal that it holds your real numbers.';
export const SET_ASIDE_FAILED =
  'Your plan could not be set aside safely, so the sample lesson was not started. Nothing was changed.';
export const DEFAULT_WAITING_HINT = 'This step is waiting on you — finish the action described in the guide window.';

export function unknownLessonText(id: string): string {
  return `There is no course “${id}” in this version, so nothing was started.`;
}

/** The example plan a lesson runs on: its own when that is an example plan, else the default. */
export function samplePlanFor(lesson: Pick<TrainingLesson, 'samplePlanId'>, exampleIds: readonly string[]): string {
  return lesson.samplePlanId && exampleIds.includes(lesson.samplePlanId) ? lesson.samplePlanId : DEFAULT_SAMPLE_PLAN_ID;
}

function stepView(step: TrainingStep): ActiveStepView {
  const view: ActiveStepView = { title: step.title, instruction: step.instruction };
  for (const k of VIEW_FIELDS) if (step[k] !== undefined) (view as Record<string, unknown>)[k] = step[k];
  return view;
}

/** The plan a sample run set aside, when one is stored (a run that never ended). */
export function storedSetAside(store: Storage | null): SetAside | null {
  try {
    const text = store?.getItem(STORAGE_KEYS.trainingSetAside);
    if (!text) return null;
    const value = JSON.parse(text) as SetAside;
    return value && typeof value === 'object' && value.plan && value.openDoc ? value : null;
  } catch {
    return null;
  }
}

export class LessonRunner {
  state: RunnerState = {
    session: null,
    activeStep: null,
    waitingHint: null,
    writeRefusal: null,
    autoplayCountdown: null,
    calloutTestToken: 0,
  };
  private listeners = new Set<(s: RunnerState) => void>();
  private lessons: Readonly<Record<string, TrainingLesson>> = {};
  private preview: TrainingLesson | null = null;
  private series: TrainingLesson[] | null = null;
  /** Set while a series plays as the Course Editor's preview: nothing is recorded. */
  private seriesPreview = false;
  private returnRoute: string | null = null;
  private fromPicker = false;
  private poll: unknown = null;
  private hintTimer: unknown = null;
  /** Raised at every step shown: pending highlights and actions act only for their own step. */
  private showToken = 0;
  private cancelHighlight: (() => void) | null = null;
  private ending = false;
  /** The step on show, and whether it has been reported complete (once per showing). */
  private onShow: { token: number; stepIndex: number; targetId?: string; complete: boolean } | null = null;

  constructor(private readonly deps: RunnerDeps) {}

  subscribe(fn: (s: RunnerState) => void): () => void {
    this.listeners.add(fn);
    return () => this.listeners.delete(fn);
  }

  private set(change: Partial<RunnerState>) {
    this.state = { ...this.state, ...change };
    for (const fn of this.listeners) fn(this.state);
  }

  dismissWriteRefusal() {
    this.set({ writeRefusal: null });
  }

  /** A preview or ad hoc run, which records no progress. */
  private get previewing(): boolean {
    return this.preview !== null || this.seriesPreview;
  }

  /** A lesson by id: the previewed or ad hoc lesson, then built-in, then custom and supplemental. */
  findLesson(id: string): TrainingLesson | null {
    if (this.preview?.id === id) return this.preview;
    if (this.series) {
      const inSeries = this.series.find((l) => l.id === id);
      if (inSeries) return inSeries;
    }
    return this.lessons[id] ?? this.deps.customLessons().find((l) => l.id === id) ?? null;
  }

  /**
   * Sets the user's plan aside (in storage first) and opens the example plan. False
   * when the plan could not be stored: then nothing is swapped.
   */
  private swapInSample(exampleId: string): boolean {
    const { plan, openDoc } = this.deps.current();
    try {
      this.deps.store?.setItem(STORAGE_KEYS.trainingSetAside, JSON.stringify({ plan, openDoc }));
      if (!this.deps.store) throw new Error('no storage');
    } catch (e) {
      this.deps.logError('training.setAside', e);
      return false;
    }
    this.deps.openSample(this.deps.buildExample(exampleId));
    return true;
  }

  private restoreSetAside() {
    const saved = storedSetAside(this.deps.store);
    if (!saved) return;
    this.deps.restoreDocument(saved.plan, saved.openDoc);
    try {
      this.deps.store?.removeItem(STORAGE_KEYS.trainingSetAside);
    } catch (e) {
      this.deps.logError('training.setAside', e);
    }
  }

  /** On start-up: a sample run that never ended (a crash) gives the user's plan back. */
  recoverAfterCrash() {
    if (!this.state.session) this.restoreSetAside();
  }

  async startSession(id: string, dataMode: DataMode, exampleId?: string, opts: { fromPicker?: boolean } = {}) {
    this.lessons = await this.deps.builtinLessons();
    if (this.state.session) await this.endSession(false, { reopenPicker: false });
    const lesson = this.findLesson(id);
    if (!lesson) {
      this.set({ writeRefusal: unknownLessonText(id) });
      return;
    }
    if (lesson.writes && dataMode === 'real' && this.deps.current().openDoc.encrypted) {
      this.deps.logError('training.writeRefused', new Error(WRITE_REFUSED), `lessonId=${id}`);
      this.set({ writeRefusal: WRITE_REFUSED });
      return;
    }
    this.fromPicker = Boolean(opts.fromPicker);
    await this.begin(lesson, dataMode, exampleId ?? samplePlanFor(lesson, this.deps.exampleIds()), {
      lessonId: lesson.id,
      lesson: lesson.source ? lesson : undefined,
    });
  }

  /** The series' lessons in playing order; a course that resolves to nothing is skipped. */
  private async resolveSeries(series: TrainingSeries): Promise<TrainingLesson[]> {
    this.lessons = await this.deps.builtinLessons();
    if (series.courses.some((c) => c.source !== 'builtin')) await this.deps.reloadCustomLessons?.();
    const resolved: TrainingLesson[] = [];
    for (const c of series.courses) {
      const l =
        c.source === 'builtin'
          ? this.lessons[c.ref]
          : this.deps
              .customLessons()
              .find((x) =>
                c.source === 'custom' ? x.courseFilename === c.ref : x.source === 'supplemental' && x.id === c.ref,
              );
      if (l) resolved.push(l);
    }
    return resolved;
  }

  async startSeriesSession(series: TrainingSeries, dataMode: DataMode) {
    const resolved = await this.resolveSeries(series);
    if (resolved.length === 0) return;
    if (this.state.session) await this.endSession(false, { reopenPicker: false });
    this.fromPicker = false;
    this.series = resolved;
    const first = resolved[0];
    await this.begin(first, dataMode, samplePlanFor(first, this.deps.exampleIds()), {
      lessonId: first.id,
      lessons: resolved,
      seriesId: series.id,
    });
  }

  /**
   * The Course Editor's series preview: the series plays on the default sample plan,
   * whatever its lessons ask for, and records no progress.
   */
  async previewSeries(series: TrainingSeries) {
    if (!series || typeof series !== 'object' || !Array.isArray(series.courses)) return;
    const resolved = await this.resolveSeries(series);
    if (resolved.length === 0) return;
    if (this.state.session) await this.endSession(false, { reopenPicker: false });
    this.fromPicker = false;
    this.series = resolved;
    this.seriesPreview = true;
    const first = resolved[0];
    await this.begin(first, 'sample', DEFAULT_SAMPLE_PLAN_ID, {
      lessonId: first.id,
      lessons: resolved,
      seriesId: series.id,
    });
  }

  /**
   * Plays a lesson made on the spot (a finding's fix-it walkthrough) on the user's own
   * plan. Like a preview it records no progress and reopens nothing when it ends.
   */
  async startAdHocSession(lesson: TrainingLesson) {
    await this.startPreview(lesson, 'real');
  }

  /** Plays a custom lesson on its sample plan without recording progress. */
  async previewCustomLesson(lesson: TrainingLesson) {
    await this.startPreview(lesson, 'sample');
  }

  private async startPreview(lesson: TrainingLesson, dataMode: DataMode) {
    this.lessons = await this.deps.builtinLessons();
    if (this.state.session) await this.endSession(false, { reopenPicker: false });
    const custom: TrainingLesson = { ...lesson, source: 'custom' };
    this.fromPicker = false;
    this.preview = custom;
    await this.begin(custom, dataMode, samplePlanFor(custom, this.deps.exampleIds()), {
      lessonId: custom.id,
      lesson: custom,
    });
  }

  private async begin(lesson: TrainingLesson, dataMode: DataMode, exampleId: string, opening: GuideOpening) {
    this.set({ writeRefusal: null });
    if (dataMode === 'sample' && !this.swapInSample(exampleId)) {
      this.series = null;
      this.seriesPreview = false;
      this.preview = null;
      this.set({ writeRefusal: SET_ASIDE_FAILED });
      return;
    }
    if (!this.previewing) markLessonInProgress(this.deps.store, lesson.id);
    this.returnRoute = this.deps.location();
    this.set({ session: { lessonId: lesson.id, dataMode } });
    try {
      await this.deps.openGuide(opening);
    } catch (e) {
      this.deps.logError('Training.launchGuideWindow', e, `lessonId=${lesson.id}`);
      await this.endSession(false, { reopenPicker: false });
      this.set({ writeRefusal: GUIDE_FAILED });
      return;
    }
    // A lesson with pop-out pictures shows them in the Course Diagrams window beside the guide.
    if (lessonUsesPopoutImages(lesson) && this.deps.openDiagrams)
      await this.deps.openDiagrams().catch((e: unknown) => this.recovered('Training.launchDiagramWindow', e));
  }

  private recovered(source: string, e: unknown) {
    (this.deps.logRecovered ?? this.deps.logError)(source, e);
  }

  /** Shows a step; a lesson or step that matches nothing is ignored. */
  showStep(lessonId: string, stepIndex: number) {
    if (!this.state.session || this.ending) return;
    const lesson = this.findLesson(lessonId);
    const step = lesson?.steps[stepIndex];
    if (!lesson || !step) {
      this.deps.warn(`[training] unknown lesson/step: ${lessonId}#${stepIndex}`);
      return;
    }
    const previous = this.state.session.lessonId;
    if (previous !== lessonId) {
      // In a series, moving on to the next course finishes the one left behind.
      const order = this.series?.map((l) => l.id) ?? [];
      if (order.indexOf(lessonId) === order.indexOf(previous) + 1 && order.includes(previous) && !this.previewing)
        markLessonCompleted(this.deps.store, previous);
      if (!this.previewing) markLessonInProgress(this.deps.store, lessonId);
    }
    this.stopWatching();
    this.dropHighlight();
    const token = ++this.showToken;
    this.set({ session: { ...this.state.session, lessonId }, activeStep: stepView(step) });
    this.onShow = { token, stepIndex, targetId: step.targetId, complete: false };
    this.deps.navigate(step.route);
    const mayWrite = this.mayWrite(lesson);
    const written = mayWrite ? this.autoFill(step) : null;
    this.checkValue(written ?? this.deps.current().plan);
    const current = () => token === this.showToken && this.state.session !== null;
    const ready = () => {
      if (current()) this.deps.sendStatus({ kind: 'step-ready', stepIndex });
    };
    const highlightThenReady = (typeValue: boolean) => {
      const target = step.targetId;
      if (!target) return ready();
      this.cancelHighlight = this.deps.highlight(target, () => {
        this.cancelHighlight = null;
        if (!current()) return;
        // A target-only step types its value into the field, as the user would.
        const typed =
          typeValue && mayWrite && step.autoFill
            ? resolveAutoFillValue(step.autoFill, target, this.deps.today(), false)
            : null;
        if (typed !== null) this.deps.typeInto(target, typed);
        ready();
      });
    };
    const sentToWindow = this.deps.windows?.show(step, stepIndex);
    if (step.window && step.window !== 'main') void Promise.resolve(sentToWindow).then(ready);
    else if (step.action || step.waitFor) {
      void this.deps.performAction(step.action, step.targetId, step.waitFor).then((failure) => {
        if (!current()) return;
        if (failure === null) return highlightThenReady(false);
        this.deps.logError('training.stepAction', new Error(failure), `${lessonId} / ${step.id}: ${failure}`);
        this.deps.sendStatus({ kind: 'step-failed', stepIndex, message: failure });
      });
    } else if (step.targetId) highlightThenReady(true);
    else {
      this.deps.scrollToTop();
      ready();
    }
    this.watch(step);
  }

  private dropHighlight() {
    this.cancelHighlight?.();
    this.cancelHighlight = null;
    this.deps.clearHighlights();
  }

  /**
   * Whether the lesson may write into the plan in this run: only a lesson marked as
   * writing, and never into a password-protected plan of the user's own.
   */
  private mayWrite(lesson: TrainingLesson): boolean {
    if (!lesson.writes || !this.state.session) return false;
    return this.state.session.dataMode === 'sample' || !this.deps.current().openDoc.encrypted;
  }

  /** Writes the step's autofill into the plan; the plan written, or null when nothing was. */
  private autoFill(step: TrainingStep): Plan | null {
    const { targetId, autoFill } = step;
    if (!targetId || !autoFill) return null;
    const today = this.deps.today();
    // Nothing to write (a target or value the table does not take): the plan is not touched.
    if (applyAutoFill(this.deps.current().plan, targetId, autoFill, today) === null) return null;
    let written: Plan | null = null;
    this.deps.updatePlan((plan) => {
      written = applyAutoFill(plan, targetId, autoFill, today);
      return written ?? plan;
    });
    return written;
  }

  /** The plan changed: the step on show may now be complete. */
  planChanged(plan: Plan) {
    this.checkValue(plan);
  }

  /** Reports the step on show complete, once, when its target's plan condition holds. */
  private checkValue(plan: Plan) {
    const shown = this.onShow;
    if (!shown || shown.complete || shown.token !== this.showToken || !this.state.session || !shown.targetId) return;
    const holds = VALUE_PRESENT_CHECKS[shown.targetId];
    if (!holds?.(plan)) return;
    this.reportComplete(shown);
  }

  private reportComplete(shown: NonNullable<LessonRunner['onShow']>) {
    shown.complete = true;
    this.stopWatching();
    this.deps.sendStatus({ kind: 'step-completed', stepIndex: shown.stepIndex });
  }

  private watch(step: TrainingStep) {
    let test: (() => boolean) | null = null;
    const awaited = step.awaitTargetId;
    const field = step.targetId;
    if (step.completion === 'field-filled' && field) test = () => this.deps.isFieldFilled(field);
    else if (step.completion === 'target-present' && awaited) test = () => this.deps.hasTarget(awaited);
    else if (step.completion === 'target-absent' && awaited) test = () => !this.deps.hasTarget(awaited);
    const shown = this.onShow;
    if (!test || !shown || shown.complete) return;
    const passed = test;
    const token = this.showToken;
    const check = () => {
      if (this.showToken !== token || shown.complete) return this.stopWatching();
      if (passed()) this.reportComplete(shown);
    };
    this.poll = this.deps.setInterval(check, 300);
    this.hintTimer = this.deps.setTimeout(() => {
      if (this.poll !== null && this.showToken === token)
        this.set({ waitingHint: step.waitingHint ?? DEFAULT_WAITING_HINT });
    }, 5000);
  }

  private stopWatching() {
    if (this.poll !== null) this.deps.clearInterval(this.poll);
    if (this.hintTimer !== null) this.deps.clearTimeout(this.hintTimer);
    this.poll = null;
    this.hintTimer = null;
    if (this.state.waitingHint !== null) this.set({ waitingHint: null });
  }

  /** Ends the run; an end that arrives when no run is on (the guide's second exit) is ignored. */
  async endSession(completed = false, opts: { reopenPicker?: boolean } = {}) {
    const run = this.state.session;
    // The guide reports "exit" once more when it is closed at the end: ignore an end
    // outside a run, and one that arrives while this end is still closing the guide.
    if (!run || this.ending) return;
    this.ending = true;
    if (completed && !this.previewing) markLessonCompleted(this.deps.store, run.lessonId);
    const reopen = opts.reopenPicker !== false && this.fromPicker && !this.previewing && !this.series;
    this.preview = null;
    this.series = null;
    this.seriesPreview = false;
    this.stopWatching();
    this.dropHighlight();
    this.deps.windows?.end();
    this.showToken++;
    this.onShow = null;
    this.set({ activeStep: null, autoplayCountdown: null });
    try {
      await this.deps.closeGuide();
    } catch (e) {
      this.deps.logError('TrainingController.closeGuideWindow', e);
    }
    if (this.deps.closeDiagrams)
      await this.deps.closeDiagrams().catch((e: unknown) => this.recovered('TrainingController.closeDiagramWindow', e));
    if (run.dataMode === 'sample') this.restoreSetAside();
    if (this.returnRoute !== null) this.deps.navigate(this.returnRoute);
    this.returnRoute = null;
    this.fromPicker = false;
    this.ending = false;
    this.set({ session: null });
    if (reopen) this.deps.openPicker();
  }

  /** A command from the guide window. */
  async command(c: TrainingCommand) {
    if (c.kind === 'show-step') this.showStep(c.lessonId, c.stepIndex);
    else if (c.kind === 'exit') await this.endSession(Boolean(c.completed));
    else if (c.kind === 'autoplay-countdown' && (this.state.session || c.secondsRemaining === null))
      this.set({ autoplayCountdown: typeof c.secondsRemaining === 'number' ? c.secondsRemaining : null });
    else if (c.kind === 'preview-lesson') await this.previewLesson(c.lesson);
    else if (c.kind === 'preview-series') await this.previewSeries(c.series);
    else if (c.kind === 'clear-preview' && this.state.session) await this.endSession(false, { reopenPicker: false });
    else if ((c.kind === 'test-target' || c.kind === 'test-callout') && typeof c.route === 'string') this.testStep(c);
    // Picking an element is a tool of development builds: without it the main window only goes to the screen.
    else if (c.kind === 'start-target-pick' && typeof c.route === 'string') {
      this.deps.navigate(c.route);
      this.deps.startTargetPick?.(Number.isSafeInteger(c.pickId) ? c.pickId : undefined);
    } else if (c.kind === 'cancel-target-pick') this.deps.cancelTargetPick?.();
  }

  /** The Course Editor's "Test": the main window goes to the step's screen and highlights its target there. */
  private testStep(c: Extract<TrainingCommand, { kind: 'test-target' | 'test-callout' }>) {
    this.deps.navigate(c.route);
    this.dropHighlight();
    const token = ++this.showToken;
    if (typeof c.targetId === 'string' && c.targetId)
      this.cancelHighlight = this.deps.highlight(c.targetId, () => {
        if (token === this.showToken) this.cancelHighlight = null;
      });
    else this.deps.scrollToTop();
    if (c.kind === 'test-callout') {
      const view: ActiveStepView = { title: String(c.title ?? ''), instruction: String(c.instruction ?? '') };
      for (const k of VIEW_FIELDS) if (c[k] !== undefined) (view as Record<string, unknown>)[k] = c[k];
      this.set({ activeStep: view, calloutTestToken: this.state.calloutTestToken + 1 });
    }
  }

  /** The Course Editor's "Preview": the draft runs on its sample plan and records no progress. */
  async previewLesson(lesson: TrainingLesson) {
    if (!lesson || typeof lesson !== 'object' || !Array.isArray(lesson.steps) || lesson.steps.length === 0) return;
    this.lessons = await this.deps.builtinLessons();
    if (this.state.session) await this.endSession(false, { reopenPicker: false });
    this.preview = lesson;
    await this.begin(lesson, 'sample', samplePlanFor(lesson, this.deps.exampleIds()), { lessonId: lesson.id, lesson });
  }
}

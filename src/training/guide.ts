// The Training Guide's own logic: which lesson it plays, where it is, when the user may
// go on, its countdowns and its preferences. The guide holds the lesson's position; the
// main window's runner only answers. Clock, storage and the sends come in through
// GuideDeps, so the timings run the same on a test's fake clock.
import type { TrainingLesson, TrainingStep } from '../core/generated/guidance';
import type { GuideOpening, TrainingCommand, TrainingStatus } from './runner';

export const TIMED_DEFAULT_SECONDS = 5;
export const AUTOPLAY_DEFAULT_SECONDS = 2;
export const NARRATION_CAP_MS = 120_000;
export const RETRY_OFFER_MS = 4000;
export const WAITING_NOTICE_MS = 5000;
export const MOVE_ON_AFTER_COMPLETE_MS = 1200;
export const UP_NEXT_MS = 4000;
const TICK_MS = 1000;

export const PREF_AUTOPLAY = 'training-guide-autoplay';
export const PREF_MUTED = 'training-guide-muted';
export const PREF_FONT_SCALE = 'training-guide-font-scale';

export type FontScale = 'normal' | 'large' | 'xlarge';
const FONT_SCALES: readonly FontScale[] = ['normal', 'large', 'xlarge'];
/** Title and body text sizes in rem. */
export const FONT_SIZES: Record<FontScale, { title: number; body: number }> = {
  normal: { title: 1, body: 0.875 },
  large: { title: 1.125, body: 1 },
  xlarge: { title: 1.25, body: 1.125 },
};

/** Steps the runner watches for the user's own action. */
const WATCHED = new Set(['target-present', 'target-absent', 'field-filled']);

/** The guide's address query for an opening. */
export function guideSearch(o: GuideOpening): string {
  let q = `?window=training-guide&lesson=${encodeURIComponent(o.lessonId)}`;
  if (o.lesson) q += `&customLesson=${encodeURIComponent(JSON.stringify(o.lesson))}`;
  if (o.lessons)
    q += `&seriesLessons=${encodeURIComponent(JSON.stringify(o.lessons.map((l) => (l.source ? l : l.id))))}`;
  if (o.seriesId) q += `&seriesId=${encodeURIComponent(o.seriesId)}`;
  return q;
}

function parseJson(text: string | null): unknown {
  if (text === null) return undefined;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}

function isLesson(v: unknown): v is TrainingLesson {
  const l = v as TrainingLesson | null;
  return (
    typeof l === 'object' &&
    l !== null &&
    typeof l.id === 'string' &&
    typeof l.title === 'string' &&
    Array.isArray(l.steps) &&
    l.steps.length > 0 &&
    l.steps.every((s) => typeof s?.title === 'string' && typeof s.route === 'string')
  );
}

/**
 * What the guide plays: the series' lessons when given and any resolve; else the lesson
 * record; else the built-in lesson named; else the first built-in lesson. Null when
 * there is nothing at all.
 */
export function resolveGuideSession(
  search: string,
  lessons: Readonly<Record<string, TrainingLesson>>,
  list: readonly TrainingLesson[],
): { lessons: TrainingLesson[]; seriesId?: string } | null {
  const q = new URLSearchParams(search);
  const seriesId = q.get('seriesId') ?? undefined;
  const series = parseJson(q.get('seriesLessons'));
  if (Array.isArray(series)) {
    const resolved = series
      .map((e: unknown) => (typeof e === 'string' ? lessons[e] : isLesson(e) ? e : undefined))
      .filter((l): l is TrainingLesson => l !== undefined);
    if (resolved.length > 0) return { lessons: resolved, seriesId };
  }
  const custom = parseJson(q.get('customLesson'));
  if (isLesson(custom)) return { lessons: [custom], seriesId };
  const named = lessons[q.get('lesson') ?? ''];
  if (named) return { lessons: [named], seriesId };
  return list.length > 0 ? { lessons: [list[0]], seriesId } : null;
}

export interface GuideState {
  courseIndex: number;
  stepIndex: number;
  ready: boolean;
  failure: string | null;
  completed: boolean;
  retryOffered: boolean;
  waitingShown: boolean;
  timedLeft: number | null;
  autoplayLeft: number | null;
  narrationDone: boolean;
  narrationPaused: boolean;
  upNext: boolean;
  autoplay: boolean;
  muted: boolean;
  fontScale: FontScale;
  ended: boolean;
}

export interface GuideDeps {
  send(command: TrainingCommand): void;
  /** Removes the guide's window. */
  close(): void;
  prefs: Storage | null;
  logRecovered(source: string, error: unknown): void;
  setTimeout(fn: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
  setInterval(fn: () => void, ms: number): unknown;
  clearInterval(handle: unknown): void;
}

function readPref(store: Storage | null, key: string): string | null {
  try {
    return store?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export class GuideController {
  state: GuideState;
  private listeners = new Set<(s: GuideState) => void>();
  private timeouts: unknown[] = [];
  private ticker: unknown = null;
  private upNextTimer: unknown = null;
  /** Raised at every step change: a timer acts only for the step that started it. */
  private token = 0;
  /** The autoplay countdown already ran out on this step (the last one): it does not start again. */
  private autoplaySpent = false;

  constructor(
    readonly lessons: readonly TrainingLesson[],
    readonly seriesId: string | undefined,
    private readonly deps: GuideDeps,
  ) {
    const autoplayPref = readPref(deps.prefs, PREF_AUTOPLAY);
    const scale = readPref(deps.prefs, PREF_FONT_SCALE) as FontScale | null;
    this.state = {
      courseIndex: 0,
      stepIndex: 0,
      ready: false,
      failure: null,
      completed: false,
      retryOffered: false,
      waitingShown: false,
      timedLeft: null,
      autoplayLeft: null,
      narrationDone: true,
      narrationPaused: false,
      upNext: false,
      autoplay: autoplayPref === null ? lessons[0]?.autoplayEnabled !== false : autoplayPref === 'on',
      muted: readPref(deps.prefs, PREF_MUTED) === 'on',
      fontScale: scale && FONT_SCALES.includes(scale) ? scale : 'large',
      ended: false,
    };
  }

  subscribe(fn: (s: GuideState) => void): () => void {
    this.listeners.add(fn);
    return () => this.listeners.delete(fn);
  }

  private set(change: Partial<GuideState>) {
    this.state = { ...this.state, ...change };
    for (const fn of this.listeners) fn(this.state);
  }

  get lesson(): TrainingLesson {
    return this.lessons[this.state.courseIndex];
  }

  get step(): TrainingStep {
    return this.lesson.steps[this.state.stepIndex];
  }

  get isLastStep(): boolean {
    return this.state.stepIndex === this.lesson.steps.length - 1;
  }

  get hasNextCourse(): boolean {
    return this.state.courseIndex < this.lessons.length - 1;
  }

  /** When the user may go on: after a failure always, else once ready (and completed, for a value step). */
  canAdvance(): boolean {
    const s = this.state;
    if (s.failure !== null) return true;
    return s.ready && (this.step.completion !== 'value-present' || s.completed);
  }

  start() {
    this.goTo(this.state.courseIndex, 0);
  }

  private later(fn: () => void, ms: number) {
    const token = this.token;
    this.timeouts.push(
      this.deps.setTimeout(() => {
        if (token === this.token && !this.state.ended) fn();
      }, ms),
    );
  }

  private stopTicker() {
    if (this.ticker !== null) this.deps.clearInterval(this.ticker);
    this.ticker = null;
  }

  private stopTimers() {
    for (const t of this.timeouts) this.deps.clearTimeout(t);
    this.timeouts = [];
    this.stopTicker();
    if (this.upNextTimer !== null) this.deps.clearTimeout(this.upNextTimer);
    this.upNextTimer = null;
  }

  goTo(courseIndex: number, stepIndex: number) {
    if (this.state.ended) return;
    const lesson = this.lessons[courseIndex];
    if (!lesson?.steps[stepIndex]) return;
    this.stopTimers();
    this.deps.send({ kind: 'autoplay-countdown', secondsRemaining: null });
    this.token++;
    this.autoplaySpent = false;
    const step = lesson.steps[stepIndex];
    this.set({
      courseIndex,
      stepIndex,
      ready: false,
      failure: null,
      completed: false,
      retryOffered: false,
      waitingShown: false,
      timedLeft: null,
      autoplayLeft: null,
      narrationDone: !step.audioSrc,
      narrationPaused: false,
      upNext: false,
    });
    this.deps.send({ kind: 'show-step', lessonId: lesson.id, stepIndex });
    this.later(() => {
      if (!this.state.ready) this.set({ retryOffered: true });
    }, RETRY_OFFER_MS);
    if (WATCHED.has(step.completion))
      this.later(() => {
        if (!this.state.completed) this.set({ waitingShown: true });
      }, WAITING_NOTICE_MS);
    if (step.audioSrc)
      this.later(() => {
        if (!this.state.narrationPaused) this.narrationEnded();
      }, NARRATION_CAP_MS);
  }

  /** A status from the runner; one for another step is stale and ignored. */
  onStatus(s: TrainingStatus) {
    if (this.state.ended || s.stepIndex !== this.state.stepIndex) return;
    if (s.kind === 'step-failed') return this.set({ failure: s.message });
    if (s.kind === 'step-ready') {
      if (this.state.ready) return;
      this.set({ ready: true, retryOffered: false });
      if (this.step.completion === 'timed') this.startTimed();
      return this.maybeStartAutoplay();
    }
    if (this.state.completed) return;
    this.set({ completed: true, waitingShown: false });
    const completion = this.step.completion;
    if (completion === 'value-present' && this.state.autoplay) this.startAutoplay();
    if (WATCHED.has(completion))
      this.later(() => {
        if (!this.isLastStep) this.goTo(this.state.courseIndex, this.state.stepIndex + 1);
      }, MOVE_ON_AFTER_COMPLETE_MS);
  }

  private countdown(from: number, key: 'timedLeft' | 'autoplayLeft', atZero: () => void) {
    this.stopTicker();
    const report = key === 'autoplayLeft' && this.step.completion === 'manual';
    this.set({ [key]: from });
    if (report) this.deps.send({ kind: 'autoplay-countdown', secondsRemaining: from });
    const token = this.token;
    this.ticker = this.deps.setInterval(() => {
      if (token !== this.token) return this.stopTicker();
      const left = (this.state[key] ?? 0) - 1;
      if (left > 0) {
        this.set({ [key]: left });
        if (report) this.deps.send({ kind: 'autoplay-countdown', secondsRemaining: left });
        return;
      }
      this.stopTicker();
      this.set({ [key]: null });
      atZero();
    }, TICK_MS);
  }

  private startTimed() {
    this.countdown(this.step.delaySeconds ?? TIMED_DEFAULT_SECONDS, 'timedLeft', () => this.countdownEnded());
  }

  private startAutoplay() {
    if (this.step.completion === 'timed' || this.state.autoplayLeft !== null || this.autoplaySpent) return;
    this.countdown(this.lesson.autoplayPauseSeconds ?? AUTOPLAY_DEFAULT_SECONDS, 'autoplayLeft', () => {
      this.autoplaySpent = true;
      this.deps.send({ kind: 'autoplay-countdown', secondsRemaining: null });
      this.countdownEnded();
    });
  }

  private stopAutoplay() {
    if (this.state.autoplayLeft === null) return;
    this.stopTicker();
    this.set({ autoplayLeft: null });
    this.deps.send({ kind: 'autoplay-countdown', secondsRemaining: null });
  }

  private maybeStartAutoplay() {
    const s = this.state;
    if (!s.autoplay || s.upNext) return;
    const completion = this.step.completion;
    if (completion === 'manual' && s.ready && s.narrationDone && !s.narrationPaused) this.startAutoplay();
    else if (completion === 'value-present' && s.completed) this.startAutoplay();
  }

  /** The end of a timed or autoplay countdown: the next step, the next course's card, or stay. */
  private countdownEnded() {
    if (!this.isLastStep) this.goTo(this.state.courseIndex, this.state.stepIndex + 1);
    else if (this.hasNextCourse) this.showUpNext();
  }

  private showUpNext() {
    this.stopAutoplay();
    this.set({ upNext: true });
    if (this.state.autoplay) this.armUpNext();
  }

  private armUpNext() {
    if (this.upNextTimer !== null) return;
    const token = this.token;
    this.upNextTimer = this.deps.setTimeout(() => {
      this.upNextTimer = null;
      if (token === this.token && this.state.upNext) this.continueToNextCourse();
    }, UP_NEXT_MS);
  }

  continueToNextCourse() {
    if (this.hasNextCourse) this.goTo(this.state.courseIndex + 1, 0);
  }

  /** The main button: Next, Next course → (the "Up next" card first), or Finish. */
  next() {
    if (!this.canAdvance() && !this.state.upNext) return;
    if (!this.isLastStep) return this.goTo(this.state.courseIndex, this.state.stepIndex + 1);
    if (!this.hasNextCourse) return this.exit(true);
    if (this.state.upNext) this.continueToNextCourse();
    else this.showUpNext();
  }

  back() {
    if (this.state.stepIndex > 0) this.goTo(this.state.courseIndex, this.state.stepIndex - 1);
  }

  skipCourse(delta: -1 | 1) {
    const to = this.state.courseIndex + delta;
    if (to >= 0 && to < this.lessons.length) this.goTo(to, 0);
  }

  retry() {
    this.set({ retryOffered: false });
    this.deps.send({ kind: 'show-step', lessonId: this.lesson.id, stepIndex: this.state.stepIndex });
    this.later(() => {
      if (!this.state.ready) this.set({ retryOffered: true });
    }, RETRY_OFFER_MS);
  }

  private store(key: string, value: string) {
    try {
      this.deps.prefs?.setItem(key, value);
    } catch (e) {
      this.deps.logRecovered('TrainingGuide.savePreference', e);
    }
  }

  toggleAutoplay() {
    const autoplay = !this.state.autoplay;
    this.set({ autoplay });
    this.store(PREF_AUTOPLAY, autoplay ? 'on' : 'off');
    if (!autoplay) {
      this.stopAutoplay();
      if (this.upNextTimer !== null) this.deps.clearTimeout(this.upNextTimer);
      this.upNextTimer = null;
    } else if (this.state.upNext) this.armUpNext();
    else this.maybeStartAutoplay();
  }

  setMuted(muted: boolean) {
    if (muted !== this.state.muted) this.set({ muted });
    this.store(PREF_MUTED, muted ? 'on' : 'off');
  }

  cycleFontScale() {
    const fontScale = FONT_SCALES[(FONT_SCALES.indexOf(this.state.fontScale) + 1) % FONT_SCALES.length];
    this.set({ fontScale });
    this.store(PREF_FONT_SCALE, fontScale);
  }

  narrationEnded() {
    if (this.state.narrationDone) return;
    this.set({ narrationDone: true });
    this.maybeStartAutoplay();
  }

  narrationFailed(error: unknown) {
    this.deps.logRecovered('TrainingGuide.playNarration', error);
    this.narrationEnded();
  }

  setNarrationPaused(paused: boolean) {
    this.set({ narrationPaused: paused });
    if (paused) this.stopAutoplay();
    else this.maybeStartAutoplay();
  }

  /** "Exit training" (false) or "Finish" (true): tells the main window, then removes the window. */
  exit(completed: boolean) {
    if (this.state.ended) return;
    this.stopTimers();
    this.set({ ended: true });
    this.deps.send({ kind: 'exit', completed });
    this.deps.close();
  }

  /** The page is going away: closed by its frame reports an exit; a reload for another lesson does not. */
  pageGone(reloading: boolean) {
    this.stopTimers();
    this.deps.send({ kind: 'autoplay-countdown', secondsRemaining: null });
    if (!this.state.ended && !reloading) {
      this.set({ ended: true });
      this.deps.send({ kind: 'exit', completed: false });
    }
  }
}

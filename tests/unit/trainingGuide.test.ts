// The Training Guide on a fake clock: when the user may go on, the countdowns, the
// series and its "Up next" card, the exits it reports, its preferences, and which
// lesson its address plays.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { TrainingLesson, TrainingStep } from '../../src/core/generated/guidance';
import { GuideController, guideSearch, PREF_MUTED, resolveGuideSession } from '../../src/training/guide';
import { guidePlacement } from '../../src/training/guideWindow';
import type { TrainingCommand } from '../../src/training/runner';

const step = (id: string, extra: Partial<TrainingStep> = {}): TrainingStep => ({
  id,
  title: id,
  instruction: `About ${id}.`,
  route: '/what-if',
  completion: 'manual',
  ...extra,
});
const lesson = (id: string, steps: TrainingStep[], extra: Partial<TrainingLesson> = {}): TrainingLesson => ({
  id,
  title: id,
  category: 'Explore',
  description: `The ${id} course.`,
  steps,
  ...extra,
});

function memoryStore(): Storage {
  const data = new Map<string, string>();
  return {
    get length() {
      return data.size;
    },
    clear: () => data.clear(),
    getItem: (k) => data.get(k) ?? null,
    key: (i) => [...data.keys()][i] ?? null,
    removeItem: (k) => void data.delete(k),
    setItem: (k, v) => void data.set(k, v),
  };
}

function guide(lessons: TrainingLesson[], opts: { autoplay?: boolean; prefs?: Storage } = {}) {
  const sent: TrainingCommand[] = [];
  const prefs = opts.prefs ?? memoryStore();
  if (opts.autoplay !== undefined) prefs.setItem('training-guide-autoplay', opts.autoplay ? 'on' : 'off');
  const close = vi.fn();
  const g = new GuideController(lessons, undefined, {
    send: (c) => sent.push(c),
    close,
    prefs,
    logRecovered: vi.fn(),
    setTimeout: (fn, ms) => setTimeout(fn, ms),
    clearTimeout: (h) => clearTimeout(h as ReturnType<typeof setTimeout>),
    setInterval: (fn, ms) => setInterval(fn, ms),
    clearInterval: (h) => clearInterval(h as ReturnType<typeof setInterval>),
  });
  const shown = () => sent.filter((c) => c.kind === 'show-step').map((c) => `${c.lessonId}#${c.stepIndex}`);
  const ready = () => g.onStatus({ kind: 'step-ready', stepIndex: g.state.stepIndex });
  g.start();
  return { g, sent, shown, ready, close, prefs };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('the guide on its own', () => {
  it('with autoplay on, moves 2 s after each manual step is ready and stays on the last one', () => {
    const t = guide([lesson('tour', [step('a'), step('b'), step('c')])], { autoplay: true });
    t.ready();
    vi.advanceTimersByTime(1999);
    expect(t.g.state.stepIndex).toBe(0);
    vi.advanceTimersByTime(1);
    expect(t.g.state.stepIndex).toBe(1);
    // Nothing moves until the main window says the step is ready.
    vi.advanceTimersByTime(5000);
    expect(t.g.state.stepIndex).toBe(1);
    t.ready();
    vi.advanceTimersByTime(2000);
    t.ready();
    vi.advanceTimersByTime(10_000);
    expect(t.g.state.stepIndex).toBe(2);
    expect(t.g.state.ended).toBe(false);
    expect(t.shown()).toEqual(['tour#0', 'tour#1', 'tour#2']);
    // The main window hears each second of a manual step's countdown, and null when it stops.
    const counts = t.sent.filter((c) => c.kind === 'autoplay-countdown').map((c) => c.secondsRemaining);
    expect(counts.slice(-3)).toEqual([2, 1, null]);
  });

  it('lets the user on only when the step allows it', () => {
    const t = guide([lesson('l', [step('value', { completion: 'value-present' }), step('next')])], { autoplay: false });
    expect(t.g.canAdvance()).toBe(false); // not ready
    t.ready();
    expect(t.g.canAdvance()).toBe(false); // ready, the field is still empty
    t.g.next();
    expect(t.g.state.stepIndex).toBe(0);
    t.g.onStatus({ kind: 'step-completed', stepIndex: 0 });
    expect(t.g.canAdvance()).toBe(true);
    // A failed step can always be passed.
    t.g.goTo(0, 0);
    t.g.onStatus({ kind: 'step-failed', stepIndex: 0, message: 'Could not find "x" to click.' });
    expect(t.g.canAdvance()).toBe(true);
    // Answers for another step are stale.
    t.g.goTo(0, 1);
    t.g.onStatus({ kind: 'step-ready', stepIndex: 0 });
    expect(t.g.state.ready).toBe(false);
  });

  it('keeps a value step completed before it is ready (the value was there when the step showed)', () => {
    const t = guide([lesson('l', [step('value', { completion: 'value-present' }), step('next')])], { autoplay: false });
    t.g.onStatus({ kind: 'step-completed', stepIndex: 0 });
    expect(t.g.canAdvance()).toBe(false);
    t.ready();
    expect(t.g.canAdvance()).toBe(true);
    t.g.next();
    expect(t.g.state.stepIndex).toBe(1);
  });

  it('moves on 1.2 s after a watched step completes, unless the user went back first', () => {
    const steps = [step('a'), step('press', { completion: 'target-present', awaitTargetId: 'x' }), step('c')];
    const t = guide([lesson('l', steps)], { autoplay: false });
    t.g.goTo(0, 1);
    t.ready();
    t.g.onStatus({ kind: 'step-completed', stepIndex: 1 });
    vi.advanceTimersByTime(1199);
    expect(t.g.state.stepIndex).toBe(1);
    vi.advanceTimersByTime(1);
    expect(t.g.state.stepIndex).toBe(2);

    t.g.goTo(0, 1);
    t.ready();
    t.g.onStatus({ kind: 'step-completed', stepIndex: 1 });
    t.g.back();
    vi.advanceTimersByTime(5000);
    expect(t.g.state.stepIndex).toBe(0);
  });

  it('offers Retry after 4 s without the main window, and the waiting notice after 5 s on a watched step', () => {
    const t = guide([lesson('l', [step('f', { completion: 'field-filled', targetId: 'x' })])]);
    vi.advanceTimersByTime(4000);
    expect(t.g.state.retryOffered).toBe(true);
    t.g.retry();
    expect(t.shown()).toEqual(['l#0', 'l#0']);
    t.ready();
    expect(t.g.state.retryOffered).toBe(false);
    vi.advanceTimersByTime(1000);
    expect(t.g.state.waitingShown).toBe(true);
  });

  it('counts a timed step down from its delay and then moves on', () => {
    const t = guide([lesson('l', [step('t', { completion: 'timed', delaySeconds: 3 }), step('b')])], {
      autoplay: false,
    });
    t.ready();
    expect(t.g.state.timedLeft).toBe(3);
    vi.advanceTimersByTime(2000);
    expect(t.g.state.timedLeft).toBe(1);
    vi.advanceTimersByTime(1000);
    expect(t.g.state.stepIndex).toBe(1);
  });
});

describe('series and ending', () => {
  const series = [lesson('one', [step('a'), step('b')]), lesson('two', [step('c')]), lesson('three', [step('d')])];

  it('shows "Up next" before the next course and plays it on Continue or after 4 s with autoplay', () => {
    const t = guide(series, { autoplay: false });
    t.g.goTo(0, 1);
    t.ready();
    expect(t.g.isLastStep && t.g.hasNextCourse).toBe(true);
    t.g.next();
    expect(t.g.state.upNext).toBe(true);
    t.g.next(); // Continue
    expect(t.g.state).toMatchObject({ courseIndex: 1, stepIndex: 0, upNext: false });

    t.ready();
    t.g.next();
    t.g.toggleAutoplay();
    vi.advanceTimersByTime(4000);
    expect(t.g.state.courseIndex).toBe(2);
  });

  it('finishes a series reached by skipping, and reports completed true once', () => {
    const t = guide(series, { autoplay: false });
    t.g.skipCourse(1);
    t.g.skipCourse(1);
    t.g.skipCourse(1); // already the last course
    expect(t.g.state.courseIndex).toBe(2);
    t.ready();
    expect(t.g.hasNextCourse).toBe(false);
    t.g.next();
    t.g.pageGone(false);
    expect(t.sent.filter((c) => c.kind === 'exit')).toEqual([{ kind: 'exit', completed: true }]);
    expect(t.close).toHaveBeenCalledTimes(1);
  });

  it('reports exit false when closed by its frame, but not when it reloads for another lesson', () => {
    const closed = guide(series);
    closed.g.pageGone(false);
    expect(closed.sent.filter((c) => c.kind === 'exit')).toEqual([{ kind: 'exit', completed: false }]);
    const reloaded = guide(series);
    reloaded.g.pageGone(true);
    expect(reloaded.sent.filter((c) => c.kind === 'exit')).toEqual([]);
  });

  it('keeps muting and the text size for the next guide window', () => {
    const t = guide(series);
    t.g.setMuted(true);
    t.g.cycleFontScale();
    const again = guide(series, { prefs: t.prefs });
    expect(again.g.state).toMatchObject({ muted: true, fontScale: 'xlarge' });
    again.g.setMuted(false);
    expect(t.prefs.getItem(PREF_MUTED)).toBe('off');
    t.prefs.setItem('training-guide-font-scale', 'huge');
    expect(guide(series, { prefs: t.prefs }).g.state.fontScale).toBe('large');
  });
});

describe('what the guide plays', () => {
  const builtin = { first: lesson('first', [step('a')]), second: lesson('second', [step('b')]) };
  const list = [builtin.first, builtin.second];
  const custom = lesson('mine', [step('c')], { source: 'custom' });
  const play = (search: string) => resolveGuideSession(search, builtin, list)?.lessons.map((l) => l.id);

  it.each([
    ['a built-in lesson by id', guideSearch({ lessonId: 'second' }), ['second']],
    ['a custom lesson as its record', guideSearch({ lessonId: 'mine', lesson: custom }), ['mine']],
    [
      'a series, dropping ids that match nothing',
      guideSearch({ lessonId: 'first', lessons: [builtin.first, lesson('gone', [step('x')]), custom] }),
      ['first', 'mine'],
    ],
    ['a series of nothing known falls back to the lesson', '?lesson=second&seriesLessons=%5B%22gone%22%5D', ['second']],
    ['unreadable JSON counts as absent', '?lesson=second&customLesson=%7Bnot', ['second']],
    ['an unknown id plays the first built-in lesson', '?lesson=nothing', ['first']],
  ])('%s', (_name, search, expected) => {
    expect(play(search)).toEqual(expected);
  });

  it('carries the series id', () => {
    const search = guideSearch({ lessonId: 'first', lessons: list, seriesId: 'track-how-am-i-doing' });
    expect(resolveGuideSession(search, builtin, list)?.seriesId).toBe('track-how-am-i-doing');
  });
});

describe('where the guide opens', () => {
  it.each([
    [
      { availWidth: 1920, availHeight: 1080 },
      { x: 1476, y: 24, height: 640 },
    ],
    [
      { availLeft: 100, availTop: 30, availWidth: 1280, availHeight: 600 },
      { x: 936, y: 54, height: 552 },
    ],
    [{ availWidth: 599, availHeight: 900 }, { height: 640 }],
    [null, { height: 640 }],
  ])('%j', (area, expected) => {
    expect(guidePlacement(area)).toEqual(expected);
  });
});

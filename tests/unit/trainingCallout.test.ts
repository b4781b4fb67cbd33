// Step pictures and call-outs: where they sit on the 9 by 9 grid, when the overlay
// shows, which addresses are inlined, what the Course Diagrams window is sent and
// shows, where that window opens, and that every diagram a lesson names exists with
// the part it lights.
import { readdirSync, readFileSync } from 'node:fs';
import { describe, expect, it, vi } from 'vitest';
import type { TrainingLesson, TrainingStep } from '../../src/core/generated/guidance';
import {
  calloutGridArea,
  calloutParagraphs,
  imageGridArea,
  isInlineDiagram,
  nextOverlaySwitch,
  stepHasOverlay,
  type OverlayEvent,
  type OverlaySwitch,
} from '../../src/training/callout';
import { isPlainMediaName } from '../../src/training/customCourses';
import { diagramPlacement } from '../../src/training/diagramWindow';
import {
  diagramSyncMessage,
  EMPTY_DIAGRAM_WINDOW,
  receiveDiagramSync,
  shownDiagram,
} from '../../src/training/diagrams';
import { LESSONS } from '../../src/training/lessonLibrary';
import { LessonRunner, type RunnerDeps } from '../../src/training/runner';

describe('placement on the grid', () => {
  it('places a call-out by one cell (pulled to the window edge) or fills the rectangle of two', () => {
    const cases: [string | undefined, string | undefined, string, string, boolean, string, string][] = [
      // position, position B, rows, columns, fill, justify, align
      ['1-1', undefined, '1 / 2', '1 / 2', false, 'start', 'start'],
      ['9-9', undefined, '9 / 10', '9 / 10', false, 'end', 'end'],
      ['5-1', undefined, '5 / 6', '1 / 2', false, 'start', 'center'],
      ['1-5', undefined, '1 / 2', '5 / 6', false, 'center', 'start'],
      [undefined, undefined, '9 / 10', '9 / 10', false, 'end', 'end'],
      // Cells out of range count as absent: the default cell.
      ['0-4', '5-7', '9 / 10', '9 / 10', false, 'end', 'end'],
      ['4-2', '5-7', '4 / 6', '2 / 8', true, 'start', 'start'],
      // The two cells may come in either order.
      ['5-7', '4-2', '4 / 6', '2 / 8', true, 'start', 'start'],
      ['3-3', 'x', '3 / 4', '3 / 4', false, 'center', 'center'],
    ];
    for (const [a, b, rows, cols, fill, justify, align] of cases) {
      const area = calloutGridArea(a, b);
      expect(
        [area.gridRow, area.gridColumn, area.fill, area.justifySelf, area.alignSelf],
        `callout ${a} / ${b}`,
      ).toEqual([rows, cols, fill, justify, align]);
    }
  });

  it('spreads a picture over its two cells, or the whole grid without them', () => {
    expect(imageGridArea()).toMatchObject({ gridRow: '1 / 10', gridColumn: '1 / 10', fill: true });
    expect(imageGridArea('8-9', '2-5')).toMatchObject({ gridRow: '2 / 9', gridColumn: '5 / 10' });
    expect(imageGridArea('2-5')).toMatchObject({ gridRow: '1 / 10', gridColumn: '1 / 10' });
  });

  it('cuts the call-out text into paragraphs at empty lines only', () => {
    expect(calloutParagraphs('One line\nstill one.\n\n  \nTwo.\n')).toEqual(['One line\nstill one.', 'Two.']);
  });
});

describe('the overlay switch', () => {
  const run = (events: OverlayEvent[], start: OverlaySwitch = { on: false, hiddenByUser: false }) =>
    events.reduce(nextOverlaySwitch, start);
  const shown = (showable = true): OverlayEvent => ({ kind: 'step-shown', showable });

  it('turns on for a step with something to show, and stays off for the run once the user hid it', () => {
    const hidden = run([{ kind: 'run-started' }, shown(), { kind: 'user-set', on: false }]);
    expect(hidden).toEqual({ on: false, hiddenByUser: true });
    expect(run([shown(), shown()], hidden).on).toBe(false);
    // The next run (or a call-out test) shows it again.
    expect(run([{ kind: 'run-started' }, shown()], hidden).on).toBe(true);
  });

  it('leaves the switch alone on a step with nothing to show', () => {
    expect(run([{ kind: 'run-started' }, shown(false)]).on).toBe(false);
    expect(run([shown(false)], { on: true, hiddenByUser: false }).on).toBe(true);
  });

  it('counts a pop-out picture as nothing to show over the main window', () => {
    expect(stepHasOverlay({ imageSrc: '/training-images/glidepath.svg', imageWindow: 'popout' })).toBe(false);
    expect(stepHasOverlay({ imageSrc: '/training-images/glidepath.svg' })).toBe(true);
    expect(stepHasOverlay({ calloutText: '  ' })).toBe(false);
    expect(stepHasOverlay({ calloutText: 'Look here.' })).toBe(true);
  });
});

describe('inlined diagrams', () => {
  it('takes the pictures and clips of a course only by plain file name', () => {
    const cases: [string, boolean][] = [
      ['chart.png', true],
      ['Step 2 narration.mp3', true],
      ['../secrets.svg', false],
      ['images/chart.png', false],
      ['..\\chart.png', false],
      ['%2e%2e%2fchart.png', false],
      ['.hidden.png', false],
      ['C:chart.png', false],
      [' chart.png', false],
      ['', false],
      ['a\nb.png', false],
    ];
    for (const [name, plain] of cases) expect(isPlainMediaName(name), JSON.stringify(name)).toBe(plain);
  });

  it('inlines only built-in SVG addresses that cannot climb out of their folder', () => {
    const cases: [string, boolean][] = [
      ['/training-images/glidepath.svg', true],
      ['/training-images/sub/part.svg', true],
      ['/training-images/%2e%2e/x.svg', false],
      ['/training-images/%2E%2E/x.svg', false],
      ['/training-images/../index.svg', false],
      ['/training-images/bad%zz.svg', false],
      ['/training-images/photo.png', false],
      ['asset://localhost/home/u/training-courses/images/mine.svg', false],
      ['/training-images-evil/x.svg', false],
      ['https://example.com/training-images/x.svg', false],
    ];
    for (const [address, inline] of cases) expect(isInlineDiagram(address), address).toBe(inline);
  });
});

const step = (i: number, extra: Partial<TrainingStep> = {}): TrainingStep => ({
  id: `s${i}`,
  title: `Step ${i}`,
  instruction: '',
  route: '/',
  completion: 'manual',
  ...extra,
});
const popout = (src: string) => ({ imageSrc: src, imageWindow: 'popout' as const });

describe('the Course Diagrams window', () => {
  const course: TrainingLesson = {
    id: 'c',
    title: 'A course',
    category: 'Set up',
    description: '',
    steps: [
      step(0),
      step(1, popout('/training-images/a.svg')),
      step(2, { imageSrc: '/training-images/main-only.svg' }),
      step(3, popout('/training-images/a.svg')),
      step(4),
      step(5, popout('/training-images/b.svg')),
    ],
  };

  it('sends one entry per pop-out picture in order of first use, labelled by its first step', () => {
    const m = diagramSyncMessage(course, 3);
    expect(m).toEqual({
      courseTitle: 'A course',
      diagrams: [
        { src: '/training-images/a.svg', label: 'Step 1', steps: [1, 3] },
        { src: '/training-images/b.svg', label: 'Step 5', steps: [5] },
      ],
      imageSrc: '/training-images/a.svg',
      stepIndex: 3,
    });
    // A main-window picture is not the window's.
    expect(diagramSyncMessage(course, 2).imageSrc).toBeNull();
  });

  it('keeps the last diagram up on a step without one, and a new diagram drops the user pick', () => {
    let s = receiveDiagramSync(EMPTY_DIAGRAM_WINDOW, diagramSyncMessage(course, 3));
    s = receiveDiagramSync(s, diagramSyncMessage(course, 4));
    expect(shownDiagram(s)).toBe('/training-images/a.svg');
    s = { ...s, picked: '/training-images/b.svg' };
    expect(shownDiagram(s)).toBe('/training-images/b.svg');
    // A step without a picture leaves the pick; one with a picture replaces it.
    expect(shownDiagram(receiveDiagramSync(s, diagramSyncMessage(course, 4)))).toBe('/training-images/b.svg');
    const moved = receiveDiagramSync(s, diagramSyncMessage(course, 1));
    expect([moved.picked, shownDiagram(moved)]).toEqual([null, '/training-images/a.svg']);
  });

  it('opens beside the Training Guide when the screen leaves room, else at the default size', () => {
    expect(diagramPlacement({ availWidth: 1920, availHeight: 1080 })).toEqual({
      x: 24,
      y: 24,
      width: 1040,
      height: 700,
    });
    expect(diagramPlacement({ availLeft: 100, availTop: 10, availWidth: 1200, availHeight: 600 })).toEqual({
      x: 124,
      y: 34,
      width: 708,
      height: 552,
    });
    // 970 - 492 = 478: too narrow to stand beside the guide.
    expect(diagramPlacement({ availWidth: 970, availHeight: 800 })).toEqual({ width: 1040, height: 700 });
    expect(diagramPlacement({ availWidth: 590, availHeight: 800 })).toEqual({ width: 1040, height: 700 });
    expect(diagramPlacement(null)).toEqual({ width: 1040, height: 700 });
  });

  it('is opened by the runner for a lesson with pop-out pictures and closed when the run ends', async () => {
    const withDiagrams: TrainingLesson = { ...course, id: 'with' };
    const plain: TrainingLesson = { ...course, id: 'plain', steps: [step(0), step(1)] };
    const calls: string[] = [];
    const logRecovered = vi.fn();
    const deps = {
      builtinLessons: async () => ({ with: withDiagrams, plain }),
      customLessons: () => [],
      current: () => ({ plan: {}, openDoc: { path: null } }),
      store: null,
      exampleIds: () => [],
      location: () => '/',
      navigate: () => {},
      openGuide: async () => void calls.push('guide'),
      closeGuide: async () => void calls.push('close guide'),
      openDiagrams: async () => {
        calls.push('diagrams');
        throw new Error('no window');
      },
      closeDiagrams: async () => void calls.push('close diagrams'),
      clearHighlights: () => {},
      logError: vi.fn(),
      logRecovered,
    } as unknown as RunnerDeps;
    const runner = new LessonRunner(deps);
    await runner.startSession('plain', 'real');
    await runner.endSession();
    // A window that would not open is recorded and the run goes on.
    await runner.startSession('with', 'real');
    expect(runner.state.session?.lessonId).toBe('with');
    expect(logRecovered).toHaveBeenCalledWith('Training.launchDiagramWindow', expect.any(Error));
    await runner.endSession();
    expect(calls).toEqual([
      'guide',
      'close guide',
      'close diagrams',
      'guide',
      'diagrams',
      'close guide',
      'close diagrams',
    ]);
  });
});

describe('the built-in diagrams', () => {
  const folder = new URL('../../public/training-images/', import.meta.url);
  const svgs = readdirSync(folder).filter((f) => f.endsWith('.svg'));
  const parts = (text: string) => [...text.matchAll(/data-diagram-part="([^"]+)"/g)].map((m) => m[1]);

  it('are fourteen drawings, each titled, scalable, with named parts and nothing active', () => {
    expect(svgs).toHaveLength(14);
    for (const f of svgs) {
      const text = readFileSync(new URL(f, folder), 'utf8');
      expect(text, f).toMatch(/^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg" viewBox="0 0 \d+ \d+"/);
      expect(text, f).toMatch(/<title>[^<]+<\/title>/);
      const names = parts(text);
      expect(names.length, f).toBeGreaterThanOrEqual(3);
      expect(new Set(names).size, `${f}: part names are unique`).toBe(names.length);
      expect(text, f).not.toMatch(/<script|<foreignObject|\son[a-z]+=|href=/i);
    }
  });

  it('hold every picture a built-in lesson names, with every part it lights', () => {
    const named: string[] = [];
    for (const lesson of Object.values(LESSONS))
      for (const s of lesson.steps) {
        if (!s.imageSrc) continue;
        const where = `${lesson.id} / ${s.title}`;
        expect(isInlineDiagram(s.imageSrc), where).toBe(true);
        const file = s.imageSrc.slice('/training-images/'.length);
        expect(svgs, where).toContain(file);
        named.push(file);
        if (s.imageHighlight)
          expect(parts(readFileSync(new URL(file, folder), 'utf8')), where).toContain(s.imageHighlight);
      }
    // No drawing ships that no lesson shows.
    expect(new Set(named)).toEqual(new Set(svgs));
  });
});

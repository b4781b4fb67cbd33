// The Course Editor's document: guided and Markdown views kept in step by the core's
// parser and writer, the check, saving under unique names into a real folder, the
// directives a save drops, the discard and close questions, and the target catalog.
import {
  existsSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  statSync,
  writeFileSync,
  mkdirSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import {
  courseDraftToMarkdown,
  droppedDirectives,
  newCourseDraft,
  newStepDraft,
  parseCourseDraft,
  uniqueCourseFileName,
  validateCourseDraft,
  type StepDraft,
  type ValidationContext,
} from '../../src/screens/editor/draft';
import {
  closeQuestionText,
  CourseEditorController,
  GENERATING_CLOSE_TITLE,
  READ_ONLY_SAVE,
  SAVE_UNPARSED,
  type EditorCommand,
  type EditorDeps,
} from '../../src/screens/editor/editorState';
import { moveStep, parseCollapsed } from '../../src/screens/editor/formModel';
import { placeList } from '../../src/screens/editor/SearchablePicker';
import { GLOBAL_TARGETS, ROUTE_TARGETS, targetsForRoute } from '../../src/screens/editor/targets';
import { setFileHost, setRecoveredSink } from '../../src/storage';
import {
  customCourseFileNames,
  deleteCustomCourse,
  listCustomCourses,
  readCustomCourse,
  writeCustomCourse,
} from '../../src/training/customCourses';
import { customMediaAddress, uploadCustomAudio, uploadCustomImage } from '../../src/training/courseMedia';
import { asTargetPickResult, type TargetPickResult } from '../../src/training/guideTransport';
import { nodeFileHost } from './nodeFileHost';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
let core: VelCore;
let dir: string;

beforeAll(async () => {
  core = await loadCore({ wasmBinary });
  setRecoveredSink(() => {});
}, 60_000);
beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'vel-editor-'));
  setFileHost(nodeFileHost(() => dir));
});
afterEach(() => rmSync(dir, { recursive: true, force: true }));

const courses = () => join(dir, 'training-courses');
function putCourse(name: string, text: string) {
  mkdirSync(courses(), { recursive: true });
  writeFileSync(join(courses(), name), text);
}

const BUDGET = `# Budget Basics
<!-- lesson-id: budget-basics -->
<!-- category: Set up -->

## The budget
- route: /budget

Where spending lives.
`;

// A lesson as the built-in ones are written: directives the editor has no field for.
const WITH_DROPS = `# Notes Tour
<!-- lesson-id: notes-tour -->
<!-- course-number: 12 -->
<!-- audience: agency -->

## Open the notes
- route: /
- id: open-notes
- window: notes
- completion: target-present

Open the notes window.
`;

function harness(
  builtin: Record<string, string> = {},
  seriesUnsaved = false,
  sourceFiles: Record<string, string> = {},
  generating: () => boolean = () => false,
) {
  const sent: EditorCommand[] = [];
  const errors: string[] = [];
  const closeResults: boolean[] = [];
  const timers: Array<() => void> = [];
  let destroyed = 0;
  const deps: EditorDeps = {
    core,
    listCustom: () => listCustomCourses(core),
    customFileNames: customCourseFileNames,
    listSupplemental: async () => ({ courses: [], latest: [] }),
    readCourse: async (source, name) => (source === 'custom' ? readCustomCourse(name) : null),
    writeCourse: writeCustomCourse,
    deleteCourse: deleteCustomCourse,
    builtinLessons: async () =>
      Object.keys(builtin).map((id) => ({ id, title: `Built-in ${id}`, filename: `${id}.md`, stepCount: 1 })),
    builtinText: async (id) => builtin[id] ?? null,
    sendCommand: (c) => sent.push(c),
    emitCloseResult: async (closed) => void closeResults.push(closed),
    destroyWindow: () => void destroyed++,
    setTimeout: (fn) => void timers.push(fn),
    logRecovered: () => {},
    logError: (tag) => void errors.push(tag),
    seriesUnsaved: () => seriesUnsaved,
    generating,
    uploadMedia: (kind, file) =>
      kind === 'images' ? uploadCustomImage(file, () => 0.1) : uploadCustomAudio(file, () => 0.1),
    mediaAddress: (source, _course, kind, name) =>
      source === 'custom' ? customMediaAddress(kind, name) : Promise.resolve(null),
    readSourceFile: async (path) => {
      if (!(path in sourceFiles)) throw 'Reading source files is only available in a local dev build.';
      return sourceFiles[path];
    },
    writeSourceFile: async (path, content) => void (sourceFiles[path] = content),
    insertTrainingId: (args) => core.fn('insertTrainingId', args),
  };
  const editor = new CourseEditorController(deps);
  return { editor, sent, closeResults, timers, errors, destroyed: () => destroyed };
}

describe('the draft and the canonical text', () => {
  it('keeps a completion the guided form does not offer, and writes a stable text', () => {
    const parse = parseCourseDraft(core, WITH_DROPS);
    expect(parse.ok).toBe(true);
    if (!parse.ok) return;
    expect(parse.draft.steps[0].completion).toBe('target-present');
    const text = courseDraftToMarkdown(core, parse.draft);
    expect(text).toContain('- completion: target-present');
    const again = parseCourseDraft(core, text);
    expect(again.ok && courseDraftToMarkdown(core, again.draft)).toBe(text);
  });

  it('keeps the picture’s diagram highlight and window, so a copied built-in lesson draws as it did', () => {
    const text = WITH_DROPS.replace(
      '- completion: target-present',
      '- completion: target-present\n- image: guardrails-band.svg\n- image-highlight: cut\n- image-window: popout',
    );
    const parse = parseCourseDraft(core, text);
    if (!parse.ok) throw new Error(parse.error);
    const written = courseDraftToMarkdown(core, parse.draft);
    expect(written).toContain('- image: guardrails-band.svg\n- image-highlight: cut\n- image-window: popout\n');
    expect(droppedDirectives(parse.lesson, text)).not.toContain('Step 1: image-highlight');
  });

  it('names every directive a save would drop', () => {
    const parse = parseCourseDraft(core, WITH_DROPS);
    if (!parse.ok) throw new Error(parse.error);
    expect(droppedDirectives(parse.lesson, WITH_DROPS)).toEqual([
      'audience',
      'course-number',
      'Step 1: window',
      'Step 1: id',
    ]);
    const canonical = courseDraftToMarkdown(core, parse.draft);
    const reparsed = parseCourseDraft(core, canonical);
    if (!reparsed.ok) throw new Error(reparsed.error);
    expect(droppedDirectives(reparsed.lesson, canonical)).toEqual([]);
  });

  it('gives unique file names by counting before ".md"', () => {
    expect(uniqueCourseFileName('budget-basics.md', [])).toBe('budget-basics.md');
    expect(uniqueCourseFileName('budget-basics.md', ['budget-basics.md'])).toBe('budget-basics (2).md');
    expect(uniqueCourseFileName('budget-basics.md', ['Budget-Basics.md', 'budget-basics (2).md'])).toBe(
      'budget-basics (3).md',
    );
  });

  it("reaches the core's authoring rules through the page's module", () => {
    expect(core.fn('toggleCellPair', { a: '5-5', b: '7-8', cell: '7-8' })).toEqual({ a: '5-5', b: '' });
    expect(
      core.fn('insertTrainingId', { text: '<p>\n  <Button>', line: 1, column: 1, tagName: 'Button', id: 'training-x' }),
    ).toEqual({
      ok: true,
      text: '<p>\n  <Button data-training-id="training-x">',
      lineNumber: 2,
      line: '  <Button data-training-id="training-x">',
    });
  });
});

describe('the check', () => {
  const ctx: ValidationContext = {
    source: 'custom',
    otherCustomIds: ['shared-id'],
    builtinLessons: [{ id: 'add-income', title: 'Add Your Income Sources' }],
  };
  const check = (edit: (d: ReturnType<typeof newCourseDraft>) => void) => {
    const d = newCourseDraft('Checked');
    edit(d);
    const text = courseDraftToMarkdown(core, d);
    return validateCourseDraft({ ok: true, draft: d, lesson: core.fn('parseLessonMarkdown', { text }) }, text, ctx).map(
      (i) => `${i.level === 'error' ? '✕' : '⚠'} ${i.message}`,
    );
  };

  it('lists errors and warnings in their order', () => {
    expect(check((d) => (d.steps[0].instruction = 'Go.'))).toEqual([]);
    expect(
      check((d) => {
        d.id = 'add-income';
        d.steps[0].title = '';
        d.steps[0].route = '/nowhere?tab=x';
      }),
    ).toEqual([
      '✕ Lesson id "add-income" is already used by a built-in lesson ("Add Your Income Sources") — pick a different id, or this course can never be selected (the built-in one always wins).',
      '⚠ Step 1 has no title.',
      '⚠ Step 1 has no instruction text.',
      `⚠ Step 1's route "/nowhere?tab=x" isn't in the app's known route list — double-check the spelling, or Preview to confirm it actually navigates somewhere.`,
    ]);
    expect(
      check((d) => {
        d.id = 'shared-id';
        d.steps[0].instruction = 'Go.';
        d.steps[0].route = '/what-if?tab=monteCarlo';
      }),
    ).toEqual([
      '⚠ Lesson id "shared-id" is also used by another custom course — whichever loads last will shadow the other in the picker.',
    ]);
  });

  it('reports text that does not parse, and the directives a save would drop', () => {
    const bad = parseCourseDraft(core, 'no title here');
    expect(validateCourseDraft(bad, 'no title here', ctx)).toEqual([
      { level: 'error', message: "Markdown doesn't parse — see the error below the editor." },
    ]);
    const drops = parseCourseDraft(core, WITH_DROPS);
    const issues = validateCourseDraft(drops, WITH_DROPS, ctx).map((i) => i.message);
    expect(issues.at(-1)).toContain('audience, course-number, Step 1: window, Step 1: id');
  });
});

describe('the editor document', () => {
  it('saves a never-saved course under a free name, then shows "✓ Saved" for a moment', async () => {
    putCourse('budget-basics.md', BUDGET);
    const { editor, timers } = harness();
    await editor.start();
    expect(editor.state.customCourses.map((c) => c.filename)).toEqual(['budget-basics.md']);
    editor.startNew();
    expect(editor.state.titlePrompt).toBe(true);
    editor.createNew('  Budget Basics ');
    expect(editor.state).toMatchObject({ dirty: true, view: 'guided', filename: null });
    expect(editor.state.markdown).toMatch(/^# Budget Basics\n/);
    await editor.save();
    expect(editor.state).toMatchObject({
      filename: 'budget-basics (2).md',
      dirty: false,
      justSaved: true,
      error: null,
    });
    expect(readFileSync(join(courses(), 'budget-basics.md'), 'utf8')).toBe(BUDGET);
    expect(readFileSync(join(courses(), 'budget-basics (2).md'), 'utf8')).toBe(editor.state.markdown);
    expect(editor.state.customCourses).toHaveLength(2);
    timers.forEach((t) => t());
    expect(editor.state.justSaved).toBe(false);
  });

  it('never writes over a file that is not in the list because it does not parse', async () => {
    putCourse('budget-basics.md', 'not a course');
    const { editor } = harness();
    await editor.start();
    expect(editor.state.customCourses).toEqual([]);
    editor.createNew('Budget Basics');
    await editor.save();
    expect(editor.state.filename).toBe('budget-basics (2).md');
    expect(readFileSync(join(courses(), 'budget-basics.md'), 'utf8')).toBe('not a course');
  });

  it('asks before a save drops directives, and saves the canonical text once confirmed', async () => {
    putCourse('notes-tour.md', WITH_DROPS);
    const { editor } = harness();
    await editor.start('notes-tour.md', 'custom');
    editor.editMarkdown(editor.state.markdown.replace('Open the notes window.', 'Open the notes.'));
    await editor.save();
    expect(editor.state.question).toEqual({
      kind: 'save-drops',
      dropped: ['audience', 'course-number', 'Step 1: window', 'Step 1: id'],
    });
    expect(readFileSync(join(courses(), 'notes-tour.md'), 'utf8')).toBe(WITH_DROPS);
    await editor.answer(true);
    const saved = readFileSync(join(courses(), 'notes-tour.md'), 'utf8');
    expect(saved).not.toMatch(/window: notes|course-number|audience/);
    expect(saved).toContain('- completion: target-present');
    expect(editor.state.dirty).toBe(false);
  });

  it('keeps the views in step, and keeps the last good draft while the text does not parse', async () => {
    const { editor } = harness();
    await editor.start();
    editor.createNew('Sync');
    editor.changeDraft({ ...editor.state.draft!, description: 'From the form' });
    expect(editor.state.markdown).toContain('<!-- description: From the form -->');
    editor.setView('markdown');
    editor.editMarkdown(editor.state.markdown.replace('From the form', 'From the text'));
    editor.setView('guided');
    expect(editor.state.draft!.description).toBe('From the text');
    editor.setView('markdown');
    editor.editMarkdown('# Broken\n');
    editor.setView('guided');
    expect(editor.state.parse).toMatchObject({ ok: false });
    expect(editor.state.draft!.description).toBe('From the text');
    await editor.save();
    expect(editor.state.error).toBe(SAVE_UNPARSED);
  });

  it('shows text the writer refuses with its step, and will not save until it is fixed', async () => {
    const { editor } = harness();
    await editor.start();
    editor.createNew('Refused');
    const before = editor.state.markdown;
    const d = editor.state.draft!;
    editor.changeDraft({ ...d, steps: [{ ...d.steps[0], instruction: 'Fine\n## Not a step' }] });
    expect(editor.state.error).toMatch(/step "First step"/);
    expect(editor.state.markdown).toBe(before);
    await editor.save();
    expect(editor.state.filename).toBeNull();
    expect(editor.state.error).toMatch(/step "First step"/);
    editor.changeDraft({ ...d, steps: [{ ...d.steps[0], instruction: 'Fine' }] });
    expect(editor.state.error).toBeNull();
    await editor.save();
    expect(editor.state.filename).toBe('refused.md');
  });

  it('asks the discard question before back, new, copy and the main window\'s "open-lesson"', async () => {
    putCourse('budget-basics.md', BUDGET);
    const { editor } = harness({ 'add-income': BUDGET.replace('Budget Basics', 'Add Income') });
    await editor.start();
    editor.createNew('Unsaved');
    for (const [run, reason] of [
      [() => editor.back(), 'back'],
      [() => editor.startNew(), 'new'],
      [() => editor.startCopy(), 'copy'],
      [() => editor.openLesson('budget-basics.md', 'custom'), 'open'],
    ] as const) {
      await run();
      expect(editor.state.question).toEqual({ kind: 'discard', reason });
      await editor.answer(false);
      expect(editor.state).toMatchObject({ question: null, dirty: true, filename: null });
    }
    await editor.openLesson('budget-basics.md', 'custom');
    await editor.answer(true);
    expect(editor.state).toMatchObject({ filename: 'budget-basics.md', dirty: false });
    // Nothing unsaved: opened at once; another source is ignored.
    await editor.openLesson('budget-basics.md', 'builtin');
    await editor.startCopy();
    expect(editor.state.copyPicker).toBe(true);
    await editor.copyBuiltin('add-income');
    expect(editor.state.draft).toMatchObject({ id: '', title: 'Copy of Add Income', copiedFrom: '' });
    expect(editor.state).toMatchObject({ source: 'custom', filename: null, dirty: true });
  });

  it("answers the main window's close request and closes only when allowed", async () => {
    const clean = harness();
    await clean.editor.requestClose('main');
    expect(clean.closeResults).toEqual([true]);
    expect(clean.destroyed()).toBe(1);

    const dirty = harness();
    dirty.editor.createNew('Unsaved');
    await dirty.editor.requestClose('main');
    expect(dirty.editor.state.question).toEqual({ kind: 'close', asker: 'main' });
    await dirty.editor.answer(false);
    expect(dirty.closeResults).toEqual([false]);
    expect(dirty.destroyed()).toBe(0);
    await dirty.editor.requestClose('main');
    await dirty.editor.answer(true);
    expect(dirty.closeResults).toEqual([false, true]);
    expect(dirty.destroyed()).toBe(1);

    // Unsaved edits of the series editor are asked about too.
    const series = harness({}, true);
    await series.editor.requestClose('self');
    expect(series.editor.state.question).toEqual({ kind: 'close', asker: 'self', series: true });
    expect(series.destroyed()).toBe(0);
  });

  it('asks before closing while narration is generating, even with nothing unsaved', async () => {
    let busy = true;
    const h = harness({}, false, {}, () => busy);
    await h.editor.requestClose('main');
    const asked = h.editor.state.question;
    expect(asked).toEqual({ kind: 'close', asker: 'main', generating: true });
    const clean = closeQuestionText(asked as { generating?: boolean }, false);
    expect(clean.title).toBe(GENERATING_CLOSE_TITLE);
    expect(clean.body).toMatch(
      /^Closing now interrupts the request in flight — .* Wait for it to finish first if you can\.$/,
    );
    // Cancel: the main window hears "not closed" and the window stays.
    await h.editor.answer(false);
    expect(h.closeResults).toEqual([false]);
    expect(h.destroyed()).toBe(0);

    // With unsaved changes as well, the body says they go too; Discard & Close closes.
    h.editor.createNew('Unsaved');
    await h.editor.requestClose('self');
    const both = closeQuestionText(h.editor.state.question as { generating?: boolean }, h.editor.state.dirty);
    expect(both.body.endsWith(' This course also has unsaved changes, which would be discarded too.')).toBe(true);
    await h.editor.answer(true);
    expect(h.destroyed()).toBe(1);
    expect(h.closeResults).toEqual([false]);

    // Once the clip is done, a clean editor closes without a question.
    busy = false;
    const done = harness({}, false, {}, () => busy);
    await done.editor.requestClose('main');
    expect(done.editor.state.question).toBeNull();
    expect(done.closeResults).toEqual([true]);
    expect(closeQuestionText({}, true).title).toBe('Discard unsaved changes?');
  });

  it('refuses saving and deleting App Courses, previews drafts and deletes My Courses after asking', async () => {
    putCourse('budget-basics.md', BUDGET);
    const { editor, sent } = harness();
    await editor.start('budget-basics.md', 'custom');
    editor.preview();
    expect(sent[0]).toMatchObject({
      kind: 'preview-lesson',
      lesson: { id: 'budget-basics', source: 'custom', steps: [{ id: 'the-budget', completion: 'manual' }] },
    });
    editor.requestDelete();
    expect(editor.state.question).toEqual({ kind: 'delete' });
    await editor.answer(true);
    expect(readdirSync(courses())).toEqual([]);
    expect(editor.state).toMatchObject({ filename: null, customCourses: [] });

    editor.state = {
      ...editor.state,
      source: 'supplemental',
      filename: 'x@1.md',
      markdown: BUDGET,
      parse: parseCourseDraft(core, BUDGET),
    };
    await editor.save();
    expect(editor.state.error).toBe(READ_ONLY_SAVE);
  });

  it('asks before a test switches the main window to another screen, and sends what the step sets', async () => {
    const { editor, sent } = harness();
    editor.createNew('Tests');
    const draft = editor.state.draft!;
    const step = (route: string, extra: Partial<StepDraft> = {}) => ({ ...newStepDraft('S'), route, ...extra });
    editor.changeDraft({
      ...draft,
      steps: [
        step('/income?tab=a', { targetId: ' training-income-heading ' }),
        step('/income?tab=b', { calloutText: 'Here', calloutFontSize: 'abc', calloutBorder: true }),
        step('/budget', { title: '  ', calloutFontSize: '24' }),
      ],
    });
    editor.testStep(0, 'target');
    expect(editor.state.question).toEqual({ kind: 'test', test: 'target', route: '/income?tab=a', hasTarget: true });
    expect(sent).toEqual([]);
    await editor.answer(true);
    expect(sent.at(-1)).toEqual({ kind: 'test-target', route: '/income?tab=a', targetId: 'training-income-heading' });
    expect(editor.state).toMatchObject({ lastTestedScreen: '/income', tested: { 0: true } });
    // Only the query differs: sent at once, and a font size that is not a number is left out.
    editor.testStep(1, 'callout');
    expect(editor.state.question).toBeNull();
    expect(sent.at(-1)).toEqual({
      kind: 'test-callout',
      route: '/income?tab=b',
      title: 'S',
      instruction: '',
      calloutText: 'Here',
      calloutBorder: true,
    });
    // Another screen asks again; cancelling sends nothing.
    editor.testStep(2, 'callout');
    await editor.answer(false);
    expect(sent).toHaveLength(2);
    editor.testStep(2, 'callout');
    await editor.answer(true);
    expect(sent.at(-1)).toMatchObject({ title: 'Untitled step', calloutFontSize: 24 });
    editor.hideTestReadout(0);
    expect(editor.state.tested).toEqual({});
    editor.clearPreview();
    expect(editor.state.lastTestedScreen).toBeNull();
    editor.testStep(2, 'target');
    expect(editor.state.question?.kind).toBe('test');
  });
});

describe('step media', () => {
  const PNG = { name: 'chart.png', bytes: new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0]) };
  const MP3 = { name: 'intro.mp3', bytes: new Uint8Array([0x49, 0x44, 0x33, 4, 0, 0, 0, 0]) };

  it('stores an uploaded picture on a never-saved course and leaves the course unsaved', async () => {
    const { editor, sent } = harness();
    editor.createNew('Pictures');
    await editor.uploadImage(0, PNG);
    const name = 'dddddddd-chart.png';
    expect(readdirSync(join(courses(), 'images'))).toEqual([name]);
    expect(readdirSync(courses()).filter((f) => f.endsWith('.md'))).toEqual([]);
    expect(editor.state).toMatchObject({ dirty: true, filename: null, error: null });
    expect(editor.state.draft?.steps[0].imageFilename).toBe(name);
    expect(editor.state.markdown).toContain(`- image: ${name}`);
    // The address reaches the preview and the call-out test.
    const address = editor.state.addresses.images[name];
    expect(address).toBe(`asset://localhost${courses()}/images/${name}`);
    editor.preview();
    expect(sent.at(-1)).toMatchObject({ kind: 'preview-lesson', lesson: { steps: [{ imageSrc: address }] } });
    editor.testStep(0, 'callout');
    await editor.answer(true);
    expect(sent.at(-1)).toMatchObject({ kind: 'test-callout', imageSrc: address });

    await editor.uploadImage(0, { name: 'x.svg', bytes: new TextEncoder().encode('<svg/>') });
    expect(editor.state.error).toBe(`Couldn't upload image: "x.svg" is not a PNG, JPEG, GIF or WebP picture.`);
    editor.removeImage(0);
    expect(editor.state.draft?.steps[0].imageFilename).toBe('');
    expect(readdirSync(join(courses(), 'images'))).toEqual([name]);
  });

  it('saves a course at once when a clip is added or removed, emptying its source hash', async () => {
    const { editor, errors } = harness();
    editor.createNew('Narrated');
    editor.changeDraft({
      ...editor.state.draft!,
      steps: [{ ...editor.state.draft!.steps[0], audioSourceHash: 'abc123' }],
    });
    await editor.uploadAudio(0, MP3);
    expect(editor.state).toMatchObject({ filename: 'narrated.md', dirty: false });
    const saved = readFileSync(join(courses(), 'narrated.md'), 'utf8');
    expect(saved).toContain('- audio: dddddddd-intro.mp3');
    expect(saved).not.toContain('abc123');
    await editor.removeAudio(0);
    expect(readFileSync(join(courses(), 'narrated.md'), 'utf8')).not.toContain('- audio:');
    expect(readdirSync(join(courses(), 'audio'))).toEqual(['dddddddd-intro.mp3']);
    await editor.uploadAudio(0, PNG);
    expect(editor.state.error).toMatch(/^Couldn't upload audio: "chart.png" is not an MP3/);
    expect(errors).toEqual(['CourseEditor.uploadAudio']);
  });

  it('refuses every media action on an App Course', async () => {
    const { editor } = harness();
    editor.createNew('Read only');
    editor.state = { ...editor.state, source: 'supplemental' };
    await editor.uploadImage(0, PNG);
    expect(editor.state.error).toBe(READ_ONLY_SAVE);
    editor.state = { ...editor.state, error: null };
    expect(editor.mediaEditable()).toBe(false);
    expect(editor.state.error).toBe(READ_ONLY_SAVE);
    expect(existsSync(join(courses(), 'images'))).toBe(false);
  });
});

describe('picking a target in the main window', () => {
  const APP = 'src/screens/Income.tsx';
  const SOURCE = [
    '<section>',
    '  <h2>Income</h2>',
    '  <Button onClick={add}>Add</Button> <Button>Other</Button>',
    '</section>',
  ].join('\n');
  const result = (r: Partial<TargetPickResult>): TargetPickResult => ({
    canceled: false,
    elementText: 'Add',
    suggestedId: 'training-income-add',
    file: APP,
    line: 3,
    column: 3,
    tagName: 'Button',
    ...r,
  });

  it("reads another window's payload as a pick result only as far as it is one", () => {
    for (const bad of [null, 'x', 3, undefined]) expect(asTargetPickResult(bad)).toBeNull();
    expect(
      asTargetPickResult({
        canceled: 'yes',
        elementText: 5,
        line: '3',
        column: Infinity,
        existingTrainingId: '',
        file: APP,
      }),
    ).toEqual({ canceled: false, elementText: '', suggestedId: '', file: APP, line: 0, column: 0, tagName: '' });
    expect(asTargetPickResult({ canceled: true, reason: 'Escape pressed.' })).toMatchObject({
      canceled: true,
      reason: 'Escape pressed.',
    });
  });

  it('waits with one step at a time, and answers results that no step or a cancel explains', async () => {
    const { editor, sent } = harness();
    editor.createNew('Pick');
    editor.startPick(0);
    editor.startPick(0);
    expect(sent).toEqual([{ kind: 'start-target-pick', route: '/', pickId: 1 }]);
    expect(editor.state.picking).toBe(0);
    editor.cancelPick();
    expect(sent.at(-1)).toEqual({ kind: 'cancel-target-pick' });
    await editor.pickResult(result({}));
    expect(editor.state.error).toBe(
      'Captured "Add" but no step was waiting for a pick result — try clicking "Pick from main window…" again.',
    );
    editor.startPick(0);
    await editor.pickResult(result({ canceled: true, reason: 'The window lost focus.' }));
    expect(editor.state).toMatchObject({
      picking: null,
      error: "Couldn't capture that element: The window lost focus.",
    });
  });

  it('applies an existing training id with a short flash', async () => {
    const { editor, timers } = harness();
    editor.createNew('Pick');
    editor.startPick(0);
    await editor.pickResult(result({ existingTrainingId: 'training-income-add' }));
    expect(editor.state.draft?.steps[0].targetId).toBe('training-income-add');
    expect(editor.state.appliedFlash).toEqual({ position: 0, id: 'training-income-add' });
    expect(editor.state.proposal).toBeNull();
    timers.forEach((t) => t());
    expect(editor.state.appliedFlash).toBeNull();
  });

  it('offers to tag the source line, shows the changed line, and writes it on confirming', async () => {
    const files = { [APP]: SOURCE };
    const { editor } = harness({}, false, files);
    editor.createNew('Pick');
    editor.startPick(0);
    // The second <Button> starts nearer column 40: it gets the id.
    await editor.pickResult(result({ column: 40 }));
    expect(editor.state.proposal).toMatchObject({ position: 0, id: 'training-income-add', readError: null });
    expect(editor.proposalOutcome()).toEqual({
      ok: true,
      text: expect.any(String),
      lineNumber: 3,
      line: '  <Button onClick={add}>Add</Button> <Button data-training-id="training-income-add">Other</Button>',
    });
    editor.setProposalId('  ');
    expect(editor.proposalOutcome()?.line).toContain('data-training-id="training-untitled"');
    editor.setProposalId('training-income-other');
    await editor.confirmProposal();
    expect(files[APP].split('\n')[2]).toContain('<Button data-training-id="training-income-other">Other');
    expect(editor.state.draft?.steps[0].targetId).toBe('training-income-other');
    expect(editor.state.proposal).toBeNull();

    // Picked again: that tag now has an id, so the outcome is the error and confirming only closes.
    editor.startPick(0);
    await editor.pickResult(result({ column: 40 }));
    expect(editor.proposalOutcome()).toEqual({ ok: false, error: 'This <Button> already has a data-training-id.' });
    await editor.confirmProposal();
    expect(editor.state.proposal).toBeNull();
  });

  it("keeps a proposal open with the read's error, and forgets a pick when the document changes", async () => {
    const { editor, sent } = harness();
    editor.createNew('Pick');
    editor.startPick(0);
    await editor.pickResult(result({ file: 'src/elsewhere.tsx' }));
    expect(editor.state.proposal).toMatchObject({
      text: null,
      readError: 'Reading source files is only available in a local dev build.',
    });
    editor.dropProposal();
    // A position no line has is said in the dialog, not thrown.
    const { editor: other } = harness({}, false, { [APP]: SOURCE });
    other.createNew('Pick');
    other.startPick(0);
    await other.pickResult(result({ line: 0 }));
    expect(other.proposalOutcome()).toEqual({ ok: false, error: 'The argument line must be a whole number from 1.' });
    editor.startPick(0);
    await editor.back();
    await editor.answer(true);
    expect(editor.state.picking).toBeNull();
    expect(sent.at(-1)).toEqual({ kind: 'cancel-target-pick' });
  });

  it("drops a numbered answer that comes after its pick's document was replaced", async () => {
    const { editor, sent } = harness();
    editor.createNew('First');
    editor.startPick(0);
    const first = (sent.at(-1) as { pickId: number }).pickId;
    // The user starts another course before the main window's answer arrives, and picks there.
    await editor.startNew();
    await editor.answer(true);
    editor.createNew('Second');
    editor.startPick(0);
    const second = (sent.at(-1) as { pickId: number }).pickId;
    expect(second).not.toBe(first);
    await editor.pickResult(result({ existingTrainingId: 'training-income-add', pickId: first }));
    expect(editor.state).toMatchObject({ picking: 0, error: null, appliedFlash: null });
    expect(editor.state.draft?.steps[0].targetId).toBe('');
    // The answer to this document's own pick lands.
    await editor.pickResult(result({ existingTrainingId: 'training-income-heading', pickId: second }));
    expect(editor.state.picking).toBeNull();
    expect(editor.state.draft?.steps[0].targetId).toBe('training-income-heading');
    // A numbered answer when nothing waits is dropped without a word; an unnumbered one is still reported.
    await editor.pickResult(result({ pickId: second }));
    expect(editor.state.error).toBeNull();
    expect(asTargetPickResult({ ...result({}), pickId: 7 })?.pickId).toBe(7);
    expect(asTargetPickResult({ ...result({}), pickId: '7' })?.pickId).toBeUndefined();
  });
});

describe('the guided form data', () => {
  it('reads the collapsed sections, expanding everything when the stored value is unreadable', () => {
    expect([...parseCollapsed('not json')]).toEqual([]);
    expect([...parseCollapsed('{"a":1}')]).toEqual([]);
    expect([...parseCollapsed('["step-1-callout", 3, "details"]')]).toEqual(['step-1-callout', 'details']);
  });

  it('moves steps and ignores moves out of range', () => {
    const d = {
      ...newCourseDraft('M'),
      steps: ['a', 'b', 'c'].map((title) => ({ ...newCourseDraft().steps[0], title })),
    };
    expect(moveStep(d, 2, 0).steps.map((s) => s.title)).toEqual(['c', 'a', 'b']);
    expect(moveStep(d, 0, 3)).toBe(d);
  });

  it('places the list above the button only when there is more room there', () => {
    const vp = { width: 800, height: 600 };
    expect(placeList({ top: 100, bottom: 130, left: 10, width: 200 }, 300, vp)).toEqual({
      top: 134,
      left: 10,
      width: 352,
      maxHeight: 458,
    });
    const flipped = placeList({ top: 500, bottom: 530, left: 700, width: 200 }, 300, vp);
    expect(flipped).toEqual({ top: 196, left: 440, width: 352, maxHeight: 488 });
  });
});

describe('the step target catalog', () => {
  const srcFiles: string[] = [];
  const walk = (d: string) => {
    for (const f of readdirSync(d)) {
      const p = join(d, f);
      if (statSync(p).isDirectory()) walk(p);
      else if (/\.tsx?$/.test(f) && !p.includes(join('screens', 'editor'))) srcFiles.push(readFileSync(p, 'utf8'));
    }
  };

  it('has unique training- ids, each carried by an element of the program', () => {
    walk(new URL('../../src', import.meta.url).pathname);
    const source = srcFiles.join('\n');
    const all = [...GLOBAL_TARGETS, ...Object.values(ROUTE_TARGETS).flat()];
    expect(new Set(all.map((t) => t.id)).size).toBe(all.length);
    const carried = new Set(source.match(/training-[a-z0-9-]+/g));
    const missing = all.filter((t) => !t.id.startsWith('training-') || !carried.has(t.id));
    expect(missing).toEqual([]);
    expect(all.every((t) => t.description.includes(' — '))).toBe(true);
    expect(Object.keys(ROUTE_TARGETS)).not.toContain('/accounts');
    expect(Object.keys(ROUTE_TARGETS)).not.toContain('/easy-cash-flow');
  });

  it('looks routes up by their path and adds the global targets', () => {
    const whatIf = targetsForRoute('/what-if?tab=monteCarlo');
    expect(whatIf[0].id).toBe('training-whatif-heading');
    expect(whatIf.slice(-GLOBAL_TARGETS.length)).toEqual(GLOBAL_TARGETS);
    expect(targetsForRoute('/no-such-screen')).toEqual(GLOBAL_TARGETS);
  });
});

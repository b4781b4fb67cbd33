// The Course Editor's document and its operations, apart from the window that draws
// them: opening, creating, copying, checking, saving, deleting, previewing and the
// close exchange with the main window. Everything outside (files, the main window,
// timers) comes in through EditorDeps, so tests drive it with fakes.
import type { VelCore } from '../../core';
import type { SupplementalInstall } from '../../core/generated/guidance';
import type { CourseListEntry } from '../../training/customCourses';
import type { TargetPickResult } from '../../training/guideTransport';
import type { MediaKind, PickedFile } from '../../training/courseMedia';
import type { TrainingCommand } from '../../training/runner';
import {
  courseDraftToMarkdown,
  courseFileNameFor,
  droppedDirectives,
  errorText,
  newCourseDraft,
  parseCourseDraft,
  previewLesson,
  uniqueCourseFileName,
  validateCourseDraft,
  type CourseDraft,
  type CourseParse,
  type StepDraft,
  type EditorSource,
  type MediaAddresses,
  type ValidationIssue,
} from './draft';

export interface BuiltinLessonEntry {
  id: string;
  title: string;
  filename: string;
  stepCount: number;
}

export type EditorCommand = Extract<
  TrainingCommand,
  {
    kind:
      'preview-lesson' | 'clear-preview' | 'start-target-pick' | 'cancel-target-pick' | 'test-target' | 'test-callout';
  }
>;

export type StepTest = 'target' | 'callout';

/** The screen a test switches the main window to: the route up to its "?", or the whole route when that is empty. */
export function testedScreen(route: string): string {
  return route.split('?')[0] || route;
}

/** What "Test" on the callout sends: the step's text and every callout and picture field that is set. */
export function calloutTestCommand(step: StepDraft, imageSrc?: string): EditorCommand {
  const c: Extract<EditorCommand, { kind: 'test-callout' }> = {
    kind: 'test-callout',
    route: step.route,
    title: step.title.trim() || 'Untitled step',
    instruction: step.instruction,
  };
  if (step.targetId.trim()) c.targetId = step.targetId.trim();
  for (const k of [
    'calloutPosition',
    'calloutPositionB',
    'calloutText',
    'calloutBg',
    'calloutTextColor',
    'calloutFontFamily',
    'calloutTextAlign',
    'calloutVerticalAlign',
    'imageGridA',
    'imageGridB',
  ] as const)
    if (step[k]) (c as Record<string, unknown>)[k] = step[k];
  if (step.calloutBorder) c.calloutBorder = true;
  const size = step.calloutFontSize.trim();
  if (size !== '' && Number.isFinite(Number(size))) c.calloutFontSize = Number(size);
  if (imageSrc) c.imageSrc = imageSrc;
  return c;
}

export interface EditorDeps {
  core: VelCore;
  listCustom(): Promise<CourseListEntry[]>;
  /** Every file name of My Courses, parsed or not. */
  customFileNames(): Promise<string[]>;
  listSupplemental(): Promise<{ courses: CourseListEntry[]; latest: SupplementalInstall[] }>;
  readCourse(source: EditorSource, filename: string): Promise<string | null>;
  writeCourse(filename: string, text: string, createNew: boolean): Promise<void>;
  deleteCourse(filename: string): Promise<void>;
  builtinLessons(): Promise<readonly BuiltinLessonEntry[]>;
  builtinText(id: string): Promise<string | null>;
  sendCommand(command: EditorCommand): void;
  emitCloseResult(closed: boolean): Promise<void>;
  destroyWindow(): void;
  /** Whether the series editor holds unsaved changes, which closing the window would discard too. */
  seriesUnsaved?(): boolean;
  /** Whether narration audio is being generated (development builds), which closing would interrupt. */
  generating?(): boolean;
  setTimeout(fn: () => void, ms: number): void;
  logRecovered(tag: string, error: unknown): void;
  logError(tag: string, error: unknown): void;
  /** Stores a picked picture or clip under a new name in the custom media folder; answers that name. */
  uploadMedia(kind: MediaKind, file: PickedFile): Promise<string>;
  /** The page address of a file of the course's media folder, or null when none can be made. */
  mediaAddress(
    source: EditorSource,
    courseFilename: string | null,
    kind: MediaKind,
    name: string,
  ): Promise<string | null>;
  readSourceFile(path: string): Promise<string>;
  writeSourceFile(path: string, content: string): Promise<void>;
  insertTrainingId(args: { text: string; line: number; column: number; tagName: string; id: string }): {
    ok: boolean;
    text?: string;
    lineNumber?: number;
    line?: string;
    error?: string;
  };
}

/** The offer to tag a picked element's source line with a new training id. */
export interface TaggingProposal {
  position: number;
  result: TargetPickResult;
  /** The file's text once read, or the read's error. */
  text: string | null;
  readError: string | null;
  id: string;
}

export const APPLIED_FLASH_MS = 2500;

/** The id a proposal writes: the box's text trimmed, or a placeholder when it is blank. */
export const proposalId = (p: TaggingProposal) => p.id.trim() || 'training-untitled';
export const PICK_BUTTON_LABEL = 'Pick from main window…';

export type DiscardReason = 'back' | 'copy' | 'new' | 'open';
export type Question =
  | { kind: 'discard'; reason: DiscardReason }
  | { kind: 'close'; asker: 'self' | 'main'; series?: boolean; generating?: boolean }
  | { kind: 'delete' }
  | { kind: 'save-drops'; dropped: string[] }
  | { kind: 'test'; test: StepTest; route: string; hasTarget: boolean };

export interface EditorState {
  source: EditorSource;
  filename: string | null;
  markdown: string;
  parse: CourseParse | null;
  draft: CourseDraft | null;
  dirty: boolean;
  view: 'guided' | 'markdown';
  issues: ValidationIssue[] | null;
  error: string | null;
  notice: string | null;
  documentCounter: number;
  justSaved: boolean;
  customCourses: CourseListEntry[];
  appCourses: CourseListEntry[];
  latestInstalls: SupplementalInstall[];
  builtin: readonly BuiltinLessonEntry[];
  question: Question | null;
  titlePrompt: boolean;
  copyPicker: boolean;
  /** The screen the main window was last switched to by a test, or null. */
  lastTestedScreen: string | null;
  /** The steps (by position) whose test readout is shown. */
  tested: Readonly<Record<number, true>>;
  /** The page addresses of the draft's pictures and clips. */
  addresses: MediaAddresses;
  /** The step waiting for the main window's pick, or null. */
  picking: number | null;
  /** "✓ Applied existing target" under a step, for a moment. */
  appliedFlash: { position: number; id: string } | null;
  proposal: TaggingProposal | null;
}

export const SAVED_FLASH_MS = 1500;

const DISCARD_WHAT: Record<DiscardReason, string> = {
  back: 'Going back',
  copy: 'Copying a built-in course',
  new: 'Starting a new one',
  open: 'Opening another course',
};

export const GENERATING_CLOSE_TITLE = 'Audio is still generating';
const GENERATING_CLOSE_BODY =
  "Closing now interrupts the request in flight — the clip may finish on OpenAI's side with no way to save it here, or save to disk with no step ever recording it exists (an orphaned file, findable later via 🧹 Unused audio files, but wasted work either way). Wait for it to finish first if you can.";

/** The close question's title and body: the generation in flight first, then any unsaved changes. */
export function closeQuestionText(
  q: { series?: boolean; generating?: boolean },
  dirty: boolean,
): { title: string; body: string } {
  if (q.generating)
    return {
      title: GENERATING_CLOSE_TITLE,
      body:
        GENERATING_CLOSE_BODY +
        (dirty ? ' This course also has unsaved changes, which would be discarded too.' : '') +
        (q.series ? ' The open series also has unsaved changes, which would be discarded too.' : ''),
    };
  return {
    title: 'Discard unsaved changes?',
    body: q.series
      ? 'This series has unsaved changes. Closing the editor now discards them.'
      : 'This course has unsaved changes. Closing the editor now discards them.',
  };
}

export function discardBody(reason: DiscardReason): string {
  return `This course has unsaved changes. ${DISCARD_WHAT[reason]} discards them.`;
}

export const READ_ONLY_SAVE = 'App courses installed from updates are read-only. Copy it to My Courses before editing.';
export const READ_ONLY_DELETE =
  'App courses installed from updates are read-only. Use Updates to remove an installed app course.';
export const SAVE_UNPARSED = 'Fix the markdown syntax error before saving (see the Markdown tab).';
export const PREVIEW_UNPARSED = 'Fix the markdown syntax error before previewing.';

export function initialEditorState(): EditorState {
  return {
    source: 'custom',
    filename: null,
    markdown: '',
    parse: null,
    draft: null,
    dirty: false,
    view: 'guided',
    issues: null,
    error: null,
    notice: null,
    documentCounter: 0,
    justSaved: false,
    customCourses: [],
    appCourses: [],
    latestInstalls: [],
    builtin: [],
    question: null,
    titlePrompt: false,
    copyPicker: false,
    lastTestedScreen: null,
    tested: {},
    addresses: { images: {}, audio: {} },
    picking: null,
    appliedFlash: null,
    proposal: null,
  };
}

export class CourseEditorController {
  state: EditorState = initialEditorState();
  private listeners = new Set<() => void>();
  private pending: (() => Promise<void> | void) | null = null;
  /** Set when the guided form's last change could not be written as Markdown: the writer's sentence. */
  private unwritten: string | null = null;
  /** The number of the pick in progress (null: none), and the last number given. */
  private pickId: number | null = null;
  private pickCounter = 0;

  constructor(private readonly deps: EditorDeps) {}

  subscribe(fn: () => void): () => void {
    this.listeners.add(fn);
    return () => this.listeners.delete(fn);
  }

  private set(patch: Partial<EditorState>) {
    this.state = { ...this.state, ...patch };
    for (const fn of this.listeners) fn();
  }

  /** A document is open from opening or creation until back, delete or discard. */
  get documentOpen(): boolean {
    return this.state.filename !== null || this.state.dirty;
  }

  async start(openRef?: string | null, openSource?: string | null) {
    await this.reloadLists();
    if (openRef && (openSource === 'custom' || openSource === 'supplemental')) await this.open(openSource, openRef);
  }

  async reloadLists() {
    try {
      const [customCourses, app, builtin] = await Promise.all([
        this.deps.listCustom(),
        this.deps.listSupplemental(),
        this.deps.builtinLessons(),
      ]);
      this.set({ customCourses, appCourses: app.courses, latestInstalls: app.latest, builtin });
    } catch (e) {
      this.deps.logRecovered('CourseEditor.reloadLists', e);
    }
  }

  /** The list shown with no document open; offered only then. */
  setListSource(source: EditorSource) {
    if (!this.documentOpen) this.set({ source });
  }

  // ---- Questions

  private ask(question: Question, then: () => Promise<void> | void) {
    this.pending = then;
    this.set({ question });
  }

  /** Runs `then` at once, or after the discard question when the document has unsaved changes. */
  private afterDiscard(reason: DiscardReason, then: () => Promise<void> | void) {
    if (!this.state.dirty) return then();
    this.ask({ kind: 'discard', reason }, () => {
      this.closeDocument();
      return then();
    });
  }

  /** The answer to the dialog shown: true for its first (danger) button. */
  async answer(yes: boolean) {
    const question = this.state.question;
    const then = this.pending;
    this.pending = null;
    this.set({ question: null });
    if (question?.kind === 'close' && !yes && question.asker === 'main') await this.reportClose(false);
    if (yes && then) await then();
  }

  // ---- Opening and closing documents

  private closeDocument() {
    this.unwritten = null;
    this.forgetPick();
    this.set({
      addresses: { images: {}, audio: {} },
      proposal: null,
      documentCounter: this.state.documentCounter + 1,
      filename: null,
      markdown: '',
      parse: null,
      draft: null,
      dirty: false,
      issues: null,
      error: null,
      notice: null,
    });
  }

  /** Opens a course from the list (no document is open then). */
  async open(source: EditorSource, filename: string) {
    const text = await this.deps.readCourse(source, filename);
    if (text === null) {
      this.set({
        error: source === 'custom' ? `Couldn't read "${filename}".` : `Couldn't read app course "${filename}".`,
      });
      return;
    }
    const parse = parseCourseDraft(this.deps.core, text);
    this.unwritten = null;
    this.forgetPick();
    this.set({
      proposal: null,
      addresses: { images: {}, audio: {} },
      documentCounter: this.state.documentCounter + 1,
      source,
      filename,
      markdown: text,
      parse,
      draft: parse.ok ? parse.draft : null,
      dirty: false,
      issues: null,
      error: null,
      notice: null,
    });
    await this.rebuildAddresses();
  }

  /**
   * The addresses of every picture and clip the draft names, in the source's folder;
   * a name whose address cannot be made is left out.
   */
  async rebuildAddresses() {
    const { draft, source, filename, documentCounter } = this.state;
    if (!draft) return;
    const images: Record<string, string> = {};
    const audio: Record<string, string> = {};
    for (const [kind, names, into] of [
      ['images', draft.steps.map((s) => s.imageFilename), images],
      ['audio', draft.steps.map((s) => s.audioFilename), audio],
    ] as const)
      for (const name of new Set(names.filter((n) => n.trim()))) {
        try {
          const a = await this.deps.mediaAddress(source, filename, kind, name);
          if (a) into[name] = a;
        } catch (e) {
          this.deps.logRecovered('CourseEditor.mediaAddress', e);
        }
      }
    if (this.state.documentCounter === documentCounter) this.set({ addresses: { images, audio } });
  }
  openLesson(ref: string, source: string) {
    if (source !== 'custom' && source !== 'supplemental') return;
    return this.afterDiscard('open', () => this.open(source, ref));
  }

  back() {
    return this.afterDiscard('back', () => this.closeDocument());
  }

  startNew() {
    if (this.state.source !== 'custom') return;
    return this.afterDiscard('new', () => this.set({ titlePrompt: true }));
  }

  cancelNew() {
    this.set({ titlePrompt: false });
  }

  createNew(title: string) {
    this.openUnsaved(newCourseDraft(title), { titlePrompt: false });
  }

  /** A new document on screen, not yet written to any file, in the guided view. */
  private openUnsaved(draft: CourseDraft, extra: Partial<EditorState>) {
    const markdown = courseDraftToMarkdown(this.deps.core, draft);
    this.unwritten = null;
    this.forgetPick();
    this.set({
      ...extra,
      proposal: null,
      addresses: { images: {}, audio: {} },
      documentCounter: this.state.documentCounter + 1,
      filename: null,
      markdown,
      parse: parseCourseDraft(this.deps.core, markdown),
      draft,
      dirty: true,
      view: 'guided',
      issues: null,
      error: null,
      notice: null,
    });
    void this.rebuildAddresses();
  }

  startCopy() {
    return this.afterDiscard('copy', () => this.set({ copyPicker: true }));
  }

  cancelCopy() {
    this.set({ copyPicker: false });
  }

  private startCopyOf(text: string | null, title: (d: CourseDraft) => string, copiedFrom: string) {
    if (!text) {
      this.set({ copyPicker: false, error: "Couldn't find that app course." });
      return;
    }
    const parse = parseCourseDraft(this.deps.core, text);
    if (!parse.ok) {
      this.set({ copyPicker: false, error: `Couldn't read that lesson: ${parse.error}` });
      return;
    }
    const draft: CourseDraft = { ...parse.draft, id: '', title: title(parse.draft), copiedFrom };
    try {
      this.openUnsaved(draft, { copyPicker: false, source: 'custom' });
    } catch (e) {
      this.set({ copyPicker: false, error: `Couldn't read that lesson: ${errorText(e)}` });
    }
  }

  async copyBuiltin(id: string) {
    const text = await this.deps.builtinText(id);
    this.startCopyOf(text, (d) => `Copy of ${d.title}`, '');
  }

  /** "Copy to My Courses" on an open App Course. */
  copyToMyCourses() {
    const { filename, markdown } = this.state;
    const install = this.state.latestInstalls.find((r) => r.filename === filename);
    this.startCopyOf(markdown, (d) => `Copy of ${d.title}`, install ? `${install.id}@${install.courseVersion}` : '');
  }

  // ---- Editing

  setView(view: 'guided' | 'markdown') {
    if (view === 'guided' && this.state.view === 'markdown') {
      const parse = parseCourseDraft(this.deps.core, this.state.markdown);
      this.set({ view, parse, draft: parse.ok ? parse.draft : this.state.draft });
      return;
    }
    this.set({ view });
  }

  /**
   * A change in the guided form. The Markdown is rewritten from the draft; when the
   * writer refuses a value, the text stays as it was and the error line names the step.
   */
  changeDraft(draft: CourseDraft) {
    if (this.state.source !== 'custom') return;
    try {
      const markdown = courseDraftToMarkdown(this.deps.core, draft);
      const hadRefusal = this.unwritten !== null;
      this.unwritten = null;
      this.set({
        draft,
        markdown,
        parse: parseCourseDraft(this.deps.core, markdown),
        dirty: true,
        issues: null,
        error: hadRefusal ? null : this.state.error,
      });
    } catch (e) {
      this.unwritten = errorText(e);
      this.set({ draft, dirty: true, issues: null, error: this.unwritten });
    }
  }

  editMarkdown(markdown: string) {
    if (this.state.source !== 'custom') return;
    this.unwritten = null;
    this.set({ markdown, parse: parseCourseDraft(this.deps.core, markdown), dirty: true, issues: null });
  }

  // ---- Check, save, delete, preview

  validate() {
    const { parse, markdown, source, filename, customCourses, builtin } = this.state;
    const issues = validateCourseDraft(parse ?? parseCourseDraft(this.deps.core, markdown), markdown, {
      source,
      otherCustomIds: customCourses.filter((c) => c.filename !== filename).map((c) => c.lessonId),
      builtinLessons: builtin,
    });
    this.set({ issues });
  }

  /** Saves the document; a text carrying directives the editor cannot write back asks first. */
  async save(dropConfirmed = false) {
    const { parse, source, markdown } = this.state;
    if (this.unwritten) return this.set({ error: this.unwritten });
    if (!parse?.ok) return this.set({ error: SAVE_UNPARSED });
    if (source !== 'custom') return this.set({ error: READ_ONLY_SAVE });
    const dropped = droppedDirectives(parse.lesson, markdown);
    if (dropped.length && !dropConfirmed) {
      this.ask({ kind: 'save-drops', dropped }, () => this.save(true));
      return;
    }
    const counter = this.state.documentCounter;
    try {
      const text = courseDraftToMarkdown(this.deps.core, parse.draft);
      let filename = this.state.filename;
      const createNew = filename === null;
      if (filename === null)
        filename = uniqueCourseFileName(
          courseFileNameFor(this.deps.core, parse.draft),
          await this.deps.customFileNames(),
        );
      await this.deps.writeCourse(filename, text, createNew);
      if (this.state.documentCounter !== counter) return;
      const reparsed = parseCourseDraft(this.deps.core, text);
      this.set({
        filename,
        markdown: text,
        parse: reparsed,
        draft: reparsed.ok ? reparsed.draft : this.state.draft,
        dirty: false,
        error: null,
        justSaved: true,
      });
      this.deps.setTimeout(() => this.set({ justSaved: false }), SAVED_FLASH_MS);
      await this.reloadLists();
    } catch (e) {
      this.set({ error: `Couldn't save: ${errorText(e)}` });
    }
  }

  requestDelete() {
    if (this.state.source !== 'custom') return this.set({ error: READ_ONLY_DELETE });
    const filename = this.state.filename;
    if (filename === null) return;
    this.ask({ kind: 'delete' }, async () => {
      try {
        await this.deps.deleteCourse(filename);
        await this.reloadLists();
        this.closeDocument();
      } catch (e) {
        this.set({ error: `Couldn't delete: ${errorText(e)}` });
      }
    });
  }

  preview() {
    const { parse, source } = this.state;
    if (!parse?.ok) return this.set({ error: PREVIEW_UNPARSED });
    try {
      this.deps.sendCommand({
        kind: 'preview-lesson',
        lesson: previewLesson(parse.draft, source, this.state.addresses),
      });
    } catch (e) {
      this.set({ error: `Couldn't start preview: ${errorText(e)}` });
    }
  }

  clearPreview() {
    this.deps.sendCommand({ kind: 'clear-preview' });
    this.deps.sendCommand({ kind: 'cancel-target-pick' });
    this.set({ lastTestedScreen: null, tested: {} });
  }

  /**
   * "Test" on a step (its target, or its callout): the main window goes to the step's
   * screen. Switching it to another screen than the last test's asks first.
   */
  testStep(position: number, test: StepTest) {
    const step = this.state.draft?.steps[position];
    if (!step) return;
    const screen = testedScreen(step.route);
    const send = () => {
      try {
        this.deps.sendCommand(
          test === 'target'
            ? {
                kind: 'test-target',
                route: step.route,
                ...(step.targetId.trim() ? { targetId: step.targetId.trim() } : {}),
              }
            : calloutTestCommand(step, this.state.addresses.images[step.imageFilename]),
        );
        this.set({
          error: null,
          lastTestedScreen: screen,
          tested: test === 'target' ? { ...this.state.tested, [position]: true } : this.state.tested,
        });
      } catch (e) {
        this.set({
          error: `${test === 'target' ? "Couldn't test this step" : "Couldn't test this step's callout"}: ${errorText(e)}`,
        });
      }
    };
    if (screen === this.state.lastTestedScreen) return send();
    this.ask({ kind: 'test', test, route: step.route, hasTarget: step.targetId.trim() !== '' }, send);
  }

  /** The readout's ✕: hides it, leaving the main window as the test left it. */
  hideTestReadout(position: number) {
    const tested = { ...this.state.tested };
    delete tested[position];
    this.set({ tested });
  }

  // ---- A step's picture and narration clip

  /** Whether the open course's media may change; on an App Course, says why not. */
  mediaEditable(): boolean {
    if (this.state.source === 'custom') return true;
    this.set({ error: READ_ONLY_SAVE });
    return false;
  }

  /** The step's edit as a guided-form change; false (with the read-only sentence) on an App Course. */
  private editStep(position: number, patch: Partial<StepDraft>): boolean {
    const draft = this.state.draft;
    if (this.state.source !== 'custom') {
      this.set({ error: READ_ONLY_SAVE });
      return false;
    }
    if (!draft?.steps[position]) return false;
    this.changeDraft({ ...draft, steps: draft.steps.map((s, i) => (i === position ? { ...s, ...patch } : s)) });
    return true;
  }

  private addAddress(kind: MediaKind, name: string, address: string | null) {
    if (!address) return;
    const a = this.state.addresses;
    this.set({ addresses: { ...a, [kind]: { ...a[kind], [name]: address } } });
  }

  /**
   * "+ Add image" / "Replace image", or a picture dropped on the section: stored under a
   * new name; the course itself is not saved.
   */
  async uploadImage(position: number, file: PickedFile) {
    if (this.state.source !== 'custom') return this.set({ error: READ_ONLY_SAVE });
    const counter = this.state.documentCounter;
    try {
      const name = await this.deps.uploadMedia('images', file);
      if (this.state.documentCounter !== counter) return;
      this.addAddress('images', name, await this.deps.mediaAddress('custom', this.state.filename, 'images', name));
      this.editStep(position, { imageFilename: name });
    } catch (e) {
      this.set({ error: `Couldn't upload image: ${errorText(e)}` });
    }
  }

  /** "Remove": the step forgets its picture; the file stays on disk. */
  removeImage(position: number) {
    this.editStep(position, { imageFilename: '' });
  }

  /** A picture chosen from the gallery: already on disk, so only the step changes. */
  async useGalleryImage(position: number, name: string, address: string) {
    if (this.state.source !== 'custom') return this.set({ error: READ_ONLY_SAVE });
    try {
      this.addAddress('images', name, address);
      this.editStep(position, { imageFilename: name });
    } catch (e) {
      this.set({ error: `Couldn't use "${name}": ${errorText(e)}` });
    }
  }

  /**
   * "+ Add audio" / "Replace audio": stored under a new name, and the course is saved at
   * once (a never-saved course gets its file now), so no saved step loses its clip.
   */
  async uploadAudio(position: number, file: PickedFile) {
    if (this.state.source !== 'custom') return this.set({ error: READ_ONLY_SAVE });
    const counter = this.state.documentCounter;
    try {
      const name = await this.deps.uploadMedia('audio', file);
      if (this.state.documentCounter !== counter) return;
      this.addAddress('audio', name, await this.deps.mediaAddress('custom', this.state.filename, 'audio', name));
      if (this.editStep(position, { audioFilename: name, audioSourceHash: '' })) await this.save();
    } catch (e) {
      this.deps.logError('CourseEditor.uploadAudio', e);
      this.set({ error: `Couldn't upload audio: ${errorText(e)}` });
    }
  }

  /** "Remove" on the clip: the step forgets it and the course is saved; the file stays on disk. */
  async removeAudio(position: number) {
    if (this.editStep(position, { audioFilename: '', audioSourceHash: '' })) await this.save();
  }

  // ---- Picking a target in the main window

  private forgetPick() {
    if (this.state.picking === null) return;
    this.pickId = null;
    this.set({ picking: null });
    this.deps.sendCommand({ kind: 'cancel-target-pick' });
  }

  /** "🎯 Pick from main window…": one step at a time. */
  startPick(position: number) {
    const step = this.state.draft?.steps[position];
    if (!step || this.state.picking !== null) return;
    // Each pick has its own number, which the main window sends back with its answer.
    this.pickId = ++this.pickCounter;
    this.set({ picking: position });
    this.deps.sendCommand({ kind: 'start-target-pick', route: step.route, pickId: this.pickId });
  }

  cancelPick() {
    this.forgetPick();
  }

  /** The main window's answer to a pick. */
  async pickResult(r: TargetPickResult) {
    // An answer to a pick this window no longer waits for (canceled, or its document
    // closed or replaced since) is dropped, so it never lands on another document's step.
    if (r.pickId !== undefined && r.pickId !== this.pickId) return;
    const position = this.state.picking;
    this.pickId = null;
    this.set({ picking: null });
    if (position === null) {
      if (!r.canceled)
        this.set({
          error: `Captured "${r.elementText}" but no step was waiting for a pick result — try clicking "${PICK_BUTTON_LABEL}" again.`,
        });
      return;
    }
    if (r.canceled) {
      if (r.reason) this.set({ error: `Couldn't capture that element: ${r.reason}` });
      return;
    }
    if (r.existingTrainingId) {
      if (!this.state.draft) {
        this.set({ error: 'Captured the target, but no course draft is currently loaded to apply it to.' });
        return;
      }
      const id = r.existingTrainingId;
      if (!this.editStep(position, { targetId: id })) return;
      const flash = { position, id };
      this.set({ appliedFlash: flash });
      this.deps.setTimeout(() => {
        if (this.state.appliedFlash === flash) this.set({ appliedFlash: null });
      }, APPLIED_FLASH_MS);
      return;
    }
    const proposal: TaggingProposal = { position, result: r, text: null, readError: null, id: r.suggestedId };
    this.set({ proposal });
    let text: string | null = null;
    let readError: string | null = null;
    try {
      text = await this.deps.readSourceFile(r.file);
    } catch (e) {
      readError = errorText(e);
    }
    // Only when the proposal still belongs to that step.
    const now = this.state.proposal;
    if (now && now.position === position && now.result === r) this.set({ proposal: { ...now, text, readError } });
  }

  setProposalId(id: string) {
    if (this.state.proposal) this.set({ proposal: { ...this.state.proposal, id } });
  }

  /** What confirming the proposal would write, for its preview: null while the file is not read. */
  proposalOutcome(): ReturnType<EditorDeps['insertTrainingId']> | null {
    const p = this.state.proposal;
    if (!p || p.text === null) return null;
    try {
      return this.deps.insertTrainingId({
        text: p.text,
        line: p.result.line,
        column: p.result.column,
        tagName: p.result.tagName,
        id: proposalId(p),
      });
    } catch (e) {
      // A result with no usable position (it came from another window): said, not thrown at the dialog.
      return { ok: false, error: errorText(e) };
    }
  }

  dropProposal() {
    this.set({ proposal: null });
  }

  /** "Add & use this target": writes the tagged source file, then the step takes the id. */
  async confirmProposal() {
    const p = this.state.proposal;
    const outcome = this.proposalOutcome();
    if (!p || !outcome?.ok || outcome.text === undefined) return this.dropProposal();
    try {
      await this.deps.writeSourceFile(p.result.file, outcome.text);
      this.editStep(p.position, { targetId: proposalId(p) });
      this.set({ proposal: null });
    } catch (e) {
      this.set({ error: `Couldn't save the new training id: ${errorText(e)}` });
    }
  }

  // ---- Closing the window

  /** "✕ Close" (asker self) or the main window's "request-close" (asker main). */
  async requestClose(asker: 'self' | 'main') {
    const seriesUnsaved = this.deps.seriesUnsaved?.() ?? false;
    const generating = this.deps.generating?.() ?? false;
    if (this.state.dirty || seriesUnsaved || generating) {
      const question: Question = {
        kind: 'close',
        asker,
        ...(seriesUnsaved && !this.state.dirty ? { series: true } : {}),
        ...(generating ? { generating: true } : {}),
      };
      this.ask(question, async () => {
        if (asker === 'main') await this.reportClose(true);
        this.deps.destroyWindow();
      });
      return;
    }
    if (asker === 'main') await this.reportClose(true);
    this.deps.destroyWindow();
  }

  private async reportClose(closed: boolean) {
    try {
      await this.deps.emitCloseResult(closed);
    } catch (e) {
      this.deps.logRecovered('CourseEditor.reportCloseResult', e);
    }
  }
}

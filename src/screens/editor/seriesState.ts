// The Course Editor's series editor, apart from the window that draws it: the list of
// the user's series, the three catalogs a series is filled from (My Courses, the
// built-in lessons, the installed App Courses), and the open series with its edits,
// saving, publishing, deleting and preview. Files and the main window come in through
// SeriesDeps, so tests drive it with fakes or a real folder.
import type { VelCore } from '../../core';
import type { SeriesCourseRef, TrainingSeries } from '../../core/generated/guidance';
import type { SeriesSummary } from '../../training/catalog';
import type { CourseListEntry } from '../../training/customCourses';
import { errorText, uniqueFileName } from './draft';
import type { BuiltinLessonEntry } from './editorState';

export interface SeriesDeps {
  core: VelCore;
  listSeries(): Promise<SeriesSummary[]>;
  /** Every ".json" name of the series folder, whether or not it holds a series. */
  seriesFileNames(): Promise<string[]>;
  readSeries(filename: string): Promise<TrainingSeries | null>;
  writeSeries(filename: string, series: TrainingSeries, createNew: boolean): Promise<void>;
  deleteSeries(filename: string): Promise<void>;
  listCustom(): Promise<CourseListEntry[]>;
  listSupplemental(): Promise<{ courses: CourseListEntry[] }>;
  builtinLessons(): Promise<readonly BuiltinLessonEntry[]>;
  sendCommand(command: { kind: 'preview-series'; series: TrainingSeries }): void;
  setTimeout(fn: () => void, ms: number): void;
  logRecovered(tag: string, error: unknown): void;
}

export type SeriesQuestion =
  { kind: 'discard'; reason: 'back' | 'leave' } | { kind: 'delete'; error: string | null; busy: boolean };

export interface SeriesEditorState {
  list: SeriesSummary[];
  custom: CourseListEntry[];
  app: CourseListEntry[];
  builtin: readonly BuiltinLessonEntry[];
  filename: string | null;
  series: TrainingSeries | null;
  dirty: boolean;
  justSaved: boolean;
  error: string | null;
  leftView: 'catalog' | 'tree';
  search: string;
  question: SeriesQuestion | null;
}

export const SAVED_FLASH_MS = 1500;

export function initialSeriesState(): SeriesEditorState {
  return {
    list: [],
    custom: [],
    app: [],
    builtin: [],
    filename: null,
    series: null,
    dirty: false,
    justSaved: false,
    error: null,
    leftView: 'catalog',
    search: '',
    question: null,
  };
}

export interface CourseLabel {
  title: string;
  sub: string;
  found: boolean;
}

const steps = (n: number) => `${n} step${n === 1 ? '' : 's'}`;

/**
 * A course of a sequence as its row shows it: the catalog entry's title and step count,
 * or, when the course is no longer there, the reference itself marked "not found"
 * (the reference stays in the series).
 */
export function courseLabel(
  ref: SeriesCourseRef,
  catalogs: Pick<SeriesEditorState, 'custom' | 'app' | 'builtin'>,
): CourseLabel {
  if (ref.source === 'custom') {
    const c = catalogs.custom.find((x) => x.filename === ref.ref);
    return c
      ? { title: c.title, sub: `${steps(c.stepCount)} · My Course`, found: true }
      : { title: ref.ref, sub: 'My Course — not found', found: false };
  }
  if (ref.source === 'supplemental') {
    const c = catalogs.app.find((x) => x.lessonId === ref.ref) ?? catalogs.app.find((x) => x.filename === ref.ref);
    return c
      ? { title: c.title, sub: `${steps(c.stepCount)} · App Course`, found: true }
      : { title: ref.ref, sub: 'App Course — not found', found: false };
  }
  const l = catalogs.builtin.find((x) => x.id === ref.ref);
  return l
    ? { title: l.title, sub: `${steps(l.stepCount)} · App Course`, found: true }
    : { title: ref.ref, sub: 'App Course — not found', found: false };
}

/** The list with the item at `from` moved to `to`; a move onto itself or outside the list changes nothing. */
export function moveItem<T>(items: readonly T[], from: number, to: number): T[] {
  const out = [...items];
  if (from === to || from < 0 || to < 0 || from >= out.length || to >= out.length) return out;
  const [item] = out.splice(from, 1);
  out.splice(to, 0, item);
  return out;
}

/** The catalog rows that hold the search text (lower-cased and trimmed) in their titles. */
export function filterCatalog<T extends { title: string }>(rows: readonly T[], search: string): T[] {
  const q = search.trim().toLowerCase();
  return q ? rows.filter((r) => r.title.toLowerCase().includes(q)) : [...rows];
}

export class SeriesEditorController {
  state: SeriesEditorState = initialSeriesState();
  private listeners = new Set<() => void>();
  private pending: (() => Promise<void> | void) | null = null;

  constructor(private readonly deps: SeriesDeps) {}

  subscribe(fn: () => void): () => void {
    this.listeners.add(fn);
    return () => this.listeners.delete(fn);
  }

  private set(patch: Partial<SeriesEditorState>) {
    this.state = { ...this.state, ...patch };
    for (const fn of this.listeners) fn();
  }

  /** Read each time the series editor is shown: the series list and the three catalogs. */
  async show() {
    this.set(initialSeriesState());
    try {
      const [custom, app, builtin] = await Promise.all([
        this.deps.listCustom(),
        this.deps.listSupplemental(),
        this.deps.builtinLessons(),
      ]);
      this.set({ custom, app: app.courses, builtin });
    } catch (e) {
      this.deps.logRecovered('SeriesEditor.readCatalogs', e);
    }
    await this.reloadList();
  }

  private async reloadList() {
    try {
      this.set({ list: await this.deps.listSeries() });
    } catch (e) {
      this.deps.logRecovered('SeriesEditor.listSeries', e);
    }
  }

  // ---- Opening and closing

  async open(filename: string) {
    const series = await this.deps.readSeries(filename);
    if (!series) return this.set({ error: `Couldn't read "${filename}".` });
    this.set({ filename, series, dirty: false, justSaved: false, error: null, leftView: 'catalog', search: '' });
  }

  create(title: string) {
    this.set({
      filename: null,
      series: { id: '', title: title.trim() || 'New Series', description: '', courses: [], published: false },
      dirty: true,
      justSaved: false,
      error: null,
      leftView: 'catalog',
      search: '',
    });
  }

  private close() {
    this.set({ filename: null, series: null, dirty: false, justSaved: false, error: null, question: null });
  }

  /** "← Back to series": asks first when the open series has unsaved changes. */
  back() {
    if (!this.state.dirty) return this.close();
    this.pending = () => this.close();
    this.set({ question: { kind: 'discard', reason: 'back' } });
  }

  /** Leaving the series editor (📚): `then` runs at once, or after the discard question. */
  leave(then: () => void) {
    if (!this.state.dirty) return then();
    this.pending = () => {
      this.close();
      then();
    };
    this.set({ question: { kind: 'discard', reason: 'leave' } });
  }

  /** The answer to the dialog shown: true for its danger button. */
  async answer(yes: boolean) {
    const question = this.state.question;
    const then = this.pending;
    if (!yes || !question) {
      this.pending = null;
      return this.set({ question: null });
    }
    if (question.kind === 'delete') return this.confirmDelete();
    this.pending = null;
    this.set({ question: null });
    await then?.();
  }

  // ---- Editing

  setLeftView(leftView: 'catalog' | 'tree') {
    this.set({ leftView });
  }

  setSearch(search: string) {
    this.set({ search });
  }

  private edit(change: (s: TrainingSeries) => TrainingSeries) {
    if (!this.state.series) return;
    this.set({ series: change(this.state.series), dirty: true });
  }

  setTitle(title: string) {
    this.edit((s) => ({ ...s, title }));
  }

  setDescription(description: string) {
    this.edit((s) => ({ ...s, description }));
  }

  add(ref: SeriesCourseRef) {
    this.edit((s) => ({ ...s, courses: [...s.courses, { source: ref.source, ref: ref.ref }] }));
  }

  remove(index: number) {
    this.edit((s) => ({ ...s, courses: s.courses.filter((_, i) => i !== index) }));
  }

  /** A drop of the row at `from` onto the row at `to`; ↑ and ↓ are moves to the neighbour. */
  move(from: number, to: number) {
    const courses = this.state.series?.courses ?? [];
    if (from === to || from < 0 || to < 0 || from >= courses.length || to >= courses.length) return;
    this.edit((s) => ({ ...s, courses: moveItem(s.courses, from, to) }));
  }

  // ---- Save, publish, delete, preview

  /** The record as written: its id trimmed, or the title-derived file name without ".json". */
  private async target(): Promise<{ filename: string; createNew: boolean; record: TrainingSeries } | null> {
    const series = this.state.series;
    if (!series) return null;
    const derived = this.deps.core.call<{ series: string }>('courseFileNames', { title: series.title }).series;
    let filename = this.state.filename;
    const createNew = filename === null;
    // Every file of the folder counts as taken, a damaged one too: a save never writes over it.
    if (filename === null) filename = uniqueFileName(derived, await this.deps.seriesFileNames());
    const id = series.id.trim() || derived.replace(/\.json$/i, '');
    return { filename, createNew, record: { ...series, id } };
  }

  async save() {
    try {
      const t = await this.target();
      if (!t) return;
      await this.deps.writeSeries(t.filename, t.record, t.createNew);
      this.set({ filename: t.filename, series: t.record, dirty: false, justSaved: true, error: null });
      this.deps.setTimeout(() => this.set({ justSaved: false }), SAVED_FLASH_MS);
      await this.reloadList();
    } catch (e) {
      this.set({ error: `Couldn't save: ${errorText(e)}` });
    }
  }

  /** "📢 Publish" / "📥 Unpublish": a saved series is written at once, a new one only changes here. */
  async togglePublished() {
    const series = this.state.series;
    if (!series) return;
    const publishing = !(series.published ?? true);
    this.edit((s) => ({ ...s, published: publishing }));
    const filename = this.state.filename;
    const record = this.state.series;
    if (filename === null || !record) return;
    try {
      await this.deps.writeSeries(filename, record, false);
      this.set({ dirty: false, error: null });
      await this.reloadList();
    } catch (e) {
      this.set({ error: `Couldn't ${publishing ? 'publish' : 'unpublish'}: ${errorText(e)}` });
    }
  }

  requestDelete() {
    if (this.state.filename === null) return;
    this.set({ question: { kind: 'delete', error: null, busy: false } });
  }

  /** A failed deletion keeps the dialog open with its error; the series stays open. */
  private async confirmDelete() {
    const filename = this.state.filename;
    if (filename === null) return this.set({ question: null });
    this.set({ question: { kind: 'delete', error: null, busy: true } });
    try {
      await this.deps.deleteSeries(filename);
    } catch (e) {
      this.set({ question: { kind: 'delete', error: `Couldn't delete: ${errorText(e)}`, busy: false } });
      return;
    }
    this.pending = null;
    this.close();
    await this.reloadList();
  }

  preview() {
    const series = this.state.series;
    if (!series) return;
    try {
      this.deps.sendCommand({ kind: 'preview-series', series: { ...series, id: series.id.trim() || 'preview-draft' } });
      this.set({ error: null });
    } catch (e) {
      this.set({ error: `Couldn't start preview: ${errorText(e)}` });
    }
  }
}

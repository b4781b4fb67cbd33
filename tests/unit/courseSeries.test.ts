// Course series kept as files and the series editor over a real folder: saving under
// free names, reordering, a course that has gone is kept and reported, a damaged file
// is never written over, publishing, the discard and delete dialogs, and the picker's
// series list.
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import type { TrainingSeries } from '../../src/core/generated/guidance';
import { courseLabel, SeriesEditorController, type SeriesDeps } from '../../src/screens/editor/seriesState';
import { setFileHost, setRecoveredSink } from '../../src/storage';
import { writeCustomCourse, listCustomCourses } from '../../src/training/customCourses';
import {
  customSeriesFileNames,
  deleteCustomSeries,
  listAllSeries,
  listCustomSeries,
  loadSeries,
  readCustomSeries,
  writeCustomSeries,
} from '../../src/training/customSeries';
import { nodeFileHost } from './nodeFileHost';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
let core: VelCore;
let dir: string;
let recovered: string[];

beforeAll(async () => {
  core = await loadCore({ wasmBinary });
}, 60_000);
beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'vel-series-'));
  setFileHost(nodeFileHost(() => dir));
  recovered = [];
  setRecoveredSink((tag, _e, detail) => recovered.push(`${tag} ${detail ?? ''}`.trim()));
});
afterEach(() => rmSync(dir, { recursive: true, force: true }));

const seriesDir = () => join(dir, 'training-series');
const putSeries = (name: string, text: string) => {
  mkdirSync(seriesDir(), { recursive: true });
  writeFileSync(join(seriesDir(), name), text);
};
const fileOf = (name: string) => readFileSync(join(seriesDir(), name), 'utf8');

const COURSE = (title: string, id: string) => `# ${title}
<!-- lesson-id: ${id} -->
<!-- category: Set up -->

## First
- route: /income

Where income lives.

## Second
- route: /budget

Where spending lives.
`;

function controller(overrides: Partial<SeriesDeps> = {}) {
  const sent: unknown[] = [];
  const deps: SeriesDeps = {
    core,
    listSeries: () => listCustomSeries(core),
    seriesFileNames: customSeriesFileNames,
    readSeries: (f) => readCustomSeries(core, f),
    writeSeries: (f, s, createNew) => writeCustomSeries(core, f, s, createNew),
    deleteSeries: deleteCustomSeries,
    listCustom: () => listCustomCourses(core),
    listSupplemental: async () => ({ courses: [] }),
    builtinLessons: async () => [{ id: 'add-income', title: 'Add income', filename: 'add-income.md', stepCount: 6 }],
    sendCommand: (c) => sent.push(c),
    setTimeout: () => {},
    logRecovered: () => {},
    ...overrides,
  };
  return { editor: new SeriesEditorController(deps), sent };
}

describe('series files', () => {
  it('lists valid series with published defaulted, and leaves out and records files that are not series', async () => {
    putSeries('b-old.json', JSON.stringify({ id: 'b', title: 'Old', description: 'd', courses: [] }));
    putSeries(
      'a-draft.json',
      JSON.stringify({ id: 'a', title: 'Draft', description: '', published: false, courses: [] }),
    );
    putSeries('broken.json', '{"id": "x", "title": ');
    putSeries(
      'web.json',
      JSON.stringify({ id: 'w', title: 'W', description: '', courses: [{ source: 'web', ref: 'x' }] }),
    );
    putSeries('notes.txt', 'not a series file');
    expect(await listCustomSeries(core)).toEqual([
      { filename: 'a-draft.json', id: 'a', title: 'Draft', description: '', courseCount: 0, published: false },
      { filename: 'b-old.json', id: 'b', title: 'Old', description: 'd', courseCount: 0, published: true },
    ]);
    expect(recovered).toEqual(['customSeries.parse broken.json', 'customSeries.parse web.json']);
    expect(await readCustomSeries(core, 'b-old.json')).toMatchObject({ published: true });
    for (const missing of ['broken.json', 'nothing.json', '../b-old.json'])
      expect(await readCustomSeries(core, missing)).toBeNull();
    // The picker: built-in tracks first, then only the published custom series; a file name finds its series.
    const all = await listAllSeries(core);
    expect(all.filter((s) => !s.filename.startsWith('builtin:')).map((s) => s.filename)).toEqual(['b-old.json']);
    expect(all[0].filename.startsWith('builtin:')).toBe(true);
    expect((await loadSeries(core, 'b-old.json'))?.title).toBe('Old');
    expect(await loadSeries(core, 'builtin:no-such-track')).toBeNull();
  });

  it('refuses a record that is not a series, a path outside the folder, and a taken name for a new file', async () => {
    const ok: TrainingSeries = { id: 's', title: 'S', description: '', courses: [], published: true };
    await writeCustomSeries(core, 's.json', ok);
    expect(fileOf('s.json')).toBe(`${JSON.stringify(ok, null, 2)}\n`);
    const bad = { ...ok, courses: [{ source: 'web', ref: 'x' }] } as unknown as TrainingSeries;
    await expect(writeCustomSeries(core, 's.json', bad)).rejects.toThrow('not a complete course series');
    await expect(writeCustomSeries(core, '../escape.json', ok)).rejects.toThrow('not a series file name');
    await expect(writeCustomSeries(core, 's.json', ok, true)).rejects.toThrow();
    expect(fileOf('s.json')).toBe(`${JSON.stringify(ok, null, 2)}\n`);
  });
});

describe('the series editor', () => {
  it('saves a new series under a free name, keeping a damaged file of that name untouched', async () => {
    // A damaged getting-started.json is not in the list, but its name is still taken.
    putSeries('getting-started.json', '{ damaged');
    const { editor } = controller();
    await editor.show();
    expect(editor.state.list).toEqual([]);
    editor.create('  Getting Started  ');
    expect(editor.state).toMatchObject({ dirty: true, filename: null });
    expect(editor.state.series).toMatchObject({ id: '', title: 'Getting Started', published: false });
    editor.add({ source: 'builtin', ref: 'add-income' });
    await editor.save();
    expect(editor.state).toMatchObject({
      filename: 'getting-started (2).json',
      dirty: false,
      justSaved: true,
      error: null,
    });
    expect(JSON.parse(fileOf('getting-started (2).json'))).toMatchObject({ id: 'getting-started', published: false });
    expect(fileOf('getting-started.json')).toBe('{ damaged');
    expect(editor.state.list.map((s) => s.filename)).toEqual(['getting-started (2).json']);

    // A second series of the same title takes the next free name.
    editor.back();
    editor.create('Getting Started');
    await editor.save();
    expect(editor.state.filename).toBe('getting-started (3).json');
    expect(readdirSync(seriesDir()).sort()).toEqual([
      'getting-started (2).json',
      'getting-started (3).json',
      'getting-started.json',
    ]);
  });

  it('reorders by arrows and drops, ignores moves onto itself or outside, and saves the new order', async () => {
    const { editor } = controller();
    await editor.show();
    editor.create('Order');
    for (const ref of ['a', 'b', 'c']) editor.add({ source: 'builtin', ref });
    await editor.save();
    const order = () => editor.state.series!.courses.map((c) => c.ref);
    for (const [from, to] of [
      [1, 1],
      [0, -1],
      [2, 3],
    ]) {
      editor.move(from, to);
      expect(editor.state.dirty).toBe(false);
    }
    editor.move(0, 1); // ↓ on the first row
    expect(order()).toEqual(['b', 'a', 'c']);
    editor.move(2, 0); // the third row dropped on the first
    expect(order()).toEqual(['c', 'b', 'a']);
    editor.remove(1);
    expect(editor.state.dirty).toBe(true);
    await editor.save();
    expect(JSON.parse(fileOf('order.json')).courses.map((c: { ref: string }) => c.ref)).toEqual(['c', 'a']);
  });

  it('keeps a course whose file has gone, shows it as not found, and writes it back unchanged', async () => {
    await writeCustomCourse('budget.md', COURSE('Budget Basics', 'budget-basics'));
    putSeries(
      'mine.json',
      JSON.stringify({
        id: 'mine',
        title: 'Mine',
        description: '',
        courses: [
          { source: 'custom', ref: 'budget.md' },
          { source: 'custom', ref: 'deleted.md' },
          { source: 'supplemental', ref: 'roth-basics' },
          { source: 'builtin', ref: 'retired-lesson' },
        ],
      }),
    );
    const { editor } = controller();
    await editor.show();
    await editor.open('mine.json');
    expect(editor.state.series!.courses.map((c) => courseLabel(c, editor.state))).toEqual([
      { title: 'Budget Basics', sub: '2 steps · My Course', found: true },
      { title: 'deleted.md', sub: 'My Course — not found', found: false },
      { title: 'roth-basics', sub: 'App Course — not found', found: false },
      { title: 'retired-lesson', sub: 'App Course — not found', found: false },
    ]);
    editor.setDescription('Now with a description.');
    await editor.save();
    expect(JSON.parse(fileOf('mine.json')).courses).toHaveLength(4);
  });

  it('reports an unreadable series, and publishes a saved series at once but a new one only in memory', async () => {
    putSeries('broken.json', 'not json');
    const { editor, sent } = controller();
    await editor.show();
    await editor.open('broken.json');
    expect(editor.state.error).toBe('Couldn\'t read "broken.json".');
    expect(editor.state.series).toBeNull();
    expect(fileOf('broken.json')).toBe('not json');

    editor.create('Fresh');
    editor.add({ source: 'builtin', ref: 'add-income' });
    await editor.togglePublished();
    expect(editor.state).toMatchObject({ dirty: true, filename: null });
    expect(readdirSync(seriesDir())).toEqual(['broken.json']);
    await editor.save();
    await editor.togglePublished(); // back to draft, written at once
    expect(editor.state.dirty).toBe(false);
    expect(JSON.parse(fileOf('fresh.json')).published).toBe(false);
    expect(editor.state.list).toMatchObject([{ filename: 'fresh.json', published: false }]);

    // Preview sends the edited record; a blank id goes as "preview-draft".
    editor.back();
    editor.create('');
    editor.preview();
    expect(sent.at(-1)).toMatchObject({ kind: 'preview-series', series: { id: 'preview-draft', title: 'New Series' } });
  });

  it('asks before Back or leaving drops unsaved edits, and keeps the delete dialog open with a failure', async () => {
    const failing = controller({ deleteSeries: async () => Promise.reject(new Error('permission denied')) });
    const { editor } = failing;
    await editor.show();
    editor.create('Keep me');
    editor.back();
    expect(editor.state.question).toEqual({ kind: 'discard', reason: 'back' });
    await editor.answer(false);
    expect(editor.state.series?.title).toBe('Keep me');
    let left = false;
    editor.leave(() => (left = true));
    await editor.answer(true);
    expect(left).toBe(true);
    expect(editor.state.series).toBeNull();

    editor.create('Doomed');
    await editor.save();
    editor.requestDelete();
    await editor.answer(true);
    expect(editor.state.question).toEqual({ kind: 'delete', error: "Couldn't delete: permission denied", busy: false });
    expect(editor.state.filename).toBe('doomed.json');
    await editor.answer(false);
    expect(editor.state.question).toBeNull();

    const { editor: working } = controller();
    await working.show();
    await working.open('doomed.json');
    working.requestDelete();
    await working.answer(true);
    expect(working.state).toMatchObject({ series: null, question: null, list: [] });
    expect(readdirSync(seriesDir())).toEqual([]);
  });
});

// The series editor: the body of the Course Editor while 📚 is on. The left column
// lists the user's series, or for an open series the catalogs to fill it from (or its
// sequence as a tree); the main column edits the open series.
import { useEffect, useRef, useState, type DragEvent, type ReactNode } from 'react';
import type { SeriesCourseRef } from '../../core/generated/guidance';
import { courseLabel, filterCatalog, type SeriesEditorController, type SeriesEditorState } from './seriesState';

/** The drag data type of a catalog row; a sequence row carries its position as plain text. */
const COURSE_DRAG = 'application/x-vel-series-course';

const PUBLISHED_TIP = 'Visible in the real "Start Training" picker — a trainee can pick and run this series.';
const DRAFT_TIP =
  'Draft — only visible here in the Series editor. Publish to add it to the real "Start Training" picker.';
const PREVIEW_TIP =
  'Play this sequence back-to-back in the guide window, on the disposable sample plan — same as a real trainee taking it, but nothing is tracked as progress.';
const PUBLISH_TIP = 'Publish — adds this series to the real "Start Training" picker so a trainee can run it.';
const UNPUBLISH_TIP = 'Move back to draft — hides this series from the real "Start Training" picker again.';

export function SeriesEditor({ editor, s }: { editor: SeriesEditorController; s: SeriesEditorState }) {
  return (
    <div className="flex min-h-0 flex-1" data-testid="series-editor">
      <aside className="flex w-64 shrink-0 flex-col border-r border-slate-200 bg-white">
        {s.series ? <OpenSeriesColumn editor={editor} s={s} /> : <SeriesListColumn editor={editor} s={s} />}
      </aside>
      <main className="min-w-0 flex-1 overflow-y-auto p-4">
        {s.series ? (
          <SeriesMain editor={editor} s={s} />
        ) : (
          <div className="flex flex-col gap-3">
            {s.error && <ErrorLine text={s.error} />}
            <p className="m-0 text-sm text-slate-600">Pick a series on the left, or start a new one.</p>
          </div>
        )}
      </main>
      {s.question && <SeriesQuestionDialog s={s} onAnswer={(yes) => void editor.answer(yes)} />}
    </div>
  );
}

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;
const steps = (n: number) => plural(n, 'step');

function SeriesListColumn({ editor, s }: { editor: SeriesEditorController; s: SeriesEditorState }) {
  const [naming, setNaming] = useState(false);
  const [title, setTitle] = useState('');
  const create = () => {
    editor.create(title);
    setNaming(false);
    setTitle('');
  };
  return (
    <>
      <div className="min-h-0 flex-1 overflow-y-auto p-3">
        <h2 className="m-0 mb-2 text-sm font-semibold text-slate-700">Course Series</h2>
        {s.list.length === 0 ? (
          <p className="m-0 text-sm text-slate-500">No series yet.</p>
        ) : (
          <ul className="m-0 list-none space-y-1 p-0" data-testid="series-list">
            {s.list.map((x) => (
              <li key={x.filename}>
                <button
                  type="button"
                  className="block w-full rounded px-2 py-1.5 text-left hover:bg-slate-100"
                  onClick={() => void editor.open(x.filename)}
                >
                  <span className="block truncate text-sm font-medium">📚 {x.title}</span>
                  <span className="block text-xs text-slate-500">{plural(x.courseCount, 'course')}</span>
                </button>
              </li>
            ))}
          </ul>
        )}
      </div>
      <div className="space-y-1 border-t border-slate-200 p-3">
        {naming ? (
          <div className="flex flex-col gap-2">
            <input
              autoFocus
              className="w-full rounded border border-slate-300 px-2 py-1 text-sm"
              placeholder="Series title…"
              aria-label="Series title"
              value={title}
              onChange={(e) => setTitle(e.target.value)}
              onKeyDown={(e) => e.key === 'Enter' && create()}
            />
            <div className="flex gap-1">
              <button
                type="button"
                className="flex-1 rounded bg-teal-600 px-2 py-1 text-sm text-white"
                onClick={create}
              >
                Create
              </button>
              <button
                type="button"
                className="flex-1 rounded border border-slate-300 px-2 py-1 text-sm"
                onClick={() => setNaming(false)}
              >
                Cancel
              </button>
            </div>
          </div>
        ) : (
          <button
            type="button"
            className="w-full rounded bg-teal-600 px-3 py-1.5 text-sm text-white hover:bg-teal-700"
            onClick={() => setNaming(true)}
          >
            + New series
          </button>
        )}
      </div>
    </>
  );
}

function OpenSeriesColumn({ editor, s }: { editor: SeriesEditorController; s: SeriesEditorState }) {
  const series = s.series!;
  return (
    <div className="flex min-h-0 flex-1 flex-col gap-2 overflow-y-auto p-3">
      <button type="button" className="self-start text-sm text-teal-700 hover:underline" onClick={() => editor.back()}>
        ← Back to series
      </button>
      <div className="flex rounded-md border border-slate-300 text-sm" role="tablist">
        {(['catalog', 'tree'] as const).map((v) => (
          <button
            key={v}
            type="button"
            role="tab"
            aria-selected={s.leftView === v}
            className={`flex-1 px-2 py-1 ${s.leftView === v ? 'bg-teal-600 text-white' : 'bg-white'}`}
            onClick={() => editor.setLeftView(v)}
          >
            {v === 'catalog' ? 'Catalog' : 'Tree'}
          </button>
        ))}
      </div>
      {s.leftView === 'catalog' ? (
        <Catalog editor={editor} s={s} />
      ) : (
        <div className="flex flex-col gap-1">
          <p className="m-0 truncate text-sm font-semibold">📚 {series.title.trim() || '(untitled series)'}</p>
          {series.courses.length === 0 ? (
            <p className="m-0 text-xs text-slate-500">No courses yet. Switch to Catalog to add one.</p>
          ) : (
            <ol className="m-0 list-none space-y-1 p-0">
              {series.courses.map((c, i) => {
                const label = courseLabel(c, s);
                return (
                  <SequenceRow key={`${i}-${c.source}-${c.ref}`} index={i} editor={editor}>
                    <span className="mt-0.5 shrink-0 text-xs text-slate-500">{c.source === 'custom' ? '✎' : '★'}</span>
                    <span className="min-w-0 flex-1">
                      <span className="block truncate text-sm">
                        {i + 1}. {label.title}
                      </span>
                      <span className={`block text-xs ${label.found ? 'text-slate-500' : 'text-red-700'}`}>
                        {label.sub}
                      </span>
                    </span>
                  </SequenceRow>
                );
              })}
            </ol>
          )}
        </div>
      )}
    </div>
  );
}

function Catalog({ editor, s }: { editor: SeriesEditorController; s: SeriesEditorState }) {
  const mine = filterCatalog(s.custom, s.search);
  const builtin = filterCatalog(s.builtin, s.search);
  const app = filterCatalog(s.app, s.search);
  const rows: Array<{ key: string; ref: SeriesCourseRef; title: string; sub: string }> = [
    ...mine.map((c) => ({
      key: `custom:${c.filename}`,
      ref: { source: 'custom' as const, ref: c.filename },
      title: c.title,
      sub: `${steps(c.stepCount)} · My Course`,
    })),
    ...builtin.map((l) => ({
      key: `builtin:${l.id}`,
      ref: { source: 'builtin' as const, ref: l.id },
      title: l.title,
      sub: `${steps(l.stepCount)} · App Course`,
    })),
    ...app.map((c) => ({
      key: `supplemental:${c.filename}`,
      // The runner finds an installed App Course by its lesson id.
      ref: { source: 'supplemental' as const, ref: c.lessonId },
      title: c.title,
      sub: `${steps(c.stepCount)} · Installed App Course`,
    })),
  ];
  return (
    <div className="flex flex-col gap-2">
      <input
        type="search"
        className="w-full rounded border border-slate-300 px-2 py-1 text-sm"
        placeholder="Search courses & lessons…"
        aria-label="Search courses & lessons"
        value={s.search}
        onChange={(e) => editor.setSearch(e.target.value)}
      />
      <p className="m-0 text-xs text-slate-500">Click + to add, or drag into the sequence.</p>
      {rows.length === 0 ? (
        <p className="m-0 text-sm text-slate-500">No matching courses.</p>
      ) : (
        <ul className="m-0 list-none space-y-1 p-0" data-testid="series-catalog">
          {rows.map((r) => (
            <li
              key={r.key}
              draggable
              onDragStart={(e) => {
                e.dataTransfer.setData(COURSE_DRAG, JSON.stringify(r.ref));
                e.dataTransfer.effectAllowed = 'copy';
              }}
              className="flex items-start gap-1 rounded px-1 py-1 hover:bg-slate-50"
            >
              <span className="min-w-0 flex-1">
                <span className="block truncate text-sm">{r.title}</span>
                <span className="block text-xs text-slate-500">{r.sub}</span>
              </span>
              <button
                type="button"
                title="Add to sequence"
                aria-label={`Add ${r.title} to sequence`}
                className="shrink-0 rounded border border-slate-300 px-1.5 text-sm hover:bg-teal-50"
                onClick={() => editor.add(r.ref)}
              >
                +
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

/** A row of the sequence that can be dragged onto another row to take its place. */
function SequenceRow({
  index,
  editor,
  children,
  className,
}: {
  index: number;
  editor: SeriesEditorController;
  children: ReactNode;
  className?: string;
}) {
  const [over, setOver] = useState(false);
  const isRowDrag = (e: DragEvent) => e.dataTransfer.types.includes('text/plain');
  return (
    <li
      draggable
      data-testid={`series-row-${index}`}
      onDragStart={(e) => {
        e.dataTransfer.setData('text/plain', String(index));
        e.dataTransfer.effectAllowed = 'move';
      }}
      onDragOver={(e) => {
        if (!isRowDrag(e)) return;
        e.preventDefault();
        setOver(true);
      }}
      onDragLeave={() => setOver(false)}
      onDrop={(e) => {
        setOver(false);
        const from = Number.parseInt(e.dataTransfer.getData('text/plain'), 10);
        if (!Number.isInteger(from)) return;
        e.preventDefault();
        e.stopPropagation();
        editor.move(from, index);
      }}
      className={`flex items-start gap-1 rounded border px-1 py-1 ${over ? 'border-teal-500 bg-teal-50' : 'border-transparent'} ${className ?? ''}`}
    >
      <span className="mt-0.5 shrink-0 cursor-grab select-none text-xs text-slate-400" aria-hidden="true">
        ⋮⋮
      </span>
      {children}
    </li>
  );
}

function SeriesMain({ editor, s }: { editor: SeriesEditorController; s: SeriesEditorState }) {
  const series = s.series!;
  const published = series.published ?? true;
  const none = series.courses.length === 0;
  const [dropOver, setDropOver] = useState(false);
  const isCourseDrag = (e: DragEvent) => e.dataTransfer.types.includes(COURSE_DRAG);
  return (
    <div className="flex flex-col gap-3">
      <div className="flex flex-wrap items-center gap-2">
        <h2 className="m-0 text-lg font-semibold">{series.title.trim() || 'Untitled series'}</h2>
        <span
          title={published ? PUBLISHED_TIP : DRAFT_TIP}
          className={`rounded-full px-2 py-0.5 text-xs ${published ? 'bg-emerald-100 text-emerald-800' : 'bg-slate-200 text-slate-700'}`}
        >
          {published ? 'Published' : 'Draft'}
        </span>
        {s.dirty && <span className="text-xs text-amber-700">Unsaved changes</span>}
        {s.justSaved && <span className="text-xs text-emerald-700">✓ Saved</span>}
      </div>
      <div className="flex flex-wrap gap-1">
        <Button title={PREVIEW_TIP} disabled={none} onClick={() => editor.preview()}>
          🎓 Preview
        </Button>
        <Button
          title={published ? UNPUBLISH_TIP : PUBLISH_TIP}
          disabled={!published && none}
          onClick={() => void editor.togglePublished()}
        >
          {published ? '📥 Unpublish' : '📢 Publish'}
        </Button>
        <Button primary onClick={() => void editor.save()}>
          Save
        </Button>
        {s.filename !== null && (
          <Button danger onClick={() => editor.requestDelete()}>
            Delete
          </Button>
        )}
      </div>
      {s.error && <ErrorLine text={s.error} />}

      <section className="rounded border border-slate-200 bg-white p-3">
        <h3 className="m-0 mb-2 text-sm font-semibold">Series details</h3>
        <label className="block space-y-1">
          <span className="text-xs font-semibold">Title</span>
          <input
            className="w-full rounded border border-slate-300 px-2 py-1 text-sm"
            value={series.title}
            onChange={(e) => editor.setTitle(e.target.value)}
          />
        </label>
        <label className="mt-2 block space-y-1">
          <span className="text-xs font-semibold">Description (shown in the picker)</span>
          <textarea
            className="w-full rounded border border-slate-300 px-2 py-1 text-sm"
            rows={3}
            value={series.description}
            onChange={(e) => editor.setDescription(e.target.value)}
          />
        </label>
      </section>

      <section className="rounded border border-slate-200 bg-white p-3">
        <h3 className="m-0 text-sm font-semibold">Sequence</h3>
        <p className="m-0 mb-2 text-xs text-slate-500">
          Click + (or drag) a course from the catalog to add it here. Drag existing rows or use ↑/↓ to reorder; ✕
          removes.
        </p>
        <div
          data-testid="series-drop-zone"
          onDragOver={(e) => {
            if (!isCourseDrag(e)) return;
            e.preventDefault();
            setDropOver(true);
          }}
          onDragLeave={() => setDropOver(false)}
          onDrop={(e) => {
            setDropOver(false);
            const data = e.dataTransfer.getData(COURSE_DRAG);
            if (!data) return;
            e.preventDefault();
            try {
              const ref = JSON.parse(data) as SeriesCourseRef;
              if (ref && typeof ref.ref === 'string') editor.add(ref);
            } catch {
              // Not a course of the catalog: nothing to add.
            }
          }}
          className={`rounded border-2 border-dashed p-2 ${dropOver ? 'border-teal-500 bg-teal-50' : 'border-slate-200'}`}
        >
          {none ? (
            <p className="m-0 py-3 text-center text-sm text-slate-500">
              No courses yet — click + next to one on the left, or drag it here.
            </p>
          ) : (
            <ol className="m-0 list-none space-y-1 p-0" data-testid="series-sequence">
              {series.courses.map((c, i) => {
                const label = courseLabel(c, s);
                return (
                  <SequenceRow key={`${i}-${c.source}-${c.ref}`} index={i} editor={editor} className="bg-white">
                    <span className="mt-0.5 w-7 shrink-0 text-xs text-slate-500">#{i + 1}</span>
                    <span className="min-w-0 flex-1">
                      <span className="block truncate text-sm font-medium">{label.title}</span>
                      <span className={`block text-xs ${label.found ? 'text-slate-500' : 'text-red-700'}`}>
                        {label.sub}
                      </span>
                    </span>
                    <RowButton title="Move up" disabled={i === 0} onClick={() => editor.move(i, i - 1)}>
                      ↑
                    </RowButton>
                    <RowButton
                      title="Move down"
                      disabled={i === series.courses.length - 1}
                      onClick={() => editor.move(i, i + 1)}
                    >
                      ↓
                    </RowButton>
                    <RowButton title="Remove from series" onClick={() => editor.remove(i)}>
                      ✕
                    </RowButton>
                  </SequenceRow>
                );
              })}
            </ol>
          )}
        </div>
      </section>
    </div>
  );
}

function Button(p: {
  onClick: () => void;
  children: ReactNode;
  title?: string;
  disabled?: boolean;
  primary?: boolean;
  danger?: boolean;
}) {
  const look = p.primary
    ? 'border-teal-700 bg-teal-600 text-white hover:bg-teal-700'
    : p.danger
      ? 'border-red-300 bg-white text-red-700 hover:bg-red-50'
      : 'border-slate-300 bg-white hover:bg-slate-50';
  return (
    <button
      type="button"
      title={p.title}
      disabled={p.disabled}
      className={`rounded border px-3 py-1 text-sm ${look} disabled:cursor-not-allowed disabled:opacity-50`}
      onClick={p.onClick}
    >
      {p.children}
    </button>
  );
}

function RowButton(p: { title: string; onClick: () => void; disabled?: boolean; children: ReactNode }) {
  return (
    <button
      type="button"
      title={p.title}
      aria-label={p.title}
      disabled={p.disabled}
      className="shrink-0 rounded px-1.5 text-sm text-slate-600 hover:bg-slate-100 disabled:opacity-30"
      onClick={p.onClick}
    >
      {p.children}
    </button>
  );
}

function ErrorLine({ text }: { text: string }) {
  return (
    <p className="m-0 rounded bg-red-50 px-3 py-2 text-sm text-red-800" role="alert" data-testid="series-error">
      {text}
    </p>
  );
}

function SeriesQuestionDialog({ s, onAnswer }: { s: SeriesEditorState; onAnswer: (yes: boolean) => void }) {
  const q = s.question!;
  const text =
    q.kind === 'delete'
      ? {
          title: 'Delete this series?',
          body: 'This permanently deletes the series file. The courses it references are untouched.',
          confirm: 'Delete',
        }
      : {
          title: 'Discard unsaved changes?',
          body: `This series has unsaved changes. ${q.reason === 'back' ? 'Going back to the series list' : 'Leaving the series editor'} discards them.`,
          confirm: 'Discard',
        };
  const ref = useRef<HTMLButtonElement>(null);
  useEffect(() => ref.current?.focus(), []);
  return (
    <div
      className="fixed inset-0 z-[60] flex items-center justify-center bg-black/50 p-4"
      role="dialog"
      aria-modal="true"
      aria-label={text.title}
    >
      <div className="w-full max-w-[28rem] overflow-hidden rounded-xl bg-white shadow-2xl">
        <div className="bg-red-50 px-5 py-3">
          <h2 className="m-0 text-base font-semibold text-red-900">{text.title}</h2>
        </div>
        <div className="px-5 py-4 text-sm text-slate-700">
          <p className="m-0">{text.body}</p>
          {q.kind === 'delete' && q.error && (
            <p className="m-0 mt-2 rounded bg-red-50 px-3 py-2 text-red-800" role="alert">
              {q.error}
            </p>
          )}
        </div>
        <div className="flex justify-end gap-2 px-5 pb-4">
          <button
            ref={ref}
            type="button"
            className="rounded-md border border-slate-300 bg-white px-3 py-1.5 text-sm text-slate-700 hover:bg-slate-50"
            onClick={() => onAnswer(false)}
          >
            Cancel
          </button>
          <button
            type="button"
            disabled={q.kind === 'delete' && q.busy}
            className="rounded-md bg-red-600 px-3 py-1.5 text-sm text-white hover:bg-red-700 disabled:opacity-50"
            onClick={() => onAnswer(true)}
          >
            {text.confirm}
          </button>
        </div>
      </div>
    </div>
  );
}

// The Notes window: the open plan's notes and reminders, edited in the main window
// over the notes channel; this window only keeps a copy to type into.
import { useEffect, useRef, useState } from 'react';
import { ConfirmModal } from '../../components';
import type { PlanNote } from '../../core/plan';
import { PopoutFontSizeButton } from '../../app/PopoutRoot';
import { acceptSync, isNoteAlerting, newNote } from './notes';
import { onNotesSync, sendNotesCommand } from './notesChannel';
import { formatDisplayDate, todayIsoDate } from '../../app/dates';
import { useTrainingWindowAgent } from '../../training/windowAgent';

const STATUS_CLASS: Record<string, string> = {
  Active: 'bg-amber-100 text-amber-900 border-amber-300',
  Pending: 'bg-blue-100 text-blue-900 border-blue-300',
  Resolved: 'bg-slate-200 text-slate-600 border-slate-300',
  Snoozed: 'bg-slate-100 text-slate-500 border-slate-200',
};

/** Records the moment of a local edit (the echo guard compares syncs with it). */
function markEdited(ref: { current: number }) {
  ref.current = Date.now();
}

const FIELD =
  'rounded-md border border-slate-300 px-2 py-1 text-sm focus:ring-2 focus:ring-emerald-500 focus:outline-none';

export default function NotesWindow() {
  useTrainingWindowAgent('notes');
  const [notes, setNotes] = useState<PlanNote[]>([]);
  const [loaded, setLoaded] = useState(false);
  const lastEdit = useRef(0);
  const [removing, setRemoving] = useState<PlanNote | null>(null);
  const today = todayIsoDate();

  useEffect(() => {
    const stop = onNotesSync((list) => {
      setLoaded(true);
      if (acceptSync(lastEdit.current, Date.now())) setNotes(list);
    });
    sendNotesCommand({ kind: 'request-sync' });
    return stop;
  }, []);

  const edited = () => markEdited(lastEdit);
  const add = () => {
    const note = newNote();
    edited();
    setNotes((list) => [note, ...list]);
    sendNotesCommand({ kind: 'add-note', note });
  };
  const update = (note: PlanNote) => {
    edited();
    setNotes((list) => list.map((n) => (n.id === note.id ? note : n)));
    sendNotesCommand({ kind: 'update-note', note });
  };
  const remove = (note: PlanNote) => {
    edited();
    setNotes((list) => list.filter((n) => n.id !== note.id));
    sendNotesCommand({ kind: 'delete-note', id: note.id });
    setRemoving(null);
  };

  const alerting = notes.filter((n) => isNoteAlerting(n, today)).length;

  return (
    <div className="notes-window-root flex h-full flex-col overflow-auto bg-slate-50" data-testid="notes-window">
      <header className="flex items-start gap-3 border-b border-slate-200 bg-white px-4 py-3">
        <div className="flex-1">
          <h1 className="m-0 text-lg font-semibold text-slate-800">Notes</h1>
          <p className="m-0 text-xs text-slate-600">
            Reminders and free-form notes. Mark a note Active with Alert at startup + a date window to get a banner at
            app load.
          </p>
        </div>
        {loaded && (
          <button
            type="button"
            className="rounded-md bg-emerald-700 px-3 py-1 text-sm font-semibold text-white"
            onClick={add}
          >
            + Add note
          </button>
        )}
        <PopoutFontSizeButton windowId="notes" />
      </header>
      <div className="flex flex-col gap-3 p-4">
        {!loaded ? (
          <p className="m-0 text-sm text-slate-500">Loading notes…</p>
        ) : (
          <>
            {alerting > 0 && (
              <div
                role="status"
                className="rounded-md border border-amber-300 bg-amber-50 px-3 py-2 text-sm text-amber-900"
              >
                🔔 {alerting} {alerting === 1 ? 'note' : 'notes'} currently alerting at startup.
              </div>
            )}
            {notes.length === 0 && (
              <div className="flex flex-col items-center gap-1 rounded-lg border border-slate-200 bg-white p-8 text-center">
                <div className="text-3xl">📝</div>
                <div className="text-sm font-semibold text-slate-800">No notes yet</div>
                <div className="text-xs text-slate-500">
                  Add a note to track an idea, a task, or a date-bounded reminder.
                </div>
                <button
                  type="button"
                  className="mt-2 rounded-md bg-emerald-700 px-3 py-1 text-sm font-semibold text-white"
                  onClick={add}
                >
                  Add your first note
                </button>
              </div>
            )}
            {notes.map((n) => {
              const alert = isNoteAlerting(n, today);
              return (
                <article
                  key={n.id}
                  data-note-id={n.id}
                  className={`flex flex-col gap-2 rounded-lg border bg-white p-3 ${alert ? 'border-amber-400' : 'border-slate-200'}`}
                >
                  <div className="flex items-center gap-2">
                    <input
                      aria-label="Note title"
                      className={`${FIELD} flex-1 font-semibold`}
                      placeholder="Note title"
                      value={n.title}
                      onChange={(e) => update({ ...n, title: e.target.value })}
                    />
                    <select
                      aria-label="Note status"
                      className={`rounded-md border px-2 py-1 text-xs ${STATUS_CLASS[n.status] ?? ''}`}
                      value={n.status}
                      onChange={(e) => update({ ...n, status: e.target.value as PlanNote['status'] })}
                    >
                      {['Active', 'Pending', 'Resolved', 'Snoozed'].map((s) => (
                        <option key={s} value={s}>
                          {s}
                        </option>
                      ))}
                    </select>
                    {alert && (
                      <span className="rounded-full bg-amber-100 px-2 py-0.5 text-xs text-amber-900">🔔 Alerting</span>
                    )}
                    <button
                      type="button"
                      title="Remove note"
                      aria-label="Remove note"
                      className="text-slate-400 hover:text-red-600"
                      onClick={() => setRemoving(n)}
                    >
                      ✕
                    </button>
                  </div>
                  <textarea
                    aria-label="Note body"
                    rows={3}
                    className={FIELD}
                    placeholder="Write the note body..."
                    data-training-id="training-notes-body"
                    value={n.body}
                    onChange={(e) => update({ ...n, body: e.target.value })}
                  />
                  <div className="flex flex-wrap items-center gap-3 text-xs text-slate-700">
                    <label className="flex items-center gap-1">
                      <input
                        type="checkbox"
                        checked={n.alertAtStartup}
                        onChange={(e) => update({ ...n, alertAtStartup: e.target.checked })}
                      />
                      Alert at startup <span className="text-slate-500">(when status = Active)</span>
                    </label>
                    <label className="flex items-center gap-1">
                      Alert start
                      <input
                        type="date"
                        className={FIELD}
                        value={n.alertStart ?? ''}
                        onChange={(e) => update({ ...n, alertStart: e.target.value || null })}
                      />
                    </label>
                    <label className="flex items-center gap-1">
                      Alert stop
                      <input
                        type="date"
                        className={FIELD}
                        value={n.alertStop ?? ''}
                        onChange={(e) => update({ ...n, alertStop: e.target.value || null })}
                      />
                    </label>
                    <span className="ml-auto text-slate-500">Created {formatDisplayDate(n.createdAt)}</span>
                  </div>
                </article>
              );
            })}
          </>
        )}
      </div>
      {removing && (
        <ConfirmModal
          danger
          title={`Remove "${removing.title || '(untitled)'}"?`}
          body="The note is removed from the plan."
          confirmLabel="Remove"
          onConfirm={() => remove(removing)}
          onCancel={() => setRemoving(null)}
        />
      )}
    </div>
  );
}

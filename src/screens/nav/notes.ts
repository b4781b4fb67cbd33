// Plan notes in the Notes window: the defaults of a new note, which notes alert when
// a plan opens, and the guard that keeps an echo of one's own typing from undoing it.
import type { PlanNote } from '../../core/plan';

export function newNoteId(now: number, random: number): string {
  return `note-${now}-${random.toString(36).slice(2, 6).padEnd(4, '0')}`;
}

export function newNote(now = new Date(), random = Math.random()): PlanNote {
  return {
    id: newNoteId(now.getTime(), random),
    title: '',
    body: '',
    status: 'Active',
    alertAtStartup: false,
    alertStart: null,
    alertStop: null,
    atDeathOf: null,
    createdAt: now.toISOString(),
  } as PlanNote;
}

/** True when the note raises a banner on `today` ("YYYY-MM-DD", local). */
export function isNoteAlerting(note: PlanNote, today: string): boolean {
  return (
    note.alertAtStartup === true &&
    note.status === 'Active' &&
    (note.alertStart === null || note.alertStart === undefined || note.alertStart <= today) &&
    (note.alertStop === null || note.alertStop === undefined || note.alertStop >= today)
  );
}

export function alertingNotes(notes: readonly PlanNote[], today: string): PlanNote[] {
  return notes.filter((n) => isNoteAlerting(n, today));
}

/**
 * The reminder the main window shows: the first alerting note not dismissed in this
 * window, and how many more there are.
 */
export function reminderBanner(
  notes: readonly PlanNote[],
  today: string,
  dismissed: ReadonlySet<string>,
): { title: string; body: string; id: string; more: number } | null {
  const open = alertingNotes(notes, today).filter((n) => !dismissed.has(n.id));
  if (open.length === 0) return null;
  const [first] = open;
  return { id: first.id, title: first.title.trim() || 'Reminder', body: first.body.trim(), more: open.length - 1 };
}

/** A sync from the main window is taken unless the user typed here within the last second. */
export const ECHO_GUARD_MS = 1000;

export function acceptSync(lastLocalEdit: number, now: number): boolean {
  return now - lastLocalEdit >= ECHO_GUARD_MS;
}

export type NotesCommand =
  | { kind: 'request-sync' }
  | { kind: 'add-note'; note: PlanNote }
  | { kind: 'update-note'; note: PlanNote }
  | { kind: 'delete-note'; id: string };

/** The plan after a command from the Notes or Calculators window; the same plan when it asks for nothing. */
export function applyNotesCommand<P extends { notes: PlanNote[] }>(plan: P, cmd: unknown): P {
  if (!cmd || typeof cmd !== 'object') return plan;
  const c = cmd as { kind?: unknown; note?: unknown; id?: unknown };
  const note =
    c.note && typeof c.note === 'object' && typeof (c.note as PlanNote).id === 'string' ? (c.note as PlanNote) : null;
  if (c.kind === 'add-note' && note) return { ...plan, notes: [note, ...plan.notes] };
  if (c.kind === 'update-note' && note) return { ...plan, notes: plan.notes.map((n) => (n.id === note.id ? note : n)) };
  if (c.kind === 'delete-note' && typeof c.id === 'string')
    return { ...plan, notes: plan.notes.filter((n) => n.id !== c.id) };
  return plan;
}

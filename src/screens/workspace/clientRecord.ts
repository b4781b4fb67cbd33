// The client record's model: which folder and tab an address asks for, whether the
// household is ready for a meeting, the documents folder's listing, the snapshot lines
// and the private note's save. A folder named by the address is used only after the
// practice folder's check: addresses arrive from lessons, help links, search and
// downloaded courses, so a `dir` that is not a client folder is refused, never read.
import type { VelCore } from '../../core';
import * as rules from '../../core/practice';
import type { SnapshotEntry } from '../../core/practice';
import {
  assertClientFolder,
  writeClientRecord,
  type ClientRecord,
  type PracticeFileAccess,
} from '../../storage/practice';

export type ClientTab = 'overview' | 'plans' | 'connections' | 'charts' | 'notes';

export const CLIENT_TABS: readonly { id: ClientTab; label: string }[] = [
  { id: 'overview', label: 'Overview' },
  { id: 'plans', label: 'Plans & files' },
  { id: 'connections', label: 'Connections' },
  { id: 'charts', label: 'Cash flows & charts' },
  { id: 'notes', label: 'Notes & archive' },
];

export const NOT_A_CLIENT_FOLDER = 'That folder is not a client folder in this Agency Root.';

export interface ClientAddress {
  dir: string | null;
  tab: ClientTab;
  /** `focus=connect`: the Connections tab, scrolled to the connected accounts. */
  focusConnect: boolean;
}

/**
 * The folder, tab and focus an address asks for; an unknown tab is the overview. The
 * charts tab has an address of its own too, so choosing it survives a reload.
 */
export function clientAddress(search: string): ClientAddress {
  const q = new URLSearchParams(search);
  const dir = q.get('dir');
  const focusConnect = q.get('focus') === 'connect';
  const asked = q.get('tab');
  const tab: ClientTab = focusConnect
    ? 'connections'
    : asked === 'plans' || asked === 'connections' || asked === 'charts' || asked === 'notes'
      ? asked
      : 'overview';
  return { dir: dir && dir.trim() ? dir : null, tab, focusConnect };
}

/** The query after choosing a tab: `focus` dropped, and `tab` too for the overview. */
export function tabSearch(search: string, tab: ClientTab): string {
  const q = new URLSearchParams(search);
  q.delete('focus');
  if (tab === 'overview') q.delete('tab');
  else q.set('tab', tab);
  const rest = q.toString();
  return rest ? `?${rest}` : '';
}

export type ClientFolderChoice =
  { kind: 'folder'; dir: string } | { kind: 'refused'; message: string } | { kind: 'none' };

/**
 * The client folder the screen works on. A `dir` from the address must pass the
 * practice folder's check (a real folder directly inside it, not reserved, not a
 * link); without one, the folder of the open plan when it is filed in a client folder.
 */
export async function chooseClientFolder(
  core: VelCore,
  fs: PracticeFileAccess,
  workspace: string | null,
  dir: string | null,
  openPlanPath: string | null,
): Promise<ClientFolderChoice> {
  if (dir !== null) {
    if (!workspace) return { kind: 'refused', message: NOT_A_CLIENT_FOLDER };
    try {
      await assertClientFolder(core, fs, workspace, dir);
      return { kind: 'folder', dir: dir.replace(/[\\/]+$/, '') };
    } catch {
      return { kind: 'refused', message: NOT_A_CLIENT_FOLDER };
    }
  }
  if (!workspace || !openPlanPath) return { kind: 'none' };
  const own = rules.clientDirForPlanPath(core, workspace, openPlanPath);
  if (!own) return { kind: 'none' };
  try {
    await assertClientFolder(core, fs, workspace, own);
    return { kind: 'folder', dir: own };
  } catch {
    return { kind: 'none' };
  }
}

export type ReadinessState = 'ready' | 'missing' | 'unknown';

export interface ReadinessRow {
  label: string;
  state: ReadinessState;
  text: string;
}

export interface ReadinessInput {
  plans: number;
  prospect: boolean;
  /** Whether the open plan has the stale-balance finding; null when this client's plan is not the open one. */
  staleBalances: boolean | null;
  nextReview: string | null;
  primaryAgent: string | null;
  snapshots: number;
  /** The documents folder's file count; null until it has been listed. */
  documents: number | null;
}

const count = (n: number, one: string, many: string) => (n === 1 ? one : `${n} ${many}`);

/** "Ready for a meeting?": worked out afresh from the folder each time. */
export function meetingReadiness(input: ReadinessInput): ReadinessRow[] {
  // A prospect nobody has modeled yet has nothing to be missing.
  const unmodelled = input.prospect && input.plans === 0;
  const row = (label: string, state: ReadinessState, text: string): ReadinessRow => ({ label, state, text });
  return [
    unmodelled
      ? row('Plan on file', 'unknown', 'A prospect — nobody has modeled this household yet')
      : input.plans > 0
        ? row('Plan on file', 'ready', count(input.plans, 'One plan', 'plans'))
        : row('Plan on file', 'missing', "No plan in this client's folder yet"),
    unmodelled
      ? row('Balances up to date', 'unknown', 'Nothing entered yet — there are no balances to be out of date')
      : input.staleBalances === null
        ? row('Balances up to date', 'unknown', 'Only checked for the client whose plan is open')
        : input.staleBalances
          ? row('Balances up to date', 'missing', 'Plan Health reports the newest balance is old — ask for a statement')
          : row('Balances up to date', 'ready', 'No stale-balance finding on the open plan'),
    unmodelled
      ? row('Review date set', 'unknown', 'Not on a review cycle until they are a client')
      : input.nextReview
        ? row('Review date set', 'ready', input.nextReview)
        : row('Review date set', 'missing', 'No next review scheduled'),
    input.primaryAgent
      ? row('Agent assigned', 'ready', input.primaryAgent)
      : row('Agent assigned', 'missing', 'Nobody in the practice is named for this household'),
    unmodelled
      ? row('Baseline to compare against', 'unknown', 'Nothing modeled yet — there is nothing a snapshot could hold')
      : input.snapshots > 0
        ? row(
            'Baseline to compare against',
            'ready',
            count(input.snapshots, 'One snapshot on file', 'snapshots on file'),
          )
        : row(
            'Baseline to compare against',
            'missing',
            'No snapshot yet — there is nothing to compare this meeting against',
          ),
    input.documents === null
      ? row('Documents filed', 'unknown', 'Not read yet')
      : input.documents > 0
        ? row('Documents filed', 'ready', `${input.documents} in the client's folder`)
        : row('Documents filed', 'missing', "Nothing filed in this client's documents folder"),
  ];
}

export function outstandingLine(rows: readonly ReadinessRow[]): string {
  const missing = rows.filter((r) => r.state === 'missing').length;
  if (missing === 0) return 'Nothing outstanding.';
  return missing === 1 ? 'One thing outstanding.' : `${missing} things outstanding.`;
}

/** One line of "What they have been shown". */
export function snapshotLine(entry: SnapshotEntry): string {
  const m = entry.manifest;
  const n = m.documents.length;
  return `${entry.id} — ${m.planName} · ${n} ${n === 1 ? 'document' : 'documents'} · ${m.refDataTaxYear} tables`;
}

export interface ClientDocument {
  name: string;
  size: number | null;
  modifiedMs: number | null;
}

/** The files of the client's documents folder, by name; only names, sizes and dates are read. */
export async function listClientDocuments(fs: PracticeFileAccess, clientDir: string): Promise<ClientDocument[]> {
  const folder = fs.join(clientDir, 'documents');
  if (!(await fs.isRealDir(folder))) return [];
  const names = (await fs.listFiles(folder)).filter((n) => !n.startsWith('.'));
  const out: ClientDocument[] = [];
  for (const name of names) {
    let size: number | null = null;
    let modifiedMs: number | null = null;
    try {
      const stat = await fs.statFile(fs.join(folder, name));
      size = stat.size;
      modifiedMs = stat.mtimeMs;
    } catch {
      // Listed without its size and date.
    }
    out.push({ name, size, modifiedMs });
  }
  return out.sort((a, b) => a.name.localeCompare(b.name));
}

/** "<n> B" below 1 KB, whole "<n> KB" below 1 MB, else "<n.n> MB"; "—" when unknown. */
export function documentSize(bytes: number | null): string {
  if (bytes === null || !Number.isFinite(bytes)) return '—';
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${Math.round(bytes / 1024)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}

export interface NoteForm {
  note: string;
  externalId: string;
  nextReview: string;
  inactive: boolean;
  dateOfDeath: string;
  primaryAgent: string;
  secondaryAgent: string;
  thirdAgent: string;
}

const text = (v: unknown) => (typeof v === 'string' ? v : '');

export function noteFormOf(record: ClientRecord | null): NoteForm {
  return {
    note: text(record?.note),
    externalId: text(record?.externalId),
    nextReview: text(record?.nextReview),
    inactive: record?.status === 'inactive',
    dateOfDeath: text(record?.dateOfDeath),
    primaryAgent: text(record?.primaryAgent),
    secondaryAgent: text(record?.secondaryAgent),
    thirdAgent: text(record?.thirdAgent),
  };
}

/** The fields the note's Save writes: texts trimmed, empty values stored as null. */
export function notePatch(form: NoteForm): Record<string, string | null> {
  const orNull = (v: string) => (v.trim() === '' ? null : v.trim());
  return {
    note: orNull(form.note),
    nextReview: orNull(form.nextReview),
    externalId: orNull(form.externalId),
    status: form.inactive ? 'inactive' : null,
    dateOfDeath: orNull(form.dateOfDeath),
    primaryAgent: orNull(form.primaryAgent),
    secondaryAgent: orNull(form.secondaryAgent),
    thirdAgent: orNull(form.thirdAgent),
  };
}

/** Saves the private note and filing facts into a checked client folder; every other field is kept. */
export async function saveClientNote(
  core: VelCore,
  fs: PracticeFileAccess,
  workspace: string,
  clientDir: string,
  form: NoteForm,
): Promise<ClientRecord> {
  try {
    await assertClientFolder(core, fs, workspace, clientDir);
  } catch {
    throw new Error(NOT_A_CLIENT_FOLDER);
  }
  return writeClientRecord(core, clientDir, notePatch(form), fs);
}

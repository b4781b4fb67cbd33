// The Course Editor's media dialogs: the picture gallery, the unused-media cleaner, and
// the offer to tag a picked element's source line with a training id.
import { useEffect, useState } from 'react';
import {
  builtinMediaAddress,
  formatFileSize,
  unusedCountLine,
  type MediaKind,
  type UnusedMediaRow,
} from '../../training/courseMedia';
import { errorText } from './draft';
import { Dialog } from './EditorDialogs';
import { proposalId, type CourseEditorController, type TaggingProposal } from './editorState';
import { galleryImages, scanUnusedMedia, type GalleryTile, type MediaSources } from './mediaModel';

const SOURCE_TEXT = { custom: 'Custom', builtin: 'Built-in' } as const;
const small = 'rounded border border-slate-300 bg-white px-2 py-0.5 text-xs hover:bg-slate-50';

function CloseRow({ onClose }: { onClose: () => void }) {
  return (
    <div className="mt-4 flex justify-end">
      <button type="button" className="rounded border border-slate-300 px-3 py-1.5" onClick={onClose}>
        Close
      </button>
    </div>
  );
}

export function GalleryDialog({
  sources,
  onPick,
  onClose,
}: {
  sources: MediaSources;
  onPick: (tile: GalleryTile) => void;
  onClose: () => void;
}) {
  const [tiles, setTiles] = useState<GalleryTile[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    galleryImages(sources).then(setTiles, (e: unknown) => setError(errorText(e)));
  }, [sources]);
  return (
    <Dialog title="🖼 Choose from gallery" onClose={onClose} wide>
      <p className="m-0 mb-3">
        Every image already uploaded to a custom course or built-in lesson — click one to reuse it here.
      </p>
      {error ? (
        <p className="m-0 text-red-800" role="alert">
          {error}
        </p>
      ) : tiles === null ? (
        <p className="m-0 text-slate-500">Loading…</p>
      ) : tiles.length === 0 ? (
        <p className="m-0 text-slate-500">No images uploaded yet — use "+ Add image" to upload the first one.</p>
      ) : (
        <ul className="m-0 grid list-none grid-cols-3 gap-2 p-0" data-testid="gallery">
          {tiles.map((t) => (
            <li key={`${t.source}:${t.filename}`}>
              <button
                type="button"
                className="flex w-full flex-col items-stretch gap-1 rounded border border-slate-200 p-1 text-left hover:border-teal-500"
                onClick={() => {
                  onPick(t);
                  onClose();
                }}
              >
                <img src={t.address} alt="" className="h-24 w-full rounded-sm bg-slate-100 object-contain" />
                <span className="truncate text-xs" title={t.filename}>
                  {t.filename}
                </span>
                <span className="text-[10px] uppercase text-slate-500">{SOURCE_TEXT[t.source]}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
      <CloseRow onClose={onClose} />
    </Dialog>
  );
}

export interface CleanerActions {
  /** Deletes one file of the list: a custom one, or a built-in one where that is allowed. */
  remove(kind: MediaKind, row: UnusedMediaRow): Promise<void>;
  /** The address to preview a row at; a built-in file is waited for until it is served. */
  address(kind: MediaKind, row: UnusedMediaRow): Promise<string>;
}

export function UnusedMediaDialog({
  sources,
  actions,
  onClose,
}: {
  sources: MediaSources;
  actions: CleanerActions;
  onClose: () => void;
}) {
  return (
    <Dialog title="🧹 Unused media" onClose={onClose} wide>
      <p className="m-0 mb-3">Images and audio clips on disk that no current step references anymore.</p>
      <div className="flex flex-col gap-4">
        <UnusedPanel kind="images" sources={sources} actions={actions} />
        <UnusedPanel kind="audio" sources={sources} actions={actions} />
      </div>
      <CloseRow onClose={onClose} />
    </Dialog>
  );
}

const PANEL = {
  images: {
    title: 'Images',
    note: 'From custom courses and built-in lessons.',
    empty: 'No unused images found — every image on disk is referenced.',
  },
  audio: {
    title: 'Audio',
    note: '.mp3 clips (built-in and custom courses) — left behind by a deleted step or a "Generate with AI" re-run.',
    empty: 'No unused audio files found — every clip on disk is referenced.',
  },
} as const;

function UnusedPanel({ kind, sources, actions }: { kind: MediaKind; sources: MediaSources; actions: CleanerActions }) {
  const [rows, setRows] = useState<UnusedMediaRow[] | null>(null);
  const [scanError, setScanError] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [preview, setPreview] = useState<{ row: UnusedMediaRow; address: string } | null>(null);
  const [confirming, setConfirming] = useState<UnusedMediaRow | null>(null);
  useEffect(() => {
    scanUnusedMedia(kind, sources).then(setRows, (e: unknown) => setScanError(errorText(e)));
  }, [kind, sources]);
  const same = (a: UnusedMediaRow | null | undefined, b: UnusedMediaRow) =>
    a?.filename === b.filename && a.source === b.source;

  const showPreview = async (row: UnusedMediaRow) => {
    try {
      setPreview({ row, address: await actions.address(kind, row) });
      setError(null);
    } catch (e) {
      setError(`Couldn't load "${row.filename}": ${errorText(e)}`);
    }
  };
  const remove = async (row: UnusedMediaRow) => {
    setConfirming(null);
    try {
      await actions.remove(kind, row);
      setRows((r) => r?.filter((x) => !same(x, row)) ?? r);
      if (same(preview?.row, row)) setPreview(null);
      setError(null);
    } catch (e) {
      setError(`Couldn't delete "${row.filename}": ${errorText(e)}`);
    }
  };

  const p = PANEL[kind];
  return (
    <section className="rounded border border-slate-200 p-3" data-testid={`unused-${kind}`}>
      <h3 className="m-0 text-sm font-semibold">
        {p.title} <span className="ml-1 text-xs font-normal text-slate-500">{p.note}</span>
      </h3>
      {scanError ? (
        <p className="m-0 mt-2 text-red-800">{scanError}</p>
      ) : rows === null ? (
        <p className="m-0 mt-2 text-slate-500">Scanning…</p>
      ) : rows.length === 0 ? (
        <p className="m-0 mt-2 text-slate-500">{p.empty}</p>
      ) : (
        <>
          <p className="m-0 mt-2 text-xs text-slate-600">{unusedCountLine(rows)}</p>
          <ul className="m-0 mt-2 list-none space-y-1 p-0">
            {rows.map((r) => (
              <li key={`${r.source}:${r.filename}`} className="flex flex-wrap items-center gap-2 text-xs">
                <code className="min-w-0 flex-1 truncate" title={r.filename}>
                  {r.filename}
                </code>
                <span className="text-slate-500">{SOURCE_TEXT[r.source]}</span>
                <span className="w-16 text-right text-slate-600">{formatFileSize(r.bytes)}</span>
                <button type="button" className={small} onClick={() => void showPreview(r)}>
                  👁 Preview
                </button>
                {same(confirming, r) ? (
                  <span className="flex items-center gap-1">
                    <span className="text-red-800">Delete for good?</span>
                    <button
                      type="button"
                      className="rounded bg-red-600 px-2 py-0.5 text-white"
                      onClick={() => void remove(r)}
                    >
                      🗑 Delete
                    </button>
                    <button type="button" className={small} onClick={() => setConfirming(null)}>
                      Cancel
                    </button>
                  </span>
                ) : (
                  <button
                    type="button"
                    className={`${small} text-red-700`}
                    onClick={() => setConfirming(r)}
                    aria-label={`Delete ${r.filename}`}
                  >
                    🗑 Delete
                  </button>
                )}
              </li>
            ))}
          </ul>
        </>
      )}
      {error && (
        <p className="m-0 mt-2 text-red-800" role="alert">
          {error}
        </p>
      )}
      {preview && (
        <div className="mt-2 space-y-1">
          <p className="m-0 text-xs font-semibold">{preview.row.filename}</p>
          {kind === 'images' ? (
            <img src={preview.address} alt="" className="max-h-48 rounded border border-slate-200" />
          ) : (
            <audio controls autoPlay src={preview.address} className="w-full" />
          )}
        </div>
      )}
    </section>
  );
}

/** A built-in row's address, or a custom row's through the given maker. */
export async function cleanerAddress(
  kind: MediaKind,
  row: UnusedMediaRow,
  custom: (kind: MediaKind, name: string) => Promise<string | null>,
): Promise<string> {
  if (row.source === 'builtin') return builtinMediaAddress(kind, row.filename);
  const a = await custom(kind, row.filename);
  if (!a) throw new Error('No address can be made for this file.');
  return a;
}

export function TaggingProposalDialog({
  proposal: p,
  editor,
}: {
  proposal: TaggingProposal;
  editor: CourseEditorController;
}) {
  const outcome = editor.proposalOutcome();
  const r = p.result;
  const lastSegment = r.file.split(/[/\\]/).pop() ?? r.file;
  return (
    <Dialog title="Add a training id to this element?" onClose={() => editor.dropProposal()} wide>
      <p className="m-0">
        You picked <strong>&lt;{r.tagName}&gt;</strong>
        {r.elementText ? ` — “${r.elementText}”` : ''}, in <code>{r.file}</code>.
      </p>
      {p.readError !== null ? (
        <p className="m-0 mt-3 text-red-800">Couldn't read that file: {p.readError}</p>
      ) : p.text === null ? (
        <p className="m-0 mt-3 text-slate-500">Reading the file…</p>
      ) : (
        <div className="mt-3 space-y-2">
          <label className="block space-y-1">
            <span className="text-xs font-semibold">Training id</span>
            <input
              className="w-full rounded border border-slate-300 px-2 py-1 font-mono"
              value={p.id}
              onChange={(e) => editor.setProposalId(e.target.value)}
            />
          </label>
          {outcome && !outcome.ok ? (
            <p className="m-0 text-red-800">{outcome.error}</p>
          ) : (
            outcome && (
              <>
                <p className="m-0">
                  This line of {lastSegment} (line {outcome.lineNumber}):
                </p>
                <pre className="m-0 overflow-x-auto rounded bg-slate-100 p-2 text-xs">
                  <code>{outcome.line?.trim()}</code>
                </pre>
              </>
            )
          )}
        </div>
      )}
      <div className="mt-4 flex justify-end gap-2">
        <button
          type="button"
          className="rounded border border-slate-300 px-3 py-1.5"
          onClick={() => editor.dropProposal()}
        >
          Cancel
        </button>
        <button
          type="button"
          className="rounded bg-teal-600 px-3 py-1.5 text-white"
          onClick={() => void editor.confirmProposal()}
          title={outcome?.ok ? `Writes data-training-id="${proposalId(p)}" into ${lastSegment}` : undefined}
        >
          {outcome?.ok ? 'Add & use this target' : 'Close'}
        </button>
      </div>
    </Dialog>
  );
}

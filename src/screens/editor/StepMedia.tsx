// A step's Image and Audio sections: uploading (by button or, for pictures, by
// dropping a file), removing, reusing a picture from the gallery, the picture's place
// on the main screen, and the clip's label with its size and player.
import { useEffect, useRef, useState, type ReactNode } from 'react';
import type { PickedFile } from '../../training/courseMedia';
import { formatFileSize, measureMediaAddress } from '../../training/courseMedia';
import { NINE_BY_NINE } from './CalloutDesigner';
import { imagePlacement } from './calloutDesign';
import type { StepDraft } from './draft';

export interface StepMediaActions {
  uploadImage(position: number, file: PickedFile): void;
  removeImage(position: number): void;
  openGallery(position: number): void;
  uploadAudio(position: number, file: PickedFile): void;
  removeAudio(position: number): void;
}

const button = 'rounded border border-slate-300 bg-white px-2 py-0.5 text-xs hover:bg-slate-50 disabled:opacity-50';
const label = 'block text-xs font-semibold text-slate-700';
const note = 'ml-1 font-normal text-slate-500';

async function picked(file: File): Promise<PickedFile> {
  return { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
}

/** A button that opens the file chooser for one file of the given kind. */
function ChooseFile({
  accept,
  children,
  onFile,
  testId,
}: {
  accept: string;
  children: ReactNode;
  onFile: (f: File) => void;
  testId: string;
}) {
  const ref = useRef<HTMLInputElement>(null);
  return (
    <>
      <button type="button" className={button} onClick={() => ref.current?.click()}>
        {children}
      </button>
      <input
        ref={ref}
        type="file"
        accept={accept}
        className="hidden"
        data-testid={testId}
        onChange={(e) => {
          const f = e.target.files?.[0];
          e.target.value = '';
          if (f) onFile(f);
        }}
      />
    </>
  );
}

export function ImageSection({
  step: s,
  position: i,
  address,
  actions,
  readOnly,
  grid,
  onClearGrid,
  testButton,
}: {
  step: StepDraft;
  position: number;
  address: string | undefined;
  actions: StepMediaActions | undefined;
  readOnly: boolean;
  grid: ReactNode;
  onClearGrid: () => void;
  testButton: ReactNode;
}) {
  const [dragging, setDragging] = useState(false);
  const canEdit = actions && !readOnly;
  const upload = (f: File) => void picked(f).then((p) => actions?.uploadImage(i, p));
  return (
    <div
      className={`flex flex-col gap-3 rounded ${dragging ? 'bg-teal-50 outline-dashed outline-2 outline-teal-500' : ''}`}
      data-testid={`step-${i}-image-drop`}
      onDragOver={(e) => {
        if (!canEdit || !e.dataTransfer.types.includes('Files')) return;
        e.preventDefault();
        setDragging(true);
      }}
      onDragLeave={() => setDragging(false)}
      onDrop={(e) => {
        setDragging(false);
        if (!canEdit) return;
        e.preventDefault();
        const f = e.dataTransfer.files[0];
        if (f && f.type.startsWith('image/')) upload(f);
      }}
    >
      <p className="m-0 text-sm text-slate-700">
        {s.imageFilename ? (
          <>
            Picture: <code>{s.imageFilename}</code>
          </>
        ) : (
          'No picture on this step — add one, or drop a picture file here.'
        )}
      </p>
      {canEdit && (
        <div className="flex flex-wrap gap-1">
          <ChooseFile accept="image/*" onFile={upload} testId={`step-${i}-image-file`}>
            {s.imageFilename ? 'Replace image' : '+ Add image'}
          </ChooseFile>
          {s.imageFilename && (
            <button type="button" className={button} onClick={() => actions.removeImage(i)}>
              Remove
            </button>
          )}
          <button type="button" className={button} onClick={() => actions.openGallery(i)}>
            🖼 Choose from gallery
          </button>
        </div>
      )}
      {s.imageFilename && (
        <div className="space-y-1">
          <span className={label}>
            Position on the main screen
            <span className={note}>
              (optional — pick 1 cell to center + expand, or 2 for a box; blank = fills the entire callout area)
            </span>
          </span>
          <div className="flex flex-wrap items-start gap-3">
            {grid}
            {address && (
              <div
                className="relative aspect-[4/3] w-40 overflow-hidden rounded bg-slate-800"
                data-testid={`step-${i}-image-preview`}
              >
                <div className="absolute inset-1 grid" style={NINE_BY_NINE}>
                  <img
                    src={address}
                    alt=""
                    className="h-full w-full rounded-sm bg-white object-contain"
                    style={{ gridArea: imagePlacement(s.imageGridA, s.imageGridB) }}
                  />
                </div>
              </div>
            )}
          </div>
          {s.imageGridA && !readOnly && (
            <button type="button" className={button} onClick={onClearGrid}>
              Clear
            </button>
          )}
        </div>
      )}
      {testButton && <div>{testButton}</div>}
    </div>
  );
}

type ClipCheck = { state: 'checking' } | { state: 'size'; bytes: number } | { state: 'failed'; error: string };

/** The clip's size, measured at its address. */
function useClipSize(address: string | undefined): ClipCheck {
  // The answer is kept with the address it belongs to: a new address reads as "checking".
  const [answer, setAnswer] = useState<{ address: string; check: ClipCheck } | null>(null);
  useEffect(() => {
    if (!address) return;
    let live = true;
    measureMediaAddress(address)
      .then((bytes) => {
        if (live) setAnswer({ address, check: { state: 'size', bytes } });
      })
      .catch((e: unknown) => {
        if (live) setAnswer({ address, check: { state: 'failed', error: e instanceof Error ? e.message : String(e) } });
      });
    return () => {
      live = false;
    };
  }, [address]);
  return answer && answer.address === address ? answer.check : { state: 'checking' };
}

export function ClipLabel({ name, address }: { name: string; address: string | undefined }) {
  const check = useClipSize(address);
  if (!address) return <code>{name}</code>;
  const third =
    check.state === 'checking'
      ? 'Checking…'
      : check.state === 'size'
        ? `Size: ${formatFileSize(check.bytes)}`
        : `⚠ Couldn't load this URL: ${check.error}`;
  return (
    <code title={`File: ${name}\nResolved src: ${address}\n${third}`} data-testid="clip-label">
      {name}
      {check.state === 'size' ? ` (${formatFileSize(check.bytes)})` : check.state === 'failed' ? ' ⚠' : ''}
    </code>
  );
}

export function AudioSection({
  step: s,
  position: i,
  address,
  actions,
  readOnly,
  children,
}: {
  step: StepDraft;
  position: number;
  address: string | undefined;
  actions: StepMediaActions | undefined;
  readOnly: boolean;
  /** More about the clip (its narration tools), shown under the player. */
  children?: ReactNode;
}) {
  const canEdit = actions && !readOnly;
  return (
    <>
      <p className="m-0 text-sm text-slate-700">
        {s.audioFilename ? (
          <>
            Narration clip: <ClipLabel name={s.audioFilename} address={address} />
          </>
        ) : (
          'No narration on this step.'
        )}
      </p>
      {s.audioFilename && address && <audio controls src={address} className="w-full max-w-md" />}
      {children}
      {canEdit && (
        <div className="flex flex-wrap gap-1">
          <ChooseFile
            accept="audio/*"
            onFile={(f) => void picked(f).then((p) => actions.uploadAudio(i, p))}
            testId={`step-${i}-audio-file`}
          >
            {s.audioFilename ? 'Replace audio' : '+ Add audio'}
          </ChooseFile>
          {s.audioFilename && (
            <button type="button" className={button} onClick={() => actions.removeAudio(i)}>
              Remove
            </button>
          )}
        </div>
      )}
      {canEdit && (
        <p className="m-0 text-xs text-slate-500">
          Adding or removing a clip saves the course at once, so a saved step never names a clip that is missing.
        </p>
      )}
    </>
  );
}

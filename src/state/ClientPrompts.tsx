// The prompts that keep switching between client households from losing work.
import { useState } from 'react';
import { useModalA11y } from '../components/useModalA11y';
import type { SwitchAnswer, SwitchIntent } from './PlanProvider';
import { readWorkspaceFolder } from '../storage/firmDefaults';

export function baseName(path: string): string {
  return path.split(/[\\/]/).pop() ?? path;
}

/**
 * The client a plan file belongs to: the name of its client folder when it lies
 * directly inside a client folder of the practice folder; otherwise the fallback.
 */
export function clientNameOf(practiceFolder: string | null, path: string, fallback: string): string {
  if (!practiceFolder) return fallback;
  const parts = (p: string) => p.split(/[\\/]+/).filter(Boolean);
  const root = parts(practiceFolder);
  const file = parts(path);
  const inside = file.length === root.length + 2 && root.every((segment, i) => file[i] === segment);
  return inside ? file[root.length] : fallback;
}

function PromptFrame({ label, children }: { label: string; children: React.ReactNode }) {
  // Escape and clicks outside do nothing: the user must answer.
  const ref = useModalA11y<HTMLDivElement>(() => {});
  return (
    <div className="fixed inset-0 z-[60] flex items-center justify-center bg-black/50 p-4">
      <div ref={ref} aria-label={label} className="w-full max-w-[30rem] rounded-xl bg-white p-5 shadow-2xl">
        {children}
      </div>
    </div>
  );
}

export function ClientSwitchPrompt({
  openPath,
  planName,
  nextPath,
  intent,
  onSave,
  onAnswer,
}: {
  openPath: string;
  planName: string;
  nextPath: string;
  intent: SwitchIntent;
  onSave: () => Promise<void>;
  onAnswer: (a: SwitchAnswer) => void;
}) {
  const [busy, setBusy] = useState(false);
  const folder = readWorkspaceFolder();
  const name = clientNameOf(folder, openPath, planName || baseName(openPath));
  const starting = intent === 'new-household';
  const target = starting ? 'a new household' : clientNameOf(folder, nextPath, baseName(nextPath));
  return (
    <PromptFrame label="Unsaved changes">
      <h2 className="m-0 text-lg font-semibold text-slate-900">{name} has unsaved changes</h2>
      <p className="mt-0.5 text-xs text-slate-500">{baseName(openPath)}</p>
      <p className="mt-3 text-sm text-slate-700">
        {starting ? 'Starting' : 'Opening'} {target} replaces what is on screen. Choose what happens to the changes you
        have made to {name} first.
      </p>
      <div className="mt-4 flex flex-col gap-2">
        <button
          type="button"
          disabled={busy}
          className="rounded-md bg-blue-600 px-3 py-2 text-sm text-white hover:bg-blue-700 disabled:opacity-50"
          onClick={async () => {
            setBusy(true);
            await onSave();
          }}
        >
          {busy ? 'Saving…' : `Save ${name}, then ${starting ? 'start' : 'open'} ${target}`}
        </button>
        <button
          type="button"
          disabled={busy}
          className="rounded-md border border-slate-300 px-3 py-2 text-sm text-slate-700 hover:bg-slate-50 disabled:opacity-50"
          onClick={() => onAnswer('discard')}
        >
          {starting ? 'Start' : 'Open'} {target} without saving
        </button>
        <p className="text-xs text-slate-500">
          A copy of the unsaved version is kept in Plan Backups either way, so nothing is gone for good.
        </p>
        <button
          type="button"
          disabled={busy}
          className="rounded-md px-3 py-2 text-sm text-blue-600 hover:bg-blue-50 disabled:opacity-50"
          onClick={() => onAnswer('cancel')}
        >
          Stay with {name}
        </button>
      </div>
    </PromptFrame>
  );
}

export function ResumeClientPrompt({
  path,
  planName,
  onContinue,
  onSaveAndClear,
}: {
  path: string;
  planName: string;
  onContinue: () => void;
  onSaveAndClear: () => Promise<void>;
}) {
  const [busy, setBusy] = useState(false);
  const name = clientNameOf(readWorkspaceFolder(), path, planName || baseName(path));
  return (
    <PromptFrame label="Continue with this client?">
      <h2 className="m-0 text-lg font-semibold text-slate-900">Continue with {name}?</h2>
      <p className="mt-0.5 text-xs text-slate-500">{baseName(path)}</p>
      <p className="mt-3 text-sm text-slate-700">
        This household was open when the app last closed, and it has changes that are not in the file yet — which is why
        it is still here rather than closed.
      </p>
      <p className="mt-2 text-sm text-slate-700">
        Clearing writes those changes to {baseName(path)} first, so nothing is lost, and then leaves you on the Client
        Catalog with no client selected.
      </p>
      <div className="mt-4 flex justify-end gap-2">
        <button
          type="button"
          disabled={busy}
          className="rounded-md border border-slate-300 px-3 py-2 text-sm text-slate-700 disabled:opacity-50"
          onClick={async () => {
            setBusy(true);
            await onSaveAndClear();
          }}
        >
          {busy ? 'Saving…' : 'Save and clear client'}
        </button>
        <button
          type="button"
          disabled={busy}
          className="rounded-md bg-blue-600 px-3 py-2 text-sm text-white disabled:opacity-50"
          onClick={onContinue}
        >
          Continue with {name}
        </button>
      </div>
    </PromptFrame>
  );
}

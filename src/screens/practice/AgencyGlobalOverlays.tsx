// Drawn once over every screen of the main window in the desktop app: the first-run
// gate that asks where client plans live, and the frame that marks the demo practice.
import { useEffect, useMemo, useState } from 'react';
import { logRecovered } from '../../app/diagnostics';
import * as rules from '../../core/practice';
import { isInHost } from '../../host/host';
import { useCore } from '../../state/core';
import { readWorkspaceFolder } from '../../storage/firmDefaults';
import { hostPracticeFs } from '../../storage/practice';
import {
  announceWorkspaceChange,
  createSuggestedFolder,
  homeFolder,
  inspectFolder,
  pickFolder,
  storeWorkspaceFolder,
  suggestedFolder,
  switchWorkspace,
  useWorkspaceFolder,
  type FolderInspection,
} from './workspace';

export const SEED_FAILED_SENTENCE =
  "The folder is set up, but the example practice could not be written into it. Training needs those, so rebuild them from the Client Catalog's Example clients button.";

const PRIMARY =
  'rounded-md bg-emerald-700 px-3 py-1.5 text-sm font-medium text-white hover:bg-emerald-800 disabled:opacity-50';
const SECONDARY =
  'rounded-md border border-slate-300 bg-white px-3 py-1.5 text-sm text-slate-700 hover:bg-slate-50 disabled:opacity-50';

export function WorkspaceGate({ onDone }: { onDone: () => void }) {
  const core = useCore();
  const fs = useMemo(() => hostPracticeFs(core), [core]);
  const [home, setHome] = useState<string | null>(null);
  const [inspection, setInspection] = useState<FolderInspection | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [seedFailed, setSeedFailed] = useState(false);

  useEffect(() => {
    let live = true;
    homeFolder().then(
      (h) => live && setHome(h),
      (e: unknown) => logRecovered('agencyWorkspaceGate.homeDir', e),
    );
    return () => {
      live = false;
    };
  }, []);
  const suggested = home ? suggestedFolder(home) : null;

  const adopt = async (path: string) => {
    setBusy(true);
    setError(null);
    try {
      const { seedError } = await switchWorkspace(core, fs, path, 'agencyWorkspaceGate.seedExamples');
      // The folder is in use either way; a failed demo write is read before the gate closes.
      if (seedError) setSeedFailed(true);
      else onDone();
    } catch (e) {
      logRecovered('agencyWorkspaceGate.use', e);
      setError('The folder could not be recorded. Try again, or choose another folder.');
    } finally {
      setBusy(false);
    }
  };

  const choose = async () => {
    setError(null);
    try {
      const path = await pickFolder('Choose the folder your client plans will live in', home);
      if (!path) return;
      setInspection(await inspectFolder(core, fs, path));
    } catch (e) {
      logRecovered('agencyWorkspaceGate.choose', e);
      setError('Could not open the folder chooser.');
    }
  };

  const create = async () => {
    if (!suggested) return;
    setBusy(true);
    setError(null);
    let checked: FolderInspection;
    try {
      checked = await inspectFolder(core, fs, await createSuggestedFolder());
    } catch (e) {
      logRecovered('agencyWorkspaceGate.create', e);
      setError(`Could not create ${suggested}. Choose a folder instead.`);
      setBusy(false);
      return;
    }
    setBusy(false);
    if (checked.verdict.ok) await adopt(checked.path);
    else setInspection(checked);
  };

  return (
    <div className="fixed inset-0 z-[80] flex items-center justify-center bg-slate-900/60 p-4">
      <div
        role="dialog"
        aria-modal="true"
        aria-label="Choose where client plans live"
        className="w-full max-w-[40rem] overflow-hidden rounded-xl bg-white shadow-2xl"
      >
        <div className="px-6 pt-5">
          <p className="m-0 text-xs font-semibold tracking-wide text-emerald-700 uppercase">First things first</p>
          <h2 className="m-0 mt-1 text-xl font-semibold text-slate-900">Where should your client plans live?</h2>
          <p className="mt-2 text-sm text-slate-600">
            Vel keeps each client in their own folder inside this one — their plan files, your private notes, and a
            snapshot of what you showed them at each meeting. It is an ordinary folder you can back up, sync or put on a
            shared drive.
          </p>
        </div>
        <div className="px-6 py-4">
          {seedFailed ? (
            <div className="flex flex-col gap-3">
              <p role="alert" className="m-0 rounded-md bg-amber-50 px-3 py-2 text-sm text-amber-900">
                {SEED_FAILED_SENTENCE}
              </p>
              <div>
                <button type="button" className={PRIMARY} onClick={onDone}>
                  Continue
                </button>
              </div>
            </div>
          ) : inspection ? (
            <section
              className={`rounded-lg border p-4 ${inspection.verdict.ok ? 'border-emerald-200 bg-emerald-50' : 'border-red-200 bg-red-50'}`}
            >
              <h3 className="m-0 text-base font-semibold text-slate-900">
                {inspection.verdict.ok ? 'Use this folder?' : 'This folder will not do'}
              </h3>
              <p className="my-1 font-mono text-xs break-all text-slate-700">{inspection.path}</p>
              <p className="m-0 text-sm text-slate-700">{inspection.sentence}</p>
              <div className="mt-3 flex gap-2">
                {inspection.verdict.ok && (
                  <button type="button" className={PRIMARY} disabled={busy} onClick={() => void adopt(inspection.path)}>
                    {busy ? 'Setting up…' : 'Use this folder'}
                  </button>
                )}
                <button type="button" className={SECONDARY} disabled={busy} onClick={() => setInspection(null)}>
                  Pick a different folder
                </button>
              </div>
            </section>
          ) : (
            <div className="grid gap-3 sm:grid-cols-2">
              {suggested && (
                <section className="flex flex-col gap-2 rounded-lg border border-slate-200 p-4">
                  <h3 className="m-0 text-base font-semibold text-slate-900">Make one for me</h3>
                  <p className="m-0 text-sm text-slate-600">
                    A new empty folder called <strong>Vel_Clients</strong>, in your home folder:
                  </p>
                  <p className="m-0 font-mono text-xs break-all text-slate-700">{suggested}</p>
                  <div className="mt-auto">
                    <button type="button" className={PRIMARY} disabled={busy} onClick={() => void create()}>
                      {busy ? 'Setting up…' : 'Create this folder'}
                    </button>
                  </div>
                </section>
              )}
              <section className="flex flex-col gap-2 rounded-lg border border-slate-200 p-4">
                <h3 className="m-0 text-base font-semibold text-slate-900">Choose a folder</h3>
                <p className="m-0 text-sm text-slate-600">
                  An empty folder, or one Vel already uses — if you have a book of clients from another machine, point
                  at it and everything in it appears.
                </p>
                <div className="mt-auto">
                  <button type="button" className={SECONDARY} disabled={busy} onClick={() => void choose()}>
                    Choose a folder…
                  </button>
                </div>
              </section>
            </div>
          )}
          {error && (
            <p role="alert" className="m-0 mt-3 text-sm text-red-700">
              {error}
            </p>
          )}
        </div>
        <p className="m-0 border-t border-slate-100 bg-slate-50 px-6 py-3 text-xs text-slate-500">
          You can move the folder later — the app asks again if it ever cannot find it. Nothing is written outside the
          folder you choose.
        </p>
      </div>
    </div>
  );
}

/** The purple frame and the way back while the demo practice stands in for the practice folder. */
export function ExampleIndicator({ folder }: { folder: string }) {
  const core = useCore();
  const back = () => {
    try {
      storeWorkspaceFolder(rules.agencyRootOfExampleWorkspace(core, folder));
      announceWorkspaceChange();
    } catch (e) {
      logRecovered('AgencyExampleIndicator.restoreWorkspace', e);
    }
    window.history.replaceState(null, '', '/agency-catalog');
    window.location.reload();
  };
  return (
    <>
      <div
        aria-hidden
        className="pointer-events-none fixed inset-0 z-[55]"
        style={{
          boxShadow: 'inset 0 0 0 6px rgba(126, 34, 206, 0.55), inset 0 0 60px rgba(126, 34, 206, 0.3)',
        }}
      />
      <div
        className="fixed bottom-3 left-3 z-[56] flex items-center gap-2 rounded-full bg-purple-700 py-1 pr-1 pl-3 text-xs text-white shadow-lg"
        data-testid="example-indicator"
      >
        <span className="font-medium">Example clients — not your practice</span>
        <button
          type="button"
          className="rounded-full bg-white px-2.5 py-1 text-xs font-medium text-purple-800 hover:bg-purple-50"
          onClick={back}
        >
          ‹ Return to my clients
        </button>
      </div>
    </>
  );
}

export function AgencyGlobalOverlays() {
  const core = useCore();
  const folder = useWorkspaceFolder();
  // Asked once per start of the window, and only when no folder is stored.
  const [gateOpen, setGateOpen] = useState(() => isInHost() && readWorkspaceFolder() === null);
  let demo = false;
  try {
    demo = folder !== null && rules.isExampleWorkspace(core, folder);
  } catch (e) {
    logRecovered('AgencyExampleIndicator.readWorkspace', e);
  }
  return (
    <>
      {gateOpen && <WorkspaceGate onDone={() => setGateOpen(false)} />}
      {isInHost() && demo && folder && <ExampleIndicator folder={folder} />}
    </>
  );
}

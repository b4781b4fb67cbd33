// "Whether anything is watching this book": the cadence the practice expects of its
// scheduled sweep against the results the runner (velsweep) last left in the practice
// folder, the plans that run could not check, and the scheduler commands to copy.
import { useMemo, useState } from 'react';
import { Link } from 'react-router';
import { logRecovered } from '../../app/diagnostics';
import type { VelCore } from '../../core';
import { cadenceStatus, schedulerCommands, type CadenceReading } from '../../core/monitoring';
import type { PracticeFileAccess } from '../../storage/practice';
import { isBuiltAddress } from './built';

/** Where the adviser is asked to put the folder that holds the runner. */
export const RUNNER_FOLDER_PLACEHOLDER = '<FOLDER HOLDING velsweep>';

const TONE = {
  stale: 'border-amber-300 bg-amber-50 text-amber-900',
  notScheduled: 'border-slate-200 bg-slate-50 text-slate-700',
  good: 'border-emerald-200 bg-emerald-50 text-emerald-900',
};

const UNCHECKED_TEXT = {
  passwordProtected:
    'Password-protected, so a run with nobody at the keyboard has no key for it. This is the protection working, not a fault — check this household when you open the app.',
  unreadable: 'The file could not be read at all.',
};

export async function readResultsText(fs: PracticeFileAccess, folder: string): Promise<string | null> {
  const path = fs.join(fs.join(folder, '_Vel'), 'sweep-results.json');
  try {
    return (await fs.exists(path)) ? await fs.readText(path) : null;
  } catch (e) {
    logRecovered('agencyPractice.scheduledResults', e);
    return null;
  }
}

function CopyBlock({ label, how, text }: { label: string; how: string; text: string }) {
  const [copied, setCopied] = useState(false);
  const copy = async () => {
    try {
      await navigator.clipboard.writeText(text);
      setCopied(true);
      window.setTimeout(() => setCopied(false), 1500);
    } catch (e) {
      logRecovered('proActiveStatus.copy', e);
    }
  };
  return (
    <div className="rounded-md border border-slate-200 bg-white p-2">
      <div className="flex items-center justify-between gap-2">
        <div className="text-xs font-semibold text-slate-800">{label}</div>
        <button
          type="button"
          className="rounded-md border border-slate-300 px-2 py-0.5 text-xs"
          onClick={() => void copy()}
        >
          {copied ? 'Copied' : 'Copy'}
        </button>
      </div>
      <p className="mt-1 text-xs text-slate-600">{how}</p>
      <pre className="mt-1 overflow-x-auto whitespace-pre-wrap break-all rounded bg-slate-100 p-2 text-[11px] text-slate-800">
        {text}
      </pre>
    </div>
  );
}

export function WorklistStatusPanel({
  core,
  folder,
  resultsText,
  cadence,
  fingerprint,
}: {
  core: VelCore;
  folder: string | null;
  resultsText: string | null;
  cadence: unknown;
  fingerprint: string | null;
}) {
  const [showCommands, setShowCommands] = useState(false);
  const [now] = useState(() => new Date().toISOString());
  const reading = useMemo((): CadenceReading | null => {
    try {
      return cadenceStatus(core, { resultsText, cadence, now, fingerprint });
    } catch (e) {
      logRecovered('agencyPractice.scheduledResults', e);
      return null;
    }
  }, [core, resultsText, cadence, now, fingerprint]);
  if (!reading) return null;
  const { status } = reading;
  const none = reading.cadence === 'none';
  const tone = status.kind === 'stale' ? TONE.stale : status.kind === 'notScheduled' ? TONE.notScheduled : TONE.good;
  const unchecked = reading.results?.plans.filter((p) => p.unchecked) ?? [];
  const settings = isBuiltAddress('/agency-monitoring-settings');
  return (
    <section
      className="rounded-lg border border-slate-200 bg-white p-4"
      data-training-id="training-proactive-status"
      aria-labelledby="proactive-status-heading"
    >
      <h2 id="proactive-status-heading" className="text-sm font-semibold text-slate-900">
        Whether anything is watching this book
      </h2>
      <p className="mt-1 text-xs text-slate-600">
        {none
          ? 'No cadence declared — set one in Monitoring Settings so a stopped schedule becomes visible.'
          : `You expect a ${reading.label.toLowerCase()} sweep.`}
      </p>
      <p className={`mt-2 rounded-md border px-3 py-2 text-sm ${tone}`} data-testid="cadence-status">
        {reading.text}
      </p>
      <p className="mt-2 text-xs text-slate-600" data-testid="scheduled-run">
        {reading.lastRun}
      </p>
      {unchecked.length > 0 && (
        <div className="mt-2">
          <h3 className="text-xs font-semibold text-slate-800">Not checked by the last scheduled run</h3>
          <ul className="mt-1 list-disc pl-5 text-xs text-slate-700">
            {unchecked.map((p) => (
              <li key={p.planPath}>
                {p.clientName} — {p.planName}: {UNCHECKED_TEXT[p.unchecked!]}
              </li>
            ))}
          </ul>
        </div>
      )}
      <div className="mt-2 flex flex-wrap items-center gap-3 text-xs">
        {settings && (
          <Link className="font-medium text-emerald-800 hover:underline" to="/agency-monitoring-settings">
            {none ? 'Declare a cadence' : 'Change the expected cadence'}
          </Link>
        )}
        {folder && (
          <button
            type="button"
            className="font-medium text-emerald-800 hover:underline"
            aria-expanded={showCommands}
            onClick={() => setShowCommands((v) => !v)}
          >
            {showCommands ? 'Hide the scheduler commands' : 'Show the scheduler commands'}
          </button>
        )}
      </div>
      {folder && showCommands && (
        <div className="mt-2 space-y-2">
          <p className="text-xs text-slate-600">
            Vel never installs a schedule itself. Your practice folder is already filled in below; the one part to
            replace is {RUNNER_FOLDER_PLACEHOLDER}, the folder that holds the velsweep program built with this app. Run
            the first command by hand once, to see it work, before handing it to a scheduler.
          </p>
          {schedulerCommands(core, folder, RUNNER_FOLDER_PLACEHOLDER).map((b) => (
            <CopyBlock key={b.label} {...b} />
          ))}
        </div>
      )}
      {status.kind === 'onTime' && status.nextExpected && (
        <p className="sr-only">Next expected around {status.nextExpected.slice(0, 10)}.</p>
      )}
    </section>
  );
}

// Firm & Practice: where the practice's shared settings are edited — the folder client
// plans live in, the tools offered on a client page and the house view new plans start
// from. Every setting is kept in the practice folder's firm settings (firm.json), so it
// travels with the folder and every adviser sharing it sees the same.
import { useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import { Link } from 'react-router';
import { CommonScreenHeader, ConfirmModal, LearnMore } from '../../components';
import { logRecovered } from '../../app/diagnostics';
import type { VelCore } from '../../core';
import type { ClientTool } from '../../core/generated/health';
import { hiddenClientTools } from '../../core/health';
import * as rules from '../../core/practice';
import { isInHost } from '../../host/host';
import { useCore } from '../../state/core';
import {
  FIRM_DEFAULTS_CHANGED_EVENT,
  readFirmDefaults,
  readFirmSettings,
  saveFirmSetting,
  writeFirmDefaults,
  type FirmDefaults,
} from '../../storage/firmDefaults';
import { hostPracticeFs, messageOf } from '../../storage/practice';
import { resetLocalData } from '../../storage/resetLocalData';
import { readReportBranding, type ReportBranding } from '../../reports/kit/branding';
import { isBuiltAddress } from './built';
import { outstandingSentence, readinessSteps } from './setup';
import { ClientMaterialsCard, NO_FOLDER_SENTENCE } from './ClientMaterialsCard';
import { RateCardsCard } from './RateCardsCard';
import { SetupCard } from './SetupCard';
import { CarryNote, usePracticeCarry } from './usePracticeCarry';
import {
  createSuggestedFolder,
  homeFolder,
  pickFolder,
  practiceFolderOf,
  switchWorkspace,
  useWorkspaceFolder,
} from './workspace';

const BTN =
  'rounded-md border border-slate-300 bg-white px-3 py-1.5 text-sm text-slate-700 hover:bg-slate-50 disabled:opacity-50';

const OPERATIONS: [string, string, string][] = [
  ['Monitoring Settings', '/agency-monitoring-settings', 'How far a plan may drift before the Worklist says so.'],
  ['Monitoring Evidence', '/agency-monitoring-value', 'What it has caught — proof the service is worth its fee.'],
  ['Client Outreach', '/agency-outreach', 'The message you would otherwise write by hand.'],
  ['Message Templates', '/agency-templates', 'Your practice’s own wording for it.'],
  ['Wealthbox connection', '/agency-crm-settings', 'Connect Wealthbox, so meeting notes are not retyped.'],
  ['Practice-hosted CRM', '/agency-practice-crm', 'Preview and load the client book into your firm’s own CRM.'],
  ['Agency', '/agency-hub', 'Everything the agency edition adds, in one grid.'],
  ['Plan assumptions', '/plan-assumptions', 'Review the model inputs behind planning results.'],
  [
    'Engine Viewer',
    '/engine',
    'The open plan’s projection, step by step, with the rule cited. Prints as the Engine Report.',
  ],
];

/** The danger button that forgets this install, and what it said last. */
function StartOver({ note, onStart }: { note: string | null; onStart: () => void }) {
  return (
    <div className="flex flex-col gap-1 border-t border-slate-100 pt-2">
      <p className="m-0 text-xs text-slate-600">
        Start this install over forgets the folder choice and the preferences kept on this computer and closes the app;
        client plan files stay where they are.
      </p>
      <button
        type="button"
        className="self-start rounded-md border border-red-300 bg-white px-3 py-1.5 text-sm text-red-800 hover:bg-red-50"
        onClick={onStart}
      >
        Start this install over
      </button>
      {note === 'cleared' ? (
        <p role="status" className="m-0 text-sm text-slate-700">
          ✓ <strong>Install forgotten.</strong> Close and reopen the app to set it up as new.
        </p>
      ) : (
        note && (
          <p role="alert" className="m-0 text-sm text-red-800">
            {note}
          </p>
        )
      )}
    </div>
  );
}

function Section({
  id,
  eyebrow,
  title,
  children,
}: {
  id: string;
  eyebrow: string;
  title: string;
  children: ReactNode;
}) {
  return (
    <section id={id} aria-label={title} className="flex flex-col gap-2">
      <p className="m-0 text-xs font-semibold tracking-wide text-slate-500 uppercase">{eyebrow}</p>
      <h2 className="m-0 text-base font-semibold text-slate-900">{title}</h2>
      {children}
    </section>
  );
}

/** The number of client folders: sub-folders that are not the practice's own. */
async function countClients(core: VelCore, folder: string): Promise<number> {
  const fs = hostPracticeFs(core);
  return (await fs.listDirs(folder)).filter((d) => !rules.isReservedRootDir(core, d)).length;
}

type PercentKey = 'targetReturn' | 'inflation' | 'healthInflation' | 'careInflation' | 'guardrailAdjustmentPct';

/** A percentage field over a stored fraction: blank means no view; out of range is refused. */
function PercentField(p: {
  label: string;
  value: number | null;
  min: number;
  max: number;
  onCommit: (v: number | null) => void;
}) {
  const shown = p.value === null ? '' : String(Math.round(p.value * 10000) / 100);
  const [text, setText] = useState(shown);
  const [seen, setSeen] = useState(shown);
  if (shown !== seen) {
    setSeen(shown);
    setText(shown);
  }
  const commit = () => {
    const t = text.trim();
    if (t === '') return p.onCommit(null);
    const n = Number(t);
    if (!Number.isFinite(n) || n < p.min || n > p.max) return setText(shown);
    p.onCommit(Math.round(n * 100) / 10000);
  };
  return (
    <label className="flex items-center justify-between gap-2">
      <span>{p.label}</span>
      <span className="flex items-center gap-1">
        <input
          type="number"
          aria-label={p.label}
          step="0.01"
          min={p.min}
          max={p.max}
          className="w-24 rounded-md border border-slate-300 px-2 py-1 text-right text-sm"
          value={text}
          onChange={(e) => setText(e.target.value)}
          onBlur={commit}
        />
        %
      </span>
    </label>
  );
}

const SELECTS: { key: keyof FirmDefaults; label: string; options: [string, string][] }[] = [
  {
    key: 'detailLevel',
    label: 'Detail level',
    options: [
      ['simple', 'Simple'],
      ['standard', 'Standard'],
    ],
  },
  {
    key: 'expenseDepth',
    label: 'Expense entry',
    options: [
      ['total', 'One total (classify next)'],
      ['split', 'Required + optional'],
      ['owed', 'Required + optional + owed'],
      ['lines', 'Line by line (Required/Optional on each)'],
    ],
  },
  {
    key: 'incomeDepth',
    label: 'Income entry',
    options: [
      ['sources', 'By source'],
      ['streams', 'Stream by stream'],
    ],
  },
  {
    key: 'assetDepth',
    label: 'Asset entry',
    options: [
      ['pots', 'By tax treatment'],
      ['accounts', 'Account by account'],
    ],
  },
  {
    key: 'medicalDepth',
    label: 'Medical entry',
    options: [
      ['simple', 'The essentials'],
      ['full', 'Every detail'],
    ],
  },
  {
    key: 'housingDepth',
    label: 'Housing entry',
    options: [
      ['simple', 'The essentials'],
      ['full', 'Every detail'],
    ],
  },
];

export default function AgencySetupScreen() {
  const core = useCore();
  const desktop = isInHost();
  const folder = useWorkspaceFolder();
  const fs = useMemo(() => hostPracticeFs(core), [core]);
  // The demo practice keeps the real practice folder's settings.
  const firmFolder = practiceFolderOf(core, folder);
  const carry = usePracticeCarry();
  const tools = useMemo(() => core.fn('clientTools', {}) as ClientTool[], [core]);
  const [clientCount, setClientCount] = useState<number | null>(null);
  const [houseView, setHouseView] = useState<FirmDefaults | null>(null);
  const [branding, setBranding] = useState<ReportBranding | null>(null);
  const [hidden, setHidden] = useState<string[]>([]);
  const [home, setHome] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [toolsNote, setToolsNote] = useState<string | null>(null);
  const [houseNote, setHouseNote] = useState<string | null>(null);
  const [confirmingStartOver, setConfirmingStartOver] = useState(false);
  const [startOverNote, setStartOverNote] = useState<string | null>(null);

  const loadSettings = useCallback(async () => {
    try {
      const settings = await readFirmSettings(firmFolder);
      setHouseView(readFirmDefaults(core, settings));
      setHidden(hiddenClientTools(core, settings?.clientTools));
      setBranding(await readReportBranding(firmFolder));
    } catch (e) {
      logRecovered('agencySetup.readFirmSettings', e);
    }
  }, [core, firmFolder]);

  useEffect(() => {
    const start = window.setTimeout(() => void loadSettings(), 0);
    const reload = () => void loadSettings();
    window.addEventListener(FIRM_DEFAULTS_CHANGED_EVENT, reload);
    return () => {
      window.clearTimeout(start);
      window.removeEventListener(FIRM_DEFAULTS_CHANGED_EVENT, reload);
    };
  }, [loadSettings]);

  useEffect(() => {
    let live = true;
    if (folder && desktop)
      countClients(core, folder).then(
        (n) => live && setClientCount(n),
        (e: unknown) => logRecovered('practicePage.countClients', e),
      );
    return () => {
      live = false;
    };
  }, [core, desktop, folder]);

  useEffect(() => {
    let live = true;
    if (desktop)
      homeFolder().then(
        (h) => live && setHome(h),
        (e: unknown) => logRecovered('agencySetup.homeDir', e),
      );
    return () => {
      live = false;
    };
  }, [desktop]);

  const steps = readinessSteps(folder, folder ? clientCount : null, houseView, branding);
  const stateOf = (id: string) => steps.find((s) => s.id === id)!;
  const outstanding = outstandingSentence(steps);

  const switchTo = async (path: string) => {
    setClientCount(null);
    const previous = firmFolder;
    const { seedError } = await switchWorkspace(core, fs, path, 'agencySetup.seedExamplesOnSwitch');
    await carry.offer(previous, path);
    if (seedError)
      setError(
        "The folder is in use, but the example practice could not be written into it. Rebuild it from the Client Catalog's Example clients button.",
      );
  };

  const choose = async () => {
    setError(null);
    let path: string | null;
    try {
      path = await pickFolder('Choose the folder your client plans live in');
    } catch (e) {
      logRecovered('agencySetup.chooseFolder', e);
      return setError('Could not open the folder chooser.');
    }
    if (!path) return;
    try {
      await switchTo(path);
    } catch (e) {
      logRecovered('agencySetup.chooseFolder', e);
      setError('The folder could not be recorded. Try again, or choose another folder.');
    }
  };

  const create = async () => {
    if (!home) return;
    setBusy(true);
    setError(null);
    try {
      await switchTo(await createSuggestedFolder());
    } catch (e) {
      logRecovered('agencySetup.createFolder', e);
      setError('Could not create the client-data folder. Choose an existing folder instead.');
    } finally {
      setBusy(false);
    }
  };

  const toggleTool = async (id: string, offered: boolean) => {
    setToolsNote(null);
    if (!firmFolder) return setToolsNote('No agency workspace is open, so there is nowhere to record this.');
    const next = offered ? hidden.filter((h) => h !== id) : [...hidden.filter((h) => h !== id), id];
    setHidden(next);
    try {
      await saveFirmSetting(firmFolder, 'clientTools', { hidden: next });
      setToolsNote('Saved to your practice’s settings.');
      window.setTimeout(() => setToolsNote((n) => (n === 'Saved to your practice’s settings.' ? null : n)), 1500);
    } catch (e) {
      logRecovered('clientToolsOffered.save', e);
      setToolsNote(messageOf(e));
    }
  };

  const setDefault = async (patch: Partial<FirmDefaults>) => {
    if (!houseView) return;
    const next = { ...houseView, ...patch };
    setHouseView(next);
    setHouseNote(null);
    try {
      if (!(await writeFirmDefaults(firmFolder, next))) setHouseNote(NO_FOLDER_SENTENCE);
    } catch (e) {
      logRecovered('AppSettings.setFirmDefaults', e);
      setHouseNote(messageOf(e));
    }
  };

  const startOver = async () => {
    setConfirmingStartOver(false);
    const r = await resetLocalData('AgencySetup.startOver');
    if (typeof r === 'object') setStartOverNote(r.message);
    else if (r === 'cleared') setStartOverNote('cleared');
  };

  const houseViewHasNumbers =
    houseView !== null &&
    (
      [
        'targetReturn',
        'inflation',
        'healthInflation',
        'careInflation',
        'guardrailAdjustmentPct',
        'horizonYears',
      ] as const
    ).some((k) => houseView[k] !== null);
  const percent = (key: PercentKey, label: string, min: number, max: number) => (
    <PercentField
      key={key}
      label={label}
      value={houseView?.[key] ?? null}
      min={min}
      max={max}
      onCommit={(v) => void setDefault({ [key]: v })}
    />
  );

  return (
    <div className="take2-workspace-screen flex flex-col gap-4 p-4" data-route="/agency-setup">
      <CommonScreenHeader eyebrow="Practice operations" heading="Firm & Practice" />
      <p className="m-0 text-sm text-slate-600">
        Set the identity, products, connections, and operating rules every household relies on.
      </p>

      <div className="grid grid-cols-1 gap-2 md:grid-cols-3" role="group" aria-label="Practice readiness">
        <div className="rounded-lg border border-slate-200 bg-white px-3 py-2">
          <div className="text-xs text-slate-500">Readiness</div>
          <div className="text-lg font-semibold text-slate-900">{outstanding ? 'Needs attention' : 'Ready'}</div>
          <div className="text-xs text-slate-500">{outstanding ?? 'All required setup is complete'}</div>
        </div>
        <div className="rounded-lg border border-slate-200 bg-white px-3 py-2">
          <div className="text-xs text-slate-500">Client workspace</div>
          <div className="text-lg font-semibold text-slate-900">{folder ? 'Connected' : 'Not selected'}</div>
          <div className="truncate text-xs text-slate-500">{folder ?? 'Choose where plans live'}</div>
        </div>
        <div className="rounded-lg border border-slate-200 bg-white px-3 py-2">
          <div className="text-xs text-slate-500">Client materials</div>
          <div className="text-lg font-semibold text-slate-900">
            {stateOf('letterhead').state === 'done' ? 'Ready' : 'Needs setup'}
          </div>
          <div className="text-xs text-slate-500">Branding, adviser, and plan details</div>
        </div>
      </div>

      <nav aria-label="On this page" className="flex flex-wrap gap-3 text-sm">
        <a className="text-emerald-800 hover:underline" href="#firm-identity">
          Identity &amp; access
        </a>
        <a className="text-emerald-800 hover:underline" href="#firm-products">
          Products &amp; advice
        </a>
        <a className="text-emerald-800 hover:underline" href="#firm-operations">
          Operations &amp; connections
        </a>
        <a className="text-emerald-800 hover:underline" href="#firm-client-materials">
          Client materials
        </a>
        <a className="text-emerald-800 hover:underline" href="#firm-defaults">
          New-plan defaults
        </a>
      </nav>

      <CarryNote note={carry.note} onDismiss={carry.dismissNote} />
      {carry.dialog}
      {error && (
        <p role="alert" className="m-0 rounded-md bg-red-50 px-3 py-2 text-sm text-red-800">
          {error}
        </p>
      )}

      <Section id="firm-identity" eyebrow="Foundation" title="Identity & access">
        <SetupCard
          id="folder"
          title="Where your client plans live"
          hint="One folder. The app reads it; it never moves your files."
          state={stateOf('folder').state}
          open={stateOf('folder').state === 'todo'}
        >
          {desktop ? (
            <>
              <p className="m-0">
                Pick the folder you keep client plans in. Each client gets a folder inside it; the app adds a small{' '}
                <code>_Vel</code> folder of its own for your practice’s settings, and touches nothing else.
              </p>
              <p className="m-0 font-mono text-xs break-all" data-testid="setup-folder">
                {folder ?? 'No folder chosen yet.'}
              </p>
              <div className="flex gap-2">
                <button type="button" className={BTN} onClick={() => void choose()}>
                  {folder ? 'Choose a different folder' : 'Choose folder'}
                </button>
                {!folder && home && (
                  <button type="button" className={BTN} disabled={busy} onClick={() => void create()}>
                    {busy ? 'Creating…' : 'Create Vel_Clients'}
                  </button>
                )}
              </div>
            </>
          ) : (
            <>
              <p className="m-0 font-medium">Folder access is available in the Vel desktop app.</p>
              <p className="m-0">
                This browser preview cannot read or create folders on your computer. Open the desktop app to choose an
                existing client-data folder or create <strong>Vel_Clients</strong>.
              </p>
            </>
          )}
          <StartOver note={startOverNote} onStart={() => setConfirmingStartOver(true)} />
        </SetupCard>
        <SetupCard
          id="clients"
          title="Your first clients"
          hint="A folder each, inside the one above."
          state={stateOf('clients').state}
          open={stateOf('clients').state === 'todo'}
        >
          <p className="m-0">{stateOf('clients').detail}</p>
          {folder && (
            <p className="m-0">
              <Link className="text-emerald-800 hover:underline" to="/agency-catalog">
                Client Catalog
              </Link>{' '}
              is where you add one and see what the folder already holds.
            </p>
          )}
        </SetupCard>
      </Section>

      <Section id="firm-products" eyebrow="Advice shelf" title="Products & advice">
        <SetupCard
          id="client-tools"
          title="Tools offered on a client page"
          hint="Untick anything your practice does not advise on: it stops appearing under “Analyze this client”, and its findings stop being raised."
          open={false}
        >
          <div className="flex items-center gap-1">
            <span className="text-xs text-slate-500">About this choice</span>
            <LearnMore title="Tools offered on a client page">
              <p>
                The choice applies to the whole practice and travels with the practice folder, so every adviser working
                in it sees the same tools.
              </p>
              <p>
                Hiding a tool hides its row on the client page, not its screen. Findings that only that tool answers
                stop being raised on the Worklist and in Plan Health. A tool added in a future release shows up ticked
                until the practice unticks it.
              </p>
            </LearnMore>
          </div>
          <ul className="m-0 flex list-none flex-col gap-1 p-0">
            {tools.map((tool) => (
              <li key={tool.id}>
                <label className="flex items-start gap-2">
                  <input
                    type="checkbox"
                    className="mt-1"
                    checked={!hidden.includes(tool.id)}
                    onChange={(e) => void toggleTool(tool.id, e.target.checked)}
                  />
                  <span>
                    <span className="font-medium text-slate-900">{tool.label}</span>
                    <span className="block text-xs text-slate-500">{tool.blurb}</span>
                  </span>
                </label>
              </li>
            ))}
          </ul>
          {tools.every((t) => hidden.includes(t.id)) && (
            <p className="m-0 text-xs text-slate-600">
              With none ticked, the client page says your practice offers none of these rather than showing an empty
              panel.
            </p>
          )}
          {toolsNote && (
            <p role="status" className="m-0 text-xs text-emerald-800">
              {toolsNote}
            </p>
          )}
          <p className="m-0 text-xs text-slate-500">
            A tool turned off also stops the findings only it can answer from appearing on the Worklist or in{' '}
            <Link className="text-emerald-800 hover:underline" to="/plan-health">
              Plan Health
            </Link>
            . Readiness scores do not move: they are worked out from the whole checklist, so the same plan reads the
            same in every practice.
          </p>
        </SetupCard>
        <RateCardsCard firmFolder={firmFolder} />
      </Section>

      <Section id="firm-operations" eyebrow="Practice desk" title="Operations & connections">
        <SetupCard id="practice-admin" title="Running your practice" hint="" open={false}>
          <p className="m-0">
            {isBuiltAddress('/agency-monitoring-settings')
              ? 'The screens you come back to — what monitoring watches, the wording you send, and the evidence of what it has caught.'
              : 'The screens you come back to.'}
          </p>
          <ul className="m-0 flex list-none flex-col gap-1 p-0">
            {OPERATIONS.filter(([, to]) => isBuiltAddress(to)).map(([label, to, line]) => (
              <li key={to}>
                <Link className="font-medium text-emerald-800 hover:underline" to={to}>
                  {label}
                </Link>{' '}
                <span className="text-xs text-slate-500">{line}</span>
              </li>
            ))}
          </ul>
        </SetupCard>
      </Section>
      {confirmingStartOver && (
        <ConfirmModal
          danger
          title="Start this install over?"
          body={
            <>
              <p className="m-0">The app forgets:</p>
              <ul className="m-0 list-disc pl-5">
                <li>the folder choice and the adviser profile held on this computer;</li>
                <li>Preferences, the open plan and the auto-saved working copy.</li>
              </ul>
              <p className="m-0">
                Client folders and plan files in {folder ?? 'your folder'} are not touched, and neither are the
                practice’s settings kept in it. The app closes; when you reopen it, it starts as a new install.
              </p>
            </>
          }
          confirmLabel="Yes, start over"
          onConfirm={() => void startOver()}
          onCancel={() => setConfirmingStartOver(false)}
        />
      )}

      <Section id="firm-client-materials" eyebrow="Client-facing" title="Client materials">
        <ClientMaterialsCard
          firmFolder={firmFolder}
          branding={branding}
          step={stateOf('letterhead')}
          onBrandingChange={setBranding}
        />
      </Section>

      <Section id="firm-defaults" eyebrow="Starting point" title="New-plan defaults">
        <SetupCard
          id="house-view"
          title="Your house view"
          hint="Where a NEW plan starts. Never touches a plan you already have."
          state={stateOf('house-view').state}
          open={houseViewHasNumbers}
        >
          <h3 className="m-0 text-sm font-semibold text-slate-900">House view (firm defaults)</h3>
          <p className="m-0 text-xs text-slate-600">
            A new plan starts from these numbers and choices. Plans you already have are never touched. A blank field
            means the practice has no view on it.
          </p>
          {houseView && (
            <div className="grid max-w-[32rem] gap-2">
              {percent('targetReturn', 'Rate of return', 0, 20)}
              {percent('inflation', 'Inflation', 0, 20)}
              {percent('healthInflation', 'Health-cost inflation', 0, 20)}
              {percent('careInflation', 'Care-cost inflation', 0, 20)}
              {percent('guardrailAdjustmentPct', 'Guardrail adjustment', 5, 30)}
              {SELECTS.map(({ key, label, options }) => (
                <label key={key} className="flex items-center justify-between gap-2">
                  <span>{label}</span>
                  <select
                    className="rounded-md border border-slate-300 px-2 py-1 text-sm"
                    value={
                      key === 'detailLevel' && houseView[key] === 'full' ? 'standard' : String(houseView[key] ?? '')
                    }
                    onChange={(e) => void setDefault({ [key]: e.target.value === '' ? null : e.target.value })}
                  >
                    <option value="">No view</option>
                    {options.map(([value, text]) => (
                      <option key={value} value={value}>
                        {text}
                      </option>
                    ))}
                  </select>
                </label>
              ))}
              <label className="flex items-center justify-between gap-2">
                <span>
                  Planning horizon
                  <span className="block text-xs text-slate-500">
                    Years a new plan projects, counting from retirement.
                  </span>
                </span>
                <input
                  type="number"
                  min={1}
                  max={60}
                  step={1}
                  className="w-24 rounded-md border border-slate-300 px-2 py-1 text-right text-sm"
                  defaultValue={houseView.horizonYears ?? ''}
                  key={`horizon-${houseView.horizonYears ?? ''}`}
                  onBlur={(e) => {
                    const t = e.target.value.trim();
                    const n = Number(t);
                    if (t === '') void setDefault({ horizonYears: null });
                    else if (Number.isInteger(n) && n >= 1 && n <= 60) void setDefault({ horizonYears: n });
                    else e.target.value = String(houseView.horizonYears ?? '');
                  }}
                />
              </label>
            </div>
          )}
          {houseNote && (
            <p role="alert" className="m-0 text-xs text-red-700">
              {houseNote}
            </p>
          )}
        </SetupCard>
      </Section>

      <Section id="firm-coverage" eyebrow="Service boundary" title="Monitoring coverage">
        <SetupCard
          id="connect-roadmap"
          title="What monitoring watches, and what it will watch later"
          hint="What the service covers today, and where it stops."
          open={false}
        >
          <p className="m-0">
            Today monitoring watches the plan files in this practice folder and nothing else: each client’s projection
            against the snapshot they were last shown, the reference tables the plans rest on, review dates and the work
            queue. It reads those files where they lie and makes no request to anyone outside this computer.
          </p>
          <p className="m-0">
            A balance feed — a periodic file of account balances that a separate product delivers into each client’s
            folder — is the next thing it will watch. Read like a plan, it would bring drift in balances to the same
            Worklist through the same tolerances. This build does not read such a file yet.
          </p>
          <p className="m-0">
            Three boundaries hold either way: Vel stores no account credentials or tokens; a practice that does not use
            a feed is unaffected; and reading a file in the practice folder gives the app no new reach.
          </p>
        </SetupCard>
      </Section>
    </div>
  );
}

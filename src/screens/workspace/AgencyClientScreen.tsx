// The client record: one household's folder — whether it is ready for a meeting, its
// plans and documents, its connections, and the adviser's private note, filing facts
// and archiving. It reads the client folder and its client.json; it writes client.json
// through the client store and never writes a plan file itself.
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { Link, useLocation, useNavigate } from 'react-router';
import { logError, logRecovered } from '../../app/diagnostics';
import { usePresenting } from '../../app/presentation';
import { PresentModeToggle } from '../../app/PresentMode';
import { CommonScreenHeader, ConfirmModal, TabStrip } from '../../components';
import type { RankedClientTool } from '../../core/health';
import * as rules from '../../core/practice';
import { describeDataVintage, ensureRefDataFingerprint } from '../../core/refdata';
import { dialog, fs as hostFs, isInHost } from '../../host/host';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { readFirmSettings } from '../../storage/firmDefaults';
import { withNamedRefData } from '../../workers/refData';
import { ChartBody } from '../results/ChartScreen';
import { CHART_TABS, yearsWithinLifespan, type ChartTabId } from '../results/charts';
import type { CashFlowView } from '../results/CashFlowChart';
import { useFindings } from '../results/useFindings';
import { parsePlanFile } from '../../storage/planFile';
import { getForeignLock, identity } from '../../storage/planLock';
import {
  appendAgencyLog,
  archiveClient,
  CATALOG_NEEDS_DESKTOP,
  hostPracticeFs,
  importReturnedPlan,
  listSnapshots,
  messageOf,
  readClientRecord,
  scanClients,
  type CatalogClient,
  type ClientRecord,
  type PracticeFileAccess,
  type SnapshotEntry,
} from '../../storage/practice';
import { isBuiltAddress } from '../practice/built';
import { localDate } from '../practice/catalog';
import { useOpenClientPlan } from '../practice/useOpenClientPlan';
import { MEETING_PACKET_FILE, MEETING_PACKET_TITLE } from '../../reports/MeetingPacket';
import { generateReport } from '../../reports/generate';
import { readReportBranding } from '../../reports/kit/branding';
import type { ReportViewerState } from '../reports/ReportViewerScreen';
import { buildMeetingPacketInput } from './meetingPacket';
import { ConnectedAccountsPanel } from './ConnectedAccountsPanel';
import { CrmPanel } from './CrmPanel';
import { practiceFolderOf, useWorkspaceFolder } from '../practice/workspace';
import {
  chooseClientFolder,
  clientAddress,
  CLIENT_TABS,
  documentSize,
  listClientDocuments,
  meetingReadiness,
  noteFormOf,
  outstandingLine,
  saveClientNote,
  snapshotLine,
  tabSearch,
  type ClientDocument,
  type ClientFolderChoice,
  type ClientTab,
  type NoteForm,
} from './clientRecord';

const PANEL = 'space-y-3 rounded-xl border border-slate-200 bg-white p-4';
const BTN =
  'rounded-md border border-slate-300 bg-white px-2.5 py-1 text-xs text-slate-700 hover:bg-slate-50 disabled:opacity-50';
const H2 = 'm-0 text-base font-semibold text-slate-800';
const STALE_BALANCES = 'R37_ACCOUNT_BALANCES_STALE';

interface Loaded {
  dir: string;
  entry: CatalogClient | null;
  record: ClientRecord | null;
  snapshots: SnapshotEntry[];
  fingerprint: string | null;
}

function Panel({ title, children, id }: { title: string; children: ReactNode; id?: string }) {
  return (
    <section id={id} className={PANEL} aria-label={title}>
      <h2 className={H2}>{title}</h2>
      {children}
    </section>
  );
}

function Link2({ to, children }: { to: string; children: ReactNode }) {
  if (!isBuiltAddress(to)) return <span>{children}</span>;
  return (
    <Link to={to} className="text-sm font-medium text-emerald-800 underline-offset-2 hover:underline">
      {children}
    </Link>
  );
}

function StartClientWork() {
  return (
    <Panel title="Start client work">
      <p className="m-0 text-sm text-slate-600">
        Open an existing household from the catalog, or begin a first interview for a new client.
      </p>
      <div className="flex flex-wrap gap-2">
        {isBuiltAddress('/agency-catalog') && (
          <Link to="/agency-catalog" className="take2-secondary-command">
            Open Client Catalog
          </Link>
        )}
        {isBuiltAddress('/intake') && (
          <Link to="/intake" className="take2-secondary-command">
            Start first interview
          </Link>
        )}
      </div>
    </Panel>
  );
}

const MARK = { ready: '✓', missing: '•', unknown: '?' } as const;

const monthly = (annual: number | undefined) =>
  annual === undefined ? '—' : `$${Math.round(annual / 12).toLocaleString('en-US')}/mo`;

/** Where this year's spending stands against the open plan's guardrails. */
function CurrentPlanCard() {
  const core = useCore();
  const { plan, refData } = usePlanStore();
  const status = useMemo(() => {
    try {
      const named = withNamedRefData(core, { refData: refData as unknown }).refData;
      return rules.paycheckStatus(core, plan, { currentYear }, named);
    } catch (e) {
      logRecovered('agencyClient.paycheck', e);
      return null;
    }
  }, [core, plan, refData]);
  if (!status) return null;
  const to = '/spending-guardrails';
  return (
    <Panel title="Current plan">
      {status.policyName && <p className="m-0 text-sm font-medium text-slate-800">{status.policyName}</p>}
      {status.kind === 'unavailable' && (
        <>
          <p className="m-0 text-sm text-slate-600">{status.reason}</p>
          <Link2 to={to}>Review policy</Link2>
        </>
      )}
      {status.kind === 'otherPolicy' && (
        <>
          <p className="m-0 text-sm text-slate-600">This policy does not use spending guardrails.</p>
          <Link2 to={to}>Compare policies</Link2>
        </>
      )}
      {status.kind === 'guardrails' && (
        <>
          <p className="m-0 text-sm font-medium text-slate-800" data-testid="client-rail-position">
            {status.position === 'below'
              ? 'A spending cut is indicated'
              : status.position === 'above'
                ? 'A spending raise is indicated'
                : 'On track'}
          </p>
          <dl className="m-0 grid grid-cols-3 gap-3 text-sm">
            {(
              [
                ['Planned spending', status.plannedAnnual],
                ['If portfolio falls', status.cutAnnual],
                ['If portfolio rises', status.raisedAnnual],
              ] as const
            ).map(([label, value]) => (
              <div key={label}>
                <dt className="text-xs text-slate-500">{label}</dt>
                <dd className="m-0 font-medium text-slate-900">{monthly(value)}</dd>
              </div>
            ))}
          </dl>
          {status.provisional && (
            <p className="m-0 text-xs text-slate-500">
              Provisional until retirement establishes the initial withdrawal rate.
            </p>
          )}
          <Link2 to={to}>Review guardrails</Link2>
        </>
      )}
    </Panel>
  );
}

/**
 * "Meeting packet": written for the client whose plan is open, so the viewer files it in
 * this client's snapshot (it files every document with the open plan's client).
 */
function MeetingPacketPanel({ loaded, name }: { loaded: Loaded; name: string }) {
  const core = useCore();
  const navigate = useNavigate();
  const { plan, refData, runMonteCarlo } = usePlanStore();
  const [busy, setBusy] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);
  const prepare = async () => {
    setBusy(true);
    setProblem(null);
    try {
      // The rails' shares of simulated histories come from a run of the plan as it is now;
      // a run that fails leaves them out and the packet still goes.
      const simulated = await runMonteCarlo();
      const fs = hostPracticeFs(core);
      const named = withNamedRefData(core, { refData: refData as unknown }).refData as string | undefined;
      const input = await buildMeetingPacketInput(core, {
        clientName: rules.baseName(core, loaded.dir),
        record: loaded.record,
        snapshots: loaded.snapshots,
        plan,
        fs,
        ...(named ? { refData: named } : {}),
        currentYear,
        today: localDate(new Date()),
        guardrailFirings: simulated?.guardrailFirings ?? null,
      });
      const setting = { branding: await readReportBranding(), clientName: input.clientName };
      const blob = await generateReport({ kind: 'meeting-packet', input, setting });
      const state: ReportViewerState = { blob, title: MEETING_PACKET_TITLE, fileName: MEETING_PACKET_FILE };
      navigate('/report-viewer', { state });
    } catch (e) {
      logError('agencyClient.packet', e);
      setProblem('The meeting packet could not be written.');
      setBusy(false);
    }
  };
  return (
    <Panel title="Meeting packet">
      <p className="m-0 text-sm text-slate-600">
        One page for {name}: the question they came with, the agenda, what is still needed from them, what changed since
        the last snapshot and the items marked for the packet. It opens in the report viewer and is filed in this
        client&apos;s snapshot.
      </p>
      <button type="button" className="take2-secondary-command" disabled={busy} onClick={() => void prepare()}>
        {busy ? 'Preparing…' : 'Prepare meeting packet'}
      </button>
      {problem && (
        <p role="alert" className="m-0 text-sm text-red-700">
          {problem}
        </p>
      )}
    </Panel>
  );
}

function Overview({
  loaded,
  name,
  planOpenHere,
  staleBalances,
  documents,
  presenting,
  tools,
}: {
  loaded: Loaded;
  name: string;
  planOpenHere: boolean;
  staleBalances: boolean | null;
  documents: ClientDocument[] | null;
  presenting: boolean;
  tools: RankedClientTool[] | null;
}) {
  const core = useCore();
  const record = loaded.record;
  const text = (k: string) => (typeof record?.[k] === 'string' && (record[k] as string).trim()) || null;
  const rows = meetingReadiness({
    plans: loaded.entry?.plans.length ?? 0,
    prospect: record?.prospect === true,
    staleBalances,
    nextReview: text('nextReview'),
    primaryAgent: text('primaryAgent'),
    snapshots: loaded.snapshots.length,
    documents: documents ? documents.length : null,
  });
  const anchor = useMemo(() => {
    const history = rules.clientWorkListOf<{ anchor: string }>(core, record, 'anchorHistory');
    const key = history.length ? history[history.length - 1].anchor : null;
    return key ? (rules.planningAnchors(core).find((a) => a.key === key) ?? null) : null;
  }, [core, record]);
  return (
    <div className="space-y-4">
      {planOpenHere && <CurrentPlanCard />}
      {!presenting && (
        <Panel title="Ready for a meeting?">
          <ul className="m-0 list-none space-y-1 p-0 text-sm" data-testid="client-readiness">
            {rows.map((r) => (
              <li key={r.label} className="flex gap-2" data-state={r.state}>
                <span
                  aria-hidden
                  className={
                    r.state === 'ready'
                      ? 'w-4 text-emerald-700'
                      : r.state === 'missing'
                        ? 'w-4 text-amber-700'
                        : 'w-4 text-slate-400'
                  }
                >
                  {MARK[r.state]}
                </span>
                <span className="font-medium text-slate-800">{r.label}</span>
                <span className="text-slate-600">{r.text}</span>
              </li>
            ))}
          </ul>
          <p className="m-0 text-xs font-medium text-slate-700">{outstandingLine(rows)}</p>
        </Panel>
      )}
      {planOpenHere && (
        <Panel title="Cash flow charts">
          <div className="flex flex-wrap gap-4 text-sm">
            <Link2 to="/chart?view=cashflow">Cash Flows</Link2>
            <Link2 to="/charts-hub">All charts</Link2>
          </div>
        </Panel>
      )}
      {loaded.entry && anchor && (
        <Panel title="Start here">
          <p className="m-0 text-sm text-slate-700">They came in asking: {anchor.question}</p>
          {!planOpenHere && (
            <p className="m-0 text-sm text-slate-600">
              Open one of {name}’s plans above — these read the plan that is open, not the page you are on.
            </p>
          )}
        </Panel>
      )}
      {loaded.entry && (
        <Panel title="Analyze this client">
          {planOpenHere ? (
            <ul className="m-0 list-none space-y-2 p-0 text-sm">
              <li>
                <Link2 to="/insurance-checkup">Start with the Insurance Checkup →</Link2>
              </li>
              {tools && tools.length === 0 && (
                <li className="text-slate-600">
                  Your practice offers none of these tools. They can be turned back on under{' '}
                  <Link2 to="/agency-setup">Firm &amp; Practice</Link2>.
                </li>
              )}
              {(tools ?? [])
                .filter((t) => isBuiltAddress(t.tool.href))
                .map((t) => (
                  <li key={t.tool.id}>
                    <Link2 to={t.tool.href}>{t.tool.label} →</Link2>
                    {t.answered > 0 && (
                      <span className="ml-2 text-xs text-amber-800">
                        answers {t.answered} open {t.answered === 1 ? 'finding' : 'findings'}
                      </span>
                    )}
                    <span className="block text-xs text-slate-500">{t.tool.blurb}</span>
                  </li>
                ))}
            </ul>
          ) : (
            <p className="m-0 text-sm text-slate-600">
              Open one of {name}’s plans above and these tools will run against it.
            </p>
          )}
        </Panel>
      )}
      {planOpenHere && !presenting && <MeetingPacketPanel loaded={loaded} name={name} />}
      {!presenting && (
        <Panel title="What they have been shown">
          {loaded.snapshots.length === 0 ? (
            <p className="m-0 text-sm text-slate-600">
              Nothing on file yet. A snapshot is taken automatically the first time you generate a document for this
              client.
            </p>
          ) : (
            <ul className="m-0 list-none space-y-1 p-0 text-sm text-slate-700">
              {loaded.snapshots.map((s) => (
                <li key={s.id}>{snapshotLine(s)}</li>
              ))}
            </ul>
          )}
        </Panel>
      )}
    </div>
  );
}

interface PlanRowState {
  error: string | null;
}

function PlansTab({
  loaded,
  name,
  openPath,
  presenting,
  workspace,
  documents,
  onDocuments,
  onReload,
  openPlan,
  rowErrors,
}: {
  loaded: Loaded;
  name: string;
  openPath: string | null;
  presenting: boolean;
  workspace: string;
  documents: ClientDocument[] | null;
  onDocuments: (docs: ClientDocument[]) => void;
  onReload: () => void;
  openPlan: (filePath: string, planName: string, suffix: string, tag: string, then?: string) => Promise<void>;
  rowErrors: Map<string, PlanRowState>;
}) {
  const core = useCore();
  const fs = useMemo(() => hostPracticeFs(core), [core]);
  const [copyNote, setCopyNote] = useState<string | null>(null);
  const [takeBack, setTakeBack] = useState<string | null>(null);
  const [looking, setLooking] = useState(false);
  const plans = loaded.entry?.plans ?? [];

  const copyForClient = async (filePath: string, planName: string) => {
    setCopyNote(null);
    try {
      const plan = parsePlanFile(core, await fs.readText(filePath)).plan;
      const text = `${JSON.stringify(rules.stripForClient(core, plan), null, 2)}\n`;
      const target = await dialog.save({
        title: 'Save a copy for the client',
        defaultPath: rules.clientCopyFileName(core, planName),
        filters: [{ name: 'Retirement Plan', extensions: ['json'] }],
      });
      if (!target) return;
      await hostFs.writeTextFile(target, text);
      setCopyNote(
        `A copy of "${planName}" is ready to send. Your own file is untouched, and the copy carries nothing about your practice.`,
      );
    } catch (e) {
      logRecovered('agencyClient.exportForClient', e);
      setCopyNote(messageOf(e));
    }
  };

  const takeBackPlan = async () => {
    setTakeBack(null);
    try {
      const picked = await dialog.open({
        title: 'Choose the plan the client sent back',
        filters: [{ name: 'Retirement Plan', extensions: ['json'] }],
      });
      const source = Array.isArray(picked) ? picked[0] : picked;
      if (!source) return;
      const result = await importReturnedPlan(core, {
        workspace,
        clientDir: loaded.dir,
        sourcePath: source,
        receivedOn: localDate(new Date()),
        fs,
        parsePlan: (text) => parsePlanFile(core, text).plan,
      });
      if (!result.ok) {
        setTakeBack(result.reason);
        return;
      }
      setTakeBack(
        `Filed as "${rules.baseName(core, result.landedAt)}", beside your own copy rather than over it. Open both to compare what they changed.`,
      );
      onReload();
    } catch (e) {
      logRecovered('agencyClient.importFromClient', e);
      setTakeBack(messageOf(e));
    }
  };

  const look = async () => {
    setLooking(true);
    try {
      onDocuments(await listClientDocuments(fs, loaded.dir));
    } catch (e) {
      logRecovered('agencyClient.documents', e);
      onDocuments([]);
    } finally {
      setLooking(false);
    }
  };

  return (
    <div className="space-y-4">
      <Panel title="Plans">
        {!loaded.entry ? (
          <p className="m-0 text-sm text-slate-600">Reading this client's folder…</p>
        ) : plans.length === 0 ? (
          <div className="space-y-2 text-sm text-slate-600">
            {isBuiltAddress('/intake') ? (
              <>
                <p className="m-0">
                  No plans yet for this household — the interview is the quickest way to a first one.
                </p>
                <p className="m-0">
                  It asks a handful of questions, builds a plan from them, and files it here. You can save part-way
                  through and finish later.
                </p>
              </>
            ) : (
              <p className="m-0">
                No plans yet for this household. A plan saved into this client's folder, or filed into it from the
                Client Catalog, is listed here.
              </p>
            )}
            {isBuiltAddress('/intake') && (
              <Link
                className="take2-secondary-command inline-block"
                to={`/intake?dir=${encodeURIComponent(loaded.dir)}&name=${encodeURIComponent(name)}`}
              >
                Start the interview
              </Link>
            )}
          </div>
        ) : (
          <table className="w-full text-left text-sm" data-testid="client-plans">
            <thead className="text-xs text-slate-500">
              <tr>
                <th className="py-1 pr-3 font-medium">Plan</th>
                <th className="py-1 pr-3 font-medium">People</th>
                <th className="py-1 pr-3 font-medium">Last modified</th>
                <th className="py-1 pr-3 font-medium">Data vintage</th>
                <th className="py-1 font-medium">
                  <span className="sr-only">Actions</span>
                </th>
              </tr>
            </thead>
            <tbody>
              {plans.map((p) => {
                const open = openPath !== null && p.filePath === openPath;
                const rowError = rowErrors.get(p.filePath)?.error ?? null;
                return (
                  <tr key={p.filePath} className="border-t border-slate-100 align-top">
                    <td className="py-2 pr-3">
                      <span className="font-medium text-slate-900">{p.planName}</span>
                      {p.error && <span className="block text-xs text-red-700">{p.error}</span>}
                      {rowError && <span className="block text-xs text-red-700">{rowError}</span>}
                    </td>
                    <td className="py-2 pr-3">{p.individuals.length ? p.individuals.join(', ') : '—'}</td>
                    <td className="py-2 pr-3">
                      {p.lastModifiedMs !== null ? new Date(p.lastModifiedMs).toLocaleDateString() : '—'}
                    </td>
                    <td className="py-2 pr-3 text-xs text-slate-600">
                      {describeDataVintage(core, p.refDataFingerprint, p.lastSavedByAppVersion, loaded.fingerprint)}
                    </td>
                    <td className="py-2">
                      <div className="flex flex-wrap items-center gap-2">
                        {open ? (
                          <>
                            <span className="text-xs font-medium text-emerald-800">Open now</span>
                            {isBuiltAddress('/zazeraz') && (
                              <Link
                                to="/zazeraz"
                                title={`See ${p.planName} on one page`}
                                className="text-xs font-medium text-emerald-800 hover:underline"
                              >
                                ZazEraz
                              </Link>
                            )}
                            <Link to="/agency/meeting" className={BTN}>
                              Prepare meeting
                            </Link>
                          </>
                        ) : (
                          <>
                            <button
                              type="button"
                              className={BTN}
                              disabled={p.error !== null}
                              onClick={() =>
                                void openPlan(p.filePath, p.planName, ' from the client page', 'agencyClient.openPlan')
                              }
                            >
                              Open
                            </button>
                            <button
                              type="button"
                              className={BTN}
                              disabled={p.error !== null}
                              onClick={() =>
                                void openPlan(
                                  p.filePath,
                                  p.planName,
                                  ' for Meeting',
                                  'agencyClient.prepareMeeting',
                                  '/agency/meeting',
                                )
                              }
                            >
                              Prepare meeting
                            </button>
                            {!presenting && (
                              <button
                                type="button"
                                className={BTN}
                                disabled={p.error !== null}
                                onClick={() => void copyForClient(p.filePath, p.planName)}
                              >
                                Copy for the client
                              </button>
                            )}
                          </>
                        )}
                      </div>
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        )}
        {copyNote && (
          <p role="status" className="m-0 text-sm text-slate-700">
            {copyNote}
          </p>
        )}
      </Panel>
      {!presenting && (
        <Panel title="Take back a plan they sent">
          <p className="m-0 text-sm text-slate-600">
            Files it beside your own copy, never over it — a plan coming back has been edited by them, and which parts
            to keep is your call rather than the app's.
          </p>
          <button type="button" className={BTN} onClick={() => void takeBackPlan()}>
            Take back a plan they sent
          </button>
          {takeBack && (
            <p role="status" className="m-0 text-sm text-slate-700">
              {takeBack}
            </p>
          )}
        </Panel>
      )}
      {!presenting && (
        <Panel title="Documents in this client's folder">
          <p className="m-0 text-sm text-slate-600">
            Illustrations, applications, anything you put in their documents folder.
          </p>
          <button type="button" className={BTN} disabled={looking} onClick={() => void look()}>
            {looking ? 'Looking…' : documents ? 'Refresh' : "Show what's there"}
          </button>
          {documents && (
            <>
              <p className="m-0 text-xs text-slate-500">
                The app lists these; it never opens or changes them. Nothing here is read until you ask, and nothing is
                read even then — only names, sizes and dates.
              </p>
              {documents.length === 0 ? (
                <p className="m-0 text-sm text-slate-600">Nothing in this client's documents folder.</p>
              ) : (
                <table className="w-full text-left text-sm" data-testid="client-documents">
                  <thead className="text-xs text-slate-500">
                    <tr>
                      <th className="py-1 pr-3 font-medium">File</th>
                      <th className="py-1 pr-3 font-medium">Size</th>
                      <th className="py-1 font-medium">Modified</th>
                    </tr>
                  </thead>
                  <tbody>
                    {documents.map((d) => (
                      <tr key={d.name} className="border-t border-slate-100">
                        <td className="py-1 pr-3">{d.name}</td>
                        <td className="py-1 pr-3">{documentSize(d.size)}</td>
                        <td className="py-1">
                          {d.modifiedMs !== null ? new Date(d.modifiedMs).toLocaleDateString() : '—'}
                        </td>
                      </tr>
                    ))}
                  </tbody>
                </table>
              )}
            </>
          )}
        </Panel>
      )}
    </div>
  );
}

function ConnectionsTab({
  loaded,
  workspace,
  fs,
  openPath,
  focusConnect,
  onPlansTab,
  openPlan,
  rowErrors,
}: {
  loaded: Loaded;
  workspace: string;
  fs: PracticeFileAccess;
  openPath: string | null;
  focusConnect: boolean;
  onPlansTab: () => void;
  openPlan: (filePath: string, planName: string, suffix: string, tag: string) => Promise<void>;
  rowErrors: Map<string, PlanRowState>;
}) {
  const core = useCore();
  const { plan, updatePlan } = usePlanStore();
  const plans = loaded.entry?.plans ?? [];
  const openHere = openPath !== null && plans.some((p) => p.filePath === openPath);
  const readable = plans.filter((p) => !p.error);
  const accounts = useRef<HTMLElement | null>(null);
  useEffect(() => {
    if (!focusConnect || !openHere) return;
    const t = window.setTimeout(() => accounts.current?.scrollIntoView({ block: 'start' }), 150);
    return () => window.clearTimeout(t);
  }, [focusConnect, openHere]);
  if (!openHere) {
    const one = readable.length === 1 ? readable[0] : null;
    return (
      <Panel title="Connected accounts and CRM">
        <p className="m-0 text-sm text-slate-600">
          {openPath === null
            ? 'No plan is open, so there is nothing to match a connected account against.'
            : 'This client’s plan is not the one currently open, so there is nothing to match a connected account against.'}
        </p>
        {one ? (
          <div>
            <button
              type="button"
              className={BTN}
              onClick={() =>
                void openPlan(one.filePath, one.planName, ' from the connected accounts tab', 'agencyClient.openPlan')
              }
            >
              Open {one.planName}
            </button>
            {rowErrors.get(one.filePath)?.error && (
              <p className="m-0 mt-1 text-xs text-red-700">{rowErrors.get(one.filePath)?.error}</p>
            )}
          </div>
        ) : (
          <p className="m-0 text-sm text-slate-600">
            Open the one you mean on the Plans &amp; files tab and this fills in.{' '}
            <button type="button" className={BTN} onClick={onPlansTab}>
              Plans &amp; files
            </button>
          </p>
        )}
      </Panel>
    );
  }
  return (
    <div className="space-y-4">
      <CrmPanel
        core={core}
        fs={fs}
        clientDir={loaded.dir}
        clientName={rules.baseName(core, loaded.dir)}
        planName={plans.find((p) => p.filePath === openPath)?.planName ?? null}
        planPath={openPath}
        snapshotId={loaded.snapshots[0]?.id ?? null}
      />
      <ConnectedAccountsPanel
        ref={accounts}
        core={core}
        workspace={workspace}
        clientDir={loaded.dir}
        fs={fs}
        plan={plan}
        updatePlan={updatePlan}
      />
    </div>
  );
}

/** The open plan's charts, one view at a time, in their compact practice form. */
function ChartsTab({ planOpenHere }: { planOpenHere: boolean }) {
  const { plan, result } = usePlanStore();
  const findings = useFindings();
  const [tab, setTab] = useState<ChartTabId>('cashflow');
  const [view, setView] = useState<CashFlowView>('sourcing');
  const years = useMemo(() => (result ? yearsWithinLifespan(plan, result.yearResults) : []), [plan, result]);
  if (!planOpenHere || !result)
    return (
      <Panel title="Open this client's plan first">
        <p className="m-0 text-sm text-slate-600">
          The charts are drawn from the plan you have loaded. Open this household’s plan from Plans &amp; files and the
          charts appear here.
        </p>
      </Panel>
    );
  const select = 'mt-1 block rounded-md border border-slate-300 px-2 py-1 text-sm';
  return (
    <Panel title="Plan charts">
      <p className="m-0 text-sm text-slate-600">Choose one view, then open the evidence that supports it.</p>
      <div className="flex flex-wrap items-end gap-4">
        <label className="text-sm font-medium text-slate-800">
          Chart
          <select className={select} value={tab} onChange={(e) => setTab(e.target.value as ChartTabId)}>
            {CHART_TABS.map((t) => (
              <option key={t.id} value={t.id}>
                {t.label}
              </option>
            ))}
          </select>
        </label>
        {tab === 'cashflow' && (
          <>
            <label className="text-sm font-medium text-slate-800">
              Cash-flow evidence
              <select className={select} value={view} onChange={(e) => setView(e.target.value as CashFlowView)}>
                <option value="sourcing">Where the money comes from</option>
                <option value="flows">Portfolio flows</option>
              </select>
            </label>
            <Link2 to="/withdrawal-strategy?tab=spending">Review guardrails</Link2>
          </>
        )}
      </div>
      <div data-testid="client-chart">
        <ChartBody
          tab={tab}
          plan={plan}
          years={years}
          findings={findings}
          onOpenTab={setTab}
          cashFlowView={view}
          onChangeCashFlowView={setView}
          agencyCompact
        />
      </div>
    </Panel>
  );
}

function NotesTab({
  loaded,
  name,
  workspace,
  onSaved,
  onError,
}: {
  loaded: Loaded;
  name: string;
  workspace: string;
  onSaved: () => void;
  onError: (message: string) => void;
}) {
  const core = useCore();
  const navigate = useNavigate();
  const fs = useMemo(() => hostPracticeFs(core), [core]);
  const [form, setForm] = useState<NoteForm>(() => noteFormOf(loaded.record));
  const [saved, setSaved] = useState(false);
  const [saving, setSaving] = useState(false);
  const [archiving, setArchiving] = useState<{ refusal: string | null; busy: boolean } | null>(null);
  useEffect(() => {
    if (!saved) return;
    const t = window.setTimeout(() => setSaved(false), 2000);
    return () => window.clearTimeout(t);
  }, [saved]);

  const set = <K extends keyof NoteForm>(k: K, v: NoteForm[K]) => setForm((f) => ({ ...f, [k]: v }));
  const save = async () => {
    setSaving(true);
    try {
      await saveClientNote(core, fs, workspace, loaded.dir, form);
      setSaved(true);
      onSaved();
    } catch (e) {
      logError('agencyClient.save', e);
      onError(messageOf(e));
    } finally {
      setSaving(false);
    }
  };

  const archive = async () => {
    setArchiving({ refusal: null, busy: true });
    try {
      const result = await archiveClient(core, {
        workspace,
        clientDir: loaded.dir,
        fs,
        foreignLock: (path) => getForeignLock(core, path),
      });
      if (!result.ok) {
        setArchiving({ refusal: result.reason, busy: false });
        return;
      }
      await appendAgencyLog(
        core,
        workspace,
        await identity(),
        rules.practiceLogMessage(core, { kind: 'archived', clientDir: loaded.dir, archivePath: result.landedAt }),
        fs,
      );
      navigate('/agency-catalog');
    } catch (e) {
      logRecovered('agencyClient.archive', e);
      setArchiving({ refusal: 'Could not archive this client. Their folder has not been moved.', busy: false });
    }
  };

  const field = 'mt-1 block w-full rounded-md border border-slate-300 px-2 py-1 text-sm';
  const label = 'block text-sm font-medium text-slate-800';
  return (
    <div className="space-y-4">
      <Panel title="Your private note">
        <p className="m-0 text-xs text-slate-500">
          Never travels inside a plan file — this stays in this client's folder of the practice folder.
        </p>
        <label className={label}>
          Note
          <textarea className={`${field} min-h-24`} value={form.note} onChange={(e) => set('note', e.target.value)} />
        </label>
        <div className="grid gap-3 sm:grid-cols-2">
          <label className={label}>
            Client id / number
            <input
              className={field}
              value={form.externalId}
              placeholder="e.g. 10447"
              onChange={(e) => set('externalId', e.target.value)}
            />
          </label>
          <label className={label}>
            Next review
            <input
              type="date"
              className={field}
              value={form.nextReview}
              onChange={(e) => set('nextReview', e.target.value)}
            />
          </label>
        </div>
        <label className="flex items-start gap-2 text-sm text-slate-800">
          <input type="checkbox" checked={form.inactive} onChange={(e) => set('inactive', e.target.checked)} />
          <span>
            <span className="font-medium">No longer an active client</span>{' '}
            <span className="text-slate-500">
              — marks the row and lets you search “inactive”. Hides nothing from anyone.
            </span>
          </span>
        </label>
        <label className={label}>
          Date of death
          <input
            type="date"
            className={`${field} sm:w-56`}
            value={form.dateOfDeath}
            onChange={(e) => set('dateOfDeath', e.target.value)}
          />
          <span className="mt-1 block text-xs font-normal text-slate-500">
            Recorded here only — the plan’s own survivor settings are not changed by this.
          </span>
        </label>
        <fieldset className="m-0 space-y-2 border-0 p-0">
          <legend className="text-sm font-medium text-slate-800">
            Who looks after them{' '}
            <span className="font-normal text-slate-500">
              — used to filter the catalog and the worklist to your own households. It never hides this client from
              anyone else.
            </span>
          </legend>
          <div className="grid gap-3 sm:grid-cols-3">
            {(
              [
                ['primaryAgent', 'Primary'],
                ['secondaryAgent', 'Secondary'],
                ['thirdAgent', 'Third'],
              ] as const
            ).map(([k, l]) => (
              <label key={k} className={label}>
                {l}
                <input className={field} value={form[k]} onChange={(e) => set(k, e.target.value)} />
              </label>
            ))}
          </div>
        </fieldset>
        <div className="flex items-center gap-3">
          <button type="button" className="take2-primary-command" disabled={saving} onClick={() => void save()}>
            Save
          </button>
          {saved && (
            <span role="status" className="text-sm text-emerald-800">
              Saved.
            </span>
          )}
        </div>
      </Panel>
      <Panel title="Archive this client">
        <p className="m-0 text-sm text-slate-600">
          Moves their whole folder into the Agency Root's archive (<code>_Vel/archive</code>). Nothing is deleted.
        </p>
        <button type="button" className={BTN} onClick={() => setArchiving({ refusal: null, busy: false })}>
          Archive…
        </button>
      </Panel>
      {archiving && (
        <ConfirmModal
          title={`Archive ${name}?`}
          body={
            <div className="space-y-2">
              <p className="m-0">
                Their folder moves whole into <code>_Vel/archive</code> in the Agency Root. Nothing is deleted.
              </p>
              {archiving.refusal && (
                <p role="alert" className="m-0 text-red-800">
                  {archiving.refusal}
                </p>
              )}
            </div>
          }
          confirmLabel="Archive this client"
          onCancel={() => setArchiving(null)}
          onConfirm={() => {
            if (!archiving.busy) void archive();
          }}
        />
      )}
    </div>
  );
}

export default function AgencyClientScreen() {
  const core = useCore();
  const location = useLocation();
  const navigate = useNavigate();
  const presenting = usePresenting();
  const workspace = useWorkspaceFolder();
  const { openDoc, planFindings } = usePlanStore();
  const openPath = openDoc.path ?? null;
  const desktop = isInHost();
  const fs = useMemo(() => hostPracticeFs(core), [core]);
  const address = clientAddress(location.search);
  const { openClientPlan, lockDialog } = useOpenClientPlan();

  const [choice, setChoice] = useState<ClientFolderChoice | null>(null);
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [generation, setGeneration] = useState(0);
  const [documents, setDocuments] = useState<{ dir: string; list: ClientDocument[] } | null>(null);
  const [rowErrors, setRowErrors] = useState<Map<string, PlanRowState>>(new Map());
  const [tools, setTools] = useState<RankedClientTool[] | null>(null);
  const autoOpened = useRef<Set<string>>(new Set());

  useEffect(() => {
    if (!desktop) return;
    let live = true;
    void chooseClientFolder(core, fs, workspace, address.dir, openPath).then((c) => live && setChoice(c));
    return () => {
      live = false;
    };
  }, [core, desktop, fs, workspace, address.dir, openPath]);

  const dir = choice?.kind === 'folder' ? choice.dir : null;
  useEffect(() => {
    if (!dir || !workspace) return;
    let live = true;
    void (async () => {
      try {
        const [scan, read, snapshots] = await Promise.all([
          scanClients(core, workspace, fs, (text) => parsePlanFile(core, text).plan),
          readClientRecord(core, dir, fs),
          listSnapshots(core, dir, fs),
        ]);
        let fingerprint: string | null = null;
        try {
          fingerprint = await ensureRefDataFingerprint(core);
        } catch (e) {
          logRecovered('agencyClient.fingerprint', e);
        }
        if (!live) return;
        const entry = scan.clients.find((c) => c.dirPath !== null && c.dirPath === dir) ?? null;
        setLoaded({ dir, entry, record: read.record, snapshots, fingerprint });
        setFailure(read.error);
      } catch (e) {
        if (!live) return;
        logError('agencyClient.load', e);
        setFailure(messageOf(e));
      }
    })();
    return () => {
      live = false;
    };
  }, [core, fs, dir, workspace, generation]);

  const current = loaded && loaded.dir === dir ? loaded : null;
  const name = current ? (current.entry?.displayName ?? rules.baseName(core, current.dir)) : '';
  const planOpenHere =
    !!current && openPath !== null && rules.clientDirForPlanPath(core, workspace ?? '', openPath) === current.dir;
  const staleBalances = planOpenHere ? planFindings.some((f) => f.code === STALE_BALANCES) : null;

  useEffect(() => {
    if (!planOpenHere || !workspace) return;
    let live = true;
    void readFirmSettings(practiceFolderOf(core, workspace))
      .then((settings) => {
        const ranked = core.fn('rankClientTools', { findings: planFindings, clientTools: settings?.clientTools });
        if (live) setTools(ranked);
      })
      .catch((e: unknown) => logRecovered('agencyClient.clientTools', e));
    return () => {
      live = false;
    };
  }, [core, planOpenHere, planFindings, workspace]);

  const openPlan = useCallback(
    async (filePath: string, planName: string, suffix: string, tag: string, then?: string) => {
      setRowErrors((m) => new Map(m).set(filePath, { error: null }));
      const result = await openClientPlan(filePath, `Open client "${planName}"${suffix}`);
      if (result.ok) {
        if (then) navigate(then);
        return;
      }
      if ('canceled' in result) return;
      logRecovered(tag, new Error(result.error));
      const shown = result.error || (then ? 'The plan could not be opened.' : '');
      setRowErrors((m) => new Map(m).set(filePath, { error: shown }));
    },
    [navigate, openClientPlan],
  );

  // Entering a folder with exactly one readable plan opens it, once per folder, unless a
  // colleague holds it.
  useEffect(() => {
    if (!current?.entry) return;
    const plans = current.entry.plans;
    if (plans.length !== 1 || plans[0].error || plans[0].filePath === openPath) return;
    if (autoOpened.current.has(current.dir)) return;
    autoOpened.current.add(current.dir);
    const only = plans[0];
    void (async () => {
      try {
        if (await getForeignLock(core, only.filePath)) return;
      } catch (e) {
        logRecovered('agencyClient.autoOpenPlan', e);
        return;
      }
      await openPlan(only.filePath, only.planName, ' on entering the room', 'agencyClient.autoOpenPlan');
    })();
  }, [core, current, openPath, openPlan]);

  const chooseTab = (tab: ClientTab) =>
    navigate(
      { pathname: location.pathname, search: tabSearch(location.search, tab), hash: location.hash },
      { replace: true },
    );

  const header = (
    <CommonScreenHeader
      eyebrow={name ? `Book · ${name}` : 'Book'}
      heading="Client record"
      actions={
        presenting ? undefined : (
          <>
            {/* Presentation mode is switched on here and ended from the top bar's "Exit presentation". */}
            {choice?.kind === 'folder' && (
              <PresentModeToggle>
                {({ toggle }) => (
                  <button type="button" className="take2-secondary-command" onClick={toggle}>
                    Start presentation
                  </button>
                )}
              </PresentModeToggle>
            )}
            {isBuiltAddress('/agency-catalog') && (
              <Link to="/agency-catalog" className="take2-secondary-command">
                All clients
              </Link>
            )}
          </>
        )
      }
    />
  );

  let body: ReactNode;
  if (!desktop) body = <Notice text={CATALOG_NEEDS_DESKTOP.replace('The client catalog', 'The client record')} />;
  else if (!choice) body = <Notice text="Reading this client's folder…" />;
  else if (choice.kind === 'refused') body = <Notice text={choice.message} alert />;
  else if (choice.kind === 'none' || !workspace) body = <StartClientWork />;
  else if (!current) body = failure ? <Notice text={failure} alert /> : <Notice text="Reading this client's folder…" />;
  else {
    const docs = documents && documents.dir === current.dir ? documents.list : null;
    body = (
      <div className="space-y-4">
        {failure && <Notice text={failure} alert />}
        <TabStrip
          tabs={CLIENT_TABS.map((t) => ({ id: t.id, label: t.label }))}
          active={address.tab}
          onChange={(id) => chooseTab(id as ClientTab)}
        />
        <div data-testid="client-tab" data-tab={address.tab}>
          {address.tab === 'overview' && (
            <Overview
              loaded={current}
              name={name}
              planOpenHere={planOpenHere}
              staleBalances={staleBalances}
              documents={docs}
              presenting={presenting}
              tools={planOpenHere ? tools : null}
            />
          )}
          {address.tab === 'plans' && (
            <PlansTab
              loaded={current}
              name={name}
              openPath={openPath}
              presenting={presenting}
              workspace={workspace}
              documents={docs}
              onDocuments={(list) => setDocuments({ dir: current.dir, list })}
              onReload={() => setGeneration((g) => g + 1)}
              openPlan={openPlan}
              rowErrors={rowErrors}
            />
          )}
          {address.tab === 'connections' && (
            <ConnectionsTab
              loaded={current}
              workspace={workspace}
              fs={fs}
              openPath={openPath}
              focusConnect={address.focusConnect}
              onPlansTab={() => chooseTab('plans')}
              openPlan={openPlan}
              rowErrors={rowErrors}
            />
          )}
          {address.tab === 'charts' && <ChartsTab planOpenHere={planOpenHere} />}
          {address.tab === 'notes' && (
            <NotesTab
              key={current.dir}
              loaded={current}
              name={name}
              workspace={workspace}
              onSaved={() => setGeneration((g) => g + 1)}
              onError={setFailure}
            />
          )}
        </div>
      </div>
    );
  }
  return (
    <div className={`space-y-4 ${presenting ? 'text-[1.06rem]' : ''}`} data-route="/agency-client">
      {header}
      {body}
      {lockDialog}
    </div>
  );
}

function Notice({ text, alert = false }: { text: string; alert?: boolean }) {
  return (
    <p
      role={alert ? 'alert' : 'status'}
      className={`m-0 rounded-lg border p-4 text-sm ${
        alert ? 'border-red-200 bg-red-50 text-red-900' : 'border-dashed border-slate-300 bg-white text-slate-600'
      }`}
    >
      {text}
    </p>
  );
}

// The Practice Worklist: what is outstanding across the book — reviews come due, clients
// never scheduled, plans running on gaps, openings, prospects, folders without plans,
// loose and unreadable plans and the folder's own problems — then whether a scheduled
// sweep is watching the book, the drift the sweep found since each client was last
// shown their plan (with what the adviser recorded against it) and the plans saved
// under tables that have since moved. It reads the client folders and changes nothing
// in them; it writes only the work queue, a client's next review date when a review is
// booked, and a meeting pin when a movement is added to the client's next meeting. The
// worklist, the sweep and the queue fail independently; the sweep's findings go to the
// practice CRM afterwards when the adviser has allowed it.
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { Link, useLocation, useNavigate } from 'react-router';
import { logError, logRecovered } from '../../app/diagnostics';
import { CommonScreenHeader } from '../../components';
import type { Finding } from '../../core/health';
import type { Plan } from '../../core/generated/plan';
import * as monitoring from '../../core/monitoring';
import * as rules from '../../core/practice';
import type {
  PlanFindings,
  PlanFindingsRow,
  PlanSweepResult,
  QueueEntry,
  SweepPartition,
  SweepSignal,
  WorkQueue,
  Worklist,
} from '../../core/practice';
import { ensureRefDataFingerprint, shortFingerprint } from '../../core/refdata';
import { isInHost } from '../../host/host';
import { useCore } from '../../state/core';
import { readHiddenClientTools } from '../../state/firmClientTools';
import { usePlanStore } from '../../state/PlanProvider';
import { agentDisplayName } from '../../storage/agentProfile';
import { readFirmSettings } from '../../storage/firmDefaults';
import { parsePlanFile } from '../../storage/planFile';
import {
  checkAgencyStructure,
  hostPracticeFs,
  messageOf,
  readQueueFile,
  scanClients,
  writeClientRecord,
  writeQueueChange,
  type CatalogClient,
} from '../../storage/practice';
import { writePinForClient } from '../../storage/practice/meeting';
import { sweepBook } from '../../storage/practice/bookSweep';
import { publishBookSweepFindings } from '../../crm/findingPublication';
import { isBuiltAddress } from './built';
import { scanTime } from './catalog';
import { QueueControls, type QueueChoice } from './QueueControls';
import { useOpenClientPlan } from './useOpenClientPlan';
import { useWorkspaceFolder } from './workspace';
import {
  agentFilterKeeps,
  agentsOf,
  driftChip,
  driftPinInput,
  noBaselineLine,
  overdueText,
  plural,
  readStrategyPref,
  snoozedLine,
  STATUS_FILTERS,
  statusFilterKeeps,
  structureInput,
  thresholdsLine,
  utcDate,
  worklistClients,
  writeStrategyPref,
  type AgentFilter,
  type StatusFilter,
} from './worklist';
import { readResultsText, WorklistStatusPanel } from './WorklistStatusPanel';

const PANEL = 'rounded-lg border border-slate-200 bg-white p-4';

interface Loaded {
  worklist: Worklist;
  hasWork: boolean;
  clients: CatalogClient[];
  updatedAt: Date;
}

interface SweepState {
  running: boolean;
  done: number;
  total: number;
  error: string | null;
  partition: SweepPartition | null;
  results: PlanSweepResult[];
  simulated: number;
}

const NO_SWEEP: SweepState = {
  running: false,
  done: 0,
  total: 0,
  error: null,
  partition: null,
  results: [],
  simulated: 0,
};

function Section({
  title,
  anchor,
  trainingId,
  count,
  empty,
  hide,
  children,
}: {
  title: string;
  anchor?: string;
  trainingId?: string;
  count: number;
  empty: string;
  hide: boolean;
  children: ReactNode;
}) {
  if (hide && count === 0) return null;
  return (
    <section id={anchor} className={PANEL} data-training-id={trainingId} aria-label={title}>
      <div className="flex items-baseline justify-between gap-2">
        <h2 className="text-sm font-semibold text-slate-900">{title}</h2>
        {count > 0 && <span className="text-xs text-slate-500">{plural(count, 'item', 'items')}</span>}
      </div>
      {count === 0 ? (
        <p className="mt-1 text-xs text-slate-500">{empty}</p>
      ) : (
        <ul className="mt-2 divide-y divide-slate-100">{children}</ul>
      )}
    </section>
  );
}

function ClientName({ name, dir }: { name: string; dir: string | null }) {
  if (dir && isBuiltAddress('/agency-client'))
    return (
      <Link className="font-medium text-slate-900 hover:underline" to={`/agency-client?dir=${encodeURIComponent(dir)}`}>
        {name}
      </Link>
    );
  return <span className="font-medium text-slate-900">{name}</span>;
}

function FindingsRow({ row, findings }: { row: PlanFindingsRow; findings: Finding[] }) {
  return (
    <li className="py-2 text-sm">
      <ClientName name={row.clientName} dir={row.clientDir} /> — {row.planName}
      <ul className="mt-1 list-disc pl-5 text-xs text-slate-700">
        {findings.map((f) => (
          <li key={f.code}>{f.title}</li>
        ))}
      </ul>
    </li>
  );
}

export default function AgencyPracticeScreen() {
  const core = useCore();
  const navigate = useNavigate();
  const location = useLocation();
  const { refData } = usePlanStore();
  const desktop = isInHost();
  const folder = useWorkspaceFolder();
  const fs = useMemo(() => hostPracticeFs(core), [core]);
  const { openClientPlan, lockDialog } = useOpenClientPlan();
  const demo = folder !== null && rules.isExampleWorkspace(core, folder);

  const [loading, setLoading] = useState(false);
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [queue, setQueue] = useState<WorkQueue | null>(null);
  const [queueError, setQueueError] = useState<string | null>(null);
  const [actionError, setActionError] = useState<string | null>(null);
  const [sweep, setSweep] = useState<SweepState>(NO_SWEEP);
  const [crmLine, setCrmLine] = useState<string | null>(null);
  // Drift rows added to a client's next meeting during this visit.
  const [pinned, setPinned] = useState<Set<string>>(new Set());
  const [fingerprint, setFingerprint] = useState<string | null>(null);
  const [firm, setFirm] = useState<Record<string, unknown> | null>(null);
  const [resultsText, setResultsText] = useState<string | null | undefined>(undefined);
  const [onlyItems, setOnlyItems] = useState(false);
  const [strategyShown, setStrategyShown] = useState(readStrategyPref);
  const [agentFilter, setAgentFilter] = useState<AgentFilter>({ kind: 'everyone' });
  const [statusFilter, setStatusFilter] = useState<StatusFilter>('attention');
  const [folded, setFolded] = useState<Set<string>>(new Set());
  const seq = useRef(0);

  const load = useCallback(async () => {
    if (!folder || !desktop || demo) return;
    const mine = ++seq.current;
    const isCurrent = () => mine === seq.current;
    setLoading(true);
    setLoadError(null);
    setSweep(NO_SWEEP);
    setCrmLine(null);
    const today = utcDate(new Date());
    const plans = new Map<string, Plan>();
    let clients: CatalogClient[] = [];
    let current: string | null = null;
    let settings: Record<string, unknown> | null = null;
    try {
      clients = (await scanClients(core, folder, fs, (text) => parsePlanFile(core, text).plan)).clients;
      const structure = await checkAgencyStructure(core, clients, fs);
      try {
        current = await ensureRefDataFingerprint(core);
      } catch (e) {
        logRecovered('agencyPractice.fingerprint', e);
      }
      settings = await readFirmSettings(folder);
      const hidden = await readHiddenClientTools(core);
      const findings: PlanFindings = { unanswered: {}, strategy: {}, openings: {}, unreadable: {} };
      for (const client of clients) {
        if (client.unfiled) continue;
        for (const p of client.plans) {
          if (p.error) {
            findings.unreadable[p.filePath] = p.error;
            continue;
          }
          try {
            const plan = parsePlanFile(core, await fs.readText(p.filePath)).plan;
            plans.set(p.filePath, plan);
            const c = monitoring.worklistPlanFindings(core, { plan, refData, today, hiddenClientTools: hidden });
            findings.unanswered[p.filePath] = c.unanswered;
            findings.strategy[p.filePath] = c.strategy;
            findings.openings[p.filePath] = c.openings;
          } catch (e) {
            logRecovered('agencyPractice.readPlan', e);
            findings.unreadable[p.filePath] = messageOf(e);
          }
        }
      }
      const read = await readQueueFile(core, folder, fs);
      const built = monitoring.buildWorklist(core, {
        workspace: folder,
        clients: worklistClients(clients),
        structure: structureInput(structure),
        today,
        findings,
        currentRefDataFingerprint: current,
      });
      if (!isCurrent()) return;
      setQueue(read.queue);
      setQueueError(read.error);
      setFingerprint(current);
      setFirm(settings);
      setLoaded({ ...built, clients, updatedAt: new Date() });
    } catch (e) {
      if (!isCurrent()) return;
      logError('agencyPractice.load', e);
      setLoadError(messageOf(e));
    } finally {
      if (isCurrent()) setLoading(false);
    }
    setResultsText(await readResultsText(fs, folder));
    if (!isCurrent() || clients.length === 0) return;

    // The sweep, in the background: each plan against its client's latest snapshot.
    try {
      const swept = await sweepBook(
        core,
        {
          workspace: folder,
          clients,
          fs,
          planAt: async (path) => plans.get(path) ?? null,
          refData,
          fingerprint: current,
          firmTolerances: settings?.sweepTolerances,
          sweptAt: new Date().toISOString(),
          tag: 'agencyPractice',
          onStart: (total) => setSweep({ ...NO_SWEEP, running: true, total }),
        },
        { isCurrent, onProgress: (done, total) => setSweep((s) => ({ ...s, done, total })) },
      );
      if (!swept || !isCurrent()) return;
      const partition = monitoring.partitionSweep(core, swept.results);
      // When no plan could be swept the error stands, with the connected-account rows beside it.
      setSweep({
        running: false,
        done: swept.total,
        total: swept.total,
        error: swept.error,
        partition,
        results: swept.results,
        simulated: swept.simulated,
      });
      // The findings go to the practice CRM when the adviser allowed it, the connected-account
      // rows among them even when no plan could be swept; never blocks the screen.
      publishBookSweepFindings(core, swept).then(
        (line) => {
          if (isCurrent()) setCrmLine(line);
        },
        (e: unknown) => logRecovered('agencyPractice.crmPublish', e),
      );
    } catch (e) {
      if (!isCurrent()) return;
      logRecovered('agencyPractice.sweep', e);
      setSweep({ ...NO_SWEEP, error: messageOf(e) });
    }
  }, [core, demo, desktop, folder, fs, refData]);

  useEffect(() => {
    const start = window.setTimeout(() => void load(), 0);
    const counter = seq;
    return () => {
      window.clearTimeout(start);
      // A load still running for the folder left behind draws nothing.
      counter.current++;
    };
  }, [load]);

  useEffect(() => {
    if (!loaded || !location.hash) return;
    document.getElementById(decodeURIComponent(location.hash.slice(1)))?.scrollIntoView();
  }, [loaded, location.hash]);

  const today = utcDate(new Date());

  const record = async (key: string, clientDir: string | null, evidence: string | null, choice: QueueChoice) => {
    if (!folder || !queue) return;
    setActionError(null);
    const previous = queue;
    const next =
      choice.action === 'undo'
        ? monitoring.recordQueueAction(core, queue, key, null)
        : monitoring.recordQueueAction(core, queue, key, {
            action: choice.action,
            at: today,
            evidence,
            snoozedUntil: choice.action === 'snoozed' ? (choice.date ?? null) : null,
            appointment: choice.action === 'scheduled' ? (choice.date ?? null) : null,
          });
    setQueue(next);
    try {
      const entry: QueueEntry | null = next.entries[key] ?? null;
      const merged = await writeQueueChange(core, folder, fs, { readError: queueError, key, entry });
      setQueue(merged);
      if (choice.action === 'scheduled' && choice.date && clientDir)
        await writeClientRecord(core, clientDir, { nextReview: choice.date }, fs);
    } catch (e) {
      setQueue(previous);
      logRecovered('agencyPractice.queueSave', e);
      setActionError(messageOf(e));
    }
  };

  const queueControls = (key: string | null, clientDir: string | null, evidence: string | null) => {
    if (!key || !queue) return null;
    const { state } = monitoring.queueState(core, queue.entries[key] ?? null, evidence, today);
    return <QueueControls state={state} disabled={false} onChoose={(c) => void record(key, clientDir, evidence, c)} />;
  };

  // The drift panel's cards, after the agent and status filters.
  const agentsByDir = useMemo(() => {
    const m = new Map<string | null, string[]>();
    for (const c of loaded?.clients ?? []) m.set(c.dirPath ?? c.plans[0]?.filePath ?? null, agentsOf(c));
    return m;
  }, [loaded]);
  const anyAgent = [...agentsByDir.values()].some((a) => a.length > 0);
  const agentNames = [...new Set([...agentsByDir.values()].flat())].sort((a, b) => a.localeCompare(b));

  const drift = (() => {
    const partition = sweep.partition;
    if (!partition || !queue) return { cards: [], snoozed: 0 };
    let snoozed = 0;
    const cards: {
      plan: PlanSweepResult;
      rows: { row: SweepSignal; key: string | null; evidence: string }[];
    }[] = [];
    for (const plan of partition.plans) {
      const agents = agentsByDir.get(plan.clientDir ?? plan.planPath) ?? [];
      const keep = agentFilterKeeps(agentFilter, agents);
      const rows: { row: SweepSignal; key: string | null; evidence: string }[] = [];
      for (const row of plan.rows) {
        if (!row.overTolerance) continue;
        const id = (plan.clientId ?? '').trim();
        const key = id ? monitoring.queueKey(core, id, plan.planPath, row.signal) : null;
        const evidence = monitoring.evidenceOf(core, row);
        const state = key
          ? monitoring.queueState(core, queue.entries[key] ?? null, evidence, today).state.kind
          : 'open';
        if (key && state === 'snoozed') snoozed++;
        if (keep && statusFilterKeeps(statusFilter, state)) rows.push({ row, key, evidence });
      }
      if (rows.length > 0) cards.push({ plan, rows });
    }
    return { cards, snoozed };
  })();

  const addToMeeting = async (plan: PlanSweepResult, row: SweepSignal, pinKey: string) => {
    if (!plan.clientDir) return;
    setActionError(null);
    const ok = await writePinForClient(core, folder, plan.clientDir, driftPinInput(row), fs, agentDisplayName());
    if (ok) setPinned((p) => new Set(p).add(pinKey));
    else
      setActionError(
        `Could not add this to ${plan.clientName}’s next meeting: the client’s details file could not be written.`,
      );
  };

  const prepare = async (plan: PlanSweepResult) => {
    const result = await openClientPlan(plan.planPath, `Open client "${plan.planName}" for Meeting`);
    if (result.ok) navigate('/agency/meeting');
    else if (!('canceled' in result)) {
      logRecovered('agencyPractice.prepareMeeting', new Error(result.error));
      setActionError(`Could not open ${plan.planName}: ${result.error || 'the plan could not be opened.'}`);
    }
  };

  const header = (
    <CommonScreenHeader
      eyebrow="Practice"
      heading="Practice Worklist"
      summary="What is outstanding across your book: reviews due, gaps in plans, openings, and what moved since each client was last shown their plan."
    />
  );

  if (folder && !desktop)
    return (
      <div className="take2-workspace-screen flex flex-col gap-4 p-4" data-route="/agency-practice">
        {header}
        <p className={`${PANEL} text-sm text-slate-600`}>
          The Practice Worklist needs the desktop app — a browser cannot read a folder on your computer.
        </p>
      </div>
    );
  if (!folder)
    return (
      <div className="take2-workspace-screen flex flex-col gap-4 p-4" data-route="/agency-practice">
        {header}
        <section className={PANEL}>
          <h2 className="text-sm font-semibold text-slate-900">No client folder chosen yet</h2>
          <p className="mt-1 text-sm text-slate-600">
            Choose the folder that contains your client plans before reviewing practice work.
          </p>
          <Link className="mt-2 inline-block text-sm font-medium text-emerald-800 hover:underline" to="/agency-catalog">
            Choose client folder
          </Link>
        </section>
      </div>
    );
  if (demo)
    return (
      <div className="take2-workspace-screen flex flex-col gap-4 p-4" data-route="/agency-practice">
        {header}
        <section className={PANEL}>
          <h2 className="text-sm font-semibold text-slate-900">These are the example clients</h2>
          <p className="mt-1 text-sm text-slate-600">
            The catalog is pointed at the training folder, so there is no practice to report on. Return to your own
            clients to see this.
          </p>
        </section>
      </div>
    );

  const w = loaded?.worklist ?? null;
  const openings = w ? monitoring.mergeOpenings(core, w.openings, sweep.results) : [];
  const tolerances = monitoring.resolveTolerances(core, firm?.sweepTolerances ?? null, null);
  const hide = onlyItems;
  const incomplete = (w?.incomplete ?? [])
    .map((row) => ({
      row,
      findings: strategyShown
        ? row.findings.filter(
            (f) =>
              !w!.strategyOpen.some((s) => s.planPath === row.planPath && s.findings.some((x) => x.code === f.code)),
          )
        : row.findings,
    }))
    .filter((r) => r.findings.length > 0);
  const driftEmpty = !sweep.running && !sweep.error && drift.cards.length === 0;

  return (
    <div className="take2-workspace-screen flex flex-col gap-4 p-4" data-route="/agency-practice">
      {header}
      {lockDialog}
      {queueError && (
        <p className="rounded-md border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-900" role="alert">
          {queueError} Nothing you record now will be saved until this is resolved.
        </p>
      )}
      {actionError && (
        <p className="rounded-md border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-900" role="alert">
          {actionError}
        </p>
      )}
      {loading && !loaded && <p className="text-sm text-slate-600">Reading your client folders…</p>}
      {loadError && (
        <p className="rounded-md border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-900" role="alert">
          {loadError}
        </p>
      )}
      {w && loaded && (
        <div className="flex flex-wrap items-center gap-3 text-sm text-slate-700" data-testid="worklist-toolbar">
          <span>
            {plural(w.clientsExamined, 'client', 'clients')} checked on {w.today}.
            {loaded.hasWork ? ' Action items are grouped below.' : ' Nothing needs attention.'}
          </span>
          <span className="text-xs text-slate-500">Updated {scanTime(loaded.updatedAt)}</span>
          <select
            aria-label="Sections shown"
            className="rounded-md border border-slate-300 px-2 py-1 text-xs"
            value={onlyItems ? 'items' : 'all'}
            onChange={(e) => setOnlyItems(e.target.value === 'items')}
          >
            <option value="all">All sections</option>
            <option value="items">With items only</option>
          </select>
          <label
            className="flex items-center gap-1 text-xs"
            data-training-id="training-agency-practice-strategy-toggle"
          >
            <input
              type="checkbox"
              checked={strategyShown}
              onChange={(e) => {
                setStrategyShown(e.target.checked);
                writeStrategyPref(e.target.checked);
              }}
            />
            Show open strategy decisions
          </label>
        </div>
      )}
      {w && (
        <>
          <Section
            title="Reviews that have come due"
            anchor="reviews-due"
            trainingId="training-agency-practice-overdue"
            count={w.overdue.length}
            empty="No review dates have passed."
            hide={hide}
          >
            {w.overdue.map((r) => (
              <li key={r.clientId} className="flex flex-wrap items-center gap-3 py-2 text-sm">
                <ClientName name={r.clientName} dir={r.clientDir} />
                <span className="text-xs text-slate-600">Review date {r.nextReview}</span>
                <span className="text-xs font-medium text-amber-800">{overdueText(r.daysOverdue)}</span>
                {queueControls(
                  r.clientId.trim() ? monitoring.queueKey(core, r.clientId, null, 'REVIEW_DUE') : null,
                  r.clientDir,
                  `review due:${r.nextReview}`,
                )}
              </li>
            ))}
          </Section>
          <Section
            title="No review date set"
            count={w.neverScheduled.length}
            empty="Every client has a review date."
            hide={hide}
          >
            {w.neverScheduled.map((r) => (
              <li key={r.clientId} className="flex items-center gap-3 py-2 text-sm">
                <ClientName name={r.clientName} dir={r.clientDir} />
                <span className="text-xs text-slate-600">Schedule review</span>
              </li>
            ))}
          </Section>
          {strategyShown && (
            <Section
              title="Open strategy decisions"
              trainingId="training-agency-practice-strategy"
              count={w.strategyOpen.length}
              empty="No household has an open strategy decision."
              hide={hide}
            >
              {w.strategyOpen.map((r) => (
                <FindingsRow key={r.planPath} row={r} findings={r.findings} />
              ))}
            </Section>
          )}
          <Section
            title="Plans running on gaps"
            anchor="plan-gaps"
            trainingId="training-agency-practice-incomplete"
            count={incomplete.length}
            empty="No plan is missing an answer the app asked for."
            hide={hide}
          >
            {incomplete.map((r) => (
              <FindingsRow key={r.row.planPath} row={r.row} findings={r.findings} />
            ))}
          </Section>
          <Section
            title="Openings"
            anchor="planning-openings"
            trainingId="training-agency-practice-openings"
            count={openings.length}
            empty="No plan is showing an opening."
            hide={hide}
          >
            {openings.map((r) => (
              <FindingsRow key={r.planPath} row={r} findings={r.findings} />
            ))}
          </Section>
          <Section
            title="Prospects — taken on, not yet modeled"
            count={w.prospects.length}
            empty="No prospects in the book right now."
            hide={hide}
          >
            {w.prospects.map((r) => (
              <li key={r.clientDir ?? r.clientName} className="py-2 text-sm">
                <ClientName name={r.clientName} dir={r.clientDir} />
                {r.anchor && (
                  <span className="text-xs text-slate-600">
                    {' '}
                    — asked: {rules.planningAnchors(core).find((a) => a.key === r.anchor)?.label ?? r.anchor}
                  </span>
                )}
              </li>
            ))}
          </Section>
          <Section
            title="Clients with no plan yet"
            count={w.noPlan.length}
            empty="Every client has at least one plan."
            hide={hide}
          >
            {w.noPlan.map((r) => (
              <li key={r.clientDir ?? r.clientName} className="py-2 text-sm">
                <ClientName name={r.clientName} dir={r.clientDir} />
                {r.neverSetUp && <span className="text-xs text-slate-600"> — not set up in the app yet</span>}
              </li>
            ))}
          </Section>
          <Section
            title="Plans not filed under a client"
            count={w.unfiled.length}
            empty="Every plan is filed under a client."
            hide={hide}
          >
            {w.unfiled.map((r) => (
              <li key={r.planPath} className="py-2 text-sm">
                <span className="font-medium text-slate-900">{r.planName}</span>{' '}
                <span className="text-xs text-slate-500">{r.planPath}</span>
              </li>
            ))}
          </Section>
          <Section
            title="Plans that could not be read"
            count={w.notAssessed.length}
            empty="Every plan could be read."
            hide={hide}
          >
            {w.notAssessed.map((r) => (
              <li key={r.planPath} className="py-2 text-sm">
                <ClientName name={r.clientName} dir={r.clientDir} /> — {r.planName}
                <div className="text-xs text-slate-600">{r.reason}</div>
              </li>
            ))}
          </Section>
          <Section
            title="The folder itself"
            count={w.structure.length}
            empty="Nothing unexpected in the Agency Root."
            hide={hide}
          >
            {w.structure.map((r) => (
              <li key={`${r.kind}:${r.clientDir}:${r.name}`} className="py-2 text-sm">
                <span className="font-medium text-slate-900">{r.name}</span>
                <span className="text-xs text-slate-600"> — {r.detail}</span>
              </li>
            ))}
          </Section>
        </>
      )}
      {resultsText !== undefined && (
        <WorklistStatusPanel
          core={core}
          folder={folder}
          resultsText={resultsText}
          cadence={(firm?.sweepCadence as unknown) ?? null}
          fingerprint={fingerprint}
        />
      )}
      {resultsText === null && (
        <p className="text-xs text-slate-600" data-training-id="training-agency-practice-scheduled-run">
          The drift below was worked out just now, in this window. A scheduled run is optional — it is what keeps the
          book checked while the app is closed.
        </p>
      )}
      {!(hide && driftEmpty) && (
        <section
          id="plan-drift"
          className={PANEL}
          data-training-id="training-agency-practice-drift"
          aria-label="What moved since these clients were last shown"
        >
          <div className="flex flex-wrap items-center justify-between gap-2">
            <h2 className="text-sm font-semibold text-slate-900">What moved since these clients were last shown</h2>
            <div className="flex flex-wrap items-center gap-2 text-xs">
              {anyAgent && (
                <select
                  aria-label="Agent of contact"
                  className="rounded-md border border-slate-300 px-2 py-1"
                  value={agentFilter.kind === 'agent' ? `a:${agentFilter.name}` : agentFilter.kind}
                  onChange={(e) => {
                    const v = e.target.value;
                    setAgentFilter(
                      v === 'everyone' || v === 'nobody' ? { kind: v } : { kind: 'agent', name: v.slice(2) },
                    );
                  }}
                >
                  <option value="everyone">Everyone’s clients</option>
                  {agentNames.map((a) => (
                    <option key={a} value={`a:${a}`}>
                      {a}
                    </option>
                  ))}
                  <option value="nobody">Nobody assigned</option>
                </select>
              )}
              <select
                aria-label="Status"
                className="rounded-md border border-slate-300 px-2 py-1"
                value={statusFilter}
                onChange={(e) => setStatusFilter(e.target.value as StatusFilter)}
              >
                {STATUS_FILTERS.map((f) => (
                  <option key={f.value} value={f.value}>
                    {f.label}
                  </option>
                ))}
              </select>
            </div>
          </div>
          {crmLine && (
            <p className="mt-2 text-xs text-slate-700" role="status" data-testid="crm-publish-line">
              {crmLine}
            </p>
          )}
          <div className="mt-2 space-y-3">
            {sweep.error && (
              <p className="text-sm text-red-900" role="alert">
                The sweep could not finish, so nothing here should be read as “no drift”: {sweep.error}
              </p>
            )}
            {sweep.running || (!sweep.partition && !sweep.error && loading) ? (
              <p className="text-sm text-slate-600" aria-live="polite">
                Re-checking every plan against today’s tables…
                {sweep.total > 0 && ` ${sweep.done} of ${sweep.total}`}
              </p>
            ) : drift.cards.length === 0 ? (
              !sweep.error && (
                <p className="text-sm text-slate-600">Nothing has moved beyond the thresholds in force.</p>
              )
            ) : (
              // Cards stand beside a sweep error too: connected-account rows do not depend on the plans' sweep.
              drift.cards.map(({ plan, rows }) => {
                const open = !folded.has(plan.planPath);
                return (
                  <article
                    key={plan.planPath}
                    className="rounded-md border border-slate-200 p-3"
                    data-testid="drift-card"
                    aria-label={`${plan.clientName} — ${plan.planName}`}
                  >
                    <div className="flex flex-wrap items-center gap-2">
                      <button
                        type="button"
                        className="text-left text-sm font-semibold text-slate-900"
                        aria-expanded={open}
                        onClick={() =>
                          setFolded((f) => {
                            const next = new Set(f);
                            if (open) next.add(plan.planPath);
                            else next.delete(plan.planPath);
                            return next;
                          })
                        }
                      >
                        {open ? '▾' : '▸'} {plan.clientName} — {plan.planName}
                      </button>
                      <span className="text-xs text-slate-500">{rows.length} to review</span>
                      {plan.clientDir && rows.some(({ row }) => row.signal.startsWith('CONNECT_')) && (
                        <Link
                          className="text-xs font-medium text-emerald-800 hover:underline"
                          to={`/agency-client?dir=${encodeURIComponent(plan.clientDir)}&focus=connect`}
                        >
                          Connected accounts
                        </Link>
                      )}
                      {isBuiltAddress('/agency/meeting') && (
                        <button
                          type="button"
                          className="text-xs font-medium text-emerald-800 hover:underline"
                          onClick={() => void prepare(plan)}
                        >
                          Prepare meeting
                        </button>
                      )}
                    </div>
                    {open && (
                      <ul className="mt-2 space-y-2">
                        {rows.map(({ row, key, evidence }) => {
                          const chip = driftChip(row.signal);
                          const pinKey = `${plan.planPath}\u0000${row.signal}\u0000${row.headline}`;
                          return (
                            <li key={`${row.signal}:${row.headline}`} className="text-sm" data-testid="drift-row">
                              <div className="flex flex-wrap items-center gap-2">
                                <span
                                  className={`rounded px-1.5 py-0.5 text-xs font-medium ${chip.className}`}
                                  data-testid="drift-chip"
                                >
                                  {chip.label}
                                </span>
                                {plan.clientDir &&
                                  (pinned.has(pinKey) ? (
                                    <span className="text-xs text-emerald-800">Added ✓</span>
                                  ) : (
                                    <button
                                      type="button"
                                      className="text-xs font-medium text-emerald-800 hover:underline"
                                      onClick={() => void addToMeeting(plan, row, pinKey)}
                                    >
                                      Add to meeting
                                    </button>
                                  ))}
                                {queueControls(key, plan.clientDir, evidence)}
                              </div>
                              <div className="mt-1 text-slate-900">{row.headline}</div>
                              {row.detail && <div className="text-xs text-slate-600">{row.detail}</div>}
                            </li>
                          );
                        })}
                      </ul>
                    )}
                  </article>
                );
              })
            )}
            {sweep.partition && !sweep.running && (
              <div className="space-y-1 text-xs text-slate-600">
                {drift.snoozed > 0 && <p>{snoozedLine(drift.snoozed)}</p>}
                {!sweep.error && sweep.partition.noBaselinePlans.length > 0 && (
                  <p>{noBaselineLine(sweep.partition.noBaselinePlans.length)}</p>
                )}
                {!sweep.error && <p>{thresholdsLine(tolerances.descriptions, sweep.partition.smallMovementCount)}</p>}
                {!sweep.error && (
                  <p>
                    Re-projected {sweep.simulated} of {sweep.total} plans; the rest were unchanged since the last sweep.
                  </p>
                )}
              </div>
            )}
          </div>
        </section>
      )}
      {w && (
        <section className={PANEL} aria-label="Plans saved under superseded tables">
          <h2 className="text-sm font-semibold text-slate-900">Plans saved under superseded tables</h2>
          {!w.staleData.available ? (
            <p className="mt-1 text-xs text-slate-600">{w.staleData.reason}</p>
          ) : (w.staleData.rows ?? []).length === 0 ? (
            <p className="mt-1 text-xs text-slate-600">
              Every plan that records its data vintage was last saved under the tables in force now. Plans saved before
              the app recorded this are not listed — an absent stamp is not evidence that anything has gone stale.
            </p>
          ) : (
            <>
              <p className="mt-1 text-xs text-slate-600">
                These were last saved under tax, Medicare or Social Security tables that have since moved. Nothing in
                them is wrong — a plan recomputes when it opens — but what the client was shown is not what they would
                be shown today.
              </p>
              <ul className="mt-2 text-sm">
                {w.staleData.rows!.map((r) => (
                  <li key={r.planPath}>
                    <ClientName name={r.clientName} dir={r.clientDir} /> — {r.planName} (saved under{' '}
                    {shortFingerprint(core, r.savedUnder)}, now {shortFingerprint(core, r.currentlyInForce)})
                  </li>
                ))}
              </ul>
            </>
          )}
        </section>
      )}
    </div>
  );
}

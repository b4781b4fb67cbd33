// Client Outreach: a message about what has moved, for the households still waiting on
// one, and the follow-up appointment for the adviser's own calendar. The app writes the
// message and never sends it — a draft goes to the adviser's mail program through a
// mail link or onto the clipboard — and it holds no client's e-mail address. The list
// is worked out afresh each time the screen opens; nothing of it is kept.
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { useLocation } from 'react-router';
import { logError, logRecovered } from '../../app/diagnostics';
import { todayIsoDate } from '../../app/dates';
import { CommonScreenHeader } from '../../components';
import { saveTextToDisk } from '../../components/fileSave';
import type { Finding } from '../../core/health';
import { planFindings } from '../../core/health';
import * as monitoring from '../../core/monitoring';
import { findingTitles, lastReviewedDate, loadOutreachTemplates, type OutreachTemplateSet } from '../../core/outreach';
import * as rules from '../../core/practice';
import { currentRefDataFingerprint, ensureRefDataFingerprint } from '../../core/refdata';
import { isInHost, opener } from '../../host/host';
import { useCore } from '../../state/core';
import { readHiddenClientTools } from '../../state/firmClientTools';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import {
  agentCalendarFormat,
  agentDisplayName,
  CALENDAR_FORMAT_LABELS,
  CALENDAR_FORMATS,
  type CalendarFormat,
} from '../../storage/agentProfile';
import { readFirmSettings } from '../../storage/firmDefaults';
import { parsePlanFile } from '../../storage/planFile';
import {
  hostPracticeFs,
  listSnapshots,
  messageOf,
  readClientRecord,
  readQueueFile,
  readStoredTemplates,
  scanClients,
} from '../../storage/practice';
import { sweepBook } from '../../storage/practice/bookSweep';
import { publishBookSweepFindings } from '../../crm/findingPublication';
import { brandingFromStored } from '../../reports/kit/branding';
import { ScreenLink } from './ScreenLink';
import {
  appointmentDescription,
  calendarStamp,
  clipboardText,
  isFileInFolder,
  utcDatePlus,
  waitingCandidates,
  type Candidate,
} from './outreach';
import { practiceFolderOf, useWorkspaceFolder } from './workspace';

const PANEL = 'rounded-lg border border-slate-200 bg-white p-4';
const BTN =
  'rounded-md border border-slate-300 bg-white px-3 py-1.5 text-sm text-slate-700 hover:bg-slate-50 disabled:opacity-50';
const HINT = 'text-xs text-slate-500';

/** The plan a message is about. */
interface Addressee {
  key: string;
  clientName: string;
  clientId: string | null;
  clientDir: string | null;
  planName: string;
  findings: string[];
}

/** The "from a finding" entry built from the address's client folder. */
interface FromFinding {
  addressee: Addressee;
  code: string | null;
  /** The template a message about the address's finding starts from. */
  preselect: string | null;
}

interface Loaded {
  candidates: Candidate[];
  fromFinding: FromFinding | null;
  firmName: string | null;
}

/** The signer and the date of the last review, read from the client's folder. */
interface DraftContext {
  key: string;
  agent: string | null;
  lastReviewed: string | null;
}

function Panel(p: { title: string; trainingId?: string; hint?: string; children: ReactNode }) {
  return (
    <section className={PANEL} aria-label={p.title} data-training-id={p.trainingId}>
      <h2 className="text-sm font-semibold text-slate-900">{p.title}</h2>
      {p.hint && <p className={`mt-0.5 ${HINT}`}>{p.hint}</p>}
      <div className="mt-2 text-sm text-slate-700">{p.children}</div>
    </section>
  );
}

function candidateAddressee(c: Candidate): Addressee {
  return {
    key: `sweep:${c.plan.planPath}`,
    clientName: c.plan.clientName,
    clientId: c.plan.clientId,
    clientDir: c.plan.clientDir,
    planName: c.plan.planName,
    findings: c.findings,
  };
}

export default function AgencyOutreachScreen() {
  const core = useCore();
  const location = useLocation();
  const { openDoc, planFindings: contextFindings, refData } = usePlanStore();
  const desktop = isInHost();
  const folder = useWorkspaceFolder();
  const fs = useMemo(() => hostPracticeFs(core), [core]);
  const demo = folder !== null && rules.isExampleWorkspace(core, folder);
  const params = new URLSearchParams(location.search);
  const dirParam = params.get('dir');
  const findingParam = params.get('finding');

  const [busy, setBusy] = useState(false);
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [queueError, setQueueError] = useState<string | null>(null);
  const [templates, setTemplates] = useState<OutreachTemplateSet | null>(null);
  const [templateError, setTemplateError] = useState<string | null>(null);
  const [selectedKey, setSelectedKey] = useState<string | null>(null);
  const [templateId, setTemplateId] = useState<string | null>(null);
  const [context, setContext] = useState<DraftContext | null>(null);
  const [note, setNote] = useState<string | null>(null);
  const [crmLine, setCrmLine] = useState<string | null>(null);
  const [actionError, setActionError] = useState<string | null>(null);
  const [date, setDate] = useState(() => utcDatePlus(new Date(), 14));
  const [format, setFormat] = useState<CalendarFormat>(agentCalendarFormat);
  const seq = useRef(0);

  // The plan context's findings, read when the load runs (not a reason to run it again).
  const contextRef = useRef({ path: openDoc.path, findings: contextFindings });
  useEffect(() => {
    contextRef.current = { path: openDoc.path, findings: contextFindings };
  }, [openDoc.path, contextFindings]);

  const load = useCallback(async () => {
    if (!folder || !desktop) return;
    const mine = ++seq.current;
    const isCurrent = () => mine === seq.current;
    setBusy(true);
    setLoadError(null);
    setCrmLine(null);
    try {
      const firmFolder = practiceFolderOf(core, folder);
      const settings = await readFirmSettings(firmFolder);
      const read = loadOutreachTemplates(core, await readStoredTemplates(firmFolder));
      if (!isCurrent()) return;
      setTemplates(read.templates);
      setTemplateError(read.error);

      const clients = (await scanClients(core, folder, fs, (text) => parsePlanFile(core, text).plan)).clients;
      let fingerprint: string | null = null;
      try {
        fingerprint = await ensureRefDataFingerprint(core);
      } catch (e) {
        logRecovered('agencyOutreach.fingerprint', e);
      }
      const queue = await readQueueFile(core, folder, fs);
      if (!isCurrent()) return;
      setQueueError(queue.error);

      // The sweep: each plan against its client's latest meeting snapshot. A message needs a
      // household, so plans lying loose in the practice folder are not swept here.
      const sweptAt = new Date().toISOString();
      const today = sweptAt.slice(0, 10);
      const swept = await sweepBook(
        core,
        {
          workspace: folder,
          clients: clients.filter((c) => !c.unfiled),
          fs,
          planAt: async (path) => parsePlanFile(core, await fs.readText(path)).plan,
          refData,
          fingerprint,
          firmTolerances: settings?.sweepTolerances,
          sweptAt,
          tag: 'agencyOutreach',
        },
        { isCurrent },
      );
      if (!swept || !isCurrent()) return;
      // The example clients are never sent to a CRM; the adviser's own findings go when allowed,
      // the connected-account rows among them even when no plan could be swept.
      if (!demo)
        publishBookSweepFindings(core, swept).then(
          (line) => {
            if (isCurrent()) setCrmLine(line);
          },
          (e: unknown) => logRecovered('agencyOutreach.crmPublish', e),
        );
      // Connected-account rows never make a candidate, so when no plan could be swept the list fails.
      if (swept.error) throw new Error(swept.error);
      const { results, plans } = swept;
      const candidates = waitingCandidates(core, results, queue.queue, today);

      // Starting from a finding: the first plan of the client folder the address names.
      let fromFinding: FromFinding | null = null;
      const client = dirParam ? clients.find((c) => c.dirPath === dirParam && c.plans.length > 0) : undefined;
      if (client?.dirPath) {
        const first = client.plans[0];
        let findings: Finding[];
        const ctx = contextRef.current;
        if (isFileInFolder(ctx.path, client.dirPath)) findings = ctx.findings;
        else {
          const plan = plans.get(first.filePath) ?? parsePlanFile(core, await fs.readText(first.filePath)).plan;
          findings = planFindings(core, {
            plan,
            refData: currentRefDataFingerprint() ?? undefined,
            today: todayIsoDate(),
            currentYear,
            hiddenClientTools: await readHiddenClientTools(core),
          });
        }
        const picked = findingTitles(core, findings, findingParam);
        fromFinding = {
          code: findingParam,
          preselect: picked.templateId,
          addressee: {
            key: `finding:${first.filePath}`,
            clientName: client.displayName,
            clientId: client.id,
            clientDir: client.dirPath,
            planName: first.planName,
            findings: picked.titles,
          },
        };
      }
      if (!isCurrent()) return;
      if (fromFinding) {
        if (fromFinding.preselect) setTemplateId(fromFinding.preselect);
        setSelectedKey(fromFinding.addressee.key);
      }
      const firmName = brandingFromStored(settings?.branding).agencyName?.trim() || null;
      setLoaded({ candidates, fromFinding, firmName });
    } catch (e) {
      if (!isCurrent()) return;
      logError('agencyOutreach.load', e);
      setLoadError(messageOf(e));
      setLoaded(null);
    } finally {
      if (isCurrent()) setBusy(false);
    }
  }, [core, demo, desktop, dirParam, findingParam, folder, fs, refData]);

  useEffect(() => {
    const start = window.setTimeout(() => void load(), 0);
    const counter = seq;
    return () => {
      window.clearTimeout(start);
      counter.current++;
    };
  }, [load]);

  const addressees = useMemo(() => {
    const list: Addressee[] = [];
    if (loaded?.fromFinding) list.push(loaded.fromFinding.addressee);
    for (const c of loaded?.candidates ?? []) list.push(candidateAddressee(c));
    return list;
  }, [loaded]);
  const selected = addressees.find((a) => a.key === selectedKey) ?? null;

  // The client record and snapshots of the selected plan's folder: who signs, and when
  // the plan was last shown.
  useEffect(() => {
    if (!selected) return;
    let current = true;
    const key = selected.key;
    const dir = selected.clientDir;
    void (async () => {
      let agent: string | null = null;
      let lastReviewed: string | null = null;
      if (dir) {
        try {
          const { record } = await readClientRecord(core, dir, fs);
          const primary = typeof record?.primaryAgent === 'string' ? record.primaryAgent.trim() : '';
          agent = primary || null;
          lastReviewed = lastReviewedDate(
            core,
            (await listSnapshots(core, dir, fs)).map((s) => s.id),
          );
        } catch (e) {
          logError('agencyOutreach.clientRecord', e);
          agent = null;
          lastReviewed = null;
        }
      }
      if (current) setContext({ key, agent, lastReviewed });
    })();
    return () => {
      current = false;
    };
  }, [core, fs, selected]);

  const template = templates?.templates.find((t) => t.id === templateId) ?? templates?.templates[0] ?? null;
  const ready = selected !== null && context?.key === selected.key && template !== null && loaded !== null;
  const signer = ready ? (context.agent ?? agentDisplayName()) : null;
  const draft = ready
    ? monitoring.composeDraft(core, {
        template,
        clientName: selected.clientName,
        advisorName: signer,
        firmName: loaded.firmName,
        lastReviewed: context.lastReviewed,
        findings: selected.findings,
      })
    : null;

  const select = (key: string) => {
    setSelectedKey(key);
    setNote(null);
    setActionError(null);
  };

  const copy = async () => {
    if (!draft) return;
    setActionError(null);
    try {
      await navigator.clipboard.writeText(clipboardText(draft.subject, draft.body));
      setNote('Copied. Paste it into your mail program or your phone.');
    } catch (e) {
      logError('agencyOutreach.copy', e);
      setNote(null);
      setActionError('Could not copy to the clipboard.');
    }
  };

  const openMail = async () => {
    if (!draft?.mailto) return;
    setActionError(null);
    try {
      if (isInHost()) await opener.openUrl(draft.mailto);
      else window.location.assign(draft.mailto);
    } catch (e) {
      logError('agencyOutreach.mailto', e);
      setActionError('Could not open your mail program. Use Copy instead.');
    }
  };

  const exportAppointment = async () => {
    if (!selected) return;
    setActionError(null);
    try {
      const made = monitoring.buildCalendarExport(core, {
        appointment: {
          date,
          title: `Review: ${selected.clientName}`,
          description: appointmentDescription(selected.findings),
          organiserName: signer,
        },
        format,
        uid: `vel-${selected.clientId?.trim() || selected.planName}-${date}`,
        stamp: calendarStamp(new Date()),
      });
      if (made.kind === 'url') {
        if (isInHost()) await opener.openUrl(made.url);
        else window.open(made.url, '_blank', 'noopener');
      } else {
        const ics = format === 'ics';
        await saveTextToDisk(made.contents, made.fileName, 'Save appointment', {
          name: ics ? 'Calendar' : 'CSV',
          extensions: [ics ? 'ics' : 'csv'],
        });
      }
    } catch (e) {
      logError('agencyOutreach.calendar', e);
      setActionError('Could not export the appointment.');
    }
  };

  const header = (
    <>
      <CommonScreenHeader
        eyebrow="Practice"
        heading={<span data-training-id="training-agency-outreach-heading">Client Outreach</span>}
        summary="A message about what has moved, for the households still waiting on one."
        actions={
          <div className="flex gap-3 text-sm">
            <ScreenLink to="/agency-practice" className="text-emerald-800 hover:underline">
              {' Worklist'}
            </ScreenLink>
            <ScreenLink to="/agency-templates" className="text-emerald-800 hover:underline">
              {' Message templates'}
            </ScreenLink>
          </div>
        }
      />
      <p className="text-sm text-slate-600">A message about what has moved, for the households still waiting on one.</p>
    </>
  );

  const fromFinding = loaded?.fromFinding ?? null;
  const waiting = (() => {
    if (!folder || !desktop)
      return (
        <p>
          Choose your agency folder on the{' '}
          <ScreenLink to="/agency-catalog" plain>
            Client Catalog
          </ScreenLink>{' '}
          first.
        </p>
      );
    if (busy) return <p aria-live="polite">Checking the book…</p>;
    if (loadError)
      return (
        <p className="text-red-900" role="alert">
          The book could not be checked, so this list is not a list of everyone who needs contacting: {loadError}
        </p>
      );
    if (!loaded) return <p>The book has not been checked, so this is not yet an answer.</p>;
    if (loaded.candidates.length === 0)
      return (
        <p>
          Nothing outstanding across the book. Every movement past your thresholds has been marked done or snoozed on
          the Practice Worklist.
        </p>
      );
    return (
      <div className="flex flex-col gap-1">
        {loaded.candidates.map((c) => {
          const a = candidateAddressee(c);
          const n = c.findings.length;
          return (
            <button
              key={a.key}
              type="button"
              aria-pressed={selectedKey === a.key}
              className={`rounded-md border px-3 py-2 text-left ${
                selectedKey === a.key ? 'border-emerald-600 bg-emerald-50' : 'border-slate-200 hover:bg-slate-50'
              }`}
              onClick={() => select(a.key)}
            >
              <span className="font-medium text-slate-900">{c.plan.clientName}</span> — {c.plan.planName}
              <span className={`block ${HINT}`}>{n === 1 ? 'one finding' : `${n} findings`} still outstanding</span>
            </button>
          );
        })}
      </div>
    );
  })();

  return (
    <div className="take2-workspace-screen flex flex-col gap-4 p-4" data-route="/agency-outreach">
      {header}
      {queueError && (
        <p className="rounded-md border border-amber-200 bg-amber-50 px-3 py-2 text-sm text-amber-900" role="alert">
          {queueError}
        </p>
      )}
      {templateError && (
        <p className="rounded-md border border-amber-200 bg-amber-50 px-3 py-2 text-sm text-amber-900" role="alert">
          {templateError}
        </p>
      )}
      <Panel title="What this does">
        <p>
          The app writes the message and never sends it. Copy it to paste into your mail program or your phone, or open
          it as a new message in your own mail program. The app holds no client’s e-mail address, so you choose who it
          goes to. The appointment goes into your own calendar and carries what is outstanding in words, not figures.
        </p>
      </Panel>
      <Panel
        title="Starting from a finding"
        trainingId="training-agency-outreach-from-finding"
        hint="A message about what Plan Health says today, rather than about what moved."
      >
        {fromFinding ? (
          fromFinding.addressee.findings.length === 0 ? (
            <p>
              {fromFinding.code
                ? 'That finding is not raised on this client’s plan any more, so there is nothing to say about it.'
                : 'Plan Health raises nothing on this plan beyond notes, so there is nothing to say.'}
            </p>
          ) : (
            <button
              type="button"
              aria-pressed={selectedKey === fromFinding.addressee.key}
              className={`w-full rounded-md border px-3 py-2 text-left ${
                selectedKey === fromFinding.addressee.key
                  ? 'border-emerald-600 bg-emerald-50'
                  : 'border-slate-200 hover:bg-slate-50'
              }`}
              onClick={() => select(fromFinding.addressee.key)}
            >
              <span className="font-medium text-slate-900">{fromFinding.addressee.clientName}</span>
              {fromFinding.code
                ? ' — one finding, in Plan Health’s own words:'
                : ' — Plan Health’s findings, in its own words:'}
              <ul className="mt-1 list-disc pl-5 text-xs">
                {fromFinding.addressee.findings.map((t) => (
                  <li key={t}>{t}</li>
                ))}
              </ul>
            </button>
          )
        ) : (
          <p className={HINT}>
            {dirParam && busy
              ? 'Reading this client’s plan…'
              : 'No client was named when this screen opened, so there is no finding to start from.'}
          </p>
        )}
      </Panel>
      <Panel
        title="Who is waiting"
        trainingId="training-agency-outreach-candidates"
        hint="Households with a finding nobody has marked done or snoozed."
      >
        {crmLine && (
          <p className={`mb-2 ${HINT}`} role="status" data-testid="crm-publish-line">
            {crmLine}
          </p>
        )}
        {waiting}
      </Panel>
      {selected && (
        <Panel title={`Draft for ${selected.clientName}`} trainingId="training-agency-outreach-draft">
          {!draft || !template || !templates ? (
            <p aria-live="polite">Reading the client’s record…</p>
          ) : (
            <div className="flex flex-col gap-3">
              <label className="block">
                Template
                <select
                  className="mt-1 block rounded-md border border-slate-300 px-2 py-1 text-sm"
                  value={template.id}
                  onChange={(e) => setTemplateId(e.target.value)}
                >
                  {templates.templates.map((t) => (
                    <option key={t.id} value={t.id}>
                      {t.label}
                    </option>
                  ))}
                </select>
              </label>
              <p className="text-xs text-slate-600">
                {context?.agent
                  ? `Signed by ${context.agent}, the agent of contact recorded for this household.`
                  : signer
                    ? `No agent of contact is recorded for this household, so this is signed by you, ${signer}.`
                    : 'Nobody is recorded to sign this — set your name in App Settings, or record an agent of contact on this client.'}
              </p>
              {draft.blockedBy.length > 0 && (
                <div className="rounded-md border border-amber-200 bg-amber-50 px-3 py-2 text-amber-900" role="alert">
                  <p className="font-medium">This draft is not ready to send.</p>
                  <ul className="mt-1 list-disc pl-5">
                    {draft.blockedBy.map((b) => (
                      <li key={b}>{b}</li>
                    ))}
                  </ul>
                  <p className="mt-1 text-xs">
                    It is shown below as it stands so you can see what is missing. A message with a gap in it is worse
                    than one that never gets written, because the first one gets sent.
                  </p>
                </div>
              )}
              <div
                className="rounded-md bg-slate-50 p-3 text-sm whitespace-pre-wrap text-slate-800"
                data-testid="outreach-draft"
              >
                {clipboardText(draft.subject, draft.body)}
              </div>
              <div className="flex flex-wrap items-center gap-2">
                <button type="button" className={BTN} disabled={draft.blockedBy.length > 0} onClick={() => void copy()}>
                  Copy
                </button>
                {draft.channel === 'email' && (
                  <button type="button" className={BTN} disabled={!draft.mailto} onClick={() => void openMail()}>
                    Open in my mail program
                  </button>
                )}
                {note && (
                  <span className="text-xs text-emerald-800" aria-live="polite">
                    {note}
                  </span>
                )}
              </div>
              {draft.channel === 'email' && draft.blockedBy.length === 0 && !draft.mailto && (
                <p className="text-xs text-slate-600">
                  This message is too long to hand to a mail program through a link — mail programs disagree about the
                  limit and a message cut in half is the one mistake that reaches a client. Use Copy.
                </p>
              )}
            </div>
          )}
        </Panel>
      )}
      {selected && (
        <Panel title="Put the appointment in your calendar" trainingId="training-agency-outreach-calendar">
          <div className="flex flex-wrap items-end gap-3">
            <label className="block">
              Date
              <input
                type="date"
                className="mt-1 block rounded-md border border-slate-300 px-2 py-1 text-sm"
                value={date}
                onChange={(e) => e.target.value && setDate(e.target.value)}
              />
            </label>
            <label className="block">
              Calendar
              <select
                className="mt-1 block rounded-md border border-slate-300 px-2 py-1 text-sm"
                value={format}
                onChange={(e) => setFormat(e.target.value as CalendarFormat)}
              >
                {CALENDAR_FORMATS.map((f) => (
                  <option key={f} value={f}>
                    {CALENDAR_FORMAT_LABELS[f]}
                  </option>
                ))}
              </select>
            </label>
            <button type="button" className={BTN} onClick={() => void exportAppointment()}>
              Export appointment
            </button>
          </div>
          <p className={`mt-2 ${HINT}`}>
            “Review: {selected.clientName}” on {date}, all day, with what is outstanding listed in words.
          </p>
        </Panel>
      )}
      {actionError && (
        <p className="rounded-md border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-900" role="alert">
          {actionError}
        </p>
      )}
      <p className={HINT}>
        A household leaves the waiting list when its findings are marked done or snoozed on the{' '}
        <ScreenLink to="/agency-practice" plain className="text-emerald-800 hover:underline">
          Practice Worklist
        </ScreenLink>
        , or when its plan stops showing the movement.
      </p>
    </div>
  );
}

// The meeting record of the open plan's client: the snapshots on file with their
// integrity, what changed in the plan since a chosen snapshot and what the household was
// sent since, and a snapshot taken by hand. Every name, title and value is drawn as text.
import { useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import { APP_VERSION } from '../../app/diagnostics';
import * as rules from '../../core/practice';
import type { ChangeRow, MeetingOutcomeRow, SnapshotDocument, SnapshotEntry } from '../../core/practice';
import type { Plan } from '../../core/plan';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { useCore } from '../../state/core';
import { logRecovered } from '../../storage/log';
import { listSnapshots, readSnapshotPlan, verifySnapshot, writeSnapshot } from '../../storage/practice/snapshots';
import { fileHost } from '../../storage/fileHost';
import { hostPracticeFs, messageOf, type PracticeFileAccess } from '../../storage/practice/fileAccess';
import { withNamedRefData } from '../../workers/refData';

/** The snapshots shown before "Show the rest of this client’s history". */
const SHOWN = 4;

interface Listed {
  entry: SnapshotEntry;
  verdict: { status: string; sentence: string } | null;
}

interface Comparison {
  baseline: SnapshotEntry;
  rows: ChangeRow[];
  sent: SnapshotDocument[];
  outcomes: MeetingOutcomeRow[] | null;
}

interface Loaded {
  dir: string;
  listed: Listed[];
  comparison: Comparison | null;
}

const dateOf = (iso: string) => iso.slice(0, 10);

export interface MeetingRecordPanelProps {
  workspace: string | null;
  planPath: string | null;
  collapsed?: boolean;
  onToggleCollapse?: () => void;
}

export function MeetingRecordPanel({ workspace, planPath, collapsed, onToggleCollapse }: MeetingRecordPanelProps) {
  const core = useCore();
  // The practice folder's files, where this window can reach them (the desktop app).
  const fs = useMemo(() => (fileHost().available() ? hostPracticeFs(core) : null), [core]);
  const { plan, refData } = usePlanStore();
  const clientDir = workspace && planPath ? rules.clientDirForPlanPath(core, workspace, planPath) : null;
  const [selected, setSelected] = useState<string | null>(null);
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [generation, setGeneration] = useState(0);
  const [taking, setTaking] = useState(false);
  const [notice, setNotice] = useState<{ tone: 'ok' | 'error'; text: string } | null>(null);
  const [expanded, setExpanded] = useState(false);

  const compare = useCallback(
    async (entries: SnapshotEntry[], current: Plan, files: PracticeFileAccess): Promise<Comparison | null> => {
      const id = rules.chooseBaseline(core, entries, selected);
      const baseline = entries.find((e) => e.id === id);
      if (!baseline) return null;
      let then: Plan;
      try {
        then = await readSnapshotPlan(core, baseline, files);
      } catch (e) {
        logRecovered('meetingRecord.readBaseline', e);
        return null;
      }
      const sent = entries
        .filter((e) => e.id > baseline.id)
        .flatMap((e) => e.manifest.documents)
        .sort((a, b) => (a.generatedAt < b.generatedAt ? 1 : a.generatedAt > b.generatedAt ? -1 : 0));
      let outcomes: MeetingOutcomeRow[] | null = null;
      try {
        const named = withNamedRefData(core, { refData: refData as unknown }).refData as string | undefined;
        outcomes = rules.meetingOutcomes(
          core,
          then,
          current,
          { currentYear, today: new Date().toISOString().slice(0, 10) },
          named,
        );
      } catch (e) {
        logRecovered('meetingRecord.outcomes', e);
      }
      return { baseline, rows: rules.planChangeRows(core, then, current), sent, outcomes };
    },
    [core, selected, refData],
  );

  // Refreshed on opening, when the client folder or file access changes, after a capture
  // and when another snapshot is chosen; the plan on screen is compared as it stands then.
  useEffect(() => {
    if (!clientDir || !fs) return;
    let live = true;
    (async () => {
      const entries = await listSnapshots(core, clientDir, fs);
      const listed: Listed[] = [];
      for (const entry of entries) {
        let verdict: Listed['verdict'] = null;
        try {
          const v = await verifySnapshot(core, entry, fs);
          verdict = { status: v.verdict.status, sentence: v.sentence };
        } catch (e) {
          logRecovered('meetingRecord.verify', e);
        }
        listed.push({ entry, verdict });
      }
      const comparison = await compare(entries, plan, fs);
      if (live) setLoaded({ dir: clientDir, listed, comparison });
    })().catch((e: unknown) => logRecovered('meetingRecord.refresh', e));
    return () => {
      live = false;
    };
    // The plan is read when the record refreshes, not on every edit.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [core, clientDir, fs, generation, compare]);

  if (!planPath) return null;
  if (!clientDir)
    return (
      <Frame collapsed={collapsed} onToggleCollapse={onToggleCollapse}>
        <p className="m-0 text-sm text-slate-600">
          The plan you have open is not saved inside a client folder, so there is no client to file a record under. Save
          it into one and documents you generate will be recorded automatically.
        </p>
      </Frame>
    );

  const take = async () => {
    if (!fs || !workspace) return;
    setTaking(true);
    setNotice(null);
    try {
      const result = await writeSnapshot(
        core,
        {
          workspace,
          clientDir,
          clientName: rules.baseName(core, clientDir),
          planFileName: rules.baseName(core, planPath),
          plan,
          appVersion: APP_VERSION,
          refDataTaxYear: refData.taxYear,
          reason: 'manual',
          at: new Date(),
        },
        fs,
      );
      setNotice({
        tone: 'ok',
        text: result.createdNew
          ? 'Snapshot taken.'
          : 'This plan is unchanged since the last snapshot, so that record still stands — nothing new was filed.',
      });
      setGeneration((g) => g + 1);
    } catch (e) {
      logRecovered('meetingRecord.capture', e);
      setNotice({ tone: 'error', text: `Could not write the snapshot: ${messageOf(e)}` });
    } finally {
      setTaking(false);
    }
  };

  const view = loaded && loaded.dir === clientDir ? loaded : null;
  const listed = view?.listed ?? [];
  const shown = expanded ? listed : listed.slice(0, SHOWN);
  const comparison = view?.comparison ?? null;
  return (
    <Frame collapsed={collapsed} onToggleCollapse={onToggleCollapse}>
      <details className="text-sm text-slate-600">
        <summary className="cursor-pointer text-xs font-semibold text-slate-700">What a snapshot is for</summary>
        <p className="m-0 mt-1">
          A snapshot keeps the plan exactly as it was put in front of the household, the documents generated from it and
          the tax year of the tables it was run against, in a dated folder inside the client&rsquo;s folder. It is never
          written again, except to add more documents from the same plan, so you can always show what was presented and
          when. Every document you generate from a filed plan is recorded automatically; take one by hand at the end of
          a meeting where nothing was printed.
        </p>
      </details>
      <div className="flex flex-wrap items-center gap-3">
        <button type="button" className="take2-secondary-command" disabled={!fs || taking} onClick={() => void take()}>
          {taking ? 'Taking…' : 'Snapshot this meeting'}
        </button>
        {notice && (
          <span role="status" className={`text-sm ${notice.tone === 'ok' ? 'text-emerald-700' : 'text-red-700'}`}>
            {notice.text}
          </span>
        )}
      </div>

      {comparison && (
        <section aria-label="What changed since" className="space-y-2">
          <div className="flex flex-wrap items-center gap-2">
            <h3 className="m-0 text-sm font-semibold text-slate-800">What changed since</h3>
            <label className="flex items-center gap-1 text-xs text-slate-600">
              Compare against
              <select
                className="rounded border border-slate-300 px-1 py-0.5 text-xs"
                value={selected ?? ''}
                onChange={(e) => setSelected(e.target.value || null)}
              >
                <option value="">the last meeting</option>
                {listed.map(({ entry }) => (
                  <option key={entry.id} value={entry.id}>
                    {`${dateOf(entry.manifest.takenAt)} (${entry.manifest.reason === 'manual' ? 'meeting' : 'document'})`}
                  </option>
                ))}
              </select>
            </label>
          </div>
          {comparison.outcomes && (
            <dl className="m-0 grid gap-2 sm:grid-cols-3" data-testid="meeting-outcomes">
              {comparison.outcomes.map((o) => (
                <div key={o.label} className="rounded-md border border-slate-200 bg-slate-50 px-3 py-2">
                  <dt className="text-xs text-slate-500">{o.label}</dt>
                  <dd className={`m-0 text-sm font-semibold ${o.changed ? 'text-slate-900' : 'text-slate-700'}`}>
                    {o.text}
                  </dd>
                </div>
              ))}
            </dl>
          )}
          {comparison.sent.length > 0 && (
            <div>
              <h4 className="m-0 text-xs font-semibold text-slate-700">What they were sent since</h4>
              <ul className="m-0 list-none p-0 text-sm">
                {comparison.sent.map((d, i) => (
                  <li key={`${d.fileName}-${i}`} className="text-slate-700">
                    {d.title} <span className="text-xs text-slate-500">{dateOf(d.generatedAt)}</span>
                  </li>
                ))}
              </ul>
            </div>
          )}
          <ChangeRows rows={comparison.rows} />
        </section>
      )}

      <section aria-label="On file" className="space-y-1">
        <h3 className="m-0 text-sm font-semibold text-slate-800">On file</h3>
        {view && listed.length === 0 && (
          <p className="m-0 text-sm text-slate-600">
            Nothing yet for this client. The first document you generate files one.
          </p>
        )}
        <ul className="m-0 list-none space-y-1 p-0 text-sm" data-testid="snapshot-list">
          {shown.map(({ entry, verdict }) => (
            <li key={entry.id} className="text-slate-700">
              {rules.describeSnapshot(core, entry.manifest)}{' '}
              <span className="text-xs text-slate-500">
                ({entry.manifest.refDataTaxYear} tables, app v{entry.manifest.appVersion})
              </span>
              {verdict && (
                <span className={`text-xs ${verdict.status === 'altered' ? 'text-amber-700' : 'text-slate-500'}`}>
                  {' · '}
                  {verdict.sentence}
                </span>
              )}
            </li>
          ))}
        </ul>
        {listed.length > SHOWN && (
          <button
            type="button"
            className="text-xs font-semibold text-blue-600 hover:underline"
            onClick={() => setExpanded((x) => !x)}
          >
            {expanded ? 'Show fewer' : `Show the rest of this client’s history (${listed.length - SHOWN} older)`}
          </button>
        )}
      </section>
    </Frame>
  );
}

function ChangeRows({ rows }: { rows: ChangeRow[] }) {
  if (rows.length === 0)
    return <p className="m-0 text-sm text-slate-600">Nothing. This plan is exactly what was presented then.</p>;
  const groups: [ChangeRow['group'], string][] = [
    ['facts', 'What they have'],
    ['assumptions', 'What we assumed'],
  ];
  return (
    <div className="grid gap-3 md:grid-cols-2">
      {groups.map(([group, title]) => {
        const of = rows.filter((r) => r.group === group);
        if (of.length === 0) return null;
        return (
          <div key={group}>
            <h4 className="m-0 text-xs font-semibold text-slate-700">{title}</h4>
            <ul className="m-0 list-none p-0 text-sm">
              {of.map((r) => (
                <li key={r.path} className="flex flex-wrap gap-x-2">
                  <span className="text-slate-600">{r.label}</span>
                  <span className="text-slate-900">
                    {r.status === 'changed' ? `${r.before} → ${r.after}` : r.status}
                  </span>
                </li>
              ))}
            </ul>
          </div>
        );
      })}
    </div>
  );
}

function Frame({
  collapsed,
  onToggleCollapse,
  children,
}: {
  collapsed?: boolean;
  onToggleCollapse?: () => void;
  children: ReactNode;
}) {
  return (
    <section
      id="meeting-record"
      aria-label="Meeting record"
      className="space-y-3 rounded-lg border border-slate-200 bg-white p-4"
      data-testid="meeting-record"
    >
      <div className="flex items-center justify-between gap-2">
        <h2 className="m-0 text-base font-semibold text-slate-800">Meeting record</h2>
        {onToggleCollapse && (
          <button type="button" className="text-xs text-blue-600 hover:underline" onClick={onToggleCollapse}>
            {collapsed ? 'Show' : 'Hide'}
          </button>
        )}
      </div>
      {!collapsed && children}
    </section>
  );
}

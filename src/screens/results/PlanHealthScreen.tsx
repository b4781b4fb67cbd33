// Plan Health: what is wrong, unanswered or worth taking advantage of in the open plan,
// one finding at a time with its evidence and next action.
import { useEffect, useMemo, useState } from 'react';
import { Link, useSearchParams } from 'react-router';
import {
  COMPACT_SELECT_CLASS,
  CommonScreenHeader,
  EmptyState,
  EntryViewControls,
  HoverTip,
  Icon,
} from '../../components';
import { logError } from '../../app/diagnostics';
import { buildFixIt, findingLocationRoute, type Finding } from '../../core/health';
import { currentRefDataFingerprint } from '../../core/refdata';
import type { Plan } from '../../core/generated/plan';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { useTraining } from '../training/TrainingProvider';
import { useOpenHousehold } from '../workspace/useOpenHousehold';
import { usePinToMeeting } from '../workspace/usePinToMeeting';
import { fixItLesson, fixItOffer } from './fixIt';
import { opensInThisBuild } from './opensInThisBuild';
import { hideFinding, useHiddenFindingCodes, withoutHiddenCodes } from '../../state/hiddenRules';
import { HiddenRulesReview } from '../health/HiddenRulesReview';
import { PlanPrompt } from '../health/PlanPrompt';
import {
  clientNoteHref,
  countBySeverity,
  findingPinInput,
  healthRows,
  hiddenByFilterText,
  SEVERITIES,
  SEVERITY_LABELS,
  sortRows,
  type HealthRow,
  type Severity,
} from './planHealth';
import { useFindings } from './useFindings';

const TINT: Record<string, { bar: string; text: string; fill: string; icon: string }> = {
  critical: { bar: 'bg-red-500', text: 'text-red-700', fill: 'bg-red-600 text-white', icon: 'warning' },
  warning: { bar: 'bg-amber-500', text: 'text-amber-700', fill: 'bg-amber-500 text-white', icon: 'warning' },
  info: { bar: 'bg-slate-400', text: 'text-slate-600', fill: 'bg-slate-600 text-white', icon: 'question' },
  opportunity: { bar: 'bg-emerald-500', text: 'text-emerald-700', fill: 'bg-emerald-600 text-white', icon: 'ask' },
};
const tint = (s: string) => TINT[s] ?? TINT.info;

const plural = (n: number, one: string, many: string) => (n === 1 ? one : many);

export default function PlanHealthScreen() {
  const core = useCore();
  const { plan, result } = usePlanStore();
  const findings = useFindings();
  const [params, setParams] = useSearchParams();
  // A finding named in the address is selected, under its own severity.
  const [focusCode] = useState(() => params.get('finding'));
  const focused = focusCode ? findings.find((f) => f.code === focusCode) : undefined;
  const [severity, setSeverityState] = useState<Severity | 'all'>(() => {
    const t = params.get('tab');
    if (focused && SEVERITIES.includes(focused.severity as Severity)) return focused.severity as Severity;
    return SEVERITIES.includes(t as Severity) ? (t as Severity) : 'critical';
  });
  const [source, setSource] = useState<'all' | 'plan' | 'engine'>('all');
  const [order, setOrder] = useState<'severity' | 'year'>('severity');
  const hidden = useHiddenFindingCodes();
  const shownFindings = useMemo(() => withoutHiddenCodes(findings, hidden), [findings, hidden]);
  const [picked, setPicked] = useState<string | null>(() => (focused ? `plan-${focused.code}` : null));

  const rows = useMemo(
    () => healthRows(findings, result?.diagnostics ?? [], hidden, (location) => findingLocationRoute(core, location)),
    [core, findings, result, hidden],
  );
  const counts = useMemo(() => countBySeverity(rows), [rows]);
  const listed = useMemo(
    () =>
      sortRows(
        rows.filter(
          (r) => (severity === 'all' || r.severity === severity) && (source === 'all' || r.source === source),
        ),
        order,
      ),
    [rows, severity, source, order],
  );
  const selected = listed.find((r) => r.id === picked) ?? listed[0];

  useEffect(() => {
    if (focusCode) document.getElementById(`plan-${focusCode}`)?.scrollIntoView({ block: 'center' });
  }, [focusCode]);

  if (!result)
    return (
      <div className="p-4">
        <h1 className="text-2xl font-bold">Plan Health</h1>
        <p>Load a plan to see its health report.</p>
      </div>
    );

  const setSeverity = (s: Severity | 'all') => {
    setSeverityState(s);
    const next = new URLSearchParams(params);
    if (s === 'all') next.delete('tab');
    else next.set('tab', s);
    setParams(next, { replace: true });
  };
  // Hidden for every plan on this computer until the yearly review brings it back.
  const dismiss = (code: string) => hideFinding(code);

  const chip = (s: Severity | 'all', label: string) => {
    const active = severity === s;
    const fill = s === 'all' || s === 'info' ? 'bg-slate-600 text-white' : tint(s).fill;
    return (
      <button
        key={s}
        type="button"
        aria-pressed={active}
        onClick={() => setSeverity(s)}
        className={`rounded-full border px-2.5 py-0.5 text-xs ${active ? `${fill} border-transparent` : 'border-slate-300 bg-white text-slate-700'}`}
      >
        {label}
      </button>
    );
  };

  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader
        eyebrow="Plan / Health"
        heading={<span data-training-id="training-plan-health-heading">Plan Health</span>}
        question="What is wrong, unanswered, or worth taking advantage of in this plan?"
        summary="Start with issues that can change the recommendation. Warnings, opportunities, and notes remain available below without competing for the first read."
        actions={
          <EntryViewControls
            detailHeading="Findings"
            detailLabel={severity === 'all' ? 'All findings' : SEVERITY_LABELS[severity]}
            detailControl={
              <div role="group" aria-label="Plan Health severity" className="flex flex-wrap gap-1">
                {chip('all', `All (${counts.total})`)}
                {chip('critical', `Critical (${counts.critical})`)}
                {chip('warning', `Warning (${counts.warning})`)}
                {chip('info', `Info (${counts.info})`)}
                {chip('opportunity', `Opportunities (${counts.opportunity})`)}
              </div>
            }
            displayLabel="Source and order"
            displayControl={
              <div className="flex gap-1">
                <select
                  aria-label="Finding source"
                  className={COMPACT_SELECT_CLASS}
                  value={source}
                  onChange={(e) => setSource(e.target.value as typeof source)}
                >
                  <option value="all">All sources</option>
                  <option value="plan">Plan rules</option>
                  <option value="engine">Engine events</option>
                </select>
                <select
                  aria-label="Finding order"
                  className={COMPACT_SELECT_CLASS}
                  value={order}
                  onChange={(e) => setOrder(e.target.value as typeof order)}
                >
                  <option value="severity">Severity first</option>
                  <option value="year">Year first</option>
                </select>
              </div>
            }
          />
        }
        metrics={[
          {
            label: 'Act on',
            value: counts.critical,
            detail: plural(counts.critical, 'critical item needs attention', 'critical items need attention'),
            trainingId: 'training-planhealth-summary-tiles',
          },
          { label: 'Worth a look', value: counts.warning, detail: plural(counts.warning, 'warning', 'warnings') },
          {
            label: 'Openings',
            value: counts.opportunity,
            detail: plural(counts.opportunity, 'planning opportunity', 'planning opportunities'),
          },
          { label: 'Notes', value: counts.info, detail: 'context, not a problem' },
        ]}
      />
      <HiddenRulesReview />
      <PlanPrompt findings={shownFindings} />
      {listed.length === 0 ? (
        rows.length === 0 ? (
          <EmptyState
            icon="✓"
            title="All clear — no findings on this plan"
            hint="The plan is well-configured; the engine had no edge cases to flag."
          />
        ) : (
          <EmptyState
            icon="✓"
            title="No findings match the current filter"
            hint={hiddenByFilterText(rows, listed.length) ?? undefined}
            action={
              <button
                type="button"
                className="rounded border border-teal-600 bg-white px-3 py-1 text-sm text-teal-700 hover:bg-teal-50"
                onClick={() => {
                  setSource('all');
                  setSeverity('all');
                }}
              >
                Show all {rows.length} {plural(rows.length, 'finding', 'findings')}
              </button>
            }
          />
        )
      ) : (
        <div
          className="grid gap-4 lg:grid-cols-[minmax(0,2fr)_minmax(0,3fr)]"
          data-training-id="training-planhealth-findings-list"
        >
          <section className="rounded-lg border border-slate-200 bg-white">
            <div className="border-b border-slate-200 px-4 py-3">
              <h2 className="m-0 text-base font-semibold text-slate-800">Findings</h2>
              <p className="m-0 text-xs text-slate-500">Select one to review its evidence and next action.</p>
            </div>
            <ul className="m-0 max-h-[60vh] list-none overflow-y-auto p-0" data-testid="health-list">
              {listed.map((r) => (
                <li key={r.id}>
                  <button
                    type="button"
                    onClick={() => setPicked(r.id)}
                    aria-current={selected?.id === r.id}
                    className={`relative flex w-full items-start gap-2 border-b border-slate-100 px-4 py-2 text-left hover:bg-slate-50 ${selected?.id === r.id ? 'bg-slate-50' : ''}`}
                  >
                    {selected?.id === r.id && (
                      <span className={`absolute inset-y-0 left-0 w-1 ${tint(r.severity).bar}`} />
                    )}
                    <span className={tint(r.severity).text}>
                      <Icon name={tint(r.severity).icon} size={16} />
                    </span>
                    <span className="min-w-0">
                      <span className="block text-sm font-medium text-slate-800">{r.title}</span>
                      <span className="block text-xs text-slate-500">
                        {r.year != null && `Year ${r.year} · `}
                        {r.unansweredArea ? 'Needs input' : r.source === 'engine' ? 'Calculated' : 'Plan rule'}
                      </span>
                    </span>
                  </button>
                </li>
              ))}
            </ul>
          </section>
          {selected && (
            <FindingDetail
              row={selected}
              finding={selected.source === 'plan' ? findings.find((f) => f.code === selected.code) : undefined}
              plan={plan}
              onDismiss={dismiss}
            />
          )}
        </div>
      )}
    </div>
  );
}

// The finding's walkthrough on the open plan; null when it has none or it cannot be built.
function useFixIt(plan: Plan, finding: Finding | undefined) {
  const core = useCore();
  return useMemo(() => {
    if (!finding) return null;
    try {
      return buildFixIt(core, { plan, finding, refData: currentRefDataFingerprint() ?? undefined });
    } catch (e) {
      logError('planHealth.buildFixIt', e, finding.code);
      return null;
    }
  }, [core, plan, finding]);
}

const PINNED_MARK_MS = 2000;

function FindingDetail({
  row,
  finding,
  plan,
  onDismiss,
}: {
  row: HealthRow;
  finding: Finding | undefined;
  plan: Plan;
  onDismiss: (code: string) => void;
}) {
  const t = tint(row.severity);
  const training = useTraining();
  const fixIt = useFixIt(plan, finding);
  const hasLink = Boolean(row.fixHref && row.fixLabel && opensInThisBuild(row.fixHref));
  const offer = fixItOffer(fixIt, hasLink, opensInThisBuild);
  const meeting = usePinToMeeting();
  const { clientDir } = useOpenHousehold();
  const [pinnedCode, setPinnedCode] = useState<string | null>(null);
  useEffect(() => {
    if (pinnedCode === null) return;
    const t = setTimeout(() => setPinnedCode(null), PINNED_MARK_MS);
    return () => clearTimeout(t);
  }, [pinnedCode]);
  const pinFinding = async () => {
    const ok = await meeting.pin(findingPinInput(row));
    if (ok) setPinnedCode(row.code);
  };
  return (
    <section id={row.id} className="rounded-lg border border-slate-200 bg-white p-4" data-testid="health-detail">
      <div className="flex items-start gap-2">
        <span className={t.text}>
          <Icon name={t.icon} size={20} />
        </span>
        <div>
          <h2 className="m-0 text-lg font-semibold text-slate-800">{row.title}</h2>
          <div className="mt-0.5 flex flex-wrap gap-2 text-xs text-slate-500">
            {row.year != null && <span>Year {row.year}</span>}
            {row.unansweredArea && <span className="rounded bg-amber-100 px-1.5 text-amber-800">Needs input</span>}
            <span>{row.source === 'engine' ? 'Calculated from this plan' : 'Planning rule'}</span>
          </div>
        </div>
      </div>
      <p className="mt-3 mb-0 text-sm text-slate-700">{row.message}</p>
      {row.suggestedAction && <p className="mt-2 mb-0 text-sm italic text-slate-700">{row.suggestedAction}</p>}
      <div className="mt-4 flex flex-wrap gap-2">
        {offer && fixIt && finding && (
          <button
            type="button"
            data-testid="fixit-walk"
            className="rounded border border-teal-700 bg-white px-3 py-1 text-sm font-medium text-teal-800 hover:bg-teal-50"
            onClick={() => void training.startAdHocSession(fixItLesson(finding, fixIt))}
          >
            {offer}
          </button>
        )}
        {hasLink && row.fixHref && (
          <Link
            to={row.fixHref}
            className="rounded border border-teal-600 bg-teal-600 px-3 py-1 text-sm text-white hover:bg-teal-700"
          >
            Open {row.fixLabel}
          </Link>
        )}
        {meeting.available && (
          <HoverTip text="Capture this finding for the next client meeting. It remains advisor-only until you choose to share it.">
            <button
              type="button"
              className="rounded border border-slate-300 bg-white px-3 py-1 text-sm text-slate-700 hover:bg-slate-50"
              onClick={() => void pinFinding()}
            >
              {pinnedCode === row.code ? 'Added to meeting' : 'Add to meeting'}
            </button>
          </HoverTip>
        )}
        {meeting.available && clientDir && (
          <HoverTip text="Prepare a client message about this finding. You review it before anything is sent.">
            <Link
              to={clientNoteHref(clientDir, row.code)}
              className="inline-block rounded border border-slate-300 bg-white px-3 py-1 text-sm text-slate-700 hover:bg-slate-50"
            >
              Prepare client note
            </Link>
          </HoverTip>
        )}
        {row.source === 'plan' && (
          <HoverTip text="Hide this planning rule until the annual review. It stays available in Rules List Reference.">
            <button
              type="button"
              className="rounded border border-slate-300 bg-white px-3 py-1 text-sm text-slate-700 hover:bg-slate-50"
              onClick={() => onDismiss(row.code)}
            >
              Dismiss finding
            </button>
          </HoverTip>
        )}
      </div>
    </section>
  );
}

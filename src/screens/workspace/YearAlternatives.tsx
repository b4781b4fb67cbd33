// This year's one bounded alternative of the open household: kept apart from the
// long-range plan with the evidence behind the choice, and, once confirmed with that
// evidence, offered as a one-page decision summary for the client, written with the
// report kit and opened in the report viewer.
import { useState } from 'react';
import { Link, useNavigate } from 'react-router';
import { logError } from '../../app/diagnostics';
import { safeStem } from '../../components/fileSave';
import type { YearResult } from '../../core/engine';
import type { AnnualAlternative } from '../../core/practice';
import { formatCompactDollars } from '../../core/whatif';
import type { VelCore } from '../../core';
import { decisionSummaryTitle } from '../../reports/DecisionSummary';
import { generateReport, readReportSetting } from '../../reports/generate';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import type { ReportViewerState } from '../reports/ReportViewerScreen';
import { preparedDate } from './illustrationSheet';
import { WorkflowStatus } from './MonitorBoards';
import type { AgencyWorkflow } from './useAgencyWorkflow';

/** The decision summary's file name: the plan's name made safe for a file, the year, the kind. */
export const decisionSummaryFileName = (planName: string, year: number) =>
  `${safeStem(planName)}-${year}-decision-summary.pdf`;

/** Whether an alternative may be printed for the client: confirmed, with evidence written. */
export const printableAlternative = (a: AnnualAlternative) => a.status === 'confirmed' && a.evidence.trim() !== '';

/** The read-only "Current plan" line from the year's projected result. */
export function currentPlanLine(core: VelCore, year: YearResult | null): string {
  if (!year) return 'Current-year projection is not available.';
  const $ = (n: number) => formatCompactDollars(core, n);
  return `Current plan: ${$(year.budget)} planned spending; ${$(year.tax.total)} estimated tax; ${$(
    year.actualWithdrawal,
  )} portfolio withdrawal.`;
}

const ALTERNATIVE_STATUSES: [AnnualAlternative['status'], string][] = [
  ['draft', 'Draft'],
  ['confirmed', 'Confirmed'],
  ['deferred', 'Deferred'],
];
const statusWord = (s: AnnualAlternative['status']) => ALTERNATIVE_STATUSES.find(([v]) => v === s)?.[1] ?? s;

/** " In <year>, <title>: <effect> Status: <status>." */
export const clientSafeSummary = (a: AnnualAlternative) =>
  ` In ${a.year}, ${a.title}: ${a.alternativeSummary} Status: ${statusWord(a.status)}.`;

const inputClass = 'mt-0.5 w-full rounded-md border border-slate-300 px-2 py-1 text-sm';

function AlternativeForm({
  workflow,
  year,
  stored,
  householdOpen,
  currentPlan,
}: {
  workflow: AgencyWorkflow;
  year: number;
  stored: AnnualAlternative | null;
  householdOpen: boolean;
  currentPlan: string;
}) {
  const [title, setTitle] = useState(stored?.title ?? '');
  const [effect, setEffect] = useState(stored?.alternativeSummary ?? '');
  const [status, setStatus] = useState<AnnualAlternative['status']>(stored?.status ?? 'draft');
  const [evidence, setEvidence] = useState(stored?.evidence ?? '');
  const [saving, setSaving] = useState(false);
  const needsEvidence = status === 'confirmed' && evidence.trim() === '';
  const disabled =
    !householdOpen || !workflow.available || saving || title.trim() === '' || effect.trim() === '' || needsEvidence;
  const save = async () => {
    setSaving(true);
    await workflow.saveAnnualAlternative({
      id: stored?.id ?? `annual-alternative-${year}`,
      year,
      title: title.trim(),
      currentPlanSummary: currentPlan,
      alternativeSummary: effect.trim(),
      status,
      evidence: evidence.trim(),
    });
    setSaving(false);
  };
  return (
    <div className="grid gap-2 sm:grid-cols-2">
      <label className="block text-xs text-slate-600">
        Alternative name
        <input
          className={inputClass}
          placeholder="Smaller Roth conversion"
          value={title}
          onChange={(e) => setTitle(e.target.value)}
        />
      </label>
      <div className="text-xs text-slate-600 sm:col-span-2">
        Current plan
        <p className="m-0 mt-0.5 rounded-md border border-slate-200 bg-slate-50 px-2 py-1 text-sm text-slate-700">
          {currentPlan}
        </p>
      </div>
      <label className="block text-xs text-slate-600 sm:col-span-2">
        Alternative and expected effect
        <textarea
          className={inputClass}
          rows={2}
          placeholder="Describe the current-year change and what was compared."
          value={effect}
          onChange={(e) => setEffect(e.target.value)}
        />
      </label>
      <label className="block text-xs text-slate-600">
        Decision
        <select
          className={inputClass}
          value={status}
          onChange={(e) => setStatus(e.target.value as AnnualAlternative['status'])}
        >
          {ALTERNATIVE_STATUSES.map(([v, label]) => (
            <option key={v} value={v}>
              {label}
            </option>
          ))}
        </select>
      </label>
      <label className="block text-xs text-slate-600">
        Verification evidence
        <input
          className={inputClass}
          placeholder="Custodian estimate, tax preparer note, client confirmation…"
          value={evidence}
          onChange={(e) => setEvidence(e.target.value)}
        />
      </label>
      <div className="flex flex-wrap items-center gap-3 sm:col-span-2">
        <button type="button" className="take2-primary-command" disabled={disabled} onClick={() => void save()}>
          {saving ? 'Saving…' : 'Save alternative'}
        </button>
        {needsEvidence && (
          <span className="text-xs text-amber-800">
            Add the verification source before confirming this alternative.
          </span>
        )}
      </div>
    </div>
  );
}

export function YearAlternatives({
  workflow,
  year,
  householdOpen,
}: {
  workflow: AgencyWorkflow;
  year: number;
  householdOpen: boolean;
}) {
  const core = useCore();
  const navigate = useNavigate();
  const { plan, openDoc, result } = usePlanStore();
  const [busy, setBusy] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);
  const ofYear = workflow.annualAlternatives.filter((a) => a.year === year);
  const stored = ofYear.length ? ofYear[ofYear.length - 1] : null;
  const currentPlan = currentPlanLine(core, result?.yearResults.find((y) => y.year === year) ?? null);

  const generate = async (alternative: AnnualAlternative) => {
    setBusy(true);
    setProblem(null);
    const planName = plan.meta.planName || 'Plan';
    try {
      const blob = await generateReport({
        kind: 'decision-summary',
        input: {
          planName,
          year,
          alternative,
          today: preparedDate(new Date()),
          setting: await readReportSetting(openDoc.path),
        },
      });
      const state: ReportViewerState = {
        blob,
        title: decisionSummaryTitle(year),
        fileName: decisionSummaryFileName(planName, year),
      };
      navigate('/report-viewer', { state });
    } catch (e) {
      logError('agencyWorkflow.ui.currentYearClientPage', e);
      setProblem('The client page could not be written.');
      setBusy(false);
    }
  };

  return (
    <section
      aria-label={`Compare one ${year} alternative`}
      className="space-y-3 rounded-lg border border-slate-200 bg-white p-4"
      data-testid="year-alternative"
    >
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div>
          <h2 className="m-0 text-base font-semibold text-slate-800">Compare one {year} alternative</h2>
          <p className="m-0 text-xs text-slate-500">
            Keep a bounded alternative separate from the long-range plan, then retain the evidence behind the choice.
          </p>
        </div>
        <Link to="/but-what-if" className="text-xs font-semibold text-blue-600 hover:underline">
          Build scenario
        </Link>
      </div>
      <AlternativeForm
        key={stored ? `${stored.id}|${stored.updatedAt}` : 'new'}
        workflow={workflow}
        year={year}
        stored={stored}
        householdOpen={householdOpen}
        currentPlan={currentPlan}
      />
      {stored && (
        <div className="space-y-2 rounded-md bg-slate-50 p-3 text-sm text-slate-700" data-testid="client-safe-summary">
          <p className="m-0">
            <strong>Client-safe summary:</strong>
            {clientSafeSummary(stored)}
            {!printableAlternative(stored) && ' Confirm with evidence to make the client page available.'}
          </p>
          {printableAlternative(stored) && (
            <button
              type="button"
              className="take2-secondary-command"
              disabled={busy}
              onClick={() => void generate(stored)}
            >
              {busy ? 'Generating…' : 'Generate client page'}
            </button>
          )}
        </div>
      )}
      {problem && (
        <p role="alert" className="m-0 text-sm text-red-700">
          {problem}
        </p>
      )}
      <WorkflowStatus workflow={workflow} />
    </section>
  );
}

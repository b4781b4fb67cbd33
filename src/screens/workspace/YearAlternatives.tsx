// This year's confirmed alternatives of the open household, each offering its one-page
// decision summary for the client: written with the report kit and opened in the
// report viewer. Only an alternative confirmed with evidence can be printed.
import { useState } from 'react';
import { useNavigate } from 'react-router';
import { logError } from '../../app/diagnostics';
import { safeStem } from '../../components/fileSave';
import type { AnnualAlternative, ClientRecord } from '../../core/practice';
import * as rules from '../../core/practice';
import { decisionSummaryTitle } from '../../reports/DecisionSummary';
import { generateReport, readReportSetting } from '../../reports/generate';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import type { ReportViewerState } from '../reports/ReportViewerScreen';
import { preparedDate } from './illustrationSheet';

/** The decision summary's file name: the plan's name made safe for a file, the year, the kind. */
export const decisionSummaryFileName = (planName: string, year: number) =>
  `${safeStem(planName)}-${year}-decision-summary.pdf`;

/** Whether an alternative may be printed for the client: confirmed, with evidence written. */
export const printableAlternative = (a: AnnualAlternative) => a.status === 'confirmed' && a.evidence.trim() !== '';

export function YearAlternatives({ record, year }: { record: ClientRecord | null; year: number }) {
  const core = useCore();
  const navigate = useNavigate();
  const { plan, openDoc } = usePlanStore();
  const [busy, setBusy] = useState<string | null>(null);
  const [problem, setProblem] = useState<string | null>(null);
  const confirmed = rules
    .clientWorkListOf<AnnualAlternative>(core, record, 'annualAlternatives')
    .filter((a) => a.year === year && printableAlternative(a));
  if (confirmed.length === 0) return null;

  const generate = async (alternative: AnnualAlternative) => {
    setBusy(alternative.id);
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
      setBusy(null);
    }
  };

  return (
    <section aria-label={`${year} decisions confirmed`} className="rounded-lg border border-slate-200 bg-white p-4">
      <h3 className="m-0 mb-2 text-sm font-semibold text-slate-900">{year} decisions confirmed</h3>
      <ul className="m-0 list-none space-y-2 p-0">
        {confirmed.map((a) => (
          <li key={a.id} className="flex flex-wrap items-center justify-between gap-2 text-sm">
            <span>
              <span className="block font-medium text-slate-800">{a.title}</span>
              <span className="block text-xs text-slate-500">{a.evidence}</span>
            </span>
            <button
              type="button"
              className="take2-secondary-command"
              disabled={busy !== null}
              onClick={() => void generate(a)}
            >
              {busy === a.id ? 'Generating…' : 'Generate client page'}
            </button>
          </li>
        ))}
      </ul>
      {problem && (
        <p role="alert" className="m-0 mt-2 text-sm text-red-700">
          {problem}
        </p>
      )}
    </section>
  );
}

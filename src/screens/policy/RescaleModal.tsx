// The rescale of the Discretionary lines, reviewed line by line before anything
// changes: the factor, each line's current and new amount in its own frequency, the
// totals, a PDF of the same preview for the report viewer, and Apply.
import { useState } from 'react';
import { useNavigate } from 'react-router';
import { logError } from '../../app/diagnostics';
import { Button, useModalA11y } from '../../components';
import type { RescalePreview } from '../../core/livingStandard';
import { generateReport, readReportSetting } from '../../reports/generate';
import { BUDGET_RESCALE_PREVIEW_TITLE } from '../../reports/BudgetRescalePreview';
import { usePlanStore } from '../../state/PlanProvider';
import type { ReportViewerState } from '../reports/ReportViewerScreen';
import { dialogMoney, perFrequency, wholeDollars } from './livingStandardText';

export function RescaleModal({
  preview,
  planName,
  householdMonthly,
  adopted,
  apply,
  close,
}: {
  preview: RescalePreview;
  planName: string;
  /** "$4,321/mo" */
  householdMonthly: string;
  adopted: boolean;
  /** Applies the rescale; the core's sentence when it was refused (the dialog then stays open). */
  apply: () => string | null;
  close: () => void;
}) {
  const ref = useModalA11y<HTMLDivElement>(close);
  const { openDoc } = usePlanStore();
  const navigate = useNavigate();
  const [writing, setWriting] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);

  const openReport = async () => {
    setWriting(true);
    try {
      const today = new Date().toLocaleDateString('en-US', { month: 'long', day: 'numeric', year: 'numeric' });
      const blob = await generateReport({
        kind: 'budget-rescale',
        input: { preview, planName, householdMonthly, adopted, today, setting: await readReportSetting(openDoc.path) },
      });
      const state: ReportViewerState = {
        blob,
        title: BUDGET_RESCALE_PREVIEW_TITLE,
        fileName: 'budget-rescale-preview.pdf',
      };
      navigate('/report-viewer', { state });
    } catch (e) {
      logError('RescaleModal.generateReport', e);
      setFailure(`The PDF could not be written: ${e instanceof Error ? e.message : String(e)}`);
      setWriting(false);
    }
  };

  return (
    <div className="fixed inset-0 z-[60] flex items-center justify-center bg-black/50 p-4" onClick={close}>
      <div
        ref={ref}
        role="dialog"
        aria-labelledby="rescale-modal-title"
        data-training-id="training-livingstandard-rescale-modal"
        className="flex max-h-[90vh] w-full max-w-[48rem] flex-col overflow-hidden rounded-xl bg-white shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <div className="border-b border-slate-100 px-5 py-3">
          <h2 id="rescale-modal-title" className="m-0 text-base font-semibold text-slate-900">
            Review: rescale Discretionary spending to the standard
          </h2>
          <p className="m-0 mt-1 text-sm text-slate-600">
            Every Discretionary lifestyle line scales by {preview.factor.toFixed(3)}× so together they total the
            household standard of {householdMonthly}. Nothing changes until you press Apply.
          </p>
        </div>
        <div className="overflow-y-auto px-5 py-3">
          <table className="w-full text-sm" data-testid="rescale-table">
            <thead>
              <tr className="border-b border-slate-200 text-left text-xs text-slate-500">
                <th className="py-1 font-semibold">Line</th>
                <th className="py-1 font-semibold">Category</th>
                <th className="py-1 text-right font-semibold">Current</th>
                <th className="py-1 text-right font-semibold">New</th>
              </tr>
            </thead>
            <tbody>
              {preview.rows.map((r) => {
                const per = perFrequency(r.frequency, ' ');
                return (
                  <tr key={r.ref} className="border-b border-slate-100 align-top" data-ref={r.ref}>
                    <td className="py-1">
                      {r.label}
                      {r.previousRetirementAmount !== null && r.newRetirementAmount !== null && (
                        <div className="text-xs text-slate-500">
                          retirement override {dialogMoney(r.previousRetirementAmount)} →{' '}
                          {dialogMoney(r.newRetirementAmount)}
                        </div>
                      )}
                    </td>
                    <td className="py-1 text-slate-600">{r.category}</td>
                    <td className="py-1 text-right font-mono">
                      {dialogMoney(r.previousAmount)}
                      {per}
                    </td>
                    <td className="py-1 text-right font-mono text-slate-900">
                      {dialogMoney(r.newAmount)}
                      {per}
                    </td>
                  </tr>
                );
              })}
            </tbody>
            <tfoot>
              <tr className="font-semibold">
                <td className="py-1" colSpan={2}>
                  Discretionary total (today&apos;s $/yr)
                </td>
                <td className="py-1 text-right font-mono">{wholeDollars(preview.currentAnnualToday)}</td>
                <td className="py-1 text-right font-mono">{wholeDollars(preview.targetAnnualToday)}</td>
              </tr>
            </tfoot>
          </table>
          <ul className="m-0 mt-3 flex list-disc flex-col gap-1 pl-5 text-xs text-slate-600">
            <li>Essentials lines, one-time events, and housing costs are not touched.</li>
            <li>
              Each line&apos;s previous amount is stored with the plan — you can undo this in one step from the Living
              Standard screen.
            </li>
            <li>
              {adopted ? (
                'Your adopted standard is unaffected — the solver ignores Discretionary amounts — so Plan Health will not flag this change as staleness.'
              ) : (
                <>
                  Your spending policy stays Fixed: projections will spend the standard <em>through</em> your budget
                  lines, with no policy change.
                </>
              )}
            </li>
          </ul>
        </div>
        {failure !== null && (
          <p className="m-0 border-t border-red-200 bg-red-50 px-5 py-2 text-sm text-red-800" role="alert">
            {failure}
          </p>
        )}
        <div className="flex justify-end gap-2 border-t border-slate-100 px-5 py-3">
          <Button variant="secondary" size="sm" onClick={close}>
            Cancel
          </Button>
          <Button
            variant="secondary"
            size="sm"
            disabled={writing}
            aria-busy={writing}
            onClick={() => void openReport()}
          >
            {writing ? 'Writing PDF…' : 'Preview as PDF'}
          </Button>
          <Button
            size="sm"
            onClick={() => {
              const refused = apply();
              if (refused !== null) setFailure(`The rescale was not applied: ${refused}`);
            }}
          >
            Apply rescale
          </Button>
        </div>
      </div>
    </div>
  );
}

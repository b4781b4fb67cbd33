// Writing the Tax Data Report for the open plan and opening it in the report viewer,
// from the Reports screen or the Taxes screen's "Print this".
import { useState } from 'react';
import { useNavigate } from 'react-router';
import { logError } from '../../app/diagnostics';
import { safeStem } from '../../components/fileSave';
import type { RefData } from '../../core/generated/refdata';
import { generateReport, readReportSetting } from '../../reports/generate';
import { usePlanStore } from '../../state/PlanProvider';
import type { ReportViewerState } from './ReportViewerScreen';

/** `merged` is the reference data in force with the plan's own overrides applied. */
export function useTaxDataReport(merged: RefData): { generating: boolean; generate: () => Promise<void> } {
  const { plan, openDoc } = usePlanStore();
  const navigate = useNavigate();
  const [generating, setGenerating] = useState(false);
  const generate = async () => {
    setGenerating(true);
    try {
      const today = new Date().toLocaleDateString('en-US', { month: 'long', day: 'numeric', year: 'numeric' });
      const blob = await generateReport({
        kind: 'tax-data',
        input: { plan, refData: merged, today, setting: await readReportSetting(openDoc.path) },
      });
      const state: ReportViewerState = {
        blob,
        title: 'Tax Data Report',
        fileName: `${safeStem(plan.meta.planName)}-Tax-Data-Report.pdf`,
      };
      navigate('/report-viewer', { state });
    } catch (e) {
      logError('pdf-generation', e);
      window.alert(`PDF generation failed: ${e instanceof Error ? e.message : String(e)}`);
    } finally {
      setGenerating(false);
    }
  };
  return { generating, generate };
}

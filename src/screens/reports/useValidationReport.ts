// Writing the calculation validation report from the evidence this build recorded when
// it ran its validation cases, and opening it in the report viewer. It needs no plan.
import { useState } from 'react';
import { useNavigate } from 'react-router';
import { logError } from '../../app/diagnostics';
import { formatDisplayDate, todayIsoDate } from '../../app/dates';
import evidenceData from '../../core/generated/validation-evidence.json';
import { generateReport, readReportSetting } from '../../reports/generate';
import { VALIDATION_REPORT_FILE, VALIDATION_REPORT_TITLE } from '../../reports/validationReportRows';
import type { ValidationEvidence } from '../settings/validation';
import { usePlanStore } from '../../state/PlanProvider';
import type { ReportViewerState } from './ReportViewerScreen';

export function useValidationReport(): { generating: boolean; generate: () => Promise<void> } {
  const { openDoc } = usePlanStore();
  const navigate = useNavigate();
  const [generating, setGenerating] = useState(false);
  const generate = async () => {
    setGenerating(true);
    try {
      const blob = await generateReport({
        kind: 'validation',
        input: {
          today: formatDisplayDate(todayIsoDate()),
          setting: await readReportSetting(openDoc.path),
          evidence: evidenceData as ValidationEvidence,
        },
      });
      const state: ReportViewerState = { blob, title: VALIDATION_REPORT_TITLE, fileName: VALIDATION_REPORT_FILE };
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

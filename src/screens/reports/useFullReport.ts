// Writing the custom full report of the open plan: the core says which chosen sections
// have nothing to show and computes every figure of the rest in one call; the document
// is written in the report worker and opened in the viewer, or held behind the notice
// that names the sections left out.
import { useState } from 'react';
import { useNavigate } from 'react-router';
import { logError } from '../../app/diagnostics';
import { formatDisplayDate, todayIsoDate } from '../../app/dates';
import { safeStem } from '../../components/fileSave';
import { fullReportFiguresCall, type FullReportFigures } from '../../core/reports';
import { householdReportInput } from './householdReportInput';
import { helpGuideInput } from './helpGuideInput';
import { monteCarloOptions } from '../../state/monteCarloOptions';
import { assumptionRows, fullReportTitle, skippedLabels } from '../../reports/fullReportSections';
import { generateReport, readReportSetting } from '../../reports/generate';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { useCore } from '../../state/core';
import { ProgressCallClient } from '../../workers/progressCall';
import type { CoreCall } from '../../core';
import type { ReportViewerState } from './ReportViewerScreen';

export interface SkipNotice {
  labels: string[];
  /** The finished document; none when every chosen section was empty. */
  report: ReportViewerState | null;
}

async function fullReportFiguresInWorker(call: CoreCall<FullReportFigures>): Promise<FullReportFigures> {
  const client = new ProgressCallClient();
  try {
    const run = await client.run<FullReportFigures>(call.name, call.args);
    if (!run.result) throw new Error(run.error ?? 'The report figures could not be worked out.');
    return run.result;
  } finally {
    client.terminate();
  }
}

export function useFullReport(): {
  generating: boolean;
  generate: (sections: readonly string[]) => Promise<SkipNotice | null>;
} {
  const core = useCore();
  const { plan, result, planFindings, openDoc, refData } = usePlanStore();
  const navigate = useNavigate();
  const [generating, setGenerating] = useState(false);

  const generate = async (sections: readonly string[]): Promise<SkipNotice | null> => {
    if (!result) {
      window.alert('Run the plan first.');
      return null;
    }
    setGenerating(true);
    try {
      // The figures of every chosen section (a few hundred milliseconds for a rich plan)
      // are worked out in the progress worker, so the screen stays responsive meanwhile.
      // The Monte Carlo chart draws its own run, from the same options as the Monte
      // Carlo screen (the plan's path count, seed 42), only when it is chosen. The core's
      // share and the writer's share are measured apart (read by the bench).
      const started = performance.now();
      const monteCarlo = sections.includes('chart-mc') ? monteCarloOptions(core, plan, { currentYear }) : null;
      const figures = await fullReportFiguresInWorker(
        fullReportFiguresCall(plan, sections, { currentYear, trace: false }, false, monteCarlo),
      );
      performance.measure('vel:full:figures', { start: started });
      const labels = skippedLabels(figures.emptySectionIds);
      if (figures.sections.length === 0) return { labels, report: null };
      const iso = todayIsoDate();
      const today = formatDisplayDate(iso);
      const setup = core.fn('planSetupSummary', { plan, today: iso });
      const groups = core.fn('setupReportGroups', {});
      const writing = performance.now();
      const blob = await generateReport({
        kind: 'full',
        input: {
          planName: plan.meta.planName,
          individuals: plan.individuals.map((p) => p.name),
          figures,
          assumptions: assumptionRows(plan, figures.horizonEndYear, setup, groups),
          findings: planFindings,
          today,
          setting: await readReportSetting(openDoc.path),
          household: householdReportInput(core, plan),
          ...(figures.sections.includes('help-guide') ? { helpGuide: helpGuideInput(refData) } : {}),
        },
      });
      performance.measure('vel:full:write', { start: writing });
      const report: ReportViewerState = {
        blob,
        title: fullReportTitle(plan.meta.planName),
        fileName: `${safeStem(plan.meta.planName)}-FullReport.pdf`,
      };
      if (labels.length > 0) return { labels, report };
      navigate('/report-viewer', { state: report });
      return null;
    } catch (e) {
      logError('pdf-generation', e);
      window.alert(`PDF generation failed: ${e instanceof Error ? e.message : String(e)}`);
      return null;
    } finally {
      setGenerating(false);
    }
  };
  return { generating, generate };
}

// Writing the brochure of the open plan: the core computes every figure of the chosen
// pages in one call (and which conditional pages the plan has something for), the
// screen adds the letterhead's accent, the setup summary, the hidden families and the
// reference figure the glossary names; the document is written in the report worker
// and opened in the viewer.
import { useState } from 'react';
import { useNavigate } from 'react-router';
import { logError } from '../../app/diagnostics';
import { formatDisplayDate, todayIsoDate } from '../../app/dates';
import { safeStem } from '../../components/fileSave';
import type { RefData } from '../../core/generated/refdata';
import { hiddenFamilies } from '../../core/health';
import { brochureAccent, brochureFigures } from '../../core/reports';
import { placeholderValue } from '../../help/glossary/placeholders';
import { brochureTitle } from '../../reports/brochureSections';
import { generateReport, readReportSetting } from '../../reports/generate';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { useCore } from '../../state/core';

export function useBrochure(refData: RefData): {
  generating: boolean;
  generate: (sections: readonly string[]) => Promise<void>;
} {
  const core = useCore();
  const { plan, result, planFindings, openDoc } = usePlanStore();
  const navigate = useNavigate();
  const [generating, setGenerating] = useState(false);

  const generate = async (sections: readonly string[]) => {
    if (!result) {
      window.alert('Run the plan first.');
      return;
    }
    setGenerating(true);
    try {
      // The core's share and the writer's share are measured apart (read by the bench).
      const started = performance.now();
      const figures = brochureFigures(core, plan, sections, { currentYear, trace: false });
      performance.measure('vel:brochure:figures', { start: started });
      const iso = todayIsoDate();
      const setting = await readReportSetting(openDoc.path);
      const writing = performance.now();
      const blob = await generateReport({
        kind: 'brochure',
        input: {
          planName: plan.meta.planName,
          individuals: plan.individuals.map((p) => p.name),
          figures,
          accent: brochureAccent(core, setting.branding.bandColor),
          findings: planFindings,
          today: formatDisplayDate(iso),
          planUpdated: formatDisplayDate(plan.meta.updatedAt),
          setup: core.fn('planSetupSummary', { plan, today: iso }),
          setupGroups: core.fn('setupReportGroups', {}),
          hidden: hiddenFamilies(
            core,
            plan,
            planFindings.map((f) => f.code),
          ),
          seniorBonus: placeholderValue('seniorBonusDeduction', refData),
          setting,
        },
      });
      performance.measure('vel:brochure:write', { start: writing });
      navigate('/report-viewer', {
        state: {
          blob,
          title: brochureTitle(plan.meta.planName),
          fileName: `${safeStem(plan.meta.planName)}-Brochure.pdf`,
        },
      });
    } catch (e) {
      logError('pdf-generation', e);
      window.alert(`PDF generation failed: ${e instanceof Error ? e.message : String(e)}`);
    } finally {
      setGenerating(false);
    }
  };
  return { generating, generate };
}

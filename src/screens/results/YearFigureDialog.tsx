// The breakdown of one figure of one projected year.
import { useMemo } from 'react';
import type { YearResult } from '../../core/engine';
import type { Plan } from '../../core/generated/plan';
import type { RefData } from '../../core/generated/refdata';
import { useCore } from '../../state/core';
import { currentYear, tracedYearNow } from '../../state/PlanProvider';
import { BreakdownView } from './BreakdownView';
import type { BreakdownKind } from './projection';
import { dateBoundedPlan } from './projection';
import { medicalCostsForYear } from '../spending/spendingCore';
import { budgetForYear, irmaaTierFor, paysPart, projectIrmaaTiers } from './resultsCore';
import { ResultDialog } from './ResultDialog';
import { BREAKDOWN_TITLES, breakdownBlocks, type BreakdownInputs } from './yearBreakdown';

export function YearFigureDialog({
  kind,
  year,
  plan,
  refData,
  yearResults,
  onClose,
}: {
  kind: BreakdownKind;
  year: YearResult;
  plan: Plan;
  refData: RefData;
  yearResults: readonly YearResult[];
  onClose: () => void;
}) {
  const core = useCore();
  const blocks = useMemo(() => {
    const inp: BreakdownInputs = { plan, yearResults };
    if (kind === 'budget') {
      inp.budgetLines = budgetForYear(core, plan, year.year, currentYear).byLine;
      inp.medicalLines = medicalCostsForYear(core, plan, year.year, currentYear).byLine;
    }
    // Each person's RMD row is kept only in a traced run of the same plan and year.
    if (kind === 'rmd' && year.rmdFloor > 0)
      inp.rmdDetail = tracedYearNow(core, plan, year.year)?.trace.rmdDetail ?? [];
    if (kind === 'adjustments')
      inp.budgetLines = budgetForYear(core, dateBoundedPlan(plan), year.year, currentYear).byLine;
    if (kind === 'irmaa' && year.irmaa.applies) {
      const survivor = (year.trace as { survivor?: { effectiveFilingStatus?: string } }).survivor;
      const filingStatus = survivor?.effectiveFilingStatus ?? plan.taxes.filingStatus;
      const tiers = projectIrmaaTiers(core, refData, year.year);
      const t = year.irmaa.triggeredByMagiYear;
      const magi = t == null ? undefined : yearResults.find((r) => r.year === t)?.magi;
      inp.irmaa = {
        tiers,
        tier: magi === undefined ? null : irmaaTierFor(core, magi, filingStatus, tiers),
        filingStatus,
        tableYear: refData.irmaa.year,
      };
      inp.enrolment = plan.individuals.map((p, i) => ({
        name: p.name?.trim() ? p.name : i === 0 ? 'Primary' : 'Spouse',
        partB: paysPart(core, 'B', plan, p.id, year.year),
        partD: paysPart(core, 'D', plan, p.id, year.year),
      }));
    }
    return breakdownBlocks(kind, year, inp);
  }, [core, kind, plan, refData, year, yearResults]);
  return (
    <ResultDialog title={`${BREAKDOWN_TITLES[kind]} — ${year.year}`} onClose={onClose}>
      <BreakdownView blocks={blocks} />
    </ResultDialog>
  );
}

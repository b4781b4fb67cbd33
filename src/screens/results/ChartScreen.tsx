// The chart screen: one chart of the open plan at a time, chosen by the address.
import { useMemo } from 'react';
import { useCore } from '../../state/core';
import { EstateSankeyChart } from '../household/EstateSankeyChart';
import { heirDistribution } from '../household/estate';
import { IncomeSourcesChart, IncomeTimelineChart } from '../household/IncomeCharts';
import { InvestmentsChart } from '../household/InvestmentsChart';
import { Link, useSearchParams } from 'react-router';
import { CommonScreenHeader } from '../../components';
import type { YearResult } from '../../core/engine';
import type { Plan } from '../../core/generated/plan';
import type { Finding } from '../../core/health';
import { usePlanStore } from '../../state/PlanProvider';
import { BudgetCharts, MedicalCostChart, TaxesChart, VehicleValueChart } from '../spending/SpendingCharts';
import { AgesChart } from './AgesChart';
import { CashFlowChart, type CashFlowView } from './CashFlowChart';
import { CHART_TABS, chartTabFromQuery, yearsWithinLifespan, type ChartTabId } from './charts';
import { DateBoundedTimeline } from './DateBoundedTimeline';
import { FinancialsChart } from './FinancialsChart';
import { MajorEventsChart } from './MajorEventsChart';
import { OverviewPanels } from './OverviewPanels';
import { PropertyValuesChart } from './PropertyValuesChart';
import { useHiddenFindingCodes, withoutHiddenCodes } from '../../state/hiddenRules';
import { useFindings } from './useFindings';

const ESTATE_EMPTY_HINT =
  'Assign at least one asset or trust to a heir on the Estate screen’s "Assign assets to trusts / heirs" card.';

export function ChartBody({
  tab,
  plan,
  years,
  findings,
  onOpenTab,
  cashFlowView,
  onChangeCashFlowView,
  agencyCompact = false,
}: {
  tab: ChartTabId;
  plan: Plan;
  years: readonly YearResult[];
  findings: readonly Finding[];
  onOpenTab: (id: ChartTabId) => void;
  cashFlowView?: CashFlowView;
  onChangeCashFlowView?: (v: CashFlowView) => void;
  agencyCompact?: boolean;
}) {
  const core = useCore();
  const isEstate = tab === 'estate';
  const heirs = useMemo(() => (isEstate ? heirDistribution(core, plan) : null), [core, plan, isEstate]);
  switch (tab) {
    case 'overview':
      return <OverviewPanels years={years} findings={findings} onOpenTab={onOpenTab} />;
    case 'majorEvents':
      return <MajorEventsChart plan={plan} />;
    case 'financials':
      return <FinancialsChart years={years} />;
    case 'investments':
      return <InvestmentsChart years={[...years]} plan={plan} />;
    case 'income':
      return (
        <div className="space-y-4">
          <IncomeSourcesChart years={[...years]} />
          <IncomeTimelineChart years={[...years]} plan={plan} />
        </div>
      );
    case 'estate':
      return <EstateSankeyChart graph={heirs!} emptyStateHint={ESTATE_EMPTY_HINT} />;
    case 'cashflow':
      return (
        <CashFlowChart years={years} compact={agencyCompact} view={cashFlowView} onChangeView={onChangeCashFlowView} />
      );
    case 'timeline':
      return <DateBoundedTimeline plan={plan} years={years} />;
    case 'houseRental':
      return <PropertyValuesChart years={years} />;
    case 'ages':
      return <AgesChart plan={plan} />;
    case 'budget':
      return <BudgetCharts plan={plan} years={years} />;
    case 'taxes':
      return <TaxesChart years={years} />;
    case 'vehicles':
      return <VehicleValueChart plan={plan} />;
    case 'medical':
      return <MedicalCostChart plan={plan} years={years} />;
    default:
      return null;
  }
}

export default function ChartScreen() {
  const { plan, result } = usePlanStore();
  const [params, setParams] = useSearchParams();
  const tab = chartTabFromQuery(params.get('view'));
  const label = CHART_TABS.find((t) => t.id === tab)!.label;
  const years = useMemo(() => (result ? yearsWithinLifespan(plan, result.yearResults) : []), [plan, result]);
  const all = useFindings();
  const hidden = useHiddenFindingCodes();
  const findings = useMemo(() => withoutHiddenCodes(all, hidden), [all, hidden]);
  const heading = <span data-training-id="training-chart-heading">{label}</span>;
  const allCharts = (
    <Link to="/charts-hub" className="text-sm text-teal-700 hover:underline">
      All charts
    </Link>
  );
  if (!result)
    return (
      <div className="p-4">
        <CommonScreenHeader
          eyebrow="Plan / Charts"
          heading={heading}
          question="What does this view reveal about the plan over time?"
          summary="The projection is not available yet. Resolve the plan issues, then return to see this chart."
          actions={allCharts}
          metrics={[
            { label: 'Projection', value: 'Unavailable', detail: 'Check the plan configuration' },
            { label: 'View', value: label, detail: 'Selected chart' },
          ]}
        />
      </div>
    );
  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader
        eyebrow="Plan / Charts"
        heading={heading}
        question="What does this view reveal about the plan over time?"
        summary="One chart at a time; All charts switches views."
        actions={allCharts}
        metrics={[
          { label: 'View', value: label, detail: 'Plan chart' },
          {
            label: 'Time horizon',
            value: `${years.length} years`,
            detail: years.length ? `${years[0].year} through ${years[years.length - 1].year}` : 'No projection years',
          },
          { label: 'Plan signals', value: findings.length, detail: 'Plan findings' },
        ]}
      />
      <div className="rounded-lg border border-slate-200 bg-white p-4" data-testid="chart-card">
        <ChartBody
          tab={tab}
          plan={plan}
          years={years}
          findings={findings}
          onOpenTab={(id) => {
            const next = new URLSearchParams(params);
            next.set('view', id);
            setParams(next, { replace: true });
          }}
        />
      </div>
    </div>
  );
}

// This Year: what the plan does in the current calendar year.
import { Link } from 'react-router';
import { CommonScreenHeader, Icon, HoverTip, SectionPanel } from '../../components';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { formatCurrency } from './format';

export default function ThisYearScreen() {
  const { plan, result } = usePlanStore();
  const year = currentYear;
  const row = result?.yearResults.find((y) => y.year === year);
  const purpose = `This is a dated action list for ${year}, not a record of completion. ZazEraz remains the place to review the full year's income, spending, tax, and portfolio movement.`;
  const drawn = row ? row.actualWithdrawal > 0.5 : false;
  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader
        eyebrow=""
        heading={
          <span data-training-id="training-this-year-heading" className="inline-flex items-center gap-2">
            This Year
            <HoverTip text={purpose}>
              <span role="img" aria-label="About This Year" className="text-slate-400">
                <Icon name="question" size={16} />
              </span>
            </HoverTip>
          </span>
        }
        metrics={
          row
            ? [
                {
                  label: 'Year status',
                  value: drawn ? 'Portfolio draw' : 'No portfolio draw',
                  detail: drawn
                    ? `${formatCurrency(row.actualWithdrawal)} planned`
                    : 'Income covers the modeled spending',
                },
              ]
            : undefined
        }
      />
      {!result ? (
        <p className="text-slate-600">Run the plan first — this page reads from the projection.</p>
      ) : !row ? (
        <SectionPanel title={`${year} isn't in the current projection.`}>
          <p className="m-0 text-sm text-slate-700">
            The projection starts at your retirement year ({plan.retirement.startYear}). Turn on{' '}
            <strong>Simulate from current year</strong> on the Settings → Pre-Retirement Savings card to see this year's
            numbers before retirement, or check back once the projection reaches {year}.
          </p>
        </SectionPanel>
      ) : (
        <SectionPanel title={`The rest of ${year}`}>
          <p className="m-0 text-sm text-slate-700">
            Income by stream, every total's parts, where the money goes:{' '}
            <Link to="/zazeraz" className="text-teal-700 hover:underline">
              ZazEraz
            </Link>{' '}
            shows the whole year on one page. This screen stays on {year} — everything above is dated.
          </p>
        </SectionPanel>
      )}
    </div>
  );
}

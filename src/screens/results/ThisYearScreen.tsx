// This Year: the dated actions of the current calendar year, read from the projection.
import { useMemo, useState } from 'react';
import { Link } from 'react-router';
import { CommonScreenHeader, Icon, HoverTip, LearnMore, SectionPanel } from '../../components';
import { logError } from '../../app/diagnostics';
import type { Deadline } from '../../core/generated/health';
import { currentRefDataFingerprint } from '../../core/refdata';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { deadlineByLabel, thisYearFigures, yearDeadlines } from './thisYear';

export default function ThisYearScreen() {
  const core = useCore();
  const { plan, result } = usePlanStore();
  const year = currentYear;
  const row = result?.yearResults.find((y) => y.year === year);
  const purpose = `This is a dated action list for ${year}, not a record of completion. ZazEraz remains the place to review the full year's income, spending, tax, and portfolio movement.`;
  const items = useMemo(() => {
    if (!row) return [];
    try {
      return yearDeadlines(core, plan, year, year, currentRefDataFingerprint() ?? undefined);
    } catch (e) {
      logError('ThisYearScreen.yearDeadlines', e);
      return [];
    }
    // A new projection (the plan or the reference data in force changed) reads them again.
  }, [core, plan, year, row]);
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
        metrics={row ? thisYearFigures(items, row.actualWithdrawal) : undefined}
      />
      {!result ? (
        <p className="text-slate-600">Run the plan first — this page reads from the projection.</p>
      ) : !row ? (
        <SectionPanel title={`${year} isn't in the current projection.`}>
          <p className="m-0 text-sm text-slate-700">
            The projection starts at your retirement year ({plan.retirement.startYear}). Turn on{' '}
            <strong>Simulate from current year</strong> in the Pre-Retirement Savings section of{' '}
            <Link to="/assets#assets-pre-retirement-savings" className="text-teal-700 underline">
              Assets
            </Link>{' '}
            to see this year's numbers before retirement, or check back once the projection reaches {year}.
          </p>
        </SectionPanel>
      ) : (
        <>
          {items.length > 0 && (
            <SectionPanel
              title="Dated this year"
              data-training-id="training-this-year-deadlines"
              help={
                <LearnMore title="Why these are separated from the figures below">
                  <WhySeparated />
                </LearnMore>
              }
              hint="The parts of this year that stop being possible after a date."
            >
              <ul className="m-0 list-none space-y-2 p-0">
                {items.map((item) => (
                  <li key={item.key}>
                    <DeadlineCard item={item} />
                  </li>
                ))}
              </ul>
            </SectionPanel>
          )}
          <SectionPanel title={`The rest of ${year}`}>
            <p className="m-0 text-sm text-slate-700">
              Income by stream, every total's parts, where the money goes:{' '}
              <Link to="/zazeraz" className="text-teal-700 hover:underline">
                ZazEraz
              </Link>{' '}
              shows the whole year on one page. This screen stays on {year} — everything above is dated.
            </p>
          </SectionPanel>
        </>
      )}
    </div>
  );
}

function WhySeparated() {
  return (
    <div className="space-y-3 text-sm text-slate-700">
      <p className="m-0">
        The figures on the other screens can be a little off and still be useful. A dated item is different: missing the
        date costs in a way a slightly wrong number does not, so these sit apart from the figures.
      </p>
      <p className="m-0">
        Nearly everything here must happen before 31 December to count for the tax year. A Roth conversion completed in
        January belongs to the next year, unlike an IRA contribution, which may be made until the April filing deadline.
      </p>
      <p className="m-0">
        <strong>This cannot know what you have already done.</strong> The list reads the projection, not your accounts.
        There is no tick box: a tick would only record what you said and would look like proof. Confirm each item with
        the institution that holds the account.
      </p>
    </div>
  );
}

function DeadlineCard({ item }: { item: Deadline }) {
  const [open, setOpen] = useState(false);
  return (
    <article data-testid="deadline-card" className="rounded-lg border border-slate-200 bg-white p-3">
      <div className="flex flex-wrap items-center gap-2">
        <span className="rounded-full bg-amber-50 px-2 py-0.5 text-xs font-semibold text-amber-800 ring-1 ring-amber-200">
          {deadlineByLabel(item)}
        </span>
        <span className="font-semibold text-slate-900">{item.label}</span>
        <button
          type="button"
          className="ml-auto text-sm font-medium text-teal-700 hover:underline"
          aria-expanded={open}
          onClick={() => setOpen((o) => !o)}
        >
          {open ? 'Less' : 'What happens →'}
        </button>
      </div>
      <p className="m-0 mt-1 text-sm text-slate-700">{item.consequence}</p>
      {open && (
        <div className="mt-2 space-y-1 text-sm text-slate-700">
          <p className="m-0">{item.detail}</p>
          {item.to && item.toLabel && (
            <Link to={item.to} className="font-medium text-teal-700 hover:underline">
              {item.toLabel} →
            </Link>
          )}
        </div>
      )}
    </article>
  );
}

// Keep a pension (any recurring income that is not Social Security) or take a lump sum
// rolled directly into a pre-tax account: both futures projected whole by the core's
// `compareLumpSumToPension` in the progress worker, laid out with the strategy
// workrooms' staged comparison. Nothing here changes the plan.
import { useEffect, useMemo, useState } from 'react';
import { BreadcrumbLink, CommonScreenHeader, LearnMore, NumericInput } from '../../components';
import {
  compareLumpSumToPensionCall,
  findOneOffBreakEvenCall,
  pensionStreamIds,
  rolloverDestinationIds,
} from '../../core/oneOff';
import type { LumpSumComparisonView } from '../../core/oneOff';
import { breakEvenSpec, type RankingOption } from '../../core/timing';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import type { ComparisonOption } from '../strategy/comparison';
import { ComparisonStages } from '../strategy/ComparisonStages';
import { useFiguresPlan } from '../strategy/figuresPlan';
import { OptionRankingCard } from '../strategy/OptionRankingCard';
import { stageProps, useComparisonStages } from '../strategy/useComparisonStages';
import { ViewButtons } from '../strategy/ViewButtons';
import { Field, FoldingPanel, INPUT_CLASS, OtherDecisionsLink, RunFailure } from './DecisionKit';
import { useDecisionRun } from './useDecisionRun';

type View = 'decision' | 'evidence' | 'setup';
const VIEWS: Array<{ key: View; label: string }> = [
  { key: 'decision', label: 'Decision' },
  { key: 'evidence', label: 'Evidence' },
  { key: 'setup', label: 'Set up' },
];

const GROUPED = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });

const CAVEATS = [
  <>
    A pension&apos;s real worth depends on its <strong>survivor terms</strong>, its{' '}
    <strong>cost-of-living adjustment</strong>, and how long you actually live. None of that is priced into the
    side-by-side above — a bigger terminal balance on the lump-sum side only means it grew more under this plan&apos;s
    return assumptions.
  </>,
  <>
    The pension is a guaranteed payment from an institution; the lump sum is a market balance you manage. This
    comparison prices the cash flows, not the difference in who carries the risk — or the pension provider&apos;s own
    financial strength.
  </>,
  <>
    Only a <strong>direct pre-tax rollover</strong> is modeled. Taking the lump sum as cash, or moving it into a Roth (a
    fully taxable conversion), would each trigger a large one-time tax bill this comparison doesn&apos;t charge.
  </>,
];

function SetupPanel({
  streams,
  accounts,
  streamId,
  setStreamId,
  lumpSum,
  setLumpSum,
  destinationId,
  setDestinationId,
}: {
  streams: Array<{ id: string; label: string }>;
  accounts: Array<{ id: string; label: string }>;
  streamId: string;
  setStreamId: (v: string) => void;
  lumpSum: number;
  setLumpSum: (v: number) => void;
  destinationId: string;
  setDestinationId: (v: string) => void;
}) {
  return (
    <FoldingPanel
      sectionId="lumpsum-pension-setup"
      trainingId="training-lumpsum-pension-setup"
      title="Set up the comparison"
      help={
        <LearnMore title="What you are actually being offered">
          <p>
            A pension is guaranteed income paid by someone else, and that payer carries the risk of you living a long
            time. A lump sum is capital: the household carries the market risk and the longevity risk from the day it is
            paid.
          </p>
          <p>
            Whether the pension has a cost-of-living adjustment, how long you live and whether the plan is insured
            decide more than the headline figures do.
          </p>
          <p>
            A lump sum is worth more to someone who would stay invested through a downturn, and less to someone who
            would sell in one or spend it.
          </p>
        </LearnMore>
      }
    >
      {streams.length === 0 ? (
        <p className="m-0 text-sm text-slate-700" data-testid="lumpsum-no-stream">
          No pension or annuity yet. Add one on{' '}
          <BreadcrumbLink className="text-blue-600 hover:underline" to="/income">
            Income
          </BreadcrumbLink>
          .
        </p>
      ) : (
        <div className="flex flex-wrap items-end gap-4">
          <Field label="Pension / annuity stream to give up">
            <select
              aria-label="Pension / annuity stream to give up"
              className={INPUT_CLASS}
              value={streamId}
              onChange={(e) => setStreamId(e.target.value)}
            >
              {streams.map((s) => (
                <option key={s.id} value={s.id}>
                  {s.label}
                </option>
              ))}
            </select>
          </Field>
          <Field label="Hypothetical lump sum ($, today's dollars)">
            <NumericInput
              aria-label="Hypothetical lump sum ($, today's dollars)"
              className={INPUT_CLASS}
              value={lumpSum}
              onChange={(v) => setLumpSum(v ?? 0)}
              min={0}
              max={10_000_000}
              step={1000}
              decimals={0}
              nullable={false}
            />
          </Field>
          {accounts.length === 0 ? (
            <p className="m-0 text-sm text-slate-700" data-testid="lumpsum-no-account">
              No pre-tax account yet. Add one on{' '}
              <BreadcrumbLink className="text-blue-600 hover:underline" to="/assets">
                Assets
              </BreadcrumbLink>
              . Roth and taxable rollovers aren&apos;t modeled.
            </p>
          ) : (
            <Field label="Roll the lump sum into">
              <select
                aria-label="Roll the lump sum into"
                className={INPUT_CLASS}
                value={destinationId}
                onChange={(e) => setDestinationId(e.target.value)}
              >
                {accounts.map((a) => (
                  <option key={a.id} value={a.id}>
                    {a.label}
                  </option>
                ))}
              </select>
            </Field>
          )}
        </div>
      )}
    </FoldingPanel>
  );
}

export default function LumpSumVsPensionScreen() {
  const core = useCore();
  const { plan: storePlan, refData } = usePlanStore();
  const plan = useFiguresPlan(storePlan);
  const streams = useMemo(() => {
    const ids = pensionStreamIds(core, plan);
    return ids.map((id) => ({ id, label: plan.income.find((s) => s.id === id)?.description || 'Untitled stream' }));
  }, [core, plan]);
  const accounts = useMemo(() => {
    const ids = rolloverDestinationIds(core, plan);
    return ids.map((id) => ({
      id,
      label: plan.investments.find((a) => a.id === id)?.description || 'Untitled account',
    }));
  }, [core, plan]);
  const [view, setView] = useState<View>('decision');
  const [chosenStream, setStreamId] = useState('');
  const [lumpSum, setLumpSum] = useState(100_000);
  const [chosenAccount, setDestinationId] = useState('');
  // A choice that has left the plan falls back to the first one offered.
  const streamId = streams.some((s) => s.id === chosenStream) ? chosenStream : (streams[0]?.id ?? '');
  const destinationId = accounts.some((a) => a.id === chosenAccount) ? chosenAccount : (accounts[0]?.id ?? '');
  const ready = streamId !== '' && destinationId !== '' && lumpSum > 0;

  const runner = useDecisionRun<LumpSumComparisonView | null>('decisions.compareLumpSumToPension');
  const { run, clear } = runner;
  const stamp = JSON.stringify([streamId, lumpSum, destinationId]);
  useEffect(() => {
    if (!ready) {
      clear();
      return;
    }
    void run(compareLumpSumToPensionCall(plan, { streamId, lumpSum, destinationId }, { refData, currentYear }), stamp);
  }, [clear, destinationId, lumpSum, plan, ready, refData, run, stamp, streamId]);
  const comparison = ready && runner.done?.stamp === stamp ? runner.done.result : null;

  const options = useMemo((): ComparisonOption[] => {
    if (!comparison) return [];
    return [
      { key: 'keepPension', label: 'Keep pension', summary: comparison.keep, plan: comparison.keepPlan },
      { key: 'takeLumpSum', label: 'Take lump sum', summary: comparison.take, plan: comparison.takePlan },
    ];
  }, [comparison]);
  const breakEven = useMemo(
    () =>
      comparison
        ? {
            spec: 'lifeExpectancy' as const,
            call: findOneOffBreakEvenCall(
              plan,
              'lifeExpectancy',
              { kind: 'lumpSumVsPension', streamId, lumpSum, destinationId },
              { refData, currentYear },
            ),
          }
        : undefined,
    [comparison, destinationId, lumpSum, plan, refData, streamId],
  );
  const stages = useComparisonStages(options, plan, refData, { breakEven });
  const spec = useMemo(
    () => (comparison ? breakEvenSpec(core, plan, 'lifeExpectancy') : null),
    [comparison, core, plan],
  );
  const ranking: RankingOption[] = stages.options.map((o) => ({
    key: o.key,
    label: o.label,
    summary: o.summary,
    standard: o.standard,
    fit: o.key === 'keepPension' ? 'Guaranteed for life' : 'You carry market risk',
    effort: o.key === 'keepPension' ? 'one-time' : 'ongoing-management',
  }));
  const streamLabel = streams.find((s) => s.id === streamId)?.label ?? '';
  const accountLabel = accounts.find((a) => a.id === destinationId)?.label ?? '';

  return (
    <div className="space-y-4 p-4" data-testid="lump-sum-vs-pension-screen">
      <CommonScreenHeader
        eyebrow="Pension decision"
        heading={<span data-training-id="training-lump-sum-vs-pension-heading">Pension or Lump Sum</span>}
        actions={
          <>
            <ViewButtons name="Pension comparison view" views={VIEWS} view={view} setView={setView} />
            <OtherDecisionsLink />
          </>
        }
      />
      {view === 'setup' && (
        <SetupPanel
          streams={streams}
          accounts={accounts}
          streamId={streamId}
          setStreamId={setStreamId}
          lumpSum={lumpSum}
          setLumpSum={setLumpSum}
          destinationId={destinationId}
          setDestinationId={setDestinationId}
        />
      )}
      {view !== 'setup' && runner.failure && <RunFailure what="The comparison" failure={runner.failure} />}
      {view !== 'setup' && !comparison && !runner.failure && (
        <p className="m-0 text-sm text-slate-600" data-testid="lumpsum-waiting">
          {ready
            ? 'Projecting both futures…'
            : streams.length === 0
              ? 'No pension or annuity to compare yet — Set up shows where to add one.'
              : accounts.length === 0
                ? 'No pre-tax account to roll the lump sum into yet — Set up shows where to add one.'
                : 'Enter a lump sum above $0 in Set up to compare.'}
        </p>
      )}
      {view !== 'setup' && comparison && (
        <FoldingPanel
          sectionId="lumpsum-pension-result"
          trainingId="training-lumpsum-pension-result"
          title="Result"
          hint={`${streamLabel} vs. $${GROUPED.format(lumpSum)} into ${accountLabel} (direct rollover only)`}
          help={
            <LearnMore title="Why the break-even age is the number to look at">
              <p>
                The comparison resolves to an age: live past it and the pension comes out ahead, die before it and the
                lump sum does.
              </p>
              <p>
                People systematically underestimate how long they will live, and in a couple the survivor lives with
                this choice longest.
              </p>
              <p>
                Both figures assume the pension is paid as promised. Check whether it is insured (for a US private plan,
                by the PBGC) and up to what limit.
              </p>
            </LearnMore>
          }
        >
          <div className="space-y-3" data-testid="lumpsum-result">
            <ComparisonStages
              options={stages.options}
              loadBearingAssumption="you live to the age this plan's horizon assumes"
              caveats={CAVEATS}
              showVerdict={view === 'decision'}
              showCaveats={view === 'evidence'}
              showTable={view === 'evidence'}
              {...stageProps(stages, spec)}
            />
            {view === 'decision' && <OptionRankingCard options={ranking} question="Pension or lump sum?" />}
          </div>
        </FoldingPanel>
      )}
    </div>
  );
}

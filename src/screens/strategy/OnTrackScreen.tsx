// On track: whether the plan meets the chosen target and how far each of four levers
// would have to move on its own to meet it. The core solves the four levers in one
// call (`solveOnTrack`), run in a background worker once per plan or target change,
// never while drawing; a newer plan or target supersedes a run still going.
import { useEffect, useRef, useState, type ReactNode } from 'react';
import {
  BreadcrumbLink,
  Button,
  CommonScreenHeader,
  ConfirmModal,
  HoverTip,
  Icon,
  LearnMore,
  SectionPanel,
  Spinner,
  useCollapsedSections,
} from '../../components';
import type { Plan } from '../../core/generated/plan';
import { applySpendingLever, solveOnTrackCall, type OnTrackLevers, type OnTrackTarget } from '../../core/timing';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { ProgressCallClient } from '../../workers/progressCall';
import { formatPercentPlain } from '../../components/chart';
import { onTrackVerdict, perMonth, years } from './onTrack';
import { useFiguresPlan } from './figuresPlan';
import { retirementYearVariant } from './retirementTiming';

const TARGETS: Array<{ value: OnTrackTarget; label: string; tip: string }> = [
  {
    value: 'floorHolds',
    label: 'Essentials stay covered for life',
    tip: 'The projection runs on after the portfolio is spent, with Social Security or a pension still paying. This target asks whether essential spending stays covered every year, even then.',
  },
  {
    value: 'moneyLasts',
    label: 'Portfolio never depletes',
    tip: 'The stricter, more familiar bar: the invested money itself lasts to the plan’s end year. It asks more of the plan than keeping essentials covered.',
  },
];

type Solve = { status: 'solving' } | { status: 'done'; levers: OnTrackLevers } | { status: 'failed'; error: string };

function useOnTrackLevers(plan: Plan, refData: unknown, target: OnTrackTarget): Solve {
  // The answer is kept with the plan and target it was solved for; any other pair is still solving.
  const [answer, setAnswer] = useState<{ plan: Plan; target: OnTrackTarget; solve: Solve } | null>(null);
  const client = useRef<ProgressCallClient | null>(null);
  useEffect(() => {
    client.current ??= new ProgressCallClient();
    let live = true;
    void client.current.runCall(solveOnTrackCall(plan, target, { refData, currentYear })).then((r) => {
      if (!live || !r.latest) return;
      const solve: Solve = r.result ? { status: 'done', levers: r.result } : { status: 'failed', error: r.error ?? '' };
      setAnswer({ plan, target, solve });
    });
    return () => {
      live = false;
    };
  }, [plan, refData, target]);
  useEffect(() => () => client.current?.terminate(), []);
  return answer && answer.plan === plan && answer.target === target ? answer.solve : { status: 'solving' };
}

function Lever({
  id,
  title,
  hint,
  help,
  trainingId,
  children,
}: {
  id: string;
  title: string;
  hint: ReactNode;
  help: ReactNode;
  trainingId: string;
  children: ReactNode;
}) {
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const opts = { defaultCollapsed: true };
  return (
    <SectionPanel
      title={title}
      hint={hint}
      help={help}
      data-training-id={trainingId}
      collapsed={isCollapsed(id, opts)}
      onToggleCollapse={() => toggleSection(id, opts)}
    >
      <div className="space-y-2 text-sm text-slate-800">{children}</div>
    </SectionPanel>
  );
}

interface Applied {
  spending: boolean;
  working: boolean;
}

function Levers({
  levers,
  plan,
  applied,
  setApplied,
}: {
  levers: OnTrackLevers;
  plan: Plan;
  applied: Applied;
  setApplied: (update: (a: Applied) => Applied) => void;
}) {
  const core = useCore();
  const { updatePlan } = usePlanStore();
  const [confirm, setConfirm] = useState<'spending' | 'working' | null>(null);
  const { spending, workingYears, contributions, requiredReturn } = levers;
  const verdict = onTrackVerdict(levers);
  const n = workingYears.solved ?? 0;
  const yearOf = (id: 'primary' | 'spouse') =>
    plan.individuals.find((p) => p.id === id)?.retirementYear ?? plan.retirement.startYear;

  const applySpending = () => {
    const change = spending.solved ?? 0;
    updatePlan((p) => applySpendingLever(core, p, change));
    setApplied((a) => ({ ...a, spending: true }));
    setConfirm(null);
  };
  const applyWorking = () => {
    const [p, s] = [yearOf('primary'), yearOf('spouse')];
    updatePlan((current) => retirementYearVariant(core, current, p + n, s + n));
    setApplied((a) => ({ ...a, working: true }));
    setConfirm(null);
  };

  const band = levers.returnVerdict?.band;
  const bandClass =
    band === 'already-works'
      ? 'border-green-200 bg-green-50'
      : band === 'implausible'
        ? 'border-red-200 bg-red-50'
        : 'border-amber-200 bg-amber-50';

  return (
    <>
      <div
        className={`rounded-lg border p-4 ${verdict.works ? 'border-green-300 bg-green-50' : 'border-amber-300 bg-amber-50'}`}
        data-training-id="training-on-track-verdict"
        data-testid="on-track-verdict"
      >
        <div className="text-base font-semibold">{verdict.headline}</div>
        <p className="m-0 mt-1 text-sm">{verdict.line}</p>
      </div>

      <Lever
        id="on-track-spending"
        title="Spending"
        hint="Budget, medical and vehicle lines"
        trainingId="training-on-track-spending"
        help={
          <LearnMore title="The spending lever">
            <p>
              Every budget, medical and vehicle line you entered is scaled by the same proportion, between 30% and three
              times today’s amounts, until the plan just meets the target. Lines the program keeps in step with the plan
              itself, such as the Medicare premiums it adds, are left as they are.
            </p>
          </LearnMore>
        }
      >
        {spending.alreadyMet ? (
          <p className="m-0">
            Your plan already meets this target.
            {(spending.solved ?? 0) > 0 &&
              ` You could spend ${perMonth(spending.solved ?? 0)} more and still meet it${spending.atCeiling ? ' — this is a lower bound; the true room is at least this much' : ''}.`}
          </p>
        ) : (
          <p className="m-0">
            Cutting spending by {perMonth(Math.abs(spending.solved ?? 0))} would meet this target
            {spending.belowFloor &&
              " — and even that isn't enough at the solver's deepest modeled cut; a bigger change than spending alone is needed"}
            .
          </p>
        )}
        {applied.spending ? (
          <p className="m-0 font-semibold text-green-800">✓ Applied</p>
        ) : (
          (spending.solved ?? 0) < 0 && (
            <Button
              size="sm"
              data-training-id="training-on-track-spending-apply"
              onClick={() => setConfirm('spending')}
            >
              Apply this cut
            </Button>
          )
        )}
      </Lever>

      <Lever
        id="on-track-working-longer"
        title="Working longer"
        hint={
          <HoverTip text="Both people retire the same number of years later; the plan’s end year stays fixed, so retirement gets shorter, and wages set to stop the year before retirement move with it.">
            Both retire later; end year fixed
          </HoverTip>
        }
        trainingId="training-on-track-working-years"
        help={
          <LearnMore title="Why working longer moves so much">
            <p>
              Each extra year of work adds a year of saving, takes away a year of withdrawals, and often lets Social
              Security start later and larger — several levers moving at once.
            </p>
          </LearnMore>
        }
      >
        {workingYears.alreadyMet ? (
          <p className="m-0">Your plan already meets this target without working any longer.</p>
        ) : workingYears.solved == null ? (
          <p className="m-0">
            Even 15 more years of work doesn&apos;t close this gap on its own — a bigger change, or more than one lever,
            is needed.
          </p>
        ) : (
          <>
            <p className="m-0">Working {years(n)} more would meet this target.</p>
            {applied.working ? (
              <p className="m-0 font-semibold text-green-800">✓ Applied</p>
            ) : (
              <Button
                size="sm"
                data-training-id="training-on-track-working-years-apply"
                onClick={() => setConfirm('working')}
              >
                Apply this change
              </Button>
            )}
          </>
        )}
      </Lever>

      <Lever
        id="on-track-contributing"
        title="Contributing more"
        hint={
          <HoverTip text="Only contributions set as a percentage of a paycheck are scaled; flat yearly amounts stay as they are.">
            Percentage-of-pay contributions only
          </HoverTip>
        }
        trainingId="training-on-track-contributions"
        help={
          <LearnMore title="What this lever can and cannot reach">
            <p>
              The lever raises every percentage-of-pay contribution by the same factor, up to ten times today’s rate.
              Contributions above the IRS limits would in practice have to go to another account.
            </p>
          </LearnMore>
        }
      >
        {contributions.solved == null && !contributions.belowFloor ? (
          <p className="m-0">
            <HoverTip text="Link an account’s contribution to an income stream on the Assets screen to let this lever work.">
              This lever doesn&apos;t apply to your plan.
            </HoverTip>
          </p>
        ) : contributions.alreadyMet ? (
          <p className="m-0">Your plan already meets this target without contributing more.</p>
        ) : contributions.solved == null ? (
          <p className="m-0">
            <HoverTip text="Even ten times today’s percentage of pay falls short; the IRS limits would cap much of that anyway.">
              Contributing more can&apos;t close this gap on its own.
            </HoverTip>
          </p>
        ) : (
          <>
            <p className="m-0">Contributing {perMonth(contributions.solved)} more would meet this target.</p>
            {(contributions.contributionOverflowMonthly ?? 0) > 0 && (
              <p className="m-0">
                <HoverTip text="That part would have to go elsewhere, such as a taxable account; after-tax routing into a Roth is not modelled.">
                  About {perMonth(contributions.contributionOverflowMonthly ?? 0)} of that is over IRS limits
                  (estimate).
                </HoverTip>
              </p>
            )}
          </>
        )}
        {contributions.solved != null && contributions.solved > 0 && (
          <p className="m-0 text-slate-600">
            <HoverTip text="There is no Apply here: it would rewrite every percentage-of-pay contribution at once.">
              Adjust on the Assets screen.
            </HoverTip>
          </p>
        )}
      </Lever>

      <Lever
        id="on-track-return"
        title="The return this plan would need"
        hint={
          <HoverTip text="No one chooses the return they get; this shows how much the plan leans on it.">
            A diagnostic, not a target.
          </HoverTip>
        }
        trainingId="training-on-track-required-return"
        help={
          <LearnMore title="Read this as a diagnosis, never as a target">
            <p>
              The solver finds the flat yearly return, on the whole portfolio, at which the plan just meets the target.
              A plan that needs a high return is a plan that depends on luck.
            </p>
          </LearnMore>
        }
      >
        {requiredReturn.solved == null ? (
          <p className="m-0 text-amber-800">
            <strong>No realistic return closes this gap</strong> — not even {formatPercentPlain(0.15)} a year.
          </p>
        ) : (
          <div className={`rounded-md border p-3 ${bandClass}`} data-testid="on-track-return">
            <p className="m-0">
              {requiredReturn.solved === 0
                ? `This plan meets the target even with zero growth; your ${formatPercentPlain(levers.assumedReturn)} assumption is headroom.`
                : `This plan needs about ${formatPercentPlain(requiredReturn.solved)} a year, against the ${formatPercentPlain(levers.assumedReturn)} it currently assumes.`}
            </p>
            {levers.returnVerdict && (
              <p className={`m-0 mt-1 ${band === 'implausible' ? 'font-semibold text-red-800' : ''}`}>
                {levers.returnVerdict.sentence}
              </p>
            )}
          </div>
        )}
      </Lever>

      <p className="m-0 text-xs text-slate-500">
        <HoverTip text="This screen doesn't search for the best combination of several smaller changes. The What-If Explorer is where you hand-tune more than one at once.">
          One lever at a time.
        </HoverTip>
      </p>

      {confirm === 'spending' && (
        <ConfirmModal
          title="Apply this spending cut?"
          body="This scales your budget, medical, and vehicle expense lines down by the same proportion, permanently — the same change the What-If Explorer's spending slider makes, but written to your saved plan instead of explored temporarily."
          confirmLabel="Apply"
          onConfirm={applySpending}
          onCancel={() => setConfirm(null)}
        />
      )}
      {confirm === 'working' && (
        <ConfirmModal
          title="Apply this retirement date change?"
          body={`This moves both of your retirement years out by ${years(n)}, permanently — your plan's target end year stays the same, so retirement gets shorter rather than the horizon getting longer. Employment income set to stop the year before retirement moves out with it.`}
          confirmLabel="Apply"
          onConfirm={applyWorking}
          onCancel={() => setConfirm(null)}
        />
      )}
    </>
  );
}

export default function OnTrackScreen() {
  const { plan: current, result, refData } = usePlanStore();
  const plan = useFiguresPlan(current);
  const [target, setTarget] = useState<OnTrackTarget>('floorHolds');
  // The applied marks outlive the re-solve that follows an apply, for as long as the screen is open.
  const [applied, setApplied] = useState<Applied>({ spending: false, working: false });
  const solve = useOnTrackLevers(plan, refData, target);
  const header = (
    <CommonScreenHeader
      eyebrow="On track"
      heading={<span data-training-id="training-on-track-heading">On track</span>}
      actions={
        <BreadcrumbLink className="text-sm text-blue-600 hover:underline" to="/plan-health">
          Open Plan Health
        </BreadcrumbLink>
      }
    />
  );
  if (!result)
    return (
      <div className="take2-workspace-screen space-y-4" data-testid="on-track-screen">
        {header}
        <p className="m-0 text-sm">
          The plan can&apos;t be solved right now — check Plan Health for configuration errors.
        </p>
      </div>
    );
  return (
    <div className="take2-workspace-screen space-y-4" data-testid="on-track-screen">
      {header}
      <SectionPanel
        title="Target"
        data-training-id="training-on-track-target"
        help={
          <LearnMore title="What “on track” is measured against">
            <p>On track means one thing here: not running out before the plan’s end year. Nothing more is promised.</p>
            <p>
              That end year is the most important input of the whole plan and the one most often left at its default:
              check the life expectancy on the people screen.
            </p>
            <p>
              Each lever below asks the same question in a different currency — dollars of spending, years of work,
              dollars of saving, or points of return.
            </p>
          </LearnMore>
        }
      >
        <div className="flex flex-wrap gap-4 text-sm" role="radiogroup" aria-label="Target">
          {TARGETS.map((t) => (
            <label key={t.value} className="flex items-center gap-2">
              <input
                type="radio"
                name="on-track-target"
                checked={target === t.value}
                onChange={() => setTarget(t.value)}
              />
              {t.label}
              <HoverTip text={t.tip}>
                <span className="text-slate-400" aria-hidden>
                  <Icon name="info" size={14} />
                </span>
              </HoverTip>
            </label>
          ))}
        </div>
      </SectionPanel>
      {solve.status === 'solving' && (
        <div className="flex items-center gap-2 text-sm text-slate-600" role="status">
          <Spinner /> Solving the four levers…
        </div>
      )}
      {solve.status === 'failed' && (
        <p className="m-0 rounded-md border border-red-200 bg-red-50 p-3 text-sm text-red-800" role="alert">
          The levers could not be solved for this plan{solve.error ? `: ${solve.error}` : '.'} Your plan is unchanged.
        </p>
      )}
      {solve.status === 'done' && (
        <Levers levers={solve.levers} plan={plan} applied={applied} setApplied={setApplied} />
      )}
    </div>
  );
}

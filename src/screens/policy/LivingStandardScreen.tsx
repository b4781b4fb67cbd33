// The living standard: the level Discretionary spending the household could hold every
// year for life on top of its essentials, solved by the core's deterministic search in
// the progress worker. The panel adopts it as the plan's spending policy, reverts to the
// line-item budget, and rescales the Discretionary lines to it (with one-step undo).
import { useEffect, useMemo, useState } from 'react';
import { Link } from 'react-router';
import { Bar, BarChart, CartesianGrid, Legend, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts';
import { logError } from '../../app/diagnostics';
import {
  Button,
  CommonScreenHeader,
  ConfirmModal,
  HoverTip,
  LearnMore,
  SectionPanel,
  SegmentedToggle,
  formatAxisDollars,
  useCollapsedSections,
} from '../../components';
import { WhyThisNumber } from '../../components/WhyThisNumber';
import type { Plan } from '../../core/generated/plan';
import {
  adaptiveSolveInputs,
  applyBudgetRescale,
  buildRescalePreview,
  livingStandardKey,
  requiredBudgetTotal,
  rescaleUndoPreview,
  solveLivingStandardCall,
  undoBudgetRescale,
  type LivingStandardSolve,
} from '../../core/livingStandard';
import { paycheckStatus } from '../../core/practice';
import { useCore } from '../../state/core';
import { withNamedRefData } from '../../workers/refData';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { ScreenLink } from '../practice/ScreenLink';
import { SpendingPolicyExclusivityNote } from '../strategy/SpendingPolicyPanel';
import { RunFailure } from './DecisionKit';
import { dialogMoney, monthlyText, wholeDollars } from './livingStandardText';
import { RescaleModal } from './RescaleModal';
import { useDecisionRun } from './useDecisionRun';

type View = 'decision' | 'assumptions' | 'budget';
const VIEWS: Array<{ value: View; label: string }> = [
  { value: 'decision', label: 'Decision' },
  { value: 'assumptions', label: 'Assumptions' },
  { value: 'budget', label: 'Budget alignment' },
];

const LINK = 'text-blue-600 underline';

export default function LivingStandardScreen() {
  const { plan } = usePlanStore();
  return (
    <div className="flex flex-col gap-4 p-4">
      <CommonScreenHeader
        eyebrow="Plan / Sustainable spending"
        heading={<span data-training-id="training-living-standard-heading">Living standard</span>}
        question="What level of discretionary spending can this household sustain every year for life?"
        actions={
          <div className="flex gap-3 text-sm">
            <ScreenLink to="/policy-comparison">Compare policies</ScreenLink>
            <ScreenLink to="/lifetime-income">Guaranteed income</ScreenLink>
          </div>
        }
      />
      <SpendingPolicyExclusivityNote plan={plan} kind="consumptionSmoothing" />
      <LivingStandardPanel />
      <SpendingSequencePanel />
    </div>
  );
}

function SpendingSequencePanel() {
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const id = 'spending-sequence-livingStandard';
  const options = { defaultCollapsed: true };
  return (
    <SectionPanel
      id={id}
      title="Next question: when would you change course?"
      hint="This screen sets the number. Guardrails decide when to move off it."
      collapsed={isCollapsed(id, options)}
      onToggleCollapse={() => toggleSection(id, options)}
    >
      <div className="flex flex-col gap-2 text-sm text-slate-700">
        <p className="m-0">
          The standard above assumes the plan&apos;s return and inflation assumptions hold every year. Real markets will
          not cooperate that neatly.
        </p>
        <p className="m-0">
          Spending Guardrails answers what to do in the bad years: two portfolio values, with an instruction at each —
          trim spending below the lower one, raise it above the upper one. The plan still runs one spending policy at a
          time, so guardrails replace a level standard rather than sit on top of it.
        </p>
        <ScreenLink to="/spending-guardrails">See your guardrails, in dollars →</ScreenLink>
      </div>
    </SectionPanel>
  );
}

function bequestOf(plan: Plan) {
  const goal = plan.retirement.bequestGoal;
  return goal?.enabled && goal.amountTodayDollars > 0 ? goal : null;
}

export function LivingStandardPanel() {
  const core = useCore();
  const { plan, refData, updatePlan } = usePlanStore();
  const [factor, setFactor] = useState(1.6);
  const [view, setView] = useState<View>('decision');
  const [preserveSetAside, setPreserveSetAside] = useState(true);
  const [rescaleOpen, setRescaleOpen] = useState(false);
  const [undoOpen, setUndoOpen] = useState(false);
  // What the last Adopt, Revert or Undo could not do; the plan is left as it was.
  const [writeFailure, setWriteFailure] = useState<string | null>(null);
  const attempt = (source: string, what: string, write: () => void): string | null => {
    try {
      write();
      setWriteFailure(null);
      return null;
    } catch (e) {
      logError(source, e);
      const sentence = e instanceof Error ? e.message : String(e);
      setWriteFailure(`${what} failed: ${sentence}`);
      return sentence;
    }
  };

  const inputs = useMemo(() => adaptiveSolveInputs(core, plan), [core, plan]);
  const goal = bequestOf(plan);
  const effectiveFactor = inputs.isCouple ? factor : 1;
  const floor = preserveSetAside ? inputs.terminalFloorTodayDollars : 0;

  const runner = useDecisionRun<LivingStandardSolve>('LivingStandardPanel.solve');
  const { run } = runner;
  const key = useMemo(() => livingStandardKey(core, plan), [core, plan]);
  const stamp = JSON.stringify([key, refData.taxYear, effectiveFactor, floor]);
  useEffect(() => {
    void run(
      solveLivingStandardCall(
        plan,
        { sharedLivingFactor: effectiveFactor, terminalFloorTodayDollars: floor },
        { refData, currentYear },
      ),
      stamp,
    );
  }, [effectiveFactor, floor, plan, refData, run, stamp]);
  const solve = runner.done?.stamp === stamp ? runner.done.result : null;

  // Whether the essentials are affordable once the set-aside is dropped: asked only when
  // the solve with it is infeasible.
  const withoutFloor = useDecisionRun<LivingStandardSolve>('LivingStandardPanel.solveWithoutSetAside');
  const { run: runWithoutFloor } = withoutFloor;
  const needsSecondSolve = solve?.floorInfeasible === true && floor > 0;
  useEffect(() => {
    if (!needsSecondSolve) return;
    void runWithoutFloor(
      solveLivingStandardCall(
        plan,
        { sharedLivingFactor: effectiveFactor, terminalFloorTodayDollars: 0 },
        { refData, currentYear },
      ),
      stamp,
    );
  }, [effectiveFactor, needsSecondSolve, plan, refData, runWithoutFloor, stamp]);
  const secondSolve = withoutFloor.done?.stamp === stamp ? withoutFloor.done.result : null;

  const policy = plan.retirement.spendingPolicy;
  const adopted = policy.kind === 'consumptionSmoothing' ? policy : null;
  const stale = adopted?.solvedFingerprint != null && adopted.solvedFingerprint !== key;

  const adopt = () => {
    if (!solve) return;
    attempt('LivingStandardPanel.adopt', 'Adopting the standard', () =>
      updatePlan((p) => ({
        ...p,
        retirement: {
          ...p.retirement,
          spendingPolicy: {
            kind: 'consumptionSmoothing',
            standardPerAdultYearToday: solve.standardPerAdultYearToday,
            sharedLivingFactor: effectiveFactor,
            solvedFingerprint: livingStandardKey(core, p),
            solvedAt: new Date().toISOString(),
          },
        },
      })),
    );
  };
  const revert = () =>
    attempt('LivingStandardPanel.revertToFixed', 'Reverting to the line-item budget', () =>
      updatePlan((p) => ({ ...p, retirement: { ...p.retirement, spendingPolicy: { kind: 'fixed' } } })),
    );

  const feasible = solve !== null && !solve.floorInfeasible;
  const household = solve?.householdYear1Today ?? 0;
  const delta = solve?.deltaMonthlyToday ?? 0;

  return (
    <SectionPanel
      title="Sustainable Living Standard"
      help={<LivingStandardHelp />}
      busy={runner.running}
      data-training-id="training-livingstandard-panel"
    >
      <div className="flex flex-col gap-4 text-sm text-slate-700" data-testid="living-standard-panel">
        {runner.failure !== null && <RunFailure what="The living-standard solve" failure={runner.failure} />}
        {writeFailure !== null && (
          <p className="m-0 rounded-md border border-red-200 bg-red-50 p-3 text-sm text-red-800" role="alert">
            {writeFailure}
          </p>
        )}
        {runner.failure === null && solve === null && <p className="m-0 text-slate-500">Solving the standard…</p>}
        {solve?.floorInfeasible &&
          (needsSecondSolve && secondSolve && !secondSolve.floorInfeasible ? (
            <div className="rounded-md border border-amber-200 bg-amber-50 p-3">
              <p className="m-0 font-semibold">
                Essentials are affordable — but not with the {wholeDollars(floor)} estate set-aside on top.
              </p>
              <p className="m-0 mt-1">Turn the set-aside off below, or revisit the goal on Withdrawal Strategy.</p>
            </div>
          ) : (
            <div className="rounded-md border border-red-200 bg-red-50 p-3">
              <p className="m-0 font-semibold">This plan can&apos;t fund even its essential spending.</p>
              <HoverTip text="With every Discretionary-tagged item removed, the Essentials spending alone outlasts the money. Options: lower essential costs, more income, retiring later, or reviewing which budget lines are truly Required.">
                <p className="m-0 mt-1">Needs a structural change — no discretionary standard to report.</p>
              </HoverTip>
            </div>
          ))}
        {feasible && (
          <div className="flex flex-col gap-2" data-training-id="training-livingstandard-standard">
            <p className="m-0 text-2xl font-semibold text-slate-900" data-testid="living-standard-figure">
              {inputs.isCouple ? monthlyText(household) : monthlyText(solve.standardPerAdultYearToday)}{' '}
              <span className="text-base font-normal text-slate-700">
                {inputs.isCouple ? 'for the two of you' : 'for you'}, after essentials — every year, for life
                {solve.atCeiling && ' (at least)'}
              </span>
            </p>
            {inputs.isCouple && (
              <p className="m-0 text-slate-600">
                = {monthlyText(solve.standardPerAdultYearToday)} per adult × {effectiveFactor.toFixed(2)}{' '}
                <details className="inline">
                  <summary className="inline cursor-pointer text-blue-600">
                    Why ×{effectiveFactor.toFixed(2)} and not ×2 →
                  </summary>
                  <span className="mt-1 block text-xs text-slate-600">
                    The per-adult figure times the factor gives the household figure. Two people sharing a home do not
                    cost twice what one person does — one roof, one car, shared meals. The per-adult figure is also what
                    a survivor&apos;s standard steps down to.
                  </span>
                </details>
              </p>
            )}
            <HoverTip
              text={
                'Keeps its purchasing power over the whole horizon. This is your entire good-to-haves budget — it stands in for your Discretionary items, not on top of them. Assumes the plan’s return and inflation assumptions hold.' +
                (solve.atCeiling
                  ? ' The plan lasts even at the solver’s search ceiling, so the true standard is higher still.'
                  : '') +
                (floor > 0 ? ` Keeps the ${wholeDollars(floor)} estate set-aside.` : '')
              }
            >
              <p className="m-0 text-xs text-slate-500">Today&apos;s dollars; replaces Discretionary items.</p>
            </HoverTip>
          </div>
        )}
        <div className="flex items-center gap-2">
          <span className="text-xs text-slate-500">Show</span>
          <SegmentedToggle value={view} options={VIEWS} onChange={setView} aria-label="Living standard view" />
        </div>
        {feasible && (
          <div className="flex flex-col gap-1">
            <p className="m-0">
              Discretionary spending currently budgeted:{' '}
              <strong data-testid="living-standard-current">{monthlyText(solve.currentDiscretionaryToday)}</strong>
            </p>
            {delta >= 0 ? (
              <p className="m-0 text-emerald-700">
                You could sustain {wholeDollars(delta)}/mo more than you&apos;ve budgeted.
              </p>
            ) : (
              <p className="m-0 text-red-700">
                Your budgeted discretionary runs {wholeDollars(Math.abs(delta))}/mo above the sustainable level.
              </p>
            )}
          </div>
        )}
        {feasible && view === 'assumptions' && inputs.isCouple && (
          <div className="flex flex-wrap items-center gap-2" data-training-id="training-livingstandard-factor">
            <label className="flex items-center gap-2">
              Shared-living factor
              <input
                type="range"
                min={1}
                max={2}
                step={0.05}
                value={factor}
                onChange={(e) => setFactor(Number(e.target.value))}
              />
            </label>
            <span className="font-mono">{factor.toFixed(2)}×</span>
            <WhyThisNumber id="shared-living-factor" label="— why 1.6" />
            <HoverTip text="A couple's cost of living relative to one adult. 1.6× is the common economics convention; 2.0× means no shared savings at all.">
              <span className="text-xs text-slate-500">Not saved to the plan.</span>
            </HoverTip>
          </div>
        )}
        {view === 'assumptions' &&
          (goal ? (
            <label className="flex items-center gap-2" data-training-id="training-livingstandard-bequest-toggle">
              <input
                type="checkbox"
                checked={preserveSetAside}
                onChange={(e) => setPreserveSetAside(e.target.checked)}
              />
              Preserve the {wholeDollars(goal.amountTodayDollars)} estate set-aside
              {goal.kind === 'charity' ? ' (charity)' : ' (heirs)'}
              <HoverTip text="On: solve a standard that ends the horizon with the bequest goal intact, in today's dollars. Off: spend the portfolio fully, ignoring the goal.">
                <span className="text-xs text-slate-500">— not saved to the plan.</span>
              </HoverTip>
            </label>
          ) : (
            <div className="flex items-center gap-2 text-slate-500">
              <input
                type="checkbox"
                disabled
                checked={false}
                aria-label="Preserve estate set-aside (no bequest goal configured)"
              />
              <span>
                Estate set-aside — no bequest goal. Set one on{' '}
                <Link className={LINK} to="/withdrawal-strategy">
                  Withdrawal Strategy
                </Link>
                .
              </span>
            </div>
          ))}
        {feasible && (
          <div className="flex flex-col gap-2 border-t border-slate-100 pt-3">
            <HoverTip text="Switches your projection to this level standard; your budget lines stay exactly as typed, and switching back restores them.">
              <h3 className="m-0 text-sm font-semibold text-slate-800">Spend this standard in your projection</h3>
            </HoverTip>
            {adopted ? (
              <>
                <p className="m-0 text-emerald-700" data-testid="living-standard-adopted">
                  ✓ Adopted — projections spend {wholeDollars(adopted.standardPerAdultYearToday)}/yr per adult
                </p>
                {stale && <p className="m-0 text-amber-700">Plan changed since — re-adopt to re-solve</p>}
                <div className="flex gap-2">
                  <Button size="sm" onClick={adopt}>
                    Re-adopt at current settings
                  </Button>
                  <Button size="sm" variant="secondary" onClick={revert}>
                    Revert to line-item budget
                  </Button>
                </div>
              </>
            ) : (
              <div>
                <Button size="sm" onClick={adopt} data-training-id="training-livingstandard-adopt-button">
                  Adopt this standard
                </Button>
              </div>
            )}
          </div>
        )}
        {feasible && view === 'budget' && (
          <BudgetAlignment
            plan={plan}
            household={household}
            openRescale={() => setRescaleOpen(true)}
            openUndo={() => setUndoOpen(true)}
          />
        )}
        {feasible && <TradingPanel solve={solve} />}
      </div>
      {rescaleOpen && solve && (
        <RescaleModal
          preview={buildRescalePreview(core, plan, household)}
          planName={plan.meta.planName}
          householdMonthly={monthlyText(household)}
          adopted={adopted !== null}
          apply={() => {
            const refused = attempt('LivingStandardPanel.applyRescale', 'The rescale', () =>
              updatePlan((p) =>
                applyBudgetRescale(core, p, buildRescalePreview(core, p, household), new Date().toISOString()),
              ),
            );
            if (refused === null) setRescaleOpen(false);
            return refused;
          }}
          close={() => setRescaleOpen(false)}
        />
      )}
      {undoOpen && (
        <UndoConfirmation
          plan={plan}
          close={() => setUndoOpen(false)}
          confirm={() => {
            attempt('LivingStandardPanel.applyUndo', 'Undoing the rescale', () =>
              updatePlan((p) => undoBudgetRescale(core, p)),
            );
            setUndoOpen(false);
          }}
        />
      )}
    </SectionPanel>
  );
}

function LivingStandardHelp() {
  return (
    <LearnMore title="Sustainable Living Standard">
      <p>
        Most tools ask whether your budget lasts. This one inverts the question: given your essentials, what is the most
        Discretionary spending you could hold level every year for the rest of the plan?
      </p>
      <p>
        Essentials (Required lines) are held exactly as budgeted. Each candidate standard is tested with a complete
        simulation of the plan — taxes, Social Security, account withdrawals — and the highest standard at which the
        money lasts is the answer.
      </p>
      <p>
        The result is in today&apos;s dollars and rises with inflation. It stands in for your Discretionary items, not
        on top of them.
      </p>
      <p>
        For a couple the household standard is the per-adult figure times a shared-living factor, 1.6 by default. After
        a death in the plan&apos;s survivor scenario the survivor steps down to 1× the per-adult amount.
      </p>
      <p>
        Property is never force-sold to fund the standard and vehicles are never liquidated. With a bequest goal, the
        estate set-aside toggle decides whether the goal must be left intact at the end.
      </p>
      <p>
        The what-if spending levers answer a different question — how far your whole budget can move up or down before
        the plan stops lasting. This figure replaces only the Discretionary part.
      </p>
      <p>
        Adopting switches the projection to this level standard; rescaling instead reshapes your Discretionary lines so
        they total it, and can be undone in one step.
      </p>
      <p>
        The answer is deterministic: it assumes the plan&apos;s return and inflation assumptions hold every year. Stress
        it with Monte Carlo or the historical backtest before spending to it.
      </p>
    </LearnMore>
  );
}

function BudgetAlignment({
  plan,
  household,
  openRescale,
  openUndo,
}: {
  plan: Plan;
  household: number;
  openRescale: () => void;
  openUndo: () => void;
}) {
  const core = useCore();
  const nothingToScale = useMemo(
    () => buildRescalePreview(core, plan, household).nothingToScale,
    [core, household, plan],
  );
  const undo = plan.settings.budgetRescaleUndo;
  return (
    <div className="flex flex-col gap-2 border-t border-slate-100 pt-3" data-testid="living-standard-budget">
      <HoverTip text="The rescale reshapes your Discretionary lines so together they total the standard. Every change is shown line by line for review first, and one Undo restores the exact previous amounts.">
        <h3 className="m-0 text-sm font-semibold text-slate-800">Align your budget to the standard</h3>
      </HoverTip>
      <div className="flex flex-wrap gap-2">
        <Button
          size="sm"
          disabled={nothingToScale}
          onClick={openRescale}
          data-training-id="training-livingstandard-rescale-button"
        >
          Rescale Discretionary lines to {monthlyText(household)}…
        </Button>
        {undo && (
          <Button size="sm" variant="secondary" onClick={openUndo}>
            Undo rescale from {undo.appliedAt.slice(0, 10)} ({undo.entries.length}
            {undo.entries.length === 1 ? ' line' : ' lines'})
          </Button>
        )}
      </div>
      {nothingToScale && (
        <p className="m-0 text-slate-600">
          No Discretionary-tagged lines — tag them on the{' '}
          <Link className={LINK} to="/budget">
            Budget screen
          </Link>
          .
        </p>
      )}
    </div>
  );
}

function UndoConfirmation({ plan, close, confirm }: { plan: Plan; close: () => void; confirm: () => void }) {
  const core = useCore();
  const rows = useMemo(() => rescaleUndoPreview(core, plan) ?? [], [core, plan]);
  const date = plan.settings.budgetRescaleUndo?.appliedAt.slice(0, 10) ?? '';
  const anyEdited = rows.some((r) => r.editedSince);
  return (
    <ConfirmModal
      title="Undo the budget rescale?"
      confirmLabel="Restore previous amounts"
      onCancel={close}
      onConfirm={confirm}
      body={
        <div className="flex flex-col gap-2">
          <p className="m-0">Restores the exact amounts each of these lines had before the rescale on {date}:</p>
          <ul className="m-0 list-disc pl-5">
            {rows.map((r) => (
              <li key={r.ref}>
                {r.label} → {dialogMoney(r.restoreTo)}
                {r.editedSince && (
                  <mark className="bg-amber-100"> — edited since the rescale; undo will discard that edit</mark>
                )}
                {r.currentAmount === null && ' — line no longer exists; skipped'}
              </li>
            ))}
          </ul>
          {anyEdited && (
            <p className="m-0 text-amber-800">
              Lines marked above were changed by hand after the rescale — undoing restores the pre-rescale amount and
              loses those edits.
            </p>
          )}
        </div>
      }
    />
  );
}

function TradingPanel({ solve }: { solve: LivingStandardSolve }) {
  const core = useCore();
  const { plan, refData } = usePlanStore();
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const id = 'living-standard-compare';
  const options = { defaultCollapsed: true };
  const collapsed = isCollapsed(id, options);
  const essentials = Math.round(requiredBudgetTotal(core, plan) / 12);
  const runsGuardrails = ['guytonKlinger', 'riskBased'].includes(plan.retirement.spendingPolicy.kind);
  const guardrail = useMemo(() => {
    if (collapsed || !runsGuardrails) return null;
    try {
      const named = withNamedRefData(core, { refData: refData as unknown }).refData;
      const status = paycheckStatus(core, plan, { currentYear }, named);
      return status.kind === 'guardrails' && status.plannedAnnual !== undefined
        ? Math.round(status.plannedAnnual / 12 - essentials)
        : null;
    } catch (e) {
      logError('LivingStandardPanel.guardrails', e);
      return null;
    }
  }, [collapsed, core, essentials, plan, refData, runsGuardrails]);
  const discretionary = Math.round(solve.currentDiscretionaryToday / 12);
  const standard = Math.round(solve.householdYear1Today / 12);
  const delta = Math.round(solve.deltaMonthlyToday);
  const bars = [
    { name: 'Sustainable standard', essentials, standard },
    { name: "Today's budget", essentials, discretionary },
    ...(guardrail !== null ? [{ name: 'Under your guardrails', essentials, guardrail }] : []),
  ];
  return (
    <SectionPanel
      id={id}
      title="What you would be trading"
      hint={
        delta >= 0
          ? `$${delta.toLocaleString('en-US')}/mo more than budgeted`
          : `$${Math.abs(delta).toLocaleString('en-US')}/mo above sustainable`
      }
      collapsed={collapsed}
      onToggleCollapse={() => toggleSection(id, options)}
    >
      <HoverTip
        text={
          'The essentials floor is identical in every bar. The bars compare the recurring budget, medical and vehicle items the solver works with; housing costs and one-time events are counted in the simulation but not shown here.' +
          (guardrail !== null
            ? ' The guardrail bar is what the plan’s own rails plan to spend this year; the difference is your starting point.'
            : '')
        }
      >
        <p className="m-0 text-xs text-slate-500">
          Household, today&apos;s $/mo.{solve.atCeiling && ' Standard shown is a lower bound.'}
        </p>
      </HoverTip>
      <div className="h-64 w-full">
        <ResponsiveContainer width="100%" height="100%">
          <BarChart data={bars} margin={{ top: 8, right: 16, bottom: 8, left: 8 }}>
            <CartesianGrid strokeDasharray="3 3" vertical={false} />
            <XAxis dataKey="name" tick={{ fontSize: 11 }} />
            <YAxis tickFormatter={formatAxisDollars} tick={{ fontSize: 11 }} />
            <Tooltip formatter={(v) => `$${Number(v).toLocaleString('en-US')}/mo`} />
            <Legend wrapperStyle={{ fontSize: 11 }} itemSorter={null} />
            <Bar dataKey="essentials" name="Essentials (unchanged)" stackId="a" fill="#94a3b8" />
            <Bar dataKey="discretionary" name="Discretionary items (today)" stackId="a" fill="#f59e0b" />
            <Bar dataKey="standard" name="Sustainable standard" stackId="a" fill="#0f766e" />
            {guardrail !== null && (
              <Bar dataKey="guardrail" name="Planned under your guardrails" stackId="a" fill="#1e40af" />
            )}
          </BarChart>
        </ResponsiveContainer>
      </div>
    </SectionPanel>
  );
}

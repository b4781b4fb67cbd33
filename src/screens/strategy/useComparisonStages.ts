// The staged comparison's three costly stages, run on request and kept with the stamp
// of the options they ran for: a result shows only while the options' stamp is the
// one its run started under. Each stage has its own pending flag, so one stage ending
// never re-enables the button of another that is still running. The standards and the
// break-even sweep run in background workers (on the page when none starts); the
// bad-decade check runs on the shared Monte Carlo worker, one option after another on
// the same seed.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { CoreCall } from '../../core';
import type { Plan } from '../../core/generated/plan';
import {
  comparisonStamp,
  findBreakEvenCall,
  solveOptionStandardsCall,
  type BreakEvenKind,
  type BreakEvenResult,
  type BreakEvenSpecInfo,
  type NamedComparison,
  type OptionStandard,
} from '../../core/timing';
import { useCore } from '../../state/core';
import { currentYear } from '../../state/PlanProvider';
import { logError } from '../../app/diagnostics';
import { ProgressCallClient } from '../../workers/progressCall';
import { runComparisonMonteCarlo, type ComparisonOption, type RiskStageSummary, type StagedOption } from './comparison';

export type Stage = 'standard' | 'breakEven' | 'risk';

export interface ComparisonExtras {
  /**
   * The assumption to sweep and the comparison the core rebuilds at each value: a named
   * comparison, or a call of its own (a one-off decision's sweep).
   */
  breakEven?:
    { spec: BreakEvenKind; comparison: NamedComparison } | { spec: BreakEvenKind; call: CoreCall<BreakEvenResult> };
}

interface Stamped<T> {
  stamp: string;
  value: T;
}

export interface ComparisonStagesState {
  options: StagedOption[];
  stamp: string;
  standards: Record<string, OptionStandard | null> | null;
  standardPending: boolean;
  runStandard: () => void;
  breakEven: BreakEvenResult | null;
  breakEvenPending: boolean;
  runBreakEven?: () => void;
  risks: Record<string, RiskStageSummary | null> | null;
  riskPending: boolean;
  runRisk: () => void;
}

/** The bequest goal in today's dollars the standards keep at the end; 0 when off. */
function terminalFloor(plan: Plan): number {
  const goal = plan.retirement.bequestGoal;
  return goal.enabled && goal.amountTodayDollars > 0 ? goal.amountTodayDollars : 0;
}

export function useComparisonStages(
  options: ComparisonOption[],
  basePlan: Plan,
  refData: unknown,
  extras: ComparisonExtras = {},
): ComparisonStagesState {
  const core = useCore();
  const stamp = useMemo(
    () =>
      options.length > 0
        ? comparisonStamp(
            core,
            options.map((o) => ({ key: o.key, summary: o.summary })),
          )
        : '',
    [core, options],
  );
  const [standards, setStandards] = useState<Stamped<Record<string, OptionStandard | null>> | null>(null);
  const [breakEven, setBreakEven] = useState<Stamped<BreakEvenResult> | null>(null);
  const [risks, setRisks] = useState<Stamped<Record<string, RiskStageSummary | null>> | null>(null);
  const [pending, setPending] = useState<Record<Stage, number>>({ standard: 0, breakEven: 0, risk: 0 });
  const runCounter = useRef(0);
  // One background client per stage, so a stage never ends another's run; each runs on
  // the page when no worker can be made.
  const clients = useRef<{ standard: ProgressCallClient; breakEven: ProgressCallClient } | null>(null);
  const clientFor = (stage: 'standard' | 'breakEven') => {
    clients.current ??= { standard: new ProgressCallClient(), breakEven: new ProgressCallClient() };
    return clients.current[stage];
  };
  useEffect(
    () => () => {
      clients.current?.standard.terminate();
      clients.current?.breakEven.terminate();
    },
    [],
  );

  // Marks a stage running under a fresh number; the run clears its own number only.
  const begin = useCallback((stage: Stage) => {
    const id = ++runCounter.current;
    setPending((p) => ({ ...p, [stage]: id }));
    return () => setPending((p) => (p[stage] === id ? { ...p, [stage]: 0 } : p));
  }, []);

  const runStandard = useCallback(() => {
    if (options.length === 0) return;
    const startedUnder = stamp;
    const end = begin('standard');
    const keys = options.map((o) => o.key);
    void clientFor('standard')
      .runCall(
        solveOptionStandardsCall(
          options.map((o) => o.plan),
          { refData, currentYear, terminalFloorTodayDollars: terminalFloor(basePlan), sharedLivingFactor: 1.6 },
        ),
      )
      .then((r) => {
        if (r.error) logError('strategy.solveOptionStandards', new Error(r.error));
        if (!r.result) return;
        const list = r.result;
        const map: Record<string, OptionStandard | null> = {};
        keys.forEach((k, i) => (map[k] = list[i] ?? null));
        setStandards({ stamp: startedUnder, value: map });
      })
      .finally(end);
  }, [basePlan, begin, options, refData, stamp]);

  const spec = extras.breakEven;
  const runBreakEven = useCallback(() => {
    if (!spec || options.length === 0) return;
    const startedUnder = stamp;
    const end = begin('breakEven');
    void clientFor('breakEven')
      .runCall(
        'call' in spec ? spec.call : findBreakEvenCall(basePlan, spec.spec, spec.comparison, { refData, currentYear }),
      )
      .then((r) => {
        if (r.error) logError('strategy.findBreakEven', new Error(r.error));
        if (r.result) setBreakEven({ stamp: startedUnder, value: r.result });
      })
      .finally(end);
  }, [basePlan, begin, options.length, refData, spec, stamp]);

  const runRisk = useCallback(() => {
    if (options.length === 0) return;
    const startedUnder = stamp;
    const end = begin('risk');
    void (async () => {
      const map: Record<string, RiskStageSummary | null> = {};
      // One option after another, never together: the same worker draws the same paths.
      for (const o of options) {
        try {
          map[o.key] = await runComparisonMonteCarlo(core, o.plan, refData, currentYear);
        } catch (e) {
          logError('strategy.runComparisonMonteCarlo', e);
          map[o.key] = null;
        }
      }
      setRisks({ stamp: startedUnder, value: map });
    })().finally(end);
  }, [begin, core, options, refData, stamp]);

  const current = <T>(s: Stamped<T> | null) => (s && s.stamp === stamp ? s.value : null);
  const standardsNow = current(standards);
  const risksNow = current(risks);
  const staged = useMemo(
    () =>
      options.map((o) => ({
        key: o.key,
        label: o.label,
        summary: o.summary,
        standard: standardsNow?.[o.key] ?? null,
        risk: risksNow?.[o.key] ?? null,
      })),
    [options, standardsNow, risksNow],
  );
  return {
    options: staged,
    stamp,
    standards: standardsNow,
    standardPending: pending.standard !== 0,
    runStandard,
    breakEven: current(breakEven),
    breakEvenPending: pending.breakEven !== 0,
    runBreakEven: spec ? runBreakEven : undefined,
    risks: risksNow,
    riskPending: pending.risk !== 0,
    runRisk,
  };
}

// What the staged-comparison panel reads of the stages: each stage's button, whether it
// is running and whether it has run for the options shown.
export function stageProps(stages: ComparisonStagesState, breakEvenSpec: BreakEvenSpecInfo | null | undefined) {
  return {
    onSolveStandard: stages.runStandard,
    standardPending: stages.standardPending,
    standardRan: stages.standards !== null,
    breakEvenSpec,
    breakEven: stages.breakEven,
    onSolveBreakEven: stages.runBreakEven,
    breakEvenPending: stages.breakEvenPending,
    onRunRisk: stages.runRisk,
    riskPending: stages.riskPending,
    riskRan: stages.risks !== null,
  };
}

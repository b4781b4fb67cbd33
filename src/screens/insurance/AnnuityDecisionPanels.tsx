// Three readings of the priced contract: the decision card (the same analysis read
// against what the client is optimizing for), the assumptions that could reverse it,
// and the contract priced at a range of premiums. The core computes every reading;
// the two analyses run only when asked, on the page, after the busy label paints.
import { useEffect, useMemo, useState } from 'react';
import { HoverTip, LearnMore, SectionPanel } from '../../components';
import type { ClientObjective, FloorReading, GuaranteedCoverage } from '../../core/generated/health';
import type { Plan } from '../../core/generated/plan';
import {
  annuityObjectiveVerdict,
  annuitySensitivity,
  sweepPurchaseSizes,
  type GuaranteedIncomeContract,
  type PurchaseComparison,
  type SensitivityResult,
  type SweepResult,
} from '../../core/insurance';
import { logError, logRecovered } from '../../app/diagnostics';
import { clientDirForPlanPath } from '../../core/practice';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { readWorkspaceFolder } from '../../storage/firmDefaults';
import { fileHost } from '../../storage/fileHost';
import { hostPracticeFs } from '../../storage/practice/fileAccess';
import { readClientRecord } from '../../storage/practice/clients';
import { formatCurrency } from '../results/format';
import { signedCurrency, sensitivitySummary, sweepHeadline } from './contract';
import { formatWholePercent } from './lifetimeIncome';

const CLOSED = { defaultCollapsed: true };
const BUTTON =
  'rounded border border-blue-600 bg-blue-600 px-3 py-1 text-sm font-medium text-white disabled:cursor-wait disabled:opacity-60';
const ACTION = 'text-blue-700 underline';

interface Collapsible {
  isCollapsed: (id: string, o?: { defaultCollapsed?: boolean }) => boolean;
  toggleSection: (id: string, o?: { defaultCollapsed?: boolean }) => void;
}

/** What the contract panel hands the card: the contract, its comparison and what was run on it. */
export interface DecisionRecord {
  contract: GuaranteedIncomeContract;
  comparison: PurchaseComparison;
  floorBefore: GuaranteedCoverage | null;
  floorAfter: GuaranteedCoverage | null;
  risks: {
    baseline: { floorSuccessRate: number | null } | null;
    withAnnuity: { floorSuccessRate: number | null } | null;
  } | null;
  sweep: SweepResult | null;
  reversals: Array<{ id: string; label: string }>;
}

// The card's pills, in the order they are shown; labels and statements are the core's.
const OBJECTIVE_ORDER: ClientObjective[] = [
  'income-certainty',
  'plan-resilience',
  'liquidity',
  'legacy',
  'expected-wealth',
];

function useObjectives(): Array<{ value: ClientObjective; label: string; statement: string }> {
  const core = useCore();
  return useMemo(() => {
    const labels = core.fn('objectiveLabels', {});
    return OBJECTIVE_ORDER.flatMap((value) => {
      const l = labels.find((x) => x.objective === value);
      return l ? [{ value, label: l.label, statement: l.statement }] : [];
    });
  }, [core]);
}

/** The objective recorded on the client whose folder holds the open plan; null when there is none. */
function useRecordedObjective(): ClientObjective | null {
  const core = useCore();
  const { openDoc } = usePlanStore();
  const folder = readWorkspaceFolder();
  const clientDir = useMemo(() => {
    if (!folder || !openDoc.path) return null;
    try {
      return clientDirForPlanPath(core, folder, openDoc.path);
    } catch {
      return null;
    }
  }, [core, folder, openDoc.path]);
  const [recorded, setRecorded] = useState<{ dir: string; objective: ClientObjective | null } | null>(null);
  useEffect(() => {
    if (!clientDir || !fileHost().available()) return;
    let live = true;
    void readClientRecord(core, clientDir, hostPracticeFs(core))
      .then(({ record }) => {
        if (!live) return;
        const objective = record ? core.fn('clientObjectiveOf', { clientRecord: record }) : null;
        setRecorded({ dir: clientDir, objective });
      })
      .catch((e: unknown) => logRecovered('annuityDecision.clientObjective', e));
    return () => {
      live = false;
    };
  }, [core, clientDir]);
  // An answer read for another folder than the current one is not this client's.
  return recorded && recorded.dir === clientDir ? recorded.objective : null;
}

function floorOf(c: GuaranteedCoverage | null): FloorReading | null {
  return c
    ? { minCoverage: c.minCoverage, fullyCoveredAllYears: c.fullyCoveredAllYears, headlineYear: c.headlineYear }
    : null;
}

export function AnnuityDecisionCard({
  decision,
  onUsePremium,
  isCollapsed,
  toggleSection,
}: Collapsible & { decision: DecisionRecord; onUsePremium: (premium: number) => void }) {
  const core = useCore();
  const [picked, setPicked] = useState<ClientObjective | null>(null);
  const recorded = useRecordedObjective();
  const objective = picked ?? recorded ?? 'income-certainty';
  const objectives = useObjectives();
  const c = decision.contract;
  const reading = useMemo(
    () =>
      annuityObjectiveVerdict(
        core,
        {
          contract: {
            premium: c.premium,
            startYear: c.startYear,
            colaRate: c.colaRate,
            survivorPercent: c.survivorPercent,
            provenance: { kind: c.provenance.kind },
          },
          comparison: {
            baseline: { terminalBalance: decision.comparison.baseline.terminalBalance },
            withAnnuity: { terminalBalance: decision.comparison.withAnnuity.terminalBalance },
            liquidAfterPurchase: decision.comparison.liquidAfterPurchase,
          },
          floorBefore: floorOf(decision.floorBefore),
          floorAfter: floorOf(decision.floorAfter),
          risks: decision.risks,
          sweep: decision.sweep
            ? { kneePremium: decision.sweep.kneePremium, fullCoveragePremium: decision.sweep.fullCoveragePremium }
            : null,
          reversals: decision.reversals,
        },
        objective,
      ),
    [core, c, decision, objective],
  );
  const fitLabel = useMemo(() => {
    const labels = core.fn('objectiveFitLabels', {});
    return labels.find((l) => l.fit === reading.category)?.label ?? '';
  }, [core, reading.category]);
  const selected = objectives.find((o) => o.value === objective);
  const terms: Array<[string, string]> = [
    ['Best reason to consider it', reading.bestReason],
    ['What it costs you', reading.mainCost],
    ['When it looks strongest', reading.whenStrongest],
    ['When it looks weakest', reading.whenWeakest],
    ['What would change this answer', reading.couldReverse],
  ];
  return (
    <SectionPanel
      title="What the numbers support"
      data-training-id="training-lifetime-income-card"
      hint="Pick what you're optimizing for. The same analysis, read against a different priority — nothing recalculates."
      help={
        <LearnMore title="What this card is and is not">
          <p>
            A reading of the projection above against one priority at a time. It weighs the figures the comparison
            produced — coverage of essentials, liquidity given up, ending wealth — and says which way they point.
          </p>
          <p>
            It is not personal advice: it knows nothing the plan doesn&apos;t hold about health, other income, or how
            the household would feel with less money at hand.
          </p>
        </LearnMore>
      }
      collapsed={isCollapsed('lifetime-income-card', CLOSED)}
      onToggleCollapse={() => toggleSection('lifetime-income-card', CLOSED)}
    >
      <div className="space-y-3 text-sm" data-testid="annuity-decision-card">
        <div className="flex flex-wrap gap-2" data-training-id="training-lifetime-income-objective">
          {objectives.map((o) => (
            <HoverTip key={o.value} text={o.statement}>
              <button
                type="button"
                aria-pressed={o.value === objective}
                className={`rounded-full border px-3 py-1 text-xs ${o.value === objective ? 'border-blue-600 bg-blue-600 text-white' : 'border-slate-300 bg-white text-slate-700'}`}
                onClick={() => setPicked(o.value)}
              >
                {o.label}
              </button>
            </HoverTip>
          ))}
        </div>
        {selected && <p className="m-0 text-xs italic text-slate-600">“{selected.statement}”</p>}
        <div>
          <p className="m-0 text-base font-semibold text-slate-800" data-testid="annuity-decision-category">
            {fitLabel}
          </p>
          <p className="m-0 text-slate-700" data-testid="annuity-decision-finding">
            {reading.finding}
          </p>
        </div>
        {reading.category !== 'not-evaluable' && (
          <dl className="m-0 grid gap-2 md:grid-cols-2">
            {terms.map(([term, text]) => (
              <div key={term}>
                <dt className="text-xs font-medium text-slate-500">{term}</dt>
                <dd className="m-0 text-slate-800">{text}</dd>
              </div>
            ))}
          </dl>
        )}
        {reading.nextSteps.length > 0 && (
          <div className="rounded-md bg-slate-50 p-3">
            <div className="text-xs font-medium text-slate-500">What to try next</div>
            <ul className="m-0 mt-1 list-disc space-y-1 pl-5">
              {reading.nextSteps.map((s) => (
                <li key={s.text}>
                  {s.text}
                  {s.premium !== undefined && (
                    <>
                      {' '}
                      <button type="button" className={ACTION} onClick={() => onUsePremium(s.premium ?? 0)}>
                        Price {formatCurrency(s.premium)}
                      </button>
                    </>
                  )}
                </li>
              ))}
            </ul>
          </div>
        )}
      </div>
    </SectionPanel>
  );
}

/** Runs `work` after a zero-delay timer so the busy label paints first; clears the flag in every case. */
function runAfterPaint<T>(work: () => T, done: (result: T) => void, setRunning: (v: boolean) => void, tag: string) {
  setRunning(true);
  setTimeout(() => {
    try {
      done(work());
    } catch (e) {
      logError(tag, e);
    } finally {
      setRunning(false);
    }
  }, 0);
}

export function SensitivityPanel({
  plan,
  refData,
  contract,
  objective,
  currentYear,
  onResult,
  isCollapsed,
  toggleSection,
}: Collapsible & {
  plan: Plan;
  refData?: string;
  contract: GuaranteedIncomeContract;
  objective: ClientObjective;
  currentYear: number;
  onResult: (r: SensitivityResult) => void;
}) {
  const core = useCore();
  const [result, setResult] = useState<SensitivityResult | null>(null);
  const [running, setRunning] = useState(false);
  const objectiveLabel =
    useObjectives()
      .find((o) => o.value === objective)
      ?.label.toLowerCase() ?? '';
  const fitLabels = useMemo(() => core.fn('objectiveFitLabels', {}), [core]);
  const run = () =>
    runAfterPaint(
      () => annuitySensitivity(core, plan, contract, objective, currentYear, refData),
      (r) => {
        // Without an unchanged run the panel shows its start state again.
        setResult(r);
        if (r) onResult(r);
      },
      setRunning,
      'ContractPanel.sensitivity',
    );
  return (
    <SectionPanel
      title="What would change this answer?"
      data-training-id="training-lifetime-income-sensitivity"
      hint="Re-runs the decision with one assumption moved at a time, and reports whether the verdict survives."
      help={
        <LearnMore title="Reading a sensitivity table properly">
          <p>
            Each row moves one assumption and runs both sides again — buying and not buying — so the verdict in the row
            is a fresh answer, not an adjustment of the first.
          </p>
          <p>
            A verdict that survives every row is robust to those assumptions; one that flips tells you what the answer
            depends on, and so what is worth checking before deciding.
          </p>
        </LearnMore>
      }
      collapsed={isCollapsed('lifetime-income-sensitivity', CLOSED)}
      onToggleCollapse={() => toggleSection('lifetime-income-sensitivity', CLOSED)}
    >
      <div className="space-y-3 text-sm" data-testid="annuity-sensitivity">
        {!result && (
          <p className="m-0 text-slate-700">
            The verdict above rests on the plan&apos;s inflation, this contract&apos;s payment and how long the plan
            assumes you live. Test moves each of them alone and shows whether the verdict holds.
          </p>
        )}
        <button type="button" className={BUTTON} disabled={running} onClick={run}>
          {running ? 'Stress-testing the answer…' : 'Test the assumptions'}
        </button>
        {result && (
          <>
            <p className="m-0 font-medium text-slate-800" data-testid="annuity-sensitivity-summary">
              {sensitivitySummary(result)}
            </p>
            <table className="w-full text-sm">
              <thead>
                <tr className="text-left text-xs text-slate-500">
                  <th className="py-1 font-medium">If instead…</th>
                  <th className="py-1 text-right font-medium">Essentials covered</th>
                  <th className="py-1 text-right font-medium">Ending balance vs. not buying</th>
                  <th className="py-1 pl-3 font-medium">Verdict for {objectiveLabel}</th>
                </tr>
              </thead>
              <tbody>
                {result.rows.map((r) => (
                  <tr key={r.id} className="border-t border-slate-100 align-top" data-testid={`sensitivity-${r.id}`}>
                    <td className="py-1">
                      <div className="font-medium text-slate-800">{r.label}</div>
                      <div className="text-xs text-slate-500">{r.what}</div>
                      {r.note && <div className="text-xs text-amber-800">{r.note}</div>}
                    </td>
                    <td className="py-1 text-right tabular-nums">
                      {r.coverage === null ? '—' : formatWholePercent(r.coverage)}
                    </td>
                    <td className="py-1 text-right tabular-nums">{signedCurrency(r.terminalDelta)}</td>
                    <td className={`py-1 pl-3 ${r.holds ? 'text-slate-600' : 'font-medium text-red-700'}`}>
                      {r.holds ? 'unchanged' : (fitLabels.find((l) => l.fit === r.category)?.label ?? '')}
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
            {result.notes.map((n) => (
              <p key={n} className="m-0 text-xs text-amber-800">
                {n}
              </p>
            ))}
            <p className="m-0 text-xs text-slate-600">
              Each row changes one thing and re-runs both sides. Rows the plan cannot support are left out rather than
              shown as neutral.
            </p>
          </>
        )}
      </div>
    </SectionPanel>
  );
}

export function PurchaseSweepPanel({
  plan,
  refData,
  contract,
  currentYear,
  ratePerPremiumDollar,
  quoteBased,
  onUsePremium,
  onSweep,
  isCollapsed,
  toggleSection,
}: Collapsible & {
  plan: Plan;
  refData?: string;
  contract: GuaranteedIncomeContract;
  currentYear: number;
  ratePerPremiumDollar: number;
  quoteBased: boolean;
  onUsePremium: (premium: number) => void;
  onSweep: (r: SweepResult) => void;
}) {
  const core = useCore();
  const [result, setResult] = useState<SweepResult | null>(null);
  const [running, setRunning] = useState(false);
  const run = () =>
    runAfterPaint(
      () => sweepPurchaseSizes(core, plan, contract, ratePerPremiumDollar, currentYear, refData),
      (r) => {
        setResult(r);
        if (r) onSweep(r);
      },
      setRunning,
      'ContractPanel.sweep',
    );
  const headline = result ? sweepHeadline(result) : null;
  return (
    <SectionPanel
      title="How much should you buy?"
      data-training-id="training-lifetime-income-sweep"
      hint="Prices a range of premiums instead of just the one above — because the useful answer is usually 'some', not 'all or nothing'."
      help={
        <LearnMore title="Why the answer is rarely all or nothing">
          <p>
            The first dollars of guaranteed income close the worst years of the gap, where the portfolio is most
            exposed. Later dollars buy income for years that were already covered, so each one buys less floor while
            costing the same liquidity.
          </p>
          <p>The point where that happens is usually well below the largest premium you could afford.</p>
        </LearnMore>
      }
      collapsed={isCollapsed('lifetime-income-sweep', CLOSED)}
      onToggleCollapse={() => toggleSection('lifetime-income-sweep', CLOSED)}
    >
      <div className="space-y-3 text-sm" data-testid="annuity-sweep">
        {!result && (
          <p className="m-0 text-slate-700">
            Prices this contract at a quarter, half, three quarters, the whole, one and a quarter, one and a half and
            twice its premium, and shows how much of your essentials each one covers in its worst year.
          </p>
        )}
        <button type="button" className={BUTTON} disabled={running} onClick={run}>
          {running ? 'Pricing seven premiums…' : 'Show the whole curve'}
        </button>
        {result && result.points.length === 0 && (
          <p className="m-0 text-slate-700">
            No premium in the swept range could be funded from the selected account. Lower the premium above and try
            again.
          </p>
        )}
        {result && headline && (
          <>
            <div className="rounded-md bg-slate-50 p-3" data-testid="annuity-sweep-headline">
              <p className="m-0">{headline}</p>
              {!result.alreadyFullyCovered && result.kneePremium !== null && (
                <button
                  type="button"
                  className={`${ACTION} mt-1`}
                  onClick={() => onUsePremium(result.kneePremium ?? 0)}
                >
                  Price that premium above
                </button>
              )}
            </div>
            <table className="w-full text-sm tabular-nums">
              <thead>
                <tr className="text-left text-xs text-slate-500">
                  <th className="py-1 font-medium">Premium</th>
                  <th className="py-1 text-right font-medium">Buys</th>
                  <th className="py-1 text-right font-medium">
                    Essentials covered
                    <div className="font-normal">worst year</div>
                  </th>
                  <th className="py-1 text-right font-medium">Liquid after</th>
                  <th className="py-1 text-right font-medium">Ending balance</th>
                  <th className="py-1" />
                </tr>
              </thead>
              <tbody>
                {result.points.map((pt) => (
                  <tr key={pt.premium} className="border-t border-slate-100" data-testid="annuity-sweep-row">
                    <td className="py-1">
                      {formatCurrency(pt.premium)}
                      {pt.premium === result.kneePremium && (
                        <span className="ml-2 rounded bg-emerald-100 px-1.5 text-xs text-emerald-900">enough</span>
                      )}
                      {pt.premium === result.fullCoveragePremium && (
                        <span className="ml-2 rounded bg-sky-100 px-1.5 text-xs text-sky-900">fully covered</span>
                      )}
                    </td>
                    <td className="py-1 text-right">{formatCurrency(pt.monthlyIncome)}/mo</td>
                    <td className="py-1 text-right">{formatWholePercent(pt.minCoverage)}</td>
                    <td className="py-1 text-right">{formatCurrency(pt.liquidAfter)}</td>
                    <td className="py-1 text-right">
                      {formatCurrency(pt.terminalBalance)}
                      {!pt.moneyLastedFullHorizon && <div className="text-xs text-red-700">ran out</div>}
                    </td>
                    <td className="py-1 text-right">
                      <button type="button" className={ACTION} onClick={() => onUsePremium(pt.premium)}>
                        Use
                      </button>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
            <p className="m-0 text-xs text-slate-600">
              The coverage column is the worst year, not an average: one thin year is what a bad decade finds. Watch the
              ending balance beside it — the floor is bought with wealth.
              {quoteBased &&
                ' Your quote is scaled proportionally across these premiums; a real insurer may not price a smaller contract at exactly the same rate.'}
            </p>
          </>
        )}
      </div>
    </SectionPanel>
  );
}

// Asset location: which kind of account (taxable, pre-tax, Roth) holds the household's
// stocks, bonds and cash while the overall mix stays the same. The core builds five
// named arrangements of the same money and re-runs the whole plan for each
// (`compareAssetLocations`, in the progress worker; a newer run supersedes an older
// one); nothing is marked as the answer and the plan is never changed here.
import { useEffect, useMemo, useRef, useState } from 'react';
import {
  BreadcrumbLink,
  Button,
  CommonScreenHeader,
  EntryViewControls,
  LearnMore,
  SectionPanel,
  Spinner,
  formatPercentPlain,
} from '../../components';
import { logError } from '../../app/diagnostics';
import { locationHoldings, type AssetLocationAnalysis, type LocationHoldings } from '../../core/contributions';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { ProgressCallClient } from '../../workers/progressCall';
import type { Progress } from '../../workers/protocol';
import { formatCurrency } from '../results/format';
import { costVsTodayText } from './contributions';
import { useFiguresPlan } from './figuresPlan';
import { WealthClientIntakePanel } from './WealthClientIntakePanel';
import { runBasisOf, runStanding, STALE_RUN_TEXT, useRunBasis, type RunBasis } from './runBasis';

type View = 'decision' | 'holdings' | 'comparison' | 'notes' | 'limits';
const VIEWS: Array<[View, string]> = [
  ['decision', 'Location decision'],
  ['holdings', 'Current holdings'],
  ['comparison', 'Arrangement comparison'],
  ['notes', 'Client notes'],
  ['limits', 'Model limits'],
];

type Run =
  | { status: 'idle' }
  | { status: 'running'; progress: Progress | null }
  | { status: 'done'; analysis: AssetLocationAnalysis; basis: RunBasis }
  | { status: 'failed'; error: string };

function MixLine({ holdings }: { holdings: LocationHoldings }) {
  const m = holdings.householdMix;
  return (
    <>
      <strong>{formatPercentPlain(m.stocks)}</strong> stocks, <strong>{formatPercentPlain(m.bonds)}</strong> bonds, and{' '}
      <strong>{formatPercentPlain(m.cash)}</strong> cash
    </>
  );
}

function DecisionPanel({ holdings, onRun, busy }: { holdings: LocationHoldings; onRun: () => void; busy: boolean }) {
  const n = holdings.accounts.length;
  return (
    <SectionPanel
      title="Is there a tax-location decision to make?"
      hint="Compare account placement while keeping the household's overall risk mix unchanged."
      data-training-id="training-assetloc-finding"
    >
      {n === 0 ? (
        <div className="space-y-2 text-sm text-slate-700">
          <p className="m-0">No ordinary investment accounts are available to arrange yet.</p>
          <BreadcrumbLink className="text-blue-600 hover:underline" to="/assets">
            Add or review accounts
          </BreadcrumbLink>
        </div>
      ) : (
        <div className="space-y-2 text-sm text-slate-700">
          <p className="m-0 font-semibold">
            Compare {n} {n === 1 ? 'account' : 'accounts'} holding {formatCurrency(holdings.total)}
          </p>
          <p className="m-0">
            The current household mix is {formatPercentPlain(holdings.householdMix.stocks)} stocks,{' '}
            {formatPercentPlain(holdings.householdMix.bonds)} bonds, and{' '}
            {formatPercentPlain(holdings.householdMix.cash)} cash.
          </p>
          <Button onClick={onRun} disabled={busy} data-training-id="training-assetloc-run" data-testid="assetloc-run">
            Compare arrangements
          </Button>
        </div>
      )}
    </SectionPanel>
  );
}

function HoldingsPanel({ holdings }: { holdings: LocationHoldings }) {
  const n = holdings.accounts.length;
  return (
    <SectionPanel
      title="What you hold today"
      hint="The accounts whose contents could be arranged differently, and the overall mix every option below has to match."
      data-training-id="training-assetloc-current"
      help={
        <LearnMore title="Location is not allocation">
          <p>
            Allocation — how much of the household's money is in stocks, bonds and cash — is the risk decision, and it
            is made elsewhere: on each account's mix in Assets.
          </p>
          <p>
            Location is purely a tax decision: given that overall mix, which kind of account holds which part of it. The
            same investments are taxed differently in a brokerage, a pre-tax account and a Roth.
          </p>
          <p>Every arrangement compared here keeps today's overall stock, bond and cash split exactly.</p>
        </LearnMore>
      }
    >
      {n === 0 ? (
        <p className="m-0 text-sm text-slate-700">
          No accounts here can be rearranged. Location is a choice only for ordinary investment accounts — retirement
          accounts, a brokerage, a Roth. Earmarked accounts such as an HSA or a 529 are left out, since their money is
          already spoken for.
        </p>
      ) : (
        <div className="space-y-2 text-sm text-slate-700">
          <p className="m-0">
            Across {n === 1 ? 'one account' : `${n} accounts`}: <MixLine holdings={holdings} />.
          </p>
          <table className="w-full text-sm">
            <thead>
              <tr className="text-left text-xs text-slate-500">
                <th className="py-1 pr-3">Account</th>
                <th className="py-1 pr-3 text-right">Balance</th>
                <th className="py-1 pr-3 text-right">Stocks</th>
                <th className="py-1 pr-3 text-right">Bonds</th>
                <th className="py-1 pr-3 text-right">Cash</th>
              </tr>
            </thead>
            <tbody>
              {holdings.accounts.map((a) => (
                <tr key={a.id} className="border-t border-slate-100">
                  <td className="py-1 pr-3">
                    {a.label}
                    {a.inferred && <span className="text-slate-500"> (mix inferred)</span>}
                  </td>
                  <td className="py-1 pr-3 text-right tabular-nums">{formatCurrency(a.balance)}</td>
                  <td className="py-1 pr-3 text-right tabular-nums">{formatPercentPlain(a.mix.stocks)}</td>
                  <td className="py-1 pr-3 text-right tabular-nums">{formatPercentPlain(a.mix.bonds)}</td>
                  <td className="py-1 pr-3 text-right tabular-nums">{formatPercentPlain(a.mix.cash)}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
    </SectionPanel>
  );
}

function ComparisonPanel({ run, onOpenDecision }: { run: Run; onOpenDecision: () => void }) {
  const { plan: livePlan, refData } = usePlanStore();
  const basis = useRunBasis(useFiguresPlan(livePlan), refData);
  const stale = run.status === 'done' && runStanding(run.basis, basis) === 'stale';
  return (
    <SectionPanel
      title="What each arrangement would cost"
      hint="Five named arrangements of the same money, each re-run through the full projection."
      data-training-id="training-assetloc-compare"
      help={
        <LearnMore title="How to read these">
          <p>
            Read each cost against today's arrangement: it is the lifetime income tax plus Medicare surcharges, less any
            ACA credit, of that arrangement minus today's. A negative figure means less tax.
          </p>
          <p>
            Nothing is marked as the answer, because some of what decides it is not modelled: the tax of selling to
            rearrange a brokerage, the funds actually available in each plan, and how comfortable the household is
            seeing different accounts move differently.
          </p>
          <p>
            The last arrangement, equity in the taxable account, matters when leaving something behind matters: what
            heirs receive from a brokerage can have its gains wiped out by the step-up at death.
          </p>
        </LearnMore>
      }
    >
      {run.status === 'idle' && (
        <div className="space-y-2 text-sm text-slate-700">
          <p className="m-0">Run the arrangement comparison from the Location decision work area.</p>
          <Button variant="secondary" onClick={onOpenDecision}>
            Open location decision
          </Button>
        </div>
      )}
      {run.status === 'running' && (
        <p className="m-0 flex items-center gap-2 text-sm text-slate-600">
          <Spinner />
          {run.progress ? `${run.progress.done} of ${run.progress.total} projections` : 'Starting…'}
        </p>
      )}
      {run.status === 'failed' && (
        <p className="m-0 rounded border border-red-200 bg-red-50 p-2 text-sm text-red-800" role="alert">
          {run.error}
        </p>
      )}
      {stale && (
        <div className="space-y-2 text-sm text-slate-700">
          <p className="m-0 rounded bg-amber-50 p-2 text-amber-900" data-testid="assetloc-stale">
            {STALE_RUN_TEXT}
          </p>
          <Button variant="secondary" onClick={onOpenDecision}>
            Open location decision
          </Button>
        </div>
      )}
      {run.status === 'done' &&
        !stale &&
        (run.analysis.unavailableReason ? (
          <p className="m-0 rounded bg-slate-100 p-2 text-sm text-slate-700">{run.analysis.unavailableReason}</p>
        ) : (
          <div className="space-y-2">
            <table className="w-full text-sm" data-testid="assetloc-table">
              <thead>
                <tr className="text-left text-xs text-slate-500">
                  <th className="py-1 pr-3">Arrangement</th>
                  <th className="py-1 pr-3 text-right">Tax + Medicare, vs. today</th>
                  <th className="py-1 pr-3 text-right">Projected account balance</th>
                </tr>
              </thead>
              <tbody>
                {run.analysis.results.map((r) => (
                  <tr
                    key={r.candidate.id}
                    className="border-t border-slate-100 align-top"
                    data-candidate={r.candidate.id}
                  >
                    <td className="py-2 pr-3">
                      <div className="font-semibold text-slate-800">{r.candidate.label}</div>
                      <div className="text-xs text-slate-600">{r.candidate.rationale}</div>
                      {r.sameAs && (
                        <div className="mt-1 text-xs text-slate-500">
                          Works out identically to “{r.sameAs}” for your accounts — your bonds already fit where both
                          arrangements would put them, so there is nothing left to decide between them.
                        </div>
                      )}
                    </td>
                    <td
                      className={`py-2 pr-3 text-right tabular-nums ${r.candidate.id !== 'current' && r.costVsCurrent < 0 && costVsTodayText(false, r.costVsCurrent) !== '$0' ? 'text-green-700' : ''}`}
                      data-cost
                    >
                      {costVsTodayText(r.candidate.id === 'current', r.costVsCurrent)}
                    </td>
                    <td className="py-2 pr-3 text-right tabular-nums">{formatCurrency(r.summary.terminalBalance)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
            <p className="m-0 text-xs text-slate-500">
              Projected account balance is before any future tax owed when money is withdrawn from pre-tax accounts.
            </p>
          </div>
        ))}
    </SectionPanel>
  );
}

function LimitsPanel() {
  const points: Array<[string, string]> = [
    [
      'Moving assets can itself cost tax.',
      'Rearranging inside retirement accounts is free, but selling in a taxable account to rearrange realises gains, and that tax is not counted here.',
    ],
    [
      'A mix marked "inferred" was worked backwards from the return you entered.',
      "An account without a mix of its own is read as the stock and bond split that would earn its return at the plan's stock and bond rates. Entering the real mix on Assets replaces the inference.",
    ],
    [
      'Accounts on a glidepath are left out.',
      'A glidepath already sets that account’s mix year by year, so there is nothing here to choose for it.',
    ],
    [
      'Expected returns are assumptions, not forecasts.',
      "The comparison rests on stocks out-growing bonds by the plan's margin; a smaller margin shrinks every difference shown.",
    ],
    [
      'Fund choice is not modeled.',
      'A tax-efficient index fund and a high-turnover fund of the same asset class are treated alike.',
    ],
  ];
  return (
    <SectionPanel
      title="What this does not account for"
      hint="Read these before acting on anything above."
      data-training-id="training-assetloc-limits"
      help={
        <LearnMore title="Why the limits are on the page rather than in a footnote">
          <p>
            Each of these can change which arrangement is cheaper for a real household, so they belong beside the
            figures they qualify.
          </p>
        </LearnMore>
      }
    >
      <ul className="m-0 space-y-2 pl-5 text-sm text-slate-700">
        {points.map(([lead, rest]) => (
          <li key={lead}>
            <strong>{lead}</strong> {rest}
          </li>
        ))}
      </ul>
    </SectionPanel>
  );
}

export default function AssetLocationScreen() {
  const core = useCore();
  const { plan: livePlan, refData } = usePlanStore();
  const plan = useFiguresPlan(livePlan);
  const holdings = useMemo(() => locationHoldings(core, plan), [core, plan]);
  const [view, setView] = useState<View>('decision');
  const [run, setRun] = useState<Run>({ status: 'idle' });
  const client = useRef<ProgressCallClient | null>(null);
  useEffect(() => () => client.current?.terminate(), []);

  const compare = async () => {
    client.current ??= new ProgressCallClient();
    setView('comparison');
    setRun({ status: 'running', progress: null });
    const ranFor = runBasisOf(plan, refData);
    const r = await client.current.run<AssetLocationAnalysis>(
      'compareAssetLocations',
      { plan, currentYear, refData },
      (progress) => setRun({ status: 'running', progress }),
    );
    if (!r.latest) return;
    if (r.result) setRun({ status: 'done', analysis: r.result, basis: ranFor });
    else {
      logError('assetLocation.compare', new Error(r.error ?? 'The arrangement comparison failed.'));
      setRun({
        status: 'failed',
        error: `The comparison could not be completed: ${r.error ?? 'the background run stopped'}. Nothing in the plan changed; run it again.`,
      });
    }
  };

  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader
        eyebrow="Plan / Tax-aware investing"
        heading={<span data-training-id="training-assetloc-heading">Asset location</span>}
        question="Which account type should hold each asset class while the household's overall risk mix stays unchanged?"
        summary="Compare tax locations without changing allocation. Each option preserves the same household stock, bond, and cash mix, then measures tax and Medicare cost through the full projection."
        actions={
          <>
            <EntryViewControls
              displayLabel="Work area"
              displayControl={
                <div className="flex flex-wrap gap-1" role="group" aria-label="Asset location view">
                  {VIEWS.map(([key, label]) => (
                    <button
                      key={key}
                      type="button"
                      aria-pressed={view === key}
                      className={`rounded-md border px-2 py-1 text-xs ${view === key ? 'border-blue-600 bg-blue-50 text-blue-800' : 'border-slate-300 bg-white'}`}
                      onClick={() => setView(key)}
                    >
                      {label}
                    </button>
                  ))}
                </div>
              }
            />
            <BreadcrumbLink
              className="text-sm text-blue-600 hover:underline"
              to="/assets"
              data-training-id="training-assetloc-to-assets"
            >
              Edit account mixes
            </BreadcrumbLink>
            <BreadcrumbLink className="text-sm text-blue-600 hover:underline" to="/strategy-hub">
              Strategy workrooms
            </BreadcrumbLink>
          </>
        }
      />
      {view === 'decision' && (
        <DecisionPanel holdings={holdings} onRun={() => void compare()} busy={run.status === 'running'} />
      )}
      {view === 'holdings' && <HoldingsPanel holdings={holdings} />}
      {view === 'comparison' && <ComparisonPanel run={run} onOpenDecision={() => setView('decision')} />}
      {view === 'notes' && <WealthClientIntakePanel intake="asset-location" />}
      {view === 'limits' && <LimitsPanel />}
    </div>
  );
}

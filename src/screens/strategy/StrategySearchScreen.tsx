// The strategy search workroom: retirement year, claim ages, Roth conversions,
// withdrawal order and spending rule searched together by the core (`searchStrategies`,
// up to 2,000 projections in the background progress worker; a new run supersedes the
// one before it). Nothing is applied: a row is kept as a saved what-if carrying every
// change a what-if can express. Every figure is the core's.
import { useEffect, useRef, useState, type ReactNode } from 'react';
import {
  BreadcrumbLink,
  Button,
  CommonScreenHeader,
  HoverTip,
  NumericInput,
  SectionPanel,
  Spinner,
} from '../../components';
import {
  rowWhatIfChanges,
  strategyRowSummary,
  strategySearchCall,
  type StrategySearch,
  type StrategySearchRow,
} from '../../core/strategySearch';
import { logError } from '../../app/diagnostics';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { upsertWhatIf } from '../../storage/scenarioSets';
import { whatIfEntry } from './saveWhatIf';
import { ProgressCallClient } from '../../workers/progressCall';
import type { Progress } from '../../workers/protocol';
import { formatCurrency } from '../results/format';
import { useFiguresPlan } from './figuresPlan';
import {
  STRATEGY_SEARCH_VIEWS,
  additionalYearOf,
  leadingLine,
  savedStrategyNaming,
  scopeLines,
  shortlist,
  type StrategySearchView,
  rowSaveRefusal,
} from './strategySearch';
import { runStanding, useRunBasis, type RunBasis } from './runBasis';
import { ViewButtons } from './ViewButtons';
import { usePinToMeeting } from '../workspace/usePinToMeeting';

const COST_TIP =
  'Income tax plus Medicare income-related surcharges (IRMAA), less any marketplace premium credit, over the whole plan.';

function CostHeading({ children }: { children: string }) {
  return <HoverTip text={COST_TIP}>{children}</HoverTip>;
}

function LeadingStrip({ row }: { row: StrategySearchRow }) {
  const items: Array<[string, ReactNode]> = [
    ['Leading strategy', row.frameLabel],
    ['Claim timing', row.cell.claimLabel],
    ['Ending balance', formatCurrency(row.terminalBalance)],
    [
      'Lifetime tax and surcharges, less credits',
      <span key="cost" data-testid="ss-strip-cost">
        {formatCurrency(row.combinedCost)}
      </span>,
    ],
  ];
  return (
    <dl className="m-0 grid grid-cols-2 gap-3 rounded-lg border border-slate-200 bg-slate-50 p-3 lg:grid-cols-4">
      {items.map(([label, value]) => (
        <div key={label}>
          <dt className="text-xs text-slate-500">
            {label.startsWith('Lifetime') ? <CostHeading>{label}</CostHeading> : label}
          </dt>
          <dd className="m-0 text-sm font-semibold text-slate-900">{value}</dd>
        </div>
      ))}
    </dl>
  );
}

function Shortlist({ rows, onSave }: { rows: StrategySearchRow[]; onSave: (row: StrategySearchRow) => void }) {
  return (
    <div className="overflow-x-auto">
      <table className="w-full text-xs" data-training-id="training-strategy-search-table" data-testid="ss-table">
        <thead className="text-left text-slate-600">
          <tr>
            <th className="px-2 py-1">Retirement</th>
            <th className="px-2 py-1">Claim</th>
            <th className="px-2 py-1">Convert</th>
            <th className="px-2 py-1">Draw order</th>
            <th className="px-2 py-1">Spend by</th>
            <th className="px-2 py-1 text-right">Left at the end</th>
            <th className="px-2 py-1 text-right">
              <CostHeading>Tax + surcharges − credits (lifetime)</CostHeading>
            </th>
            <th className="px-2 py-1" />
          </tr>
        </thead>
        <tbody>
          {rows.map((row, i) => (
            <tr key={i} className={`border-t border-slate-100 ${i === 0 ? 'bg-green-50' : ''}`}>
              <td className="px-2 py-1">{row.frameLabel}</td>
              <td className="px-2 py-1">{row.cell.claimLabel}</td>
              <td className="px-2 py-1">{row.cell.conversionLabel}</td>
              <td className="px-2 py-1">{row.cell.withdrawalLabel ?? 'as your plan draws'}</td>
              <td className="px-2 py-1">
                {row.policy.label}
                {row.policy.isCurrent ? ' (your plan)' : ''}
              </td>
              <td className="px-2 py-1 text-right">{formatCurrency(row.terminalBalance)}</td>
              <td className="px-2 py-1 text-right">{formatCurrency(row.combinedCost)}</td>
              <td className="px-2 py-1 text-right">
                <Button size="sm" variant="ghost" onClick={() => onSave(row)}>
                  Save
                </Button>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

export default function StrategySearchScreen() {
  const core = useCore();
  const { plan: livePlan, refData, updatePlan } = usePlanStore();
  const plan = useFiguresPlan(livePlan);
  const [additional, setAdditional] = useState<number | null>(null);
  const [kept, setKept] = useState<{ result: StrategySearch; basis: RunBasis } | null>(null);
  const result = kept?.result ?? null;
  const basis = useRunBasis(plan, refData);
  const stale = runStanding(kept?.basis, basis) === 'stale';
  const [searching, setSearching] = useState(false);
  const [progress, setProgress] = useState<Progress | null>(null);
  const [message, setMessage] = useState<string | null>(null);
  const [savedName, setSavedName] = useState<string | null>(null);
  const [lastSaved, setLastSaved] = useState<{ entryId: string; summary: string } | null>(null);
  const [pinned, setPinned] = useState(false);
  const meeting = usePinToMeeting();
  const [view, setView] = useState<StrategySearchView>('decision');
  const client = useRef<ProgressCallClient | null>(null);
  useEffect(() => () => client.current?.terminate(), []);

  const run = async () => {
    client.current ??= new ProgressCallClient();
    setSearching(true);
    setProgress(null);
    setMessage(null);
    setSavedName(null);
    setLastSaved(null);
    setPinned(false);
    const ranFor = basis;
    const r = await client.current.runCall(
      strategySearchCall(plan, additionalYearOf(additional), { currentYear, refData }),
      setProgress,
    );
    if (!r.latest) return;
    setSearching(false);
    setProgress(null);
    if (!r.result) {
      // The last result stays until a new one replaces it; the sentence says why it was not.
      logError('window.error', new Error(r.error ?? 'The strategy search returned no answer.'));
      setMessage(
        `The strategy search could not be completed: ${r.error ?? 'the background search stopped'}. Nothing in the plan changed.`,
      );
      return;
    }
    setKept({ result: r.result, basis: ranFor });
    setView('decision');
  };

  const save = (row: StrategySearchRow) => {
    // A row is a plan built on the plan the search ran on: saved against a changed plan,
    // its differences would undo the edits made since as if they were the strategy.
    const refusal = rowSaveRefusal(kept?.basis, basis);
    if (refusal) {
      setSavedName(null);
      setLastSaved(null);
      setMessage(refusal);
      return;
    }
    const rowPlan = {
      ...row.cell.plan,
      retirement: { ...row.cell.plan.retirement, spendingPolicy: row.policy.policy },
    };
    const { changes, conversion } = rowWhatIfChanges(core, livePlan, rowPlan, currentYear, true);
    const saved = whatIfEntry(core, livePlan, savedStrategyNaming(row, conversion), changes);
    if ('reason' in saved) {
      setMessage(saved.reason);
      return;
    }
    const entry = saved.entry;
    setMessage(null);
    updatePlan((p) => upsertWhatIf(p, entry));
    setSavedName(entry.name);
    // The pin quotes the saved what-if's own projected ending balance.
    const summary = strategyRowSummary(core, { ...row, terminalBalance: entry.stamp.terminalBalance });
    setLastSaved({ entryId: entry.id, summary });
    setPinned(false);
  };

  const addToMeeting = async () => {
    if (!lastSaved) return;
    const input = meeting.currentViewInput(lastSaved.summary);
    if (!input) return;
    try {
      if (await meeting.pin({ ...input, whatIfId: lastSaved.entryId })) setPinned(true);
      else setMessage('That could not be added to the meeting. Nothing else changed.');
    } catch (e) {
      logError('strategySearch.pin', e);
    }
  };

  const rows = result ? shortlist(result) : [];
  const leading = rows[0] ?? null;
  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader
        eyebrow="Strategy / Search"
        heading={<span data-training-id="training-strategy-search-heading">Strategy Search</span>}
        question="Which combination of retirement decisions deserves a closer client conversation?"
        actions={
          result && (
            <ViewButtons name="Strategy search view" views={STRATEGY_SEARCH_VIEWS} view={view} setView={setView} />
          )
        }
      />
      <SectionPanel title="Strategy comparison">
        <div className="space-y-3">
          <p className="m-0 text-sm text-slate-700">
            Test the claim timing, conversion policy, withdrawal order, and spending rule together.
          </p>
          <div className="flex flex-wrap items-end gap-3">
            <label className="flex flex-col gap-1 text-sm text-slate-700">
              Also try retiring in (optional)
              <NumericInput
                aria-label="An additional retirement year to compare"
                className="w-28 rounded-md border border-slate-300 px-2 py-1 text-sm"
                value={additional}
                onChange={setAdditional}
                min={1900}
                max={2200}
                step={1}
                decimals={0}
                grouping={false}
                placeholder="—"
              />
            </label>
            <Button
              onClick={() => void run()}
              disabled={searching}
              data-training-id="training-strategy-search-run"
              data-testid="ss-run"
            >
              {searching && <Spinner />}
              {searching ? 'Searching…' : 'Run strategy search'}
            </Button>
            {searching && progress && progress.total > 0 && (
              <span className="text-xs text-slate-600">
                {progress.done} of {progress.total} projections
              </span>
            )}
          </div>
          {message && (
            <p className="m-0 rounded border border-amber-200 bg-amber-50 p-2 text-sm text-amber-900" role="alert">
              {message}
            </p>
          )}
          {savedName && (
            <p className="m-0 text-sm text-green-800" data-testid="ss-saved">
              Saved as “{savedName}”. Your plan is unchanged — open it on{' '}
              <BreadcrumbLink className="text-blue-600 hover:underline" to="/but-what-if">
                But What If
              </BreadcrumbLink>
              .
            </p>
          )}
          {savedName &&
            meeting.available &&
            lastSaved &&
            (pinned ? (
              <p className="m-0 text-sm text-green-800" data-testid="ss-pinned">
                Added to the meeting.
              </p>
            ) : (
              <Button variant="secondary" onClick={() => void addToMeeting()} data-testid="ss-pin">
                Add it to the meeting
              </Button>
            ))}
        </div>
      </SectionPanel>
      {result && (
        <SectionPanel title="Search result">
          <div className="space-y-3">
            {stale && (
              <p className="m-0 rounded bg-amber-50 p-2 text-sm text-amber-900" data-testid="ss-stale">
                The plan or the reference data changed since this search ran: these rows describe the plan as it was
                then, and none can be saved until the search runs again.
              </p>
            )}
            {leading && <LeadingStrip row={leading} />}
            {view === 'decision' && leading && (
              <div className="space-y-2">
                <p className="m-0 text-sm text-slate-800" data-testid="ss-leading">
                  {leadingLine(leading)}
                </p>
                <Button variant="secondary" onClick={() => save(leading)} data-testid="ss-save-leading">
                  Save as scenario
                </Button>
              </div>
            )}
            {view === 'shortlist' && <Shortlist rows={rows} onSave={save} />}
            {view === 'scope' && (
              <div className="space-y-2 text-sm text-slate-700" data-testid="ss-scope">
                {scopeLines(result).map((l, i) => (
                  <p key={i} className="m-0">
                    {l}
                  </p>
                ))}
                <p className="m-0">
                  Related workrooms:{' '}
                  <BreadcrumbLink className="text-blue-600 hover:underline" to="/claim-and-conversion">
                    claim age and conversions
                  </BreadcrumbLink>{' '}
                  and{' '}
                  <BreadcrumbLink className="text-blue-600 hover:underline" to="/withdrawal-strategy">
                    withdrawal order and spending policy
                  </BreadcrumbLink>
                  .
                </p>
              </div>
            )}
          </div>
        </SectionPanel>
      )}
    </div>
  );
}

// Claim-age check: the whole plan projected for every pair of monthly claim dates,
// 62 through 70 for each spouse (9,409 projections), on the claim-search pool of
// workers, rows arriving as they finish; Stop keeps what has finished. What the cells
// mean (best pair, agreement of measures, benchmarks, the quick search's answer) is
// the core's; the benchmarks and the quick search run in a background worker.
import { useEffect, useMemo, useRef, useState } from 'react';
import {
  BreadcrumbLink,
  Button,
  CommonScreenHeader,
  EntryViewControls,
  LearnMore,
  SectionPanel,
  SegmentedToggle,
} from '../../components';
import type { Plan } from '../../core/generated/plan';
import {
  claimBenchmarksCall,
  measureAgreement,
  quickClaimSearchCall,
  topCells,
  type ClaimBenchmarks,
  type ClaimCell,
  type ClaimMemberArg,
  type MeasureAgreement,
  type QuickClaimSearch,
} from '../../core/timing';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { runClaimSearch } from '../../workers/claimSearch';
import { ProgressCallClient } from '../../workers/progressCall';
import { formatCurrency } from '../results/format';
import { useFiguresPlan } from './figuresPlan';
import { Figure } from './StrategyKit';
import {
  CLAIM_AGE_COUNT,
  CLAIM_GRID_CELLS,
  cellsInGridOrder,
  claimMember,
  compactBalance,
  mapColour,
  sameMonth,
} from './claimCheck';

type View = 'decision' | 'map' | 'evidence';
const SQUARE = 6;
const count = (n: number) => n.toLocaleString('en-US');

interface Findings {
  best: ClaimCell | null;
  top: ClaimCell[];
  agreement: MeasureAgreement | null;
  lo: number;
  hi: number;
}

interface Complete {
  benchmarks: ClaimBenchmarks;
  quick: QuickClaimSearch;
}

function useClaimSearch(plan: Plan, refData: unknown, a: ClaimMemberArg | null, b: ClaimMemberArg | null) {
  const [rows, setRows] = useState<Map<number, ClaimCell[]>>(new Map());
  const [running, setRunning] = useState(false);
  const [started, setStarted] = useState(0);
  const [elapsed, setElapsed] = useState(0);
  const [error, setError] = useState<string | null>(null);
  const abort = useRef<AbortController | null>(null);

  useEffect(() => () => abort.current?.abort(), []);
  useEffect(() => {
    if (!running) return;
    const t = setInterval(() => setElapsed(Date.now() - started), 200);
    return () => clearInterval(t);
  }, [running, started]);

  const start = () => {
    if (!a || !b) return;
    abort.current?.abort();
    const controller = new AbortController();
    abort.current = controller;
    const t0 = Date.now();
    setRows(new Map());
    setError(null);
    setElapsed(0);
    setStarted(t0);
    setRunning(true);
    void runClaimSearch<ClaimCell>(
      { plan, refData, currentYear, a, b },
      {
        hardwareConcurrency: navigator.hardwareConcurrency || undefined,
        signal: controller.signal,
        onRow: (i, row) => {
          if (!controller.signal.aborted) setRows((m) => new Map(m).set(i, row as ClaimCell[]));
        },
      },
    ).then((run) => {
      if (abort.current !== controller) return;
      if (run.errors.length > 0) setError(run.errors[run.errors.length - 1]);
      setElapsed(Date.now() - t0);
      setRunning(false);
    });
  };

  const stop = () => {
    abort.current?.abort();
    abort.current = null;
    setElapsed(Date.now() - started);
    setRunning(false);
  };

  return { rows, running, elapsed, error, start, stop };
}

function SensitivityMap({
  cells,
  lo,
  hi,
  marks,
  age,
}: {
  cells: ClaimCell[];
  lo: number;
  hi: number;
  marks: Array<{ i: number; j: number; colour: string }>;
  age: (a: number) => string;
}) {
  const ref = useRef<HTMLCanvasElement>(null);
  const [tip, setTip] = useState<string | null>(null);
  const byKey = useMemo(() => new Map(cells.map((c) => [`${c.i}|${c.j}`, c])), [cells]);
  const size = CLAIM_AGE_COUNT * SQUARE;
  // What the canvas holds: the colour scale it was painted with, its outlines and which
  // squares are filled. A new row paints its own squares; a new scale or new outlines
  // repaint the whole map.
  const painted = useRef<{ lo: number; hi: number; marks: string; filled: Uint8Array } | null>(null);
  useEffect(() => {
    const ctx = ref.current?.getContext('2d');
    if (!ctx) return;
    const marksKey = JSON.stringify(marks);
    let p = painted.current;
    if (!p || p.lo !== lo || p.hi !== hi || p.marks !== marksKey || cells.length < countFilled(p.filled)) {
      ctx.clearRect(0, 0, size, size);
      p = painted.current = { lo, hi, marks: marksKey, filled: new Uint8Array(CLAIM_GRID_CELLS) };
    }
    for (const c of cells) {
      const k = c.i * CLAIM_AGE_COUNT + c.j;
      if (p.filled[k]) continue;
      p.filled[k] = 1;
      ctx.fillStyle = mapColour(c.terminalBalance, lo, hi);
      ctx.fillRect(c.j * SQUARE, c.i * SQUARE, SQUARE, SQUARE);
    }
    ctx.lineWidth = 2;
    for (const m of marks) {
      ctx.strokeStyle = m.colour;
      ctx.strokeRect(m.j * SQUARE - 1, m.i * SQUARE - 1, SQUARE + 2, SQUARE + 2);
    }
  }, [cells, lo, hi, marks, size]);
  return (
    <div className="relative inline-block">
      <canvas
        ref={ref}
        width={size}
        height={size}
        role="img"
        aria-label="Terminal balance for every pair of claim ages"
        data-testid="claim-map"
        className="border border-slate-200"
        onMouseMove={(e) => {
          const r = e.currentTarget.getBoundingClientRect();
          const j = Math.floor((e.clientX - r.left) / SQUARE);
          const i = Math.floor((e.clientY - r.top) / SQUARE);
          const c = byKey.get(`${i}|${j}`);
          setTip(c ? `${age(c.ageA)} · ${age(c.ageB)} — ${formatCurrency(c.terminalBalance)}` : null);
        }}
        onMouseLeave={() => setTip(null)}
      />
      <div className="h-5 text-xs text-slate-700">{tip}</div>
    </div>
  );
}

function countFilled(filled: Uint8Array): number {
  let n = 0;
  for (const f of filled) n += f;
  return n;
}

/** A measure's score: whole years for years fully funded, compact dollars otherwise. */
function score(objective: string, v: number): string {
  return objective === 'yearsFullyFunded' ? `${v} years` : compactBalance(v);
}

function AgreementPanel({
  agreement,
  best,
  age,
}: {
  agreement: MeasureAgreement;
  best: ClaimCell;
  age: (a: number) => string;
}) {
  const pair = (c: ClaimCell) => `${age(c.ageA)} / ${age(c.ageB)}`;
  const bestOf = (objective: string) => agreement.measures.find((m) => m.objective === objective)?.best as ClaimCell;
  return (
    <div className="space-y-2 text-sm" data-testid="claim-check-agreement">
      <div
        className={`rounded-md border p-3 ${agreement.agree ? 'border-green-200 bg-green-50' : 'border-amber-200 bg-amber-50'}`}
      >
        <div className="font-medium">
          {agreement.agree
            ? agreement.measures.filter((m) => m.varies).length > 1
              ? 'All the measures that vary point the same way'
              : 'Only one measure can tell these pairs apart'
            : 'These pull in different directions'}
        </div>
        <div>
          {agreement.agree
            ? `Claim at ${age(best.ageA)} and ${age(best.ageB)}. Nothing is traded away.`
            : 'There is no pair that wins on everything — what each choice costs is below.'}
        </div>
      </div>
      <table>
        <tbody>
          {agreement.measures.map((m) => (
            <tr key={m.objective}>
              <th scope="row" className="pr-4 text-left font-normal">
                {m.label}
              </th>
              <td>
                {m.varies
                  ? `${pair(m.best as ClaimCell)} — ${score(m.objective, m.bestScore)}`
                  : 'identical for every pair'}
              </td>
            </tr>
          ))}
        </tbody>
      </table>
      {agreement.tradeOffs.length > 0 && (
        <div>
          <div className="font-medium">What each choice costs you</div>
          <p className="m-0">
            Take {pair(best)} — you give up{' '}
            {agreement.tradeOffs
              .map((t) => `${score(t.objective, t.givenUpByTakingBalance)} of ${t.label.toLowerCase()}`)
              .join(', and ')}
            .
          </p>
          {agreement.tradeOffs.map((t) => (
            <p key={t.objective} className="m-0">
              Take {pair(bestOf(t.objective))} — you give up {compactBalance(t.balanceGivenUp)} left at the end.
            </p>
          ))}
        </div>
      )}
    </div>
  );
}

export default function ExhaustiveClaimSearchScreen() {
  const core = useCore();
  const store = usePlanStore();
  const plan = useFiguresPlan(store.plan);
  const refData = store.refData;
  const [view, setView] = useState<View>('decision');
  const a = useMemo(() => claimMember(core, plan, 'primary'), [core, plan]);
  const b = useMemo(() => claimMember(core, plan, 'spouse'), [core, plan]);
  const search = useClaimSearch(plan, refData, a, b);
  const nameA = plan.individuals.find((p) => p.id === 'primary')?.name?.trim() || 'Person 1';
  const nameB = plan.individuals.find((p) => p.id === 'spouse')?.name?.trim() || 'Person 2';
  const age = (x: number) => core.call<{ text: string }>('formatClaimAge', { age: x }).text;

  const cells = useMemo(() => cellsInGridOrder(search.rows), [search.rows]);
  const complete = cells.length === CLAIM_GRID_CELLS && !search.running;
  const findings: Findings = useMemo(() => {
    // The decision view reads the findings only once every pair is in; the map follows each row.
    const wanted = view !== 'decision' || complete;
    if (!a || !b || cells.length === 0 || !wanted) return { best: null, top: [], agreement: null, lo: 0, hi: 0 };
    const args = { cells, plan, a, b };
    // The leaderboard's first cell is the best one (the core ranks ties as bestCell does).
    const top = topCells(core, { ...args, count: 6 });
    let lo = Infinity;
    let hi = -Infinity;
    for (const c of cells) {
      lo = Math.min(lo, c.terminalBalance);
      hi = Math.max(hi, c.terminalBalance);
    }
    return { best: top[0] ?? null, top, agreement: complete ? measureAgreement(core, args) : null, lo, hi };
  }, [a, b, cells, complete, core, plan, view]);

  // The benchmarks and the quick search need every cell; they run once per finished search.
  const [finished, setFinished] = useState<{ cells: ClaimCell[]; value: Complete | null } | null>(null);
  const client = useRef<ProgressCallClient | null>(null);
  useEffect(() => () => client.current?.terminate(), []);
  useEffect(() => {
    if (!complete || !a || !b) return;
    client.current ??= new ProgressCallClient();
    const c = client.current;
    let live = true;
    void (async () => {
      const members = { plan, a, b, refData, currentYear };
      const bench = await c.runCall(claimBenchmarksCall({ ...members, cells }));
      const quick = bench.result ? await c.runCall(quickClaimSearchCall(members)) : null;
      if (!live) return;
      setFinished({
        cells,
        value: bench.result && quick?.result ? { benchmarks: bench.result, quick: quick.result } : null,
      });
    })();
    return () => {
      live = false;
    };
  }, [complete, cells, plan, refData, a, b]);
  const done = finished && finished.cells === cells ? finished.value : null;

  // Read once per plan, not on every tick of the running clock.
  const death = useMemo(
    () =>
      a && b
        ? core.call<{ deceased: 'a' | 'b'; deathAge: number } | null>('survivorClaimModel', {
            plan,
            birthYearA: a.birthYear,
            birthYearB: b.birthYear,
          })
        : null,
    [core, plan, a, b],
  );
  const today = useMemo(() => {
    const currentOf = (m: ClaimMemberArg | null) => {
      const s = m && plan.income.find((x) => x.id === m.streamId);
      if (!m || !s || s.kind !== 'recurring') return null;
      return core.call<{ value: number | null }>('streamClaimAge', { stream: s }).value ?? s.startYear - m.birthYear;
    };
    return [currentOf(a), currentOf(b)] as const;
  }, [core, plan, a, b]);
  const best = findings.best;
  const quickAgrees =
    done && best ? sameMonth(done.quick.ageA, best.ageA) && sameMonth(done.quick.ageB, best.ageB) : false;
  const marks = useMemo(() => {
    const cellOf = (x: number, y: number) => ({ i: Math.round(x * 12) - 744, j: Math.round(y * 12) - 744 });
    const [todayA, todayB] = today;
    return [
      ...(todayA !== null && todayB !== null ? [{ ...cellOf(todayA, todayB), colour: '#c026d3' }] : []),
      ...(done && !quickAgrees ? [{ ...cellOf(done.quick.ageA, done.quick.ageB), colour: '#2563eb' }] : []),
      ...(best ? [{ i: best.i, j: best.j, colour: quickAgrees ? '#7c3aed' : '#111827' }] : []),
    ];
  }, [today, done, quickAgrees, best]);

  const header = (
    <CommonScreenHeader
      eyebrow="Plan / Social Security"
      heading={<span data-training-id="training-ss-exhaustive-heading">Claim-age check</span>}
      question="Compare every monthly Social Security claim date before choosing a recommendation."
      actions={
        <>
          <EntryViewControls
            displayLabel="Show"
            displayControl={
              <SegmentedToggle
                value={view}
                onChange={setView}
                aria-label="Claim-age check view"
                options={[
                  { value: 'decision', label: 'Decision' },
                  { value: 'map', label: 'Sensitivity map' },
                  { value: 'evidence', label: 'Audit evidence' },
                ]}
              />
            }
          />
          <BreadcrumbLink className="text-sm text-blue-600 hover:underline" to="/ss-optimizer">
            Claim strategy
          </BreadcrumbLink>
        </>
      }
    />
  );

  if (!a || !b)
    return (
      <div className="take2-workspace-screen space-y-4" data-testid="claim-check-screen">
        {header}
        <SectionPanel title="This needs two Social Security records">
          <p className="m-0 text-sm">
            A full search compares one person&apos;s claim age against the other&apos;s, so it needs both people to have
            a Social Security stream with a PIA entered.
          </p>
          <BreadcrumbLink className="mt-2 inline-block text-sm text-blue-600 hover:underline" to="/income">
            Review income records
          </BreadcrumbLink>
        </SectionPanel>
      </div>
    );

  const n = cells.length;
  const percent = Math.round((n / CLAIM_GRID_CELLS) * 100);
  const seconds = search.elapsed / 1000;
  const rate = seconds > 0 ? Math.round(n / seconds) : 0;
  const w = done?.benchmarks;
  const flexible = w ? w.costOfSixMonths < 0.005 * Math.abs(w.winner.terminalBalance) : false;

  return (
    <div className="take2-workspace-screen space-y-4" data-testid="claim-check-screen">
      {header}
      <SectionPanel
        title="Run the full search"
        data-training-id="training-ss-exhaustive-run"
        hint="9,409 pairs of claim ages, each one a complete projection of your plan"
        help={
          <LearnMore title="What this actually runs">
            <p>Each spouse has ninety-seven monthly choices from 62 to 70, so there are 9,409 combinations.</p>
            <p>
              Each one is a complete run of your plan — real tax brackets, required distributions, Medicare surcharges
              and the earnings test. Nothing is approximated.
            </p>
            <p>
              The work is split across background threads; you can stop at any point and keep whatever finished. The
              plan itself is never changed.
            </p>
          </LearnMore>
        }
      >
        {n === 0 && !search.running && (
          <p className="m-0 mb-2 text-sm">
            <strong>9,409 complete plan comparisons</strong> Checks every monthly date for {nameA} and {nameB}. It never
            changes the plan.
          </p>
        )}
        <div className="flex flex-wrap items-center gap-3">
          {search.running ? (
            <Button variant="secondary" onClick={search.stop}>
              Stop
            </Button>
          ) : (
            <Button data-training-id="training-ss-exhaustive-start" onClick={search.start}>
              {n > 0 ? 'Run it again' : 'Check all 9,409 pairs'}
            </Button>
          )}
          <span className="text-sm tabular-nums text-slate-700" data-testid="claim-check-status">
            {count(n)} of 9,409 projections
            {n > 0 && ` · ${percent}%`}
            {seconds > 0 && ` · ${seconds.toFixed(1)}s`}
            {search.running && rate > 0 && ` · ${count(rate)}/sec`}
          </span>
        </div>
        <progress className="mt-2 w-full" max={100} value={percent} aria-label="Projections completed" />
        {search.error && (
          <p className="m-0 mt-2 text-sm text-amber-800">
            {search.error} Results shown below cover the pairs that finished.
          </p>
        )}
      </SectionPanel>

      {view === 'decision' && w && best && (
        <SectionPanel title="Recommendation" data-training-id="training-ss-exhaustive-verdict">
          <div
            className="grid gap-3 sm:grid-cols-3"
            data-testid="claim-check-recommendation"
            data-age-a={best.ageA}
            data-age-b={best.ageB}
            data-balance={best.terminalBalance}
          >
            <Figure
              label="Recommended claim dates"
              value={
                <>
                  {nameA} {age(best.ageA)} <strong>and</strong> {nameB} {age(best.ageB)}
                </>
              }
            />
            <Figure
              label="Compared with the current plan"
              value={
                w.winner.terminalBalance > w.today.terminalBalance
                  ? `+${formatCurrency(w.winner.terminalBalance - w.today.terminalBalance)}`
                  : 'Already the best result'
              }
            />
            <Figure label="Timing flexibility" value={`${count(w.withinAHair)} near-best choices`} />
          </div>
          <p className="m-0 mt-2 text-sm">
            {flexible
              ? `This is a flexible choice: moving either date by up to six months costs less than ${formatCurrency(w.costOfSixMonths)}.`
              : `This timing matters: moving either date by up to six months can cost ${formatCurrency(w.costOfSixMonths)}.`}
          </p>
        </SectionPanel>
      )}
      {view === 'decision' && !w && (
        <p className="m-0 text-sm text-slate-600">
          {search.running || (complete && !done)
            ? 'The recommendation appears once every pair has been checked.'
            : n > 0
              ? 'The search was stopped before every pair was checked; the sensitivity map shows the pairs that finished. Run it again for a recommendation.'
              : 'Start the search above; the recommendation appears once every pair has been checked.'}
        </p>
      )}

      {view === 'map' && (
        <div className="grid gap-4 lg:grid-cols-3">
          <div className="lg:col-span-2">
            <SectionPanel
              title="Sensitivity map"
              data-training-id="training-ss-exhaustive-heatmap"
              hint="Greener is more left at the end of the projection. Each square is one month-pair."
              help={
                <LearnMore title="Reading the map">
                  <p>
                    {nameA}&apos;s claim ages run down the side and {nameB}&apos;s along the top, 62 at the top left to
                    70 at the bottom right.
                  </p>
                  <p>
                    A broad green area means a forgiving decision; a narrow green ridge means the timing matters. Three
                    squares are outlined; hovering shows the exact figures.
                  </p>
                </LearnMore>
              }
            >
              <div className="text-xs text-slate-600">{nameB}’s claim age →</div>
              <div className="flex gap-1">
                <div className="text-xs text-slate-600 [writing-mode:vertical-rl]">{nameA}’s claim age ↓</div>
                <SensitivityMap cells={cells} lo={findings.lo} hi={findings.hi} marks={marks} age={age} />
              </div>
              <ul className="m-0 mt-1 flex list-none flex-wrap gap-4 p-0 text-xs text-slate-700">
                {quickAgrees ? (
                  <li>
                    <span className="text-violet-700">■</span> Best pair found — and what the instant answer picked.
                    They agree.
                  </li>
                ) : (
                  <>
                    <li>■ Best pair found</li>
                    <li>
                      <span className="text-blue-600">■</span> What the instant answer picked
                    </li>
                  </>
                )}
                <li>
                  <span className="text-fuchsia-600">■</span> Your plan today
                </li>
              </ul>
            </SectionPanel>
          </div>
          <SectionPanel
            title="Closest alternatives"
            data-training-id="training-ss-exhaustive-leaderboard"
            hint={search.running ? 'Updating as the search runs' : undefined}
            help={
              <LearnMore title="Why the top entries look almost identical">
                <p>
                  Neighbouring months give nearly the same result: a month earlier or later changes a check by under one
                  percent. So the best few pairs usually sit next to each other on the map and differ by little — which
                  is itself the finding: near the top, the exact month barely matters.
                </p>
              </LearnMore>
            }
          >
            {findings.top.length === 0 ? (
              <p className="m-0 text-sm">Nothing yet — start the search above.</p>
            ) : (
              <ol className="m-0 space-y-1 pl-5 text-sm" data-testid="claim-leaderboard">
                {findings.top.map((c, k) => (
                  <li key={`${c.i}|${c.j}`} className={k === 0 ? 'font-semibold text-green-800' : ''}>
                    {age(c.ageA)} · {age(c.ageB)} — {compactBalance(c.terminalBalance)}
                  </li>
                ))}
              </ol>
            )}
            {best && findings.top.length > 1 && (
              <p className="m-0 mt-2 text-xs text-slate-600">
                The spread across these is{' '}
                {compactBalance(Math.abs(best.terminalBalance - findings.top[findings.top.length - 1].terminalBalance))}
                . A small spread means the exact month barely matters; a large one means it does.
              </p>
            )}
          </SectionPanel>
        </div>
      )}

      {view === 'evidence' && (!w || !best || !done) && (
        <p className="m-0 text-sm text-slate-600">The audit evidence needs every pair checked; run the full search.</p>
      )}
      {view === 'evidence' && w && best && done && (
        <div className="space-y-4">
          <SectionPanel
            title="Why this pair, in plain English"
            help={
              <LearnMore title="Where these numbers come from">
                <p>
                  Every figure here is a complete projection of your plan, run just now in this search: taxes, required
                  distributions, Medicare surcharges and withdrawals included.
                </p>
                <p>
                  The comparisons are the obvious rules of thumb — your current pair, both at 62, both as late as
                  possible — each projected the same way.
                </p>
              </LearnMore>
            }
          >
            <div className="space-y-2 text-sm" data-testid="claim-check-evidence">
              <p className="m-0">
                {nameA} claims at {age(best.ageA)}, {nameB} at {age(best.ageB)}. That leaves{' '}
                {formatCurrency(w.winner.terminalBalance)} at the end of the projection — more than any of the 9,408
                other combinations.
              </p>
              <ul className="m-0 list-disc space-y-1 pl-5">
                <li>
                  Against what your plan does today ({age(w.today.ageA)} and {age(w.today.ageB)}):{' '}
                  {w.winner.terminalBalance > w.today.terminalBalance
                    ? `worth ${formatCurrency(w.winner.terminalBalance - w.today.terminalBalance)} more.`
                    : 'your plan is already on the best pair — nothing to change.'}
                </li>
                <li>
                  Against claiming as early as possible (both at 62): worth{' '}
                  {formatCurrency(w.winner.terminalBalance - w.earliest.terminalBalance)} more. Claiming early starts
                  the money sooner but locks in a permanently smaller check — and a smaller one for whoever outlives the
                  other.
                </li>
                <li>
                  Against waiting as long as possible ({age(w.latest.ageA)} and {age(w.latest.ageB)}): worth{' '}
                  {formatCurrency(w.winner.terminalBalance - w.latest.terminalBalance)} more.
                  {w.winner.lifetimeSS < w.latest.lifetimeSS
                    ? ` Waiting would actually collect ${formatCurrency(w.latest.lifetimeSS - w.winner.lifetimeSS)} more Social Security over your lifetime — but it costs ${formatCurrency(w.latest.totalTaxesPaid + w.latest.irmaaSurcharge - (w.winner.totalTaxesPaid + w.winner.irmaaSurcharge))} more in tax and Medicare surcharges, and drains savings in the meantime. The bigger check is not the same thing as the better outcome, and that difference is the entire reason this screen exists.`
                    : ' It also collects more Social Security along the way, so there is no trade-off to weigh here.'}
                </li>
                <li>
                  How much the exact month matters: {count(w.withinAHair)} of the 9,409 combinations land within half a
                  percent of this one.
                  {flexible
                    ? ` Being up to six months either side of this costs under ${formatCurrency(w.costOfSixMonths)} — this is a forgiving decision, so do not lose sleep over the precise month.`
                    : ` Slipping six months either side costs up to ${formatCurrency(w.costOfSixMonths)} — worth being precise about here.`}
                </li>
                {death && (
                  <li>
                    Your plan models a death, so the search never suggests a claim age that person does not live to
                    reach. Their benefit is capped at age {Math.floor(death.deathAge)}, and what matters after that is
                    the survivor benefit, which is based on the higher of the two records.
                  </li>
                )}
                {!w.winner.moneyLasted && (
                  <li className="text-amber-800">
                    Note: even on the best pair the money does not last the full horizon. Claim timing is not the lever
                    that fixes that — spending or savings is.
                  </li>
                )}
              </ul>
              <p className="m-0 text-slate-600">
                Ranked on what is left at the end. That is one definition of best — the panel below checks it against
                two others, and says whether they agree. It is still not the same as the lowest lifetime tax, nor as the
                most protection for whoever outlives the other; the optimizer&apos;s survivor objectives ask those.
              </p>
            </div>
          </SectionPanel>
          {findings.agreement && (
            <SectionPanel
              title="What the pairs disagree about"
              help={
                <LearnMore title="Why three measures instead of one">
                  <p>
                    &quot;Best&quot; can mean the most money left at the end, the most spent along the way, or the most
                    years with every bill paid. Usually one pair wins all three; when it does not, the choice is a
                    trade-off, and the table shows what each pair gives up.
                  </p>
                </LearnMore>
              }
            >
              <AgreementPanel agreement={findings.agreement} best={best} age={age} />
            </SectionPanel>
          )}
          <SectionPanel
            title="What the instant answer missed"
            help={
              <LearnMore title="Why this comparison is here">
                <p>
                  The claim workroom&apos;s optimizer answers in a moment by projecting a shortlist: the best month of
                  each whole year on benefit dollars, then a short climb from the best of those.
                </p>
                <p>
                  This check projected every pair, so it can price that shortcut on your own plan: how much, if
                  anything, the shortlist left on the table.
                </p>
              </LearnMore>
            }
          >
            <p className="m-0 text-sm">
              The optimizer&apos;s own search ran the full projection on {count(done.quick.candidatesSimulated)} pairs
              rather than 9,409, which is why it answers in a moment. Here is what that cost on this plan:
            </p>
            <div className="mt-2 grid gap-3 sm:grid-cols-2">
              <Figure
                label="Quick optimizer"
                value={`${age(done.quick.ageA)} · ${age(done.quick.ageB)} — ${formatCurrency(done.quick.terminalBalance)}`}
              />
              <div className="rounded-lg bg-green-50">
                <Figure
                  label="Full check"
                  value={`${age(best.ageA)} · ${age(best.ageB)} — ${formatCurrency(best.terminalBalance)}`}
                />
              </div>
            </div>
            <p className="m-0 mt-2 text-sm">
              {best.terminalBalance - done.quick.terminalBalance < 1
                ? 'The two agree on this plan. The shortlist happened to contain the best pair.'
                : `The full search found ${formatCurrency(best.terminalBalance - done.quick.terminalBalance)} more at the end of the projection. The shortlist picks one month to represent each whole year, chosen on benefit dollars — and the month that keeps the most after tax is sometimes a different one in the same year.`}
            </p>
          </SectionPanel>
        </div>
      )}
    </div>
  );
}

// The client illustration: one printable sheet of the open plan and the scenarios the
// Meeting room has stacked for the household, what was decided and what comes next.
// The desktop app prints it through the host's web view; a browser through its own
// print dialog. Every figure is the core's; every name and note is drawn as text.
import { useMemo, useState } from 'react';
import { Link } from 'react-router';
import { logError } from '../../app/diagnostics';
import { HoverTip } from '../../components';
import type { VelCore } from '../../core';
import type { MajorEvent } from '../../core/generated/health';
import type { Plan } from '../../core/generated/plan';
import { familyLegacyReport, illustrationChart, type IllustrationChart } from '../../core/illustration';
import type { AnnualAction, ImplementationTask, ScenarioResponse, ScenarioStackEntry } from '../../core/practice';
import * as rules from '../../core/practice';
import { currentRefDataFingerprint } from '../../core/refdata';
import {
  answerWhatIf,
  enabledWhatIfIds,
  formatMoneyLasts,
  runWhatIfStack,
  type WhatIfCall,
  type WhatIfOutcome,
  type WhatIfResult,
  type WhatIfStackRun,
} from '../../core/whatif';
import { hostCommands, isInHost } from '../../host/host';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { yearContext } from '../../state/years';
import { formatCurrencyCompact, wholeDollars } from '../results/format';
import {
  glanceCards,
  illustrationTitle,
  nextActions,
  planOutcome,
  preparedDate,
  printBlockedReason,
  recordedDecisions,
  selectedPossibility,
  stackOutcome,
  testedSection,
} from './illustrationSheet';
import { useHouseholdRecord } from './useHouseholdRecord';
import { useOpenHousehold } from './useOpenHousehold';

const MAJOR_EVENTS_SHOWN = 10;

interface Figures {
  stack: WhatIfStackRun;
  plan: WhatIfOutcome | null;
  scenario: WhatIfOutcome | null;
  chart: IllustrationChart | null;
}

const NO_STACK: WhatIfStackRun = {
  composition: { scenarios: [], changes: [], conflicts: [] },
  run: null,
  status: 'none',
  refusal: null,
};

/** The stack run with the plan's enabled what-ifs, and the plan alone when the stack did not run. */
function illustrationFigures(core: VelCore, plan: Plan, stackEntries: ScenarioStackEntry[]): Figures {
  const call: WhatIfCall = {
    plan,
    options: yearContext(core, plan),
    ...(currentRefDataFingerprint() ? { refData: currentRefDataFingerprint() ?? undefined } : {}),
  };
  const ids = enabledWhatIfIds(
    core,
    stackEntries,
    plan.whatIfs.map((w) => w.id),
  );
  let stack: WhatIfStackRun;
  try {
    stack = runWhatIfStack(core, call, ids);
  } catch (e) {
    logError('agencyIllustration.stack', e);
    stack = { ...NO_STACK, status: 'refused', refusal: 'The selected scenarios could not be calculated.' };
  }
  const scenario = stackOutcome(stack);
  let answer: WhatIfResult | null = scenario ? (stack.run ?? null) : null;
  if (!answer)
    try {
      answer = answerWhatIf(core, call, []);
    } catch (e) {
      logError('agencyIllustration.plan', e);
      answer = null;
    }
  const current = planOutcome(answer);
  return {
    stack,
    plan: current,
    scenario,
    chart: current ? illustrationChart(core, current.netWorthByYear, scenario ? scenario.netWorthByYear : null) : null,
  };
}

function Section({ number, title, children }: { number: string; title: string; children: React.ReactNode }) {
  return (
    <section aria-label={title} className="print-keep-together border-t border-slate-200 pt-4">
      <h2 className="m-0 mb-3 flex items-baseline gap-3 text-base font-semibold text-slate-900">
        <span className="text-xs font-bold text-emerald-700">{number}</span>
        {title}
      </h2>
      {children}
    </section>
  );
}

function NetWorthChart({ chart, scenario }: { chart: IllustrationChart; scenario: boolean }) {
  const points = (xy: IllustrationChart['current']) => xy.map((p) => `${p.x},${p.y}`).join(' ');
  return (
    <figure className="m-0" aria-label="Net worth across the plan">
      <figcaption className="mb-2 flex flex-wrap items-center gap-4 text-xs text-slate-600">
        <span className="font-semibold text-slate-800">Net worth across the plan</span>
        <span className="inline-flex items-center gap-1">
          <span className="inline-block h-0.5 w-4 bg-slate-700" aria-hidden />
          Current plan
        </span>
        {scenario && (
          <span className="inline-flex items-center gap-1">
            <span className="inline-block h-0.5 w-4 bg-emerald-600" aria-hidden />
            Selected scenarios
          </span>
        )}
      </figcaption>
      <div className="flex gap-2">
        <div className="relative h-48 w-14 shrink-0 text-right text-[10px] text-slate-500">
          {chart.ticks.map((v) => (
            <span
              key={v}
              className="absolute right-0 -translate-y-1/2"
              style={{ top: `${94 - (v / chart.maximum) * 84}%` }}
            >
              {formatCurrencyCompact(v)}
            </span>
          ))}
        </div>
        <div className="relative h-48 flex-1">
          <svg
            viewBox="0 0 100 100"
            preserveAspectRatio="none"
            className="absolute inset-0 h-full w-full"
            data-testid="illustration-chart"
          >
            {chart.ticks.map((v) => (
              <line
                key={v}
                x1="0"
                x2="100"
                y1={94 - (v / chart.maximum) * 84}
                y2={94 - (v / chart.maximum) * 84}
                stroke="#e2e8f0"
                vectorEffect="non-scaling-stroke"
              />
            ))}
            <polyline
              points={points(chart.current)}
              fill="none"
              stroke="#334155"
              strokeWidth="2"
              vectorEffect="non-scaling-stroke"
            />
            {scenario && (
              <polyline
                points={points(chart.scenario)}
                fill="none"
                stroke="#059669"
                strokeWidth="2"
                vectorEffect="non-scaling-stroke"
              />
            )}
          </svg>
        </div>
      </div>
      <div className="relative ml-16 h-4 text-[10px] text-slate-500">
        {chart.yearTicks.map((year, i) => (
          <span
            key={i}
            className={`absolute ${i === 0 ? '' : i === chart.yearTicks.length - 1 ? '-translate-x-full' : '-translate-x-1/2'}`}
            style={{
              left: `${((year - chart.yearTicks[0]) / Math.max(1, chart.yearTicks[4] - chart.yearTicks[0])) * 100}%`,
            }}
          >
            {year}
          </span>
        ))}
      </div>
    </figure>
  );
}

function Lines({ rows, empty }: { rows: { key: string; label: string; text: string }[]; empty: string }) {
  if (rows.length === 0) return <p className="m-0 text-sm text-slate-500">{empty}</p>;
  return (
    <ul className="m-0 list-none space-y-1.5 p-0">
      {rows.map((r) => (
        <li key={r.key} className="text-sm">
          <span className="font-medium text-slate-800">{r.label}</span>
          <span className="block text-xs text-slate-500">{r.text}</span>
        </li>
      ))}
    </ul>
  );
}

export default function AgencyIllustrationScreen() {
  const core = useCore();
  const { plan } = usePlanStore();
  const household = useOpenHousehold();
  const held = useHouseholdRecord(household);
  const [problem, setProblem] = useState<string | null>(null);
  // The calendar year and day the sheet is prepared on: the page's own clock.
  const [today] = useState(() => new Date());
  const record = held.record;
  const stackEntries = useMemo(
    () => rules.clientWorkListOf<ScenarioStackEntry>(core, record, 'scenarioStack'),
    [core, record],
  );
  const figures = useMemo(() => illustrationFigures(core, plan, stackEntries), [core, plan, stackEntries]);
  const events = useMemo(() => {
    try {
      return (core.fn('listMajorEvents', { plan }) as MajorEvent[]).slice(0, MAJOR_EVENTS_SHOWN);
    } catch (e) {
      logError('agencyIllustration.events', e);
      return [];
    }
  }, [core, plan]);
  const family = useMemo(() => familyLegacyReport(core, plan), [core, plan]);

  const { stack, scenario } = figures;
  const title = illustrationTitle(
    household.clientName,
    plan.meta.planName ?? '',
    plan.individuals.map((p) => p.name),
  );
  const blocked = printBlockedReason(stack, figures.plan);
  const moneyLasts = (o: WhatIfOutcome) => formatMoneyLasts(core, o.moneyLasts);
  const tested = testedSection(stack);
  const decisions = recordedDecisions(
    plan.whatIfs,
    rules.clientWorkListOf<ScenarioResponse>(core, record, 'scenarioResponses'),
  );
  const actions = nextActions(
    rules.clientWorkListOf<AnnualAction>(core, record, 'annualActions'),
    rules.clientWorkListOf<ImplementationTask>(core, record, 'implementationTasks'),
    today.getFullYear(),
  );

  const print = async () => {
    setProblem(null);
    try {
      if (isInHost()) await hostCommands.printWebview();
      else window.print();
    } catch (e) {
      logError('agencyIllustration.print', e);
      setProblem('The illustration could not be printed. Try again, or save it as a PDF from the print dialog.');
    }
  };

  return (
    <div className="space-y-4" data-testid="agency-illustration">
      <div className="take2-illustration-toolbar flex flex-wrap items-center gap-2">
        <Link to="/agency/meeting" className="take2-secondary-command">
          Back to Meeting
        </Link>
        <Link to="/agency/meeting#meeting-record" className="take2-secondary-command">
          Record meeting
        </Link>
        {blocked ? (
          <HoverTip text={blocked}>
            <button type="button" className="take2-primary-command" disabled aria-describedby="illustration-blocked">
              Print or save PDF
            </button>
          </HoverTip>
        ) : (
          <button type="button" className="take2-primary-command" onClick={() => void print()}>
            Print or save PDF
          </button>
        )}
        {blocked && (
          <span id="illustration-blocked" className="sr-only">
            {blocked}
          </span>
        )}
        {problem && (
          <p role="alert" className="m-0 text-sm text-red-700">
            {problem}
          </p>
        )}
      </div>

      <article
        className="vel-illustration-sheet mx-auto max-w-4xl space-y-5 rounded-lg border border-slate-200 bg-white p-8 print:m-0 print:w-full print:max-w-none print:border-0 print:p-0"
        data-testid="illustration-sheet"
      >
        <header className="flex items-start justify-between gap-4">
          <div>
            <p className="m-0 text-[11px] font-bold uppercase tracking-[0.08em] text-emerald-700">
              Retirement plan illustration
            </p>
            <h1 className="m-0 text-2xl font-semibold text-slate-900" data-testid="illustration-title">
              {title}
            </h1>
            <p className="m-0 text-sm text-slate-600">
              Current plan and selected possibilities · prepared {preparedDate(today)}
            </p>
          </div>
          <span className="text-lg font-bold text-emerald-800">Vel</span>
        </header>

        <div className="grid gap-3 sm:grid-cols-2">
          <div className="rounded-md bg-slate-50 p-3">
            <p className="m-0 text-xs font-semibold text-slate-500">The plan today</p>
            <p className="m-0 text-sm text-slate-900" data-testid="illustration-plan-today">
              Money lasts: {figures.plan ? moneyLasts(figures.plan) : 'Projection unavailable'}
            </p>
          </div>
          <div className="rounded-md bg-slate-50 p-3">
            <p className="m-0 text-xs font-semibold text-slate-500">Selected possibility</p>
            <p className="m-0 text-sm text-slate-900" data-testid="illustration-selected">
              {selectedPossibility(stack)}
            </p>
          </div>
        </div>

        {stack.status === 'conflict' && (
          <div role="alert" className="rounded-md border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900">
            <p className="m-0 font-semibold">Resolve these choices before sharing</p>
            <p className="m-0">
              The selected scenarios contain competing instructions, so the application did not calculate or test them
              together.
            </p>
            <ul className="m-0 mt-1 list-disc pl-5">
              {stack.composition.conflicts.map((c) => (
                <li key={c.key}>{c.descriptions.join(' / ')}</li>
              ))}
            </ul>
          </div>
        )}
        {stack.status === 'refused' && (
          <div role="alert" className="rounded-md border border-red-300 bg-red-50 p-3 text-sm text-red-900">
            <p className="m-0 font-semibold">Cannot calculate these scenarios</p>
            {stack.refusal && <p className="m-0">{stack.refusal}</p>}
          </div>
        )}

        {figures.plan && figures.chart && (
          <Section number="01" title="Plan at a glance">
            <p className="m-0 mb-3 text-xs text-slate-500">Projected nominal dollars.</p>
            <div className="mb-4 grid gap-2 sm:grid-cols-4" data-testid="illustration-glance">
              {glanceCards(figures.plan, scenario, moneyLasts).map((c) => (
                <div key={c.label} className="rounded-md border border-slate-200 p-3">
                  <p className="m-0 text-xs text-slate-500">{c.label}</p>
                  <p className="m-0 text-base font-semibold text-slate-900">{c.value}</p>
                  {c.withScenarios && <p className="m-0 text-xs text-emerald-700">{c.withScenarios}</p>}
                </div>
              ))}
            </div>
            <NetWorthChart chart={figures.chart} scenario={scenario !== null} />
          </Section>
        )}

        <Section number="02" title={tested.heading}>
          {tested.note && <p className="m-0 mb-2 text-xs text-slate-500">{tested.note}</p>}
          {tested.items.length === 0 ? (
            <p className="m-0 text-sm text-slate-500">No saved scenario was selected for this illustration.</p>
          ) : (
            <ol className="m-0 space-y-1.5 pl-5">
              {tested.items.map((item) => (
                <li key={item.id} className="text-sm">
                  <span className="font-medium text-slate-800">{item.name}</span>
                  <span className="block text-xs text-slate-500">{item.text}</span>
                </li>
              ))}
            </ol>
          )}
        </Section>

        <Section number="03" title="Timing that shapes the plan">
          <Lines
            rows={events.map((e, i) => ({
              key: `${e.year}-${i}`,
              label: String(e.year),
              text: `${e.label}${e.who ? ` · ${e.who}` : ''}`,
            }))}
            empty="The plan sets no dated events yet."
          />
          {family.length > 0 && (
            <div className="mt-4">
              <h3 className="m-0 text-sm font-semibold text-slate-900">Education and continuing support</h3>
              <p className="m-0 mb-2 text-xs text-slate-500">
                Configured commitments in today&apos;s dollars. Each cost is applied only during the years shown.
              </p>
              <ul className="m-0 list-none space-y-1.5 p-0" data-testid="illustration-family">
                {family.map((row) => (
                  <li key={row.id} className="grid grid-cols-4 gap-2 text-sm">
                    <span className="font-medium text-slate-800">{row.name}</span>
                    <span className="text-slate-600">
                      {row.kind} · {row.startYear}–{row.endYear}
                    </span>
                    <span className="text-slate-600">{wholeDollars(row.annualCostTodayDollars)}/yr</span>
                    <span className="text-slate-600">{row.fundingSource}</span>
                  </li>
                ))}
              </ul>
            </div>
          )}
        </Section>

        <Section number="04" title="Decisions recorded">
          <Lines
            rows={decisions.map((d) => ({ key: d.id, label: d.name, text: d.text }))}
            empty="No scenario decision has been recorded yet."
          />
        </Section>

        <Section number="05" title="Next actions">
          <Lines rows={actions} empty="No implementation or annual actions have been recorded yet." />
        </Section>

        <footer className="border-t border-slate-200 pt-3 text-xs text-slate-500">
          This illustration is a planning comparison based on the assumptions in the current plan. It is not a carrier
          illustration, guarantee, tax opinion, or prediction of future results.
        </footer>
      </article>
    </div>
  );
}

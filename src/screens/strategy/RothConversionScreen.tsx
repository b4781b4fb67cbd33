// The Roth conversion workroom: the adviser edits a copy of the plan's conversion
// setting, reads when the plan's own gap years fall, runs the core's analysis of the
// explored setting (`analyzeRothConversion`, in a background worker with progress; a
// newer run supersedes an older one) and writes the setting into the plan only with
// "Apply analyzed strategy to plan". Every figure comes from the core.
import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import {
  BreadcrumbLink,
  Button,
  CommonScreenHeader,
  EntryViewControls,
  HoverTip,
  Icon,
  LearnMore,
  NumericInput,
  SectionPanel,
  Spinner,
  useCollapsedSections,
} from '../../components';
import type { RothConversionSettings } from '../../core/generated/plan';
import { rothRoomFacts, type RothAnalysis, type RothIrmaaYear, type RothRoomFacts } from '../../core/rothRoom';
import { logError } from '../../app/diagnostics';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { ProgressCallClient } from '../../workers/progressCall';
import type { Progress } from '../../workers/protocol';
import { formatCurrency } from '../results/format';
import { useFiguresPlan } from './figuresPlan';
import { WealthClientIntakePanel } from './WealthClientIntakePanel';
import { JointConversionWithdrawalPanel } from './JointConversionWithdrawalPanel';
import {
  OBJECTIVES,
  VIEWS,
  addedSurchargeText,
  convertingLine,
  conversionYearsText,
  costTone,
  exploreEdit,
  irmaaToggleText,
  objectiveLabel,
  recommendedIndex,
  savingFigure,
  signed,
  surchargeWarning,
  wholeDollarText,
  windowSpanText,
  type RothObjective,
  type RothView,
  type Tone,
} from './rothConversion';

const TONE: Record<Tone, string> = {
  green: 'text-green-700',
  red: 'text-red-700',
  amber: 'text-amber-700',
  grey: 'text-slate-500',
};

const RATES: Array<[number, string]> = [
  [0.1, '10%'],
  [0.12, '12%'],
  [0.22, '22% (common)'],
  [0.24, '24%'],
  [0.32, '32%'],
];

const TIERS: Array<[number, string]> = [
  [1, 'Tier 1 — no surcharge (most conservative)'],
  [2, 'Tier 2 — accept lowest surcharge to convert more'],
  [3, 'Tier 3 — moderate surcharge for bigger conversions'],
  [4, 'Tier 4 — high surcharge tolerance'],
];

const SELECT = 'rounded-md border border-slate-300 bg-white px-2 py-1 text-sm';

// The hover mark beside a figure's name (the circled i of the design kit's icon set).
const Info = () => (
  <span className="inline-block align-middle text-slate-400" aria-hidden>
    <Icon name="info" size={12} />
  </span>
);

type Run =
  | { status: 'idle' }
  | { status: 'running'; progress: Progress | null }
  | { status: 'done'; analysis: RothAnalysis }
  | { status: 'failed'; error: string };

function Step({ n, title, help, children }: { n: string; title: string; help?: ReactNode; children: ReactNode }) {
  return (
    <div className="space-y-3 border-t border-slate-100 pt-4 first:border-t-0 first:pt-0">
      <div className="flex items-center gap-2">
        <span className="inline-grid h-6 w-6 place-items-center rounded-full bg-blue-600 text-xs font-bold text-white">
          {n}
        </span>
        <h3 className="m-0 text-sm font-semibold text-slate-800">{title}</h3>
        {help}
      </div>
      {children}
    </div>
  );
}

function StrategyChoice({
  explored,
  edit,
}: {
  explored: RothConversionSettings;
  edit: (patch: Partial<RothConversionSettings>) => void;
}) {
  const choices: Array<[RothConversionSettings['strategy'], string, string]> = [
    ['none', 'No conversions', 'Do not execute Roth conversions'],
    [
      'fillBracket',
      'Fill federal bracket',
      'Convert up to the federal income-tax bracket ceiling each year (may cross IRMAA tiers)',
    ],
    [
      'fillIrmaaThreshold',
      'Fill up to IRMAA threshold',
      'Convert only as much as keeps MAGI at/below the target IRMAA tier — avoids Medicare surcharges',
    ],
  ];
  return (
    <div className="space-y-3">
      <div className="grid gap-2 md:grid-cols-3" role="radiogroup" aria-label="Roth conversion approach">
        {choices.map(([value, title, description]) => (
          <label
            key={value}
            className={`flex cursor-pointer gap-2 rounded-lg border p-3 text-sm ${explored.strategy === value ? 'border-blue-500 bg-blue-50' : 'border-slate-200'}`}
          >
            <input
              type="radio"
              name="rothStrategy"
              value={value}
              checked={explored.strategy === value}
              onChange={() => edit({ strategy: value })}
            />
            <span>
              <span className="block font-semibold text-slate-800">{title}</span>
              <span className="block text-xs text-slate-600">{description}</span>
            </span>
          </label>
        ))}
      </div>
      {explored.strategy === 'fillBracket' && (
        <label className="block text-sm">
          <span className="mr-2 font-medium">Fill through bracket</span>
          <select
            aria-label="Roth conversion fill-through rate"
            className={SELECT}
            value={RATES.find(([r]) => r === explored.targetRate) ? explored.targetRate : ''}
            onChange={(e) => edit({ targetRate: Number(e.target.value) })}
          >
            {!RATES.find(([r]) => r === explored.targetRate) && (
              <option value="">{Math.round(explored.targetRate * 100)}%</option>
            )}
            {RATES.map(([r, label]) => (
              <option key={r} value={r}>
                {label}
              </option>
            ))}
          </select>
          <span className="mt-1 block text-xs text-slate-600">
            Converts up to the top of this bracket each year. Above 22% risks crossing an IRMAA tier — premiums read
            income from two years prior.
          </span>
        </label>
      )}
      {explored.strategy === 'fillIrmaaThreshold' && (
        <div className="grid gap-3 md:grid-cols-2">
          <label className="block text-sm">
            <span className="mb-1 block font-medium">Target IRMAA tier</span>
            <select
              className={SELECT}
              value={explored.targetIrmaaTier}
              onChange={(e) => edit({ targetIrmaaTier: Number(e.target.value) })}
            >
              {TIERS.map(([t, label]) => (
                <option key={t} value={t}>
                  {label}
                </option>
              ))}
            </select>
            <span className="mt-1 block text-xs text-slate-600">
              Medicare sets each year’s premium from the income of two years before, so the engine projects the tier
              ceiling two years forward and converts only up to it.
            </span>
          </label>
          <label className="block text-sm">
            <span className="mb-1 block font-medium">Safety buffer below cliff</span>
            <select
              aria-label="IRMAA safety buffer"
              className={SELECT}
              value={explored.irmaaSafetyBuffer ?? 1000}
              onChange={(e) => edit({ irmaaSafetyBuffer: Number(e.target.value) })}
            >
              {Array.from({ length: 10 }, (_, i) => (i + 1) * 1000).map((b) => (
                <option key={b} value={b}>
                  ${b / 1000}k below ceiling
                </option>
              ))}
            </select>
            <span className="mt-1 block text-xs text-slate-600">
              One dollar over a tier’s ceiling costs the whole step. A larger buffer leaves room for a projection that
              turns out a little low, at the cost of converting a little less each year.
            </span>
          </label>
        </div>
      )}
    </div>
  );
}

// A conversion year: blank for no limit, otherwise a whole year from 1900 to 2200.
function YearField({
  label,
  value,
  note,
  onChange,
}: {
  label: string;
  value: number | null;
  note?: string;
  onChange: (year: number | null) => void;
}) {
  return (
    <label className="block text-sm">
      <span className="mb-1 block font-medium">{label}</span>
      <NumericInput
        className={SELECT}
        value={value}
        min={1900}
        max={2200}
        decimals={0}
        grouping={false}
        placeholder="No limit"
        onChange={(v) => onChange(v === null ? null : Math.round(v))}
      />
      {note && <span className="mt-1 block text-xs text-slate-600">{note}</span>}
    </label>
  );
}

function TimingAndLimits({
  explored,
  facts,
  edit,
}: {
  explored: RothConversionSettings;
  facts: RothRoomFacts;
  edit: (patch: Partial<RothConversionSettings>) => void;
}) {
  if (explored.strategy === 'none')
    return (
      <p className="m-0 text-sm text-slate-600">
        No timing limits are needed while no conversions is selected. The signal below shows when a conversion window
        could exist.
      </p>
    );
  const w = facts.window;
  const line = convertingLine(explored.startYear, explored.stopYear);
  return (
    <div className="space-y-3 rounded-lg border border-slate-200 p-3" data-training-id="training-roth-window">
      <div>
        <div className="text-sm font-semibold text-slate-800">Conversion window</div>
        <p className="m-0 text-xs text-slate-600">
          Which years to convert in — blank means every year with room. Most Roth planning is about when: fill the cheap
          gap years hard, then stop.
        </p>
      </div>
      {w && (
        <div>
          <Button
            variant="secondary"
            size="sm"
            disabled={explored.startYear === w.startYear && explored.stopYear === w.endYear}
            onClick={() => edit({ startYear: w.startYear, stopYear: w.endYear })}
          >
            Use the suggested window ({w.startYear}–{w.endYear})
          </Button>
          <p className="m-0 mt-1 text-xs text-slate-600">
            Your gap years — retired, before Social Security and before required withdrawals crowd the bracket. This is
            the window shown above.
          </p>
        </div>
      )}
      <div className="grid gap-3 md:grid-cols-3">
        <YearField label="First conversion year" value={explored.startYear} onChange={(v) => edit({ startYear: v })} />
        <YearField
          label="Last conversion year"
          value={explored.stopYear}
          note="Inclusive — this year still converts."
          onChange={(v) => edit({ stopYear: v })}
        />
        <label className="block text-sm">
          <span className="mb-1 block font-medium">Most to convert per year</span>
          <NumericInput
            className={SELECT}
            aria-label="Annual conversion cap, today's dollars"
            value={explored.annualCapTodayDollars}
            min={0}
            step={1000}
            decimals={0}
            placeholder="No cap"
            onChange={(v) => edit({ annualCapTodayDollars: v === null ? null : Math.max(0, v) })}
          />
          <span className="mt-1 block text-xs text-slate-600">
            Today's dollars, rises with inflation. Only ever reduces what the strategy above would convert.
          </span>
        </label>
      </div>
      {line && <p className="m-0 text-xs text-slate-700">{line}</p>}
    </div>
  );
}

function TimingSignal({ facts, startYear, blamed }: { facts: RothRoomFacts; startYear: number; blamed: boolean }) {
  const w = facts.window;
  const hasFacts = facts.firstSocialSecurityYear !== null || facts.firstRmdYear !== null;
  return (
    <div className="rounded-lg border border-blue-100 bg-blue-50/60 p-3 text-sm" data-testid="roth-timing-signal">
      <div className="mb-1 flex items-center gap-2 font-semibold text-slate-800">
        Timing signal
        <LearnMore title="Where this guidance comes from, and what it is not">
          <p>
            Everything here is read off this plan: the retirement year you entered, each Social Security start and the
            age at which each person’s required minimum distributions begin under their birth year.
          </p>
          <p>
            The window is the gap between retiring and the first event that raises taxable income for good. In those
            years the bracket room is cheapest, because little else fills it.
          </p>
          <p>
            This is guidance about when, not about how much: the analysis below sizes the conversion. A conversion
            cannot be undone, so settle the amount on the analysis, not on this signal alone.
          </p>
        </LearnMore>
      </div>
      {hasFacts ? (
        <div className="space-y-2">
          <p className="m-0 font-medium">
            {w
              ? `Best conversion window: ${windowSpanText(w.startYear, w.endYear)}`
              : `Conversion window: from ${startYear}`}
          </p>
          <p className="m-0 text-slate-700">
            Income is lowest before Social Security and RMDs lock in higher taxable income each year. Converting now
            fills tax space at today's lower rates.
          </p>
          <ul className="m-0 list-none space-y-0.5 p-0 text-slate-700">
            {facts.socialSecurityStarts.map((s, i) => (
              <li key={`ss-${i}`}>
                <span className="font-semibold">{s.year}</span> {s.label} starts
                {s.year <= startYear && ' — already active, income is elevated'}
              </li>
            ))}
            {facts.rmdStarts.map((r, i) => (
              <li key={`rmd-${i}`}>
                <span className="font-semibold">{r.year}</span> RMDs begin — {r.name} (age {r.age})
                {r.year <= startYear && ' — already active, forced distributions increase taxable income'}
              </li>
            ))}
          </ul>
          {w && (
            <p className="m-0 text-slate-700">
              After {w.endYear + 1}, ordinary income rises permanently. Conversions on top push further into higher
              brackets or across IRMAA thresholds — run the optimizer to compare.
            </p>
          )}
        </div>
      ) : (
        !blamed && (
          <p className="m-0 text-slate-600">
            Add individuals with birth dates and income streams to see personalized conversion timing guidance.
          </p>
        )
      )}
    </div>
  );
}

function IrmaaYearDetail({ years, total }: { years: RothIrmaaYear[]; total: number }) {
  const [open, setOpen] = useState(false);
  if (years.length === 0)
    return (
      <div className="rounded-lg border border-green-200 bg-green-50 p-3 text-sm text-green-900">
        <strong>No IRMAA surcharge projected.</strong> Under the currently applied strategy, every year in the plan
        stays at IRMAA Tier 1 (no surcharge).
      </div>
    );
  return (
    <div className="space-y-2">
      <div className="flex items-center gap-2 text-sm font-semibold text-slate-800">
        Which years the surcharge actually falls in
        <LearnMore title="Tracing a surcharge back to the income that caused it">
          <p>
            Medicare sets each year’s Part B and Part D surcharge from the modified adjusted gross income of two years
            earlier, so a surcharge year is paired with the income year two years before it.
          </p>
          <p>
            MAGI is not taxable income: it is adjusted gross income with tax-exempt interest added back. The surcharge
            is charged per person on Medicare, so a couple pays it twice.
          </p>
          <p>
            A surcharge a conversion caused can be undone by converting less in its income year. One caused by required
            distributions alone cannot be fixed from this screen.
          </p>
        </LearnMore>
      </div>
      <button type="button" className="text-sm text-blue-700 hover:underline" onClick={() => setOpen(!open)}>
        {irmaaToggleText(open, years.length, total)}
      </button>
      {open && (
        <div className="max-h-80 overflow-auto rounded border border-slate-200">
          <table className="w-full text-sm" data-testid="roth-irmaa-years">
            <thead className="sticky top-0 bg-slate-50 text-left text-xs text-slate-600">
              <tr>
                <th className="px-2 py-1">Surcharge year</th>
                <th className="px-2 py-1">Ages</th>
                <th className="px-2 py-1">
                  <HoverTip text="Medicare looks back this many years to set your IRMAA surcharge — for the standard 2-year lookback, the surcharge year's MAGI is determined by income from two years earlier.">
                    Triggered by year <Info />
                  </HoverTip>
                </th>
                <th className="px-2 py-1">MAGI that year</th>
                <th className="px-2 py-1">Tier</th>
                <th className="px-2 py-1 text-right">Surcharge $</th>
              </tr>
            </thead>
            <tbody>
              {years.map((y) => (
                <tr key={y.year} className="border-t border-slate-100">
                  <td className="px-2 py-1">{y.year}</td>
                  <td className="px-2 py-1">
                    {y.primaryAge}
                    {y.spouseAge !== null && ` / ${y.spouseAge}`}
                  </td>
                  <td className="px-2 py-1">{y.incomeYear ?? '—'}</td>
                  <td className="px-2 py-1">{y.magi === null ? '—' : wholeDollarText(y.magi)}</td>
                  <td className="px-2 py-1">
                    <span className="rounded bg-amber-100 px-1.5 py-0.5 text-xs text-amber-900">Tier {y.tier}</span>
                  </td>
                  <td className="px-2 py-1 text-right">{wholeDollarText(y.surcharge)}</td>
                </tr>
              ))}
            </tbody>
            <tfoot>
              <tr className="border-t border-slate-300 font-semibold">
                <td className="px-2 py-1" colSpan={5}>
                  Total surcharge over plan:
                </td>
                <td className="px-2 py-1 text-right">{wholeDollarText(total)}</td>
              </tr>
            </tfoot>
          </table>
        </div>
      )}
    </div>
  );
}

function Figure({ label, value, tone, hint }: { label: string; value: ReactNode; tone?: Tone; hint?: string }) {
  return (
    <div className="rounded-lg border border-slate-200 bg-white p-2">
      <div className="text-xs text-slate-500">
        {hint ? (
          <HoverTip text={hint}>
            {label} <Info />
          </HoverTip>
        ) : (
          label
        )}
      </div>
      <div className={`text-base font-semibold ${tone ? TONE[tone] : 'text-slate-800'}`}>{value}</div>
    </div>
  );
}

function Results({
  analysis,
  explored,
  facts,
  objective,
  setObjective,
  view,
  setView,
  edit,
  onApply,
}: {
  analysis: RothAnalysis;
  explored: RothConversionSettings;
  facts: RothRoomFacts;
  objective: RothObjective;
  setObjective: (o: RothObjective) => void;
  view: RothView;
  setView: (v: RothView) => void;
  edit: (patch: Partial<RothConversionSettings>) => void;
  onApply: () => void;
}) {
  const rows = analysis.scenarios;
  const reference = rows[analysis.referenceIndex];
  const best = recommendedIndex(analysis, objective);
  const recommended = rows[best];
  const tax = savingFigure(analysis.incomeTaxDifference);
  const irmaa = savingFigure(analysis.irmaaDifference);
  const t = analysis.conversions;
  return (
    <div className="space-y-4" data-testid="roth-analysis-results">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <div>
          <div className="text-xs uppercase tracking-wide text-slate-500">Analysis results</div>
          <h3 className="m-0 text-base font-semibold">{facts.exploredLabel}</h3>
        </div>
        {facts.differs ? (
          <Button onClick={onApply}>Apply analyzed strategy to plan</Button>
        ) : (
          <span className="text-sm font-medium text-green-700">✓ Already used by the plan</span>
        )}
      </div>
      <div className="grid gap-2 md:grid-cols-3 lg:grid-cols-6" data-testid="roth-summary-strip">
        <Figure label="Analyzed strategy" value={facts.exploredLabel} />
        {explored.strategy !== 'none' && (
          <>
            <Figure label="Conversion window" value={conversionYearsText(t)} />
            <Figure label="Total converted" value={formatCurrency(t.totalConverted)} />
            <Figure label="Average per year" value={formatCurrency(t.averagePerYear)} />
          </>
        )}
        <Figure
          label="Income tax vs no conversion"
          value={tax.text}
          tone={tax.tone}
          hint="The lifetime total of federal, state, county and city income tax, long-term capital gains tax, depreciation recapture, the 3.8% net investment income tax and any early-withdrawal penalty. IRMAA surcharges and lost ACA premium subsidies are not in it."
        />
        <Figure label="IRMAA vs no conversion" value={irmaa.text} tone={irmaa.tone} />
      </div>

      {view === 'decision' && recommended && reference && (
        <div className="rounded-lg border border-blue-200 bg-blue-50/50 p-4" data-testid="roth-decision">
          <div className="text-xs text-slate-600">Recommended on {objectiveLabel(objective).toLowerCase()}</div>
          <h4 className="m-0 text-lg font-semibold">{recommended.label}</h4>
          <p className="m-0 text-sm text-slate-700">
            Compared with no conversions, this is the strongest outcome under the household's selected objective.
          </p>
          <div className="mt-3 grid gap-2 md:grid-cols-3">
            <Figure label="Total cost vs. none" value={signed(recommended.costVsNone)} />
            <Figure label="Added Medicare surcharge" value={formatCurrency(Math.max(0, recommended.irmaaVsNone))} />
            <Figure label="Ending Roth" value={formatCurrency(recommended.terminalRoth)} />
          </div>
          <Button className="mt-3" variant="secondary" size="sm" onClick={() => setView('strategies')}>
            Compare strategies
          </Button>
        </div>
      )}

      {view === 'strategies' && (
        <div className="space-y-2">
          <div className="flex items-center gap-2">
            <h4 className="m-0 text-sm font-semibold">All strategy candidates</h4>
            <LearnMore title="Reading the optimizer table">
              <p>
                Each row is a full projection of this plan with one conversion strategy; nothing else changes. The rows
                that name years ran only inside the plan’s gap years.
              </p>
              <p>
                “Total cost vs. none” decides the winner because it alone counts income tax, Medicare surcharges and
                lost premium credits together. It is shown as the difference from making no conversions because the
                surcharges are already counted as spending elsewhere in the plan.
              </p>
              <p>
                Before Medicare, the premium credit a conversion costs is often the largest price of converting. Total
                surcharges are summed over the whole horizon.
              </p>
              <p>
                The check marks the winner for the objective chosen under “Rank by”. Every row holds the withdrawal
                order fixed at the plan’s own; the Withdrawal interaction view tests the two together.
              </p>
            </LearnMore>
          </div>
          <p className="m-0 text-sm text-slate-600">
            Conversion strategies are compared on lifetime tax, Medicare cost, ending balance, and their interaction
            with withdrawal order.
          </p>
          <div className="flex flex-wrap items-center gap-1 text-sm">
            <span>Rank by:</span>
            {OBJECTIVES.map((o) => (
              <HoverTip key={o.key} text={o.hint}>
                <button
                  type="button"
                  aria-pressed={objective === o.key}
                  className={`rounded-md border px-2 py-1 text-xs ${objective === o.key ? 'border-blue-600 bg-blue-50 text-blue-800' : 'border-slate-300 bg-white'}`}
                  onClick={() => setObjective(o.key)}
                >
                  {o.label}
                </button>
              </HoverTip>
            ))}
          </div>
          <div className="overflow-x-auto">
            <table className="w-full text-sm" data-testid="roth-strategy-table">
              <thead className="text-left text-xs text-slate-600">
                <tr>
                  <th className="px-2 py-1">Strategy</th>
                  <th className="px-2 py-1">
                    <HoverTip text="Income tax plus IRMAA surcharges, less any ACA premium credit — shown as the difference from making no conversions. This is what the strategy actually costs, and it's what the winner badge ranks on by default.">
                      Total cost vs. none <Info />
                    </HoverTip>
                  </th>
                  <th className="px-2 py-1">Terminal Roth</th>
                  <th className="px-2 py-1">
                    <HoverTip text="How much extra IRMAA surcharge this strategy adds compared with no conversions. This is the number that actually measures whether conversions help or hurt your Medicare surcharge cost — a positive value means the strategy pushes you into higher surcharge tiers.">
                      Added Medicare surcharge <Info />
                    </HoverTip>
                  </th>
                  <th className="px-2 py-1" />
                </tr>
              </thead>
              <tbody>
                {rows.map((r, i) => {
                  const current = i === analysis.currentIndex;
                  return (
                    <tr key={i} className={`border-t border-slate-100 ${current ? 'bg-blue-50' : ''}`}>
                      <td className="px-2 py-1">
                        {r.label}
                        {current && (
                          <span className="ml-2 rounded bg-blue-600 px-1.5 py-0.5 text-[10px] font-bold text-white">
                            CURRENT
                          </span>
                        )}
                      </td>
                      <td className={`px-2 py-1 ${TONE[costTone(r.costVsNone)]}`}>
                        {signed(r.costVsNone)}
                        {i === best && <span className="ml-2 font-semibold text-green-700">✓ best fit</span>}
                      </td>
                      <td className="px-2 py-1">{formatCurrency(r.terminalRoth)}</td>
                      <td className="px-2 py-1">{addedSurchargeText(r.irmaaVsNone)}</td>
                      <td className="px-2 py-1 text-right">
                        {current ? (
                          <span className="text-xs text-slate-600">✓ Exploring</span>
                        ) : (
                          <Button variant="ghost" size="sm" onClick={() => edit(exploreEdit(r.candidate))}>
                            Explore
                          </Button>
                        )}
                      </td>
                    </tr>
                  );
                })}
              </tbody>
            </table>
          </div>
        </div>
      )}

      {view === 'medicare' && (
        <div className="space-y-3">
          {analysis.surchargeYears.length > 0 && (
            <div
              className="rounded-lg border border-amber-300 bg-amber-50 p-3 text-sm"
              data-testid="roth-surcharge-years"
            >
              <div className="flex items-center gap-2 font-semibold text-amber-900">
                <Icon name="warning" size={16} />
                {surchargeWarning(analysis.surchargeYears.length)}
              </div>
              <p className="m-0 text-amber-900">
                These conversions pushed MAGI over the Tier 1 threshold. Medicare applies the result two years later.
              </p>
              <table className="mt-2 w-full text-sm">
                <thead className="text-left text-xs text-amber-900">
                  <tr>
                    <th className="py-1">Conversion year</th>
                    <th className="py-1">Amount converted</th>
                    <th className="py-1">IRMAA in</th>
                    <th className="py-1">Tier</th>
                  </tr>
                </thead>
                <tbody>
                  {analysis.surchargeYears.map((s) => (
                    <tr key={s.surchargeYear}>
                      <td className="py-0.5">{s.incomeYear}</td>
                      <td className="py-0.5">{formatCurrency(s.conversion)}</td>
                      <td className="py-0.5">{s.surchargeYear}</td>
                      <td className="py-0.5">Tier {s.tier}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </div>
          )}
          <IrmaaYearDetail years={analysis.irmaaYears} total={analysis.irmaaTotal} />
        </div>
      )}
    </div>
  );
}

export default function RothConversionScreen() {
  const core = useCore();
  const { plan: livePlan, result, refData, updatePlan } = usePlanStore();
  const plan = useFiguresPlan(livePlan);
  const [explored, setExplored] = useState<RothConversionSettings>(() => ({
    ...livePlan.retirement.rothConversion,
  }));
  const [run, setRun] = useState<Run>({ status: 'idle' });
  const [objective, setObjective] = useState<RothObjective>('combined-cost');
  const [view, setView] = useState<RothView>('decision');
  const [signal, setSignal] = useState(0);
  const [gridRunning, setGridRunning] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const client = useRef<ProgressCallClient | null>(null);
  const { isCollapsed, toggleSection } = useCollapsedSections();
  useEffect(() => () => client.current?.terminate(), []);

  const facts = useMemo(() => rothRoomFacts(core, plan, explored), [core, plan, explored]);
  const exploredPlan = useMemo(
    () => ({ ...plan, retirement: { ...plan.retirement, rothConversion: explored } }),
    [plan, explored],
  );

  // Every edit goes through here: the result and the interaction check belong to the
  // setting they were run on, so both go.
  const edit = (patch: Partial<RothConversionSettings>) => {
    client.current?.cancel();
    setExplored((e) => ({ ...e, ...patch }));
    setRun({ status: 'idle' });
    setSignal(0);
    setConfirming(false);
  };

  const analyse = async () => {
    client.current ??= new ProgressCallClient();
    setRun({ status: 'running', progress: null });
    setSignal((s) => s + 1);
    const r = await client.current.run<RothAnalysis>(
      'analyzeRothConversion',
      { plan, explored, currentYear, refData: refData },
      (progress) => setRun({ status: 'running', progress }),
    );
    if (!r.latest) return;
    if (r.result) setRun({ status: 'done', analysis: r.result });
    else {
      logError('window.error', new Error(r.error ?? 'The Roth conversion analysis failed.'));
      setRun({
        status: 'failed',
        error: `The analysis could not be completed: ${r.error ?? 'the background search stopped'}. Nothing in the plan changed; run it again.`,
      });
    }
  };

  const apply = () => {
    updatePlan((p) => ({
      ...p,
      retirement: { ...p.retirement, rothConversion: { ...p.retirement.rothConversion, ...explored } },
    }));
    setConfirming(false);
  };
  const onApply = () => {
    const planStrategy = plan.retirement.rothConversion.strategy;
    if (planStrategy !== 'none' && planStrategy !== explored.strategy) setConfirming(true);
    else apply();
  };

  if (!result)
    return (
      <div className="p-6 text-sm text-slate-700">
        No simulation result available. Make sure the plan has individuals and investments.
      </div>
    );

  const busy = run.status === 'running' || gridRunning;
  const collapsed = isCollapsed('roth-strategy', { defaultCollapsed: true });
  const analysis = run.status === 'done' ? run.analysis : null;

  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader
        eyebrow="Plan / Tax strategy"
        heading={<span data-training-id="training-roth-conversion-heading">Roth Conversion</span>}
        question="Which years should carry the tax, and how much should be converted?"
        summary="Set the household's priorities first, then compare a conversion schedule with doing nothing."
        actions={
          <>
            <BreadcrumbLink className="text-sm text-blue-600 hover:underline" to="/but-what-if">
              Add conversion scenario
            </BreadcrumbLink>
            <EntryViewControls
              displayLabel="Analysis view"
              displayControl={
                <select
                  aria-label="Analysis view"
                  className={SELECT}
                  value={view}
                  onChange={(e) => setView(e.target.value as RothView)}
                >
                  {VIEWS.map((v) => (
                    <option key={v.key} value={v.key}>
                      {v.label}
                    </option>
                  ))}
                </select>
              }
            />
          </>
        }
      />
      <WealthClientIntakePanel intake="roth" />
      <SectionPanel
        title={
          <span className="flex items-center gap-2">
            Strategy
            {facts.differs && (
              <span className="rounded-full bg-amber-100 px-2 py-0.5 text-xs font-medium text-amber-900">
                Exploring — not applied
              </span>
            )}
          </span>
        }
        data-training-id="training-roth-conversion-strategy"
        hint={`Currently: ${facts.exploredLabel}. Converts tax-deferred money to Roth up to your chosen ceiling, taxed as ordinary income in the conversion year.`}
        help={
          <LearnMore title="Roth conversions — what you are actually trading">
            <p>
              A conversion pays income tax now, by choice, on money that would otherwise be taxed when it is withdrawn
              later. It is a bet that the rate paid today is lower than the rate the money would meet later — yours in
              retirement, a survivor’s as a single filer, or an heir’s.
            </p>
            <p>
              The tax has to come from somewhere: paid from taxable savings it leaves the whole converted amount growing
              tax-free; paid from the conversion itself it shrinks what reaches the Roth.
            </p>
            <p>
              A conversion cannot be undone: recharacterization was repealed for tax years from 2018 (Tax Cuts and Jobs
              Act §13611). This screen models the plan you entered; it is not tax advice.
            </p>
          </LearnMore>
        }
        collapsed={collapsed}
        onToggleCollapse={() => toggleSection('roth-strategy', { defaultCollapsed: true })}
      >
        <div className="space-y-4">
          <Step
            n="1"
            title="Choose an approach"
            help={
              <LearnMore title="The three strategies, and how each decides when to stop">
                <p>
                  All three answer one question each year — how much to convert — and differ only in where they stop.
                </p>
                <p>
                  No conversions is a real baseline, not a straw man: for many households it is the cheapest answer.
                  Bracket filling converts up to the top of the chosen federal bracket and cannot see Medicare, so it
                  may cross a surcharge tier. IRMAA filling stops below the chosen surcharge ceiling, projected to the
                  year Medicare will read the income.
                </p>
                <p>The analysis compares all of them on this plan, year by year.</p>
              </LearnMore>
            }
          >
            <StrategyChoice explored={explored} edit={edit} />
          </Step>
          <Step n="2" title="Set timing and limits">
            <TimingAndLimits explored={explored} facts={facts} edit={edit} />
            <TimingSignal
              facts={facts}
              startYear={plan.retirement.startYear}
              blamed={(analysis?.surchargeYears.length ?? 0) > 0}
            />
          </Step>
          <Step n="3" title="Run analysis">
            <p className="m-0 text-sm text-slate-700">Compare {facts.exploredLabel} with the available alternatives.</p>
            <div className="flex items-center gap-3">
              <Button onClick={() => void analyse()} disabled={busy} data-testid="roth-run-analysis">
                {busy ? 'Running analysis…' : analysis ? 'Re-run analysis' : 'Run analysis'}
              </Button>
              {run.status === 'running' && (
                <span className="flex items-center gap-2 text-xs text-slate-600">
                  <Spinner />
                  {run.progress ? `${run.progress.done} of ${run.progress.total} projections` : 'Starting…'}
                </span>
              )}
            </div>
            {run.status === 'failed' && (
              <p className="m-0 rounded border border-red-200 bg-red-50 p-2 text-sm text-red-800" role="alert">
                {run.error}
              </p>
            )}
            {confirming && (
              <div className="rounded-lg border border-amber-300 bg-amber-50 p-3 text-sm" role="alertdialog">
                <div className="flex items-center gap-2 font-semibold text-amber-900">
                  <Icon name="warning" size={16} />
                  Change the plan's Roth strategy?
                </div>
                <p className="m-0 mt-1">
                  Replace {facts.planLabel} with {facts.exploredLabel}. Plan projections will update to use the analyzed
                  strategy.
                </p>
                <div className="mt-2 flex gap-2">
                  <Button variant="secondary" size="sm" onClick={() => setConfirming(false)}>
                    Cancel
                  </Button>
                  <Button size="sm" onClick={apply}>
                    Apply to plan
                  </Button>
                </div>
              </div>
            )}
            {analysis && (
              <Results
                analysis={analysis}
                explored={explored}
                facts={facts}
                objective={objective}
                setObjective={setObjective}
                view={view}
                setView={setView}
                edit={edit}
                onApply={onApply}
              />
            )}
          </Step>
        </div>
      </SectionPanel>
      {view === 'interaction' && signal > 0 && (
        <JointConversionWithdrawalPanel
          plan={exploredPlan}
          refData={refData}
          signal={signal}
          onRunning={setGridRunning}
        />
      )}
    </div>
  );
}

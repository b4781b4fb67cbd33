// Spending guardrails: where this year's spending stands against the rails of the
// plan's guardrail policy, in monthly dollars; a scenario pad for other spending
// choices; the plan's own rails walked through difficult historical markets. The
// reading is the core's (`guardrailWorkspace`); the only thing written into the plan is
// the household's recorded adjustment approach.
import { useEffect, useMemo, useState, type ReactNode } from 'react';
import { Link } from 'react-router';
import { BreadcrumbLink, Button, CommonScreenHeader, Icon, SectionPanel } from '../../components';
import { guardrailWorkspace, type GuardrailReading } from '../../core/guardrails';
import type { AdjustmentPlan } from '../../core/generated/plan';
import { logError } from '../../app/diagnostics';
import { todayIsoDate } from '../../app/dates';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { ViewButtons } from '../strategy/ViewButtons';
import { DifficultMarketsView } from './DifficultMarketsView';
import { GuardrailSpendingChoices } from './GuardrailSpendingChoices';
import { compactUsd, GUARDRAIL_VIEWS, railTrackPosition, usd, wholePct, type GuardrailView } from './guardrailTrack';

const LINK = 'text-teal-700 underline';

function Card({ label, children, trainingId }: { label: string; children: ReactNode; trainingId?: string }) {
  return (
    <div className="rounded-lg border border-slate-200 bg-white p-4" data-training-id={trainingId}>
      <div className="text-xs font-semibold uppercase tracking-wide text-slate-500">{label}</div>
      <div className="mt-1 text-sm text-slate-800">{children}</div>
    </div>
  );
}

function ReadingSentence({ r }: { r: GuardrailReading }) {
  const position = r.band.position ?? 'between';
  if (position === 'above')
    return (
      <p className="m-0">
        Your plan is <strong>above its raise rail</strong> — the policy indicates spending could rise.
      </p>
    );
  if (position === 'below')
    return (
      <p className="m-0">
        Your plan is <strong>below its cut rail</strong> — the policy indicates a spending review.
      </p>
    );
  return (
    <p className="m-0">
      Your plan is <strong>inside the guardrails</strong>
      {r.targetMonthly === null
        ? '.'
        : ' and close to the spending level it is designed to sustain through market changes.'}
    </p>
  );
}

/** The note under the lower-rail card: how far the cut goes, and whether it stops at essentials. */
export function lowerRailNote(r: GuardrailReading): string {
  const drop = r.plannedMonthly - r.cutMonthly;
  const floor = r.essentialsFloorMonthly;
  if (floor !== null && r.cutMonthly <= floor + 1) {
    if (r.cutScope === 'wholeBudget')
      return drop > 0
        ? `${usd(drop)} less each month. These rails are set to cut the whole budget, so a deeper fall can reach essential spending.`
        : 'These rails are set to cut the whole budget, so a deeper fall can reach essential spending.';
    return `${drop > 0 ? `${usd(drop)} less each month — as far as these rails go.` : 'These rails cannot reduce this spending at all.'} They stop at essentials and will not cut further, which is a limit on the plan rather than on real life.`;
  }
  return drop > 0 ? `−${usd(drop)}/mo, above the essentials floor` : 'This policy indicates no reduction at that rail.';
}

// A marker on a rail track: the rails' own labels sit under the track, the moving
// markers' above it; a label near an end is kept inside the track's width.
function Marker(p: { at: number; label: string; dashed?: boolean; tone: string; above?: boolean }) {
  const align = p.at < 15 ? 'left-0' : p.at > 85 ? 'right-0' : 'left-0 -translate-x-1/2';
  return (
    <div className="absolute top-0 h-full" style={{ left: `${p.at}%` }} data-marker={p.label}>
      <div className={`absolute top-6 h-6 w-0 border-l-2 ${p.dashed ? 'border-dashed' : ''} ${p.tone}`} />
      <div className={`absolute ${p.above ? 'top-0' : 'top-12'} ${align} whitespace-nowrap text-xs text-slate-600`}>
        {p.label}
      </div>
    </div>
  );
}

const TRACK = 'absolute left-0 right-0 top-8 h-2 rounded';

function PortfolioTrack({ r }: { r: GuardrailReading }) {
  const lo = r.cutRailPortfolio;
  const hi = r.raiseRailPortfolio;
  return (
    <div className="space-y-1">
      <div className="text-xs font-medium text-slate-600">Portfolio value</div>
      <div className="relative mx-2 h-16" data-training-id="training-guardrails-portfolio-track">
        <div className={`${TRACK} bg-gradient-to-r from-amber-300 via-emerald-300 to-sky-300`} />
        <Marker at={0} label={`Cut rail ${compactUsd(lo)}`} tone="border-amber-600" />
        <Marker at={100} label={`Raise rail ${compactUsd(hi)}`} tone="border-sky-600" />
        {r.posturePortfolio !== null && (
          <Marker
            at={railTrackPosition(r.posturePortfolio, lo, hi)}
            label="Balanced posture"
            dashed
            above
            tone="border-slate-500"
          />
        )}
        <Marker
          at={railTrackPosition(r.portfolioToday, lo, hi)}
          label={`Today · ${compactUsd(r.portfolioToday)}`}
          above
          tone="border-slate-900"
        />
      </div>
    </div>
  );
}

function SpendingTrack({ r, onExplore }: { r: GuardrailReading; onExplore: () => void }) {
  const raise = r.spendAtRaiseMonthly;
  const cut = r.spendAtCutMonthly;
  let body: ReactNode;
  if (raise === null || cut === null) {
    body = (
      <p className="m-0 text-sm">
        These rails move spending by a fixed percentage rather than steering back to a level, so there is no spending
        position to place. The portfolio track above is the whole reading.
      </p>
    );
  } else {
    const target = r.targetMonthly;
    const planned = r.plannedMonthly;
    const above = target !== null && planned >= target;
    body = (
      <div className="space-y-2 text-sm">
        <div className="relative mx-2 h-16">
          <div className={`${TRACK} bg-gradient-to-r from-sky-300 via-emerald-300 to-amber-300`} />
          <Marker at={0} label={`Raise zone ${usd(raise)}`} tone="border-sky-600" />
          <Marker at={100} label={`Cut zone ${usd(cut)}`} tone="border-amber-600" />
          {target !== null && (
            <Marker
              at={railTrackPosition(target, raise, cut)}
              label={`Balanced target ${usd(target)}`}
              dashed
              above
              tone="border-slate-500"
            />
          )}
          <Marker
            at={railTrackPosition(planned, raise, cut)}
            label={`Today ${usd(planned)}`}
            above
            tone="border-slate-900"
          />
        </div>
        <p className="m-0">
          {target === null
            ? `Today’s plan spends ${usd(planned)} a month.`
            : `Today’s plan is ${usd(Math.abs(planned - target))} per month ${above ? 'above' : 'below'} its balanced target. ${
                above
                  ? 'That is a choice to spend more now, with a clear approach to what happens if markets turn against it.'
                  : 'That leaves more room before a cut would be indicated.'
              }`}
        </p>
      </div>
    );
  }
  return (
    <SectionPanel
      title="Spending position"
      data-training-id="training-guardrails-spending-track"
      action={
        <Button size="sm" variant="secondary" onClick={onExplore}>
          Explore choices
        </Button>
      }
    >
      {body}
    </SectionPanel>
  );
}

function EssentialsWarning({ r }: { r: GuardrailReading }) {
  const floor = r.essentialsFloorMonthly;
  if (r.cutScope !== 'discretionary' || floor === null || r.cutMonthly > floor + 1) return null;
  return (
    <div className="rounded-lg border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900" role="note">
      Below {usd(floor)} a month the plan stops adjusting, but the household does not. A deeper or longer fall does not
      produce another cut here — it raises the chance that essential spending goes unfunded, and the real choices that
      come with it.{' '}
      {r.riskCurrent !== null
        ? `That chance is ${wholePct(r.riskCurrent)} today.`
        : 'The risk reading beside these rails is what tracks it.'}
      {r.essentialsShortfallMonthly > 0 &&
        ` At that rail the rule would have gone ${usd(r.essentialsShortfallMonthly)} a month further than these rails may cut, so that much would have to come out of essential spending — and the plan cannot choose where.`}{' '}
      <Link to="/withdrawal-strategy" className={LINK}>
        Rails that can reach essential spending are an option here.
      </Link>
    </div>
  );
}

const AP_FIELDS = [
  { key: 'reviewCadence', label: 'Review schedule', placeholder: 'Annually, or at a rail' },
  { key: 'firstToReduce', label: 'First to reduce', placeholder: 'Discretionary travel' },
  { key: 'raiseDecidedBy', label: 'Raise decided by', placeholder: 'Advisor and household together' },
] as const;

const fieldId = (label: string) => `ap-${label.toLowerCase().replace(/\s+/g, '-')}`;
const recordedText = (v: string) => (v.trim() === '' ? 'Not recorded yet' : v);

function AdjustmentApproachPanel({ r }: { r: GuardrailReading }) {
  const { plan, updatePlan } = usePlanStore();
  const stored: AdjustmentPlan = plan.retirement.adjustmentPlan;
  const [edit, setEdit] = useState<AdjustmentPlan | null>(null);
  const essentials =
    stored.essentialsProtected === null
      ? ''
      : stored.essentialsProtected
        ? r.essentialsFloorMonthly !== null
          ? `Protected — ${usd(r.essentialsFloorMonthly)} / mo`
          : 'Protected'
        : 'Not protected';
  const save = () => {
    if (!edit) return;
    // The household's calendar day, not UTC's: a US evening is already tomorrow in UTC.
    const record: AdjustmentPlan = { ...edit, recordedOn: todayIsoDate() };
    updatePlan((p) => ({ ...p, retirement: { ...p.retirement, adjustmentPlan: record } }));
    setEdit(null);
  };
  return (
    <SectionPanel title="Adjustment approach" data-training-id="training-guardrails-adjustment-plan">
      {edit === null ? (
        <div className="space-y-2 text-sm">
          <dl className="m-0 grid grid-cols-[auto_1fr] gap-x-6 gap-y-1">
            <dt className="text-slate-500">Review schedule</dt>
            <dd className="m-0">{recordedText(stored.reviewCadence)}</dd>
            <dt className="text-slate-500">First to reduce</dt>
            <dd className="m-0">{recordedText(stored.firstToReduce)}</dd>
            <dt className="text-slate-500">Essential spending</dt>
            <dd className={`m-0 ${stored.essentialsProtected ? 'text-emerald-700' : ''}`}>
              {recordedText(essentials)}
            </dd>
            <dt className="text-slate-500">Raise decided by</dt>
            <dd className="m-0">{recordedText(stored.raiseDecidedBy)}</dd>
          </dl>
          <div className="flex items-center justify-between">
            <p className="m-0 text-xs text-slate-500">
              {stored.recordedOn === null ? 'Nothing recorded yet.' : `Recorded ${stored.recordedOn}.`}
            </p>
            <Button size="sm" variant="secondary" onClick={() => setEdit({ ...stored })}>
              Edit
            </Button>
          </div>
        </div>
      ) : (
        <form
          className="grid gap-3 text-sm sm:grid-cols-2"
          onSubmit={(e) => {
            e.preventDefault();
            save();
          }}
        >
          {AP_FIELDS.slice(0, 2).map((f) => (
            <label key={f.key} htmlFor={fieldId(f.label)} className="flex flex-col gap-1">
              <span className="text-slate-600">{f.label}</span>
              <input
                id={fieldId(f.label)}
                className="rounded border border-slate-300 px-2 py-1"
                placeholder={f.placeholder}
                value={edit[f.key]}
                onChange={(e) => setEdit({ ...edit, [f.key]: e.target.value })}
              />
            </label>
          ))}
          <label htmlFor="ap-essentials" className="flex flex-col gap-1">
            <span className="text-slate-600">Essential spending protected</span>
            <select
              id="ap-essentials"
              className="rounded border border-slate-300 px-2 py-1"
              value={edit.essentialsProtected === null ? 'null' : String(edit.essentialsProtected)}
              onChange={(e) =>
                setEdit({ ...edit, essentialsProtected: e.target.value === 'null' ? null : e.target.value === 'true' })
              }
            >
              <option value="null">Not discussed</option>
              <option value="true">Protected</option>
              <option value="false">Not protected</option>
            </select>
          </label>
          {AP_FIELDS.slice(2).map((f) => (
            <label key={f.key} htmlFor={fieldId(f.label)} className="flex flex-col gap-1">
              <span className="text-slate-600">{f.label}</span>
              <input
                id={fieldId(f.label)}
                className="rounded border border-slate-300 px-2 py-1"
                placeholder={f.placeholder}
                value={edit[f.key]}
                onChange={(e) => setEdit({ ...edit, [f.key]: e.target.value })}
              />
            </label>
          ))}
          <div className="flex gap-2 sm:col-span-2">
            <Button size="sm" variant="secondary" onClick={() => setEdit(null)}>
              Cancel
            </Button>
            <Button size="sm" type="submit">
              Save
            </Button>
          </div>
        </form>
      )}
    </SectionPanel>
  );
}

function WhereYouStand({ r, onExplore }: { r: GuardrailReading; onExplore: () => void }) {
  const riskKnown = r.riskCurrent !== null && r.riskPosture !== null;
  return (
    <div className="space-y-4">
      <div className="grid gap-4 md:grid-cols-[2fr_1fr]">
        <Card label="This year’s reading" trainingId="training-guardrails-reading">
          <ReadingSentence r={r} />
          {r.provisional && (
            <p className="m-0 mt-2 text-xs text-slate-500">
              Provisional: these rails settle once retirement withdrawals begin.
            </p>
          )}
        </Card>
        <Card label="Plan posture">
          <div className="text-lg font-semibold">{r.riskCurrent === null ? r.band.policyName : 'Balanced'}</div>
          <p className="m-0 mt-1 text-xs text-slate-600">
            {riskKnown
              ? `Risk of running short is ${wholePct(r.riskCurrent ?? 0)}. The balanced posture is ${wholePct(r.riskPosture ?? 0)}.`
              : 'These rails move spending by a fixed percentage; they do not steer back to a level.'}
          </p>
        </Card>
      </div>
      <div className="grid gap-4 md:grid-cols-3" data-training-id="training-guardrails-keyline">
        <Card label="Plan spending today">
          <div className="text-lg font-semibold" data-figure="planned">
            {usd(r.plannedMonthly)} / mo
          </div>
          <p className="m-0 text-xs text-slate-500">Before tax, in today&apos;s dollars</p>
        </Card>
        <Card label="Target after a rail fires">
          <div className="text-lg font-semibold" data-figure="target">
            {r.targetMonthly === null ? '—' : `${usd(r.targetMonthly)} / mo`}
          </div>
          {r.targetMonthly === null && <p className="m-0 text-xs text-slate-500">These rails have no target level</p>}
        </Card>
        <Card label="Guaranteed-income floor">
          <div className="text-lg font-semibold" data-figure="floor">
            {r.guaranteedFloorMonthly === null ? '—' : `${usd(r.guaranteedFloorMonthly)} / mo`}
          </div>
        </Card>
      </div>
      <SectionPanel title="Portfolio position">
        <PortfolioTrack r={r} />
      </SectionPanel>
      <div className="grid gap-4 md:grid-cols-3" data-training-id="training-guardrails-outcomes">
        <Card label="If the portfolio reaches the lower rail">
          <div className="text-lg font-semibold" data-figure="cut">
            {usd(r.cutMonthly)}/mo
          </div>
          <p className="m-0 text-xs text-slate-600">{lowerRailNote(r)}</p>
        </Card>
        <Card label="Today">
          <div className="text-lg font-semibold">{usd(r.plannedMonthly)}/mo</div>
          {r.band.position === 'between' && <p className="m-0 text-xs text-slate-600">No change indicated</p>}
        </Card>
        <Card label="If it reaches the upper rail">
          <div className="text-lg font-semibold" data-figure="raise">
            {usd(r.raiseMonthly)}/mo
          </div>
          <p className="m-0 text-xs text-slate-600">+{usd(r.raiseMonthly - r.plannedMonthly)}/mo if taken</p>
        </Card>
      </div>
      <EssentialsWarning r={r} />
      <SectionPanel title="What this means">
        <dl className="m-0 grid gap-x-6 gap-y-1 text-sm sm:grid-cols-[auto_1fr]">
          <dt className="text-slate-500">Markets fall enough to reach the cut rail</dt>
          <dd className="m-0">
            {r.cutMonthly >= r.plannedMonthly
              ? 'No change — already at the essentials floor.'
              : `Toward ${usd(r.cutMonthly)}/mo, discretionary first.`}
          </dd>
          <dt className="text-slate-500">Markets improve enough to reach the raise rail</dt>
          <dd className="m-0">Up to {usd(r.raiseMonthly)}/mo — the household decides.</dd>
          <dt className="text-slate-500">A major life event changes the plan</dt>
          <dd className="m-0">Run a new plan review.</dd>
        </dl>
        <p className="m-0 mt-2 text-xs text-slate-500">
          <strong>Next review: annually</strong> / Sooner if a rail is reached or income changes.
        </p>
      </SectionPanel>
      <SpendingTrack r={r} onExplore={onExplore} />
      <AdjustmentApproachPanel r={r} />
    </div>
  );
}

export default function GuardrailsWorkspaceScreen() {
  const core = useCore();
  const { plan, result } = usePlanStore();
  const [view, setView] = useState<GuardrailView>('today');
  // Recomputed whenever the plan or its projection changes; the projection the core
  // runs is the page's own (same plan, same year taken as today).
  const workspace = useMemo(() => {
    try {
      return guardrailWorkspace(core, plan, currentYear);
    } catch (e) {
      logError('guardrailsV2.reading', e);
      return null;
    }
    // `result` changes with the plan and the reference data the projection used.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [core, plan, result]);
  useEffect(() => {
    if (workspace?.floorError) logError('guardrailsV2.guaranteedFloor', workspace.floorError);
  }, [workspace?.floorError]);
  const reading = workspace?.reading ?? null;
  const status = workspace?.status;

  let body: ReactNode;
  if (!reading) {
    const other = status?.kind === 'otherPolicy';
    body = (
      <SectionPanel
        title={other ? 'This policy does not create spending rails' : 'Choose the rule before reading the rails'}
      >
        <p className="m-0 text-sm">
          {other
            ? `${status?.policyName ?? 'This policy'} follows its own spending rule, so there are no raise and cut boundaries to monitor here.`
            : (status?.reason ?? 'The rails could not be read. The error has been recorded in the diagnostics log.')}
        </p>
        <Link to="/withdrawal-strategy" className={LINK}>
          Open spending policy
        </Link>
      </SectionPanel>
    );
  } else if (view === 'choices') {
    body = <GuardrailSpendingChoices reading={reading} onCancel={() => setView('today')} />;
  } else if (view === 'stress') {
    body = <DifficultMarketsView reading={reading} />;
  } else {
    body = <WhereYouStand r={reading} onExplore={() => setView('choices')} />;
  }

  return (
    <div className="space-y-4 p-4" data-training-id="training-guardrails-screen">
      <CommonScreenHeader
        eyebrow="Plan / Spending guardrails"
        heading={<span data-training-id="training-guardrails-heading">Spending Guardrails</span>}
        question="How should spending respond when the plan moves ahead of or behind expectations?"
        actions={
          <>
            {reading && (
              <ViewButtons
                name="Spending guardrails view"
                views={GUARDRAIL_VIEWS.map((v) => ({ key: v.key, label: v.label }))}
                view={view}
                setView={setView}
              />
            )}
            <BreadcrumbLink to="/withdrawal-strategy" className={`inline-flex items-center gap-1 ${LINK}`}>
              <Icon name="settings" size={14} />
              Configure policy
            </BreadcrumbLink>
            <BreadcrumbLink to="/but-what-if" className={LINK}>
              Test spending scenario
            </BreadcrumbLink>
          </>
        }
      />
      {body}
    </div>
  );
}

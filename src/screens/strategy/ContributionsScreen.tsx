// Contribution decisions: the contribution room this tax year's published limits leave
// (each finding can be hidden on this computer), the Roth or pre-tax comparison of one
// paycheck deferral re-run through the whole plan, and the next-dollar order from the
// shared recommender. It reads the plan and never changes it; every finding points to
// Assets, where contributions are edited. Every figure comes from the core.
import { useMemo, useState, type ReactNode } from 'react';
import {
  BreadcrumbLink,
  Button,
  CommonScreenHeader,
  HoverTip,
  Icon,
  LearnMore,
  SectionPanel,
  useCollapsedSections,
} from '../../components';
import { logError } from '../../app/diagnostics';
import {
  contributionRoomFindings,
  rothLadder,
  rothLadderAccounts,
  type ContributionFinding,
  type ContributionFraming,
  type RothLadder,
} from '../../core/contributions';
import type { NextDollarRecommendation } from '../../core/generated/health';
import { opener } from '../../host/host';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { formatCurrency } from '../results/format';
import {
  CONTRIBUTION_FRAMINGS,
  TONE_CLASS,
  findingTone,
  hiddenContributionFindings,
  hideContributionFinding,
  limitsSourceHref,
  roomCountLine,
  rungCostText,
  showHiddenContributionFindings,
  visibleFindings,
} from './contributions';
import { useFiguresPlan } from './figuresPlan';
import { WealthClientIntakePanel } from './WealthClientIntakePanel';
import { runStanding, STALE_RUN_TEXT, useRunBasis, type RunBasis } from './runBasis';

const SELECT = 'rounded-md border border-slate-300 bg-white px-2 py-1 text-sm';

const Info = ({ tip }: { tip: ReactNode }) => (
  <HoverTip text={tip}>
    <span className="inline-block align-middle text-slate-400" aria-label="More information">
      <Icon name="info" size={12} />
    </span>
  </HoverTip>
);

/** The limits' source: a link opened outside the program only for an https address, else its text. */
function SourceTitle({ title, url }: { title: string; url: string }) {
  const href = limitsSourceHref(url);
  if (!href) return <span>{title}</span>;
  return (
    <a
      href={href}
      className="text-sky-700 underline"
      onClick={(e) => {
        e.preventDefault();
        opener.openUrl(href).catch((err: unknown) => logError('contributions.limitsSource', err));
      }}
    >
      {title}
    </a>
  );
}

function FindingCard({ finding, onHide }: { finding: ContributionFinding; onHide: () => void }) {
  const tone = findingTone(finding.kind);
  return (
    <div className={`rounded-lg border p-3 text-sm ${TONE_CLASS[tone]}`} data-finding={finding.id} data-tone={tone}>
      <div className="flex items-start justify-between gap-3">
        <div className="min-w-0">
          <div className="text-xs text-slate-500">{finding.accountLabel}</div>
          <div className="font-semibold text-slate-800">{finding.title}</div>
        </div>
        {finding.amount > 0 && (
          <span className="rounded-full bg-white px-2 py-0.5 text-xs font-semibold tabular-nums text-slate-800">
            {formatCurrency(finding.amount)}
          </span>
        )}
      </div>
      <p className="m-0 mt-1 text-slate-700">{finding.detail}</p>
      <p className="m-0 mt-1 text-slate-700">{finding.action}</p>
      <div className="mt-2 flex gap-3">
        <BreadcrumbLink className="text-sm text-blue-600 hover:underline" to="/assets">
          Open Assets
        </BreadcrumbLink>
        <button type="button" className="text-sm text-slate-600 hover:underline" onClick={onHide}>
          Hide
        </button>
      </div>
    </div>
  );
}

function RoomPanel({
  findings,
  hidden,
  setHidden,
  accountSetUp,
  source,
  unavailable,
  collapsed,
  onToggle,
}: {
  findings: ContributionFinding[];
  hidden: string[];
  setHidden: (ids: string[]) => void;
  accountSetUp: boolean;
  source: { title: string; url: string; year: number; retrieved: string };
  unavailable: string[];
  collapsed: boolean;
  onToggle: () => void;
}) {
  const visible = visibleFindings(findings, hidden);
  return (
    <SectionPanel
      id="contributions-limits"
      title="Contribution room to review"
      data-training-id="training-contributions-findings"
      help={
        <LearnMore title="Why the match comes before everything else">
          <p>
            An employer match is the only return here that is not a forecast: a dollar deferred up to the match
            formula's ceiling brings the employer's dollars with it the same year.
          </p>
          <p>
            Check the plan's own match conditions before acting — a yearly cap, a vesting schedule, or a match paid per
            paycheck that is lost when the year's deferral is front-loaded.
          </p>
          <p>
            The statutory limits are ceilings, not targets. Room left under them is worth discussing only when cash flow
            and the rest of the plan allow it.
          </p>
        </LearnMore>
      }
      action={
        hidden.length > 0 ? (
          <Button variant="secondary" size="sm" onClick={() => setHidden(showHiddenContributionFindings())}>
            Show hidden findings
          </Button>
        ) : undefined
      }
      collapsed={collapsed}
      onToggleCollapse={onToggle}
    >
      <div className="space-y-3">
        <details className="text-sm text-slate-700">
          <summary className="cursor-pointer text-slate-600">Limits source</summary>
          <p className="m-0 mt-1">
            <SourceTitle title={source.title} url={source.url} /> for {source.year}; retrieved {source.retrieved}.
            Limits are shown with their tax year.
          </p>
        </details>
        {unavailable.length > 0 && (
          <p className="m-0 rounded border border-amber-200 bg-amber-50 p-2 text-sm text-amber-900">
            {unavailable.join(' ')}
          </p>
        )}
        {visible.map((f) => (
          <FindingCard key={f.id} finding={f} onHide={() => setHidden(hideContributionFinding(f.id))} />
        ))}
        {visible.length === 0 &&
          (accountSetUp ? (
            <p className="m-0 text-sm text-green-700">No contribution-limit gaps found.</p>
          ) : (
            <p className="m-0 text-sm text-slate-700">
              Add an employer plan, IRA, or HSA on{' '}
              <BreadcrumbLink className="text-blue-600 hover:underline" to="/assets">
                Assets
              </BreadcrumbLink>
              .
            </p>
          ))}
      </div>
    </SectionPanel>
  );
}

function LadderResult({ ladder }: { ladder: RothLadder }) {
  const ranking = ladder.ranking;
  return (
    <div className="space-y-3" data-training-id="training-contributions-roth-ladder" data-testid="roth-ladder">
      {ladder.curveIsFlat ? (
        <p className="m-0 text-sm text-amber-800">
          <strong>The choice barely matters for this plan.</strong>{' '}
          <Info tip="Every split lands within the noise of a 30-year projection. Pick on other grounds: flexibility, what heirs receive, or which is easier to keep up." />
        </p>
      ) : (
        ranking && (
          <p className="m-0 text-sm text-green-700">
            {ranking.winnerLabel} comes out ahead of {ranking.runnerUpLabel}
            {ranking.materialityNote ? ` — ${ranking.materialityNote}` : ''}
          </p>
        )
      )}
      <table className="w-full text-sm">
        <thead>
          <tr className="text-left text-xs text-slate-500">
            <th className="py-1 pr-3">Split</th>
            <th className="py-1 pr-3 text-right">
              All-in cost vs all pre-tax{' '}
              <Info tip="Income tax plus Medicare surcharges, less any ACA subsidy — shown as the difference from all-pre-tax, because only the difference is meaningful." />
            </th>
            <th className="py-1 pr-3 text-right">
              Peak RMD year{' '}
              <Info tip="The largest single-year required distribution across the whole projection. This is the pressure Roth contributions relieve." />
            </th>
            <th className="py-1 pr-3 text-right">
              Roth left at the end{' '}
              <Info tip="Roth balance at the end of the projection — what heirs inherit tax-free." />
            </th>
          </tr>
        </thead>
        <tbody>
          {ladder.rungs.map((r) => (
            <tr key={r.rothFraction} className="border-t border-slate-100" data-rung={r.label}>
              <td className="py-1 pr-3">{r.label}</td>
              <td
                className={`py-1 pr-3 text-right tabular-nums ${r.rothFraction !== 0 && r.costVsAllPreTax < 0 ? 'text-green-700' : ''}`}
              >
                {rungCostText(r)}
              </td>
              <td className="py-1 pr-3 text-right tabular-nums">{formatCurrency(r.peakRmd)}</td>
              <td className="py-1 pr-3 text-right tabular-nums">{formatCurrency(r.terminalRoth)}</td>
            </tr>
          ))}
        </tbody>
      </table>
      <p className="m-0 text-xs text-slate-600">
        Rerouting {ladder.accountLabel}
        {ladder.rothDestinationLabel ? (
          ` into ${ladder.rothDestinationLabel}.`
        ) : (
          <>
            {' '}
            <HoverTip text="You have no Roth account of the matching kind, so the comparison assumes you would open one — it starts empty and is credited only with the contributions shown.">
              <span className="underline decoration-dotted">into a new, empty Roth</span>
            </HoverTip>
            .
          </>
        )}
        {ladder.allPreTaxCost != null &&
          ` All pre-tax all-in cost: ${formatCurrency(ladder.allPreTaxCost)} over the projection.`}{' '}
        Today’s tax law{' '}
        <Info tip="The comparison projects today's tax law forward. Law will change; the wider the gap between the splits, the less that uncertainty matters." />
      </p>
    </div>
  );
}

type LadderRun =
  | { status: 'idle' }
  | { status: 'running' }
  | { status: 'done'; ladder: RothLadder; basis: RunBasis }
  | { status: 'failed'; error: string };

function RothVsPreTaxPanel({ collapsed, onToggle }: { collapsed: boolean; onToggle: () => void }) {
  const core = useCore();
  const { plan: livePlan, refData } = usePlanStore();
  const plan = useFiguresPlan(livePlan);
  const accounts = useMemo(() => rothLadderAccounts(core, plan), [core, plan]);
  const [framing, setFraming] = useState<ContributionFraming>('equalContribution');
  const [chosen, setChosen] = useState('');
  const [run, setRun] = useState<LadderRun>({ status: 'idle' });
  const basis = useRunBasis(plan, refData);
  const stale = run.status === 'done' && runStanding(run.basis, basis) === 'stale';
  const accountId = accounts.some((a) => a.id === chosen) ? chosen : (accounts[0]?.id ?? '');
  const framingRow = CONTRIBUTION_FRAMINGS.find((f) => f.key === framing) ?? CONTRIBUTION_FRAMINGS[0];

  const compare = () => {
    setRun({ status: 'running' });
    const ranFor = basis;
    // Five projections on the page: the busy line paints before they start.
    setTimeout(() => {
      try {
        const ladder = rothLadder(core, plan, accountId, framing, currentYear, refData);
        if (ladder.message) setRun({ status: 'failed', error: ladder.message });
        else setRun({ status: 'done', ladder, basis: ranFor });
      } catch (e) {
        logError('contributions.rothVsPreTax', e);
        const message = e instanceof Error && e.message ? e.message : 'Could not run the comparison.';
        setRun({ status: 'failed', error: message });
      }
    }, 0);
  };

  return (
    <SectionPanel
      id="contributions-roth-vs-pretax"
      title="Roth or pre-tax?"
      data-training-id="training-contributions-roth-vs-pretax"
      help={
        <span className="flex items-center gap-1">
          <Info tip="Re-runs your whole plan at five different splits rather than answering from rules, so it can see what the rules cannot: your future bracket path, RMD pressure at 73, IRMAA at 65, and the survivor's compressed brackets." />
          <LearnMore title="The one question this cannot answer for you">
            <p>
              Which treatment wins depends on the tax rate the money meets when it comes out, and nobody knows that rate
              today. The projection carries today's law forward; it cannot know the law of the 2040s.
            </p>
            <p>
              Some things tilt the answer without a forecast: Roth money has no required distributions, so it does not
              push income up in the seventies; pre-tax contributions lower today's income, which can keep the household
              under a threshold now (a credit, a deduction phase-out, an ACA subsidy).
            </p>
            <p>
              Splitting is a legitimate hedge, not indecision: money in both kinds of account leaves a choice of which
              to draw on each year once the rates are known.
            </p>
          </LearnMore>
        </span>
      }
      collapsed={collapsed}
      onToggleCollapse={onToggle}
    >
      {accounts.length === 0 ? (
        <div className="space-y-1 text-sm text-slate-700">
          <p className="m-0">No pre-tax contributions to compare yet.</p>
          <p className="m-0">
            Set up a deferral in an account’s <strong>Contribution</strong> section on Assets.
          </p>
        </div>
      ) : (
        <div className="space-y-3">
          <div className="flex flex-wrap items-end gap-4">
            <label className="flex flex-col gap-1 text-xs text-slate-600">
              Contribution to reroute
              <select
                className={SELECT}
                value={accountId}
                onChange={(e) => {
                  setChosen(e.target.value);
                  setRun({ status: 'idle' });
                }}
              >
                {accounts.map((a) => (
                  <option key={a.id} value={a.id}>
                    {a.label}
                  </option>
                ))}
              </select>
            </label>
            <label className="flex flex-col gap-1 text-xs text-slate-600">
              Compare on
              <select
                className={SELECT}
                value={framing}
                onChange={(e) => {
                  setFraming(e.target.value as ContributionFraming);
                  setRun({ status: 'idle' });
                }}
              >
                {CONTRIBUTION_FRAMINGS.map((f) => (
                  <option key={f.key} value={f.key}>
                    {f.label}
                  </option>
                ))}
              </select>
            </label>
            <Button
              onClick={compare}
              disabled={run.status === 'running'}
              data-training-id="training-contributions-run-roth-ladder"
              data-testid="contributions-run-ladder"
            >
              {run.status === 'running' ? 'Running five projections…' : 'Run comparison'}
            </Button>
          </div>
          <p className="m-0 rounded bg-slate-100 p-2 text-sm text-slate-700">
            <strong>{framingRow.label}:</strong> {framingRow.sentence}
          </p>
          {run.status === 'failed' && (
            <p className="m-0 rounded border border-red-200 bg-red-50 p-2 text-sm text-red-800" role="alert">
              {run.error}
            </p>
          )}
          {stale && (
            <p className="m-0 rounded bg-amber-50 p-2 text-sm text-amber-900" data-testid="contributions-ladder-stale">
              {STALE_RUN_TEXT}
            </p>
          )}
          {run.status === 'done' && !stale && <LadderResult ladder={run.ladder} />}
        </div>
      )}
    </SectionPanel>
  );
}

function NextDollarPanel({
  recommendation,
  collapsed,
  onToggle,
}: {
  recommendation: NextDollarRecommendation;
  collapsed: boolean;
  onToggle: () => void;
}) {
  return (
    <SectionPanel
      id="contributions-next-dollar"
      title="Where the next dollar goes"
      data-training-id="training-contributions-next-dollar"
      help={
        <LearnMore title="What the ordering is actually weighing">
          <p>
            After the employer match, the question is mostly when the tax is paid: now on Roth money, or later on
            pre-tax money at a rate nobody knows yet.
          </p>
          <p>
            Some features are less uncertain than a future tax rate: an HSA's money is untaxed going in and, spent on
            medical care, coming out; Roth money has no required distributions.
          </p>
          <p>
            The order is a model of the published rules applied to this plan, not advice about any particular account or
            fund.
          </p>
        </LearnMore>
      }
      collapsed={collapsed}
      onToggleCollapse={onToggle}
    >
      <div className="space-y-2 text-sm text-slate-700">
        <p className="m-0">{recommendation.headline}</p>
        <ol className="m-0 space-y-1 pl-5">
          {recommendation.steps.map((s, i) => (
            <li key={i}>
              <h3 className="m-0 inline text-sm font-semibold text-slate-800">{s.label}</h3> <Info tip={s.detail} />
            </li>
          ))}
        </ol>
      </div>
    </SectionPanel>
  );
}

export default function ContributionsScreen() {
  const core = useCore();
  const { plan: livePlan, refData } = usePlanStore();
  const plan = useFiguresPlan(livePlan);
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const [hidden, setHidden] = useState<string[]>(() => hiddenContributionFindings());
  const room = useMemo(() => contributionRoomFindings(core, plan, refData), [core, plan, refData]);
  const hsaEligible = plan.investments.some((i) => i.bucket === 'hsa' && i.hdhpEligible);
  const recommendation = useMemo<NextDollarRecommendation>(
    () =>
      core.fn('nextDollarRecommendation', {
        plan,
        answers: { retirementTaxOutlook: 'not-sure', hsaEligible: hsaEligible ? 'yes' : 'no' },
      }),
    [core, plan, hsaEligible],
  );
  const accountSetUp = plan.investments.some(
    (i) => !['taxable', 'annuity-cash-value', '529'].includes(i.bucket as string),
  );
  const visibleCount = visibleFindings(room.findings, hidden).length;
  const toggle = (id: string) => () => toggleSection(id);
  const figures: Array<[string, ReactNode, string]> = [
    ['Contribution room', visibleCount, roomCountLine(visibleCount)],
    ['Account setup', accountSetUp ? 'Ready' : 'Needed', accountSetUp ? 'Account found' : 'Add an account in Assets'],
    ['Published limits', room.sourceYear, 'IRS tax year'],
  ];

  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader
        eyebrow="Explore / Contributions"
        heading={<span data-training-id="training-contributions-heading">Contribution decisions</span>}
        question="Where should the next dollar of savings go, and how much statutory room remains?"
        summary="Start with employer money and legal limits, then compare Roth and pre-tax treatment. The screen uses the contribution settings already attached to each account."
        actions={
          <LearnMore title="Contribution decisions">
            <p>
              The room checks are arithmetic on the tax year's published statutory limits — the match formula, the
              deferral and annual-additions limits, the HSA limit — set against each account's contribution settings.
              They are not projections.
            </p>
            <p>
              The account order further down comes from the same next-dollar recommender the plan question “Where should
              my next dollar go?” uses.
            </p>
          </LearnMore>
        }
      />
      <div
        className="take2-metric-strip"
        role="group"
        aria-label="Contribution decision summary"
        style={{ gridTemplateColumns: 'repeat(3, minmax(0, 1fr))' }}
      >
        {figures.map(([label, value, detail]) => (
          <div key={label} className="take2-metric-strip__cell" data-figure={label}>
            <div className="take2-metric-strip__label">{label}</div>
            <div className="take2-metric-strip__value">{value}</div>
            <div className="take2-metric-strip__detail">{detail}</div>
          </div>
        ))}
      </div>
      <WealthClientIntakePanel intake="contributions" compact />
      <RoomPanel
        findings={room.findings}
        hidden={hidden}
        setHidden={setHidden}
        accountSetUp={accountSetUp}
        source={{ title: room.sourceTitle, url: room.sourceUrl, year: room.sourceYear, retrieved: room.retrievedDate }}
        unavailable={room.unavailable}
        collapsed={isCollapsed('contributions-limits')}
        onToggle={toggle('contributions-limits')}
      />
      <RothVsPreTaxPanel
        collapsed={isCollapsed('contributions-roth-vs-pretax')}
        onToggle={toggle('contributions-roth-vs-pretax')}
      />
      <NextDollarPanel
        recommendation={recommendation}
        collapsed={isCollapsed('contributions-next-dollar')}
        onToggle={toggle('contributions-next-dollar')}
      />
    </div>
  );
}

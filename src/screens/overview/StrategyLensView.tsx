// The overview's Strategy tab: the whole projection read by life phase — what the
// paycheck is made of in each stretch, how much of the essentials income that does not
// depend on markets covers, the survivor's thinnest year, how the draw was taxed, the
// settings that produced it, the saved what-ifs measured against an older plan and the
// strategy openings among the findings. Every figure comes from the core's lens.
import { useMemo, type ReactNode } from 'react';
import { Link } from 'react-router';
import { SectionPanel, useCollapsedSections } from '../../components';
import { logError } from '../../app/diagnostics';
import { describeWithdrawalStrategy } from '../../core/engine';
import {
  buildStrategyLens,
  findingLocationRoute,
  lifePhaseLabels,
  strategyFindingCodes,
  type Finding,
  type GuaranteedCoverage,
  type LifePhaseKind,
  type StrategyLens,
} from '../../core/health';
import type { Plan } from '../../core/generated/plan';
import { spendingPolicyName } from '../../core/policyComparison';
import { rothRoomFacts } from '../../core/rothRoom';
import { whatIfPlanHash } from '../../core/storage';
import { useCore } from '../../state/core';
import { formatWholePercent } from '../insurance/lifetimeIncome';
import { formatCurrency } from '../results/format';
import { drawShare, phaseYears, savedWhatIfLines, strategyOpenings } from './strategyLens';

const LINK = 'text-teal-700 hover:underline';

export function StrategyLensView({
  plan,
  findings,
  currentYear,
  todayDollars,
}: {
  /** The plan shown (the open plan, or a scenario worked out from it). */
  plan: Plan;
  /** The open plan's findings. */
  findings: Finding[];
  currentYear: number;
  /** Amounts in the current year's dollars rather than each year's own. */
  todayDollars: boolean;
}) {
  const core = useCore();
  const lens: StrategyLens | null = useMemo(() => {
    try {
      return buildStrategyLens(core, plan, currentYear, todayDollars ? currentYear : undefined);
    } catch (e) {
      logError('ZazEraz.strategyLens', e);
      return null;
    }
  }, [core, plan, currentYear, todayDollars]);
  const texts = useMemo(() => {
    try {
      return {
        phases: new Map(lifePhaseLabels(core).map((l) => [l.kind, l])),
        codes: strategyFindingCodes(core),
        policy: spendingPolicyName(plan.retirement.spendingPolicy.kind),
        order: describeWithdrawalStrategy(core, plan.retirement.withdrawalStrategy),
        roth: rothRoomFacts(core, plan, plan.retirement.rothConversion).planLabel,
        hash: (plan.whatIfs ?? []).length > 0 ? whatIfPlanHash(core, plan) : '',
      };
    } catch (e) {
      logError('ZazEraz.strategyTexts', e);
      return null;
    }
  }, [core, plan]);

  if (!lens || !texts || lens.phases.length === 0)
    return (
      <p className="py-8 text-center text-sm text-slate-600" data-testid="zazeraz-strategy-empty">
        This plan has no projected years to read a strategy from yet.
      </p>
    );

  const phaseLabel = (kind: LifePhaseKind) => texts.phases.get(kind)?.label ?? kind;
  const floor = lens.floor as GuaranteedCoverage | null;
  const breached = lens.phases.filter((p) => p.anyFloorBreach).map((p) => phaseLabel(p.kind).toLowerCase());
  const short = lens.phases.filter((p) => p.anyShortfall).map((p) => phaseLabel(p.kind).toLowerCase());
  const t = lens.taxCharacter;
  const share = (cls: string) => drawShare(t.drawByClass[cls] ?? 0, t.drawTotal);
  const saved = savedWhatIfLines(plan.whatIfs ?? [], texts.hash);
  const openings = strategyOpenings(findings, texts.codes);

  return (
    <div className="space-y-4 text-sm text-slate-700" data-testid="zazeraz-strategy">
      <section className="rounded-lg border border-slate-200 bg-white p-3">
        <h2
          className="m-0 mb-2 text-base font-semibold"
          title="What the money is made of in each stretch of your retirement."
        >
          The whole plan, by phase
        </h2>
        <table className="w-full text-left tabular-nums" data-testid="zazeraz-strategy-phases">
          <thead className="text-xs text-slate-500">
            <tr>
              <th className="py-1 font-medium">Phase</th>
              <th className="py-1 font-medium">Years</th>
              <th className="py-1 text-right font-medium">Guaranteed</th>
              <th className="py-1 text-right font-medium">From portfolio</th>
              <th className="py-1 text-right font-medium">Needed</th>
              <th className="py-1 text-right font-medium">Essentials covered</th>
            </tr>
          </thead>
          <tbody>
            {lens.phases.map((p) => (
              <tr key={`${p.kind}-${p.fromYear}`} className="border-t border-slate-100 align-top">
                <td className="py-1">
                  <div className="font-medium">{phaseLabel(p.kind)}</div>
                  <div className="text-xs text-slate-500">{texts.phases.get(p.kind)?.description}</div>
                </td>
                <td className="py-1">{phaseYears(p.fromYear, p.toYear)}</td>
                <td className="py-1 text-right">{formatCurrency(p.guaranteedAnnual)}</td>
                <td className="py-1 text-right">{formatCurrency(p.withdrawalAnnual)}</td>
                <td className="py-1 text-right">{formatCurrency(p.needAnnual)}</td>
                <td className="py-1 text-right">
                  {p.essentialsCoverage === null ? 'not yet spending' : formatWholePercent(p.essentialsCoverage)}
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </section>

      <section className="space-y-1 rounded-lg border border-slate-200 bg-white p-3">
        <h2
          className="m-0 text-base font-semibold"
          title="How much of the spending you cannot skip is covered by income that does not depend on markets."
        >
          Essential spending
        </h2>
        {floor && (
          <p className="m-0">
            Income that does not depend on markets covers {formatWholePercent(floor.headlineCoverage)} of essential
            spending in {floor.headlineYear}
            {floor.lateLifeCoverage !== null && floor.lateLifeYear !== null
              ? `, and ${formatWholePercent(floor.lateLifeCoverage)} by ${floor.lateLifeYear}`
              : ''}
            .{' '}
            <Link to="/lifetime-income" className={LINK}>
              Lifetime Income
            </Link>
          </p>
        )}
        {breached.length > 0 && (
          <p className="m-0 text-red-700">
            Essential spending goes unfunded in at least one year of: {breached.join(', ')}.
          </p>
        )}
        {short.length > 0 && (
          <p className="m-0 text-red-700">An account runs dry in at least one year of: {short.join(', ')}.</p>
        )}
      </section>

      {lens.survivor && (
        <Collapsing
          id="strategy-lens-survivor"
          title={`If one of you dies — survivor keeps ${formatWholePercent(
            Math.min(lens.survivor.ifPrimaryDies, lens.survivor.ifSpouseDies),
          )} at the thinnest point`}
        >
          <p className="m-0">
            At the thinnest point, {lens.survivor.thinnestYear}, the survivor keeps{' '}
            {formatWholePercent(lens.survivor.ifPrimaryDies)} of the household’s income if the first person dies, and{' '}
            {formatWholePercent(lens.survivor.ifSpouseDies)} if the second does.{' '}
            <Link to="/survivor-protection" className={LINK}>
              Survivor Protection
            </Link>
          </p>
        </Collapsing>
      )}

      <Collapsing
        id="strategy-lens-tax"
        title={`How the money is taxed — ${share('ordinary-deferred')} of the draw was tax-deferred`}
      >
        <p className="m-0">
          Of everything drawn from the portfolio, {share('taxable')} came from taxable accounts,{' '}
          {share('ordinary-deferred')} from tax-deferred, and {share('roth')} from Roth.
          {t.converted > 0 ? ` Conversions moved ${formatCurrency(t.converted)} to Roth along the way.` : ''}
        </p>
        {t.firstIrmaaYear !== null && t.irmaaTotal > 0 && (
          <p className="m-0">
            A Medicare surcharge first applies in {t.firstIrmaaYear}, costing {formatCurrency(t.irmaaTotal)} across the
            plan.{' '}
            <Link to="/medical" className={LINK}>
              Medical
            </Link>
          </p>
        )}
        {t.acaCreditTotal > 0 && (
          <p className="m-0">
            Premium tax credits before Medicare are worth {formatCurrency(t.acaCreditTotal)} over the plan.{' '}
            <Link to="/medical" className={LINK}>
              Medical
            </Link>
          </p>
        )}
      </Collapsing>

      <Collapsing id="strategy-lens-levers" title={`What produced these figures — ${texts.policy}`}>
        <p className="m-0">
          Spending policy: {texts.policy}.{' '}
          <Link to="/withdrawal-strategy" className={LINK}>
            Withdrawal Strategy
          </Link>
        </p>
        <p className="m-0">
          Withdrawal order: {texts.order}.{' '}
          <Link to="/withdrawal-strategy" className={LINK}>
            Withdrawal Strategy
          </Link>
        </p>
        <p className="m-0">
          Roth conversions: {texts.roth}.{' '}
          <Link to="/roth-conversion" className={LINK}>
            Roth conversion
          </Link>
        </p>
        <p className="m-0">
          Social Security claim ages are set per person.{' '}
          <Link to="/income" className={LINK}>
            Income streams
          </Link>
        </p>
      </Collapsing>

      {saved.lines.length > 0 && (
        <Collapsing
          id="strategy-lens-saved"
          title={`Since these were saved — ${
            saved.changed === 0 ? 'all still match this plan' : `${saved.changed} measured against an older plan`
          }`}
        >
          <ul className="m-0 list-none space-y-0.5 p-0" data-testid="zazeraz-strategy-saved">
            {saved.lines.map((line) => (
              <li key={line.id}>{line.text}</li>
            ))}
          </ul>
          <Link to="/but-what-if" className={LINK} title="But What If re-answers each one and shows what moved.">
            But What If
          </Link>
        </Collapsing>
      )}

      {openings.length > 0 && (
        <Collapsing
          id="strategy-lens-next"
          title={`What to look at next — ${openings.length === 1 ? 'one open question' : `${openings.length} open questions`}`}
        >
          <ul className="m-0 list-none space-y-0.5 p-0">
            {openings.map((f, i) => (
              <li key={`${f.code}-${i}`}>
                {f.title} <OpeningLink location={f.location} />
              </li>
            ))}
          </ul>
          <Link
            to="/plan-health"
            className={LINK}
            title="Plan Health is where every finding lives, with what to do about it."
          >
            Plan Health
          </Link>
        </Collapsing>
      )}
    </div>
  );
}

function OpeningLink({ location }: { location: string | undefined }) {
  const core = useCore();
  const place = useMemo(() => {
    try {
      return findingLocationRoute(core, location);
    } catch {
      return null;
    }
  }, [core, location]);
  if (!place?.href || !place.label) return null;
  return (
    <Link to={place.href} className={LINK}>
      {place.label}
    </Link>
  );
}

// A section that starts collapsed and keeps its state with the plan's collapsed sections.
function Collapsing({ id, title, children }: { id: string; title: string; children: ReactNode }) {
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const options = { defaultCollapsed: true };
  return (
    <SectionPanel
      title={title}
      collapsed={isCollapsed(id, options)}
      onToggleCollapse={() => toggleSection(id, options)}
    >
      <div className="space-y-1 text-sm text-slate-700" data-testid={id}>
        {children}
      </div>
    </SectionPanel>
  );
}

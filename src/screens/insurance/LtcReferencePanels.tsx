// The sourced, dated care facts that are the same for every household: what care costs
// nationally, how likely care is and for how long, what Medicare does not pay, and
// where these figures stop. They are read from the core's built-in tables and never
// enter the projection.
import { useMemo, type ReactNode } from 'react';
import { LearnMore, SectionPanel, useCollapsedSections } from '../../components';
import { careReferenceTables } from '../../core/care';
import { useCore } from '../../state/core';
import { formatDisplayDate } from '../../app/dates';
import { formatCurrency } from '../results/format';

const pctWhole = (v: number) => `${Math.round(v * 100)}%`;

function SourceLink({ href, children }: { href: string; children: ReactNode }) {
  return (
    <a href={href} target="_blank" rel="noopener noreferrer" className="text-blue-700 underline">
      {children}
    </a>
  );
}

/** A reference panel closed by default under its collapse key. */
function ReferencePanel(p: {
  title: string;
  collapseKey: string;
  training: string;
  help: ReactNode;
  children: ReactNode;
}) {
  const { isCollapsed, toggleSection } = useCollapsedSections();
  return (
    <div data-training-id={p.training} data-testid={p.collapseKey}>
      <SectionPanel
        title={p.title}
        help={p.help}
        collapsed={isCollapsed(p.collapseKey, { defaultCollapsed: true })}
        onToggleCollapse={() => toggleSection(p.collapseKey, { defaultCollapsed: true })}
      >
        {p.children}
      </SectionPanel>
    </div>
  );
}

export function LtcReferencePanels() {
  const core = useCore();
  const t = useMemo(() => careReferenceTables(core), [core]);
  const survey = t.COST_OF_CARE_SURVEY;
  const spread = t.STATE_CARE_COST_RANGE;
  const risk = t.LTC_RISK_SOURCE;
  const medicare = t.MEDICARE_LTC_FACTS;
  return (
    <div className="space-y-3">
      <ReferencePanel
        title="What care actually costs"
        collapseKey="ltc-costs"
        training="training-ltc-costs"
        help={
          <LearnMore title="Where these figures come from, and what they aren't">
            <p>
              These are national medians from {survey.name}. A national median says little on its own: the same room
              costs several times as much in one state as in another, which is why the spread beneath the table matters
              more than the table.
            </p>
            <p>
              The state figures come from the survey&apos;s {spread.surveyYear} tables, a different year from the
              national medians, so the two are never mixed in one figure. A median is the middle quote, not an average:
              half the places surveyed charge more.
            </p>
            <p>
              Annual figures use the survey&apos;s own basis — 44 hours a week for care at home — and adult day care has
              no annual figure, because the survey publishes only a daily rate. Care a family gives unpaid is not in any
              of it. Nothing here is a quote, and none of these figures enter the projection.
            </p>
          </LearnMore>
        }
      >
        <table className="w-full text-sm">
          <thead>
            <tr className="text-left text-xs text-slate-500">
              <th className="py-1 pr-3 font-medium">Setting</th>
              <th className="py-1 pr-3 font-medium">As published</th>
              <th className="py-1 pr-3 font-medium">Per year</th>
              <th className="py-1 font-medium">vs. last year</th>
            </tr>
          </thead>
          <tbody>
            {t.CARE_COST_SETTINGS.map((s) => (
              <tr key={s.key} className="border-t border-slate-100 align-top">
                <td className="py-1.5 pr-3 text-slate-800">{s.label}</td>
                <td className="py-1.5 pr-3 tabular-nums">{s.quotedRate}</td>
                <td className="py-1.5 pr-3">
                  <div className="tabular-nums">{s.annual === null ? '—' : formatCurrency(s.annual)}</div>
                  <div className="text-xs text-slate-500">
                    {s.annual === null ? 'the survey publishes no annual figure' : s.annualBasis}
                  </div>
                </td>
                <td className="py-1.5 tabular-nums">{s.yoyChange}</td>
              </tr>
            ))}
          </tbody>
        </table>
        <p className="m-0 mt-3 rounded bg-amber-50 p-2 text-sm text-amber-900">
          Where you live matters more than anything else here. {spread.measure}: {formatCurrency(spread.lowest.annual)}{' '}
          in {spread.lowest.state} to {formatCurrency(spread.highest.annual)} in {spread.highest.state} (
          {spread.surveyYear} tables).
        </p>
        <p className="m-0 mt-2 text-xs text-slate-600">
          Source: {survey.name}, {survey.surveyPeriod} — <SourceLink href={survey.url}>{survey.url}</SourceLink>.
          Retrieved {formatDisplayDate(survey.retrievedDate)}.
        </p>
      </ReferencePanel>

      <ReferencePanel
        title="How likely is it, and for how long?"
        collapseKey="ltc-likelihood"
        training="training-ltc-risk"
        help={
          <LearnMore title="Why both halves of this matter">
            <p>
              Most people who reach 65 will need some help with daily living, and most of them will not need it for
              long. A plan is not broken by the likely case but by the tail: the minority who need paid care for years.
            </p>
            <p>
              The split by sex changes the answer for a couple — women are more likely to need care and to need it
              longer, often after caring for a husband. The figures are the federal government&apos;s own estimate,
              dated below, not a projection for this household.
            </p>
          </LearnMore>
        }
      >
        <div className="grid gap-2 sm:grid-cols-4">
          {(
            [
              [pctWhole(risk.developSevereNeeds), 'develop severe care needs after 65', 'bg-slate-50'],
              [pctWhole(risk.receivePaidCare), 'ever receive paid care', 'bg-slate-50'],
              [`${risk.avgYearsPaidCare} yrs`, 'average paid care, across everyone', 'bg-green-50'],
              [pctWhole(risk.overTwoYearsPaidCare), 'need MORE than two years of paid care', 'bg-amber-50'],
            ] as const
          ).map(([figure, caption, tone]) => (
            <div key={caption} className={`rounded-lg border border-slate-200 p-3 ${tone}`}>
              <div className="text-2xl font-semibold tabular-nums text-slate-900">{figure}</div>
              <div className="text-xs text-slate-600">{caption}</div>
            </div>
          ))}
        </div>
        <p className="m-0 mt-3 text-sm text-slate-700">
          Care is likely; a long stretch of it is not — and the {pctWhole(risk.overTwoYearsPaidCare)} tail is what
          reshapes a plan.
        </p>
        <table className="mt-3 w-full max-w-lg text-sm" aria-label="The difference between spouses">
          <caption className="mb-1 text-left text-xs font-semibold text-slate-700">
            The difference between spouses
          </caption>
          <thead>
            <tr className="text-left text-xs text-slate-500">
              <th className="py-1 pr-3 font-medium" />
              <th className="py-1 pr-3 font-medium">Women</th>
              <th className="py-1 font-medium">Men</th>
            </tr>
          </thead>
          <tbody>
            {(
              [
                ['Develop severe care needs', risk.developSevereNeedsWomen, risk.developSevereNeedsMen],
                ['Receive paid care', risk.receivePaidCareWomen, risk.receivePaidCareMen],
                ['Long-term nursing home care', risk.longTermNursingHomeWomen, risk.longTermNursingHomeMen],
              ] as const
            ).map(([row, women, men]) => (
              <tr key={row} className="border-t border-slate-100">
                <th className="py-1 pr-3 text-left font-normal text-slate-700">{row}</th>
                <td className="py-1 pr-3 tabular-nums">{pctWhole(women)}</td>
                <td className="py-1 tabular-nums">{pctWhole(men)}</td>
              </tr>
            ))}
          </tbody>
        </table>
        <p className="m-0 mt-2 text-xs text-slate-600">
          Source: {risk.publisher}, “<SourceLink href={risk.url}>{risk.title}</SourceLink>”, published{' '}
          {formatDisplayDate(risk.published)}, from the {risk.data}. Retrieved {formatDisplayDate(risk.retrievedDate)}.
        </p>
      </ReferencePanel>

      <ReferencePanel
        title="Medicare does not pay for this"
        collapseKey="ltc-medicare-gap"
        training="training-ltc-medicare"
        help={
          <LearnMore title="The gap people find out about too late">
            <p>
              Medicare pays for a short, skilled recovery after a hospital stay, not for help with bathing, dressing or
              eating over months and years. Medicaid does pay for that care, but only once savings are spent down to the
              state&apos;s limits.
            </p>
            <p>
              Vel models that Medicaid floor when it is switched on for a care scenario. It does not model the five-year
              look-back, asset-protection trusts or estate recovery.
            </p>
          </LearnMore>
        }
      >
        <div className="rounded-lg border border-red-200 bg-red-50 p-3 text-sm text-red-900">
          <div className="font-semibold">“{medicare.headline}”</div>
          <p className="m-0 mt-1">
            Custodial care — help with the activities of daily living — is not covered at home, in assisted living or in
            a nursing home, and Medicare Supplement (Medigap) policies do not cover it either.
          </p>
        </div>
        <p className="m-0 mt-3 text-sm text-slate-700">
          Skilled nursing facility care is covered, narrowly: it requires {medicare.qualifyingStay}, then Part A pays
          for at most {medicare.maxDaysPerBenefitPeriod} days per benefit period — {medicare.days1to20} for days 1–20,{' '}
          {medicare.days21to100} for days 21–100, and from day {medicare.maxDaysPerBenefitPeriod + 1} onward{' '}
          {medicare.day101on}.
        </p>
        <p className="m-0 mt-2 text-xs text-slate-600">
          Source: Medicare.gov,{' '}
          {medicare.urls.map((u, i) => (
            <span key={u}>
              {i > 0 && ' and '}
              <SourceLink href={u}>{u}</SourceLink>
            </span>
          ))}
          . Retrieved {formatDisplayDate(medicare.retrievedDate)}. The day rates and the Part A deductible change every
          year.
        </p>
      </ReferencePanel>

      <ReferencePanel
        title="Where these figures do and don't reach"
        collapseKey="ltc-scope-note"
        training="training-ltc-not-yet"
        help={
          <LearnMore title="The limits of these figures">
            <p>
              Costs differ by region and by the kind of care far more than a national figure shows, and how long care
              lasts matters more to a plan than the rate it is charged at. Care a spouse gives without pay is not
              modelled anywhere in Vel.
            </p>
          </LearnMore>
        }
      >
        <p className="m-0 text-sm text-slate-700">
          Everything above is the same for everyone — it does not read your plan. The funding comparison below does: it
          runs your own plan against a chosen care event under four ways of paying for it.
        </p>
        <p className="m-0 mt-2 text-sm text-slate-700">
          To model care in the ordinary projection — its cost, how long it lasts, an insurance benefit, a lifetime cap
          and a benefit inflation rider — use{' '}
          <a href="#pa-ltc-scenarios" className="text-blue-700 underline">
            Long-term care scenarios
          </a>
          .
        </p>
      </ReferencePanel>
    </div>
  );
}

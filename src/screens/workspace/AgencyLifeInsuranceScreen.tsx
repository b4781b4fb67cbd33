// Term against permanent life cover for the open household: the same face amount on
// both sides, the term premium estimated until a quote is typed over it, and the plan
// projected once with each policy to read, age by age, what the household would hold
// if death came then. Nothing here is saved to the plan.
import { useMemo, useState } from 'react';
import { Link } from 'react-router';
import { logError } from '../../app/diagnostics';
import { LearnMore, NumericInput } from '../../components';
import { estimateTermLifePremium } from '../../core/insurance';
import { currentRefDataFingerprint } from '../../core/refdata';
import { termPermanentTradeOff, type TermPermanentTradeOff } from '../../core/workspace';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { wholeDollars } from '../results/format';
import { AgencyProductWorkroomHeader } from './AgencyProductWorkroomHeader';
import {
  compareBlocked,
  resultCards,
  signedWhole,
  startingFaceAmount,
  TERM_LENGTHS,
  termAnnual,
  termEndYear,
  termPremium,
  termPremiumNote,
  type TermLength,
} from './termPermanent';
import { useOpenHousehold } from './useOpenHousehold';

type Insured = 'primary' | 'spouse';

interface Ran {
  result: TermPermanentTradeOff | null;
  estimateBased: boolean;
  face: number;
}

const FIELD = 'flex flex-col gap-1 text-sm';
const INPUT = 'rounded-md border border-slate-300 px-2 py-1.5 text-sm';

function ResultPanel({ ran }: { ran: Ran }) {
  const t = ran.result;
  return (
    <section
      aria-label="What each policy is worth, and when"
      className="space-y-4 rounded-lg border border-slate-200 bg-white p-5"
      data-testid="term-permanent-result"
    >
      <h2 className="m-0 flex items-center gap-2 text-base font-semibold text-slate-900">
        What each policy is worth, and when
        <LearnMore title="Reading the window">
          <p className="m-0">
            Each row asks what the household would hold if the insured died at that age: the portfolio that year plus
            whatever the policy pays, in today&apos;s dollars. Term is ahead while it is in force, because both policies
            pay the same face and the term buyer keeps the premium difference invested. Once the term ends it pays
            nothing, and permanent leads until the invested difference grows past the face amount on its own.
          </p>
        </LearnMore>
      </h2>
      {ran.estimateBased ? (
        <div className="rounded-md border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900" role="status">
          <strong className="block">Estimate-based</strong>
          The term premium is the app&apos;s illustrative figure, not a quote. Replace it before showing this to anyone.
        </div>
      ) : (
        <div className="rounded-md border border-emerald-300 bg-emerald-50 p-3 text-sm text-emerald-900" role="status">
          <strong className="block">Quote-based</strong>
          Both premiums were entered from quotes.
        </div>
      )}
      {!t ? (
        <p className="m-0 text-sm text-slate-600">
          The projection has no year in which the insured has an age, so there is nothing to compare. Check the
          person&apos;s date of birth.
        </p>
      ) : (
        <>
          <div className="grid gap-3 md:grid-cols-3">
            {resultCards(t, ran.face).map((c) => (
              <div key={c.key} className="rounded-md border border-slate-200 p-3" data-testid={`term-card-${c.key}`}>
                <p className="m-0 text-lg font-semibold text-slate-900">{c.figure}</p>
                <p className="m-0 text-sm font-semibold text-slate-700">{c.heading}</p>
                <p className="m-0 mt-1 text-xs text-slate-600">{c.body}</p>
              </div>
            ))}
          </div>
          {t.peak && (
            <p className="m-0 text-sm text-slate-700" data-testid="term-peak">
              Most permanent is ever ahead: {wholeDollars(t.peak.amount)} at age {t.peak.age}. That is what the extra
              premium buys, and it buys it only if death lands in that window.
            </p>
          )}
          <div className="overflow-x-auto">
            <table className="w-full border-collapse text-sm" data-testid="term-payout-table">
              <thead>
                <tr className="border-b border-slate-200 text-left text-xs text-slate-500">
                  <th className="py-1.5 pr-3 font-semibold">Death at age</th>
                  <th className="py-1.5 pr-3 text-right font-semibold">Term: portfolio</th>
                  <th className="py-1.5 pr-3 text-right font-semibold">Term: benefit</th>
                  <th className="py-1.5 pr-3 text-right font-semibold">Term: total</th>
                  <th className="py-1.5 pr-3 text-right font-semibold">Permanent: total</th>
                  <th className="py-1.5 text-right font-semibold">Difference</th>
                </tr>
              </thead>
              <tbody>
                {t.payoutRows.map((r) => (
                  <tr key={r.year} className="border-b border-slate-100">
                    <td className="py-1.5 pr-3">
                      {r.age} ({r.year}){r.lastYear ? ' — plan’s last year' : ''}
                    </td>
                    <td className="py-1.5 pr-3 text-right tabular-nums">{wholeDollars(r.termPortfolio)}</td>
                    <td className="py-1.5 pr-3 text-right tabular-nums">
                      {r.termBenefit === 0 ? 'lapsed' : wholeDollars(r.termBenefit)}
                    </td>
                    <td className="py-1.5 pr-3 text-right tabular-nums">{wholeDollars(r.termTotal)}</td>
                    <td className="py-1.5 pr-3 text-right tabular-nums">{wholeDollars(r.permanentTotal)}</td>
                    <td className="py-1.5 text-right tabular-nums">{signedWhole(r.difference)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
          <p className="m-0 text-xs text-slate-500">
            Today’s dollars. Difference is permanent minus term, so a positive figure means permanent is ahead at that
            age. Premiums across the projection: {wholeDollars(t.termPremiumsTotal)} term versus{' '}
            {wholeDollars(t.permanentPremiumsTotal)} permanent.
          </p>
        </>
      )}
      <div className="rounded-md bg-slate-50 p-3 text-sm text-slate-700">
        <h3 className="m-0 mb-1 text-sm font-semibold text-slate-900">What this comparison can’t tell you</h3>
        <ul className="m-0 list-disc space-y-1 pl-5">
          <li>
            Insurability: both sides assume the insured can buy the policy at the premium entered. Health, underwriting
            class and a later conversion or renewal are not modelled.
          </li>
          <li>
            Dividends and other non-guaranteed elements of a permanent policy, and any cash value it builds, are left
            out: only the premium and the death benefit are counted.
          </li>
          <li>
            Estate tax: both policies are owned by the insured and held in no trust, so the benefit counts in the
            insured&apos;s estate in either arm.
          </li>
          <li>
            Lapse: a policy that lapses or is surrendered before death pays nothing. To weigh keeping a policy against
            surrendering it, see <Link to="/insurance-surrender">Keep or surrender</Link>.
          </li>
        </ul>
      </div>
    </section>
  );
}

export default function AgencyLifeInsuranceScreen() {
  const core = useCore();
  const { plan } = usePlanStore();
  const household = useOpenHousehold();
  const [insured, setInsured] = useState<Insured>('primary');
  const [face, setFace] = useState<number>(() => startingFaceAmount(plan));
  const [years, setYears] = useState<TermLength>(20);
  const [enteredTerm, setEnteredTerm] = useState<number | null>(null);
  const [permanent, setPermanent] = useState<number>(0);
  const [ran, setRan] = useState<Ran | null>(null);
  const [problem, setProblem] = useState<string | null>(null);

  const person = plan.individuals[insured === 'primary' ? 0 : 1] ?? null;
  const insuredAge = useMemo(() => {
    if (!person) return null;
    const born = core.call<number | null>('yearOfDate', { date: person.dateOfBirth });
    return born === null ? null : currentYear - born;
  }, [core, person]);
  const monthly = useMemo(() => {
    if (insuredAge === null || !(face > 0)) return null;
    try {
      return estimateTermLifePremium(core, { age: insuredAge, faceAmount: face, termYears: years, sex: person?.sex });
    } catch (e) {
      logError('agencyLifeInsurance.estimate', e);
      return null;
    }
  }, [core, insuredAge, face, years, person]);
  const premium = termPremium(enteredTerm, insuredAge, monthly);
  const termSide = termAnnual(premium);
  const blocked = compareBlocked(face, termSide, permanent);

  const header = (
    <AgencyProductWorkroomHeader
      eyebrow="Plan / Life insurance"
      heading="Term vs Permanent"
      question="Compare term and permanent coverage for the same survivor need."
      summary="Start with the survivor need, compare policies at the same death benefit, replace illustrative premiums with carrier quotes, then test the chosen coverage on the plan timeline."
      scenarioLabel={household.clientDir ? 'Add coverage scenario' : undefined}
    />
  );
  if (!household.clientDir)
    return (
      <div className="space-y-4" data-testid="agency-life-insurance">
        {header}
        <section aria-label="Before you compare" className="rounded-lg border border-slate-200 bg-white p-5">
          <p className="m-0 text-xs font-bold uppercase tracking-[0.08em] text-slate-500">Before you compare</p>
          <h2 className="m-0 text-lg font-semibold text-slate-900">Choose a household</h2>
          <p className="m-0 mb-3 text-sm text-slate-600">
            Open the household whose survivor need and available premium you want to compare.
          </p>
          <Link to="/agency-catalog" className="take2-primary-command inline-flex">
            Choose household
          </Link>
        </section>
      </div>
    );

  const personLabel = (i: number, fallback: string) => plan.individuals[i]?.name.trim() || fallback;
  const compare = () => {
    setProblem(null);
    try {
      const refData = currentRefDataFingerprint();
      const result = termPermanentTradeOff(core, plan, {
        insured,
        faceAmount: face,
        termYears: years,
        termAnnualPremium: termSide,
        permanentAnnualPremium: permanent,
        currentYear,
        ...(refData ? { refData } : {}),
      });
      setRan({ result, estimateBased: premium.kind !== 'entered', face });
    } catch (e) {
      logError('agencyLifeInsurance.compare', e);
      setRan(null);
      setProblem('The comparison could not be projected with this plan. Check the plan for errors and try again.');
    }
  };

  return (
    <div className="space-y-4" data-testid="agency-life-insurance">
      {header}
      <section aria-label="The two policies" className="space-y-4 rounded-lg border border-slate-200 bg-white p-5">
        <h2 className="m-0 flex items-center gap-2 text-base font-semibold text-slate-900">
          The two policies
          <LearnMore title="Entering the comparison">
            <p className="m-0">
              Both policies carry the same face amount, so the comparison is about premiums and timing, not about how
              much cover to buy. Only the term premium can be estimated here, from published illustrative rates; the
              permanent premium has to come from a carrier&apos;s illustration. Nothing entered here is saved to the
              plan.
            </p>
          </LearnMore>
        </h2>
        <div className="grid gap-4 md:grid-cols-2">
          <label className={FIELD}>
            <span className="font-medium text-slate-700">Whose life</span>
            <select
              className={INPUT}
              value={insured}
              onChange={(e) => {
                setInsured(e.target.value as Insured);
                setRan(null);
              }}
            >
              <option value="primary">{personLabel(0, 'Primary')}</option>
              {plan.individuals.length > 1 && <option value="spouse">{personLabel(1, 'Spouse')}</option>}
            </select>
          </label>
          <label className={FIELD}>
            <span className="font-medium text-slate-700">Face amount (both policies)</span>
            <NumericInput
              className={INPUT}
              value={face}
              min={0}
              onChange={(v) => {
                setFace(v ?? 0);
                setRan(null);
              }}
            />
          </label>
          <label className={FIELD}>
            <span className="font-medium text-slate-700">Term length</span>
            <select
              className={INPUT}
              value={years}
              onChange={(e) => {
                setYears(Number(e.target.value) as TermLength);
                setRan(null);
              }}
            >
              {TERM_LENGTHS.map((n) => (
                <option key={n} value={n}>
                  {n} years — coverage ends {termEndYear(currentYear, n)}
                </option>
              ))}
            </select>
          </label>
          <label className={FIELD}>
            <span className="font-medium text-slate-700">Term annual premium</span>
            <NumericInput
              className={INPUT}
              value={enteredTerm ?? (termSide > 0 ? termSide : null)}
              min={0}
              onChange={(v) => {
                setEnteredTerm(v !== null && v > 0 ? v : null);
                setRan(null);
              }}
            />
            <span className="text-xs text-slate-500" data-testid="term-premium-note">
              {termPremiumNote(premium)}
            </span>
          </label>
          <label className={FIELD}>
            <span className="font-medium text-slate-700">Permanent annual premium</span>
            <NumericInput
              className={INPUT}
              value={permanent}
              min={0}
              onChange={(v) => {
                setPermanent(v ?? 0);
                setRan(null);
              }}
            />
            <span className="text-xs text-slate-500">
              From the illustration. There is no estimate for this — see Help.
            </span>
          </label>
        </div>
        <div className="flex flex-wrap items-center gap-3">
          <button type="button" className="take2-primary-command" disabled={blocked !== null} onClick={compare}>
            Compare the two policies
          </button>
          {blocked && <span className="text-sm text-slate-500">{blocked}</span>}
          {problem && (
            <p role="alert" className="m-0 text-sm text-red-700">
              {problem}
            </p>
          )}
        </div>
      </section>
      {ran && <ResultPanel ran={ran} />}
    </div>
  );
}

// The Tax Data Report: every federal, Medicare, Social Security and state figure the
// engine is using for the open plan, with the publications to check next year's values
// against, laid out for paper. It is drawn only in print (see styles/print.css): the
// Taxes screen mounts it and prints the page.
import type { ReactNode } from 'react';
import { FILING_STATUS_LABELS } from '../components/chart';
import type { Plan } from '../core/generated/plan';
import type { FilingStatusTaxRules, IrmaaTier, RefData, TaxBracket } from '../core/generated/refdata';
import { formatCurrency } from '../screens/results/format';
import { TAX_DATA_SOURCE_DOMAINS, sourcesFor } from './taxDataSources';

const STATUSES = [
  ['Single', 'single'],
  ['MFJ', 'marriedFilingJointly'],
  ['HoH', 'headOfHousehold'],
  ['MFS', 'marriedFilingSeparately'],
] as const;

const MISSING = '—';

const money = (v: number | null | undefined) => (v == null ? MISSING : formatCurrency(v));
const percent = (v: number | null | undefined, decimals: number) =>
  v == null || !Number.isFinite(v) ? MISSING : `${(v * 100).toFixed(decimals)}%`;
const yesNo = (v: boolean | undefined) => (v ? 'Yes' : 'No');
const range = (min: number, max: number | null | undefined) => `${money(min)} – ${max == null ? 'and up' : money(max)}`;

function Heading({ children }: { children: ReactNode }) {
  return <h2 className="mt-4 mb-1 border-b border-slate-400 pb-0.5 text-base font-semibold">{children}</h2>;
}

function SmallHeading({ children }: { children: ReactNode }) {
  return <h3 className="mt-2 mb-0.5 text-sm font-semibold">{children}</h3>;
}

function Source({ text }: { text: string | undefined }) {
  return text ? <p className="m-0 mb-1 text-xs text-slate-600 italic">{text}</p> : null;
}

function KeyValueRow({ label, value }: { label: string; value: ReactNode }) {
  return (
    <div className="flex justify-between gap-4 border-b border-slate-100 py-px text-xs">
      <span>{label}</span>
      <span className="tabular-nums">{value}</span>
    </div>
  );
}

function BracketTable({ title, brackets }: { title: string; brackets: readonly TaxBracket[] | undefined }) {
  return (
    <div className="print-keep-together">
      <SmallHeading>{title}</SmallHeading>
      <table className="w-full max-w-md border border-slate-400 text-xs">
        <thead>
          <tr>
            <th className="border border-slate-400 px-1 text-right">Rate</th>
            <th className="border border-slate-400 px-1 text-left">Income range</th>
          </tr>
        </thead>
        <tbody>
          {(brackets ?? []).map((b) => (
            <tr key={b.min}>
              <td className="border border-slate-300 px-1 text-right tabular-nums">{percent(b.rate, 2)}</td>
              <td className="border border-slate-300 px-1 tabular-nums">{range(b.min, b.max)}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

/** The married-filing-separately range of a tier, when it has one whose top differs from its bottom. */
function mfsRange(t: IrmaaTier): string {
  if (t.mfsMagiMin == null || t.mfsMagiMax === t.mfsMagiMin) return MISSING;
  return range(t.mfsMagiMin, t.mfsMagiMax);
}

function Federal({ refData }: { refData: RefData }) {
  const federal = refData.federal;
  const block = (key: (typeof STATUSES)[number][1]): FilingStatusTaxRules => federal[key];
  const obbba = federal.obbba;
  const itemized = federal.itemizedDeductions;
  return (
    <section>
      <Heading>Federal — tax year {federal.year}</Heading>
      <Source text={federal.source} />
      {STATUSES.map(([short, key]) => (
        <KeyValueRow key={short} label={`Standard deduction — ${short}`} value={money(block(key).standardDeduction)} />
      ))}
      {STATUSES.map(([short, key]) => (
        <KeyValueRow
          key={short}
          label={`Add'l std deduction age 65+ — ${short}`}
          value={money(block(key).additionalStandardDeductionAge65)}
        />
      ))}
      <SmallHeading>OBBBA senior bonus deduction (H.R.1 §70102)</SmallHeading>
      {STATUSES.filter(([short]) => short !== 'MFS').map(([short, key]) => (
        <KeyValueRow
          key={short}
          label={`Bonus per person 65+ — ${short}`}
          value={money(block(key).seniorBonusDeductionAge65)}
        />
      ))}
      <KeyValueRow label="Bonus per person 65+ — MFS" value="None — needs a joint return" />
      <KeyValueRow label="Phase-out start — Single/HoH/MFS MAGI" value={money(obbba?.phaseOutStartSingle)} />
      <KeyValueRow label="Phase-out start — MFJ MAGI" value={money(obbba?.phaseOutStartMFJ)} />
      <KeyValueRow label="Phase-out rate (per $1 excess MAGI)" value={percent(obbba?.phaseOutRate, 1)} />
      <KeyValueRow label="Last applicable tax year" value={obbba ? String(obbba.expiryYear) : MISSING} />
      <SmallHeading>Itemized deductions (Public Law 119-21)</SmallHeading>
      <KeyValueRow label="SALT cap (base year)" value={money(itemized?.saltCapBase)} />
      <KeyValueRow
        label="SALT phase-out MAGI threshold (base year)"
        value={money(itemized?.saltPhaseoutThresholdBase)}
      />
      <KeyValueRow label="SALT phase-out rate" value={percent(itemized?.saltPhaseoutRate, 0)} />
      <KeyValueRow label="SALT floor / post-reversion flat cap" value={money(itemized?.saltFloor)} />
      <KeyValueRow
        label="SALT growth rate (per year, until reversion)"
        value={percent(itemized?.saltGrowthRatePerYear, 1)}
      />
      <KeyValueRow label="SALT reversion year" value={itemized ? String(itemized.saltFloorStartYear) : MISSING} />
      <KeyValueRow label="Charitable floor (% of AGI)" value={percent(itemized?.charitableFloorRate, 2)} />
      <KeyValueRow
        label="Charitable cash-gift ceiling (% of AGI)"
        value={percent(itemized?.charitableCashCeilingRate, 0)}
      />
      <KeyValueRow label="Medical floor (% of AGI)" value={percent(itemized?.medicalFloorRate, 2)} />
      <KeyValueRow label="Mortgage acquisition-debt cap" value={money(itemized?.mortgageInterestDebtCap)} />
      <KeyValueRow label="Mortgage acquisition-debt cap — MFS" value={money(itemized?.mortgageInterestDebtCapMfs)} />
      <KeyValueRow
        label="§68 haircut fraction"
        value={itemized ? `${itemized.pease68ReductionNumerator}/${itemized.pease68ReductionDenominator}` : MISSING}
      />
      {STATUSES.map(([short, key]) => (
        <BracketTable key={short} title={`Ordinary-income brackets — ${short}`} brackets={block(key).brackets} />
      ))}
      {STATUSES.map(([short, key]) => (
        <BracketTable
          key={short}
          title={`Long-term capital gains brackets — ${short}`}
          brackets={federal.longTermCapitalGains[key]}
        />
      ))}
    </section>
  );
}

function Medicare({ refData }: { refData: RefData }) {
  const irmaa = refData.irmaa;
  return (
    <section>
      <Heading>Medicare IRMAA + Part B — tax year {irmaa.year}</Heading>
      <Source text={irmaa.source} />
      <KeyValueRow label="Base Part B premium (monthly)" value={money(irmaa.basePartBPremiumMonthly)} />
      <KeyValueRow label="MAGI lookback (years)" value={irmaa.magiLookbackYears} />
      <KeyValueRow
        label="Part B premium escalation / yr"
        value={percent(irmaa.escalation.partBPremiumRatePerYear, 2)}
      />
      <KeyValueRow
        label="Part D surcharge escalation / yr"
        value={percent(irmaa.escalation.partDSurchargeRatePerYear, 2)}
      />
      <KeyValueRow label="Income threshold escalation / yr" value={percent(irmaa.escalation.thresholdRatePerYear, 2)} />
      <div className="print-keep-together">
        <SmallHeading>IRMAA tiers</SmallHeading>
        <table className="w-full border border-slate-400 text-xs">
          <thead>
            <tr>
              {[
                'Tier',
                'Individual MAGI',
                'Joint MAGI',
                'MFS (lived w/ spouse) MAGI',
                '× Base',
                'Part B / mo',
                'Part D / mo',
              ].map((h) => (
                <th key={h} className="border border-slate-400 px-1 text-left">
                  {h}
                </th>
              ))}
            </tr>
          </thead>
          <tbody className="tabular-nums">
            {irmaa.tiers.map((t) => (
              <tr key={t.tier}>
                <td className="border border-slate-300 px-1">
                  {t.tier}
                  {t.label ? ` — ${t.label}` : ''}
                </td>
                <td className="border border-slate-300 px-1">{range(t.individualMagiMin, t.individualMagiMax)}</td>
                <td className="border border-slate-300 px-1">{range(t.jointMagiMin, t.jointMagiMax)}</td>
                <td className="border border-slate-300 px-1">{mfsRange(t)}</td>
                <td className="border border-slate-300 px-1">{t.partBPremiumMultiplier.toFixed(2)}×</td>
                <td className="border border-slate-300 px-1">{money(t.partBPremiumMonthly)}</td>
                <td className="border border-slate-300 px-1">{money(t.partDSurchargeMonthly)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      <p className="m-0 mt-1 text-xs text-slate-600 italic">
        MFS (lived with spouse) uses the harsher joint-column premium once above its lower threshold — tiers with no MFS
        range shown are skipped entirely for that column (see Reference Data → IRMAA). MFS filers who lived apart from
        their spouse all year use the Individual column.
      </p>
    </section>
  );
}

function SocialSecurity({ plan }: { plan: Plan }) {
  const cola = plan.retirement.socialSecurityCola;
  return (
    <section>
      <Heading>Social Security</Heading>
      <KeyValueRow
        label="SS COLA (constant rate)"
        value={cola.kind === 'constant' ? percent(cola.ratePerYear, 2) : '(per-year schedule — see Settings)'}
      />
      <KeyValueRow
        label="Earnings-test annual limit (under FRA)"
        value={money(plan.retirement.ssaEarningsTestAnnualLimit)}
      />
      <p className="m-0 mt-1 text-xs text-slate-600 italic">
        SSA announces both values each October. Earnings above the limit reduce SS benefits $1 per $2 of excess (1-for-3
        in the year FRA is reached).
      </p>
    </section>
  );
}

function State({ plan, refData }: { plan: Plan; refData: RefData }) {
  const code = plan.taxes.state;
  const rules = refData.states.states[code];
  const exemptions = rules?.retirementExemptions;
  const { county, city } = plan.taxes;
  return (
    <section>
      <Heading>
        State — {rules?.name ?? code} (tax year {refData.states.year})
      </Heading>
      <Source text={refData.states.source} />
      <KeyValueRow label="Has state income tax" value={rules ? yesNo(rules.hasIncomeTax) : MISSING} />
      {rules?.structure && <KeyValueRow label="Structure" value={rules.structure === 'flat' ? 'Flat' : 'Graduated'} />}
      {exemptions && (
        <>
          <KeyValueRow label="Exempts Social Security?" value={yesNo(exemptions.socialSecurity)} />
          <KeyValueRow label="Exempts tax-deferred (IRA/401k)?" value={yesNo(exemptions.taxDeferredQualified)} />
          <KeyValueRow label="Exempts pension income?" value={yesNo(exemptions.pension)} />
        </>
      )}
      {rules?.hasIncomeTax && (
        <>
          <SmallHeading>Standard deductions</SmallHeading>
          {STATUSES.map(([short, key]) => (
            <KeyValueRow key={short} label={short} value={money(rules[key].standardDeduction)} />
          ))}
          {STATUSES.map(([short, key]) => (
            <BracketTable key={short} title={`Brackets — ${short}`} brackets={rules[key].brackets} />
          ))}
        </>
      )}
      {county && <KeyValueRow label={`County flat rate (${county.name})`} value={percent(county.flatRate, 3)} />}
      {city && <KeyValueRow label={`City flat rate (${city.name})`} value={percent(city.flatRate, 3)} />}
    </section>
  );
}

function Sources({ plan }: { plan: Plan }) {
  return (
    <section>
      <Heading>Source URLs</Heading>
      <p className="m-0 text-xs text-slate-600 italic">Where to verify next year&apos;s values.</p>
      {TAX_DATA_SOURCE_DOMAINS.map((domain) => (
        <div key={domain.key} className="print-keep-together mt-2 text-xs">
          <p className="m-0">
            <strong>{domain.label}</strong>
            <span className="text-slate-500">{`  (${domain.publicationHint})`}</span>
          </p>
          {sourcesFor(plan, domain).map((s) => (
            <p key={`${s.label} ${s.url}`} className="m-0 break-all">
              • <strong>{s.label}</strong> — <span className="text-slate-500">{s.url}</span>
            </p>
          ))}
        </div>
      ))}
    </section>
  );
}

/**
 * The report for `plan` over `refData` (the reference data in force with the plan's
 * own overrides applied), dated `today`.
 */
export function TaxDataReport({ plan, refData, today }: { plan: Plan; refData: RefData; today: string }) {
  return (
    <article className="vel-print-report print-report text-black" aria-label="Tax Data Report">
      <header className="mb-2 flex items-baseline justify-between border-b-2 border-slate-700 pb-1">
        <h1 className="m-0 text-lg font-semibold">Tax Data Report</h1>
        <p className="m-0 text-sm">
          {plan.meta.planName} · {today}
        </p>
      </header>
      <p className="m-0 text-xs">
        All tax / IRMAA / SS values the engine is currently using for this plan (
        {FILING_STATUS_LABELS[plan.taxes.filingStatus]}, {plan.taxes.state}). Mark this up against new IRS/CMS/SSA
        publications, then enter the new numbers in Reference Data → Updates.
      </p>
      <Federal refData={refData} />
      <Medicare refData={refData} />
      <SocialSecurity plan={plan} />
      <State plan={plan} refData={refData} />
      <Sources plan={plan} />
    </article>
  );
}

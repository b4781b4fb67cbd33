// The Tax Data Report: every federal, Medicare, Social Security and state figure the
// engine is using for the open plan, with the publications to check next year's values
// against, so an adviser can mark it up when the IRS, CMS and SSA publish new numbers.
// The figures are the reference data in force with the plan's own overrides merged by
// the core; this file only lays them out.
import { Text, View } from '@react-pdf/renderer';
import { FILING_STATUS_LABELS } from '../components/chart';
import type { Plan } from '../core/generated/plan';
import type { FilingStatusTaxRules, IrmaaTier, RefData, TaxBracket } from '../core/generated/refdata';
import { formatCurrency } from '../screens/results/format';
import {
  KeyValueRow,
  ReportDocument,
  ReportPage,
  ReportTable,
  type ReportCell,
  type ReportSetting,
} from './kit/elements';
import { REPORT_COLORS, reportStyles as S } from './kit/styles';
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

export const TAX_DATA_REPORT_TITLE = 'Tax Data Report';

function Heading({ children }: { children: string }) {
  return (
    <Text style={S.h2} minPresenceAhead={40}>
      {children}
    </Text>
  );
}

function SmallHeading({ children }: { children: string }) {
  return (
    <Text style={S.h3} minPresenceAhead={30}>
      {children}
    </Text>
  );
}

function Source({ text }: { text: string | undefined }) {
  return text ? <Text style={[S.italicNote, { marginTop: 0, marginBottom: 3 }]}>{text}</Text> : null;
}

const BRACKET_COLS = [
  { label: 'Rate', flex: 1, align: 'right' },
  { label: 'Income range', flex: 3 },
] as const;

function BracketTable({ title, brackets }: { title: string; brackets: readonly TaxBracket[] | undefined }) {
  const rows: ReportCell[][] = (brackets ?? []).map((b) => [percent(b.rate, 2), range(b.min, b.max)]);
  return (
    <View wrap={false} style={{ width: '60%' }}>
      <SmallHeading>{title}</SmallHeading>
      <ReportTable cols={BRACKET_COLS} rows={rows} bordered />
    </View>
  );
}

/** The married-filing-separately range of a tier, when it has one whose top differs from its bottom. */
export function mfsRange(t: IrmaaTier): string {
  if (t.mfsMagiMin == null || t.mfsMagiMax === t.mfsMagiMin) return MISSING;
  return range(t.mfsMagiMin, t.mfsMagiMax);
}

function Federal({ refData }: { refData: RefData }) {
  const federal = refData.federal;
  const block = (key: (typeof STATUSES)[number][1]): FilingStatusTaxRules => federal[key];
  const obbba = federal.obbba;
  const itemized = federal.itemizedDeductions;
  return (
    <View>
      <Heading>{`Federal — tax year ${federal.year}`}</Heading>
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
    </View>
  );
}

const TIER_COLS = [
  { label: 'Tier', flex: 1.6 },
  { label: 'Individual MAGI', flex: 2.2 },
  { label: 'Joint MAGI', flex: 2.2 },
  { label: 'MFS (lived w/ spouse) MAGI', flex: 2.2 },
  { label: '× Base', flex: 0.8, align: 'right' },
  { label: 'Part B / mo', flex: 1, align: 'right' },
  { label: 'Part D / mo', flex: 1, align: 'right' },
] as const;

function Medicare({ refData }: { refData: RefData }) {
  const irmaa = refData.irmaa;
  const rows: ReportCell[][] = irmaa.tiers.map((t) => [
    `${t.tier}${t.label ? ` — ${t.label}` : ''}`,
    range(t.individualMagiMin, t.individualMagiMax),
    range(t.jointMagiMin, t.jointMagiMax),
    mfsRange(t),
    `${t.partBPremiumMultiplier.toFixed(2)}×`,
    money(t.partBPremiumMonthly),
    money(t.partDSurchargeMonthly),
  ]);
  return (
    <View>
      <Heading>{`Medicare IRMAA + Part B — tax year ${irmaa.year}`}</Heading>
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
      <View wrap={false}>
        <SmallHeading>IRMAA tiers</SmallHeading>
        <ReportTable cols={TIER_COLS} rows={rows} bordered />
      </View>
      <Text style={S.italicNote}>
        MFS (lived with spouse) uses the harsher joint-column premium once above its lower threshold — tiers with no MFS
        range shown are skipped entirely for that column (see Reference Data → IRMAA). MFS filers who lived apart from
        their spouse all year use the Individual column.
      </Text>
    </View>
  );
}

function SocialSecurity({ plan }: { plan: Plan }) {
  const cola = plan.retirement.socialSecurityCola;
  return (
    <View>
      <Heading>Social Security</Heading>
      <KeyValueRow
        label="SS COLA (constant rate)"
        value={cola.kind === 'constant' ? percent(cola.ratePerYear, 2) : '(per-year schedule — see Settings)'}
      />
      <KeyValueRow
        label="Earnings-test annual limit (under FRA)"
        value={money(plan.retirement.ssaEarningsTestAnnualLimit)}
      />
      <Text style={S.italicNote}>
        SSA announces both values each October. Earnings above the limit reduce SS benefits $1 per $2 of excess (1-for-3
        in the year FRA is reached).
      </Text>
    </View>
  );
}

function State({ plan, refData }: { plan: Plan; refData: RefData }) {
  const code = plan.taxes.state;
  const rules = refData.states.states[code];
  const exemptions = rules?.retirementExemptions;
  const { county, city } = plan.taxes;
  return (
    <View>
      <Heading>{`State — ${rules?.name ?? code} (tax year ${refData.states.year})`}</Heading>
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
    </View>
  );
}

function Sources({ plan }: { plan: Plan }) {
  return (
    <View>
      <Heading>Source URLs</Heading>
      <Text style={[S.italicNote, { marginTop: 0 }]}>Where to verify next year&apos;s values.</Text>
      {TAX_DATA_SOURCE_DOMAINS.map((domain) => (
        <View key={domain.key} wrap={false} style={{ marginTop: 6 }}>
          <Text style={{ fontSize: 7.5 }}>
            <Text style={{ fontWeight: 'bold' }}>{domain.label}</Text>
            <Text style={{ fontSize: 6.5, color: REPORT_COLORS.slate500 }}>{`  (${domain.publicationHint})`}</Text>
          </Text>
          {sourcesFor(plan, domain).map((s) => (
            <Text key={`${s.label} ${s.url}`} style={{ fontSize: 7, marginTop: 1 }}>
              {'• '}
              <Text style={{ fontWeight: 'bold' }}>{s.label}</Text>
              {' — '}
              <Text style={{ color: REPORT_COLORS.slate500 }}>{s.url}</Text>
            </Text>
          ))}
        </View>
      ))}
    </View>
  );
}

export interface TaxDataReportInput {
  plan: Plan;
  /** The reference data in force with the plan's own overrides applied. */
  refData: RefData;
  /** The long en-US date printed in the footers. */
  today: string;
  setting?: ReportSetting;
}

export function TaxDataReportPDF({ plan, refData, today, setting }: TaxDataReportInput) {
  return (
    <ReportDocument title={`${plan.meta.planName} — ${TAX_DATA_REPORT_TITLE}`} setting={setting}>
      <ReportPage title={TAX_DATA_REPORT_TITLE} planName={plan.meta.planName} today={today}>
        <Text style={S.smallPara}>
          {`All tax / IRMAA / SS values the engine is currently using for this plan (${FILING_STATUS_LABELS[plan.taxes.filingStatus]}, ${plan.taxes.state}). Mark this up against new IRS/CMS/SSA publications, then enter the new numbers in Reference Data → Updates.`}
        </Text>
        <Federal refData={refData} />
        <Medicare refData={refData} />
        <SocialSecurity plan={plan} />
        <State plan={plan} refData={refData} />
        <Sources plan={plan} />
      </ReportPage>
    </ReportDocument>
  );
}

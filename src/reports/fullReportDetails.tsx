// The full report's plan-detail sections: a printable record of what the plan holds,
// table by table, with the engine's year-by-year totals that belong to each table.
// Every figure is one of the core's (`fullReportFigures`); this file lays them out.
import { Text, View } from '@react-pdf/renderer';
import type { ReactElement } from 'react';
import type {
  FullReportFigures,
  ReportIncomeStreamRow,
  ReportLtcRow,
  ReportMedicalSection,
  ReportPolicyRow,
  ReportTaxesSection,
  ReportTaxRow,
  ReportYearValues,
} from '../core/generated/reports';
import { KeyValueRow, NoneOnFile, ReportTable, pdfMoney, pdfPercent, type ReportColumn } from './kit/elements';
import { REPORT_COLORS as C, reportStyles as S } from './kit/styles';

const compact = (v: number) => pdfMoney(v, true);
const whole = (v: number) => pdfMoney(v);
const right = (label: string, flex = 1): ReportColumn => ({ label, flex, align: 'right' });
const left = (label: string, flex = 1): ReportColumn => ({ label, flex });

/** A year table's row: the year, each column compact, then the total. */
export const yearValueCells = (r: ReportYearValues): string[] => [
  String(r.year),
  ...r.values.map(compact),
  compact(r.total),
];

function CashBody({ figures }: { figures: FullReportFigures }) {
  const cash = figures.cash;
  if (!cash || cash.rows.length === 0) return <NoneOnFile what="cash accounts" />;
  return (
    <ReportTable
      bordered
      cols={[left('Description', 3), right('Balance')]}
      rows={cash.rows.map((r) => [r.description, whole(r.amount)])}
      totalRow={['Total', whole(cash.total)]}
    />
  );
}

function InvestmentsBody({ figures }: { figures: FullReportFigures }) {
  const inv = figures.investments;
  if (!inv || inv.accounts.length === 0) return <NoneOnFile what="investment accounts" />;
  return (
    <View>
      <ReportTable
        bordered
        cols={[left('Description', 2.5), left('Bucket', 1.2), left('Owner', 0.8), right('Balance')]}
        rows={inv.accounts.map((a) => [a.description, a.bucket, a.owner, whole(a.balance)])}
        totalRow={['Total', '', '', whole(inv.total)]}
      />
      <Text style={S.h3}>Year-by-year ending balance per bucket</Text>
      <ReportTable
        cols={[left('Year', 0.8), ...inv.buckets.map((b) => right(b)), right('Total')]}
        rows={inv.years.map(yearValueCells)}
        fontSize={inv.buckets.length > 6 ? 6 : 7}
      />
    </View>
  );
}

export function policyCells(p: ReportPolicyRow): string[] {
  return [
    p.description,
    p.owner,
    p.preTax ? 'Pre-tax' : 'After-tax',
    whole(p.cashValue),
    `${(p.growthRate * 100).toFixed(1)}%`,
    p.premium > 0 ? `${whole(p.premium)} ${p.premiumFrequency}` : '—',
  ];
}

/** Whether each premium reaches the budget: a premium charged to it is real spending. */
export function policyPremiumNote(rows: readonly ReportPolicyRow[]): string {
  const paying = rows.filter((p) => p.premium > 0);
  const charged = paying.filter((p) => p.premiumCharged);
  const parts = ["Cash value counts toward net worth and grows at each policy's rate."];
  if (charged.length === 0) parts.push('Premiums are informational only — they create no budget line or cashflow.');
  else
    for (const p of paying)
      parts.push(
        p.premiumCharged
          ? `${p.description}: the premium is charged to the budget each year it is due.`
          : `${p.description}: the premium is informational only — it creates no budget line or cashflow.`,
      );
  return parts.join(' ');
}

function PoliciesBody({ figures }: { figures: FullReportFigures }) {
  const pol = figures.policies;
  if (!pol || pol.rows.length === 0) return <NoneOnFile what="insurance policies" />;
  return (
    <View>
      <ReportTable
        bordered
        cols={[
          left('Policy', 2),
          left('Owner'),
          left('Money', 0.8),
          right('Cash value'),
          right('Growth', 0.7),
          right('Premium', 1.4),
        ]}
        rows={pol.rows.map(policyCells)}
        totalRow={['Total cash value', '', '', whole(pol.totalCashValue), '', '']}
      />
      <Text style={S.smallPara}>{policyPremiumNote(pol.rows)}</Text>
    </View>
  );
}

function MedicalBody({ medical }: { medical: ReportMedicalSection }) {
  const pre = medical.preMedicare;
  return (
    <View>
      {pre.length > 0 && (
        <View>
          <Text style={S.h3}>{`Pre-Medicare healthcare (${pre[0].year}–${pre[pre.length - 1].year})`}</Text>
          <ReportTable
            cols={[
              left('Year', 0.7),
              right('ACA paid'),
              right('COBRA'),
              right('OOP'),
              right('VA copay'),
              right('Total'),
              right('ACA subsidy'),
            ]}
            rows={pre.map((r) => [
              String(r.year),
              whole(r.acaPremium),
              whole(r.cobraPremium),
              whole(r.outOfPocket),
              whole(r.vaCopay),
              whole(r.total),
              whole(r.acaSubsidy),
            ])}
          />
        </View>
      )}
      <Text style={S.h3}>Medicare premiums per individual</Text>
      {medical.premiumGroups.map((g) => (
        <View key={g.label} wrap={false}>
          <Text style={{ fontSize: 7.5, fontWeight: 'bold', color: C.slate600, marginTop: 3, marginBottom: 2 }}>
            {g.label}
          </Text>
          {g.lines.length === 0 ? (
            <NoneOnFile what="entries" />
          ) : (
            <ReportTable
              bordered
              cols={[left('Description', 2.5), right('Amount'), left('Frequency'), right('Annual')]}
              rows={g.lines.map((l) => [l.description, whole(l.amount), l.frequency, whole(l.annual)])}
            />
          )}
        </View>
      ))}
      {medical.irmaa.length > 0 && (
        <View>
          <Text style={S.h3}>Year-by-year IRMAA tier and per-person premium</Text>
          <ReportTable
            cols={[
              left('Year', 0.7),
              { label: 'Tier', flex: 0.6, align: 'center' },
              right('Part B / mo'),
              right('Part D surch / mo'),
              right('Annual surch'),
              { label: 'Driven by MAGI yr', flex: 1, align: 'center' },
            ]}
            rows={medical.irmaa.map((r) => [
              String(r.year),
              r.tier === null ? '—' : `T${r.tier}`,
              whole(r.partBMonthly),
              whole(r.partDSurchargeMonthly),
              whole(r.surchargeAnnual),
              r.magiYear === null ? '—' : String(r.magiYear),
            ])}
          />
        </View>
      )}
      {medical.va.length > 0 && (
        <View wrap={false}>
          <Text style={S.h3}>VA health care</Text>
          <ReportTable
            bordered
            cols={[
              left('Individual'),
              left('Priority group'),
              right('Annual copay (today $)'),
              left('Medicare deferral', 1.3),
            ]}
            rows={medical.va.map((v) => [v.individual, v.priorityGroup, whole(v.annualCopay), v.deferral])}
          />
          <Text style={S.italicNote}>
            VA-covered individuals are excluded from the ACA member count pre-Medicare; deferred Medicare parts are
            skipped (no premium or IRMAA surcharge for them).
          </Text>
        </View>
      )}
    </View>
  );
}

export function ltcHeadline(l: ReportLtcRow): string {
  return `${l.forIndividual} · start age ${l.startAge} · ${l.durationYears} yr${l.enabled ? '' : ' (disabled)'}`;
}

function LtcBody({ rows }: { rows: readonly ReportLtcRow[] }) {
  if (rows.length === 0) return <NoneOnFile what="LTC scenarios" />;
  return (
    <View>
      {rows.map((l, i) => (
        <View
          key={i}
          wrap={false}
          style={{ borderWidth: 0.5, borderColor: C.slate200, borderRadius: 3, padding: 6, marginBottom: 6 }}
        >
          <Text style={{ fontSize: 8.5, fontWeight: 'bold', color: C.slate800, marginBottom: 3 }}>
            {ltcHeadline(l)}
          </Text>
          <KeyValueRow label="Annual cost (today's $)" value={whole(l.annualCost)} />
          <KeyValueRow label="Cost inflation" value={pdfPercent(l.costInflation)} />
          <KeyValueRow label="Insurance benefit / mo" value={whole(l.monthlyBenefit)} />
          <KeyValueRow
            label="Lifetime max benefit"
            value={l.lifetimeMaxBenefit === null ? 'No cap' : whole(l.lifetimeMaxBenefit)}
          />
        </View>
      ))}
    </View>
  );
}

export function incomeStreamCells(s: ReportIncomeStreamRow): string[] {
  return [
    s.description,
    s.owner,
    s.kind,
    s.taxTreatment,
    s.recurring ? `${whole(s.amount)}/mo` : whole(s.amount),
    String(s.startYear),
    s.stopYear === null ? '—' : String(s.stopYear),
  ];
}

function IncomeBody({ figures }: { figures: FullReportFigures }) {
  const inc = figures.income;
  if (!inc || inc.streams.length === 0) return <NoneOnFile what="income streams" />;
  return (
    <View>
      <ReportTable
        bordered
        cols={[
          left('Description', 2.2),
          left('Owner', 0.8),
          left('Type', 0.9),
          left('Tax', 1.4),
          right('Amount', 1.1),
          right('Start', 0.6),
          right('Stop', 0.6),
        ]}
        rows={inc.streams.map(incomeStreamCells)}
      />
      <Text style={S.h3}>Year-by-year income by category (engine totals)</Text>
      <ReportTable
        cols={[left('Year', 0.8), ...inc.categories.map((c) => right(c)), right('Total')]}
        rows={inc.years.map(yearValueCells)}
        fontSize={6.5}
      />
      <Text style={S.italicNote}>
        Per-stream year-by-year breakdown is not surfaced by the engine; the table aggregates by tax category.
      </Text>
      <Text style={S.h3}>Year-by-year withdrawals & Roth conversions (nominal $)</Text>
      <ReportTable
        cols={[left('Year', 0.8), right('RMD floor'), right('Account withdrawal'), right('Roth conversion')]}
        rows={inc.withdrawals.map((w) => [
          String(w.year),
          compact(w.rmdFloor),
          compact(w.withdrawal),
          compact(w.rothConversion),
        ])}
      />
      <Text style={S.italicNote}>
        RMD floor is the minimum required distribution; account withdrawal is what was actually drained from accounts to
        fund the year (≥ the RMD floor). Roth conversion is the amount moved from tax-deferred to Roth this year.
      </Text>
    </View>
  );
}

/** "Filing status: … · State: …", with the county and city taxes when the plan sets them. */
export function taxFilingLine(t: ReportTaxesSection): string {
  let line = `Filing status: ${t.filingStatus} · State: ${t.state}`;
  if (t.county) line += ` · County: ${t.county.name} (${pdfPercent(t.county.rate)})`;
  if (t.city) line += ` · City: ${t.city.name} (${pdfPercent(t.city.rate)})`;
  return line;
}

export function taxRowCells(r: ReportTaxRow): string[] {
  return [
    String(r.year),
    whole(r.federal),
    whole(r.state),
    whole(r.county),
    whole(r.city),
    whole(r.capitalGains),
    whole(r.depreciationRecapture),
    whole(r.netInvestmentIncome),
    r.irmaaAnnual === 0 ? '—' : whole(r.irmaaAnnual),
    whole(r.total),
  ];
}

function TaxesBody({ taxes }: { taxes: ReportTaxesSection }) {
  return (
    <View>
      <Text style={S.smallPara}>{taxFilingLine(taxes)}</Text>
      <ReportTable
        cols={[
          left('Year', 0.7),
          right('Federal'),
          right('State'),
          right('County', 0.8),
          right('City', 0.8),
          right('LTCG', 0.9),
          right('Dep rec', 0.8),
          right('NIIT', 0.8),
          right('IRMAA/yr', 0.9),
          right('Total'),
        ]}
        rows={taxes.rows.map(taxRowCells)}
        fontSize={6.5}
      />
      {taxes.penaltyYears.length > 0 && (
        <Text style={S.italicNote}>
          {`Total also includes the 10% early-withdrawal penalty in years with pre-59½ withdrawals (${taxes.penaltyYears.join(', ')}).`}
        </Text>
      )}
    </View>
  );
}

/** The body of a plan-detail section this file lays out; undefined for any other id. */
export function detailSectionBody(id: string, figures: FullReportFigures): ReactElement | null | undefined {
  switch (id) {
    case 'cash':
      return <CashBody figures={figures} />;
    case 'investments':
      return <InvestmentsBody figures={figures} />;
    case 'policies':
      return <PoliciesBody figures={figures} />;
    case 'medical':
      return figures.medical ? <MedicalBody medical={figures.medical} /> : null;
    case 'ltc':
      return <LtcBody rows={figures.ltc} />;
    case 'income':
      return <IncomeBody figures={figures} />;
    case 'taxes':
      return figures.taxes ? <TaxesBody taxes={figures.taxes} /> : null;
    default:
      return undefined;
  }
}

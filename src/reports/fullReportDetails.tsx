// The full report's plan-detail sections: a printable record of what the plan holds,
// table by table, with the engine's year-by-year totals that belong to each table.
// Every figure is one of the core's (`fullReportFigures`); this file lays them out.
import { Text, View } from '@react-pdf/renderer';
import type { ReactElement } from 'react';
import { formatDisplayDate } from '../app/dates';
import type {
  FullReportFigures,
  ReportHome,
  ReportIndividualRow,
  ReportNote,
  ReportRental,
  ReportRentalsSection,
  ReportIncomeStreamRow,
  ReportLtcRow,
  ReportMedicalSection,
  ReportPolicyRow,
  ReportTaxesSection,
  ReportTaxRow,
  ReportYearValues,
} from '../core/generated/reports';
import { KeyValueRow, NoneOnFile, ReportTable, pdfMoney, pdfPercent, type ReportColumn } from './kit/elements';
import { REPORT_COLORS as C, SYMBOL_FAMILY, reportStyles as S } from './kit/styles';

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

const subHeading = { fontSize: 8.5, fontWeight: 'bold' as const, color: C.slate800, marginTop: 6, marginBottom: 3 };

/** A home's label and value rows, in their order; rows without a value are left out. */
export function homeRows(h: ReportHome): { label: string; value: string }[] {
  const rows: { label: string; value: string }[] = [];
  if (h.address !== null) rows.push({ label: 'Address', value: h.address });
  rows.push({ label: 'Current value', value: whole(h.currentValue) });
  rows.push({ label: 'Cost basis', value: whole(h.costBasis) });
  rows.push({ label: 'Appreciation', value: pdfPercent(h.appreciation) });
  if (h.mortgageMonthly !== null) {
    const payoff =
      h.mortgagePayoffYear === null ? '' : ` · payoff ${h.mortgagePayoffMonth ?? ''}/${h.mortgagePayoffYear}`;
    rows.push({ label: 'Mortgage', value: `${whole(h.mortgageMonthly)}/mo${payoff}` });
  }
  if (h.saleYear !== null && h.salePrice !== null)
    rows.push({
      label: 'Sale plan',
      value: `${h.saleYear} · ${whole(h.salePrice)} (today's $) · replacement: ${h.replacement ?? 'none'}`,
    });
  return rows;
}

function HomesBody({ homes }: { homes: readonly ReportHome[] }) {
  if (homes.length === 0) return <NoneOnFile what="homes" />;
  return (
    <View>
      {homes.map((h, i) => (
        <View key={i} style={{ marginBottom: 8 }}>
          <View wrap={false}>
            <Text style={subHeading}>{h.description}</Text>
            {homeRows(h).map((r) => (
              <KeyValueRow key={r.label} label={r.label} value={r.value} />
            ))}
          </View>
          <Text style={S.h3}>Projected market value (simple appreciation)</Text>
          <ReportTable
            cols={[left('Year', 0.8), right('Value'), left('Status')]}
            rows={h.values.map((v) => [String(v.year), compact(v.value), v.sold ? 'Sold' : 'Owned'])}
          />
        </View>
      ))}
    </View>
  );
}

export function rentalRows(r: ReportRental): { label: string; value: string }[] {
  const rows = [
    { label: 'Current value / basis', value: `${whole(r.currentValue)} · basis ${whole(r.costBasis)}` },
    { label: 'Monthly rent', value: `${whole(r.monthlyRent)}/mo · pass-through ${pdfPercent(r.passThrough)}` },
    {
      label: 'Annual expenses',
      value:
        `taxes ${whole(r.annualTaxes)} · ins ${whole(r.annualInsurance)} · rep ${whole(r.annualRepairs)} · ` +
        `HOA ${whole(r.annualHoa)} · mgmt ${whole(r.annualManagement)} (${pdfPercent(r.managementPercent)})`,
    },
    {
      label: 'Depreciation',
      value: `${whole(r.depreciationAnnual)}/yr · accumulated ${whole(r.depreciationAccumulated)}`,
    },
  ];
  if (r.saleYear !== null && r.salePrice !== null)
    rows.push({ label: 'Sale plan', value: `${r.saleYear} · ${whole(r.salePrice)} (today's $)` });
  return rows;
}

function RentalsBody({ rentals }: { rentals: ReportRentalsSection | null }) {
  if (!rentals || rentals.rentals.length === 0) return <NoneOnFile what="rental properties" />;
  return (
    <View>
      {rentals.rentals.map((r, i) => (
        <View key={i} wrap={false} style={{ marginBottom: 6 }}>
          <Text style={subHeading}>{r.description}</Text>
          {rentalRows(r).map((row) => (
            <KeyValueRow key={row.label} label={row.label} value={row.value} />
          ))}
        </View>
      ))}
      <Text style={S.h3}>Year-by-year rental income (household total)</Text>
      <ReportTable
        cols={[left('Year', 0.8), right('Rental income')]}
        rows={rentals.incomeYears.map((y) => [String(y.year), whole(y.amount)])}
      />
    </View>
  );
}

export function noteAlertLine(n: ReportNote): string | null {
  if (n.alertStart === null && n.alertStop === null) return null;
  return `Alert window: ${n.alertStart ?? '—'} → ${n.alertStop ?? '—'}`;
}

function NotesBody({ notes }: { notes: readonly ReportNote[] }) {
  if (notes.length === 0) return <NoneOnFile what="notes" />;
  return (
    <View>
      {notes.map((n, i) => {
        const alert = noteAlertLine(n);
        return (
          <View
            key={i}
            wrap={false}
            style={{ borderWidth: 0.5, borderColor: C.slate200, borderRadius: 3, padding: 6, marginBottom: 6 }}
          >
            <View style={{ flexDirection: 'row', justifyContent: 'space-between', marginBottom: 2 }}>
              <Text style={{ fontSize: 8.5, fontWeight: 'bold', color: C.slate800 }}>{n.title || '(untitled)'}</Text>
              <Text style={{ fontSize: 7, color: C.slate500 }}>
                {`${n.status} · created ${formatDisplayDate(n.createdAt)}`}
              </Text>
            </View>
            {n.deathLine !== null && (
              <Text style={{ fontSize: 7.5, color: '#4338ca', marginBottom: 2 }}>
                <Text style={{ fontFamily: SYMBOL_FAMILY }}>⚑</Text>
                {` ${n.deathLine}`}
              </Text>
            )}
            {n.body !== '' && <Text style={{ fontSize: 7.5, color: C.slate700, lineHeight: 1.35 }}>{n.body}</Text>}
            {alert !== null && <Text style={{ fontSize: 7, color: C.slate500, marginTop: 2 }}>{alert}</Text>}
          </View>
        );
      })}
    </View>
  );
}

export function individualCells(r: ReportIndividualRow): string[] {
  return [
    r.name,
    r.dateOfBirth,
    String(r.ageNow),
    String(r.ageAtRetirement),
    String(r.rmdStartAge),
    r.ssPia === null ? '—' : whole(r.ssPia),
    r.ssClaimAge ?? '—',
    r.survivorScenario ? `${r.modeledThroughYear} (survivor scenario)` : `${r.modeledThroughYear} (plan horizon)`,
  ];
}

function IndividualsBody({ rows }: { rows: readonly ReportIndividualRow[] }) {
  return (
    <ReportTable
      bordered
      cols={[
        left('Name', 1.3),
        left('DOB', 1),
        right('Age now', 0.7),
        right('Age at ret.', 0.8),
        right('RMD start', 0.8),
        right('SS PIA (mo)', 0.9),
        right('SS claim age', 1),
        left('Modeled through', 1.6),
      ]}
      rows={rows.map(individualCells)}
    />
  );
}

/** The body of a plan-detail section this file lays out; undefined for any other id. */
export function detailSectionBody(id: string, figures: FullReportFigures): ReactElement | null | undefined {
  switch (id) {
    case 'individuals':
      return <IndividualsBody rows={figures.individuals} />;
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
    case 'homes':
      return <HomesBody homes={figures.homes} />;
    case 'rentals':
      return <RentalsBody rentals={figures.rentals} />;
    case 'notes':
      return <NotesBody notes={figures.notes} />;
    case 'taxes':
      return figures.taxes ? <TaxesBody taxes={figures.taxes} /> : null;
    default:
      return undefined;
  }
}

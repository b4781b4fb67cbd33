// The full report's spending sections: the vehicles with their expense lines and yearly
// costs, the budget by category, and the budget mix of the first retirement year as a
// pie. Figures (the pie's wedges included) are the core's (`fullReportFigures`); this
// file lays them out.
import { Path, Svg, Text, View } from '@react-pdf/renderer';
import type { ReactElement } from 'react';
import type {
  FullReportFigures,
  ReportBudgetMix,
  ReportBudgetSection,
  ReportExpenseLine,
  ReportVehicle,
  ReportVehiclesSection,
} from '../core/generated/reports';
import { NoneOnFile, ReportTable, pdfMoney, pdfPercent, type ReportColumn } from './kit/elements';
import { CHART_PALETTE, reportStyles as S } from './kit/styles';
import { yearValueCells } from './fullReportDetails';

const compact = (v: number) => pdfMoney(v, true);
const whole = (v: number) => pdfMoney(v);
const right = (label: string, flex = 1): ReportColumn => ({ label, flex, align: 'right' });
const left = (label: string, flex = 1): ReportColumn => ({ label, flex });

const LINE_COLS: ReportColumn[] = [
  left('Expense', 2.2),
  right('Amount'),
  left('Freq', 0.9),
  left('Priority', 0.9),
  left('CPI', 0.5),
  right('Annual (today $)', 1.2),
];

export const expenseLineCells = (l: ReportExpenseLine): string[] => [
  l.description,
  whole(l.amount),
  l.frequency,
  l.priority,
  l.inflationApplies ? 'Y' : 'N',
  whole(l.annual),
];

/** A vehicle's "Field" and "Value" rows. */
export function vehicleRows(v: ReportVehicle): [string, string][] {
  const payment = v.monthlyPayment > 0 ? whole(v.monthlyPayment) : '—';
  const rows: [string, string][] = [['Type', v.lease ? 'Lease' : 'Owned']];
  if (v.lease) {
    rows.push(['Current value', 'Leased — no asset value'], ['Monthly payment', payment]);
    rows.push(['Lease start', v.leaseStartYear === null ? '—' : String(v.leaseStartYear)]);
    if (v.cashUpFront > 0) rows.push(['Cash up front', whole(v.cashUpFront)]);
    rows.push(['Lease end', v.payoffYear === null ? '—' : String(v.payoffYear)]);
  } else {
    rows.push(['Current value', whole(v.currentValue)], ['Depreciation', `${pdfPercent(v.depreciationRate)}/yr`]);
    rows.push(['Monthly payment', payment]);
    rows.push(['Loan payoff', v.payoffYear === null ? '—' : `${v.payoffMonth}/${v.payoffYear}`]);
  }
  rows.push(['Owned through', v.disposeYear === null ? '— (kept whole horizon)' : String(v.disposeYear)]);
  return rows;
}

function VehiclesBody({ s }: { s: ReportVehiclesSection }) {
  if (s.vehicles.length === 0) return <NoneOnFile what="vehicles" />;
  return (
    <View>
      {s.vehicles.map((v, i) => (
        <View key={i} wrap={false} style={{ marginBottom: 8 }}>
          <Text style={S.h3}>{v.title}</Text>
          <ReportTable bordered cols={[left('Field'), left('Value', 2)]} rows={vehicleRows(v)} />
          {v.expenses.length > 0 ? (
            <View style={{ marginTop: 4 }}>
              <ReportTable bordered cols={LINE_COLS} rows={v.expenses.map(expenseLineCells)} />
            </View>
          ) : (
            <Text style={S.italicNote}>No per-vehicle expense lines.</Text>
          )}
        </View>
      ))}
      <Text style={S.h3}>Year-by-year vehicle costs (nominal $)</Text>
      <ReportTable
        cols={[left('Year', 0.8), right('Expenses'), right('Loan / lease pmts'), right('Total')]}
        rows={s.years.map((r) => [String(r.year), compact(r.expenses), compact(r.payments), compact(r.total)])}
      />
      <Text style={S.italicNote}>
        A vehicle&apos;s costs stop after its disposal year. Leases run from the lease-start year through lease end,
        with any cash-up-front shown in the start year. Per-vehicle expenses escalate per their CPI flag (or uniformly
        under uniform inflation mode).
      </Text>
    </View>
  );
}

function BudgetBody({ s }: { s: ReportBudgetSection }) {
  if (s.groups.length === 0) return <NoneOnFile what="budget lines" />;
  return (
    <View>
      {s.groups.map((g) => (
        <View key={g.category} style={{ marginBottom: 6 }}>
          <Text style={S.h3}>{g.category}</Text>
          <ReportTable
            bordered
            cols={[left('Description', 2.2), ...LINE_COLS.slice(1)]}
            rows={g.lines.map(expenseLineCells)}
          />
        </View>
      ))}
      <Text style={S.h3}>Year-by-year budget by category (nominal $)</Text>
      <ReportTable
        cols={[left('Year', 0.8), ...s.categories.map((c) => right(c)), right('Total')]}
        rows={s.years.map(yearValueCells)}
        fontSize={s.categories.length > 8 ? 5.5 : 6.5}
      />
    </View>
  );
}

const sliceColor = (i: number) => CHART_PALETTE[i % CHART_PALETTE.length];
const wholePercent = (share: number) => `${Math.round(share * 100)}%`;

/** The budget-mix table's rows and total row. */
export function budgetMixRows(m: ReportBudgetMix): { rows: string[][]; total: string[] } {
  return {
    rows: m.slices.map((s) => [s.category, whole(s.amount), m.total > 0 ? wholePercent(s.share) : '—']),
    total: ['Total', whole(m.total), '100%'],
  };
}

function BudgetMixBody({ m }: { m: ReportBudgetMix }) {
  const { rows, total } = budgetMixRows(m);
  return (
    <View>
      <Text style={S.smallPara}>{`Budget mix — first retirement year (${m.year}), nominal dollars.`}</Text>
      <View style={{ flexDirection: 'row', alignItems: 'center', marginBottom: 8 }}>
        <Svg width={160} height={160} viewBox="0 0 160 160">
          {m.slices.map((s, i) => (
            <Path key={s.category} d={s.path} fill={sliceColor(i)} />
          ))}
        </Svg>
        <View style={{ marginLeft: 16, flex: 1 }}>
          {m.slices.map((s, i) => (
            <View key={s.category} style={{ flexDirection: 'row', alignItems: 'center', marginBottom: 3 }}>
              <View style={{ width: 8, height: 8, backgroundColor: sliceColor(i), marginRight: 4 }} />
              <Text style={{ fontSize: 7.5 }}>{`${s.category} — ${compact(s.amount)} (${wholePercent(s.share)})`}</Text>
            </View>
          ))}
        </View>
      </View>
      <Text style={S.h3}>{`Budget by category (${m.year})`}</Text>
      <ReportTable
        bordered
        cols={[left('Category', 2), right('Annual'), right('Share', 0.7)]}
        rows={rows}
        totalRow={total}
      />
    </View>
  );
}

/** The body of a spending section; null when absent; undefined for another section. */
export function spendingSectionBody(id: string, figures: FullReportFigures): ReactElement | null | undefined {
  switch (id) {
    case 'vehicles':
      return figures.vehicles ? <VehiclesBody s={figures.vehicles} /> : null;
    case 'budget':
      return figures.budget ? <BudgetBody s={figures.budget} /> : null;
    case 'chart-budget-mix':
      return figures.budgetMix ? <BudgetMixBody m={figures.budgetMix} /> : null;
    case 'chart-mc':
      return figures.charts.some((c) => c.id === 'chart-mc') ? undefined : (
        <Text style={S.none}>
          No Monte Carlo results yet — this section is populated the next time the report is generated.
        </Text>
      );
    default:
      return undefined;
  }
}

// The full report: the sections the adviser chose, each on its own pages in document
// order, from the figures the core computed for the plan (`fullReportFigures`). This
// file lays them out; every number printed is one of the core's.
import { Path, Polyline, Rect, Svg, Text, View, Line } from '@react-pdf/renderer';
import { Fragment, type ReactElement } from 'react';
import type { Finding } from '../core/generated/health';
import type { FullReportFigures, ReportChart, ReportProjectionRow } from '../core/generated/reports';
import {
  CoverPage,
  KeyValueRow,
  ReportDocument,
  ReportPage,
  ReportTable,
  StatCard,
  pdfMoney,
  type ReportCell,
  type ReportColumn,
  type ReportSetting,
} from './kit/elements';
import { REPORT_COLORS, SYMBOL_FAMILY, reportStyles as S } from './kit/styles';
import { detailSectionBody } from './fullReportDetails';
import { analysisSectionBody } from './fullReportAnalysis';
import { legacySectionBody } from './fullReportLegacy';
import { strategySectionBody } from './fullReportStrategy';
import { spendingSectionBody } from './fullReportSpending';
import { helpGuidePages, type HelpGuideInput } from './helpGuideReference';
import type { HouseholdReportInput } from './fullReportStrategyRows';
import { coverLabels, fullReportTitle, sectionById, type AssumptionGroup } from './fullReportSections';

const C = REPORT_COLORS;

export interface FullReportInput {
  planName: string;
  individuals: string[];
  figures: FullReportFigures;
  /** "Plan assumptions": label and value rows, grouped; a group without a name comes first. */
  assumptions: AssumptionGroup[];
  findings: Finding[];
  today: string;
  setting: ReportSetting;
  /** The plan's settings, policy and withdrawal order in words, and the rule catalogue. */
  household?: HouseholdReportInput;
  /** The Help & Guide lists for this edition, when that section is chosen. */
  helpGuide?: HelpGuideInput;
}

const compact = (v: number) => pdfMoney(v, true);
const whole = (v: number) => pdfMoney(v);

function Cover({ input }: { input: FullReportInput }) {
  const { figures, planName } = input;
  const labels = coverLabels(figures.sections);
  return (
    <CoverPage today={input.today} individuals={input.individuals}>
      <View style={{ paddingHorizontal: '0.55in' }}>
        <Text style={S.coverLabel}>Plan</Text>
        <Text style={{ fontSize: 11, fontWeight: 'bold', marginTop: 2 }}>{planName}</Text>
        <Text style={[S.smallPara, { marginTop: 2 }]}>
          {`Horizon: ${figures.startYear}–${figures.horizonEndYear} (${figures.horizonYears} yrs)`}
        </Text>
        <Text style={[S.coverLabel, { marginTop: 14, marginBottom: 4 }]}>{`Included sections (${labels.length})`}</Text>
        <View style={{ flexDirection: 'row', flexWrap: 'wrap' }}>
          {labels.map((label) => (
            <Text key={label} style={{ width: '33%', fontSize: 8, marginBottom: 3, color: C.slate700 }}>
              <Text style={{ fontFamily: SYMBOL_FAMILY, color: C.teal700 }}>▸ </Text>
              {label}
            </Text>
          ))}
        </View>
      </View>
    </CoverPage>
  );
}

function Headline({ figures }: { figures: FullReportFigures }) {
  const h = figures.headline;
  const verdict = h.moneyLastedFullHorizon
    ? { mark: '✓', text: `Money lasts the full ${figures.horizonYears}-year horizon.`, color: C.emerald700 }
    : {
        mark: '✗',
        text: `Money runs out at year ${h.terminalYear} (${h.yearsLasted} of ${figures.horizonYears} years).`,
        color: C.red700,
      };
  return (
    <View>
      <View style={{ flexDirection: 'row', gap: 6, marginBottom: 8 }}>
        <StatCard
          label="Starting investments"
          value={compact(h.startingInvestments)}
          sub={`${h.investmentAccountCount} accounts`}
        />
        <StatCard label="Peak net worth" value={compact(h.peakNetWorth)} sub={`year ${h.peakNetWorthYear}`} />
        <StatCard label="Terminal balance" value={compact(h.terminalBalance)} sub={`end of year ${h.terminalYear}`} />
        <StatCard
          label="Income taxes (lifetime)"
          value={compact(h.totalTaxesPaid)}
          sub={`over ${h.yearsLasted} years — excl. IRMAA`}
        />
      </View>
      <Text style={{ fontSize: 9, fontWeight: 'bold', color: verdict.color }}>
        <Text style={{ fontFamily: SYMBOL_FAMILY }}>{verdict.mark}</Text>
        {`  ${verdict.text}`}
      </Text>
    </View>
  );
}

function Assumptions({ input }: { input: FullReportInput }) {
  return (
    <View>
      {input.assumptions.map((g, i) => (
        <View key={g.group ?? i} wrap={g.group === null}>
          {g.group && (
            <Text style={{ fontSize: 7, fontWeight: 'bold', color: C.slate500, marginTop: 8, marginBottom: 2 }}>
              {g.group}
            </Text>
          )}
          {g.rows.map((r) => (
            <KeyValueRow key={r.label} label={r.label} value={r.value} />
          ))}
        </View>
      ))}
    </View>
  );
}

const PROJECTION_COLS: readonly ReportColumn[] = [
  { label: 'Year', flex: 0.8 },
  { label: 'Age', flex: 0.9 },
  { label: 'Budget', flex: 1.2, align: 'right' },
  { label: 'Income', flex: 1.2, align: 'right' },
  { label: 'Withdraw', flex: 1.2, align: 'right' },
  { label: 'RMD', flex: 1.1, align: 'right' },
  { label: 'Tax', flex: 1.1, align: 'right' },
  { label: 'IRMAA', flex: 0.7, align: 'center' },
  { label: 'Investments', flex: 1.1, align: 'right' },
  { label: 'Net Worth', flex: 1.1, align: 'right' },
];

export function projectionCells(r: ReportProjectionRow): ReportCell[] {
  return [
    String(r.year),
    r.spouseAge === null ? String(r.primaryAge) : `${r.primaryAge}/${r.spouseAge}`,
    whole(r.budget),
    { text: whole(r.income), color: C.emerald700 },
    { text: whole(r.withdrawal), color: C.blue700 },
    { text: whole(r.rmd), color: C.slate500 },
    { text: whole(r.tax), color: C.amber700 },
    r.irmaaTier === null ? '—' : `T${r.irmaaTier}`,
    compact(r.investments),
    compact(r.netWorth),
  ];
}

const SEVERITIES = [
  { key: 'critical', bg: C.redBg, border: C.redBorder },
  { key: 'warning', bg: C.amberBg, border: C.amberBorder },
  { key: 'info', bg: C.slate50, border: C.slate300 },
  { key: 'opportunity', bg: C.emerald50, border: C.emerald200 },
] as const;

function Checklist({ findings }: { findings: Finding[] }) {
  const shown = SEVERITIES.flatMap((s) => findings.filter((f) => f.severity === s.key).map((f) => ({ f, s })));
  if (shown.length === 0) return <Text style={S.none}>No findings.</Text>;
  return (
    <View>
      {shown.map(({ f, s }, i) => (
        <View
          key={i}
          wrap={false}
          style={{
            backgroundColor: s.bg,
            borderWidth: 0.75,
            borderColor: s.border,
            borderRadius: 3,
            padding: 6,
            marginBottom: 5,
          }}
        >
          <Text style={{ fontSize: 8, fontWeight: 'bold', marginBottom: 2 }}>
            {`[${f.severity.toUpperCase()}] ${f.title}`}
          </Text>
          <Text style={{ fontSize: 7.5, color: C.slate700 }}>{f.message}</Text>
        </View>
      ))}
    </View>
  );
}

// The chart frame: 500 × 200 points; 0 is drawn at 180 and the scale's maximum at 8.
const y = (v: number, max: number) => 180 - (v / max) * 172;
// Tick labels are drawn after the series: a wide first bar reaches under them.
const color = (key: string) => (C as Record<string, string>)[key] ?? C.slate500;

function ChartDrawing({ chart }: { chart: ReportChart }) {
  const M = chart.scaleMax;
  const n = chart.points.length;
  const barWidth = Math.max(1.5, (442 / Math.max(n, 1)) * 0.7);
  const stackBase = chart.points.map(() => 0);
  return (
    <Svg width={500} height={200} viewBox="0 0 500 200" style={{ marginBottom: 4 }}>
      {chart.ticks.map((t) => (
        <Line
          key={t.value}
          x1={50}
          x2={492}
          y1={y(t.value, M)}
          y2={y(t.value, M)}
          stroke={C.slate200}
          strokeWidth={0.5}
        />
      ))}
      {chart.series.map((s, si) => {
        if (s.style === 'bar') {
          return s.values.map((v, i) => {
            const base = chart.stacked ? stackBase[i] : 0;
            const top = base + Math.max(0, v);
            if (chart.stacked) stackBase[i] = top;
            if (top <= base) return null;
            return (
              <Rect
                key={`${si}-${i}`}
                x={chart.points[i].x - barWidth / 2}
                y={y(top, M)}
                width={barWidth}
                height={y(base, M) - y(top, M)}
                fill={color(s.color)}
              />
            );
          });
        }
        const points = s.values.map((v, i) => `${chart.points[i].x},${y(v, M)}`).join(' ');
        return n === 1 ? (
          <Path
            key={si}
            d={`M ${chart.points[0].x - 2} ${y(s.values[0], M)} h 4`}
            stroke={color(s.color)}
            strokeWidth={1.5}
          />
        ) : (
          <Polyline
            key={si}
            points={points}
            fill="none"
            stroke={color(s.color)}
            strokeWidth={1.5}
            strokeDasharray={s.style === 'dashed' ? '3,2' : undefined}
          />
        );
      })}
      {chart.ticks.map((t) => (
        <Text
          key={`l${t.value}`}
          x={46}
          y={y(t.value, M) + 2}
          textAnchor="end"
          style={{ fontSize: 6 }}
          fill={C.slate500}
        >
          {t.label}
        </Text>
      ))}
      {chart.points.map((p, i) =>
        p.label === null ? null : (
          <Text key={`x${i}`} x={p.x} y={194} textAnchor="middle" style={{ fontSize: 5.5 }} fill={C.slate500}>
            {p.label}
          </Text>
        ),
      )}
    </Svg>
  );
}

function Chart({ chart }: { chart: ReportChart }) {
  const cols: ReportColumn[] = [
    { label: 'Year', flex: 0.8 },
    ...chart.tableColumns.map((label) => ({ label, flex: 1, align: 'right' as const })),
  ];
  const rows = chart.tableRows.map((at) => [
    String(chart.years[at]),
    ...chart.tableValues.map((column) =>
      chart.plainValues ? (column[at] === 0 ? '—' : String(column[at])) : compact(column[at]),
    ),
  ]);
  return (
    <View>
      <View style={{ flexDirection: 'row', flexWrap: 'wrap', marginBottom: 3 }}>
        {chart.series
          .filter((s) => s.label !== '')
          .map((s) => (
            <View key={s.label} style={{ flexDirection: 'row', alignItems: 'center', marginRight: 10 }}>
              <View style={{ width: 8, height: 8, backgroundColor: color(s.color), marginRight: 3 }} />
              <Text style={{ fontSize: 6.5 }}>{s.label}</Text>
            </View>
          ))}
      </View>
      <ChartDrawing chart={chart} />
      <Text style={S.smallPara}>{chart.note}</Text>
      <Text style={S.h3}>Underlying values (every 3rd year)</Text>
      <ReportTable cols={cols} rows={rows} />
    </View>
  );
}

/** A section's body; null when it has nothing to print, so the section gets no page. */
function sectionBody(id: string, input: FullReportInput): ReactElement | null {
  const { figures } = input;
  switch (id) {
    case 'headline':
      return <Headline figures={figures} />;
    case 'assumptions':
      return <Assumptions input={input} />;
    case 'projection':
      return <ReportTable cols={PROJECTION_COLS} rows={figures.projection.map(projectionCells)} fontSize={6.5} />;
    case 'checklist':
      return <Checklist findings={input.findings} />;
    default: {
      const detail = detailSectionBody(id, figures);
      if (detail !== undefined) return detail;
      const strategy = strategySectionBody(id, input);
      if (strategy !== undefined) return strategy;
      const legacy = legacySectionBody(id, figures);
      if (legacy !== undefined) return legacy;
      const analysis = analysisSectionBody(id, figures);
      if (analysis !== undefined) return analysis;
      const spending = spendingSectionBody(id, figures);
      if (spending !== undefined) return spending;
      const chart = figures.charts.find((c) => c.id === id);
      return chart ? <Chart chart={chart} /> : null;
    }
  }
}

export function FullReportPDF(input: FullReportInput) {
  return (
    <ReportDocument title={fullReportTitle(input.planName)} setting={input.setting}>
      {input.figures.sections.map((id) => {
        if (id === 'cover') return <Cover key={id} input={input} />;
        if (id === 'help-guide')
          return input.helpGuide ? <Fragment key={id}>{helpGuidePages(input.helpGuide, input.today)}</Fragment> : null;
        const body = sectionById(id) ? sectionBody(id, input) : null;
        return body ? (
          <ReportPage key={id} title={sectionById(id)?.heading} planName={input.planName} today={input.today}>
            {body}
          </ReportPage>
        ) : null;
      })}
    </ReportDocument>
  );
}

// The brochure: the branded cover with its executive summary, the contents page, and
// one page (continuing when long) per drawn section, in the brochure's own style and
// the practice's accent. Every figure printed is one the core computed for the plan
// (`brochureFigures`); this file lays them out.
import type { ReactElement } from 'react';
import type { DocumentProps } from '@react-pdf/renderer';
import { G, Image, Line, Page, Rect, Svg, Text, View } from '@react-pdf/renderer';
import type { Finding } from '../core/generated/health';
import type { BrochureAccent, BrochureChart, BrochureFigures, BrochureYear } from '../core/generated/reports';
import { formatCurrency, formatCurrencyCompact, pdfPercent } from '../screens/results/format';
import {
  BROCHURE_COLORS as B,
  BrochureBarChart,
  BrochureFooter,
  BrochureHeading,
  BrochurePie,
  BrochureTable,
  Callout,
  LabelValue,
  Legend,
  MetricCard,
  NetWorthDrawing,
  brochureStyles,
  type BrochureCell,
  type BrochureStyles,
} from './brochureKit';
import { Estate, FamilyCommitments } from './brochureEstate';
import { brochureDocumentTitle, brochureSectionById, contentsEntries, sectionTitle } from './brochureSections';
import { CoverDisclaimer, PreparedByBlock, ReportDocument, ReportLogo, type ReportSetting } from './kit/elements';
import { BUCKET_COLORS, CHART_BLUE, CHART_PALETTE, CHART_TEAL, REPORT_COLORS, SYMBOL_FAMILY } from './kit/styles';

const C = REPORT_COLORS;

export interface BrochureInput {
  planName: string;
  individuals: string[];
  figures: BrochureFigures;
  accent: BrochureAccent;
  findings: Finding[];
  today: string;
  /** The plan's last update, as printed. */
  planUpdated: string;
  /** The setup summary's rows and its report groups in order. */
  setup: { group: string; label: string; value: string }[];
  setupGroups: string[];
  /** The feature families this plan's screens do not show, with why. */
  hidden: { label: string; reason: string }[];
  /** The senior bonus deduction per person, as the reference data gives it; null without one. */
  seniorBonus: string | null;
  setting: ReportSetting;
}

/** Where the page writer reports each section's first physical page as it breaks the pages. */
export type PageStartSink = (id: string, pageNumber: number) => void;

export const money = (v: number) => formatCurrencyCompact(v);
const ages = (y: { primaryAge: number; spouseAge: number | null }) =>
  y.spouseAge === null ? String(y.primaryAge) : `${y.primaryAge}/${y.spouseAge}`;
const tier = (t: number | null) => (t === null ? '—' : String(t));
const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;

/** The snapshot years: the rows the core chose. */
export function snapshotYears(f: BrochureFigures): BrochureYear[] {
  return f.snapshotRows.map((i) => f.years[i]);
}

function chartOf(f: BrochureFigures, id: string): BrochureChart {
  const c = f.charts.find((x) => x.id === id);
  if (!c) throw new Error(`The core gave no ${id} chart.`);
  return c;
}

// ───────────────────────── cover and contents ─────────────────────────

/** The cover's findings table: the first four critical or warning findings, and how many more. */
export function topFindings(findings: readonly Finding[]): { rows: [string, string][]; more: number } {
  const serious = findings.filter((f) => f.severity === 'critical' || f.severity === 'warning');
  return {
    rows: serious.slice(0, 4).map((f) => [f.severity === 'critical' ? 'Critical' : 'Warning', f.message]),
    more: Math.max(0, serious.length - 4),
  };
}

export function bottomLine(f: BrochureFigures): { lasts: boolean; text: string } {
  const h = f.headline;
  return h.moneyLastedFullHorizon
    ? {
        lasts: true,
        text: `✓ Money lasts the full ${f.horizonYears}-year horizon (through ${h.terminalYear}).`,
      }
    : {
        lasts: false,
        text: `✗ Money runs out at year ${h.terminalYear} — ${h.yearsLasted} of ${f.horizonYears} years.`,
      };
}

function Cover({ input, s }: { input: BrochureInput; s: BrochureStyles }) {
  const { figures: f, accent, setting } = input;
  const h = f.headline;
  const { branding } = setting;
  const verdict = bottomLine(f);
  const top = topFindings(input.findings);
  const lastColour = verdict.lasts ? B.emerald600 : B.red600;
  return (
    <Page size="LETTER" style={s.page}>
      <View
        style={{
          backgroundColor: accent.accent700,
          marginTop: '-0.5in',
          marginLeft: '-0.55in',
          marginRight: '-0.55in',
          paddingTop: '0.7in',
          paddingBottom: '0.45in',
          paddingLeft: '0.65in',
          paddingRight: '0.65in',
          marginBottom: 32,
        }}
      >
        <View style={{ flexDirection: 'row', alignItems: 'center', marginBottom: 18 }}>
          <View style={{ flex: 1 }}>
            <Text style={{ fontSize: 30, fontWeight: 'bold', lineHeight: 1.1, color: C.white, marginBottom: 5 }}>
              {branding.agencyName ?? 'Vel'}
            </Text>
            {branding.agencyName === null && (
              <Text style={{ fontSize: 10, fontStyle: 'italic', color: C.white, opacity: 0.7 }}>
                Will the money last?
              </Text>
            )}
          </View>
          <View style={{ marginLeft: 16, width: 74, height: 74 }}>
            {branding.iconDataUrl ? (
              <Image src={branding.iconDataUrl} style={{ width: 74, height: 74, objectFit: 'contain' }} />
            ) : (
              <ReportLogo size={74} />
            )}
          </View>
        </View>
        <View style={{ height: 0.75, backgroundColor: C.white, opacity: 0.4, marginBottom: 14 }} />
        {input.individuals.map((name, i) => (
          <Text key={i} style={{ fontSize: 17, lineHeight: 1.4, color: accent.accent100 }}>
            {name}
          </Text>
        ))}
      </View>
      <Text
        style={{
          fontSize: 11,
          fontWeight: 'bold',
          color: accent.accent700,
          letterSpacing: 0.8,
          textTransform: 'uppercase',
          marginVertical: 6,
        }}
      >
        Executive Summary
      </Text>
      <View style={{ flexDirection: 'row', gap: 6, marginBottom: 6 }}>
        <MetricCard
          s={s}
          label="Starting investments"
          value={money(h.startingInvestments)}
          sub={`${h.investmentAccountCount} accounts`}
          size={12}
        />
        <MetricCard
          s={s}
          label="Peak net worth"
          value={money(h.peakNetWorth)}
          sub={`year ${h.peakNetWorthYear}`}
          size={12}
        />
        <MetricCard
          s={s}
          label="Terminal balance"
          value={money(h.terminalBalance)}
          sub={`end of ${h.terminalYear}`}
          size={12}
        />
        <MetricCard
          s={s}
          label="Income taxes (lifetime)"
          value={money(h.totalTaxesPaid)}
          sub={`over ${h.yearsLasted} years — excl. IRMAA`}
          size={12}
        />
      </View>
      <View style={{ flexDirection: 'row', gap: 6, marginBottom: 8 }}>
        <MetricCard
          s={s}
          label="Planning horizon"
          value={`${f.horizonYears} yrs`}
          sub={`${f.startYear}–${f.startYear + f.horizonYears - 1}`}
          size={14}
        />
        <MetricCard
          s={s}
          label="Money lasts"
          value={`${h.yearsLasted} / ${f.horizonYears} yrs`}
          sub={`through ${h.terminalYear}`}
          size={14}
          rule={lastColour}
          labelColor={lastColour}
          valueColor={verdict.lasts ? B.green700 : B.red600}
        />
        <MetricCard
          s={s}
          label="Report date"
          value={input.today}
          sub={`Plan updated ${input.planUpdated}`}
          size={12}
          rule={B.blue800}
          labelColor={B.blue800}
        />
      </View>
      <View
        style={{
          borderLeftWidth: 3,
          borderLeftColor: verdict.lasts ? B.green600 : B.red600,
          backgroundColor: verdict.lasts ? B.green50 : B.red50,
          borderRadius: 2,
          paddingVertical: 5,
          paddingHorizontal: 7,
          marginVertical: 4,
          marginBottom: top.rows.length > 0 ? 8 : 4,
        }}
        wrap={false}
      >
        <Text
          style={{ fontSize: 8, fontWeight: 'bold', color: verdict.lasts ? B.green700 : B.red600, marginBottom: 2 }}
        >
          Bottom line
        </Text>
        <Text style={{ fontSize: 8, lineHeight: 1.4, color: C.slate700 }}>
          <Text style={{ fontFamily: SYMBOL_FAMILY }}>{verdict.text.slice(0, 1)}</Text>
          {verdict.text.slice(1)}
        </Text>
      </View>
      {top.rows.length > 0 && (
        <View>
          <Text style={s.sectionLabel}>Top findings</Text>
          <BrochureTable s={s} cols={['Severity', 'Finding']} rows={top.rows} flex={[1, 5]} />
          {top.more > 0 && <Text style={s.note}>{`+${top.more} more — see Plan Health in the app.`}</Text>}
        </View>
      )}
      <PreparedByBlock />
      <CoverDisclaimer today={input.today} />
    </Page>
  );
}

function Contents({
  input,
  s,
  liveStarts,
}: {
  input: BrochureInput;
  s: BrochureStyles;
  /** Filled while the section pages are laid out; read when the page numbers are printed. */
  liveStarts?: Readonly<Record<string, number>>;
}) {
  const { figures: f, accent } = input;
  const entries = contentsEntries(f.sections, f.budgetYear);
  return (
    <Page size="LETTER" style={s.page}>
      <View
        style={{
          backgroundColor: accent.accent700,
          marginTop: '-0.5in',
          marginLeft: '-0.55in',
          marginRight: '-0.55in',
          paddingTop: '0.4in',
          paddingBottom: '0.35in',
          paddingLeft: '0.55in',
          paddingRight: '0.55in',
          marginBottom: 22,
        }}
      >
        <Text style={{ fontSize: 7.5, fontWeight: 'bold', color: accent.accent100, letterSpacing: 2, marginBottom: 6 }}>
          RETIREMENT PLAN REPORT
        </Text>
        <Text style={{ fontSize: 20, fontWeight: 'bold', color: C.white, lineHeight: 1.2 }}>Table of Contents</Text>
        <Text style={{ fontSize: 9, fontStyle: 'italic', color: accent.accent100, marginTop: 4 }}>
          {input.planName}
        </Text>
      </View>
      {entries.map((e) => (
        <View
          key={e.id}
          wrap={false}
          style={{
            flexDirection: 'row',
            alignItems: 'flex-end',
            paddingVertical: 6,
            borderBottomWidth: 0.5,
            borderBottomColor: C.slate100,
          }}
        >
          <View>
            <Text style={[s.eyebrow, { marginBottom: 1 }]}>{e.eyebrow}</Text>
            <Text style={{ fontSize: 10, color: C.slate800 }}>{e.title}</Text>
          </View>
          <View
            style={{
              flexGrow: 1,
              marginHorizontal: 10,
              marginBottom: 4,
              borderBottomWidth: 0.75,
              borderBottomStyle: 'dashed',
              borderBottomColor: C.slate300,
            }}
          />
          <Text
            style={{ fontSize: 14, fontWeight: 'bold', color: accent.accent700, textAlign: 'right', minWidth: 24 }}
            render={liveStarts ? () => String(liveStarts[e.id] ?? e.number) : undefined}
          >
            {liveStarts ? undefined : String(e.number)}
          </Text>
        </View>
      ))}
    </Page>
  );
}

// ───────────────────────── overview pages ─────────────────────────

export function projectionCells(y: BrochureYear): string[] {
  return [
    String(y.year),
    ages(y),
    money(y.budget),
    money(y.income),
    money(y.withdrawal),
    money(y.tax),
    money(y.magi),
    tier(y.irmaaTier),
    money(y.investments),
    money(y.netWorth),
  ];
}

function ProjectionAppendix({ f, s }: { f: BrochureFigures; s: BrochureStyles }) {
  return (
    <View>
      <BrochureTable
        s={s}
        cols={['Year', 'Ages', 'Budget', 'Income', 'Withdraw', 'Tax', 'MAGI', 'Tier', 'Investments', 'Net worth']}
        rows={f.years.map(projectionCells)}
        flex={[0.8, 0.9, 1, 1, 1, 1, 1, 0.6, 1.1, 1.1]}
      />
      <Text style={s.note}>{`All amounts nominal $. Horizon: ${f.startYear}–${f.horizonEndYear}.`}</Text>
    </View>
  );
}

const HIDDEN_REASONS: Record<string, string> = {
  'you-hid-it': 'hidden by choice',
  'simple-view': 'hidden by Simple view',
  'not-yours': 'marked as not applicable',
};

export const hiddenReason = (reason: string) => HIDDEN_REASONS[reason] ?? reason;

function Assumptions({ input, s }: { input: BrochureInput; s: BrochureStyles }) {
  const f = input.figures;
  const groups = input.setupGroups
    .map((group) => ({ group, rows: input.setup.filter((r) => r.group === group) }))
    .map((g, i) => ({ ...g, i }))
    .filter((g) => g.rows.length > 0);
  const column = (odd: boolean) =>
    groups
      .filter((g) => g.i % 2 === (odd ? 1 : 0))
      .map((g) => (
        <View key={g.group} wrap={false} style={{ marginBottom: 6 }}>
          <Text style={{ fontSize: 9, fontWeight: 'bold', color: C.slate800, marginBottom: 2 }}>{g.group}</Text>
          {g.rows.map((r) => (
            <LabelValue key={r.label} s={s} label={r.label} value={r.value} />
          ))}
        </View>
      ));
  return (
    <View>
      <Text style={[s.subHeading, { marginTop: 0 }]}>Individuals</Text>
      <BrochureTable
        s={s}
        cols={['Name', 'DOB', 'Age today', 'Age at retirement', 'RMD start', 'Medicare', 'Modeled through']}
        flex={[1.2, 1, 0.7, 0.9, 0.7, 0.7, 2]}
        rows={f.individuals.map((p) => [
          p.name,
          p.dateOfBirth,
          String(p.ageNow),
          String(p.ageAtRetirement),
          `age ${p.rmdStartAge}`,
          String(p.medicareYear),
          `${p.modeledThroughYear} (age ${p.modeledThroughAge}, ${p.survivorScenario ? 'survivor scenario' : 'plan horizon'})`,
        ])}
      />
      <Text style={s.subHeading}>Plan assumptions</Text>
      {f.assumptions.map((r) => (
        <LabelValue key={r.label} s={s} label={r.label} value={r.value} />
      ))}
      {groups.length > 0 && (
        <View style={{ flexDirection: 'row', gap: 12, marginTop: 10 }}>
          <View style={{ flex: 1 }}>{column(false)}</View>
          <View style={{ flex: 1 }}>{column(true)}</View>
        </View>
      )}
      <Text style={s.subHeading}>Policy assumptions</Text>
      {f.policyAssumptions.map((r) => (
        <LabelValue key={r.label} s={s} label={r.label} value={r.value} />
      ))}
      {input.hidden.length > 0 && (
        <View wrap={false}>
          <Text style={s.subHeading}>Not shown on this plan&apos;s screens</Text>
          {input.hidden.map((h) => (
            <LabelValue key={h.label} s={s} label={h.label} value={hiddenReason(h.reason)} />
          ))}
          <Text style={{ fontSize: 8, color: C.slate500, marginTop: 3 }}>
            Every figure in this report includes these in full — hiding changes what a screen shows, never what is
            computed.
          </Text>
        </View>
      )}
    </View>
  );
}

/** The timeline's tick years: every multiple of 5 from `from` to `to`, with both ends added. */
export function timelineTicks(from: number, to: number): number[] {
  const ticks: number[] = [];
  for (let y = Math.ceil(from / 5) * 5; y <= to; y += 5) ticks.push(y);
  if (ticks[0] !== from) ticks.unshift(from);
  if (ticks[ticks.length - 1] !== to) ticks.push(to);
  return ticks;
}

function Timeline({ input, s }: { input: BrochureInput; s: BrochureStyles }) {
  const f = input.figures;
  const thisYear = f.currentYear;
  const end = f.horizonEndYear;
  const span = Math.max(1, end - thisYear);
  const x = (year: number) => 80 + ((year - thisYear) / span) * 434;
  const lane = new Map(f.eventCategories.map((c) => [c.key, c]));
  const byCategory = f.eventCategories
    .map((c) => ({ c, events: f.events.filter((e) => e.category === c.key) }))
    .filter((g) => g.events.length > 0);
  return (
    <View>
      <View
        style={{
          borderWidth: 0.5,
          borderColor: C.slate200,
          borderRadius: 3,
          padding: 4,
          backgroundColor: C.slate50,
          marginBottom: 10,
        }}
        wrap={false}
      >
        <Svg width={520} height={240} viewBox="0 0 520 240" style={{ width: '100%' }}>
          {f.eventCategories.map((c) => (
            <G key={c.key}>
              <Rect x={80} y={18 * c.lane + 1} width={434} height={16} fill={c.lane % 2 === 0 ? C.white : C.slate100} />
              <Text
                x={77}
                y={18 * c.lane + 11}
                textAnchor="end"
                style={{ fontSize: 6, fontWeight: 'bold' }}
                fill={c.colour}
              >
                {c.label}
              </Text>
            </G>
          ))}
          <Line
            x1={x(f.retirementStartYear)}
            x2={x(f.retirementStartYear)}
            y1={0}
            y2={222}
            stroke="#0f766e"
            strokeWidth={1}
            strokeDasharray="3,2"
          />
          {timelineTicks(thisYear, end).map((t) => (
            <G key={t}>
              <Line x1={x(t)} x2={x(t)} y1={222} y2={226} stroke={C.slate400} strokeWidth={0.5} />
              <Text x={x(t)} y={236} textAnchor="middle" style={{ fontSize: 6 }} fill={C.slate500}>
                {String(t)}
              </Text>
            </G>
          ))}
          {f.events
            .filter((e) => e.year >= thisYear && lane.has(e.category))
            .map((e, i) => {
              const c = lane.get(e.category);
              if (!c) return null;
              return (
                <Rect
                  key={i}
                  x={x(e.year) - 2.5}
                  y={18 * c.lane + 9 - 2.5}
                  width={5}
                  height={5}
                  rx={2.5}
                  ry={2.5}
                  fill={c.colour}
                />
              );
            })}
        </Svg>
        <Text style={{ fontSize: 7, fontStyle: 'italic', color: C.slate500, textAlign: 'center' }}>
          Dashed teal = retirement start. Each dot is a planned event.
        </Text>
      </View>
      <Text style={s.sectionLabel}>Events by category</Text>
      <View style={{ flexDirection: 'row', flexWrap: 'wrap' }}>
        {byCategory.map(({ c, events }) => (
          <View key={c.key} style={{ width: '50%', paddingRight: 8, marginBottom: 6 }} wrap={false}>
            <Text style={{ fontSize: 7.5, fontWeight: 'bold', color: c.colour, marginBottom: 2 }}>{c.label}</Text>
            {events.map((e, i) => (
              <View key={i} style={{ flexDirection: 'row' }}>
                <Text style={{ width: 30, fontSize: 7.5, color: C.slate500 }}>{String(e.year)}</Text>
                <Text style={{ flex: 1, fontSize: 7.5, color: C.slate700 }}>
                  {e.who ? `${e.label} — ${e.who}` : e.label}
                </Text>
              </View>
            ))}
          </View>
        ))}
      </View>
    </View>
  );
}

const GANTT_COLORS: Record<string, string> = {
  Housing: '#3b82f6',
  Healthcare: '#ef4444',
  Food: '#f59e0b',
  Transport: '#10b981',
  Travel: '#06b6d4',
  Entertainment: '#a855f7',
  'One-time': '#f97316',
};
export const ganttColor = (category: string) => GANTT_COLORS[category] ?? '#64748b';

/** A label longer than 23 characters prints its first 22 and "…". */
export const ganttLabel = (label: string) => (label.length > 23 ? `${label.slice(0, 22)}…` : label);

export const thousandsPerYear = (annual: number) => `$${Math.round(annual / 1000).toLocaleString('en-US')}k/yr`;

/** Items per drawing: a longer timeline is drawn in several parts, so no part is taller than a page. */
export const GANTT_ROWS_PER_DRAWING = 36;

function GanttDrawing({ f, items }: { f: BrochureFigures; items: BrochureFigures['budgetTimeline'] }) {
  const start = f.startYear;
  const end = f.horizonEndYear;
  const span = Math.max(1, end - start);
  const x = (year: number) => 130 + Math.min(1, Math.max(0, (year - start) / span)) * 334;
  const height = 16 + 14 * items.length + 4;
  return (
    <Svg width={520} height={height} viewBox={`0 0 520 ${height}`} style={{ width: '100%' }}>
      {timelineTicks(start, end).map((t) => (
        <G key={t}>
          <Line x1={x(t)} x2={x(t)} y1={12} y2={height} stroke={C.slate200} strokeWidth={0.5} />
          <Text x={x(t)} y={11} textAnchor="middle" style={{ fontSize: 6 }} fill={C.slate500}>
            {String(t)}
          </Text>
        </G>
      ))}
      <Line
        x1={x(f.retirementStartYear)}
        x2={x(f.retirementStartYear)}
        y1={0}
        y2={height}
        stroke="#0f766e"
        strokeWidth={0.75}
        strokeDasharray="3,2"
      />
      {items.map((it, i) => {
        const y = 16 + 14 * i;
        return (
          <G key={i}>
            <Text x={126} y={y + 9} textAnchor="end" style={{ fontSize: 6.5 }} fill={C.slate700}>
              {ganttLabel(it.label)}
            </Text>
            <Rect
              x={x(it.startYear)}
              y={y + 1}
              width={Math.max(4, x(it.stopYear) - x(it.startYear))}
              height={9}
              rx={2}
              ry={2}
              fill={ganttColor(it.category)}
              fillOpacity={0.8}
            />
            <Text x={518} y={y + 9} textAnchor="end" style={{ fontSize: 6 }} fill={C.slate500}>
              {thousandsPerYear(it.annual)}
            </Text>
          </G>
        );
      })}
    </Svg>
  );
}

function BudgetTimeline({ f, s }: { f: BrochureFigures; s: BrochureStyles }) {
  const parts: BrochureFigures['budgetTimeline'][] = [];
  for (let i = 0; i < f.budgetTimeline.length; i += GANTT_ROWS_PER_DRAWING)
    parts.push(f.budgetTimeline.slice(i, i + GANTT_ROWS_PER_DRAWING));
  return (
    <View>
      {parts.map((items, i) => (
        <View
          key={i}
          wrap={false}
          style={{
            borderWidth: 0.5,
            borderColor: C.slate200,
            borderRadius: 3,
            padding: 4,
            backgroundColor: C.slate50,
            marginBottom: 10,
          }}
        >
          <GanttDrawing f={f} items={items} />
        </View>
      ))}
      <Text style={s.note}>Dashed teal = retirement start. Bar color = category. Amounts in today&apos;s dollars.</Text>
      <Text style={[s.sectionLabel, { marginTop: 8 }]}>Items detail</Text>
      <BrochureTable
        s={s}
        cols={['Item', 'Category', 'Start', 'End', 'Annual', 'Years']}
        flex={[2.4, 1.2, 0.7, 0.7, 1, 0.6]}
        rows={f.budgetTimeline.map((it) => [
          it.label,
          it.category,
          String(it.startYear),
          String(it.stopYear),
          formatCurrency(it.annual),
          String(it.stopYear - it.startYear + 1),
        ])}
      />
    </View>
  );
}

// ───────────────────────── money, tax and property pages ─────────────────────────

function NetWorth({ f, s }: { f: BrochureFigures; s: BrochureStyles }) {
  const years = f.years.map((y) => y.year);
  return (
    <View>
      <NetWorthDrawing chart={chartOf(f, 'net-worth')} years={years} teal={CHART_TEAL} blue={CHART_BLUE} />
      <Legend
        s={s}
        items={[
          { label: 'Net Worth (shaded)', color: CHART_TEAL },
          { label: 'Investments only (dashed)', color: CHART_BLUE },
        ]}
      />
      <Text style={s.note}>
        Net worth includes investments + home + rentals. Dashed = invested assets only. Nominal $.
      </Text>
      <Text style={s.subHeading}>Snapshots (every 2 years)</Text>
      <BrochureTable
        s={s}
        cols={['Year', 'Net worth', 'Investments', 'Home value', 'Rentals']}
        rows={snapshotYears(f).map((y) => [
          String(y.year),
          money(y.netWorth),
          money(y.investments),
          money(y.homeValues),
          money(y.rentalValues),
        ])}
      />
    </View>
  );
}

function StackedPage({
  f,
  s,
  id,
  colors,
  note,
}: {
  f: BrochureFigures;
  s: BrochureStyles;
  id: string;
  colors: readonly string[];
  note: string;
}) {
  const chart = chartOf(f, id);
  return (
    <View>
      <BrochureBarChart chart={chart} years={f.years.map((y) => y.year)} colors={colors} />
      <Legend s={s} items={chart.series.map((x, i) => ({ label: x.label, color: colors[i] ?? C.slate400 }))} />
      <Text style={s.note}>{note}</Text>
    </View>
  );
}

export function cashflowNet(y: BrochureYear): number {
  return y.income + y.withdrawal - y.budget - y.tax;
}

function Cashflow({ f, s }: { f: BrochureFigures; s: BrochureStyles }) {
  return (
    <View>
      <StackedPage
        f={f}
        s={s}
        id="cashflow"
        colors={[CHART_TEAL, '#f59e0b', CHART_BLUE]}
        note="Income covers part of the budget; the gap is met by withdrawals."
      />
      <Text style={s.subHeading}>Cashflow snapshots</Text>
      <BrochureTable
        s={s}
        cols={['Year', 'Budget', 'Income', 'Withdrawal', 'Tax', 'Net']}
        rows={snapshotYears(f).map((y) => [
          String(y.year),
          money(y.budget),
          money(y.income),
          money(y.withdrawal),
          money(y.tax),
          money(cashflowNet(y)),
        ])}
      />
    </View>
  );
}

const share = (part: number, total: number, digits: number) =>
  total > 0 ? `${((part / total) * 100).toFixed(digits)}%` : '—';

function Budget({ f, s }: { f: BrochureFigures; s: BrochureStyles }) {
  const b = f.budget;
  if (!(b.total > 0))
    return (
      <Text style={{ fontSize: 8, fontStyle: 'italic', color: C.slate500 }}>
        {`No budget items contribute in ${b.year}.`}
      </Text>
    );
  const mix = [
    { label: 'Required', value: Math.round(b.required), color: C.slate600 },
    { label: 'Optional', value: Math.round(b.optional), color: '#f59e0b' },
  ].filter((x) => x.value !== 0);
  const categories = b.categories.map((c, i) => ({
    label: c.label,
    value: c.amount,
    color: CHART_PALETTE[i % CHART_PALETTE.length],
  }));
  const legend = (slices: typeof mix) =>
    slices.map((x) => ({ label: `${x.label} ${share(x.value, b.total, 0)}`, color: x.color }));
  const pie = (title: string, slices: typeof mix, shown: typeof mix) => (
    <View style={{ alignItems: 'center' }}>
      <Text style={{ fontSize: 8, fontWeight: 'bold', textAlign: 'center', marginBottom: 2 }}>{title}</Text>
      <BrochurePie slices={slices} size={70} />
      <Legend s={s} items={legend(shown)} />
    </View>
  );
  return (
    <View>
      <View style={{ flexDirection: 'row', justifyContent: 'center', gap: 16 }} wrap={false}>
        {pie('Essentials vs Discretionary', mix, mix)}
        {pie('By Category', categories, categories.slice(0, 6))}
      </View>
      <Text style={[s.note, { textAlign: 'center' }]}>{`${b.year} total budget: ${money(b.total)} (nominal $).`}</Text>
      <Text style={s.subHeading}>Category detail</Text>
      <BrochureTable
        s={s}
        cols={['Category', `Annual (${b.year})`, '% of budget']}
        rows={b.categories.map((c) => [c.label, money(c.amount), share(c.amount, b.total, 1)])}
        bold={[['Total', money(b.total), '100%']]}
      />
    </View>
  );
}

const bucketColor = (id: string) => BUCKET_COLORS[id] ?? C.slate400;

function Investments({ f, s }: { f: BrochureFigures; s: BrochureStyles }) {
  const chart = chartOf(f, 'investments');
  const total = f.startingBuckets.reduce((sum, b) => sum + b.amount, 0);
  const converts = f.years.some((y) => y.rothConversion > 0);
  return (
    <View>
      <StackedPage
        f={f}
        s={s}
        id="investments"
        colors={chart.series.map((x) => bucketColor(x.key))}
        note="Stacked balances by tax-treatment bucket. Nominal $. Roth conversions show as Traditional IRA/401k decreasing while Roth grows."
      />
      <View style={{ flexDirection: 'row', gap: 12, marginTop: 6 }} wrap={false}>
        <View style={{ flex: 2 }}>
          <Text style={s.subHeading}>Starting composition</Text>
          <BrochureTable
            s={s}
            cols={['Bucket', 'Balance', '% of total']}
            rows={f.startingBuckets.map((b) => [b.label, money(b.amount), share(b.amount, total, 1)])}
            bold={[['Total', money(total), '100%']]}
          />
        </View>
        <View style={{ flex: 1, alignItems: 'center', justifyContent: 'center' }}>
          <BrochurePie
            slices={f.startingBuckets.map((b) => ({ label: b.label, value: b.amount, color: bucketColor(b.label) }))}
            size={60}
          />
        </View>
      </View>
      <Text style={s.subHeading}>Balance snapshots (every 2 years)</Text>
      <BrochureTable
        s={s}
        cols={['Year', 'Ages', 'Taxable', 'Tax-Deferred', 'Roth', ...(converts ? ["Conv'd"] : []), 'Total']}
        rows={snapshotYears(f).map((y) => [
          String(y.year),
          ages(y),
          money(y.taxable),
          money(y.taxDeferred),
          money(y.roth),
          ...(converts ? [y.rothConversion > 0 ? money(y.rothConversion) : '—'] : []),
          money(y.investments),
        ])}
      />
    </View>
  );
}

const GRANT_TYPES: Record<string, string> = { rsu: 'RSU', nso: 'NSO', iso: 'ISO', espp: 'ESPP' };
export const grantType = (kind: string) => GRANT_TYPES[kind] ?? kind;

export function equityGrantCells(g: BrochureFigures['equityGrants'][number]): string[] {
  return [
    g.description || grantType(g.kind),
    grantType(g.kind),
    g.who,
    String(g.year),
    g.shares.toLocaleString('en-US'),
    g.strike === null ? '—' : formatCurrency(g.strike, { cents: true }),
    money(g.notional),
    g.notes,
  ];
}

const GRANT_TAX_TREATMENT: [string, string][] = [
  ['RSU', 'Full fair-market value taxed as ordinary income at vest; no separate gain if sold immediately.'],
  ['NSO', 'Ordinary income on the spread (FMV − strike) at exercise; no AMT exposure.'],
  [
    'ISO',
    'No ordinary income at exercise (if held) — but the spread is an AMT preference item. Qualifying disposition (2yr from grant, 1yr from exercise) gets long-term capital gain treatment; disqualifying is ordinary income on part of the gain.',
  ],
  [
    'ESPP',
    'Discount at purchase is ordinary income (qualifying disposition splits gain between ordinary and capital); rest is capital gain.',
  ],
];

function EquityComp({ f, s }: { f: BrochureFigures; s: BrochureStyles }) {
  const grants = f.equityGrants;
  return (
    <View>
      <View style={{ flexDirection: 'row', gap: 6, marginBottom: 8 }}>
        <MetricCard s={s} label="Grants" value={String(grants.length)} size={14} />
        <MetricCard
          s={s}
          label="Notional value (grant/purchase-day)"
          value={money(grants.reduce((sum, g) => sum + g.notional, 0))}
          sub="Not what the engine taxes — see below"
          size={14}
        />
      </View>
      <BrochureTable
        s={s}
        cols={['Description', 'Type', 'Who', 'Grant/offer yr', 'Shares', 'Strike', 'Notional value', 'Notes']}
        flex={[1.6, 0.6, 0.9, 0.8, 0.8, 0.7, 1, 1.4]}
        rows={grants.map(equityGrantCells)}
      />
      <Text style={s.subHeading}>Tax treatment by grant type</Text>
      {GRANT_TAX_TREATMENT.map(([label, text]) => (
        <LabelValue key={label} s={s} label={label} value={text} />
      ))}
      {grants.some((g) => g.kind === 'iso') && (
        <Callout s={s} rule={B.amber700} background={B.amber50} title="ISO exercises and AMT">
          This plan has at least one ISO grant. The projection includes the alternative minimum tax on each exercise and
          the credit it leaves for later years — worth confirming with a tax professional before a large exercise,
          especially in the same year as other big income events.
        </Callout>
      )}
    </View>
  );
}

function RothConversion({ f, s, accent }: { f: BrochureFigures; s: BrochureStyles; accent: BrochureAccent }) {
  const years = f.years.filter((y) => y.rothConversion > 0);
  const total = years.reduce((sum, y) => sum + y.rothConversion, 0);
  const cumulative = years.map((_, i) => years.slice(0, i + 1).reduce((sum, y) => sum + y.rothConversion, 0));
  return (
    <View>
      <Callout s={s} rule={accent.accent700} background={accent.accent50} title={`Strategy: ${f.rothStrategy}`}>
        {`Total projected over horizon: ${money(total)} across ${plural(years.length, 'year')}. Conversions move funds from tax-deferred buckets (Traditional IRA / 401k) to Roth, paying ordinary income tax now in exchange for tax-free growth and no RMDs later.`}
      </Callout>
      <Text style={s.subHeading}>Annual conversion schedule</Text>
      <BrochureTable
        s={s}
        cols={['Year', 'Ages', 'Converted', 'Trad / 401k after', 'Roth after', 'Cumulative']}
        rows={years.map((y, i) => {
          return [
            String(y.year),
            ages(y),
            money(y.rothConversion),
            money(y.taxDeferred),
            money(y.roth),
            money(cumulative[i]),
          ];
        })}
        bold={[['Total', '', money(total), '', '', '']]}
      />
    </View>
  );
}

export const INCOME_COLORS = ['#16a34a', '#2563eb', '#ea580c', '#0891b2', '#9333ea', REPORT_COLORS.slate400];

/** SS Δ%: the change of Social Security income from the previous snapshot row, one decimal. */
export function socialSecurityChange(prev: BrochureYear | undefined, y: BrochureYear): string {
  if (!prev || prev.socialSecurity === 0) return '—';
  return `${(((y.socialSecurity - prev.socialSecurity) / prev.socialSecurity) * 100).toFixed(1)}%`;
}

function Income({ f, s }: { f: BrochureFigures; s: BrochureStyles }) {
  const snaps = snapshotYears(f);
  const hasSs = f.years.some((y) => y.socialSecurity > 0);
  return (
    <View>
      <StackedPage
        f={f}
        s={s}
        id="income"
        colors={INCOME_COLORS}
        note="Stacked annual income by source. Lump-sum events excluded for readability."
      />
      <Text style={s.subHeading}>Recurring income streams</Text>
      {f.incomeStreams.length === 0 ? (
        <Text style={s.bodySmall}>No recurring income streams configured.</Text>
      ) : (
        <BrochureTable
          s={s}
          cols={['Description', 'Who', 'Type', 'Today $/mo', 'Start', 'Stop']}
          flex={[2, 1, 1.2, 1, 0.7, 0.7]}
          rows={f.incomeStreams.map((r) => [
            r.description,
            r.who,
            r.taxTreatment,
            money(r.monthlyToday),
            String(r.startYear),
            r.stopYear === null ? '—' : String(r.stopYear),
          ])}
        />
      )}
      <Text style={s.subHeading}>
        {`Year-by-year income snapshots (every 2 years)${hasSs ? ' — SS column shows COLA growth' : ''}`}
      </Text>
      <BrochureTable
        s={s}
        cols={[
          'Year',
          'Ages',
          ...(hasSs ? ['Soc Sec', 'SS Δ%'] : []),
          'Employment',
          'Pension',
          'Rental',
          'Other',
          'Total',
        ]}
        rows={snaps.map((y, i) => [
          String(y.year),
          ages(y),
          ...(hasSs ? [money(y.socialSecurity), socialSecurityChange(snaps[i - 1], y)] : []),
          money(y.employment),
          money(y.pension),
          money(y.rental),
          money(y.otherIncome),
          money(y.income),
        ])}
      />
    </View>
  );
}

function Taxes({ f, s }: { f: BrochureFigures; s: BrochureStyles }) {
  const total = f.years.reduce((sum, y) => sum + y.tax, 0);
  return (
    <View>
      {total < 1 ? (
        <View
          style={{ borderWidth: 0.5, borderColor: C.slate200, borderRadius: 3, padding: 16, alignItems: 'center' }}
          wrap={false}
        >
          <Text style={{ fontSize: 9, fontWeight: 'bold', color: C.slate700 }}>No tax exposure projected</Text>
          <Text style={{ fontSize: 8, color: C.slate600, maxWidth: 300, textAlign: 'center', marginTop: 3 }}>
            Every year computes to $0 in federal, state, capital gains, net investment, and local taxes.
          </Text>
        </View>
      ) : (
        <StackedPage
          f={f}
          s={s}
          id="taxes"
          colors={[CHART_BLUE, CHART_TEAL, '#f59e0b', '#dc2626', C.slate400]}
          note="Stacked annual taxes. Net investment tax often only appears in property-sale years."
        />
      )}
      <Text style={s.subHeading}>Tax snapshots</Text>
      <BrochureTable
        s={s}
        cols={['Year', 'MAGI', 'Federal', 'State', 'Cap gains', 'NIT', 'Tier', 'Total']}
        rows={snapshotYears(f).map((y) => [
          String(y.year),
          money(y.magi),
          money(y.federalTax),
          money(y.stateTax),
          money(y.capitalGainsTax),
          money(y.netInvestmentTax),
          tier(y.irmaaTier),
          money(y.tax),
        ])}
      />
    </View>
  );
}

/** "Δ vs prior": the change from the previous snapshot row, "+" when not negative. */
export function propertyChange(prev: number | undefined, value: number): string {
  if (prev === undefined) return '—';
  const d = value - prev;
  return d >= 0 ? `+${money(d)}` : money(d);
}

function Properties({ f, s }: { f: BrochureFigures; s: BrochureStyles }) {
  const hasHomes = f.homes.length > 0;
  const hasRentals = f.rentals.length > 0;
  const snaps = snapshotYears(f);
  return (
    <View>
      {f.homes.map((h, i) => (
        <View key={`h${i}`} wrap={false} style={{ marginBottom: 6 }}>
          <Text style={[s.subHeading, { marginTop: i === 0 ? 0 : 10 }]}>Primary residence</Text>
          <LabelValue s={s} label="Description" value={h.description} />
          <LabelValue s={s} label="Current value" value={money(h.currentValue)} />
          <LabelValue s={s} label="Cost basis" value={money(h.costBasis)} />
          <LabelValue s={s} label="Appreciation" value={pdfPercent(h.appreciation)} />
          {h.hasMortgage && (
            <>
              <LabelValue s={s} label="Mortgage balance" value={money(h.mortgageBalance)} />
              <LabelValue s={s} label="Monthly payment" value={money(h.mortgageMonthly)} />
              <LabelValue s={s} label="Payoff" value={h.payoff} />
            </>
          )}
          {h.saleYear !== null && (
            <>
              <LabelValue s={s} label="Sale year" value={String(h.saleYear)} />
              <LabelValue s={s} label="Expected price" value={money(h.salePrice ?? 0)} />
            </>
          )}
        </View>
      ))}
      {f.rentals.map((r, i) => (
        <View key={`r${i}`} wrap={false} style={{ marginBottom: 6 }}>
          <Text style={s.subHeading}>{`Rental: ${r.description}`}</Text>
          <LabelValue s={s} label="Current value" value={money(r.currentValue)} />
          <LabelValue s={s} label="Monthly rent" value={money(r.monthlyRent)} />
          <LabelValue s={s} label="Cost basis" value={money(r.costBasis)} />
          <LabelValue s={s} label="Appreciation" value={pdfPercent(r.appreciation)} />
          {r.saleYear !== null && <LabelValue s={s} label="Sale year" value={String(r.saleYear)} />}
        </View>
      ))}
      <Text style={s.subHeading}>Property values over time</Text>
      <BrochureTable
        s={s}
        cols={['Year', ...(hasHomes ? ['Home'] : []), ...(hasRentals ? ['Rentals'] : []), 'Total', 'Δ vs prior']}
        rows={snaps.map((y, i) => {
          const total = y.homeValues + y.rentalValues;
          const prev = i === 0 ? undefined : snaps[i - 1].homeValues + snaps[i - 1].rentalValues;
          return [
            String(y.year),
            ...(hasHomes ? [money(y.homeValues)] : []),
            ...(hasRentals ? [money(y.rentalValues)] : []),
            money(total),
            propertyChange(prev, total),
          ];
        })}
      />
    </View>
  );
}

function Irmaa({ f, s }: { f: BrochureFigures; s: BrochureStyles }) {
  const total = f.irmaa.reduce((sum, r) => sum + r.annual, 0);
  const rows: BrochureCell[][] = f.irmaa.map((r) => [
    String(r.year),
    ages(r),
    String(r.incomeYear),
    money(r.priorMagi),
    String(r.tier),
    String(r.enrolled),
    formatCurrency(r.partBMonthly),
    formatCurrency(r.partDMonthly),
    money(r.annual),
  ]);
  return (
    <View>
      <Callout s={s} rule={B.amber700} background={B.amber50} title="About this projection">
        IRMAA is determined using MAGI from 2 years prior. This table projects the engine&apos;s expected MAGI forward
        and looks up the matching tier. Actual IRMAA depends on real future income and annual CMS bracket updates —
        treat these as estimates. IRMAA brackets are hard cliffs: $1 over bumps you a full tier for the entire year.
      </Callout>
      <BrochureTable
        s={s}
        cols={['Year', 'Ages', 'Income yr', 'Prior MAGI', 'Tier', 'Enrolled', 'Part B /mo', 'Part D /mo', 'Annual']}
        rows={rows}
        bold={[['', '', '', '', '', '', '', 'Lifetime IRMAA:', money(total)]]}
      />
      <Text style={s.note}>{`${f.irmaa.length} year(s) at tier 2+. Tier-1 years omitted.`}</Text>
    </View>
  );
}

/** The glossary's RMD start: the household's own age, or both when its members differ. */
export function rmdAgeText(agesList: readonly number[]): string {
  if (agesList.length === 0) return 'at age 73 or 75, by birth year';
  if (agesList.length === 1) return `at age ${agesList[0]}`;
  return `at age ${agesList.slice(0, -1).join(', ')} or ${agesList[agesList.length - 1]}, by birth year`;
}

export function glossaryEntries(f: BrochureFigures, seniorBonus: string | null): [string, string][] {
  return [
    [
      'MAGI',
      'Modified Adjusted Gross Income — the income figure Medicare uses (two-year lookback) to determine your IRMAA surcharge.',
    ],
    [
      'RMD',
      `Required Minimum Distribution — IRS-mandated annual withdrawal from tax-deferred accounts, starting ${rmdAgeText(f.rmdStartAges)}, taxed as ordinary income.`,
    ],
    [
      'IRMAA',
      'Income-Related Monthly Adjustment Amount — Medicare premium surcharge triggered when MAGI from two years prior crosses a threshold. Thresholds are cliffs.',
    ],
    ['COLA', 'Cost-of-Living Adjustment — annual % increase in Social Security benefits.'],
    [
      'FRA',
      'Full Retirement Age — when you receive your full Social Security benefit; 67 for anyone born 1960 or later.',
    ],
    ['LTCG', 'Long-Term Capital Gain — profit on an asset held over a year, taxed at 0/15/20%.'],
    [
      'NIIT',
      'Net Investment Income Tax — 3.8% federal surtax on net investment income when MAGI exceeds $200K single / $250K MFJ.',
    ],
    ['ROR', 'Rate of Return — expected annual investment return applied to all buckets unless overridden per-account.'],
    ['VPW', "Variable Percentage Withdrawal — spend a rising % of current balance each year; portfolio can't run dry."],
    ['MFJ', 'Married Filing Jointly — IRS filing status for married couples.'],
    [
      'HSA',
      'Health Savings Account — triple-tax-advantaged: deductible in, tax-free growth, tax-free medical withdrawals.',
    ],
    [
      '529',
      `529 Education Savings Plan — growth untaxed, withdrawals tax-free for qualified education costs. Leftover funds can roll to the beneficiary's Roth IRA (SECURE 2.0 §126), up to ${money(f.rollover529LifetimeLimit)} in a lifetime.`,
    ],
    ['LTC', 'Long-Term Care — nursing home, assisted living, or in-home aide services; not covered by Medicare.'],
    ['PIA', 'Primary Insurance Amount — your Social Security benefit at Full Retirement Age, per your SSA statement.'],
    [
      'OBBBA',
      `One Big Beautiful Bill Act — 2025 legislation adding a ${seniorBonus ?? '—'}/person senior bonus deduction (2025–2028) with MAGI phase-out.`,
    ],
    [
      'Sec 121',
      'IRC §121 home-sale exclusion — up to $250K (Single) / $500K (MFJ) capital gain excluded on primary residence sale.',
    ],
    [
      'FIRE',
      'Financial Independence, Retire Early — strategy emphasizing aggressive savings to retire well before traditional age.',
    ],
  ];
}

function Glossary({ input, s }: { input: BrochureInput; s: BrochureStyles }) {
  return (
    <View>
      <Text style={s.body}>Plain-English definitions for the acronyms used in this report.</Text>
      <View style={{ flexDirection: 'row', flexWrap: 'wrap' }}>
        {glossaryEntries(input.figures, input.seniorBonus).map(([term, definition]) => (
          <View
            key={term}
            wrap={false}
            style={{
              width: '50%',
              paddingVertical: 4,
              paddingRight: 8,
              borderBottomWidth: 0.5,
              borderBottomColor: C.slate100,
            }}
          >
            <Text style={{ fontSize: 8, lineHeight: 1.4, color: C.slate700 }}>
              <Text style={{ fontWeight: 'bold', color: C.slate800 }}>{term}</Text>
              {`. ${definition}`}
            </Text>
          </View>
        ))}
      </View>
    </View>
  );
}

function SectionBody({ id, input, s }: { id: string; input: BrochureInput; s: BrochureStyles }) {
  const f = input.figures;
  switch (id) {
    case 'projection-appendix':
      return <ProjectionAppendix f={f} s={s} />;
    case 'assumptions':
      return <Assumptions input={input} s={s} />;
    case 'timeline':
      return <Timeline input={input} s={s} />;
    case 'timeline-gantt':
      return <BudgetTimeline f={f} s={s} />;
    case 'net-worth':
      return <NetWorth f={f} s={s} />;
    case 'cashflow':
      return <Cashflow f={f} s={s} />;
    case 'budget':
      return <Budget f={f} s={s} />;
    case 'investments':
      return <Investments f={f} s={s} />;
    case 'equity-comp':
      return <EquityComp f={f} s={s} />;
    case 'roth-conversion':
      return <RothConversion f={f} s={s} accent={input.accent} />;
    case 'income':
      return <Income f={f} s={s} />;
    case 'taxes':
      return <Taxes f={f} s={s} />;
    case 'properties':
      return <Properties f={f} s={s} />;
    case 'family-commitments':
      return <FamilyCommitments f={f} s={s} />;
    case 'estate':
      return <Estate f={f} s={s} />;
    case 'irmaa':
      return <Irmaa f={f} s={s} />;
    case 'glossary':
      return <Glossary input={input} s={s} />;
    default:
      return null;
  }
}

export function BrochureReportPDF({
  input,
  onPageStart,
  liveStarts,
}: {
  input: BrochureInput;
  onPageStart?: PageStartSink;
  liveStarts?: Readonly<Record<string, number>>;
}): ReactElement<DocumentProps> {
  const s = brochureStyles(input.accent);
  const f = input.figures;
  return (
    <ReportDocument title={brochureDocumentTitle(input.planName)} setting={input.setting}>
      <Cover input={input} s={s} />
      <Contents input={input} s={s} liveStarts={liveStarts} />
      {f.sections.map((id) => {
        const section = brochureSectionById(id);
        if (!section) return null;
        return (
          <Page key={id} size="LETTER" style={s.page} wrap>
            <BrochureHeading
              s={s}
              eyebrow={section.heading.eyebrow}
              title={sectionTitle(id, section.heading.title, f.budgetYear)}
              onPage={onPageStart ? (n) => onPageStart(id, n) : undefined}
            />
            <SectionBody id={id} input={input} s={s} />
            <BrochureFooter s={s} planName={input.planName} />
          </Page>
        );
      })}
    </ReportDocument>
  );
}

/**
 * The brochure written in one layout: each section heading records the page it lands on
 * as the pages are broken, and the contents page prints its numbers afterwards, when the
 * writer resolves the page-numbered texts of every page (after all pages are broken).
 */
export function brochureInOnePass(input: BrochureInput): ReactElement<DocumentProps> {
  const starts: Record<string, number> = {};
  // The cover and the contents page are not counted in the footers.
  return (
    <BrochureReportPDF
      input={input}
      onPageStart={(id, pageNumber) => (starts[id] = pageNumber - 2)}
      liveStarts={starts}
    />
  );
}

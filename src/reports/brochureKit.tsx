// The brochure's own look: its style sheet in the practice's accent, its footer and
// page heading, tables, metric cards, callouts, legend, and its small chart drawings
// (stacked bars, the net-worth area, the pie) on a 468 × 140 point chart area.
import type { ReactNode } from 'react';
import { Circle, G, Line, Path, Rect, StyleSheet, Svg, Text, View } from '@react-pdf/renderer';
import { APP_VERSION } from '../app/diagnostics';
import type { BrochureAccent, BrochureChart } from '../core/generated/reports';
import { REPORT_COLORS, SYMBOL_FAMILY } from './kit/styles';

const C = REPORT_COLORS;

/** The colours the brochure adds to the kit's slate scale. */
export const BROCHURE_COLORS = {
  teal50: '#f0fdfa',
  green700: '#15803d',
  green600: '#16a34a',
  emerald600: '#059669',
  green50: '#f0fdf4',
  red50: '#fef2f2',
  amber50: '#fffbeb',
  blue50: '#eff6ff',
  blue800: '#1e40af',
  red600: '#dc2626',
  amber700: '#b45309',
} as const;

const TEXT_FAMILY = ['Helvetica', SYMBOL_FAMILY];

function makeStyles(a: BrochureAccent) {
  return StyleSheet.create({
    page: {
      fontFamily: TEXT_FAMILY,
      fontSize: 9,
      color: C.slate800,
      backgroundColor: C.white,
      paddingTop: '0.5in',
      paddingBottom: '0.75in',
      paddingLeft: '0.55in',
      paddingRight: '0.55in',
    },
    footer: {
      position: 'absolute',
      bottom: '0.35in',
      left: '0.55in',
      right: '0.55in',
      flexDirection: 'row',
      justifyContent: 'space-between',
      alignItems: 'center',
      paddingTop: 3,
      borderTopWidth: 0.5,
      borderTopColor: a.accent100,
      fontSize: 7,
      color: C.slate500,
    },
    footerStrong: { fontWeight: 'bold', color: a.accent700 },
    headingBlock: { marginBottom: 10 },
    headingBar: { borderLeftWidth: 3, borderLeftColor: a.accent700, paddingLeft: 9 },
    eyebrow: {
      fontSize: 7,
      fontWeight: 'bold',
      textTransform: 'uppercase',
      letterSpacing: 1,
      color: a.accent700,
      marginBottom: 2,
    },
    title: { fontSize: 15, fontWeight: 'bold', lineHeight: 1.2, color: C.slate900 },
    headingRule: { height: 1, backgroundColor: a.accent700, marginTop: 5 },
    sectionLabel: {
      fontSize: 7,
      fontWeight: 'bold',
      textTransform: 'uppercase',
      letterSpacing: 1,
      color: a.accent700,
      marginBottom: 5,
    },
    body: { fontSize: 9, lineHeight: 1.45, color: C.slate700, marginBottom: 5 },
    bodySmall: { fontSize: 8, lineHeight: 1.4, color: C.slate600 },
    thead: { flexDirection: 'row', backgroundColor: C.slate800 },
    th: { flex: 1, fontSize: 7.5, fontWeight: 'bold', color: C.white, paddingVertical: 3, paddingHorizontal: 4 },
    tr: { flexDirection: 'row' },
    td: { flex: 1, fontSize: 8, color: C.slate700, paddingVertical: 2.5, paddingHorizontal: 4 },
    tdBold: { flex: 1, fontSize: 8, fontWeight: 'bold', color: C.slate800, paddingVertical: 2.5, paddingHorizontal: 4 },
    card: {
      flex: 1,
      borderTopWidth: 3,
      borderTopColor: a.accent700,
      borderLeftWidth: 0.5,
      borderRightWidth: 0.5,
      borderBottomWidth: 0.5,
      borderLeftColor: C.slate200,
      borderRightColor: C.slate200,
      borderBottomColor: C.slate200,
      borderRadius: 3,
      padding: 8,
    },
    cardLabel: {
      fontSize: 7,
      fontWeight: 'bold',
      textTransform: 'uppercase',
      letterSpacing: 0.8,
      color: a.accent700,
      marginBottom: 3,
    },
    cardValue: { fontSize: 18, fontWeight: 'bold', lineHeight: 1, color: C.slate900 },
    cardSub: { fontSize: 7.5, color: C.slate500, marginTop: 2 },
    callout: { borderLeftWidth: 3, borderRadius: 2, paddingVertical: 5, paddingHorizontal: 7, marginVertical: 4 },
    calloutTitle: { fontSize: 8, fontWeight: 'bold', color: C.slate800, marginBottom: 2 },
    calloutBody: { fontSize: 8, lineHeight: 1.4, color: C.slate700 },
    kv: {
      flexDirection: 'row',
      paddingVertical: 2.5,
      paddingHorizontal: 4,
      borderBottomWidth: 0.5,
      borderBottomColor: C.slate100,
    },
    kvLabel: { flex: 1, fontSize: 8, color: C.slate600 },
    kvValue: { flex: 1, fontSize: 8, color: C.slate800 },
    subHeading: { fontSize: 9, fontWeight: 'bold', color: C.slate800, marginBottom: 4, marginTop: 10 },
    note: { fontSize: 7.5, fontStyle: 'italic', color: C.slate500, marginTop: 3 },
    legend: { flexDirection: 'row', flexWrap: 'wrap', gap: 8, marginTop: 3, marginBottom: 3 },
    legendItem: { flexDirection: 'row', alignItems: 'center', gap: 3 },
    legendDot: { width: 7, height: 7, borderRadius: 2 },
    legendText: { fontSize: 7.5, color: C.slate600 },
  });
}

export type BrochureStyles = ReturnType<typeof makeStyles>;

const sheets = new Map<string, BrochureStyles>();

/** The style sheet of one accent, made once and reused. */
export function brochureStyles(accent: BrochureAccent): BrochureStyles {
  let s = sheets.get(accent.accent700);
  if (!s) {
    s = makeStyles(accent);
    sheets.set(accent.accent700, s);
  }
  return s;
}

export function BrochureFooter({ s, planName }: { s: BrochureStyles; planName: string }) {
  return (
    <View style={s.footer} fixed>
      <View style={{ flexDirection: 'row', gap: 4 }}>
        <Text style={s.footerStrong}>Vel</Text>
        <Text style={{ color: C.slate300 }}>·</Text>
        <Text>{`v${APP_VERSION}`}</Text>
        <Text style={{ color: C.slate300 }}>·</Text>
        <Text>{planName}</Text>
      </View>
      <Text style={{ fontStyle: 'italic' }}>For planning purposes only — not financial advice.</Text>
      {/* The cover and contents pages are not counted: the first section page is 1. */}
      <Text style={s.footerStrong} render={({ pageNumber, totalPages }) => `${pageNumber - 2} / ${totalPages - 2}`} />
    </View>
  );
}

export function BrochureHeading({
  s,
  eyebrow,
  title,
  onPage,
}: {
  s: BrochureStyles;
  eyebrow: string;
  title: string;
  /** Told the physical page the heading lands on (the contents page lists it). */
  onPage?: (pageNumber: number) => void;
}) {
  return (
    <View style={s.headingBlock} wrap={false}>
      <View style={s.headingBar}>
        <Text
          style={s.eyebrow}
          render={
            onPage
              ? ({ pageNumber }) => {
                  onPage(pageNumber);
                  return eyebrow;
                }
              : undefined
          }
        >
          {onPage ? undefined : eyebrow}
        </Text>
        <Text style={s.title}>{title}</Text>
      </View>
      <View style={s.headingRule} />
    </View>
  );
}

export type BrochureCell = string | { text: string; color?: string; bold?: boolean };

/** A table: dark header, every second row tinted, rows never split; `bold` rows are totals. */
export function BrochureTable({
  s,
  cols,
  rows,
  bold = [],
  flex,
}: {
  s: BrochureStyles;
  cols: readonly string[];
  rows: readonly (readonly BrochureCell[])[];
  bold?: readonly (readonly BrochureCell[])[];
  flex?: readonly number[];
}) {
  const grow = (i: number) => ({ flex: flex?.[i] ?? 1 });
  const cell = (c: BrochureCell, i: number, total: boolean) => {
    const text = typeof c === 'string' ? c : c.text;
    const extra =
      typeof c === 'string'
        ? {}
        : { ...(c.color ? { color: c.color } : {}), ...(c.bold ? { fontWeight: 'bold' as const } : {}) };
    return (
      <Text key={i} style={[total ? s.tdBold : s.td, grow(i), extra]}>
        {text}
      </Text>
    );
  };
  return (
    <View style={{ marginBottom: 6 }}>
      <View style={s.thead} wrap={false}>
        {cols.map((c, i) => (
          <Text key={c + i} style={[s.th, grow(i)]}>
            {c}
          </Text>
        ))}
      </View>
      {rows.map((row, r) => (
        <View key={r} style={[s.tr, r % 2 === 1 ? { backgroundColor: C.slate50 } : {}]} wrap={false}>
          {row.map((c, i) => cell(c, i, false))}
        </View>
      ))}
      {bold.map((row, r) => (
        <View key={`b${r}`} style={s.tr} wrap={false}>
          {row.map((c, i) => cell(c, i, true))}
        </View>
      ))}
    </View>
  );
}

export function MetricCard({
  s,
  label,
  value,
  sub,
  size = 18,
  rule,
  labelColor,
  valueColor,
}: {
  s: BrochureStyles;
  label: string;
  value: string;
  sub?: string;
  size?: number;
  rule?: string;
  labelColor?: string;
  valueColor?: string;
}) {
  return (
    <View style={[s.card, rule ? { borderTopColor: rule } : {}]}>
      <Text style={[s.cardLabel, labelColor ? { color: labelColor } : {}]}>{label}</Text>
      <Text style={[s.cardValue, { fontSize: size }, valueColor ? { color: valueColor } : {}]}>{value}</Text>
      {sub !== undefined && <Text style={s.cardSub}>{sub}</Text>}
    </View>
  );
}

export function Callout({
  s,
  rule,
  background,
  title,
  titleColor,
  children,
}: {
  s: BrochureStyles;
  rule: string;
  background: string;
  title: string;
  titleColor?: string;
  children: ReactNode;
}) {
  return (
    <View style={[s.callout, { borderLeftColor: rule, backgroundColor: background }]} wrap={false}>
      <Text style={[s.calloutTitle, titleColor ? { color: titleColor } : {}]}>{title}</Text>
      <Text style={s.calloutBody}>{children}</Text>
    </View>
  );
}

export function LabelValue({ s, label, value }: { s: BrochureStyles; label: string; value: string }) {
  return (
    <View style={s.kv} wrap={false}>
      <Text style={s.kvLabel}>{label}</Text>
      <Text style={s.kvValue}>{value}</Text>
    </View>
  );
}

export function Legend({ s, items }: { s: BrochureStyles; items: readonly { label: string; color: string }[] }) {
  return (
    <View style={s.legend}>
      {items.map((it) => (
        <View key={it.label} style={s.legendItem}>
          <View style={[s.legendDot, { backgroundColor: it.color }]} />
          <Text style={s.legendText}>{it.label}</Text>
        </View>
      ))}
    </View>
  );
}

// The chart area: 468 × 140 points; the plot runs from x 52 to 464 and from y 0 to the
// baseline at 118.
export const PLOT_LEFT = 52;
export const PLOT_WIDTH = 412;
export const BASELINE = 118;

/** Where the i-th of n yearly points is drawn (the left edge for a single year). */
export const yearX = (i: number, n: number) => (n <= 1 ? PLOT_LEFT : PLOT_LEFT + (i / (n - 1)) * PLOT_WIDTH);
export const valueY = (v: number, max: number) => (max === 0 ? BASELINE : BASELINE - (v / max) * BASELINE);

/**
 * The 468 × 140 chart area, drawn with a little room around it so that the top grid
 * label and the last year label, which reach past the area's edges, are not cut off.
 */
function ChartArea({ children }: { children: ReactNode }) {
  return (
    <Svg width={480} height={146} viewBox="0 0 480 146">
      <G transform="translate(0, 5)">{children}</G>
    </Svg>
  );
}

function Frame({ chart, years }: { chart: BrochureChart; years: readonly number[] }) {
  const n = years.length;
  return (
    <G>
      {chart.ticks.map((t) => (
        <G key={`t${t.value}`}>
          <Line
            x1={PLOT_LEFT}
            x2={PLOT_LEFT + PLOT_WIDTH}
            y1={valueY(t.value, chart.scaleMax)}
            y2={valueY(t.value, chart.scaleMax)}
            stroke={C.slate200}
            strokeWidth={0.5}
          />
          <Text
            x={49}
            y={valueY(t.value, chart.scaleMax) + 2}
            textAnchor="end"
            style={{ fontSize: 6.5 }}
            fill={C.slate500}
          >
            {t.label}
          </Text>
        </G>
      ))}
      {chart.labelledYears.map((i) => (
        <Text key={`y${i}`} x={yearX(i, n)} y={137} textAnchor="middle" style={{ fontSize: 6.5 }} fill={C.slate500}>
          {String(years[i])}
        </Text>
      ))}
    </G>
  );
}

/** Stacked bars: per year each series from the baseline up, in series order; values of 0 or less are skipped. */
export function BrochureBarChart({
  chart,
  years,
  colors,
}: {
  chart: BrochureChart;
  years: readonly number[];
  colors: readonly string[];
}) {
  const n = years.length;
  if (n === 0) return null;
  const width = Math.max(1.5, (PLOT_WIDTH / n) * 0.7);
  const M = chart.scaleMax;
  const bars: ReactNode[] = [];
  for (let i = 0; i < n; i += 1) {
    let base = 0;
    chart.series.forEach((series, si) => {
      const v = series.values[i];
      if (!(v > 0)) return;
      const h = (v / M) * BASELINE;
      bars.push(
        <Rect
          key={`${si}-${i}`}
          x={yearX(i, n) - width / 2}
          y={BASELINE - base - h}
          width={width}
          height={h}
          fill={colors[si] ?? C.slate400}
        />,
      );
      base += h;
    });
  }
  return (
    <ChartArea>
      {bars}
      <Frame chart={chart} years={years} />
    </ChartArea>
  );
}

/** Net worth as a shaded area with its line, and invested assets dashed. */
export function NetWorthDrawing({
  chart,
  years,
  teal,
  blue,
}: {
  chart: BrochureChart;
  years: readonly number[];
  teal: string;
  blue: string;
}) {
  const n = years.length;
  if (n === 0) return null;
  const M = chart.scaleMax;
  const [nw, inv] = chart.series;
  const line = (values: readonly number[]) =>
    values.map((v, i) => `${i === 0 ? 'M' : 'L'} ${yearX(i, n)} ${valueY(v, M)}`).join(' ');
  const area = `M ${yearX(0, n)} ${BASELINE} ${nw.values.map((v, i) => `L ${yearX(i, n)} ${valueY(v, M)}`).join(' ')} L ${yearX(n - 1, n)} ${BASELINE} Z`;
  return (
    <ChartArea>
      <Path d={area} fill={teal} fillOpacity={0.2} />
      <Path d={line(nw.values)} stroke={teal} strokeWidth={1.5} fill="none" />
      <Path d={line(inv.values)} stroke={blue} strokeWidth={1.2} strokeDasharray="4,3" fill="none" />
      <Frame chart={chart} years={years} />
    </ChartArea>
  );
}

export interface PieSlice {
  label: string;
  value: number;
  color: string;
}

/** A pie in a 2s × 2s square, radius 0.75 s, slices clockwise from the top; nothing when the total is not above 0. */
export function BrochurePie({ slices, size = 90 }: { slices: readonly PieSlice[]; size?: number }) {
  const total = slices.reduce((sum, sl) => sum + Math.max(0, sl.value), 0);
  if (!(total > 0)) return null;
  const r = 0.75 * size;
  const c = size;
  const shown = slices.filter((sl) => sl.value > 0);
  // Each slice starts where the ones before it end, from the top (−90°), clockwise.
  const starts = shown.map((_, i) => shown.slice(0, i).reduce((sum, sl) => sum + sl.value / total, 0));
  const at = (turn: number) => {
    const a = -Math.PI / 2 + turn * 2 * Math.PI;
    return `${c + r * Math.cos(a)} ${c + r * Math.sin(a)}`;
  };
  const parts = shown.map((sl, i) => {
    const share = sl.value / total;
    if (share >= 1) return <Circle key={sl.label} cx={c} cy={c} r={r} fill={sl.color} />;
    const d = `M ${c} ${c} L ${at(starts[i])} A ${r} ${r} 0 ${share > 0.5 ? 1 : 0} 1 ${at(starts[i] + share)} Z`;
    return <Path key={sl.label} d={d} fill={sl.color} />;
  });
  return (
    <Svg width={2 * size} height={2 * size} viewBox={`0 0 ${2 * size} ${2 * size}`}>
      {parts}
    </Svg>
  );
}

// The pieces every document is built from: the document and its US Letter pages with a
// repeated head and "Page N of M" footer, the cover with the firm's letterhead, tables,
// stat cards, label/value rows and the drawn logo.
import { createContext, use, type ReactNode } from 'react';
import {
  Circle,
  ClipPath,
  Defs,
  Document,
  Image,
  Line,
  LinearGradient,
  Page,
  Path,
  Rect,
  Stop,
  Svg,
  Text,
  View,
  G,
} from '@react-pdf/renderer';
import { APP_VERSION } from '../../app/diagnostics';
import { formatCurrency, formatCurrencyCompact, pdfPercent } from '../../screens/results/format';
import { reportBandColor, reportDisclosureLines, UNBRANDED, type ReportBranding } from './branding';
import { REPORT_COLORS, reportStyles as S } from './styles';

/** What every page of one document shares: the letterhead and the open plan's client. */
export interface ReportSetting {
  branding: ReportBranding;
  /** The client folder of the open plan inside the practice folder; null outside one. */
  clientName: string | null;
}

const ReportSettingContext = createContext<ReportSetting>({ branding: UNBRANDED, clientName: null });

function useReportSetting(): ReportSetting {
  return use(ReportSettingContext);
}

export function ReportDocument({
  title,
  setting = { branding: UNBRANDED, clientName: null },
  children,
}: {
  title: string;
  setting?: ReportSetting;
  children: ReactNode;
}) {
  return (
    <ReportSettingContext value={setting}>
      <Document title={title} author="Vel">
        {children}
      </Document>
    </ReportSettingContext>
  );
}

export function ReportFooter({ today }: { today: string }) {
  return (
    <View style={S.footer} fixed>
      <Text style={S.footerLeft}>{`Vel · v${APP_VERSION}`}</Text>
      <Text style={S.footerMid} render={({ pageNumber, totalPages }) => `Page ${pageNumber} of ${totalPages}`} />
      <Text style={S.footerRight}>{today}</Text>
    </View>
  );
}

function PageHead({ title, planName, scope }: { title: string; planName?: string; scope?: 'practice' }) {
  const { branding, clientName } = useReportSetting();
  const client = scope === 'practice' ? null : clientName;
  return (
    <View style={[S.pageHead, { borderBottomColor: reportBandColor(branding) }]} fixed>
      <View>
        <Text style={S.pageHeadBrand}>{branding.agencyName ?? 'Vel'}</Text>
        <Text style={S.pageHeadTitle}>{title}</Text>
      </View>
      {(planName || client) && (
        <View>
          {client && (
            <Text style={S.pageHeadPlan}>
              <Text style={S.pageHeadPlanCaption}>Client: </Text>
              {client}
            </Text>
          )}
          {planName && (
            <Text style={S.pageHeadPlan}>
              <Text style={S.pageHeadPlanCaption}>Plan: </Text>
              {planName}
            </Text>
          )}
        </View>
      )}
    </View>
  );
}

export function ReportPage({
  title,
  planName,
  today,
  orientation,
  scope,
  children,
}: {
  title?: string;
  planName?: string;
  today: string;
  orientation?: 'landscape';
  scope?: 'practice';
  children: ReactNode;
}) {
  return (
    <Page size="LETTER" orientation={orientation ?? 'portrait'} style={S.page} wrap>
      {title && <PageHead title={title} planName={planName} scope={scope} />}
      {children}
      <ReportFooter today={today} />
    </Page>
  );
}

/** The drawn logo mark: a sun setting behind hills, with the path to it. */
export function ReportLogo({ size = 74 }: { size?: number }) {
  const points = [
    [28, 178],
    [78, 158],
    [120, 138],
  ] as const;
  const trail = 'M 28 178 Q 60 168 78 158 Q 102 146 120 138 Q 132 132 134 118';
  const rays = [
    [134, 70, 134, 78],
    [173, 85, 167, 91],
    [95, 85, 101, 91],
    [178, 118, 186, 118],
    [82, 118, 90, 118],
  ] as const;
  return (
    <Svg viewBox="0 0 200 200" width={size} height={size}>
      <Defs>
        <LinearGradient id="velSky" x1="0" y1="0" x2="0" y2="1">
          <Stop offset="0" stopColor="#fde68a" />
          <Stop offset="0.45" stopColor="#fdba74" />
          <Stop offset="1" stopColor="#70c2b8" />
        </LinearGradient>
        <LinearGradient id="velSun" x1="0" y1="0" x2="0" y2="1">
          <Stop offset="0" stopColor="#fef9c3" />
          <Stop offset="1" stopColor="#f59e0b" />
        </LinearGradient>
        <ClipPath id="velFrame">
          <Rect x={8} y={8} width={184} height={184} rx={28} ry={28} />
        </ClipPath>
      </Defs>
      <Rect x={8} y={8} width={184} height={184} rx={28} ry={28} fill="url(#velSky)" />
      <G clipPath="url(#velFrame)">
        <Circle cx={134} cy={118} r={30} fill="url(#velSun)" stroke="#ffffff" strokeOpacity={0.25} strokeWidth={1.5} />
        {rays.map(([x1, y1, x2, y2]) => (
          <Line
            key={`${x1}-${y1}`}
            x1={x1}
            y1={y1}
            x2={x2}
            y2={y2}
            stroke="#fef3c7"
            strokeOpacity={0.65}
            strokeWidth={2.2}
            strokeLinecap="round"
          />
        ))}
        <Path
          d="M 8 146 Q 40 130 90 150 Q 140 170 192 148 L 192 164 A 28 28 0 0 1 164 192 L 36 192 A 28 28 0 0 1 8 164 Z"
          fill="#0f766e"
          fillOpacity={0.5}
        />
        <Path
          d="M 8 162 Q 50 150 110 168 Q 170 184 192 166 L 192 164 A 28 28 0 0 1 164 192 L 36 192 A 28 28 0 0 1 8 164 Z"
          fill="#0f766e"
          fillOpacity={0.85}
        />
        <Path d={trail} stroke="#c8840e" strokeWidth={5.5} strokeLinecap="round" strokeOpacity={0.9} fill="none" />
        {points.map(([cx, cy], i) => (
          <Circle
            key={`ring-${cx}`}
            cx={cx}
            cy={cy}
            r={[5.5, 5, 5][i]}
            stroke="#c8840e"
            strokeWidth={1.4}
            strokeOpacity={0.9}
            fill="none"
          />
        ))}
        <Path d={trail} stroke="#0f766e" strokeWidth={3.25} strokeLinecap="round" fill="none" />
        {points.map(([cx, cy], i) => (
          <Circle key={`dot-${cx}`} cx={cx} cy={cy} r={[5, 4.5, 4.5][i]} fill="#0f766e" />
        ))}
        <Circle cx={134} cy={118} r={7} fill="#0f766e" stroke="#c8840e" strokeWidth={1.6} />
      </G>
      <Rect x={8} y={8} width={184} height={184} rx={28} ry={28} stroke="#ffffff" strokeWidth={8} fill="none" />
    </Svg>
  );
}

export function PreparedByBlock() {
  const { preparedBy } = useReportSetting().branding;
  if (preparedBy === null) return null;
  return (
    <View style={S.coverPreparedBy}>
      <Text style={S.coverPreparedByLabel}>Prepared by</Text>
      {preparedBy.split(/\r?\n/).map((line, i) => (
        <Text key={i} style={S.coverPreparedByLine}>
          {line}
        </Text>
      ))}
    </View>
  );
}

const faint = { fontSize: 7.5, color: REPORT_COLORS.slate400 } as const;

export function CoverDisclaimer({ today }: { today: string }) {
  const { branding } = useReportSetting();
  return (
    <View style={S.coverDisclaimer}>
      <Text style={faint}>{`Generated ${today} · v${APP_VERSION}`}</Text>
      <View style={S.coverDisclaimerLines}>
        {reportDisclosureLines(branding).map((line) => (
          <Text key={line} style={[faint, { fontStyle: 'italic', textAlign: 'right' }]}>
            {line}
          </Text>
        ))}
      </View>
    </View>
  );
}

export function CoverPage({
  today,
  individuals,
  children,
}: {
  today: string;
  individuals: readonly string[];
  children?: ReactNode;
}) {
  const { branding } = useReportSetting();
  const banded = branding.bandColor !== null;
  return (
    <Page size="LETTER" style={S.page}>
      <View style={[S.coverBand, { backgroundColor: reportBandColor(branding) }]}>
        <View style={{ flexDirection: 'row', alignItems: 'center', marginBottom: 18 }}>
          <View style={{ flex: 1 }}>
            <Text style={S.coverAppName}>{branding.agencyName ?? 'Vel'}</Text>
            {branding.agencyName === null && <Text style={S.coverTagline}>Will the money last?</Text>}
          </View>
          <View style={{ marginLeft: 16, flexShrink: 0, width: 74, height: 74 }}>
            {branding.iconDataUrl ? (
              <Image src={branding.iconDataUrl} style={{ width: 74, height: 74, objectFit: 'contain' }} />
            ) : (
              <ReportLogo size={74} />
            )}
          </View>
        </View>
        <View style={{ height: 0.75, backgroundColor: '#ffffff', opacity: 0.4, marginBottom: 14 }} />
        {individuals.map((name, i) => (
          <Text key={i} style={[S.coverIndividual, banded ? { color: '#ffffff', opacity: 0.85 } : {}]}>
            {name}
          </Text>
        ))}
      </View>
      {children}
      <PreparedByBlock />
      <CoverDisclaimer today={today} />
    </Page>
  );
}

export interface ReportColumn {
  label: string;
  flex: number;
  align?: 'left' | 'center' | 'right';
}

export type ReportCell = string | { text: string; color: string };

export function ReportTable({
  cols,
  rows,
  totalRow,
  bordered = false,
  fontSize = 7,
}: {
  cols: readonly ReportColumn[];
  rows: readonly (readonly ReportCell[])[];
  totalRow?: readonly ReportCell[];
  bordered?: boolean;
  fontSize?: number;
}) {
  const cell = (value: ReportCell | undefined, i: number, bold: boolean) => {
    const col = cols[i];
    const text = typeof value === 'object' ? value.text : (value ?? '');
    const color = typeof value === 'object' ? value.color : REPORT_COLORS.slate700;
    return (
      <Text
        key={i}
        style={{
          flex: col.flex,
          textAlign: col.align ?? 'left',
          fontSize,
          paddingTop: 2.5,
          paddingBottom: 2.5,
          paddingLeft: 3,
          paddingRight: 3,
          fontWeight: bold ? 'bold' : 'normal',
          color,
        }}
      >
        {text}
      </Text>
    );
  };
  return (
    <View style={{ marginBottom: 6 }}>
      <View style={bordered ? S.theadBordered : S.thead}>
        {cols.map((c) => (
          <Text
            key={c.label}
            style={{
              flex: c.flex,
              textAlign: c.align ?? 'left',
              fontSize: 6.5,
              fontWeight: 'bold',
              color: REPORT_COLORS.slate600,
              padding: 3,
            }}
          >
            {c.label}
          </Text>
        ))}
      </View>
      {rows.map((row, r) => (
        <View key={r} style={bordered ? S.trBordered : S.tr} wrap={false}>
          {cols.map((_, i) => cell(row[i], i, false))}
        </View>
      ))}
      {totalRow && (
        <View style={S.trTotal} wrap={false}>
          {cols.map((_, i) => cell(totalRow[i], i, true))}
        </View>
      )}
    </View>
  );
}

export function StatCard({ label, value, sub }: { label: string; value: string; sub?: string }) {
  return (
    <View style={S.card}>
      <Text style={S.cardLabel}>{label}</Text>
      <Text style={S.cardValue}>{value}</Text>
      {sub !== undefined && <Text style={S.cardSub}>{sub}</Text>}
    </View>
  );
}

export function KeyValueRow({ label, value }: { label: string; value: string | number }) {
  return (
    <View style={S.kvRow} wrap={false}>
      <Text style={S.kvLabel}>{label}</Text>
      <Text style={S.kvValue}>{String(value)}</Text>
    </View>
  );
}

export function NoneOnFile({ what }: { what: string }) {
  return <Text style={S.none}>{`No ${what} on file.`}</Text>;
}

/** Whole dollars ($1,235), or one decimal compact ($1.2M); "—" for a value that is not a number. */
export function pdfMoney(value: number, compact = false): string {
  if (!Number.isFinite(value)) return '—';
  return compact ? formatCurrencyCompact(value) : formatCurrency(value);
}

export { pdfPercent };

// The documents' one palette and style sheet. Text is set in the PDF base fonts
// (Helvetica and its bold and oblique faces, never embedded); characters outside
// their WinAnsi encoding (✓ ✗ ▸ ★ ◀ ⚑ − Δ σ ≥ →) fall back to the embedded DejaVu Sans
// subset, which `registerReportFonts` provides.
import { Font, StyleSheet } from '@react-pdf/renderer';
import { BUDGET_MIX_COLORS } from '../../screens/spending/spendingCharts';

export const REPORT_COLORS = {
  teal700: '#0f766e',
  teal600: '#0d9488',
  teal100: '#99f6e4',
  blue700: '#1d4ed8',
  blue800: '#1e40af',
  slate900: '#0f172a',
  slate800: '#1e293b',
  slate700: '#334155',
  slate600: '#475569',
  slate500: '#64748b',
  slate400: '#94a3b8',
  slate300: '#cbd5e1',
  slate200: '#e2e8f0',
  slate100: '#f1f5f9',
  slate50: '#f8fafc',
  white: '#ffffff',
  emerald700: '#047857',
  emerald600: '#059669',
  emerald50: '#ecfdf5',
  emerald200: '#a7f3d0',
  red700: '#b91c1c',
  red600: '#dc2626',
  redBg: '#fef2f2',
  redBorder: '#fca5a5',
  purple700: '#7e22ce',
  purple500: '#a855f7',
  amber700: '#b45309',
  amber400: '#fbbf24',
  amberBg: '#fffbeb',
  amber50: '#fffbeb',
  amber200: '#fde68a',
  amberBorder: '#fcd34d',
  income: '#047857',
  withdrawal: '#1d4ed8',
  tax: '#b45309',
  overspend: '#dc2626',
} as const;

/** The twelve series colours of report charts: the same as the screens' budget mix. */
export const CHART_PALETTE = BUDGET_MIX_COLORS;
export const CHART_TEAL = '#0f766e';
export const CHART_BLUE = '#1e40af';

export const BUCKET_COLORS: Record<string, string> = {
  taxable: '#0ea5e9',
  'traditional-ira': '#f59e0b',
  '401k': '#ea580c',
  'roth-ira': '#10b981',
  'roth-401k': '#059669',
  'annuity-cash-value': '#a855f7',
  hsa: '#ec4899',
  tsp: '#b91c1c',
  'roth-tsp': '#65a30d',
  '403b': '#d97706',
  'roth-403b': '#0d9488',
  '457b': '#db2777',
  'roth-457b': '#4f46e5',
  'sep-ira': '#9333ea',
  'simple-ira': '#4f46e5',
  '529': '#475569',
};

/** The embedded face for characters Helvetica cannot encode. */
export const SYMBOL_FAMILY = 'DejaVuSans';
export const TEXT_FAMILY = ['Helvetica', SYMBOL_FAMILY];

export interface ReportFontFiles {
  regular: string;
  bold: string;
  italic: string;
  boldItalic: string;
}

let registered = false;

/** Registers DejaVu Sans (from the @fontsource package) once; `files` are addresses or paths of its four faces. */
export function registerReportFonts(files: ReportFontFiles): void {
  if (registered) return;
  registered = true;
  Font.register({
    family: SYMBOL_FAMILY,
    fonts: [
      { src: files.regular },
      { src: files.bold, fontWeight: 'bold' },
      { src: files.italic, fontStyle: 'italic' },
      { src: files.boldItalic, fontWeight: 'bold', fontStyle: 'italic' },
    ],
  });
  // Words are never split with hyphens the reader did not write.
  Font.registerHyphenationCallback((word) => [word]);
}

const C = REPORT_COLORS;

export const reportStyles = StyleSheet.create({
  page: {
    fontFamily: TEXT_FAMILY,
    fontSize: 8,
    color: C.slate800,
    paddingTop: 54,
    paddingLeft: 44,
    paddingRight: 44,
    paddingBottom: 44,
  },
  pageHead: {
    flexDirection: 'row',
    alignItems: 'flex-end',
    justifyContent: 'space-between',
    marginBottom: 9,
    paddingBottom: 3,
    borderBottomWidth: 1.5,
    borderBottomStyle: 'solid',
    borderBottomColor: C.teal700,
  },
  pageHeadBrand: {
    fontSize: 6,
    fontWeight: 'bold',
    textTransform: 'uppercase',
    letterSpacing: 1,
    color: C.slate400,
    marginBottom: 1,
  },
  pageHeadTitle: { fontSize: 11, fontWeight: 'bold', color: C.slate800 },
  pageHeadPlan: { fontSize: 8.5, fontWeight: 'bold', textAlign: 'right', color: C.slate800 },
  pageHeadPlanCaption: { fontSize: 8.5, fontWeight: 'normal', color: C.slate500 },
  footer: {
    position: 'absolute',
    bottom: 18,
    left: 44,
    right: 44,
    borderTopWidth: 0.5,
    borderTopStyle: 'solid',
    borderTopColor: C.slate300,
    paddingTop: 4,
    flexDirection: 'row',
  },
  footerLeft: { flex: 1, fontSize: 6.5, color: C.slate500, textAlign: 'left' },
  footerMid: { flex: 1, fontSize: 6.5, color: C.slate500, textAlign: 'center' },
  footerRight: { flex: 1, fontSize: 6.5, color: C.slate500, textAlign: 'right' },
  band: {
    backgroundColor: C.teal700,
    paddingVertical: 14,
    paddingHorizontal: 16,
    borderRadius: 4,
    marginBottom: 12,
  },
  bandTitle: { fontSize: 18, fontWeight: 'bold', color: C.white },
  bandSub: { fontSize: 8.5, color: '#99f6e4', marginTop: 4 },
  h2: {
    fontSize: 11,
    fontWeight: 'bold',
    color: C.slate800,
    marginTop: 10,
    marginBottom: 6,
    paddingBottom: 2,
    borderBottomWidth: 0.5,
    borderBottomColor: C.slate300,
  },
  h3: { fontSize: 8.5, fontWeight: 'bold', color: C.slate700, marginTop: 6, marginBottom: 3 },
  para: { fontSize: 8, lineHeight: 1.4, color: C.slate600, marginBottom: 5 },
  smallPara: { fontSize: 7, lineHeight: 1.35, color: C.slate500, marginBottom: 4 },
  italicNote: { fontSize: 7, fontStyle: 'italic', color: C.slate500, marginTop: 4 },
  none: { fontSize: 8, fontStyle: 'italic', color: C.slate500 },
  thead: {
    flexDirection: 'row',
    backgroundColor: C.slate50,
    borderBottomWidth: 1,
    borderBottomStyle: 'solid',
    borderBottomColor: C.slate400,
  },
  theadBordered: { flexDirection: 'row', backgroundColor: C.slate50, borderWidth: 0.5, borderColor: C.slate200 },
  tr: { flexDirection: 'row', borderBottomWidth: 0.4, borderBottomColor: C.slate100 },
  trBordered: {
    flexDirection: 'row',
    borderLeftWidth: 0.5,
    borderRightWidth: 0.5,
    borderBottomWidth: 0.5,
    borderColor: C.slate200,
  },
  trTotal: {
    flexDirection: 'row',
    backgroundColor: C.slate50,
    borderTopWidth: 1,
    borderTopStyle: 'solid',
    borderTopColor: C.slate400,
  },
  kvRow: {
    flexDirection: 'row',
    borderBottomWidth: 0.4,
    borderBottomColor: C.slate100,
    paddingTop: 2,
    paddingBottom: 2,
  },
  kvLabel: { width: '45%', fontSize: 7.5, color: C.slate600 },
  kvValue: { width: '55%', fontSize: 7.5, color: C.slate800 },
  cardRow: { flexDirection: 'row', gap: 5, marginBottom: 8 },
  card: { flexGrow: 1, flexBasis: 0, borderWidth: 0.5, borderColor: C.slate200, borderRadius: 3, padding: 5 },
  cardLabel: {
    fontSize: 6.5,
    fontWeight: 'bold',
    textTransform: 'uppercase',
    letterSpacing: 0.3,
    color: C.slate500,
  },
  cardValue: { fontSize: 11, fontWeight: 'bold', color: C.slate900, marginTop: 2 },
  cardSub: { fontSize: 6.5, color: C.slate500, marginTop: 1 },
  grandTotalBar: {
    flexDirection: 'row',
    backgroundColor: C.slate800,
    paddingVertical: 5,
    paddingHorizontal: 6,
    marginTop: 6,
    borderRadius: 2,
  },
  grandTotalLabel: { flex: 1, fontSize: 9, fontWeight: 'bold', color: C.white },
  grandTotalValue: { fontSize: 9, fontWeight: 'bold', color: C.white, textAlign: 'right' },
  bannerGood: {
    backgroundColor: '#ecfdf5',
    borderWidth: 0.5,
    borderColor: '#a7f3d0',
    borderRadius: 2,
    paddingVertical: 5,
    paddingHorizontal: 7,
    marginBottom: 6,
  },
  bannerWarn: {
    backgroundColor: C.amberBg,
    borderWidth: 0.5,
    borderColor: C.amberBorder,
    borderRadius: 2,
    paddingVertical: 5,
    paddingHorizontal: 7,
    marginBottom: 6,
  },
  bannerText: { fontSize: 7.5, lineHeight: 1.4 },
  findingBlock: { marginBottom: 4, borderRadius: 2, paddingVertical: 4, paddingHorizontal: 6 },
  findingTitle: { fontSize: 7.5, fontWeight: 'bold', color: C.slate800 },
  findingMsg: { fontSize: 7, lineHeight: 1.3, color: C.slate600, marginTop: 1 },
  coverBand: {
    backgroundColor: C.teal700,
    marginTop: '-0.5in',
    marginLeft: '-0.55in',
    marginRight: '-0.55in',
    paddingTop: '0.7in',
    paddingBottom: '0.45in',
    paddingLeft: '0.65in',
    paddingRight: '0.65in',
    marginBottom: 32,
  },
  coverAppName: { fontSize: 30, fontWeight: 'bold', lineHeight: 1.1, color: C.white, marginBottom: 5 },
  coverTagline: { fontSize: 10, fontStyle: 'italic', color: C.white, opacity: 0.7 },
  coverIndividual: { fontSize: 17, lineHeight: 1.4, color: C.teal100 },
  coverLabel: {
    fontSize: 8.5,
    fontWeight: 'bold',
    textTransform: 'uppercase',
    letterSpacing: 1.2,
    color: C.teal700,
  },
  coverPreparedBy: { position: 'absolute', bottom: '0.95in', left: '0.55in', right: '0.55in' },
  coverPreparedByLabel: {
    fontSize: 8,
    fontWeight: 'bold',
    textTransform: 'uppercase',
    letterSpacing: 1,
    color: C.slate400,
    marginBottom: 2,
  },
  coverPreparedByLine: { fontSize: 9.5, lineHeight: 1.35, color: C.slate600 },
  coverDisclaimer: {
    position: 'absolute',
    bottom: '0.4in',
    left: '0.55in',
    right: '0.55in',
    borderTopWidth: 0.5,
    borderTopColor: C.slate200,
    paddingTop: 5,
    flexDirection: 'row',
    justifyContent: 'space-between',
  },
  coverDisclaimerLines: { flexShrink: 1, marginLeft: 14, alignItems: 'flex-end' },
});

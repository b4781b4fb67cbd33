// The full report's Help & Guide reference: a cover, a table of contents and the seven
// sections of the Help & Guide page, each starting a page of its own. The texts are the
// page's own (`guideContent`); the lists that depend on the edition and the reference
// data come filled in from the screen that asks for the report.
import { Page, Text, View } from '@react-pdf/renderer';
import type { ReactNode } from 'react';
import {
  ABOUT_GUIDE,
  ANNUAL_UPDATE_ROUTINE,
  GUIDE_CONCEPTS,
  GUIDE_TAGLINE,
  HELP_REFERENCE,
  PRE_RETIREMENT_CALLOUT,
  type AdvancedFeature,
  type FeatureSection,
  type GuideTone,
  type NamedItem,
  type PreRetirementGroup,
  type QuickStartStep,
  type SettingInteraction,
} from '../screens/help/guideContent';
import { ReportLogo } from './kit/elements';
import { REPORT_COLORS as C, SYMBOL_FAMILY, TEXT_FAMILY } from './kit/styles';

export interface HelpGuideInput {
  version: string;
  features: FeatureSection[];
  setupSteps: QuickStartStep[];
  advanced: AdvancedFeature[];
  interactions: SettingInteraction[];
  /** With the reference-data figures filled in. */
  preRetirement: PreRetirementGroup[];
  glossary: { term: string; def: string }[];
}

const TEAL = C.teal700;
const MONO = ['Courier', SYMBOL_FAMILY];
const TONES: Record<GuideTone, { border: string; bg: string }> = {
  teal: { border: TEAL, bg: '#f0fdfa' },
  amber: { border: '#d97706', bg: C.amberBg },
  blue: { border: '#2563eb', bg: '#eff6ff' },
  grey: { border: C.slate400, bg: C.slate50 },
  red: { border: C.red600, bg: C.redBg },
};

const PAGE_STYLE = {
  fontFamily: TEXT_FAMILY,
  fontSize: 9.5,
  color: C.slate800,
  paddingTop: 36,
  paddingBottom: 54,
  paddingHorizontal: 39.6,
};

/** The reference's page numbers leave out its cover and contents: "<page − 2> / <total − 2>". */
export const helpPageNumber = (page: number, total: number) => `${page - 2} / ${total - 2}`;

function Footer({ version }: { version: string }) {
  return (
    <View
      fixed
      style={{
        position: 'absolute',
        bottom: 24,
        left: 39.6,
        right: 39.6,
        flexDirection: 'row',
        borderTopWidth: 0.5,
        borderTopColor: C.slate200,
        paddingTop: 4,
      }}
    >
      <Text style={{ flex: 1, fontSize: 6.5, color: C.slate500 }}>{`Vel · Help & Guide Reference · v${version}`}</Text>
      <Text style={{ flex: 1.4, fontSize: 6.5, color: C.slate500, textAlign: 'center' }}>
        {HELP_REFERENCE.disclaimer}
      </Text>
      <Text
        style={{ flex: 1, fontSize: 6.5, color: C.slate500, textAlign: 'right' }}
        render={({ pageNumber, totalPages }) => helpPageNumber(pageNumber, totalPages)}
      />
    </View>
  );
}

function Callout({ tone, title, children }: { tone: GuideTone; title?: string; children: ReactNode }) {
  const t = TONES[tone];
  return (
    <View
      wrap={false}
      style={{
        borderLeftWidth: 3,
        borderLeftColor: t.border,
        backgroundColor: t.bg,
        padding: 6,
        marginVertical: 5,
      }}
    >
      {title && <Text style={{ fontWeight: 'bold', marginBottom: 2 }}>{title}</Text>}
      <Text>{children}</Text>
    </View>
  );
}

function TermRow({ term, text }: { term: string; text: string }) {
  return (
    <View wrap={false} style={{ flexDirection: 'row', marginBottom: 3 }}>
      <Text style={{ width: 140, fontWeight: 'bold', paddingRight: 6 }}>{term}</Text>
      <Text style={{ width: 10, color: C.slate400 }}>—</Text>
      <Text style={{ flex: 1 }}>{text}</Text>
    </View>
  );
}

const rows = (items: readonly NamedItem[]) => items.map(([t, d]) => <TermRow key={t} term={t} text={d} />);

function SubHeading({ children }: { children: string }) {
  return (
    <Text
      minPresenceAhead={60}
      style={{ fontSize: 11, fontWeight: 'bold', color: TEAL, marginTop: 10, marginBottom: 4 }}
    >
      {children}
    </Text>
  );
}

function SectionPage({
  n,
  label,
  repeat,
  version,
  children,
}: {
  n: number;
  label: string;
  repeat: boolean;
  version: string;
  children: ReactNode;
}) {
  return (
    <Page size="LETTER" style={PAGE_STYLE} wrap>
      <View
        fixed={repeat}
        style={{ borderBottomWidth: 1.5, borderBottomColor: TEAL, paddingBottom: 4, marginBottom: 8 }}
      >
        <Text style={{ fontSize: 7.5, fontWeight: 'bold', color: TEAL, letterSpacing: 1 }}>
          {`SECTION ${n}`.toUpperCase()}
        </Text>
        <Text style={{ fontSize: 16, fontWeight: 'bold', color: C.slate900 }}>{label}</Text>
      </View>
      {children}
      <Footer version={version} />
    </Page>
  );
}

function CoverAndContents({ today, version }: { today: string; version: string }) {
  return (
    <>
      <Page size="LETTER" style={{ ...PAGE_STYLE, paddingHorizontal: 0, paddingTop: 0 }}>
        <View style={{ backgroundColor: TEAL, paddingHorizontal: 39.6, paddingVertical: 28 }}>
          <View style={{ flexDirection: 'row', alignItems: 'center' }}>
            <View style={{ flex: 1 }}>
              <Text style={{ fontSize: 30, fontWeight: 'bold', color: C.white }}>Vel</Text>
              <Text style={{ fontSize: 11, fontStyle: 'italic', color: '#ccfbf1', marginTop: 2 }}>{GUIDE_TAGLINE}</Text>
            </View>
            <View
              style={{ borderWidth: 2, borderColor: C.white, borderRadius: 6, padding: 4, backgroundColor: C.white }}
            >
              <ReportLogo size={56} />
            </View>
          </View>
          <View style={{ borderTopWidth: 0.75, borderTopColor: '#99f6e4', marginTop: 14, paddingTop: 8 }}>
            <Text style={{ fontSize: 14, fontWeight: 'bold', color: C.white }}>Help & Guide</Text>
          </View>
        </View>
        <View style={{ paddingHorizontal: 39.6, marginTop: 24 }}>
          <Text style={{ fontSize: 8, fontWeight: 'bold', color: TEAL, letterSpacing: 1 }}>ABOUT THIS DOCUMENT</Text>
          <Text style={{ marginTop: 4, fontSize: 9.5, lineHeight: 1.4 }}>{HELP_REFERENCE.aboutDocument}</Text>
        </View>
        <View
          style={{
            position: 'absolute',
            bottom: 30,
            left: 39.6,
            right: 39.6,
            flexDirection: 'row',
            justifyContent: 'space-between',
          }}
        >
          <Text style={{ fontSize: 7.5, color: C.slate500 }}>{`Generated ${today} · v${version}`}</Text>
          <Text style={{ fontSize: 7.5, fontStyle: 'italic', color: C.slate500 }}>{HELP_REFERENCE.disclaimer}</Text>
        </View>
      </Page>
      <Page size="LETTER" style={PAGE_STYLE}>
        <View style={{ backgroundColor: C.slate800, padding: 14, marginBottom: 16 }}>
          <Text style={{ fontSize: 7.5, color: '#99f6e4', letterSpacing: 1 }}>HELP & GUIDE REFERENCE</Text>
          <Text style={{ fontSize: 18, fontWeight: 'bold', color: C.white, marginTop: 2 }}>Table of Contents</Text>
        </View>
        {HELP_REFERENCE.contents.map(([label, sub], i) => (
          <View key={label} style={{ flexDirection: 'row', alignItems: 'center', marginBottom: 12 }}>
            <View
              style={{
                width: 22,
                height: 22,
                borderRadius: 11,
                backgroundColor: TEAL,
                alignItems: 'center',
                justifyContent: 'center',
                marginRight: 10,
              }}
            >
              <Text style={{ color: C.white, fontWeight: 'bold', fontSize: 10 }}>{String(i + 1)}</Text>
            </View>
            <View>
              <Text style={{ fontSize: 11, fontWeight: 'bold' }}>{label}</Text>
              <Text style={{ fontSize: 8.5, fontStyle: 'italic', color: C.slate500 }}>{sub}</Text>
            </View>
          </View>
        ))}
      </Page>
    </>
  );
}

const stepLabel = (label: string) => label.replace(/^\d+\.\s*/, '');

function Block({ title, lines }: { title: string; lines: [string, string][] }) {
  return (
    <View
      wrap={false}
      style={{ borderWidth: 0.5, borderColor: C.slate200, borderRadius: 3, padding: 5, marginBottom: 4 }}
    >
      <Text style={{ fontWeight: 'bold', marginBottom: 2 }}>{title}</Text>
      {lines.map(([k, v]) => (
        <Text key={k} style={{ fontSize: 8.5 }}>
          <Text style={{ fontWeight: 'bold', color: TEAL }}>{`${k}  `}</Text>
          {v}
        </Text>
      ))}
    </View>
  );
}

/** The nine-or-more pages of the reference, for the full report's `help-guide` section. */
export function helpGuidePages(input: HelpGuideInput, today: string): ReactNode {
  const v = input.version;
  const label = (n: number) => HELP_REFERENCE.contents[n - 1][0];
  return (
    <>
      <CoverAndContents today={today} version={v} />
      <SectionPage n={1} label={label(1)} repeat={false} version={v}>
        <Text style={{ fontSize: 9.5, lineHeight: 1.4, marginBottom: 4 }}>{ABOUT_GUIDE.oneQuestion}</Text>
        <Text style={{ fontSize: 8, color: C.slate500, marginBottom: 4 }}>{ABOUT_GUIDE.method}</Text>
        <SubHeading>What this tool is good at</SubHeading>
        {rows(ABOUT_GUIDE.goodAt)}
        <SubHeading>What this tool is not</SubHeading>
        {rows(ABOUT_GUIDE.notThis)}
        <SubHeading>How your data is stored</SubHeading>
        <Text style={{ fontSize: 9.5, lineHeight: 1.4 }}>{ABOUT_GUIDE.storage}</Text>
      </SectionPage>
      <SectionPage n={2} label={label(2)} repeat version={v}>
        <Callout tone="teal">{HELP_REFERENCE.featuresNote}</Callout>
        {input.features.map((g) => (
          <View key={g.title}>
            <SubHeading>{g.title}</SubHeading>
            {rows(g.items)}
          </View>
        ))}
      </SectionPage>
      <SectionPage n={3} label={label(3)} repeat version={v}>
        {GUIDE_CONCEPTS.map((c) => (
          <View key={c.title} style={{ marginBottom: 6 }}>
            <SubHeading>{c.title}</SubHeading>
            {c.paragraphs.map((p) => (
              <Text key={p} style={{ fontSize: 9.5, lineHeight: 1.4, marginBottom: 3 }}>
                {p}
              </Text>
            ))}
            {c.figure && (
              <View wrap={false} style={{ backgroundColor: C.slate100, padding: 6, marginVertical: 3 }}>
                <Text style={{ fontFamily: MONO, fontSize: 8 }}>{c.figure}</Text>
              </View>
            )}
            {c.rows && rows(c.rows)}
            {c.layers?.map((l) => (
              <Callout key={l.title} tone={l.tone} title={l.title}>
                {l.text}
              </Callout>
            ))}
            {c.callout && (
              <Callout tone={c.callout.tone} title={c.callout.title}>
                {c.callout.text}
              </Callout>
            )}
          </View>
        ))}
      </SectionPage>
      <SectionPage n={4} label={label(4)} repeat version={v}>
        <SubHeading>Setup order</SubHeading>
        {input.setupSteps.map((s, i) => (
          <Text key={s.to} style={{ marginBottom: 3 }}>
            <Text style={{ fontWeight: 'bold', color: TEAL }}>{`${i + 1}. `}</Text>
            <Text style={{ fontWeight: 'bold' }}>{stepLabel(s.label)}</Text>
            {` — ${s.why}`}
          </Text>
        ))}
        <Callout tone="teal" title="Annual update routine">
          {ANNUAL_UPDATE_ROUTINE}
        </Callout>
        <SubHeading>Advanced features</SubHeading>
        {input.advanced.map((f) => (
          <Block
            key={f.title}
            title={f.title}
            lines={[
              ['WHAT:', f.what],
              ['SKIP:', f.skip],
            ]}
          />
        ))}
        <SubHeading>How the knobs interact</SubHeading>
        {input.interactions.map((s) => (
          <Block
            key={s.title}
            title={s.title}
            lines={[
              ['EFFECT:', s.effect],
              ['ADVICE:', s.advice],
            ]}
          />
        ))}
      </SectionPage>
      <SectionPage n={5} label={label(5)} repeat version={v}>
        {input.preRetirement.map((g) => (
          <View key={g.title}>
            <SubHeading>{g.title}</SubHeading>
            {g.items.map((item) => (
              <View key={item.feature} wrap={false} style={{ marginBottom: 5 }}>
                <Text style={{ fontWeight: 'bold' }}>{item.feature}</Text>
                <Text style={{ fontSize: 8.5 }}>{`When: ${item.when}`}</Text>
                <Text style={{ fontSize: 8.5 }}>{`Why: ${item.why}`}</Text>
                <Text style={{ fontSize: 8.5 }}>{`Where: ${item.where}`}</Text>
              </View>
            ))}
          </View>
        ))}
        <Callout tone="blue" title={PRE_RETIREMENT_CALLOUT.title}>
          {PRE_RETIREMENT_CALLOUT.text}
        </Callout>
      </SectionPage>
      <SectionPage n={6} label={label(6)} repeat={false} version={v}>
        {HELP_REFERENCE.planChecks.map((p) => (
          <Text key={p} style={{ fontSize: 9.5, lineHeight: 1.4, marginBottom: 4 }}>
            {p}
          </Text>
        ))}
        <Callout tone="teal" title={HELP_REFERENCE.planChecksWhere.title}>
          {HELP_REFERENCE.planChecksWhere.text}
        </Callout>
        <Callout tone="grey" title={HELP_REFERENCE.planChecksWhy.title}>
          {HELP_REFERENCE.planChecksWhy.text}
        </Callout>
      </SectionPage>
      <SectionPage n={7} label={label(7)} repeat version={v}>
        <Text style={{ marginBottom: 6 }}>{HELP_REFERENCE.glossaryIntro}</Text>
        {input.glossary.map((g) => (
          <View key={g.term} wrap={false} style={{ marginBottom: 5 }}>
            <Text style={{ fontWeight: 'bold' }}>{g.term}</Text>
            <Text style={{ fontSize: 8.5, lineHeight: 1.35 }}>{g.def}</Text>
          </View>
        ))}
      </SectionPage>
    </>
  );
}

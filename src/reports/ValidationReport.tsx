// The calculation validation report: the pass/fail banner, the confidence levels of
// the cases, results by area, the register of modelling choices and limitations, and
// where to check each case. It carries no plan data.
import { Text, View } from '@react-pdf/renderer';
import type { ModelLimitation } from '../core/generated/refdata';
import { MODEL_LIMITATIONS } from '../refdata/limitations';
import {
  CONFIDENCE_LEVELS,
  stateCoverageParagraphs,
  stateCoverageRows,
  tallyLine,
  type ValidationEvidence,
} from '../screens/settings/validation';
import { ReportDocument, ReportPage, ReportTable, type ReportSetting } from './kit/elements';
import { REPORT_COLORS as C, reportStyles as S } from './kit/styles';
import {
  VALIDATION_REPORT_TITLE,
  areaCells,
  failingLines,
  limitationSections,
  validationBanner,
  validationIntro,
} from './validationReportRows';

export interface ValidationReportInput {
  today: string;
  setting: ReportSetting;
  evidence: ValidationEvidence;
  /** The limitations register; the built-in one unless given. */
  limitations?: readonly ModelLimitation[];
}

export function ValidationReportPDF({
  today,
  setting,
  evidence,
  limitations = MODEL_LIMITATIONS,
}: ValidationReportInput) {
  const banner = validationBanner(evidence);
  const failing = failingLines(evidence);
  return (
    <ReportDocument title={VALIDATION_REPORT_TITLE} setting={setting}>
      <ReportPage title={VALIDATION_REPORT_TITLE} today={today}>
        <View style={banner.ok ? S.bannerGood : S.bannerWarn}>
          <Text style={{ fontSize: 9, fontWeight: 'bold', color: banner.ok ? C.emerald700 : C.amber700 }}>
            {banner.text}
          </Text>
        </View>
        <Text style={S.para}>{validationIntro(evidence)}</Text>
        {failing.length > 0 && (
          <View>
            <Text style={S.h2}>Failing cases</Text>
            {failing.map((line) => (
              <Text key={line} style={{ fontSize: 7.5, color: C.slate700, marginBottom: 1 }}>
                {line}
              </Text>
            ))}
          </View>
        )}
        <Text style={S.h2}>Confidence levels</Text>
        {CONFIDENCE_LEVELS.map((l) => (
          <View key={l.label} wrap={false} style={{ marginBottom: 4 }}>
            <Text style={{ fontSize: 8, fontWeight: 'bold', color: C.blue700 }}>{l.label}</Text>
            <Text style={{ fontSize: 7.5, color: C.slate700, lineHeight: 1.35 }}>{l.description}</Text>
          </View>
        ))}
        <Text style={S.smallPara}>{tallyLine(evidence.confidenceTally)}</Text>
        <Text style={S.h2}>Results by area</Text>
        <ReportTable
          bordered
          cols={[
            { label: 'Area', flex: 3 },
            { label: 'Cases', flex: 1, align: 'right' },
            { label: 'Passed', flex: 1, align: 'right' },
          ]}
          rows={evidence.areas.map(areaCells)}
        />
        {evidence.stateCoverage && (
          <View>
            <Text style={S.h2} minPresenceAhead={60}>
              State income tax — why few cases, and what else holds it
            </Text>
            <Text style={S.smallPara}>
              {stateCoverageParagraphs(
                evidence.stateCoverage,
                evidence.areas.find((a) => a.area === 'state-tax')?.cases ?? 0,
              ).join(' ')}
            </Text>
            <ReportTable
              bordered
              cols={[
                { label: 'State-tax evidence', flex: 4 },
                { label: 'Jurisdictions', flex: 1, align: 'right' },
              ]}
              rows={stateCoverageRows(evidence.stateCoverage)}
            />
            {evidence.stateCoverage.verifiedAgainstPrimarySource && (
              <Text style={S.smallPara}>
                {`Last primary-source pass. ${evidence.stateCoverage.verifiedAgainstPrimarySource}`}
              </Text>
            )}
          </View>
        )}
        <Text style={S.h2}>How this app models your plan</Text>
        <Text style={S.smallPara}>
          Where a modeling choice existed, this states what was chosen, what was rejected, and why — together with what
          the app approximates and what it does not model at all. The arithmetic being right and the approach being
          defensible are separate claims, and both belong in a report anyone is asked to rely on.
        </Text>
        {limitationSections(limitations).map((g) => (
          <View key={g.heading}>
            <Text style={S.h3} minPresenceAhead={40}>
              {g.heading}
            </Text>
            {g.texts.map((text, i) => (
              <View key={i} wrap={false} style={[S.bannerWarn, { marginBottom: 4 }]}>
                <Text style={{ fontSize: 7.5, color: C.slate800, lineHeight: 1.35 }}>{text}</Text>
              </View>
            ))}
          </View>
        ))}
        <Text style={S.h2}>How to check this yourself</Text>
        <Text style={S.para}>
          Every case counted above is one of the program&apos;s own tests. The list in core/tests/validation/cases.json
          names each test with its area, its source and how its expected values were obtained, and the test itself
          carries the exact inputs, the expected figures, the engine&apos;s output it is compared with and the citation
          of the government publication. The counts in this report are those the build observed when it ran them;
          running the core&apos;s native tests (make test-native) checks every case again.
        </Text>
        <Text style={S.italicNote}>{`Version ${evidence.appVersion} · Generated ${evidence.generatedDate}`}</Text>
      </ReportPage>
    </ReportDocument>
  );
}

// The current-year decision summary: one page that records the alternative an adviser
// and household confirmed for this year beside the long-range plan, with the evidence
// of its confirmation.
import { Text, View } from '@react-pdf/renderer';
import type { AnnualAlternative } from '../core/generated/practice';
import { ReportDocument, ReportPage, type ReportSetting } from './kit/elements';
import { reportStyles as S } from './kit/styles';

export interface CurrentYearAlternativeInput {
  planName: string;
  /** The current calendar year. */
  year: number;
  alternative: Pick<AnnualAlternative, 'title' | 'currentPlanSummary' | 'alternativeSummary' | 'evidence'>;
  /** The long US date ("December 17, 2026"). */
  today: string;
  setting?: ReportSetting;
}

/** The viewer's title of the document. */
export const decisionSummaryTitle = (year: number) => `${year} decision summary`;

export function CurrentYearAlternativePDF({
  planName,
  year,
  alternative,
  today,
  setting,
}: CurrentYearAlternativeInput) {
  return (
    <ReportDocument title={`${planName} — ${year} decision summary`} setting={setting}>
      <ReportPage title={decisionSummaryTitle(year)} planName={planName} today={today}>
        <Text style={S.h2}>{alternative.title}</Text>
        <Text style={S.para}>This page records the current-year decision discussed with your adviser.</Text>
        <Text style={S.h2}>Current plan</Text>
        <View style={S.card}>
          <Text style={S.para}>{alternative.currentPlanSummary}</Text>
        </View>
        <Text style={S.h2}>Decision considered</Text>
        <View style={S.card}>
          <Text style={S.para}>{alternative.alternativeSummary}</Text>
        </View>
        <Text style={S.h2}>Confirmation</Text>
        <View style={S.bannerGood}>
          <Text style={S.bannerText}>{alternative.evidence}</Text>
        </View>
        <Text style={[S.smallPara, { marginTop: 10 }]}>
          This page records a current-year decision. It does not replace the household&apos;s long-range financial plan.
        </Text>
      </ReportPage>
    </ReportDocument>
  );
}

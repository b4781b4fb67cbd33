// The rescale of the Discretionary lines to the living standard, as a one-page preview
// an adviser can print or file before pressing Apply: every line that changes with its
// current and new amount in its own frequency.
import { Text } from '@react-pdf/renderer';
import type { RescalePreview } from '../core/livingStandard';
import { perFrequency } from '../screens/policy/livingStandardText';
import { pdfMoney, ReportDocument, ReportPage, ReportTable, type ReportSetting } from './kit/elements';
import { REPORT_COLORS, reportStyles as S } from './kit/styles';

export const BUDGET_RESCALE_PREVIEW_TITLE = 'Budget Rescale Preview';

export interface BudgetRescalePreviewInput {
  preview: RescalePreview;
  planName: string;
  /** The household standard a month, as the panel shows it ("$4,321/mo"). */
  householdMonthly: string;
  adopted: boolean;
  today: string;
  setting?: ReportSetting;
}

const COLS = [
  { label: 'Line', flex: 3 },
  { label: 'Category', flex: 1.4 },
  { label: 'Current', flex: 1.3, align: 'right' },
  { label: 'New', flex: 1.3, align: 'right' },
  { label: 'Retirement override', flex: 1.6, align: 'right' },
] as const;

export function BudgetRescalePreviewDocument({
  preview,
  planName,
  householdMonthly,
  adopted,
  today,
  setting,
}: BudgetRescalePreviewInput) {
  const rows = preview.rows.map((r) => {
    const per = perFrequency(r.frequency, '/');
    const override =
      r.previousRetirementAmount === null || r.newRetirementAmount === null
        ? '—'
        : `${pdfMoney(r.previousRetirementAmount)} → ${pdfMoney(r.newRetirementAmount)}`;
    return [
      r.label,
      r.category,
      `${pdfMoney(r.previousAmount)}${per}`,
      { text: `${pdfMoney(r.newAmount)}${per}`, color: REPORT_COLORS.slate900 },
      override,
    ];
  });
  return (
    <ReportDocument title={BUDGET_RESCALE_PREVIEW_TITLE} setting={setting}>
      <ReportPage title={BUDGET_RESCALE_PREVIEW_TITLE} planName={planName} today={today}>
        <Text style={S.h2}>Rescale Discretionary spending to the living standard</Text>
        <Text style={S.para}>
          {`This rescales every Discretionary-tagged lifestyle line — budget lines, medical premiums, and vehicle expenses — by a single factor of ${preview.factor.toFixed(3)}×, so together they total the sustainable household standard of ${householdMonthly}. Discretionary spending changes from ${pdfMoney(preview.currentAnnualToday)}/yr to ${pdfMoney(preview.targetAnnualToday)}/yr (today's dollars).`}
        </Text>
        <Text style={S.para}>
          Essentials lines, one-time events, and housing costs are not touched. Each line&apos;s exact previous amount
          is stored with the plan, so the rescale can be undone in one step from the Living Standard screen.
        </Text>
        <Text style={S.h3}>{`Lines that change (${preview.rows.length})`}</Text>
        <ReportTable
          bordered
          cols={COLS}
          rows={rows}
          totalRow={[
            "Discretionary total (today's $/yr)",
            '',
            pdfMoney(preview.currentAnnualToday),
            pdfMoney(preview.targetAnnualToday),
            '',
          ]}
        />
        <Text style={S.smallPara}>
          {adopted
            ? 'Your spending policy is Consumption Smoothing, so projections already spend the standard — this rescale aligns the editable plan lines with it. The adopted standard is unaffected: the solver ignores Optional amounts when it solves.'
            : 'Your spending policy is Fixed, so after this rescale your projections will spend the standard through your budget lines — no policy change needed.'}
        </Text>
        <Text style={S.italicNote}>
          The standard is a deterministic answer — it assumes the plan&apos;s return and inflation assumptions hold.
          Stress it with Monte Carlo or the Historical backtest before spending to it.
        </Text>
      </ReportPage>
    </ReportDocument>
  );
}

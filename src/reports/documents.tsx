// Every document the writer can build, by kind, from plain data (so a request can
// cross to the report worker).
import type { ReactElement } from 'react';
import type { DocumentProps } from '@react-pdf/renderer';
import { brochureInOnePass, type BrochureInput } from './Brochure';
import { BudgetRescalePreviewDocument, type BudgetRescalePreviewInput } from './BudgetRescalePreview';
import { CurrentYearAlternativePDF, type CurrentYearAlternativeInput } from './DecisionSummary';
import { FullReportPDF, type FullReportInput } from './FullReport';
import { MeetingPacketPDF, type MeetingPacketInput } from './MeetingPacket';
import type { ReportSetting } from './kit/elements';
import { TaxDataReportPDF, type TaxDataReportInput } from './TaxDataReport';
import { ValidationReportPDF, type ValidationReportInput } from './ValidationReport';

export type ReportRequest =
  | { kind: 'tax-data'; input: TaxDataReportInput }
  | { kind: 'brochure'; input: BrochureInput }
  | { kind: 'full'; input: FullReportInput }
  | { kind: 'budget-rescale'; input: BudgetRescalePreviewInput }
  | { kind: 'decision-summary'; input: CurrentYearAlternativeInput }
  | { kind: 'meeting-packet'; input: MeetingPacketInput; setting?: ReportSetting }
  | { kind: 'validation'; input: ValidationReportInput };

export function reportDocument(request: ReportRequest): ReactElement<DocumentProps> {
  switch (request.kind) {
    case 'brochure':
      return brochureInOnePass(request.input);
    case 'tax-data':
      return <TaxDataReportPDF {...request.input} />;
    case 'full':
      return <FullReportPDF {...request.input} />;
    case 'budget-rescale':
      return <BudgetRescalePreviewDocument {...request.input} />;
    case 'decision-summary':
      return <CurrentYearAlternativePDF {...request.input} />;
    case 'meeting-packet':
      return <MeetingPacketPDF input={request.input} setting={request.setting} />;
    case 'validation':
      return <ValidationReportPDF {...request.input} />;
  }
}

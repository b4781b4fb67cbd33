// The current-year decision summary on paper, written with the real PDF writer: its one
// page in order, a household's text printed as text, and the file name it is saved under.
import { describe, expect, it } from 'vitest';
import { CurrentYearAlternativePDF } from '../../src/reports/DecisionSummary';
import { decisionSummaryFileName, printableAlternative } from '../../src/screens/workspace/YearAlternatives';
import type { AnnualAlternative } from '../../src/core/generated/practice';
import { printPdf } from './pdfText';

const alternative: AnnualAlternative = {
  id: 'alt-1',
  year: 2026,
  title: 'Convert $40,000 to Roth <b>this December</b>',
  currentPlanSummary: 'The plan converts nothing this year.',
  alternativeSummary: 'Convert $40,000 from the IRA, filling the 22% bracket.',
  evidence: 'Confirmed by Ann on the call of 3 December.',
  status: 'confirmed',
  updatedAt: '2026-12-03T10:00:00.000Z',
};

describe('current-year decision summary', () => {
  it('prints one page: the decision, the plan, what was considered and its confirmation', async () => {
    const doc = await printPdf(
      <CurrentYearAlternativePDF
        planName="Lee household"
        year={2026}
        alternative={alternative}
        today="December 3, 2026"
      />,
    );
    expect(doc.pages).toBe(1);
    const order = [
      '2026 decision summary',
      'Lee household',
      'Convert $40,000 to Roth <b>this December</b>',
      'This page records the current-year decision discussed with your adviser.',
      'Current plan',
      'The plan converts nothing this year.',
      'Decision considered',
      'Convert $40,000 from the IRA, filling the 22% bracket.',
      'Confirmation',
      'Confirmed by Ann on the call of 3 December.',
      "This page records a current-year decision. It does not replace the household's long-range financial plan.",
    ].map((t) => doc.flat.indexOf(t));
    expect(order.every((at) => at >= 0)).toBe(true);
    expect([...order].sort((a, b) => a - b)).toEqual(order);
  });

  it('is offered only for a confirmed decision with evidence, and saved under a safe file name', () => {
    expect(printableAlternative(alternative)).toBe(true);
    expect(printableAlternative({ ...alternative, evidence: '  ' })).toBe(false);
    expect(printableAlternative({ ...alternative, status: 'draft' })).toBe(false);
    expect(decisionSummaryFileName('Lee / Chan: 2026 plan', 2026)).toBe(
      'Lee___Chan__2026_plan-2026-decision-summary.pdf',
    );
  });
});

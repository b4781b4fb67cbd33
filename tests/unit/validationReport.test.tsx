// The calculation validation report written with the real PDF writer and read back:
// the banner and failing cases follow the evidence record, and the register's current
// entries are printed under their kinds.
import { describe, expect, it } from 'vitest';
import evidenceData from '../../src/core/generated/validation-evidence.json';
import { limitationGroups } from '../../src/refdata/limitations';
import { reportDocument } from '../../src/reports/documents';
import { UNBRANDED } from '../../src/reports/kit/branding';
import { areaCells, limitationSections, validationBanner } from '../../src/reports/validationReportRows';
import type { ValidationEvidence } from '../../src/screens/settings/validation';
import { FIRM, printPdf } from './pdfText';

const BUILT = evidenceData as ValidationEvidence;

const write = (evidence: ValidationEvidence, branding = UNBRANDED) =>
  printPdf(
    reportDocument({
      kind: 'validation',
      input: { today: '5/1/2026', setting: { branding, clientName: null }, evidence },
    }),
  );

describe('the calculation validation report', () => {
  it('prints the built-in evidence: banner, areas, the register and the version', async () => {
    const pdf = await write(BUILT, FIRM);
    expect(pdf.flat).toContain(validationBanner(BUILT).text);
    expect(pdf.flat).not.toContain('Failing cases');
    for (const a of BUILT.areas) expect(pdf.flat).toContain(areaCells(a).join(' '));
    for (const g of limitationSections(limitationGroups().flatMap((x) => x.entries)))
      expect(pdf.flat).toContain(g.heading);
    expect(pdf.flat).toContain(`Version ${BUILT.appVersion} · Generated ${BUILT.generatedDate}`);
    expect(pdf.flat).toContain(`Page ${pdf.pages} of ${pdf.pages}`);
    expect(pdf.flat).toContain('HARBOR LIGHT PLANNING');
  });

  it('names the failing cases under an amber banner after a failed run', async () => {
    const failed: ValidationEvidence = {
      ...BUILT,
      totalPassed: BUILT.totalCases - 1,
      allPassing: false,
      failing: [{ id: 'ssa-pia-2026', label: 'PIA bend points' }],
    };
    const pdf = await write(failed);
    expect(pdf.flat).toContain('Some calculations did not pass independent verification');
    expect(pdf.flat).toContain('Failing cases ssa-pia-2026 (PIA bend points)');
  });
});

// The texts of the calculation validation report, from the evidence record the build
// wrote when it ran the validation cases and from the limitations register. Each claim
// is made only when the counts bear it out (the same rules as the Validation screen).
import type { ModelLimitation } from '../core/generated/refdata';
import { limitationGroups, LIMITATION_KIND_LABELS } from '../refdata/limitations';
import {
  statusBanner,
  validationStatus,
  type ValidationArea,
  type ValidationEvidence,
} from '../screens/settings/validation';

export const VALIDATION_REPORT_TITLE = 'Calculation Validation Report';
export const VALIDATION_REPORT_FILE = 'Vel-ValidationReport.pdf';

export interface ValidationBanner {
  ok: boolean;
  text: string;
}

/** The banner: green only when every case of the run passed, its words only what the counts support. */
export function validationBanner(evidence: ValidationEvidence): ValidationBanner {
  const status = validationStatus(evidence);
  const banner = statusBanner(status, evidence.confidenceTally);
  if (!status.passing)
    return {
      ok: false,
      text: 'Some calculations did not pass independent verification — see the failing cases below',
    };
  return { ok: banner.ok, text: banner.heading };
}

/** The opening paragraph, claiming primary or independent checking only when every case has it. */
export function validationIntro(evidence: ValidationEvidence): string {
  const lead =
    'Vel is a planning model, not a licensed financial advisor — but its calculations are held to a high bar for accuracy.';
  return validationStatus(evidence).allPrimaryOrIndependent
    ? `${lead} Every calculation below has its expected result checked directly against a primary government source or an independently reimplemented calculation — never a third-party summary treated as if it were the original.`
    : `${lead} Each case below says where its expected result comes from: a primary government source, an independent working of the published rule, or — disclosed as such — a secondary source or an earlier result held as a regression check.`;
}

/** The failing cases to list: none when the run passed. */
export function failingLines(evidence: ValidationEvidence): string[] {
  if (validationStatus(evidence).passing) return [];
  return evidence.failing.map((f) => `${f.id} (${f.label})`);
}

/** An area's row: label, cases, and the share passed with one decimal, or "—" with no cases. */
export function areaCells(area: ValidationArea): string[] {
  const passed = area.cases > 0 ? `${((area.passed / area.cases) * 100).toFixed(1)}%` : '—';
  return [area.label, String(area.cases), passed];
}

/** One limitation's box: what the app does, the alternative and why, and when it matters. */
export function limitationText(entry: ModelLimitation): string {
  let text = `${entry.title}. ${entry.whatTheAppDoes}`;
  if (entry.alternative.trim()) text += ` The alternative: ${entry.alternative}`;
  if (entry.whyThisOne.trim()) text += ` Why this one: ${entry.whyThisOne}`;
  if (entry.effect.direction !== 'none') text += ` Matters when ${entry.effect.materialWhen}.`;
  return text;
}

/** The register's current entries by kind, in reading order; a kind with none is left out. */
export function limitationSections(entries: readonly ModelLimitation[]) {
  return limitationGroups(entries).map((g) => ({
    heading: LIMITATION_KIND_LABELS[g.kind],
    texts: g.entries.map(limitationText),
  }));
}

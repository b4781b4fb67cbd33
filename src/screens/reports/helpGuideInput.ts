// The Help & Guide lists as this edition shows them, with the reference-data figures
// filled in, for the full report's Help & Guide section (the report is written in a
// worker, which reads the page's texts but not its edition or reference data).
import { APP_VERSION } from '../../app/diagnostics';
import type { RefData } from '../../core/generated/refdata';
import { visibleGlossaryEntries } from '../../help/glossary/glossary';
import { PRACTICE_EDITION } from '../../help/glossary/lookup';
import { fillPlaceholders } from '../../help/glossary/placeholders';
import type { HelpGuideInput } from '../../reports/helpGuideReference';
import {
  PRE_RETIREMENT_GROUPS,
  QUICK_START_STEPS,
  SETTING_INTERACTIONS,
  visibleAdvancedFeatures,
  visibleFeatureSections,
} from '../help/guideContent';

export function helpGuideInput(refData: RefData | null): HelpGuideInput {
  const fill = (text: string) => fillPlaceholders(text, refData);
  return {
    version: APP_VERSION,
    features: visibleFeatureSections(PRACTICE_EDITION),
    setupSteps: [...QUICK_START_STEPS],
    advanced: visibleAdvancedFeatures(PRACTICE_EDITION).map((f) => ({ ...f, what: fill(f.what), skip: fill(f.skip) })),
    interactions: [...SETTING_INTERACTIONS],
    preRetirement: PRE_RETIREMENT_GROUPS.map((g) => ({
      title: g.title,
      items: g.items.map((item) => ({ ...item, why: fill(item.why) })),
    })),
    glossary: visibleGlossaryEntries(PRACTICE_EDITION).map((e) => ({ term: e.term, def: fill(e.def) })),
  };
}

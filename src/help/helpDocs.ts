// The help documents in their listed order, one per help key (types.ts). Loaded with
// the help panel, not with the main window.
import { HELP_DOC_FILES } from 'virtual:vel-help-docs';
import { HELP_KEYS, type HelpKey } from './helpKeys';
import type { HelpDoc } from './types';

export const HELP_DOCS: Readonly<Record<HelpKey, HelpDoc>> = Object.fromEntries(
  HELP_KEYS.filter((k) => k in HELP_DOC_FILES).map((k) => [k, HELP_DOC_FILES[k]]),
) as Record<HelpKey, HelpDoc>;

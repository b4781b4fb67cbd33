// Whether a capability can be opened in this build of the practice desk: a screen
// still to come, or one the practice edition leaves out, is named with its reason
// instead of being offered as a link that goes nowhere useful.
import {
  AGENCY_EXCLUDED_FEATURES,
  dispositionForPath,
  pathOnly,
  routeFor,
  screenOfAddress,
} from '../../app/routeTable';
import type { Feature } from '../../app/featureCatalog';

export const NOT_IN_EDITION = 'Not offered in the practice edition.';
export const COMING = 'This screen arrives in a coming version of Vel.';

/** Main-window commands this build runs. */
export const BUILT_COMMANDS = new Set(['rapidReady', 'browseExamples', 'openNotes', 'openCalculators', 'openSearch']);

/** null when the feature can be opened; else the reason it cannot. */
export function notOfferedReason(feature: Feature, hasScreen: (screen: string) => boolean): string | null {
  if (!feature.to) return COMING;
  if (AGENCY_EXCLUDED_FEATURES.includes(feature.id)) return NOT_IN_EDITION;
  const command = /^\/\?([A-Za-z]+)=1$/.exec(feature.to);
  if (command) return BUILT_COMMANDS.has(command[1]) ? null : COMING;
  const path = pathOnly(feature.to);
  if (dispositionForPath(path)?.agency === 'hidden' || routeFor(path)?.target.kind === 'not-part')
    return NOT_IN_EDITION;
  return screenOfAddress(path, hasScreen) ? null : COMING;
}

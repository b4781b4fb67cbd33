// Whether this build draws the screen an address finally shows: the practice screens
// link only to drawn screens, never to a page still to come.
import { hasScreen } from '../../app/AppRoutes';
import { dispositionForPath, pathOnly, screenOfAddress } from '../../app/routeTable';

export function isBuiltAddress(address: string): boolean {
  // A route the practice edition hides is sent elsewhere: it is not drawn at its address.
  if (dispositionForPath(pathOnly(address))?.agency === 'hidden') return false;
  return screenOfAddress(address, hasScreen) !== null;
}

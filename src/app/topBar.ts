// What the frame decides around every screen: the sidebar's icon-rail flag, the
// household mark's initials and the back link a screen reached from elsewhere shows.
// Pure apart from the rail's stored flag, so the rules can be tested without a page.
import { logRecovered } from './diagnostics';
import { localStore, STORAGE_KEYS } from '../storage/keys';

/** The stored rail flag: "1" is on; anything else, or storage that cannot be read, is off. */
export function readRail(): boolean {
  try {
    return localStore()?.getItem(STORAGE_KEYS.sidebarRail) === '1';
  } catch {
    return false;
  }
}

/** Stores the flag; a failure is logged and the caller's flag flips all the same. */
export function writeRail(on: boolean): void {
  try {
    localStore()?.setItem(STORAGE_KEYS.sidebarRail, on ? '1' : '0');
  } catch (e) {
    logRecovered('appShell.sidebarRail', e);
  }
}

/** Initials of a name: the first characters of its first two words, or its first two characters. */
export function householdInitials(name: string): string {
  const parts = name.split(/[^\p{L}\p{N}]+/u).filter(Boolean);
  if (parts.length === 0) return '?';
  const letters = parts.length >= 2 ? [...parts[0]][0] + [...parts[1]][0] : [...parts[0]].slice(0, 2).join('');
  return letters.toUpperCase();
}

const BACK_LABELS: Readonly<Record<string, string>> = {
  '/': 'Dashboard',
  '/projection': 'Projection',
  '/individuals': 'Individuals',
  '/assets': 'Assets',
  '/housing': 'Housing',
  '/rental': 'Rental',
  '/income': 'Income',
  '/budget': 'Budget',
  '/medical': 'Medical',
  '/vehicle': 'Vehicle',
  '/taxes': 'Taxes',
  '/settings': 'Plan Model',
  '/settings-app': 'App Settings',
  '/settings-hub': 'Settings',
  '/notes': 'Notes',
  '/plan-health': 'Plan Health',
  '/compare': 'Compare',
  '/estate': 'Estate',
  '/engine': 'Engine',
  '/ss-optimizer': 'SS Optimizer',
  '/what-if': 'What-If Explorer',
  '/contributions': 'Contributions',
  '/withdrawal-strategy': 'Withdrawal Strategy',
  '/roth-conversion': 'Roth Conversion',
  '/retirement-timing': 'Retirement Timing',
  '/sell-it-all': 'Liquidatable Assets',
  '/reference-data': 'Reference Data',
  '/tools': 'Calculators',
  '/welcome': 'Help & Guide',
};

const GUIDE_SECTIONS: Readonly<Record<string, string>> = {
  order: 'Quick Start',
  concepts: 'Concepts',
  features: 'Features',
  rules: 'Plan Checks',
  glossary: 'Glossary',
};

/** The name of the screen at a path, for "Back to …". */
export function backLabel(path: string): string {
  const bare = path.split(/[?#]/)[0].replace(/\/+$/, '') || '/';
  const known = BACK_LABELS[bare] ?? BACK_LABELS[path];
  if (known) return known;
  const last = bare.split('/').filter(Boolean).pop();
  if (!last) return 'previous page';
  return last
    .split('-')
    .filter(Boolean)
    .map((w) => w[0].toUpperCase() + w.slice(1))
    .join(' ');
}

/** What screens pass on when they link onwards, so the next screen can lead back. */
export interface OnwardState {
  fromPath?: string;
  fromGuide?: string;
  fromWhatIf?: unknown;
}

export type BackLink = { kind: 'link'; to: string; text: string } | { kind: 'history' } | null;

/** The back link of a location: where it was reached from, else one step back after a forward move. */
export function backLink(pathname: string, state: unknown, reachedByPush: boolean): BackLink {
  if (pathname === '/') return null;
  const s = (state && typeof state === 'object' ? state : {}) as OnwardState;
  // Any true value counts, not only `true`.
  if (s.fromWhatIf) return { kind: 'link', to: '/what-if', text: 'Back to What-If Explorer · Rate Model' };
  if (typeof s.fromGuide === 'string' && s.fromGuide)
    return {
      kind: 'link',
      to: `/welcome#${s.fromGuide}`,
      text: `Back to Help & Guide · ${GUIDE_SECTIONS[s.fromGuide] ?? 'Help & Guide'}`,
    };
  if (typeof s.fromPath === 'string' && s.fromPath)
    return { kind: 'link', to: s.fromPath, text: `Back to ${backLabel(s.fromPath)}` };
  return reachedByPush ? { kind: 'history' } : null;
}

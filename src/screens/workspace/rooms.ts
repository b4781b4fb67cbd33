// The practice edition's six rooms: their routes, headers and tile groups, which room an
// address belongs to, the client band's route labels and trail, and the chip row that
// links a room's tiles from inside the screens they point to.
import { pathOnly } from '../../app/routeTable';

export type RoomId = 'book' | 'capture' | 'plan' | 'year' | 'meeting' | 'monitor';
export type TileTone = 'green' | 'blue' | 'violet' | 'amber';

export interface Room {
  id: RoomId;
  label: string;
  route: string;
  icon: string;
}

/** The rooms in sidebar order. */
export const TAKE2_WORKSPACES: readonly Room[] = [
  { id: 'book', label: 'Book', route: '/agency/book', icon: 'book' },
  { id: 'capture', label: 'Capture', route: '/agency/capture', icon: 'intake' },
  { id: 'plan', label: 'Plan', route: '/agency/plan', icon: 'map' },
  { id: 'year', label: 'This year', route: '/agency/this-year', icon: 'review' },
  { id: 'meeting', label: 'Meeting', route: '/agency/meeting', icon: 'present' },
  { id: 'monitor', label: 'Monitor', route: '/agency/monitor', icon: 'monitor' },
];

export interface RoomHeader {
  eyebrow: string;
  title: string;
  purpose: string;
}

export const ROOM_HEADERS: Readonly<Record<RoomId, RoomHeader>> = {
  book: {
    eyebrow: 'Practice work',
    title: 'Book',
    purpose: 'Know who needs attention, why they need it, and the next useful action.',
  },
  capture: {
    eyebrow: 'Client information',
    title: 'Capture',
    purpose: 'Start with enough to answer the first question, then deepen the plan without starting over.',
  },
  plan: {
    eyebrow: 'The good-enough plan',
    title: 'Plan',
    purpose: 'Build the current plan, test the questions that could change it, and keep the reasoning visible.',
  },
  year: {
    eyebrow: 'Decisions in reach',
    title: 'This year',
    purpose: 'Turn the long-range plan into the claiming, conversion, spending, and tax decisions due now.',
  },
  meeting: {
    eyebrow: 'Client conversation',
    title: 'Meeting',
    purpose: 'Move between ZazEraz and saved scenarios without losing the question, timing, or client response.',
  },
  monitor: {
    eyebrow: 'Plan follow-through',
    title: 'Monitor',
    purpose: 'See what changed, what was implemented, and whether the agreed plan still holds.',
  },
};

export interface RoomTile {
  title: string;
  detail: string;
  route: string;
  icon: string;
  tone: TileTone;
}

export interface TileGroup {
  room: RoomId;
  label: string;
  tiles: readonly RoomTile[];
}

type TileRow = [title: string, detail: string, route: string, icon: string, tone?: TileTone];
const group = (room: RoomId, label: string, rows: TileRow[]): TileGroup => ({
  room,
  label,
  tiles: rows.map(([title, detail, route, icon, tone = 'green']) => ({ title, detail, route, icon, tone })),
});

export const ROOM_GROUPS: readonly TileGroup[] = [
  group('book', 'Run the book', [
    ['Today’s worklist', 'Due work, in order', '/agency-practice', 'list'],
    ['Households', 'Open or add a client', '/agency-catalog', 'clients'],
    ['Client outreach', 'Draft from findings', '/agency-outreach', 'outreach'],
    ['Firm & Practice', 'Practice settings', '/agency-setup', 'settings'],
  ]),
  group('book', 'Ask the book', [
    ['Who is due for a review?', 'Reviews due', '/agency-practice#reviews-due', 'review'],
    ['Which plans are running on gaps?', 'Missing facts', '/agency-practice#plan-gaps', 'data'],
    ['Where is there a planning opening?', 'Opportunities found', '/agency-practice#planning-openings', 'ask'],
    ['What changed since the last meeting?', 'Changes since shown', '/agency-practice#plan-drift', 'monitor'],
  ]),
  group('capture', 'Product solutions', [
    ['Long-term care', 'Care need and funding', '/ltc-funding', 'care'],
    ['Size survivor coverage', 'Coverage gap', '/survivor-protection', 'household'],
    ['Compare term vs permanent', 'Policy types', '/agency-life-insurance', 'review'],
    ['Lifetime income', 'Guaranteed income', '/lifetime-income', 'flow'],
    ['Review existing policies', 'Keep or surrender', '/insurance-checkup', 'review'],
  ]),
  group('capture', 'Rooms', [
    ['Plan health', 'Gaps and warnings', '/plan-health', 'review'],
    ['Household', 'Members, dates, family', '/individuals', 'household'],
    ['Income', 'Social Security, pensions, wages', '/income', 'data'],
    ['Accounts', 'Balances and mix', '/assets', 'data'],
    ['Spending', 'Essential and optional', '/budget', 'flow'],
    ['Estate & legacy', 'Heirs, trusts, gifts', '/estate', 'estate'],
  ]),
  group('plan', 'Read the current plan', [
    ['ZazEraz plan', 'The whole plan', '/zazeraz', 'map'],
    ['Projection', 'Year by year', '/projection', 'charts'],
    ['Plan health', 'Gaps and warnings', '/plan-health', 'review'],
    ['Plan data explorer', 'Record completeness', '/data-explorer', 'data'],
  ]),
  group('plan', 'Explore the plan', [
    ['Build a scenario', 'Changes on a timeline', '/but-what-if', 'scenario'],
    ['Strategy search', 'Coordinated choices', '/strategy-search', 'strategy'],
    ['Guardrail reliability', 'Rail reliability', '/risk-rail-check', 'guardrails'],
  ]),
  group('plan', 'Tax, legacy, and spending choices', [
    ['Compare spending policies', 'Policy outcomes', '/policy-comparison', 'guardrails'],
    ['Asset location', 'Where to hold what', '/asset-location', 'data'],
    ['Charitable giving', 'Gifts, tax, legacy', '/charitable', 'estate'],
  ]),
  group('year', 'Decisions due now', [
    ['This year’s projection', 'This year in detail', '/this-year', 'review'],
    ['Social Security claiming', 'Claiming ages', '/ss-optimizer', 'household'],
    ['Roth conversion', 'Amount and years', '/roth-conversion', 'strategy'],
    ['Claim and conversion', 'Both, together', '/claim-and-conversion', 'flow'],
    ['Spending guardrails', "This year's spending", '/spending-guardrails', 'guardrails'],
    ['Taxes', 'Brackets and liability', '/taxes', 'data'],
    ['Medicare and IRMAA', 'Premiums and surcharges', '/medicare-cost', 'review'],
  ]),
  group('meeting', 'Client-facing workroom', [
    ['Charts', 'Plan and scenario visuals', '/charts-hub', 'charts'],
    ['Client illustration', 'What the client receives', '/agency/illustration', 'deliver'],
    ['Reports', 'Client-ready reports', '/print', 'deliver'],
    ['Client questions', 'From question to answer', '/agency/meeting#client-questions', 'ask'],
    ['Client record', 'Plans, notes and filing', '/agency-client', 'folder'],
  ]),
  group('monitor', 'Keep the agreement alive', [
    ['Monitoring overview', 'Value and progress', '/agency-monitoring-value', 'monitor'],
    ['Reconcile accounts', 'Connected facts', '/agency-client?focus=connect', 'link'],
    ['Plan health', 'Warnings and openings · Capture', '/plan-health', 'review'],
    ['Contact client', 'Outreach · Book', '/agency-outreach', 'outreach'],
    ['Snapshots and history', 'Prior reviews', '/agency-client?tab=plans', 'folder'],
    ['Monitoring settings', 'Change thresholds', '/agency-monitoring-settings', 'settings'],
  ]),
];

/** A room's group by its label; asking for one that does not exist is a programming error. */
export function roomGroup(room: RoomId, label: string): TileGroup {
  const found = ROOM_GROUPS.find((g) => g.room === room && g.label === label);
  if (!found) throw new Error(`The ${room} room has no tile group "${label}".`);
  return found;
}

export function roomById(id: RoomId): Room {
  const room = TAKE2_WORKSPACES.find((r) => r.id === id);
  if (!room) throw new Error(`There is no room "${id}".`);
  return room;
}

const ROOM_PREFIXES: ReadonlyArray<[RoomId, readonly string[]]> = [
  ['book', ['/agency-client', '/agency-practice', '/agency-catalog', '/agency-outreach']],
  [
    'capture',
    [
      '/intake',
      '/agency-new-client',
      '/import',
      '/ltc-funding',
      '/survivor-protection',
      '/agency-life-insurance',
      '/lifetime-income',
      '/insurance-checkup',
    ],
  ],
  ['year', ['/this-year', '/roth-conversion']],
  ['meeting', ['/print', '/charts-hub', '/scenario-check']],
  ['monitor', ['/agency-monitoring-value', '/agency-monitoring-settings']],
];

/** The room an address belongs to; every address no rule names belongs to Plan. */
export function workspaceForPath(path: string): RoomId {
  const own = TAKE2_WORKSPACES.find((r) => path.startsWith(r.route));
  if (own) return own.id;
  for (const [room, prefixes] of ROOM_PREFIXES) if (prefixes.some((p) => path.startsWith(p))) return room;
  return 'plan';
}

const FIRM_PREFIXES = ['/agency-setup', '/agency-crm-settings', '/agency-practice-crm', '/agency-templates'];

/** The firm's own settings, which belong to no room. */
export function isFirmPracticePath(path: string): boolean {
  return FIRM_PREFIXES.some((p) => path.startsWith(p));
}

/**
 * The tile group a route's chips come from: of the groups holding a tile to the same
 * path, the one of the given room when there is one, else the first; null when none.
 */
export function roomGroupForRoute(route: string, room: RoomId): TileGroup | null {
  const path = pathOnly(route);
  const holding = ROOM_GROUPS.filter((g) => g.tiles.some((t) => pathOnly(t.route) === path));
  return holding.find((g) => g.room === room) ?? holding[0] ?? null;
}

/** Whether a chip to `route` is the current one at `path`. */
export function isCurrentChip(route: string, path: string): boolean {
  const own = pathOnly(route);
  return path === own || path.startsWith(`${own}/`);
}

const ROUTE_LABELS: Readonly<Record<string, string>> = {
  '/agency/book': 'Book',
  '/agency/capture': 'Capture',
  '/agency/plan': 'Plan',
  '/agency/this-year': 'This year',
  '/this-year': 'Dated decisions',
  '/agency/meeting': 'Meeting',
  '/agency/monitor': 'Monitor',
  '/agency-catalog': 'Client catalog',
  '/agency-client': 'Client record',
  '/income': 'Income',
  '/assets': 'Assets & accounts',
  '/budget': 'Budget',
  '/housing': 'Housing',
  '/medical': 'Medical & insurance',
  '/taxes': 'Taxes',
  '/agency-life-insurance': 'Life insurance',
  '/ltc-funding': 'Long-term care',
  '/lifetime-income': 'Lifetime income',
  '/survivor-protection': 'Survivor protection',
  '/roth-conversion': 'Roth conversion',
  '/retirement-timing': 'Retirement timing',
  '/ss-optimizer': 'Social Security',
  '/but-what-if': 'Scenario builder',
  '/what-if': 'What-If Explorer',
  '/charts-hub': 'Charts',
  '/print': 'Reports',
  '/scenario-check': 'Client question',
};

/** The client band's name for an address: the table's, else its last segment in words. */
export function routeLabel(address: string): string {
  const path = pathOnly(address);
  const known = ROUTE_LABELS[path];
  if (known) return known;
  const last = path.split('/').filter(Boolean).pop();
  if (!last) return 'workroom';
  return last
    .replace(/^agency-/, '')
    .split('-')
    .filter(Boolean)
    .map((w) => w[0].toUpperCase() + w.slice(1))
    .join(' ');
}

export interface BandStep {
  to: string;
  label: string;
  /** What following this step passes on as its trail and the place it came from. */
  trail: string[];
  fromPath: string | undefined;
}

export interface Band {
  steps: BandStep[];
  current: string;
}

/**
 * The client band's trail for a location: the recorded trail (its last four addresses,
 * without the current location and without repeats), else the room's route; null when
 * the band shows nothing (on the room's own route, or when the room and the screen bear
 * the same name).
 */
export function clientBand(pathname: string, location: string, recordedTrail: unknown): Band | null {
  const room = roomById(workspaceForPath(pathname));
  if (pathname === room.route) return null;
  const current = routeLabel(pathname);
  const recorded = (Array.isArray(recordedTrail) ? recordedTrail : [])
    .filter((p): p is string => typeof p === 'string' && p.startsWith('/'))
    .slice(-4)
    .filter((p) => p !== location);
  let trail = recorded.filter((p, i) => recorded.indexOf(p) === i);
  if (trail.length === 0) {
    if (room.label.toLowerCase() === current.toLowerCase()) return null;
    trail = [room.route];
  }
  return {
    steps: trail.map((to, i) => ({
      to,
      label: routeLabel(to),
      trail: trail.slice(0, i),
      fromPath: i > 0 ? trail[i - 1] : undefined,
    })),
    current,
  };
}

/** Whether the address is a room itself (a room's tiles are on it, so no chips). */
export function isRoomRoute(path: string): boolean {
  return TAKE2_WORKSPACES.some((r) => r.route === path);
}

/** The initials of the adviser's display name: first letters of its first two words, or "A". */
export function adviserInitials(name: string): string {
  const words = name.trim().split(/\s+/).filter(Boolean).slice(0, 2);
  return words.length ? words.map((w) => w[0].toUpperCase()).join('') : 'A';
}

// The state tile map's layout and colours: 51 tiles on a 12 × 8 grid, coloured by
// regional price parity from green (cheaper) through slate to red (dearer).

type Tile = readonly [code: string, row: number, column: number];

/** Consecutive tiles of one row from `column` on. */
const run = (codes: string[], row: number, column: number): Tile[] => codes.map((c, i) => [c, row, column + i]);

/** [code, row, column] of every tile. */
export const STATE_TILES: readonly Tile[] = [
  ['AK', 0, 0],
  ['ME', 0, 11],
  ...run(['VT', 'NH', 'MA'], 1, 9),
  ...run(['WA', 'MT', 'ND', 'SD', 'MN', 'WI', 'MI'], 2, 1),
  ...run(['NY', 'CT', 'RI'], 2, 9),
  ...run(['OR', 'ID', 'WY', 'NE', 'IA', 'IL', 'IN', 'OH', 'PA', 'NJ'], 3, 1),
  ...run(['CA', 'NV', 'UT', 'CO', 'KS', 'MO', 'KY', 'WV', 'DC', 'MD', 'DE'], 4, 0),
  ...run(['AZ', 'NM', 'OK', 'AR', 'TN', 'VA', 'NC'], 5, 2),
  ...run(['TX', 'LA', 'MS', 'AL', 'GA', 'SC'], 6, 3),
  ['HI', 7, 0],
  ['FL', 7, 7],
];

export const TILE = 58;
export const PITCH = 62;

const LOW = [5, 150, 105];
const MID = [226, 232, 240];
const HIGH = [220, 38, 38];

function blend(a: number[], b: number[], t: number): string {
  const c = a.map((x, i) => Math.min(255, Math.max(0, Math.round(x + (b[i] - x) * t))));
  return `rgb(${c[0]}, ${c[1]}, ${c[2]})`;
}

/** The tile colour of a price parity (100 = national average); #e2e8f0 without one. */
export function rppColor(rpp: number | null | undefined): string {
  if (rpp === null || rpp === undefined || !Number.isFinite(rpp)) return '#e2e8f0';
  const v = Math.min(118, Math.max(82, rpp));
  return v <= 100 ? blend(LOW, MID, (v - 82) / 18) : blend(MID, HIGH, (v - 100) / 18);
}

export interface RelocateLocation {
  id: string;
  name: string;
  rpp: number;
  metro: boolean;
}

/**
 * The places of a state to compare: its statewide average (when it has an RPP) first,
 * then every metro area that lists the state, cheapest first.
 */
export function stateLocations(
  code: string,
  stateName: string,
  rppByState: Record<string, number>,
  metroAreas: ReadonlyArray<{ id: string; name: string; states: string[]; rpp: number }>,
): RelocateLocation[] {
  const out: RelocateLocation[] = [];
  const statewide = rppByState[code];
  if (statewide !== undefined)
    out.push({ id: `state:${code}`, name: `${stateName} (statewide average)`, rpp: statewide, metro: false });
  const metros = metroAreas
    .filter((m) => m.states.includes(code))
    .map((m) => ({ id: m.id, name: m.name, rpp: m.rpp, metro: true }))
    .sort((a, b) => a.rpp - b.rpp || a.name.localeCompare(b.name));
  return [...out, ...metros];
}

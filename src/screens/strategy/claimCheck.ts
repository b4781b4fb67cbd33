// The claim-age check's reading of the plan and of the search's cells: the two
// members, the received cells in grid order, the map's colours and the money text.
// Which cell is best, how the measures agree and the benchmarks are the core's.
import type { VelCore } from '../../core';
import type { Plan } from '../../core/generated/plan';
import type { ClaimCell, ClaimMemberArg } from '../../core/timing';

/** 97 monthly claim ages, 62 through 70, for each spouse. */
export const CLAIM_AGE_COUNT = 97;
export const CLAIM_GRID_CELLS = CLAIM_AGE_COUNT * CLAIM_AGE_COUNT;

/** The Social Security member of a person: their record with a PIA above 0, and their birth year. */
export function claimMember(core: VelCore, plan: Plan, owner: 'primary' | 'spouse'): ClaimMemberArg | null {
  const person = plan.individuals.find((p) => p.id === owner);
  if (!person) return null;
  const stream = plan.income.find(
    (s) =>
      s.kind === 'recurring' && s.taxTreatment === 'social-security' && s.attributedTo === owner && (s.ssaPia ?? 0) > 0,
  );
  if (!stream || stream.kind !== 'recurring') return null;
  const birthYear = Number(person.dateOfBirth.slice(0, 4));
  if (!Number.isFinite(birthYear)) return null;
  const { value: fra } = core.call<{ value: number }>('fraFromBirthYear', {
    birthYear,
    birthDate: person.dateOfBirth,
  });
  return { streamId: stream.id, pia: stream.ssaPia ?? 0, fra, birthYear };
}

/** The cells received so far, row by row in grid order. */
export function cellsInGridOrder(rows: ReadonlyMap<number, ClaimCell[]>): ClaimCell[] {
  return [...rows.keys()].sort((x, y) => x - y).flatMap((k) => rows.get(k) ?? []);
}

/** A square of the map: green where most is left, red where least; all equal, one mid green. */
export function mapColour(balance: number, lo: number, hi: number): string {
  if (!(hi > lo)) return 'hsl(125, 65%, 70%)';
  const f = (balance - lo) / (hi - lo);
  return `hsl(${Math.round(125 * f)}, 65%, ${88 - 22 * f}%)`;
}

/** The leaderboard's money: $1.23M from a million, $412K from a thousand, else whole dollars. */
export function compactBalance(v: number): string {
  const m = Math.abs(v);
  const sign = v < 0 ? '-' : '';
  if (m >= 1_000_000) return `${sign}$${(m / 1_000_000).toFixed(2)}M`;
  if (m >= 1_000) return `${sign}$${Math.round(m / 1_000)}K`;
  return `${sign}$${Math.round(m)}`;
}

/** Two ages are one claim date when they fall in the same month. */
export const sameMonth = (x: number, y: number) => Math.round(x * 12) === Math.round(y * 12);

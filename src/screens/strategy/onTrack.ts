// On track's verdict in words, from the core's four levers (`solveOnTrack`): whether
// the plan works, the margins it has or the single changes that would close its gap.
import type { LeverResult, OnTrackLevers } from '../../core/timing';
import { formatPercentPlain } from '../../components/chart';
import { formatCurrency } from '../results/format';

export const perMonth = (v: number) => `${formatCurrency(v)}/mo`;
export const years = (n: number) => `${n} year${n === 1 ? '' : 's'}`;

/** One item; two joined by "or"; more as "first, second, or third". */
export function orList(items: string[]): string {
  if (items.length <= 1) return items[0] ?? '';
  if (items.length === 2) return `${items[0]} or ${items[1]}`;
  return `${items.slice(0, -1).join(', ')}, or ${items[items.length - 1]}`;
}

export interface OnTrackVerdict {
  works: boolean;
  headline: string;
  /** The sentence under the headline. */
  line: string;
  items: string[];
}

const solved = (l: LeverResult) => l.solved ?? null;

export function onTrackVerdict(levers: OnTrackLevers): OnTrackVerdict {
  const works = levers.spending.alreadyMet && levers.workingYears.alreadyMet;
  const items: string[] = [];
  if (works) {
    const room = solved(levers.spending);
    if (room !== null && room > 0)
      items.push(`spend ${perMonth(room)} more${levers.spending.atCeiling ? ' (at least)' : ''}`);
    const r = solved(levers.requiredReturn);
    if (r !== null && r < levers.assumedReturn)
      items.push(
        r === 0
          ? `lean on no investment growth at all instead of the ${formatPercentPlain(levers.assumedReturn)} it assumes`
          : `get by on ${formatPercentPlain(r)} a year instead of ${formatPercentPlain(levers.assumedReturn)}`,
      );
    return items.length > 0
      ? {
          works,
          headline: 'Your plan works, with room to spare.',
          line: `Any one of these is margin you could use — or keep: ${orList(items)}.`,
          items,
        }
      : { works, headline: 'Your plan works.', line: 'It meets this target as it stands.', items };
  }
  const cut = solved(levers.spending);
  if (cut !== null && cut < 0 && !levers.spending.belowFloor) items.push(`spend ${perMonth(-cut)} less`);
  const n = solved(levers.workingYears);
  if (n !== null && n > 0) items.push(`work ${n} more year${n === 1 ? '' : 's'}`);
  const c = solved(levers.contributions);
  if (c !== null && c > 0) items.push(`contribute ${perMonth(c)} more`);
  return {
    works,
    headline: 'Your plan falls short of this target.',
    line:
      items.length > 0
        ? `Any one of these closes the gap: ${orList(items)}.`
        : 'No single lever below closes the gap on its own.',
    items,
  };
}

// The meeting packet's lines apart from its layout: which sections have something to
// say, the comparison with the last snapshot, and what the spending rails would do.
// Every figure is computed by the client screen (the outcome rows by the core, as the
// meeting record prints them); these only choose and word the lines.
import type { MeetingOutcomeRow, PacketRailPlan, RailBand } from '../core/generated/practice';

/** One band of years, its rails and spending in today's dollars (the core's packet rails). */
export type PacketRailBand = RailBand;
export type PacketAdjustmentPlan = PacketRailPlan;

export interface PacketChangeRow {
  path: string;
  before: string;
  after: string;
}

export interface MeetingPacketInput {
  clientName: string;
  /** "YYYY-MM-DD". */
  today: string;
  anchor: { question: string; priors: string[] } | null;
  agenda: string[];
  followUps: { text: string; detail: string }[];
  /** The meeting record's outcome rows against the last snapshot; null without one. */
  outcomes: MeetingOutcomeRow[] | null;
  factRows: PacketChangeRow[];
  assumptionRows: PacketChangeRow[];
  questions: { name: string; description: string | null; savedOn: string }[];
  packetPins: { id: string; summary: string }[];
  adjustmentPlan: PacketAdjustmentPlan;
  baseline: { takenAt: string; appVersion: string; refDataTaxYear: number | string } | null;
}

/**
 * "What changed since": each figure as "<label>: <value>", with "<was> → <now>" only when
 * the printed values differ (71.9 and 72.0 both print 72/100, so only "72/100" shows). A
 * score one side could not give ("—") is left out; the money-lasts line always shows.
 */
export function packetOutcomeLines(rows: readonly MeetingOutcomeRow[]): string[] {
  return rows
    .filter((r) => r.label === 'Money lasts' || (r.before !== '—' && r.after !== '—'))
    .map((r) => `${r.label}: ${r.changed ? `${r.before} → ${r.after}` : r.after}`);
}

const dollars = (n: number) => `$${Math.round(n).toLocaleString('en-US')}`;
const share = (f: number) => `${Math.round(f * 100)}%`;

/** One band's line: its years, then what the rails would do to spending. */
export function railLine(band: PacketRailBand): string {
  const years = band.firstYear === band.lastYear ? `${band.firstYear}` : `${band.firstYear}–${band.lastYear}`;
  const s = band.stated;
  const reached =
    band.cumulativeCutShare === null
      ? ''
      : ` (Reached by ${band.lastYear} in ${share(band.cumulativeCutShare)} of simulated histories.)`;
  return `${years}: below about ${dollars(s.cutBelowPortfolio)}, spending steps down to ${dollars(
    s.cutAnnual / 12,
  )}/mo. Above about ${dollars(s.raiseAbovePortfolio)}, it steps up to ${dollars(s.raisedAnnual / 12)}/mo.${reached}`;
}

export const cutPathLine = (f: number) =>
  `A step down happened at some point in ${share(f)} of the simulated histories. The dollar figures come from your projection and say what the policy does; the percentages come from many simulated histories and say how often it happened in them. Neither is a probability that your plan succeeds.`;

/** Nothing prepared: no agenda, outcomes, changes, questions or pins. */
export function nothingPrepared(input: MeetingPacketInput): boolean {
  return (
    input.agenda.length === 0 &&
    input.outcomes === null &&
    input.factRows.length === 0 &&
    input.assumptionRows.length === 0 &&
    input.questions.length === 0 &&
    input.packetPins.length === 0
  );
}

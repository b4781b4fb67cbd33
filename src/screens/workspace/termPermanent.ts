// What the term-versus-permanent workroom shows around the core's trade-off: the
// starting face amount, the term's last year, the note under the term premium, whether
// the comparison can run, and the three cards read from the result.
import type { Plan } from '../../core/generated/plan';
import type { TermPermanentTradeOff } from '../../core/workspace';
import { wholeDollars } from '../results/format';

export const TERM_LENGTHS = [10, 15, 20, 30] as const;
export type TermLength = (typeof TERM_LENGTHS)[number];
/** The face amount offered when the first person has no term cover in force. */
export const DEFAULT_FACE_AMOUNT = 500_000;

/** The largest face amount of the first person's in-force term policies, else 500,000. */
export function startingFaceAmount(plan: Plan): number {
  const faces = plan.termLife.filter((p) => p.insured === 'primary' && p.inForce).map((p) => p.faceAmount);
  return faces.length ? Math.max(...faces) : DEFAULT_FACE_AMOUNT;
}

/** The last year a term bought this year covers. */
export const termEndYear = (currentYear: number, years: number) => currentYear + years - 1;

export type TermPremium =
  | { kind: 'entered'; annual: number }
  | { kind: 'estimated'; annual: number }
  | { kind: 'no-rate'; age: number }
  | { kind: 'not-on-plan' };

/**
 * The term side's premium: the entered figure, else the monthly estimate times 12
 * (rounded). `monthlyEstimate` is the core's estimate for the insured's age, or null.
 */
export function termPremium(
  entered: number | null,
  insuredAge: number | null,
  monthlyEstimate: number | null,
): TermPremium {
  if (entered !== null && entered > 0) return { kind: 'entered', annual: entered };
  if (insuredAge === null) return { kind: 'not-on-plan' };
  if (monthlyEstimate === null) return { kind: 'no-rate', age: insuredAge };
  return { kind: 'estimated', annual: Math.round(monthlyEstimate * 12) };
}

export function termPremiumNote(p: TermPremium): string {
  switch (p.kind) {
    case 'entered':
      return 'Entered — the comparison will be quote-based on this side.';
    case 'estimated':
      return `Estimated ${wholeDollars(p.annual)}/yr — illustrative, not a quote. Type over it with the real one.`;
    case 'no-rate':
      return `No published rate for age ${p.age}. Enter the quoted premium.`;
    case 'not-on-plan':
      return 'No estimate — person not on the plan. Enter the quoted premium.';
  }
}

/** The premium the comparison uses on the term side, or 0 when there is none. */
export const termAnnual = (p: TermPremium) => (p.kind === 'entered' || p.kind === 'estimated' ? p.annual : 0);

/** Why the comparison cannot run yet, or null when it can. */
export function compareBlocked(face: number, term: number, permanent: number): string | null {
  return face > 0 && term > 0 && permanent > 0
    ? null
    : 'Needs a face amount, a term premium and a permanent premium before it can run.';
}

/** Whole dollars with "+" or "−" (U+2212) in front; no sign for zero. */
export function signedWhole(v: number): string {
  const r = Math.round(v);
  return `${r > 0 ? '+' : r < 0 ? '\u2212' : ''}${wholeDollars(Math.abs(r))}`;
}

export interface ResultCard {
  key: string;
  figure: string;
  heading: string;
  body: string;
}

/** The three cards: who leads through the term, the permanent window, and self-insurance. */
export function resultCards(t: TermPermanentTradeOff, face: number): ResultCard[] {
  const termCard: ResultCard = t.termLeadsThroughTerm
    ? {
        key: 'term',
        figure: `To age ${t.termEndAge}`,
        heading: 'Term is ahead',
        body: 'Both policies pay the same benefit, and the term buyer also holds every dollar not spent on the larger premium.',
      }
    : {
        key: 'term',
        figure: `To age ${t.termEndAge}`,
        heading: 'Permanent is ahead',
        body: 'Unusual: the permanent premium entered is not the larger of the two, so the permanent side keeps more money as well as the same benefit. Check the quotes before reading anything else here.',
      };
  let windowCard: ResultCard;
  if (t.advantageFromAge === null || t.advantageToAge === null)
    windowCard = {
      key: 'window',
      figure: 'Never',
      heading: 'Permanent is never ahead',
      body: 'The premium difference already exceeds the face amount by the time the term ends, so permanent never leads at any age in this projection.',
    };
  else
    windowCard = {
      key: 'window',
      figure: t.advantageOpenEnded
        ? `From age ${t.advantageFromAge}`
        : `Ages ${t.advantageFromAge}–${t.advantageToAge}`,
      heading: 'Permanent is ahead',
      body:
        t.advantageFromAge > t.termEndAge
          ? 'The term policy has lapsed and pays nothing. Permanent still pays the face.'
          : 'Permanent leads from before the term even expires, which means the term side is not the cheaper premium. Check the quotes.',
    };
  const selfCard: ResultCard =
    t.selfInsuredAge === null
      ? {
          key: 'self',
          figure: `Not by age ${t.lastAge}`,
          heading: 'Self-insurance not reached',
          body: `The premium difference never grows past ${wholeDollars(face)} inside this projection, so permanent keeps its lead to the end.`,
        }
      : {
          key: 'self',
          figure: `From age ${t.selfInsuredAge}`,
          heading: 'Term is ahead again',
          body: `The accumulated premium difference now exceeds ${wholeDollars(face)} on its own — the coverage is no longer what makes the household whole.`,
        };
  return [termCard, windowCard, selfCard];
}

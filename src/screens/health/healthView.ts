// What the plan-health pieces around the screens say: the yearly review of hidden
// rules, the "Have you considered?" prompt's way to its screen, the badge's colour.
import type { PlanHealthCounts, RuleCatalogEntry } from '../../core/health';

export const REVIEW_TITLE = 'Review your hidden Plan Health rules';
export const REVIEW_FOOTER =
  'Individual rules can also be brought back one at a time from Rules List Reference, any time.';

/** The review's opening sentence for this many hidden rules. */
export function reviewIntro(hiddenCount: number): string {
  return (
    `You've hidden ${hiddenCount} rule${hiddenCount === 1 ? '' : 's'} from Plan Health this year. ` +
    'A quick check-in, since a plan can change enough that an old "no thanks" is worth reconsidering:'
  );
}

/** Each hidden code by its catalogue title; a code the catalogue lacks stands as itself. */
export function hiddenRuleTitles(
  codes: readonly string[],
  catalogue: readonly Pick<RuleCatalogEntry, 'code' | 'title'>[],
): string[] {
  const titles = new Map(catalogue.map((r) => [r.code, r.title]));
  return codes.map((c) => titles.get(c) ?? c);
}

// The finding locations a prompt's "Show me" opens: exactly these, nothing nested.
const PROMPT_ROUTES: Record<string, string> = {
  individuals: '/individuals',
  medical: '/medical',
  income: '/income',
  budget: '/budget',
  assets: '/assets',
  taxes: '/taxes',
  estate: '/estate',
  retirement: '/withdrawal-strategy',
};

export function promptRoute(location: string | undefined): string | null {
  return location !== undefined && Object.hasOwn(PROMPT_ROUTES, location) ? PROMPT_ROUTES[location] : null;
}

export const NOT_NOW_TIP = "We'll ask again in about 30 days.";
export const NEVER_TIP = "Don't ask about this again for this plan.";

/** The badge's colour: none when nothing needs attention, red with anything critical. */
export function badgeTone(counts: PlanHealthCounts): 'critical' | 'warning' | null {
  if (counts.total <= 0) return null;
  return counts.critical > 0 ? 'critical' : 'warning';
}

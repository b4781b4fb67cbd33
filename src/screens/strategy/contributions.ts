// The contribution and asset-location screens' small rules: which room findings this
// computer has hidden (kept in local storage for every plan), the tone of a finding's
// card, the link rule for the limits' source, the framings of the Roth or pre-tax
// comparison and the words around the core's figures. Every figure comes from the core.
import { logRecovered } from '../../app/diagnostics';
import type { ContributionFinding, ContributionFraming, RothRung } from '../../core/contributions';
import { storedTextList } from '../../state/hiddenRules';
import { localStore, STORAGE_KEYS } from '../../storage/keys';
import { formatCurrency } from '../results/format';
import { openableAddress } from '../spending/taxesModel';

const HIDDEN_KEY = STORAGE_KEYS.contributionFindingsHidden;

/** The hidden finding ids; a missing or unreadable value hides nothing. */
export function hiddenContributionFindings(store: Storage | null = localStore()): string[] {
  return storedTextList(HIDDEN_KEY, store);
}

function writeHidden(ids: string[], store: Storage | null): string[] {
  try {
    store?.setItem(HIDDEN_KEY, JSON.stringify(ids));
  } catch (e) {
    // Storage full or refused: the cards stay as they are on this page only.
    logRecovered('contributions.hiddenFindings', e);
  }
  return ids;
}

/** Hides one finding (once) and stores the list at once; returns the new list. */
export function hideContributionFinding(id: string, store: Storage | null = localStore()): string[] {
  const ids = hiddenContributionFindings(store);
  return writeHidden(ids.includes(id) ? ids : [...ids, id], store);
}

/** Shows every finding again: the stored list becomes empty. */
export function showHiddenContributionFindings(store: Storage | null = localStore()): string[] {
  return writeHidden([], store);
}

export function visibleFindings(findings: ContributionFinding[], hidden: readonly string[]): ContributionFinding[] {
  return findings.filter((f) => !hidden.includes(f.id));
}

/** The limits' source as a link: only an https address (opened by the desktop outside the program); else none. */
export function limitsSourceHref(url: string | null | undefined): string | null {
  return openableAddress(url);
}

export type FindingTone = 'match' | 'hsa' | 'mega-backdoor' | 'limit';
export function findingTone(kind: ContributionFinding['kind']): FindingTone {
  return kind === 'catch-up' ? 'limit' : kind;
}

export const TONE_CLASS: Record<FindingTone, string> = {
  match: 'border-emerald-200 bg-emerald-50',
  hsa: 'border-sky-200 bg-sky-50',
  'mega-backdoor': 'border-violet-200 bg-violet-50',
  limit: 'border-amber-200 bg-amber-50',
};

export function roomCountLine(n: number): string {
  return n === 1 ? 'item to discuss' : 'items to discuss';
}

export const CONTRIBUTION_FRAMINGS: Array<{ key: ContributionFraming; label: string; sentence: string }> = [
  {
    key: 'equalContribution',
    label: 'Equal contribution',
    sentence:
      'Both options put the same dollar amount into the account. The Roth version costs you more take-home pay today — which is the choice most people actually face.',
  },
  {
    key: 'equalAfterTaxCost',
    label: 'Equal after-tax cost',
    sentence:
      'The pre-tax contribution is grossed up so both options cost the same take-home pay. This is the academically clean comparison, and it can change the answer.',
  },
];

/** A rung's all-in cost against all pre-tax: "—" on the all-pre-tax row, "+" before a rise. */
export function rungCostText(rung: RothRung): string {
  if (rung.rothFraction === 0) return '—';
  const text = formatCurrency(rung.costVsAllPreTax);
  return rung.costVsAllPreTax > 0 && text !== '$0' ? `+${text}` : text;
}

/** "−$1,234" / "+$1,234" against today; "—" for today's own arrangement. */
export function costVsTodayText(isCurrent: boolean, cost: number): string {
  if (isCurrent) return '—';
  const text = formatCurrency(Math.abs(cost));
  if (text === '$0') return text;
  return `${cost < 0 ? '−' : '+'}${text}`;
}

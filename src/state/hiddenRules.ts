// The planning rules this user has hidden from Plan Health, kept on this computer for
// every plan (not inside any one plan), with the year they were last reviewed. Each
// change rewrites the whole set, so the last write wins.
import { useSyncExternalStore } from 'react';
import { logRecovered } from '../app/diagnostics';
import { localStore, STORAGE_KEYS } from '../storage/keys';

/** Fired on the window whenever this page changes the hidden set or the review year. */
const HIDDEN_RULES_CHANGED_EVENT = 'velmoor:hidden-rules-changed';

/** The hidden codes in stored order; missing or unreadable storage is the empty set. */
export function hiddenFindingCodes(store: Storage | null = localStore()): string[] {
  return storedTextList(STORAGE_KEYS.hiddenChecklistRules, store);
}

/** A stored JSON list of texts, without repeats; anything else there reads as the empty list. */
export function storedTextList(key: string, store: Storage | null = localStore()): string[] {
  let text: string | null;
  try {
    text = store?.getItem(key) ?? null;
  } catch {
    return [];
  }
  if (text === null) return [];
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return [];
  }
  if (!Array.isArray(value)) return [];
  // A hand-edited list may hold anything: only text is a code.
  return [...new Set(value.filter((c): c is string => typeof c === 'string'))];
}

function writeCodes(codes: readonly string[], store: Storage | null): void {
  try {
    store?.setItem(STORAGE_KEYS.hiddenChecklistRules, JSON.stringify(codes));
  } catch (e) {
    // Storage full or refused: nothing changes, and the log says why.
    logRecovered('hiddenRules.write', e);
  }
  announce();
}

export function hideFinding(code: string, store: Storage | null = localStore()): void {
  const codes = hiddenFindingCodes(store);
  if (!codes.includes(code)) codes.push(code);
  writeCodes(codes, store);
}

export function unhideFinding(code: string, store: Storage | null = localStore()): void {
  writeCodes(
    hiddenFindingCodes(store).filter((c) => c !== code),
    store,
  );
}

export function clearHiddenFindings(store: Storage | null = localStore()): void {
  writeCodes([], store);
}

/** The findings whose code is not among the codes (the same list when there are none). */
export function withoutHiddenCodes<F extends { code: string }>(
  findings: F[],
  codes: ReadonlySet<string> | readonly string[],
): F[] {
  const set = codes instanceof Set ? codes : new Set(codes as readonly string[]);
  if (set.size === 0) return findings;
  return findings.filter((f) => !set.has(f.code));
}

/** The calendar year of the last review; null when never reviewed or unreadable. */
export function readHiddenRulesReviewYear(store: Storage | null = localStore()): number | null {
  let text: string | null;
  try {
    text = store?.getItem(STORAGE_KEYS.hiddenRulesReviewYear) ?? null;
  } catch {
    return null;
  }
  if (text === null || text.trim() === '') return null;
  const year = Number(text);
  return Number.isFinite(year) ? year : null;
}

export function writeHiddenRulesReviewYear(year: number, store: Storage | null = localStore()): void {
  try {
    store?.setItem(STORAGE_KEYS.hiddenRulesReviewYear, String(year));
  } catch (e) {
    logRecovered('hiddenRules.writeReviewYear', e);
  }
  announce();
}

/** Whether the yearly review of hidden rules is due: something is hidden and this
 * calendar year has not been reviewed yet. */
export function isHiddenRulesReviewDue(
  hiddenCount: number,
  reviewYear: number | null,
  currentCalendarYear: number,
): boolean {
  return hiddenCount > 0 && (reviewYear === null || reviewYear < currentCalendarYear);
}

/** The user's answer to the yearly review: "Reset all to visible" brings every rule
 * back; either answer marks this calendar year as reviewed. */
export function answerHiddenRulesReview(
  answer: 'reset' | 'keep',
  currentCalendarYear: number,
  store: Storage | null = localStore(),
): void {
  if (answer === 'reset') clearHiddenFindings(store);
  writeHiddenRulesReviewYear(currentCalendarYear, store);
}

// ---- the hidden set as React state, shared by every reader in this window --------

function announce(): void {
  if (typeof window !== 'undefined') window.dispatchEvent(new Event(HIDDEN_RULES_CHANGED_EVENT));
}

let cachedText: string | null | undefined;
let cachedSet: ReadonlySet<string> = new Set();

function storedText(): string | null {
  try {
    return localStore()?.getItem(STORAGE_KEYS.hiddenChecklistRules) ?? null;
  } catch {
    return null;
  }
}

/** The stored set, the same object until the stored text changes. */
function snapshot(): ReadonlySet<string> {
  const text = storedText();
  if (text !== cachedText) {
    cachedText = text;
    cachedSet = new Set(hiddenFindingCodes());
  }
  return cachedSet;
}

const EMPTY: ReadonlySet<string> = new Set();

function subscribe(onChange: () => void): () => void {
  window.addEventListener(HIDDEN_RULES_CHANGED_EVENT, onChange);
  window.addEventListener('storage', onChange);
  return () => {
    window.removeEventListener(HIDDEN_RULES_CHANGED_EVENT, onChange);
    window.removeEventListener('storage', onChange);
  };
}

/** The hidden codes, redrawn whenever any screen hides or shows a rule. */
export function useHiddenFindingCodes(): ReadonlySet<string> {
  return useSyncExternalStore(subscribe, snapshot, () => EMPTY);
}

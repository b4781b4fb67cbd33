// Quick balance entry: the table's save and the paste box's reading. A pasted line is
// applied only when its name points at exactly one account and its amount can be read
// one way; everything else is reported and left alone.
import type { CashAccount, Investment } from '../../core/generated/plan';
import type { VelCore } from '../../core';
import { recordBalanceSnapshot } from './householdCore';

export type LineProblem = 'no-amount' | 'several-amounts' | 'unreadable-amount' | 'no-label';

export interface PastedLine {
  raw: string;
  label: string;
  amount: number | null;
  problem: LineProblem | null;
}

export type ParseNumber = (text: string) => { ok: true; value: number } | { ok: false };

// Plan-type names with digits in them are not amounts: 401k, 401(k), 403 (b), 457b, 529.
const PLAN_NAMES = /(?<![a-z0-9])(?:40[13]\s*\(?\s*[kb]\s*\)?|457\s*\(?\s*b\s*\)?|529)(?![a-z0-9])/gi;
const NUMBER = /\$?-?[\d.,]*\d[\d.,]*%?/g;

/** Reads one pasted line; null for a blank line. */
export function readPastedLine(line: string, parse: ParseNumber): PastedLine | null {
  const raw = line.trim();
  if (!raw) return null;
  const text = raw.replace(/[\t|]+/g, ' ');
  const masked = text.replace(PLAN_NAMES, (m) => ' '.repeat(m.length));
  const found = [...masked.matchAll(NUMBER)];
  if (found.length === 0) return { raw, label: text.trim(), amount: null, problem: 'no-amount' };
  if (found.length > 1) return { raw, label: text.trim(), amount: null, problem: 'several-amounts' };
  const m = found[0];
  const at = m.index ?? 0;
  const label = (text.slice(0, at) + ' ' + text.slice(at + m[0].length)).replace(/\s+/g, ' ').trim();
  const read = parse(m[0]);
  if (!read.ok) return { raw, label, amount: null, problem: 'unreadable-amount' };
  if (!label) return { raw, label, amount: read.value, problem: 'no-label' };
  return { raw, label, amount: read.value, problem: null };
}

export function readPastedText(text: string, parse: ParseNumber): PastedLine[] {
  return text
    .split(/\r?\n/)
    .map((l) => readPastedLine(l, parse))
    .filter((l): l is PastedLine => l !== null);
}

export interface Target {
  kind: 'cash' | 'investment';
  id: string;
  description: string;
  balance: number;
}

export type Match =
  | { kind: 'matched'; target: Target; amount: number }
  | { kind: 'ambiguous'; candidates: Target[] }
  | { kind: 'unmatched' }
  | { kind: 'unreadable'; problem: LineProblem };

/** Lower case, every run of other characters than a-z and 0-9 one space, trimmed. */
export function normalName(s: string): string {
  return s
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, ' ')
    .trim();
}

export function targetsOf(cash: CashAccount[], investments: Investment[]): Target[] {
  return [
    ...cash.map((c) => ({ kind: 'cash' as const, id: c.id, description: c.description, balance: c.balance })),
    ...investments.map((a) => ({
      kind: 'investment' as const,
      id: a.id,
      description: a.description,
      balance: a.balance,
    })),
  ];
}

export function matchLine(line: PastedLine, targets: Target[]): Match {
  if (line.problem) return { kind: 'unreadable', problem: line.problem };
  const name = normalName(line.label);
  if (!name) return { kind: 'unmatched' };
  let candidates = targets.filter((t) => normalName(t.description) === name);
  if (candidates.length === 0)
    candidates = targets.filter((t) => {
      const n = normalName(t.description);
      return n !== '' && (n.includes(name) || name.includes(n));
    });
  if (candidates.length === 0) return { kind: 'unmatched' };
  if (candidates.length > 1) return { kind: 'ambiguous', candidates };
  return { kind: 'matched', target: candidates[0], amount: line.amount ?? 0 };
}

/**
 * The matched lines applied: cash accounts take the new balance; investment accounts
 * take it and record a snapshot dated `today`. A later line for the same account wins.
 */
export function applyMatches(
  core: VelCore,
  cash: CashAccount[],
  investments: Investment[],
  matches: Match[],
  today: string,
): { cash: CashAccount[]; investments: Investment[]; changed: number } {
  const next = new Map<string, { kind: Target['kind']; amount: number }>();
  for (const m of matches)
    if (m.kind === 'matched') next.set(`${m.target.kind}:${m.target.id}`, { kind: m.target.kind, amount: m.amount });
  const outCash = cash.map((c) => {
    const n = next.get(`cash:${c.id}`);
    return n ? { ...c, balance: n.amount } : c;
  });
  const outInv = investments.map((a) => {
    const n = next.get(`investment:${a.id}`);
    return n
      ? {
          ...a,
          balance: n.amount,
          balanceHistory: recordBalanceSnapshot(core, a.balanceHistory, {
            date: today,
            balance: n.amount,
            contributionSincePrior: 0,
            withdrawalSincePrior: 0,
          }),
        }
      : a;
  });
  return { cash: outCash, investments: outInv, changed: next.size };
}

/** The table saved: each changed account takes its typed balance and a snapshot of the as-of date. */
export function saveTyped(
  core: VelCore,
  investments: Investment[],
  typed: Record<string, number>,
  asOf: string,
): { investments: Investment[]; changed: number } {
  let changed = 0;
  const out = investments.map((a) => {
    const v = typed[a.id];
    if (v === undefined || v === a.balance) return a;
    changed++;
    return {
      ...a,
      balance: v,
      balanceHistory: recordBalanceSnapshot(core, a.balanceHistory, {
        date: asOf,
        balance: v,
        contributionSincePrior: 0,
        withdrawalSincePrior: 0,
      }),
    };
  });
  return { investments: out, changed };
}

/** Whole days from a "YYYY-MM-DD" date's local midnight to `now`, never below 0. */
export function daysSince(date: string, now: Date): number {
  const [y, m, d] = date.split('-').map(Number);
  const start = new Date(y, m - 1, d);
  return Math.max(0, Math.floor((now.getTime() - start.getTime()) / 86_400_000));
}

/** The oldest of the accounts' latest snapshot dates, or null when none has history. */
export function oldestLatestSnapshot(investments: Investment[]): string | null {
  const latest = investments.map((a) => a.balanceHistory.at(-1)?.date).filter((d): d is string => !!d);
  if (latest.length === 0) return null;
  return latest.reduce((a, b) => (b < a ? b : a));
}

export const MATCH_MESSAGES: Record<LineProblem | 'unmatched', string> = {
  unmatched: 'No account with this name — add it on Assets, then paste again.',
  'several-amounts': 'More than one number on this line — nothing says which is the balance.',
  'unreadable-amount': 'That number could be read more than one way, so it was not read at all.',
  'no-amount': 'No amount on this line.',
  'no-label': 'A number with nothing naming it.',
};

// Typed facade of connected accounts in the core: the snapshot and match files read
// from their texts, an account's match state, the plan accounts it may be matched to,
// confirming and clearing a match, the plan account "Add to plan" makes, and the drift
// rows. The files themselves are read and written by src/storage/practice/connect.ts.
import type { VelCore } from './index';
import type { Investment, Plan } from './generated/plan';
import {
  ConnectAccountKindLabels,
  type ConnectAccount,
  type ConnectAccountKind,
  type ConnectMatch,
  type ConnectMatchState,
  type ConnectSnapshot,
  type PlanAccountForMatching,
  type SweepSignal,
} from './generated/practice';

export type { ConnectAccount, ConnectAccountKind, ConnectMatch, ConnectMatchState, ConnectSnapshot };
export type { PlanAccountForMatching };

export const CONNECT_SNAPSHOT_FILE = 'connect-snapshot.json';
export const CONNECT_MATCH_FILE = 'connect-match.json';

/** The words shown for each account kind. */
export const CONNECT_KIND_LABELS: Readonly<Record<ConnectAccountKind, string>> = ConnectAccountKindLabels;

export const parseConnectSnapshot = (core: VelCore, text: string) =>
  core.call<{ snapshot: ConnectSnapshot | null; error: string | null }>('parseConnectSnapshot', { text });

export const emptyConnectMatch = (core: VelCore) => core.call<ConnectMatch>('emptyConnectMatch');

/** The match file's text: one that is not the file gives the empty file and the sentence why. */
export const readConnectMatch = (core: VelCore, text: string) =>
  core.call<{ match: ConnectMatch; error: string | null }>('readConnectMatch', { text });

/** The match file as written: a 2-space indent and a final line break. */
export const connectMatchText = (core: VelCore, match: ConnectMatch) =>
  core.call<{ text: string }>('connectMatchText', { match }).text;

export const connectMatchState = (core: VelCore, account: ConnectAccount, match: ConnectMatch) =>
  core.call<ConnectMatchState>('connectMatchState', { account, match });

export const suggestPlanAccounts = (
  core: VelCore,
  account: ConnectAccount,
  planAccounts: PlanAccountForMatching[],
  matchedPlanAccountIds: string[],
) => core.call<PlanAccountForMatching[]>('suggestPlanAccounts', { account, planAccounts, matchedPlanAccountIds });

export const confirmConnectMatch = (
  core: VelCore,
  match: ConnectMatch,
  account: ConnectAccount,
  planAccountId: string,
  date: string,
) => core.call<ConnectMatch>('confirmConnectMatch', { match, account, planAccountId, date });

export const clearConnectMatch = (core: VelCore, match: ConnectMatch, planAccountId: string) =>
  core.call<ConnectMatch>('clearConnectMatch', { match, planAccountId });

/** Eight random base-36 characters, the page's part of a new account's id. */
export function randomIdSuffix(random: () => number = Math.random): string {
  let out = '';
  for (let i = 0; i < 8; i++) out += Math.floor(random() * 36).toString(36);
  return out;
}

/** The plan account "Add to plan" makes, or null when the kind has no plan bucket. */
export const investmentFromConnectedAccount = (core: VelCore, account: ConnectAccount, idSuffix: string, now: string) =>
  core.call<Investment | null>('investmentFromConnectedAccount', { account, idSuffix, now });

/** Whether a plan could hold the account's kind, and the bucket "Add to plan" would give it. */
export const connectKindFit = (core: VelCore, account: ConnectAccount, planAccounts: PlanAccountForMatching[] | null) =>
  core.call<{ canHold: boolean; bucket: string | null }>('connectKindFit', { account, planAccounts });

export const planAccountsForMatching = (core: VelCore, plan: Plan) =>
  core.call<PlanAccountForMatching[]>('planAccountsForMatching', { plan });

export const connectDriftRows = (
  core: VelCore,
  args: { snapshot: ConnectSnapshot; matches: ConnectMatch; planAccounts: PlanAccountForMatching[] | null },
) => core.call<SweepSignal[]>('connectDriftRows', args);

/** One of the two files as the sweep found it: null when missing. */
export type ConnectFileRead = { text: string } | { failed: true } | null;

export interface ConnectSweepRows {
  state: 'absent' | 'unreadable' | 'read';
  detail: string | null;
  /** The rows of each plan, in the order given. */
  rows: SweepSignal[][];
}

/** A client folder's connected-account state and the rows of each of its plans (null: a plan that could not be read). */
export const connectSweepRows = (
  core: VelCore,
  args: { snapshot: ConnectFileRead; match: ConnectFileRead; plans: (Plan | null)[]; year: number },
) => core.call<ConnectSweepRows>('connectSweepRows', args);

// The payment accounts earlier versions kept outside the plan (files in the
// application-data folder, or local storage without the host), read only so that the
// one-time fold can move them into the plan; and the labels of a budget line's
// payment reference.
import { fileHost } from './fileHost';
import { LEGACY_ACCOUNT_KEYS, localStore } from './keys';
import { logRecovered } from './log';

export interface LegacyCard {
  id: string;
  name: string;
  displayLast4?: string;
  lastFour?: string;
  [key: string]: unknown;
}

export interface LegacyPaymentMethod {
  id: string;
  type: string;
  label?: string;
}

export interface LegacyBankAccount {
  id: string;
  name: string;
  lastFour?: string;
  paymentMethods?: LegacyPaymentMethod[];
  [key: string]: unknown;
}

export interface LegacyAccountStore {
  cards: LegacyCard[];
  bankAccounts: LegacyBankAccount[];
  cardGroups?: unknown[];
  [key: string]: unknown;
}

export interface LegacyAccountLoad {
  store: LegacyAccountStore;
  status: 'ok' | 'empty' | 'error';
}

export const PAYMENT_METHOD_LABELS: Record<string, string> = {
  check: 'Write Check',
  atm: 'ATM',
  draft: 'Bank Draft',
  online: 'Online Pay',
};

const EMPTY = (): LegacyAccountStore => ({ cards: [], bankAccounts: [] });

export function parseLegacyAccountStore(text: string): LegacyAccountStore {
  const value = JSON.parse(text) as unknown;
  if (typeof value !== 'object' || value === null || Array.isArray(value)) throw new Error('accounts: not an object');
  const store = value as Partial<LegacyAccountStore>;
  if (!Array.isArray(store.cards) || !Array.isArray(store.bankAccounts))
    throw new Error('accounts: missing cards/bankAccounts arrays');
  return store as LegacyAccountStore;
}

function parseCardList(text: string): LegacyCard[] {
  const value = JSON.parse(text) as unknown;
  if (!Array.isArray(value)) throw new Error('accounts: not a list of cards');
  return value as LegacyCard[];
}

type Reader = (name: keyof typeof LEGACY_ACCOUNT_KEYS) => Promise<string | null>;

async function hostReader(): Promise<Reader> {
  const host = fileHost();
  const dir = `${await host.appDataDir()}/velmoor`;
  const files = { main: 'accounts.json', backup: 'accounts.backup.json', legacyCards: 'credit-cards.json' };
  return async (name) => {
    const path = `${dir}/${files[name]}`;
    try {
      return (await host.exists(path)) ? await host.readTextFile(path) : null;
    } catch (e) {
      logRecovered('accountStore.readFile', e);
      return null;
    }
  };
}

const storageReader: Reader = async (name) => {
  try {
    return localStore()?.getItem(LEGACY_ACCOUNT_KEYS[name]) ?? null;
  } catch {
    return null;
  }
};

export async function loadLegacyAccountStore(): Promise<LegacyAccountLoad> {
  const inHost = fileHost().available();
  const read = inHost ? await hostReader() : storageReader;
  const ls = inHost ? '' : ' (ls)';
  const main = await read('main');
  if (main) {
    try {
      return { store: parseLegacyAccountStore(main), status: 'ok' };
    } catch (e) {
      logRecovered(`accountStore.parse.main${ls}`, e);
    }
    const backup = await read('backup');
    try {
      if (backup) return { store: parseLegacyAccountStore(backup), status: 'ok' };
    } catch (e) {
      logRecovered(`accountStore.parse.backup${ls}`, e);
    }
    return { store: EMPTY(), status: 'error' };
  }
  const backup = await read('backup');
  if (backup) {
    try {
      return { store: parseLegacyAccountStore(backup), status: 'ok' };
    } catch (e) {
      logRecovered(`accountStore.parse.backupOnly${ls}`, e);
    }
  }
  const cards = await read('legacyCards');
  if (cards) {
    try {
      return { store: { cards: parseCardList(cards), bankAccounts: [] }, status: 'ok' };
    } catch (e) {
      logRecovered(inHost ? 'accountStore.parse.legacyCards' : 'accountStore.load (ls)', e);
      return { store: EMPTY(), status: 'error' };
    }
  }
  return { store: EMPTY(), status: 'empty' };
}

export async function loadLegacyAccounts(): Promise<LegacyAccountStore> {
  return (await loadLegacyAccountStore()).store;
}

const NO_ACCOUNT = new Set(['', 'cash', 'ss', 'money-order']);

export function parsePaymentRef(ref: string | null | undefined): { kind: 'card' | 'bank'; id: string } | null {
  if (ref == null || NO_ACCOUNT.has(ref)) return null;
  if (ref.startsWith('card:')) return { kind: 'card', id: ref.slice(5) };
  if (ref.startsWith('bank:')) return { kind: 'bank', id: ref.slice(5) };
  return { kind: 'card', id: ref };
}

const DOTS = ' \u00b7\u00b7\u00b7';

export function paymentMethodLabel(
  ref: string | null | undefined,
  accounts: { cards: LegacyCard[]; bankAccounts: LegacyBankAccount[] },
): string | null {
  const parsed = parsePaymentRef(ref);
  if (!parsed) return null;
  if (parsed.kind === 'card') {
    const card = accounts.cards.find((c) => c.id === parsed.id);
    if (!card) return null;
    if (card.displayLast4) return `${card.name}${DOTS}${card.displayLast4}`;
    if (card.lastFour && /^\d+$/.test(card.lastFour)) return `${card.name}${DOTS}${card.lastFour.slice(-4)}`;
    return card.name;
  }
  for (const account of accounts.bankAccounts) {
    const method = account.paymentMethods?.find((m) => m.id === parsed.id);
    if (method) return `${account.name} — ${method.label || PAYMENT_METHOD_LABELS[method.type] || method.type}`;
  }
  const account = accounts.bankAccounts.find((a) => a.id === parsed.id);
  if (!account) return null;
  return account.lastFour ? `${account.name}${DOTS}${account.lastFour}` : account.name;
}

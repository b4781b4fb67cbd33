// The credential vault: card and bank credentials are kept enciphered in the plan
// (AES-GCM under a key derived from the vault password by PBKDF2-SHA256, 600,000
// iterations), so they are never at rest in clear. Each protected value is Base64 of
// a 12-byte random IV followed by the ciphertext and tag; empty values stay empty.
import type { Plan } from '../core/generated/plan';

export const VAULT_ITERATIONS = 600_000;
const CHECK_TEXT = 'vel-credential-vault-check';

const CARD_FIELDS = ['lastFour', 'userId', 'password'] as const;
const BANK_FIELDS = ['userId', 'password'] as const;

/** True when the plan holds a credential that is not under the vault. */
export function hasClearCredentials(plan: Plan): boolean {
  const a = plan.accounts;
  if (!a || a.vaultCheck) return false;
  return (
    (a.cards ?? []).some((c) => CARD_FIELDS.some((f) => !!c[f])) ||
    (a.bankAccounts ?? []).some((b) => BANK_FIELDS.some((f) => !!b[f]))
  );
}

/** The plan with every credential not under the vault emptied: what may be written while it waits for one. */
export function withoutClearCredentials(plan: Plan): Plan {
  if (!hasClearCredentials(plan)) return plan;
  const a = plan.accounts;
  return {
    ...plan,
    accounts: {
      ...a,
      cards: a.cards.map((c) => ({ ...c, lastFour: '', userId: '', password: '' })),
      bankAccounts: a.bankAccounts.map((b) => ({ ...b, userId: '', password: '' })),
    },
  };
}

const toBase64 = (bytes: Uint8Array) => btoa(String.fromCharCode(...bytes));
const fromBase64 = (text: string) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));

async function deriveKey(password: string, salt: Uint8Array): Promise<CryptoKey> {
  const base = await crypto.subtle.importKey('raw', new TextEncoder().encode(password), 'PBKDF2', false, ['deriveKey']);
  return crypto.subtle.deriveKey(
    { name: 'PBKDF2', hash: 'SHA-256', salt: salt.slice(), iterations: VAULT_ITERATIONS },
    base,
    { name: 'AES-GCM', length: 256 },
    false,
    ['encrypt', 'decrypt'],
  );
}

async function encipher(key: CryptoKey, text: string): Promise<string> {
  if (!text) return '';
  const iv = crypto.getRandomValues(new Uint8Array(12));
  const sealed = new Uint8Array(
    await crypto.subtle.encrypt({ name: 'AES-GCM', iv }, key, new TextEncoder().encode(text)),
  );
  const out = new Uint8Array(iv.length + sealed.length);
  out.set(iv);
  out.set(sealed, iv.length);
  return toBase64(out);
}

export async function decipher(key: CryptoKey, text: string): Promise<string> {
  if (!text) return '';
  const bytes = fromBase64(text);
  const plain = await crypto.subtle.decrypt({ name: 'AES-GCM', iv: bytes.slice(0, 12) }, key, bytes.slice(12));
  return new TextDecoder().decode(plain);
}

/** Puts the plan's clear credentials under a new vault with this password. */
export async function protectCredentials(plan: Plan, password: string): Promise<Plan> {
  const salt = crypto.getRandomValues(new Uint8Array(16));
  const key = await deriveKey(password, salt);
  const a = plan.accounts;
  const cards = await Promise.all(
    a.cards.map(async (c) => ({
      ...c,
      lastFour: await encipher(key, c.lastFour.replace(/\D/g, '').slice(-4)),
      userId: await encipher(key, c.userId),
      password: await encipher(key, c.password),
    })),
  );
  const bankAccounts = await Promise.all(
    a.bankAccounts.map(async (b) => ({
      ...b,
      userId: await encipher(key, b.userId),
      password: await encipher(key, b.password),
    })),
  );
  return {
    ...plan,
    accounts: {
      ...a,
      cards,
      bankAccounts,
      vaultSalt: toBase64(salt),
      vaultCheck: await encipher(key, CHECK_TEXT),
      scrambleCheck: null,
      scrambleMasterCipher: null,
      vaultMasterSalt: null,
      vaultMasterCipher: null,
    },
  };
}

/** The vault's key when the password is right, else null. */
export async function unlockVault(plan: Plan, password: string): Promise<CryptoKey | null> {
  const a = plan.accounts;
  if (!a.vaultSalt || !a.vaultCheck) return null;
  const key = await deriveKey(password, fromBase64(a.vaultSalt));
  try {
    return (await decipher(key, a.vaultCheck)) === CHECK_TEXT ? key : null;
  } catch {
    return null;
  }
}

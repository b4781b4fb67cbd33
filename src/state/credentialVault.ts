// The credential vault: card and bank credentials are kept enciphered in the plan
// (AES-GCM under a key derived from the vault password by PBKDF2-SHA256, 600,000
// iterations), so they are never at rest in clear. Each protected value is Base64 of
// a 12-byte random IV followed by the ciphertext and tag; empty values stay empty.
// The cipher and the check marker are those of protected plan files.
import type { Plan } from '../core/generated/plan';
import {
  decryptText,
  derivePasswordKey,
  encryptText,
  makeVerifier,
  newSalt,
  verifierMatches,
} from '../storage/fileCipher';

/** The check text of vaults written before the vault shared the plan files' marker. */
export const LEGACY_VAULT_CHECK_TEXT = 'vel-credential-vault-check';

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

/** The key of an unlocked vault, and the plan to hold from now on. */
export interface UnlockedVault {
  key: CryptoKey;
  plan: Plan;
}

/** A credential of an unlocked vault in clear (the empty value stays empty). */
export async function decipher(key: CryptoKey, text: string): Promise<string> {
  const clear = await decryptText(text, key);
  if (clear === null) throw new Error('A protected credential could not be deciphered with the vault key.');
  return clear;
}

/** Puts the plan's clear credentials under a new vault with this password. */
export async function protectCredentials(plan: Plan, password: string): Promise<Plan> {
  const salt = await newSalt();
  const key = await derivePasswordKey(password, salt);
  const encipher = (text: string) => encryptText(text, key);
  const a = plan.accounts;
  const cards = await Promise.all(
    a.cards.map(async (c) => ({
      ...c,
      lastFour: await encipher(c.lastFour.replace(/\D/g, '').slice(-4)),
      userId: await encipher(c.userId),
      password: await encipher(c.password),
    })),
  );
  const bankAccounts = await Promise.all(
    a.bankAccounts.map(async (b) => ({
      ...b,
      userId: await encipher(b.userId),
      password: await encipher(b.password),
    })),
  );
  return {
    ...plan,
    accounts: {
      ...a,
      cards,
      bankAccounts,
      vaultSalt: salt,
      vaultCheck: await makeVerifier(key),
      scrambleCheck: null,
      scrambleMasterCipher: null,
      vaultMasterSalt: null,
      vaultMasterCipher: null,
    },
  };
}

/**
 * The vault's key when the password is right, else null. A vault whose check value
 * holds the older check text is accepted once and given the current check value in the
 * returned plan (its credentials are untouched), so the caller stores it rewritten.
 */
export async function unlockVault(plan: Plan, password: string): Promise<UnlockedVault | null> {
  const a = plan.accounts;
  if (!a.vaultSalt || !a.vaultCheck || password === '') return null;
  const key = await derivePasswordKey(password, a.vaultSalt);
  if (await verifierMatches(a.vaultCheck, key)) return { key, plan };
  if ((await decryptText(a.vaultCheck, key)) !== LEGACY_VAULT_CHECK_TEXT) return null;
  return { key, plan: { ...plan, accounts: { ...a, vaultCheck: await makeVerifier(key) } } };
}

// Credentials are never stored in clear: the vault enciphers them, and until it does
// the stored copies leave them out.
import { describe, expect, it } from 'vitest';
import {
  decipher,
  hasClearCredentials,
  LEGACY_VAULT_CHECK_TEXT,
  protectCredentials,
  unlockVault,
  withoutClearCredentials,
} from '../../src/state/credentialVault';
import type { Plan } from '../../src/core/generated/plan';
import { derivePasswordKey, encryptText, newSalt, verifierMatches } from '../../src/storage/fileCipher';

const plan = {
  meta: { planName: 'A' },
  accounts: {
    cards: [{ id: 'c1', name: 'Visa', lastFour: '4242 4242 4242 4242', userId: 'ao', password: 'hunter2!' }],
    bankAccounts: [{ id: 'b1', name: 'Checking', userId: 'ao-bank', password: 'p@ss', lastFour: '9876' }],
    cardGroups: [],
    scrambleCheck: null,
    scrambleMasterCipher: null,
    vaultSalt: null,
    vaultCheck: null,
    vaultMasterSalt: null,
    vaultMasterCipher: null,
  },
} as unknown as Plan;

describe('credential vault', () => {
  it('leaves clear credentials out of stored copies', () => {
    expect(hasClearCredentials(plan)).toBe(true);
    const stored = JSON.stringify(withoutClearCredentials(plan));
    for (const secret of ['hunter2!', 'p@ss', '"ao"', 'ao-bank', '4242']) expect(stored).not.toContain(secret);
    expect(hasClearCredentials(withoutClearCredentials(plan))).toBe(false);
  });

  it('enciphers under a password that alone unlocks them again, keeping four card digits', async () => {
    const locked = await protectCredentials(plan, 'correct horse');
    expect(hasClearCredentials(locked)).toBe(false);
    const text = JSON.stringify(locked);
    for (const secret of ['hunter2!', 'p@ss', 'ao-bank', '4242']) expect(text).not.toContain(secret);
    expect(await unlockVault(locked, 'wrong horse')).toBeNull();
    const { key, plan: held } = (await unlockVault(locked, 'correct horse'))!;
    expect(held).toBe(locked);
    expect(await decipher(key, locked.accounts.cards[0].password)).toBe('hunter2!');
    expect(await decipher(key, locked.accounts.cards[0].lastFour)).toBe('4242');
    expect(await decipher(key, locked.accounts.bankAccounts[0].userId)).toBe('ao-bank');
  }, 30_000);

  it('reads a vault written with the older check text once and gives it the current check value', async () => {
    const salt = await newSalt();
    const key = await derivePasswordKey('correct horse', salt);
    const old = {
      ...plan,
      accounts: {
        ...plan.accounts,
        cards: [{ ...plan.accounts.cards[0], lastFour: '', userId: '', password: await encryptText('hunter2!', key) }],
        bankAccounts: [],
        vaultSalt: salt,
        vaultCheck: await encryptText(LEGACY_VAULT_CHECK_TEXT, key),
      },
    } as Plan;
    expect(await unlockVault(old, 'wrong horse')).toBeNull();
    const opened = (await unlockVault(old, 'correct horse'))!;
    const rewritten = opened.plan.accounts;
    expect(rewritten.vaultCheck).not.toBe(old.accounts.vaultCheck);
    expect(await verifierMatches(rewritten.vaultCheck!, opened.key)).toBe(true);
    expect(rewritten.vaultSalt).toBe(salt);
    expect(rewritten.cards).toEqual(old.accounts.cards);
    expect(await decipher(opened.key, rewritten.cards[0].password)).toBe('hunter2!');
    // Once rewritten it is a current vault: the same password opens it without a change.
    const again = (await unlockVault(opened.plan, 'correct horse'))!;
    expect(again.plan).toBe(opened.plan);
  }, 30_000);
});

// The protected-file cipher: PBKDF2 keys, the IV ‖ ciphertext ‖ tag layout, the check
// value, and the errors a damaged protected file gives.
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import {
  CHECK_MARKER,
  EncryptedFileCorruptError,
  createFileKey,
  decryptBytes,
  decryptPlanPayload,
  decryptText,
  encryptBytes,
  encryptPlanPayload,
  encryptText,
  makeVerifier,
  newSalt,
  unlockFileKey,
  verifierMatches,
  type FileKey,
} from '../../src/storage/fileCipher';
import type { EncryptionHeader } from '../../src/core/storage';

const hex = (h: string) => Uint8Array.from(h.match(/../g) ?? [], (b) => parseInt(b, 16));
const b64 = (bytes: Uint8Array) => Buffer.from(bytes).toString('base64');
const unb64 = (text: string) => new Uint8Array(Buffer.from(text, 'base64'));
const concat = (...parts: Uint8Array[]) => new Uint8Array(parts.flatMap((p) => [...p]));
const flipped = (payload: string, at: number) => {
  const bytes = unb64(payload);
  bytes[at] ^= 0x01;
  return b64(bytes);
};

const PLAN_TEXT = JSON.stringify({ meta: { planName: 'Ada — 2026 “draft”' }, individuals: [{ id: 'primary' }] });

let fileKey: FileKey;
let header: EncryptionHeader;
beforeAll(async () => {
  fileKey = await createFileKey('correct horse battery');
  header = { kdf: 'PBKDF2-SHA256', iterations: 600000, salt: fileKey.salt, check: fileKey.check, planName: '' };
}, 30_000);

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('protected-file keys', () => {
  it('makes a 24-character salt and a 60-character check value from a 17-character marker', async () => {
    expect(CHECK_MARKER).toMatch(/^[\x20-\x7e]{17}$/);
    expect(fileKey.salt).toHaveLength(24);
    expect(unb64(fileKey.salt)).toHaveLength(16);
    expect(fileKey.check).toHaveLength(60);
    expect(await newSalt()).not.toBe(fileKey.salt);
  });

  it('unlocks with the right password only; an empty or wrong one gives null', async () => {
    const key = (await unlockFileKey(header, 'correct horse battery'))!;
    expect(key).toMatchObject({ salt: fileKey.salt, check: fileKey.check });
    expect(await decryptText(await encryptText('same key', fileKey.key), key.key)).toBe('same key');
    expect(await unlockFileKey(header, 'correct horse batterY')).toBeNull();
    expect(await unlockFileKey(header, '')).toBeNull();
    expect(await unlockFileKey({ ...header, check: flipped(header.check, 20) }, 'correct horse battery')).toBeNull();
  }, 30_000);

  it('refuses to create a key for the empty password', async () => {
    await expect(createFileKey('')).rejects.toThrow('A password is required to encrypt a plan file.');
  });

  it('refuses every operation when Web Crypto is missing', async () => {
    vi.stubGlobal('crypto', undefined);
    const refusal = 'WebCrypto SubtleCrypto is unavailable in this environment';
    await expect(newSalt()).rejects.toThrow(refusal);
    await expect(createFileKey('pw')).rejects.toThrow(refusal);
    await expect(unlockFileKey(header, 'pw')).rejects.toThrow(refusal);
    await expect(encryptText('x', fileKey.key)).rejects.toThrow(refusal);
  });
});

describe('the payload layout', () => {
  it('round-trips text, with a fresh IV each time', async () => {
    const long = 'x'.repeat(200_000) + 'é€😀';
    for (const text of ['a', PLAN_TEXT, long]) {
      const one = await encryptText(text, fileKey.key);
      const two = await encryptText(text, fileKey.key);
      expect(one).not.toBe(two);
      expect(unb64(one)).toHaveLength(12 + new TextEncoder().encode(text).length + 16);
      expect(await decryptText(one, fileKey.key)).toBe(text);
      expect(await decryptText(two, fileKey.key)).toBe(text);
    }
    expect(await encryptText('', fileKey.key)).toBe('');
    expect(await decryptText('', fileKey.key)).toBe('');
  });

  it('gives null for a short, non-Base64 or altered payload', async () => {
    const payload = await makeVerifier(fileKey.key);
    expect(await verifierMatches(payload, fileKey.key)).toBe(true);
    // In the IV, the ciphertext and the tag.
    for (const at of [0, 11, 12, 28, 44]) expect(await decryptText(flipped(payload, at), fileKey.key)).toBeNull();
    expect(await decryptText(b64(unb64(payload).subarray(0, 12)), fileKey.key)).toBeNull();
    expect(await decryptText(payload.slice(0, -1), fileKey.key)).toBeNull();
    expect(await decryptText('not base64!', fileKey.key)).toBeNull();
    expect(await verifierMatches(flipped(payload, 30), fileKey.key)).toBe(false);
  });

  // NIST's GCM test vectors for AES-256 with a 96-bit IV and no additional data (test
  // cases 13, 14 and 15 of McGrew & Viega, "The Galois/Counter Mode of Operation",
  // as published with NIST SP 800-38D), laid out as IV ‖ C ‖ T.
  const vectors = [
    {
      name: 'test case 13 (empty plaintext)',
      key: '00'.repeat(32),
      iv: '00'.repeat(12),
      plain: '',
      cipher: '',
      tag: '530f8afbc74536b9a963b4f1c4cb738b',
    },
    {
      name: 'test case 14 (one zero block)',
      key: '00'.repeat(32),
      iv: '00'.repeat(12),
      plain: '00'.repeat(16),
      cipher: 'cea7403d4d606b6e074ec5d3baf39d18',
      tag: 'd0d1c8a799996bf0265b98b5d48ab919',
    },
    {
      name: 'test case 15 (four blocks)',
      key: 'feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308',
      iv: 'cafebabefacedbaddecaf888',
      plain:
        'd9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72' +
        '1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255',
      cipher:
        '522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa' +
        '8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad',
      tag: 'b094dac5d93471bdec1a502270e3cc6c',
    },
  ];
  it.each(vectors)('matches NIST AES-256-GCM $name', async (v) => {
    const key = await crypto.subtle.importKey('raw', hex(v.key), 'AES-GCM', false, ['encrypt', 'decrypt']);
    const expected = b64(concat(hex(v.iv), hex(v.cipher), hex(v.tag)));
    vi.spyOn(crypto, 'getRandomValues').mockImplementation(<T extends ArrayBufferView | null>(array: T): T => {
      (array as unknown as Uint8Array).set(hex(v.iv));
      return array;
    });
    expect(await encryptBytes(hex(v.plain), key)).toBe(expected);
    expect(await decryptBytes(expected, key)).toEqual(hex(v.plain));
    if (v.plain === '') expect(await decryptText(expected, key)).toBe('');
    if (/^(00)+$/.test(v.plain)) {
      // A text of NUL characters has these bytes: the vector through the text layout.
      const text = '\0'.repeat(v.plain.length / 2);
      expect(await encryptText(text, key)).toBe(expected);
      expect(await decryptText(expected, key)).toBe(text);
    }
    expect(await decryptBytes(flipped(expected, unb64(expected).length - 1), key)).toBeNull();
  });
});

describe('protected plan payloads', () => {
  it('enciphers a plan that deciphers back to itself', async () => {
    const payload = await encryptPlanPayload(PLAN_TEXT, fileKey);
    expect(await decryptPlanPayload(payload, fileKey)).toBe(PLAN_TEXT);
  });

  it('says which part of a damaged protected file failed', async () => {
    const payload = await encryptPlanPayload(PLAN_TEXT, fileKey);
    const damaged = decryptPlanPayload(flipped(payload, 40), fileKey);
    await expect(damaged).rejects.toBeInstanceOf(EncryptedFileCorruptError);
    await expect(damaged).rejects.toThrow(
      'This encrypted plan file is damaged: the key was accepted but the plan itself failed its integrity check',
    );
    for (const missing of ['', undefined, null, 42, { iv: 'x' }]) {
      const error = await decryptPlanPayload(missing, fileKey).catch((e: unknown) => e);
      expect(error).toBeInstanceOf(EncryptedFileCorruptError);
      expect((error as Error).name).toBe('EncryptedFileCorruptError');
      expect((error as Error).message).toBe(
        'This encrypted plan file is damaged: the encrypted plan payload is missing or empty',
      );
    }
  });

  it('refuses to give a payload when the self-check fails', async () => {
    const other = await createFileKey('another password');
    await expect(encryptPlanPayload(PLAN_TEXT, { ...fileKey, check: other.check })).rejects.toThrow(
      'Encryption self-check failed: the stored verifier does not match this key. Nothing was written.',
    );
    // A cipher that does not give back what it enciphered.
    const decrypt = crypto.subtle.decrypt.bind(crypto.subtle);
    vi.spyOn(crypto.subtle, 'decrypt').mockImplementation(async (alg, key, data) => {
      const plain = new Uint8Array(await decrypt(alg, key, data));
      plain[0] ^= 0x20;
      return plain.buffer;
    });
    await expect(encryptPlanPayload(PLAN_TEXT, fileKey)).rejects.toThrow(
      'Encryption self-check failed: the plan did not decrypt back to itself. Nothing was written.',
    );
  }, 30_000);
});

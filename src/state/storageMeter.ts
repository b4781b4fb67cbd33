// How much of the page's local storage the program's own keys use.
import { logRecovered } from '../app/diagnostics';

export const STORAGE_BUDGET_BYTES = 2_500_000;
export const STORAGE_WARN_FRACTION = 0.6;

export interface StorageMeasurement {
  bytesUsed: number;
  keyCount: number;
  budgetBytes: number;
  fractionUsed: number;
  warn: boolean;
  largestKey: { key: string; bytes: number } | null;
}

export function measureStorage(storage: Pick<Storage, 'length' | 'key' | 'getItem'> | null): StorageMeasurement {
  let bytesUsed = 0;
  let keyCount = 0;
  let largestKey: StorageMeasurement['largestKey'] = null;
  if (storage) {
    try {
      for (let i = 0; i < storage.length; i++) {
        const key = storage.key(i);
        if (key === null || !key.startsWith('velmoor:')) continue;
        // Strings are kept as UTF-16: two bytes a character.
        const bytes = 2 * (key.length + (storage.getItem(key) ?? '').length);
        bytesUsed += bytes;
        keyCount++;
        if (!largestKey || bytes > largestKey.bytes) largestKey = { key, bytes };
      }
    } catch (e) {
      logRecovered('storageQuota.measure', e);
    }
  }
  const fractionUsed = Math.min(1, bytesUsed / STORAGE_BUDGET_BYTES);
  return {
    bytesUsed,
    keyCount,
    budgetBytes: STORAGE_BUDGET_BYTES,
    fractionUsed,
    warn: fractionUsed >= STORAGE_WARN_FRACTION,
    largestKey,
  };
}

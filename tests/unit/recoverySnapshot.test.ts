// The Start Fresh notice read at boot: an unreadable snapshot gives no notice and leaves
// its log line.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { recoveryNotice } from '../../src/storage/documentStore';
import { STORAGE_KEYS } from '../../src/storage/keys';
import { setRecoveredSink } from '../../src/storage';
import { MemoryStorage } from './nodeFileHost';

const globals = globalThis as Record<string, unknown>;
let logged: string[] = [];

beforeEach(() => {
  globals.localStorage = new MemoryStorage();
  logged = [];
  setRecoveredSink((tag) => logged.push(tag));
});
afterEach(() => {
  delete globals.localStorage;
  setRecoveredSink(() => {});
});

describe('the recovery snapshot notice', () => {
  it('names the Start Fresh day of a readable snapshot', () => {
    localStorage.setItem(
      STORAGE_KEYS.recoverySnapshot,
      JSON.stringify({ at: '2026-04-02T10:00:00.000Z', reason: 'user-initiated Start Fresh from BootErrorBoundary' }),
    );
    expect(recoveryNotice()).toBe('Previous data preserved from your Start Fresh on 2026-04-02.');
    expect(logged).toEqual([]);
  });

  it.each([
    ['text that is not JSON', '{"at": "2026-04'],
    ['JSON null', 'null'],
  ])('gives no notice for %s and logs why', (_name, raw) => {
    localStorage.setItem(STORAGE_KEYS.recoverySnapshot, raw);
    expect(recoveryNotice()).toBeNull();
    expect(logged).toEqual(['PlanProvider.readRecoverySnapshot']);
  });
});

// Window appearance, the storage meter, the exit save and Start fresh.
import { describe, expect, it } from 'vitest';
import { nextFontSize, parseWindowAppearance } from '../../src/app/windowAppearance';
import { measureStorage } from '../../src/state/storageMeter';
import { exitSave, exitSaveNotice } from '../../src/state/exitSave';
import { startFresh } from '../../src/storage/documentStore';

class MemoryStorage {
  data = new Map<string, string>();
  failWrites = false;
  get length() {
    return this.data.size;
  }
  key(i: number) {
    return [...this.data.keys()][i] ?? null;
  }
  getItem(k: string) {
    return this.data.get(k) ?? null;
  }
  setItem(k: string, v: string) {
    if (this.failWrites) throw new Error('QuotaExceededError');
    this.data.set(k, v);
  }
  removeItem(k: string) {
    this.data.delete(k);
  }
  clear() {
    this.data.clear();
  }
}

describe('window appearance', () => {
  it('reads the stored record field by field, drawing only the light theme', () => {
    expect(parseWindowAppearance('{"uiTheme":"dark","fontSize":"huge"}')).toEqual({ uiTheme: 'dark', fontSize: 'md' });
    expect(parseWindowAppearance('not json')).toEqual({ uiTheme: 'light', fontSize: 'md' });
    expect(parseWindowAppearance('{"fontSize":"xl"}')).toEqual({ uiTheme: 'light', fontSize: 'xl' });
    expect(['sm', 'md', 'lg', 'xl', 'xxl'].map((s) => nextFontSize(s as never))).toEqual([
      'md',
      'lg',
      'xl',
      'xxl',
      'sm',
    ]);
  });
});

describe('storage meter', () => {
  it('counts only the program’s keys and warns at exactly 0.6 of the budget', () => {
    const s = new MemoryStorage();
    s.setItem('velmoor:document:v1', 'x'.repeat(750_000 - 'velmoor:document:v1'.length));
    s.setItem('tax_data_import_v1', 'y'.repeat(100_000));
    const m = measureStorage(s as unknown as Storage);
    expect(m).toMatchObject({ bytesUsed: 1_500_000, keyCount: 1, warn: true });
    expect(m.largestKey?.key).toBe('velmoor:document:v1');
    s.setItem('velmoor:document:v1', 'x'.repeat(750_000 - 'velmoor:document:v1'.length - 1));
    expect(measureStorage(s as unknown as Storage).warn).toBe(false);
    expect(measureStorage(null)).toMatchObject({ bytesUsed: 0, warn: false, largestKey: null });
  });
});

describe('exit save', () => {
  const ok = async () => {};
  const never = () => new Promise<void>(() => {});
  it('passes over a slow working copy, but reports a slow or failed plan write', async () => {
    const quick = { timeoutMs: 30, workingCopyTimeoutMs: 10 };
    expect(
      await exitSave('/p.velplan.json', { ...quick, saveWorkingCopy: never, savePlanInPlace: ok, releaseLock: ok }),
    ).toEqual({
      kind: 'saved',
    });
    expect(
      await exitSave('/p.velplan.json', { ...quick, saveWorkingCopy: ok, savePlanInPlace: never, releaseLock: ok }),
    ).toEqual({
      kind: 'timed-out',
      path: '/p.velplan.json',
    });
    const failed = await exitSave('/p.velplan.json', {
      ...quick,
      saveWorkingCopy: ok,
      savePlanInPlace: ok,
      releaseLock: async () => {
        throw new Error('lock busy');
      },
    });
    expect(failed.kind).toBe('failed');
  });

  it('words the next start’s notice by what happened', () => {
    expect(exitSaveNotice({ path: '/a.velplan.json', reason: 'timed-out', at: '2026-02-03T04:05:06Z' })).toBe(
      'The last save to /a.velplan.json may not have completed on 2026-02-03 (it was still running when the app closed). Your work is still here — save it again to be sure that file matches.',
    );
    expect(exitSaveNotice({ path: '/a.velplan.json', reason: 'failed', at: '' })).toBe(
      'The last save to /a.velplan.json did not complete. Your work is still here — save it again to update that file.',
    );
  });
});

describe('start fresh', () => {
  it('snapshots the program’s keys before removing them, and removes nothing when the snapshot fails', () => {
    const s = new MemoryStorage();
    s.setItem('velmoor:document:v1', '{"plan":1}');
    s.setItem('tax_data_import_v1', 'old');
    s.setItem('velmoor:recovery-snapshot:v1', 'earlier');
    s.setItem('someone-else', 'keep');
    const failing = new MemoryStorage();
    failing.data = new Map(s.data);
    failing.failWrites = true;
    const g = globalThis as { localStorage?: unknown };
    try {
      g.localStorage = failing;
      expect(() => startFresh()).toThrow();
      expect(failing.getItem('velmoor:document:v1')).toBe('{"plan":1}');

      g.localStorage = s;
      startFresh('2026-03-01T00:00:00.000Z');
    } finally {
      delete g.localStorage;
    }
    expect([...s.data.keys()].sort()).toEqual(['someone-else', 'velmoor:recovery-snapshot:v1']);
    const snap = JSON.parse(s.getItem('velmoor:recovery-snapshot:v1')!);
    expect(snap.snapshot).toEqual({ 'velmoor:document:v1': '{"plan":1}', tax_data_import_v1: 'old' });
    expect(snap.reason).toContain('Start Fresh');
  });
});

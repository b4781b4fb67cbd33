// "Start over": local storage cleared, the working copy deleted, and the window
// destroyed only when both succeeded; other files stay.
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setFileHost, setRecoveredSink } from '../../src/storage';
import { resetLocalData } from '../../src/storage/resetLocalData';
import { MemoryStorage, nodeFileHost } from './nodeFileHost';

let dir: string;
let posted: string[];
let logged: string[];
const g = globalThis as Record<string, unknown>;

function desktop(destroy: 'ok' | 'fails') {
  posted = [];
  g.window = {
    webkit: {
      messageHandlers: {
        vel: {
          postMessage: async (m: { cmd: string }) => {
            posted.push(m.cmd);
            return m.cmd === 'plugin:window|destroy' && destroy === 'fails'
              ? { ok: false, error: 'window not found' }
              : { ok: true, value: null };
          },
        },
      },
    },
  };
}

beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'vel-reset-'));
  setFileHost(nodeFileHost(() => dir));
  logged = [];
  setRecoveredSink((tag) => logged.push(tag));
  g.localStorage = new MemoryStorage();
});
afterEach(() => {
  rmSync(dir, { recursive: true, force: true });
  delete g.window;
  delete g.localStorage;
});

describe('resetLocalData', () => {
  it('clears every stored key and the working copy, keeps other files, then destroys the window', async () => {
    desktop('ok');
    localStorage.setItem('velmoor:recent-plans', '[]');
    localStorage.setItem('tax_data_import_meta_v1', '{}');
    localStorage.setItem('anything-else', 'x');
    writeFileSync(join(dir, 'working.velplan.json'), '{}');
    writeFileSync(join(dir, 'refdata-active.json'), '{}');
    expect(await resetLocalData('AgencySetup.startOver')).toBe('closed');
    expect(localStorage.length).toBe(0);
    expect(existsSync(join(dir, 'working.velplan.json'))).toBe(false);
    expect(existsSync(join(dir, 'refdata-active.json'))).toBe(true);
    expect(posted).toEqual(['plugin:window|destroy']);
    // With nothing to clear it still closes.
    desktop('ok');
    expect(await resetLocalData('AgencySetup.startOver')).toBe('closed');
  });

  it('keeps the window open and names the step when the working copy cannot be deleted', async () => {
    desktop('ok');
    // A folder under the working copy's name cannot be removed as a file.
    const working = join(dir, 'working.velplan.json');
    mkdirSync(join(working, 'inside'), { recursive: true });
    localStorage.setItem('k', 'v');
    const r = await resetLocalData('AgencySetup.startOver');
    expect(r).toEqual({
      failed: ['deleteWorkingCopy'],
      message:
        'Start over did not finish: the autosaved working copy could not be deleted. The window stays open; the next start would restore what is left, so try again.',
    });
    expect(localStorage.length).toBe(0);
    expect(posted).toEqual([]);
    expect(logged).toContain('AgencySetup.startOver.deleteWorkingCopy');
  });

  it('reports "cleared" when the close fails or there is no desktop window', async () => {
    desktop('fails');
    expect(await resetLocalData('T')).toBe('cleared');
    expect(logged).toContain('T.destroyWindow');
    delete g.window;
    expect(await resetLocalData('T')).toBe('cleared');
  });
});

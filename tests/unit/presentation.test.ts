// Presentation mode kept in the practice folder's firm settings.
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  endPresentingAtBoot,
  installPracticePresentation,
  isPresenting,
  setPresentationStore,
  setPresenting,
} from '../../src/app/presentation';
import { setFileHost, setRecoveredSink, STORAGE_KEYS } from '../../src/storage';
import { MemoryStorage, nodeFileHost } from './nodeFileHost';

let dir = '';
const globals = globalThis as Record<string, unknown>;

beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'vel-presentation-'));
  globals.localStorage = new MemoryStorage();
  globals.window = new EventTarget();
  setFileHost(nodeFileHost(() => join(dir, 'appdata')));
  setRecoveredSink(() => {});
  setPresentationStore(null);
});
afterEach(() => rmSync(dir, { recursive: true, force: true }));
afterAll(() => {
  delete globals.localStorage;
  delete globals.window;
});

const firmFile = () => join(dir, 'practice', '_Vel', 'firm', 'firm.json');

describe('presentation mode in the firm settings', () => {
  it('is stored in firm.json beside its other fields and ends at the next start', async () => {
    mkdirSync(join(dir, 'practice', '_Vel', 'firm'), { recursive: true });
    writeFileSync(firmFile(), JSON.stringify({ firmDefaults: { careInflation: 0.04 } }));
    localStorage.setItem(STORAGE_KEYS.agencyWorkspace, join(dir, 'practice'));
    let events = 0;
    window.addEventListener('velmoor:presentation-mode-changed', () => events++);

    await installPracticePresentation();
    expect(isPresenting()).toBe(false);
    expect(await setPresenting(true)).toBe(true);
    expect(isPresenting()).toBe(true);
    expect(events).toBe(1);
    const text = readFileSync(firmFile(), 'utf8');
    expect(JSON.parse(text)).toEqual({ firmDefaults: { careInflation: 0.04 }, presentationMode: true });
    expect(text.endsWith('}\n')).toBe(true);

    // The next start reads it back on, and ends it.
    setPresentationStore(null);
    await installPracticePresentation();
    expect(isPresenting()).toBe(true);
    await endPresentingAtBoot();
    expect(isPresenting()).toBe(false);
    expect(JSON.parse(readFileSync(firmFile(), 'utf8')).presentationMode).toBe(false);
  });

  it('cannot be turned on without a practice folder, or over a firm.json that is not a record', async () => {
    await installPracticePresentation();
    expect(await setPresenting(true)).toBe(false);
    expect(isPresenting()).toBe(false);

    mkdirSync(join(dir, 'practice', '_Vel', 'firm'), { recursive: true });
    writeFileSync(firmFile(), '[1, 2]');
    localStorage.setItem(STORAGE_KEYS.agencyWorkspace, JSON.stringify(join(dir, 'practice')));
    await installPracticePresentation();
    expect(await setPresenting(true)).toBe(false);
    expect(isPresenting()).toBe(false);
    expect(readFileSync(firmFile(), 'utf8')).toBe('[1, 2]');
  });
});

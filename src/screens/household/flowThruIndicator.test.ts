// The heir-plan pill's drag and stored place, and the notice for heir files gone from disk.
import { beforeEach, describe, expect, it } from 'vitest';
import type { Plan } from '../../core/generated/plan';
import { errorLogEntries, resetDiagnostics } from '../../app/diagnostics';
import { STORAGE_KEYS } from '../../storage/keys';
import { MemoryStorage } from '../../../tests/unit/nodeFileHost';
import {
  clampPillPosition,
  heirLinksKey,
  isDragMove,
  missingHeirFiles,
  missingHeirFilesNotice,
  readPillPosition,
  writePillPosition,
} from './flowThruIndicator';

beforeEach(() => resetDiagnostics());

describe('the return pill', () => {
  it('starts a drag only past 4 px on either axis, so a release where it started is a click', () => {
    const cases: Array<[number, number, boolean]> = [
      [0, 0, false],
      [4, 4, false],
      [-4, 3, false],
      [5, 0, true],
      [0, -5, true],
      [4.5, 0, true],
    ];
    for (const [dx, dy, drag] of cases)
      expect(isDragMove({ x: 100, y: 100 }, { x: 100 + dx, y: 100 + dy }), `${dx},${dy}`).toBe(drag);
  });

  it('keeps the whole pill inside the window', () => {
    const view = { width: 800, height: 600 };
    const pill = { width: 200, height: 40 };
    const cases: Array<[[number, number], [number, number]]> = [
      [
        [10, 10],
        [10, 10],
      ],
      [
        [-30, -1],
        [0, 0],
      ],
      [
        [700, 590],
        [600, 560],
      ],
      [
        [600, 560],
        [600, 560],
      ],
    ];
    for (const [[x, y], [wx, wy]] of cases) expect(clampPillPosition({ x, y }, view, pill)).toEqual({ x: wx, y: wy });
    // A window narrower than the pill puts it at the left edge rather than off-screen.
    expect(clampPillPosition({ x: 50, y: 50 }, { width: 150, height: 30 }, pill)).toEqual({ x: 0, y: 0 });
  });

  it('reads back the place it stored, and treats unreadable or broken storage as no place', () => {
    const storage = new MemoryStorage();
    expect(readPillPosition(storage)).toBeNull();
    writePillPosition({ x: 12, y: 340 }, storage);
    expect(storage.getItem(STORAGE_KEYS.flowThruPillPosition)).toBe('{"x":12,"y":340}');
    expect(readPillPosition(storage)).toEqual({ x: 12, y: 340 });

    for (const text of ['{"x":"12","y":3}', '[]', 'null', '{"x":1}']) {
      storage.setItem(STORAGE_KEYS.flowThruPillPosition, text);
      expect(readPillPosition(storage), text).toBeNull();
    }
    storage.setItem(STORAGE_KEYS.flowThruPillPosition, '{not json');
    expect(readPillPosition(storage)).toBeNull();
    expect(errorLogEntries().map((e) => e.source)).toEqual(['FlowThruIndicator.loadPosition']);

    const full = new MemoryStorage();
    full.setItem = () => {
      throw new Error('QuotaExceededError');
    };
    expect(() => writePillPosition({ x: 1, y: 2 }, full)).not.toThrow();
    expect(errorLogEntries().map((e) => e.source)).toContain('FlowThruIndicator.savePosition');
  });
});

describe('heir files gone from disk', () => {
  const plan = (links: Array<[string, string]>, heirs: Array<[string, string]>) =>
    ({
      meta: { flowThru: links.map(([heirId, path]) => ({ heirId, path, sourceYear: 2030, createdAt: '' })) },
      heirs: heirs.map(([id, name]) => ({ id, name, relationship: '', isCharity: false, dateOfBirth: null })),
    }) as unknown as Plan;

  it('names the heirs whose linked file is missing, in link order, "a heir" for one without a name', async () => {
    const p = plan(
      [
        ['h1', '/p/S.flowthru.Avery.velplan.json'],
        ['h2', '/p/S.flowthru.Blair.velplan.json'],
        ['h3', '/p/S.flowthru.Heir.velplan.json'],
        ['gone', '/p/S.flowthru.Cam.velplan.json'],
        ['h1', 'example:flowthru-root-couple'],
      ],
      [
        ['h1', 'Avery'],
        ['h2', 'Blair'],
        ['h3', '  '],
      ],
    );
    const onDisk = new Set(['/p/S.flowthru.Blair.velplan.json']);
    const asked: string[] = [];
    const names = await missingHeirFiles(p, async (path) => {
      asked.push(path);
      return onDisk.has(path);
    });
    expect(names).toEqual(['Avery', 'a heir', 'a heir']);
    // The built-in example's link is no file to look for.
    expect(asked).toHaveLength(4);
    expect(await missingHeirFiles(plan([], []), async () => false)).toEqual([]);
  });

  it('says which files are gone and where to recreate them', () => {
    expect(missingHeirFilesNotice([])).toBeNull();
    expect(missingHeirFilesNotice(['Avery'])).toEqual({
      title: 'FlowThru file missing',
      text:
        "Avery's FlowThru file couldn't be found on disk — it may have been moved, renamed, or deleted outside the app." +
        " Open the Estate screen's Heirs card to recreate it if needed.",
    });
    expect(missingHeirFilesNotice(['Avery', 'Blair'])?.text).toBe(
      "2 heirs' FlowThru files couldn't be found on disk (Avery, Blair) — they may have been moved, renamed, or" +
        " deleted outside the app. Open the Estate screen's Heirs card to recreate it if needed.",
    );
  });

  it('asks the disk again only when the links change', () => {
    const a = plan([['h1', '/p/a.velplan.json']], [['h1', 'Avery']]);
    const renamed = plan([['h1', '/p/a.velplan.json']], [['h1', 'Avery Jr']]);
    const moved = plan([['h1', '/p/b.velplan.json']], [['h1', 'Avery']]);
    expect(heirLinksKey(renamed)).toBe(heirLinksKey(a));
    expect(heirLinksKey(moved)).not.toBe(heirLinksKey(a));
  });
});

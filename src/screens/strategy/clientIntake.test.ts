// The tax workrooms' client intake: what a stored record gives back, what the readings are
// allowed to see, and filing on a real temporary practice folder — other keys of the
// record kept, "not asked yet" filed as null, and a client folder that is a link, or a
// path that climbs out of the practice folder, refused before anything is read or written.
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { MemoryStorage, nodeFileHost } from '../../../tests/unit/nodeFileHost';
import { loadCore, type VelCore } from '../../core';
import type { Plan } from '../../core/plan';
import { setFileHost } from '../../storage';
import * as practice from '../../storage/practice';
import {
  INTAKES,
  answersForReadings,
  clientFolderChecked,
  fileIntakeAnswers,
  intakeAnswersOf,
  intakeReadings,
  readIntakeAnswers,
  withIntakeAnswer,
} from './clientIntake';

describe('stored intake answers', () => {
  it('reads a missing, malformed or empty entry as nothing on file', () => {
    for (const record of [null, 'text', [], {}, { rothAnswers: 'fine' }, { rothAnswers: [] }, { rothAnswers: {} }])
      expect(intakeAnswersOf(record, 'roth')).toEqual({ answers: {}, onFile: false });
  });

  it('keeps text and null answers (unknown keys too, so filing does not drop them) and only those', () => {
    const record = { rothAnswers: { aim: 'not-sure', payTaxFrom: null, bracketComfort: 3, later: 'asked elsewhere' } };
    expect(intakeAnswersOf(record, 'roth')).toEqual({
      answers: { aim: 'not-sure', payTaxFrom: null, later: 'asked elsewhere' },
      onFile: true,
    });
    // Each intake reads its own key only.
    expect(intakeAnswersOf(record, 'contributions').onFile).toBe(false);
  });

  it('lets the readings see only this intake’s questions with one of their options', () => {
    expect(
      answersForReadings('roth', {
        aim: 'avoid-medicare-surcharges',
        bracketComfort: 'maybe',
        payTaxFrom: null,
        cashFlowRoom: 'yes',
      }),
    ).toEqual({ aim: 'avoid-medicare-surcharges' });
    expect(answersForReadings('asset-location', { willingToReposition: 'not-sure', heldForReasons: 'no' })).toEqual({
      willingToReposition: 'not-sure',
      heldForReasons: 'no',
    });
  });

  it('offers every question of every intake with distinct keys and options', () => {
    for (const settings of Object.values(INTAKES)) {
      const keys = settings.questions.map((q) => q.key);
      expect(new Set(keys).size).toBe(keys.length);
      for (const q of settings.questions) {
        const values = q.options.map(([v]) => v);
        expect(new Set(values).size).toBe(values.length);
        expect(values).not.toContain('');
      }
    }
  });
});

describe('intake readings and filing with the core', () => {
  const wasmBinary = readFileSync(new URL('../../core/wasm/velcore.wasm', import.meta.url));
  let core: VelCore;
  let home: string;
  let root: string;
  let clientDir: string;

  beforeAll(async () => {
    core = await loadCore({ wasmBinary });
  }, 60_000);

  beforeEach(() => {
    home = mkdtempSync(join(tmpdir(), 'vel-tax-intake-'));
    root = join(home, 'Practice');
    clientDir = join(root, 'Lee');
    mkdirSync(clientDir, { recursive: true });
    (globalThis as Record<string, unknown>).localStorage = new MemoryStorage();
    setFileHost(nodeFileHost(() => join(home, 'appdata')));
  });

  afterEach(() => rmSync(home, { recursive: true, force: true }));

  it('reads the Roth fit from the page’s answers, an answer it has no option for counting as not asked', () => {
    const plan = {} as Plan;
    const ctx = (codes: string[]) => ({ plan, refData: null, findingCodes: codes, hasProjection: true });
    const cases: Array<[string[], Record<string, string | null>, string, string]> = [
      [['G46_IRMAA_CLIFF_PROXIMITY', 'G48_ROTH_CONVERSION_HEADROOM'], {}, 'Near a Medicare cliff', "Can't say yet"],
      [['G48_ROTH_CONVERSION_HEADROOM'], { aim: 'lower-lifetime-tax', bracketComfort: 'fine' }, 'Room found', 'Fits'],
      [
        ['G48_ROTH_CONVERSION_HEADROOM'],
        { aim: 'lower-lifetime-tax', bracketComfort: 'maybe' },
        'Room found',
        "Can't say yet",
      ],
      [[], { aim: 'not-sure', bracketComfort: 'fine', payTaxFrom: 'from-the-conversion' }, 'No room found', 'Tension'],
    ];
    for (const [codes, answers, first, fit] of cases) {
      const [room, fitReading] = intakeReadings(core, 'roth', ctx(codes), answers);
      expect([room.label, fitReading.label]).toEqual([first, fit]);
    }
  });

  it('files the Roth answers with "not asked yet" as null and keeps every other key of the record', async () => {
    const fs = practice.hostPracticeFs(core);
    writeFileSync(
      join(clientDir, 'client.json'),
      JSON.stringify({
        version: 1,
        id: 'velc_lee',
        displayName: 'Lee household',
        assetLocationAnswers: { willingToReposition: 'no' },
        rothAnswers: { aim: 'leave-roth-to-heirs', payTaxFrom: 'cash-on-hand', bracketComfort: 'fine' },
      }),
    );
    expect(await clientFolderChecked(core, fs, root, clientDir)).toBe(true);
    const read = await readIntakeAnswers(core, fs, clientDir, 'roth');
    expect(read.onFile).toBe(true);

    let answers = withIntakeAnswer(read.answers, 'payTaxFrom', null);
    answers = withIntakeAnswer(answers, 'bracketComfort', 'no');
    await fileIntakeAnswers(core, fs, root, clientDir, 'roth', answers);

    const stored = JSON.parse(readFileSync(join(clientDir, 'client.json'), 'utf8'));
    expect(stored.rothAnswers).toEqual({ aim: 'leave-roth-to-heirs', payTaxFrom: null, bracketComfort: 'no' });
    expect(stored.assetLocationAnswers).toEqual({ willingToReposition: 'no' });
    expect(stored.displayName).toBe('Lee household');
    expect(stored.id).toBe('velc_lee');
    expect((await readIntakeAnswers(core, fs, clientDir, 'roth')).answers).toEqual(stored.rothAnswers);
  });

  it('reads an unreadable record as nothing on file and does not overwrite it', async () => {
    const fs = practice.hostPracticeFs(core);
    writeFileSync(join(clientDir, 'client.json'), '{ not json');
    expect(await readIntakeAnswers(core, fs, clientDir, 'contributions')).toEqual({ answers: {}, onFile: false });
    await expect(
      fileIntakeAnswers(core, fs, root, clientDir, 'contributions', { cashFlowRoom: 'yes' }),
    ).rejects.toThrow();
    expect(readFileSync(join(clientDir, 'client.json'), 'utf8')).toBe('{ not json');
  });

  it('refuses a client folder that is a link leading outside, or a path climbing out, and writes nothing', async () => {
    const fs = practice.hostPracticeFs(core);
    const outside = join(home, 'Elsewhere');
    mkdirSync(outside);
    symlinkSync(outside, join(root, 'Linked'));
    const climbing = `${root}/../Elsewhere`;
    for (const dir of [join(root, 'Linked'), climbing, outside]) {
      expect(await clientFolderChecked(core, fs, root, dir)).toBe(false);
      await expect(fileIntakeAnswers(core, fs, root, dir, 'roth', { aim: 'not-sure' })).rejects.toThrow(
        'not a client folder',
      );
    }
    expect(existsSync(join(outside, 'client.json'))).toBe(false);
  });
});

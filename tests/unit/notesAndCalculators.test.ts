import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import type { FutureValueArgs, MortgagePaymentArgs, PresentValueArgs } from '../../src/core/generated/household';
import { BASIC_START, mortgageTerm, pressKey, readNumber, type Key } from '../../src/screens/nav/calculators';
import {
  acceptSync,
  alertingNotes,
  applyNotesCommand,
  isNoteAlerting,
  newNote,
  reminderBanner,
} from '../../src/screens/nav/notes';

const press = (...keys: Key[]) => keys.reduce(pressKey, BASIC_START);

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
let core: VelCore;
beforeAll(async () => {
  core = await loadCore({ wasmBinary });
}, 60_000);
const futureValue = (a: FutureValueArgs) => core.fn('futureValue', a);
const presentValue = (a: PresentValueArgs) => core.fn('presentValue', a);
const mortgagePayment = (a: MortgagePaymentArgs) => core.fn('mortgagePayment', a);

describe('calculators', () => {
  it('grows a starting amount and deposits, paid at the end or the start of each period', () => {
    const base = { pv: 3000, pmt: 500, annualRate: 0.075, spanYears: 20, compoundsPerYear: 12 };
    const end = futureValue({ ...base, paymentTiming: 'end' })!;
    const begin = futureValue({ ...base, paymentTiming: 'begin' })!;
    expect(end.totalContributions).toBe(123000);
    expect(end.futureValue).toBeCloseTo(290_247.81, 1);
    expect(begin.futureValue - end.futureValue).toBeCloseTo(
      (end.futureValue - 3000 * (1 + 0.075 / 12) ** 240) * (0.075 / 12),
      6,
    );
    expect(futureValue({ ...base, annualRate: 0, paymentTiming: 'end' })?.futureValue).toBe(3000 + 500 * 240);
    // Nothing to grow over: no figure, which the window shows as a dash.
    expect(futureValue({ ...base, spanYears: -1, paymentTiming: 'end' })).toBeNull();
    expect(presentValue({ fv: 12000, annualRate: 0.05, spanYears: 5, compoundsPerYear: 12 })).toBeCloseTo(9350.46, 1);
  });

  it('amortises a mortgage, with the term read leniently and held to 1 to 50 years', () => {
    expect(mortgagePayment({ principal: 320000, annualRate: 0.065, termYears: 30 })).toBeCloseTo(2022.62, 1);
    expect(mortgagePayment({ principal: 120000, annualRate: 0, termYears: 10 })).toBe(1000);
    expect(mortgagePayment({ principal: 0, annualRate: 0.06, termYears: 30 })).toBe(0);
    expect([mortgageTerm('80'), mortgageTerm('0'), mortgageTerm(''), mortgageTerm('abc'), mortgageTerm('15')]).toEqual([
      50, 1, 30, 30, 15,
    ]);
    const cases: Array<[string, number | null]> = [
      ['$1,200.50', 1200.5],
      ['-5', -5],
      ['7.5%', 7.5],
      ['12,34', null],
      ['', null],
    ];
    for (const [text, want] of cases) expect([text, readNumber(text)]).toEqual([text, want]);
  });

  it('runs the four-function calculator as a pocket calculator does', () => {
    expect(press('6', '0', '0', '×', '2', '=').display).toBe('1,200');
    expect(press('6', '0', '0', '×', '2', '=', '+', '5', '=').display).toBe('1,205');
    expect(press('7', '÷', '0', '=').display).toBe('Error');
    expect(press('0', '.', '1', '+', '0', '.', '2', '=').display).toBe('0.3');
    expect(press('5', '±', '⌫').display).toBe('0');
    expect(press('2', '+', '3', '×').display).toBe('5');
    expect(press('6', '0', '0', '×', '2', '=').expression).toBe('600 × 2 =');
    expect(press('.', '.', '5').display).toBe('0.5');
  });
});

describe('notes', () => {
  const note = (over: Partial<ReturnType<typeof newNote>>) => ({
    ...newNote(new Date('2026-05-01T10:00:00Z'), 0.5),
    ...over,
  });

  it('alerts only active notes marked for start-up, inside their date window', () => {
    const today = '2026-05-10';
    const cases: Array<[Partial<ReturnType<typeof newNote>>, boolean]> = [
      [{ alertAtStartup: true }, true],
      [{ alertAtStartup: true, alertStart: '2026-05-11' }, false],
      [{ alertAtStartup: true, alertStart: '2026-05-10' }, true],
      [{ alertAtStartup: true, alertStop: '2026-05-09' }, false],
      [{ alertAtStartup: true, alertStop: '2026-05-10' }, true],
      [{ alertAtStartup: true, status: 'Pending' }, false],
      [{ alertAtStartup: false }, false],
    ];
    for (const [over, want] of cases) expect([over, isNoteAlerting(note(over), today)]).toEqual([over, want]);
    expect(alertingNotes([note({ id: 'a', alertAtStartup: true }), note({ id: 'b' })], today).map((n) => n.id)).toEqual(
      ['a'],
    );
  });

  it('shows the first alerting note not dismissed, "Reminder" for an untitled one, and counts the rest', () => {
    const today = '2026-05-10';
    const notes = [
      note({ id: 'quiet', title: 'Quiet', alertAtStartup: false }),
      note({ id: 'a', title: '  ', body: ' Call the custodian ', alertAtStartup: true }),
      note({ id: 'b', title: 'RMD', alertAtStartup: true }),
      note({ id: 'c', title: 'Later', alertAtStartup: true, alertStart: '2026-06-01' }),
      note({ id: 'd', title: 'Renew', alertAtStartup: true }),
    ];
    expect(reminderBanner(notes, today, new Set())).toEqual({
      id: 'a',
      title: 'Reminder',
      body: 'Call the custodian',
      more: 2,
    });
    expect(reminderBanner(notes, today, new Set(['a']))).toEqual({ id: 'b', title: 'RMD', body: '', more: 1 });
    expect(reminderBanner(notes, today, new Set(['a', 'b', 'd']))).toBeNull();
  });

  it('starts a note active and silent, with a time-based id', () => {
    const n = newNote(new Date('2026-05-01T10:00:00Z'), 0.123456);
    expect(n).toMatchObject({
      title: '',
      body: '',
      status: 'Active',
      alertAtStartup: false,
      alertStart: null,
      alertStop: null,
      atDeathOf: null,
      createdAt: '2026-05-01T10:00:00.000Z',
    });
    expect(n.id).toMatch(/^note-1777629600000-[0-9a-z]{4}$/);
  });

  it('applies the windows\u2019 commands to the plan, newest note first, ignoring malformed ones', () => {
    const plan = { notes: [note({ id: 'old' })] };
    const added = applyNotesCommand(plan, { kind: 'add-note', note: note({ id: 'new', title: 'Call the bank' }) });
    expect(added.notes.map((n) => n.id)).toEqual(['new', 'old']);
    const updated = applyNotesCommand(added, { kind: 'update-note', note: note({ id: 'old', title: 'Renamed' }) });
    expect(updated.notes[1].title).toBe('Renamed');
    expect(applyNotesCommand(updated, { kind: 'delete-note', id: 'new' }).notes.map((n) => n.id)).toEqual(['old']);
    for (const bad of [null, 'x', { kind: 'add-note' }, { kind: 'delete-note', id: 3 }, { kind: 'drop-all' }])
      expect(applyNotesCommand(plan, bad)).toBe(plan);
  });

  it('ignores a sync that echoes typing of the last second', () => {
    expect(acceptSync(10_000, 10_500)).toBe(false);
    expect(acceptSync(10_000, 11_500)).toBe(true);
    expect(acceptSync(0, Date.now())).toBe(true);
  });
});

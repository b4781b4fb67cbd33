// The annuity suitability record filed with the client and read back: what is written,
// what is kept out, what a damaged or foreign record can put back on screen, and a
// filing round trip on a real temporary folder with the core's record merge and read.
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { MemoryStorage, nodeFileHost } from '../../../tests/unit/nodeFileHost';
import { loadCore, type VelCore } from '../../core';
import { processAnnuityIntake } from '../../core/insurance';
import { setFileHost } from '../../storage';
import * as practice from '../../storage/practice';
import {
  annuityAnswersFromStored,
  annuityIntakeFromRecord,
  annuityOnFile,
  annuityReadStamp,
  annuityRecordFields,
  withAnnuityAnswer,
  type AnnuityIntake,
} from './annuityIntakeRecord';

const start: AnnuityIntake = {
  client: 'Ada',
  dateOfBirth: '1960-01-01',
  state: 'OR',
  retirementTiming: '0-3-years',
  answers: { incomeBand: '$100k–$175k', netWorthBand: '$1M–$2M' },
  riderInterest: null,
  stage: null,
  incomeGap: null,
  conversationNote: '',
};

const filled: AnnuityIntake = {
  ...start,
  retirementTiming: 'retired',
  answers: {
    ...start.answers,
    goal: 'lifetime-income',
    source: 'ira-rollover',
    liquidNetWorthBand: '$250k–$500k',
    qualifiedStatus: 'qualified',
    needsPenaltyFreeAccess: true,
    rmdCoordinationNeeded: false,
    productPath: 'spia-immediate',
  },
  riderInterest: 'income-rider',
  stage: 'illustration-request',
  incomeGap: '$1,500 / month',
  conversationNote: 'Wants the paycheck back; daughter handles the bills.',
};

describe('the suitability record filed with the client', () => {
  it('writes the five fields and keeps name, birth date, state and the note off the file', () => {
    const fields = annuityRecordFields(filled);
    expect(Object.keys(fields).sort()).toEqual(
      ['annuityAnswers', 'annuityIncomeGap', 'annuityRetirementTiming', 'annuityRiderInterest', 'annuityStage'].sort(),
    );
    expect(JSON.stringify(fields)).not.toContain('daughter');
    expect(JSON.stringify(fields)).not.toContain('1960-01-01');
    // Read back over the start value, everything filed returns; the note stays as it was on screen.
    const back = annuityIntakeFromRecord(start, { note: 'kept', ...fields });
    expect(back).toEqual({ ...filled, conversationNote: '' });
  });

  it('merges stored answers over the prefill and keeps a start timing an older record lacks', () => {
    const back = annuityIntakeFromRecord(start, { annuityAnswers: { goal: 'tax-deferral' } });
    expect(back.answers).toEqual({ ...start.answers, goal: 'tax-deferral' });
    expect(back.retirementTiming).toBe('0-3-years');
    expect(annuityOnFile({ annuityAnswers: { goal: 'tax-deferral' } })).toBe(true);
    expect(annuityOnFile({ annuityAnswers: {} })).toBe(false);
    expect(annuityOnFile({})).toBe(false);
  });

  it.each([
    ['not an object', 'lifetime-income', {}],
    ['a list', ['goal'], {}],
    ['an option the form does not have', { goal: 'get-rich', source: 'ira-rollover' }, { source: 'ira-rollover' }],
    ['an unknown key', { favouriteColour: 'blue', taxStatus: 'low' }, { taxStatus: 'low' }],
    ['a tick box stored as false (never a no)', { needsPenaltyFreeAccess: false }, {}],
    ['a tick box stored as text', { largeWithdrawalExpected: 'true' }, {}],
    ['RMD coordination answered no', { rmdCoordinationNeeded: false }, { rmdCoordinationNeeded: false }],
    [
      'a band text',
      { liquidNetWorthBand: '$2M+', amountConsidered: '$1M+' },
      { liquidNetWorthBand: '$2M+', amountConsidered: '$1M+' },
    ],
  ])('keeps only answers the form can show: %s', (_name, stored, expected) => {
    expect(annuityAnswersFromStored(stored)).toEqual(expected);
  });

  it('drops stored stage, rider and gap values it has no option for', () => {
    const back = annuityIntakeFromRecord(start, {
      annuityRetirementTiming: 'someday',
      annuityRiderInterest: 'gold-plated',
      annuityStage: 'application',
      annuityIncomeGap: 42,
    });
    expect(back.retirementTiming).toBe('0-3-years');
    expect(back.riderInterest).toBeNull();
    expect(back.stage).toBe('application');
    expect(back.incomeGap).toBeNull();
  });

  it('unticking removes the answer, and the read stamp moves with answers and birth date only', () => {
    const ticked = withAnnuityAnswer({}, 'needsPenaltyFreeAccess', true);
    expect(ticked).toEqual({ needsPenaltyFreeAccess: true });
    expect(withAnnuityAnswer(ticked, 'needsPenaltyFreeAccess', undefined)).toEqual({});
    const stamp = annuityReadStamp(filled);
    expect(annuityReadStamp({ ...filled, conversationNote: 'changed', stage: null })).toBe(stamp);
    expect(annuityReadStamp({ ...filled, dateOfBirth: '1961-01-01' })).not.toBe(stamp);
    expect(annuityReadStamp({ ...filled, answers: { ...filled.answers, goal: 'tax-deferral' } })).not.toBe(stamp);
  });
});

describe('filing on a practice folder', () => {
  const wasmBinary = readFileSync(new URL('../../core/wasm/velcore.wasm', import.meta.url));
  let core: VelCore;
  let dir: string;
  let clientDir: string;

  beforeAll(async () => {
    core = await loadCore({ wasmBinary });
  }, 60_000);

  beforeEach(() => {
    dir = mkdtempSync(join(tmpdir(), 'vel-annuity-'));
    clientDir = join(dir, 'Vel_Clients', 'Ada');
    mkdirSync(clientDir, { recursive: true });
    (globalThis as Record<string, unknown>).localStorage = new MemoryStorage();
    setFileHost(nodeFileHost(() => join(dir, 'appdata')));
  });

  afterEach(() => rmSync(dir, { recursive: true, force: true }));

  it('files, refiles with an answer unticked, and reads back what the second filing holds', async () => {
    const fs = practice.hostPracticeFs(core);
    await practice.writeClientRecord(core, clientDir, { note: 'met in March' }, fs);
    await practice.writeClientRecord(core, clientDir, annuityRecordFields(filled), fs);
    const unticked = { ...filled, answers: withAnnuityAnswer(filled.answers, 'needsPenaltyFreeAccess', undefined) };
    await practice.writeClientRecord(core, clientDir, annuityRecordFields(unticked), fs);

    const { record } = await practice.readClientRecord(core, clientDir, fs);
    const stored = record as Record<string, unknown>;
    expect(stored.note).toBe('met in March');
    expect(stored.annuityAnswers).toEqual(unticked.answers);
    expect(annuityIntakeFromRecord(start, stored)).toEqual({ ...unticked, conversationNote: '' });

    // The read of what came back: qualified money for a client born 1960, RMDs answered,
    // 59½ long past — the four inputs are recorded; a SPIA with income needed unasked
    // cannot be ranked yet.
    const read = processAnnuityIntake(core, annuityAnswersFromStored(stored.annuityAnswers), {
      dateOfBirth: '1960-01-01',
      asOf: '2026-06-01',
    });
    expect(read.suitability.label).toBe('Inputs recorded');
    expect(read.objective.band).toBe('cant-say');
    expect(read.liquidity.band).toBe('cant-say');
    expect(read.actions.at(-1)).toBe(
      'Confirm the income gap against the projection rather than the figure stated here.',
    );
  });
});

// The error log, forwarded diagnostics and the bug report, which must never carry a
// client's credentials, notes or plan name.
import { beforeEach, describe, expect, it } from 'vitest';
import {
  buildBugReport,
  errorLogEntries,
  breadcrumbTrail,
  logError,
  logRecovered,
  receiveForwarded,
  redactByFieldName,
  resetDiagnostics,
  scrubUserText,
  setBugReportPlan,
  addBreadcrumb,
  collectUserTexts,
} from '../../src/app/diagnostics';
import type { Plan } from '../../src/core/generated/plan';

let tick = 0;
beforeEach(() => {
  tick = 0;
  resetDiagnostics(() => `2026-03-01T10:00:${String(tick++).padStart(2, '0')}.000Z`);
});

describe('error log', () => {
  it('folds a repeat into the newest entry, but not across a different failure', () => {
    logError('a.b', new Error('boom'));
    logError('a.b', new Error('boom'));
    logError('a.b', new Error('boom'));
    expect(errorLogEntries()).toHaveLength(1);
    expect(errorLogEntries()[0]).toMatchObject({ repeated: 3, at: '2026-03-01T10:00:02.000Z' });
    logError('c.d', 'other');
    logError('a.b', new Error('boom'));
    expect(errorLogEntries().map((e) => e.repeated ?? 1)).toEqual([3, 1, 1]);
  });

  it('drops the earliest recovered entry first when full, and keeps 2,000 characters of a stack', () => {
    logError('first.error', 'e0');
    logRecovered('first.recovered', 'r0');
    for (let i = 0; i < 19; i++) logError(`more.${i}`, `m${i}`);
    const sources = errorLogEntries().map((e) => e.source);
    expect(sources).toHaveLength(20);
    expect(sources[0]).toBe('first.error');
    expect(sources).not.toContain('first.recovered');
    const big = new Error('long');
    big.stack = 'x'.repeat(5000);
    logError('stack.test', big);
    expect(errorLogEntries().at(-1)!.stack).toHaveLength(2000);
  });
});

describe('forwarded diagnostics', () => {
  const entry = { at: '2026-03-01T09:00:00.000Z', source: 'notes.x', message: 'm', severity: 'error', window: 'notes' };
  it('accepts well-formed entries only from the window the host says sent them', () => {
    receiveForwarded({ type: 'error', entry: { ...entry, stack: 's'.repeat(5000) } }, 'notes');
    expect(errorLogEntries()).toHaveLength(1);
    expect(errorLogEntries()[0].stack).toHaveLength(4000);
    receiveForwarded({ type: 'error', entry: { ...entry, window: 'n'.repeat(41) } }, null);
    receiveForwarded({ type: 'error', entry }, 'search');
    receiveForwarded({ type: 'error', entry: { ...entry, severity: 'fatal' } }, 'notes');
    receiveForwarded('not an object', 'notes');
    expect(errorLogEntries()).toHaveLength(1);
    const crumb = { at: entry.at, kind: 'click', route: '/', target: 'training-notes-body', source: 'notes' };
    receiveForwarded({ type: 'crumb', crumb }, 'notes');
    receiveForwarded({ type: 'crumb', crumb: { ...crumb, kind: 'teleport' } }, 'notes');
    receiveForwarded({ type: 'crumb', crumb }, 'handrail');
    expect(breadcrumbTrail()).toEqual([crumb]);
  });
});

describe('bug report', () => {
  const plan = {
    meta: {
      schemaVersion: 3,
      planName: 'The Okonkwo-Lindqvist Household',
      isExample: false,
      loadedFromExampleId: null,
    },
    individuals: [{ name: 'Adaeze Okonkwo' }, { name: 'Bo' }],
    cashAccounts: [],
    investments: [{ description: 'Fidelity rollover' }],
    income: [],
    budget: [],
    homes: [],
    rentals: [],
    vehicles: [],
    policies: [],
    heirs: [],
    trusts: [],
    children: [],
    dependents: [],
    notes: [{ title: 'Call about inheritance', body: 'Safe combination 4471' }],
    accounts: {
      cards: [{ name: 'Travel Visa', userId: 'adaeze.o', password: 'hunter2!', lastFour: '4242' }],
      bankAccounts: [{ name: 'Joint checking', password: 'p@ss', routingLastFour: '0210', email: 'ao@mail.example' }],
    },
  } as unknown as Plan;

  it('scrubs user texts, e-mail, dates, amounts and long numbers from messages', () => {
    const texts = ['Adaeze Okonkwo'];
    expect(scrubUserText('adaeze okonkwo owes $1,234.56 since 2025-02-03T10:11:12Z', texts)).toBe(
      '«user-text» owes «amount» since «date»',
    );
    expect(scrubUserText('Bo wrote to bo@x.example about 123456 and 0.123456', [])).toBe(
      'Bo wrote to «email» about «number» and 0.123456',
    );
  });

  it('leaves out the plan name and never turns a credential or note into text', () => {
    setBugReportPlan(plan);
    addBreadcrumb('nav', '/zazeraz', 'session start');
    logError('planFile.save', new Error('Could not save Adaeze Okonkwo to /home/ao/plans/okonkwo.velplan.json'));
    logError('console.error', `state ${JSON.stringify(redactByFieldName(plan.accounts))}`);
    const report = buildBugReport('TestAgent/1');
    for (const secret of [
      'hunter2!',
      'p@ss',
      'adaeze.o',
      '4242',
      '0210',
      'Okonkwo-Lindqvist',
      'Adaeze',
      'Safe combination',
    ])
      expect(report, secret).not.toContain(secret);
    expect(report).toContain('Shape: 2 individuals, 1 investments, 1 cards');
    // Names shorter than four characters are too common to scrub.
    expect(collectUserTexts(plan)).not.toContain('Bo');
    expect(report).toContain('session start');
    expect(report).toMatch(/Session timeline — 3 entries \(2 error\(s\), 0 recovered\):/);
  });

  it('still shows the session start when nothing was logged', () => {
    addBreadcrumb('nav', '/', 'session start');
    expect(buildBugReport('')).toContain('nav       / (session start)');
  });
});

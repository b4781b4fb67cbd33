// Outreach files read back the way a calendar or a spreadsheet reads them: the iCalendar
// entry through ical.js (escapes, folds and the organiser's name survive), the CSV row
// through papaparse (quotes and line breaks survive, a formula does not run), the compose
// addresses through URLSearchParams; and the waiting list leaves out what the adviser has
// marked done.
import { readFileSync } from 'node:fs';
import ICAL from 'ical.js';
import Papa from 'papaparse';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import * as monitoring from '../../src/core/monitoring';
import type { PlanSweepResult, SweepSignal } from '../../src/core/practice';
import { waitingCandidates } from '../../src/screens/practice/outreach';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));

let core: VelCore;
beforeAll(async () => {
  core = await loadCore({ wasmBinary });
}, 60_000);

const TITLE = 'Review: A & B, Jr.; "the Ngs" \\ 😀';
const DESCRIPTION = [
  '• Money now lasts to 2056, 4 years earlier than when this was last presented.',
  '• Plan readiness is 71.2; down 3.1 points.\r• A lone CR above\u0007 and a bell',
  `• ${'x'.repeat(60)}😀${'é'.repeat(30)}`,
].join('\r\n');

function exportAs(format: monitoring.CalendarFormat, organiserName: string | null = 'Sam "Jr" Lee, CFP; Ltd') {
  return monitoring.buildCalendarExport(core, {
    appointment: { date: '2026-12-31', title: TITLE, description: DESCRIPTION, organiserName },
    format,
    uid: 'vel-velc_1-2026-12-31',
    stamp: '20261201T093000Z',
  });
}

describe('calendar entries read back', () => {
  it('an iCalendar file parses to the same title, description, dates and organiser', () => {
    const made = exportAs('ics');
    if (made.kind !== 'file') throw new Error('expected a file');
    expect(made.fileName).toBe('Review-A-B-Jr-the-Ngs.ics');
    const lines = made.contents.split('\r\n');
    expect(lines.at(-1)).toBe('');
    for (const line of lines) expect(new TextEncoder().encode(line).length).toBeLessThanOrEqual(75);
    expect(lines.some((l) => l.startsWith(' '))).toBe(true);

    const calendar = new ICAL.Component(ICAL.parse(made.contents));
    const event = calendar.getFirstSubcomponent('vevent')!;
    expect(event.getFirstPropertyValue('summary')).toBe(TITLE);
    // Line breaks of every kind come back as one; the bell comes back as a space.
    expect(event.getFirstPropertyValue('description')).toBe(DESCRIPTION.replace(/\r\n?/g, '\n').replace('\u0007', ' '));
    expect(event.getFirstPropertyValue('uid')).toBe('vel-velc_1-2026-12-31');
    expect(event.getFirstPropertyValue('dtstart')!.toString()).toBe('2026-12-31');
    expect(event.getFirstPropertyValue('dtend')!.toString()).toBe('2027-01-01');
    const organizer = event.getFirstProperty('organizer')!;
    expect(organizer.getParameter('cn')).toBe('Sam "Jr" Lee, CFP; Ltd');
    expect(organizer.getFirstValue()).toBe('MAILTO:');

    const unsigned = exportAs('ics', null);
    if (unsigned.kind !== 'file') throw new Error('expected a file');
    expect(
      new ICAL.Component(ICAL.parse(unsigned.contents)).getFirstSubcomponent('vevent')!.hasProperty('organizer'),
    ).toBe(false);
  });

  it('a CSV row parses to the same fields, with a formula-like cell neutralised', () => {
    const made = monitoring.buildCalendarExport(core, {
      appointment: { date: '2026-03-04', title: '=HYPERLINK("x")', description: DESCRIPTION, organiserName: null },
      format: 'csv',
      uid: 'u',
      stamp: 's',
    });
    if (made.kind !== 'file') throw new Error('expected a file');
    expect(made.mimeType).toBe('text/csv');
    const parsed = Papa.parse<string[]>(made.contents);
    expect(parsed.errors).toEqual([]);
    expect(parsed.data).toEqual([
      ['Subject', 'Start Date', 'End Date', 'All day event', 'Description'],
      ['\'=HYPERLINK("x")', '03/04/2026', '03/04/2026', 'True', DESCRIPTION],
    ]);
  });

  it('compose addresses carry the title and description whole', () => {
    const table: [monitoring.CalendarFormat, string, Record<string, string>][] = [
      [
        'google',
        'https://calendar.google.com/calendar/render',
        { text: TITLE, details: DESCRIPTION, dates: '20261231/20270101' },
      ],
      [
        'outlook',
        'https://outlook.live.com/calendar/0/deeplink/compose',
        {
          subject: TITLE,
          body: DESCRIPTION,
          startdt: '2026-12-31',
          enddt: '2026-12-31',
        },
      ],
      ['yahoo', 'https://calendar.yahoo.com/', { title: TITLE, desc: DESCRIPTION, st: '20261231', dur: 'allday' }],
    ];
    for (const [format, base, expected] of table) {
      const made = exportAs(format);
      if (made.kind !== 'url') throw new Error('expected an address');
      const url = new URL(made.url);
      expect(`${url.origin}${url.pathname}`).toBe(base);
      for (const [key, value] of Object.entries(expected))
        expect(url.searchParams.get(key), `${format} ${key}`).toBe(value);
    }
  });

  it('a mail link decodes to the draft', () => {
    const draft = monitoring.composeDraft(core, {
      template: { channel: 'email', subject: 'For {{clientName}} & co', body: 'Dear {{clientName}},\n{{findingList}}' },
      clientName: 'Ng 😀',
      advisorName: 'Sam',
      firmName: 'North Star',
      lastReviewed: null,
      findings: ['Readiness is 71.2%; down 3.1 points.'],
    });
    const url = new URL(draft.mailto!);
    expect(url.protocol).toBe('mailto:');
    const params = new URLSearchParams(url.search.replace(/\+/g, '%2B'));
    expect(params.get('subject')).toBe('For Ng 😀 & co');
    expect(params.get('body')).toBe('Dear Ng 😀,\n  • Readiness is 71.2%; down 3.1 points.');
  });
});

describe('who is waiting', () => {
  const row = (signal: string, overTolerance: boolean, after = 2056): SweepSignal => ({
    signal,
    headline: `${signal} moved`,
    before: 2060,
    after,
    unit: 'year',
    detail: null,
    overTolerance,
  });
  const plan = (clientId: string | null, planPath: string, rows: SweepSignal[]): PlanSweepResult => ({
    clientName: planPath,
    clientId,
    clientDir: null,
    planName: planPath,
    planPath,
    rows,
    noBaseline: false,
    fromCache: false,
    openings: [],
  });

  it('lists rows past their thresholds that nobody marked done, and drops account rows', () => {
    const done = row('HEADLINE_MONEY_LASTS', true);
    const key = monitoring.queueKey(core, 'velc_1', '/p/A/a.velplan.json', done.signal);
    const queue = monitoring.recordQueueAction(core, { version: 1, entries: {} }, key, {
      action: 'done',
      at: '2026-04-01',
      evidence: monitoring.evidenceOf(core, done),
    });
    const plans = [
      plan('velc_1', '/p/A/a.velplan.json', [done, row('HEADLINE_READINESS', true), row('RAIL_PROXIMITY', false)]),
      plan('velc_2', '/p/B/b.velplan.json', [row('CONNECT_DRIFT', true)]),
      plan('', '/p/C/c.velplan.json', [row('HEADLINE_MONEY_LASTS', true)]),
    ];
    const waiting = waitingCandidates(core, plans, queue, '2026-04-02');
    expect(waiting.map((c) => [c.plan.planPath, c.findings])).toEqual([
      ['/p/A/a.velplan.json', ['HEADLINE_READINESS moved']],
      ['/p/C/c.velplan.json', ['HEADLINE_MONEY_LASTS moved']],
    ]);
    // The money moving again reopens the item it was marked done on.
    const moved = plans.map((p, i) => (i === 0 ? { ...p, rows: [row('HEADLINE_MONEY_LASTS', true, 2054)] } : p));
    expect(waitingCandidates(core, moved, queue, '2026-04-02')[0].findings).toEqual(['HEADLINE_MONEY_LASTS moved']);
  });
});

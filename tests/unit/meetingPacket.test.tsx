// The meeting packet on paper, written with the real PDF writer: an empty packet, a full
// one in section order, the comparison with the last snapshot printing "before → after"
// only when the printed values differ, and the rail lines.
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { loadCore } from '../../src/core';
import type { MonteCarloResult } from '../../src/core/generated/risk';
import { buildExamplePlan } from '../../src/core/plan';
import { meetingPacketRails } from '../../src/core/practice';
import { MeetingPacketPDF } from '../../src/reports/MeetingPacket';
import {
  packetOutcomeLines,
  railLine,
  type MeetingPacketInput,
  type PacketRailBand,
} from '../../src/reports/meetingPacketText';
import { monteCarloOptions } from '../../src/state/monteCarloOptions';
import { printPdf } from './pdfText';

const empty: MeetingPacketInput = {
  clientName: 'Lee',
  today: '2026-12-03',
  anchor: null,
  agenda: [],
  followUps: [],
  outcomes: null,
  factRows: [],
  assumptionRows: [],
  questions: [],
  packetPins: [],
  adjustmentPlan: { kind: 'none', bands: [], anyProvisional: false, anyCutPathShare: null },
  baseline: null,
};

const row = (label: string, before: string, after: string) => ({
  label,
  before,
  after,
  changed: before !== after,
  text: before !== after ? `${before} → ${after}` : after,
});

describe('meeting packet', () => {
  it('with nothing prepared prints only where it came from, the disclosures and the closing line', async () => {
    const doc = await printPdf(<MeetingPacketPDF input={empty} />);
    expect(doc.pages).toBe(1);
    for (const absent of [
      'What you asked us',
      'Agenda',
      'What changed since',
      'For discussion',
      'What happens at each rail',
    ])
      expect(doc.flat).not.toContain(absent);
    expect(doc.flat).toContain('What this was prepared from');
    expect(doc.flat).toContain('Disclosures');
    expect(doc.flat).toContain('For planning purposes only — not financial advice.');
    expect(doc.flat).toContain(
      'Nothing has been prepared for this meeting yet — add an agenda item, or use “Add to meeting” from any screen.',
    );
  });

  it('prints the sections in order, a household’s text as text', async () => {
    const doc = await printPdf(
      <MeetingPacketPDF
        input={{
          ...empty,
          anchor: { question: 'Can I retire?', priors: ['Taxes', 'Bad early markets'] },
          agenda: ['Settle the <b>claiming</b> ages'],
          followUps: [{ text: 'Monthly housing cost', detail: 'The plan charges nothing for housing.' }],
          outcomes: [row('Money lasts', 'Through 2060', 'Through 2060'), row('Readiness', '68/100', '72/100')],
          factRows: [{ path: 'Salary', before: '$90,000', after: '$95,000' }],
          questions: [{ name: 'Retire at 62', description: null, savedOn: '2026-11-02' }],
          packetPins: [{ id: 'p1', summary: 'Roth conversions this year' }],
          adjustmentPlan: {
            kind: 'bands',
            bands: [
              {
                firstYear: 2031,
                lastYear: 2031,
                stated: {
                  cutBelowPortfolio: 800000,
                  cutAnnual: 54000,
                  raiseAbovePortfolio: 1200000,
                  raisedAnnual: 66000,
                },
                cumulativeCutShare: null,
              },
            ],
            anyProvisional: false,
            anyCutPathShare: null,
          },
          baseline: { takenAt: '2026-11-02T10:00:00Z', appVersion: '1.4.0', refDataTaxYear: 2026 },
        }}
      />,
    );
    const order = [
      'What you asked us',
      'Can I retire?',
      'Before that: Taxes, Bad early markets',
      'Agenda',
      '• Settle the <b>claiming</b> ages',
      'What we still need from you',
      '• Monthly housing cost',
      'What changed since',
      'Money lasts: Through 2060',
      'Readiness: 68/100 → 72/100',
      "What's changed",
      'Salary: $90,000 → $95,000',
      'Questions asked',
      'For discussion',
      '• Roth conversions this year',
      'What happens at each rail',
      'What this was prepared from',
      'Compared against the record of 2026-11-02.',
      'Tax, Medicare and Social Security tables: 2026.',
      'Prepared with app version 1.4.0.',
    ].map((t) => doc.flat.indexOf(t));
    expect(order.every((at) => at >= 0)).toBe(true);
    expect([...order].sort((a, b) => a - b)).toEqual(order);
    expect(doc.flat).not.toContain('Nothing has been prepared for this meeting yet');
  });

  it('shows "before → after" only when the printed values differ, and leaves out a score one side lacks', () => {
    expect(
      packetOutcomeLines([
        row('Money lasts', 'Runs out 2058 (age 88)', 'Through 2065 (Sam 95)'),
        // 71.9 and 72.0 both print 72/100.
        row('Readiness', '72/100', '72/100'),
        row('Essentials covered', '—', '97.5%'),
      ]),
    ).toEqual(['Money lasts: Runs out 2058 (age 88) → Through 2065 (Sam 95)', 'Readiness: 72/100']);
  });

  it('words a rail band, a single year alone before the colon', () => {
    const band = (firstYear: number, lastYear: number, share: number | null): PacketRailBand => ({
      firstYear,
      lastYear,
      stated: { cutBelowPortfolio: 812345.6, cutAnnual: 60000, raiseAbovePortfolio: 1250000, raisedAnnual: 78000 },
      cumulativeCutShare: share,
    });
    expect(railLine(band(2031, 2031, null))).toBe(
      '2031: below about $812,346, spending steps down to $5,000/mo. Above about $1,250,000, it steps up to $6,500/mo.',
    );
    expect(railLine(band(2031, 2035, 0.184))).toBe(
      '2031–2035: below about $812,346, spending steps down to $5,000/mo. Above about $1,250,000, it steps up to $6,500/mo. (Reached by 2035 in 18% of simulated histories.)',
    );
  });

  it('takes the rails of a guardrails plan from its projection, in bands of years, and none for a fixed budget', async () => {
    const core = await loadCore({
      wasmBinary: readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url)),
    });
    const plan = buildExamplePlan(core, 'single-retiree', '2026-05-01T00:00:00.000Z');
    expect(meetingPacketRails(core, plan, { currentYear: 2026 }).kind).toBe('none');
    plan.retirement.spendingPolicy = {
      kind: 'guytonKlinger',
      prosperityThreshold: 0.2,
      capitalPreservationThreshold: 0.2,
      adjustmentPct: 0.1,
    };
    const rails = meetingPacketRails(core, plan, { currentYear: 2026 });
    expect(rails.kind).toBe('bands');
    expect(rails.anyCutPathShare).toBeNull();
    // Bands follow each other year on year, each rail pair the right way round.
    for (const [i, b] of rails.bands.entries()) {
      if (i > 0) expect(b.firstYear).toBe(rails.bands[i - 1].lastYear + 1);
      expect(b.stated.cutBelowPortfolio).toBeLessThan(b.stated.raiseAbovePortfolio);
      expect(b.stated.cutAnnual).toBeLessThan(b.stated.raisedAnnual);
      expect(b.cumulativeCutShare).toBeNull();
    }

    // With the page's Monte Carlo run of the same plan, the dollar figures stay the
    // projection's and the shares are the run's: each band's is the share of histories
    // stepped down by its last year.
    const mc = core.call<MonteCarloResult>('runMonteCarloPaths', {
      plan,
      opts: monteCarloOptions(core, plan, { nPaths: 200, currentYear: 2026 }),
    });
    const firings = mc.guardrailFirings;
    expect(firings).toBeDefined();
    const simulated = meetingPacketRails(core, plan, { currentYear: 2026 }, undefined, firings);
    expect(simulated.bands.map((b) => [b.firstYear, b.lastYear, b.stated])).toEqual(
      rails.bands.map((b) => [b.firstYear, b.lastYear, b.stated]),
    );
    expect(simulated.anyCutPathShare).toBe(firings!.anyCutPathShare);
    expect(firings!.anyCutPathShare).toBeGreaterThan(0);
    for (const b of simulated.bands) {
      const at = firings!.yearLabels.indexOf(b.lastYear);
      expect(b.cumulativeCutShare).toBe(at < 0 ? null : firings!.cumulativeCutShareByYear[at]);
    }
    expect(simulated.bands.some((b) => b.cumulativeCutShare !== null)).toBe(true);
  }, 60_000);
});

// The result screens' newer pieces: the Major Events layout, the guardrail year's rail
// strip, the per-person RMD cards read from a traced year, the state exemptions line,
// the meeting pin of a finding, the metric tile and the why-this-number panel.
import { readFileSync } from 'node:fs';
import { renderToStaticMarkup } from 'react-dom/server';
import { MemoryRouter } from 'react-router';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { activateOnKey, MetricTile } from '../../src/components/MetricTile';
import { WhyThisNumber, WhyThisNumberPanel } from '../../src/components/WhyThisNumber';
import { loadCore, type VelCore } from '../../src/core';
import { simulate, tracedYear } from '../../src/core/engine';
import type { StateTaxRules } from '../../src/core/generated/refdata';
import type { MajorEvent, MajorEventCategory } from '../../src/core/health';
import { buildExamplePlan } from '../../src/core/plan';
import type { ModelLimitation } from '../../src/refdata/limitations';
import { railStripLayout } from '../../src/screens/results/charts';
import { wholeDollars } from '../../src/screens/results/format';
import {
  eventHoverText,
  eventsAxis,
  eventsByCategory,
  eventsSizeFactor,
  eventsTicks,
} from '../../src/screens/results/majorEvents';
import { clientNoteHref, findingPinInput } from '../../src/screens/results/planHealth';
import { breakdownBlocks } from '../../src/screens/results/yearBreakdown';
import { stateExemptionItems, stateTaxNotes } from '../../src/screens/spending/taxesModel';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';
const CURRENT_YEAR = 2026;

let core: VelCore;
beforeAll(async () => {
  core = await loadCore({ wasmBinary });
});

const ev = (year: number, category: string, label: string, who?: string): MajorEvent => ({
  year,
  category,
  label,
  ...(who ? { who } : {}),
});

describe('the Major Events layout', () => {
  it('starts at the earliest past event, or at today with no past shown', () => {
    expect(eventsAxis([ev(2030, 'a', 'Retire'), ev(2040, 'a', 'RMDs')], 2026, 2055)).toEqual({
      start: 2026,
      end: 2055,
      span: 29,
      showsPast: false,
    });
    const past = eventsAxis([ev(2019, 'a', 'Bought home'), ev(2030, 'a', 'Retire')], 2026, 2055);
    expect(past).toMatchObject({ start: 2019, span: 36, showsPast: true });
    // A plan whose last year is today still has a span to divide by.
    expect(eventsAxis([], 2026, 2026).span).toBe(1);
  });

  it('ticks every fifth year, with the start and end added when they are not ticks', () => {
    expect(eventsTicks({ start: 2026, end: 2052, span: 26, showsPast: false })).toEqual([
      2026, 2030, 2035, 2040, 2045, 2050, 2052,
    ]);
    expect(eventsTicks({ start: 2025, end: 2040, span: 15, showsPast: false })).toEqual([2025, 2030, 2035, 2040]);
  });

  it('names the person and marks a past event in the hover text', () => {
    expect(eventHoverText(ev(2031, 'retire', 'Retires', 'Ann'), 2026)).toBe('2031: Retires — Ann');
    expect(eventHoverText(ev(2020, 'home', 'Bought home'), 2026)).toBe('2020: Bought home (past)');
  });

  it('lists the categories with events in lane order and scales with the text size', () => {
    const cats: MajorEventCategory[] = [
      { key: 'b', label: 'B', colour: '#000', lane: 1 },
      { key: 'a', label: 'A', colour: '#000', lane: 0 },
      { key: 'c', label: 'C', colour: '#000', lane: 2 },
    ];
    const groups = eventsByCategory([ev(2030, 'b', 'x'), ev(2031, 'a', 'y'), ev(2029, 'b', 'z')], cats);
    expect(groups.map((g) => [g.category.key, g.events.map((e) => e.label)])).toEqual([
      ['a', ['y']],
      ['b', ['x', 'z']],
    ]);
    expect([
      eventsSizeFactor('sm'),
      eventsSizeFactor('xxl'),
      eventsSizeFactor(undefined),
      eventsSizeFactor('huge'),
    ]).toEqual([0.85, 1.6, 1, 1]);
  });

  it("draws the core's events of an example plan in its categories", () => {
    const plan = buildExamplePlan(core, 'age-gap-couple', NOW);
    const events = core.fn('listMajorEvents', { plan });
    const categories = core.fn('majorEventCategories', {});
    expect(events.length).toBeGreaterThan(0);
    const listed = eventsByCategory(events, categories).flatMap((g) => g.events);
    // Every event has a lane: none is lost between the timeline and its list.
    expect(listed).toHaveLength(events.length);
  });
});

describe('the rail strip', () => {
  it('places the portfolio between the rails, or outside them in amber', () => {
    const inside = railStripLayout({ portfolio: 1_000_000, lowerRail: 800_000, upperRail: 1_200_000 })!;
    expect(inside.inside).toBe(true);
    expect(inside.lower).toBeLessThan(inside.portfolio);
    expect(inside.portfolio).toBeLessThan(inside.upper);
    // low = 744,000, high = 1,260,000: the cut rail sits 868 × 56/516 in from 16.
    expect(inside.lower).toBeCloseTo(16 + (868 * 56_000) / 516_000, 6);
    const below = railStripLayout({ portfolio: 700_000, lowerRail: 800_000, upperRail: 1_200_000 })!;
    expect(below.inside).toBe(false);
    expect(below.portfolio).toBeLessThan(below.lower);
    expect(below.labelX).toBe(below.portfolio);
    // The label stays inside the strip when the dot is near its left end.
    const far = railStripLayout({ portfolio: 100_000, lowerRail: 800_000, upperRail: 1_200_000 })!;
    expect(far.portfolio).toBeLessThan(76);
    expect(far.labelX).toBe(76);
  });

  it('draws nothing when there is no range (an empty portfolio with rails at 0)', () => {
    expect(railStripLayout({ portfolio: 0, lowerRail: 0, upperRail: 0 })).toBeNull();
  });
});

describe('the RMD detail', () => {
  it("shows one card per person with the traced year's balance, divisor and amount", () => {
    const plan = buildExamplePlan(core, 'age-gap-couple', NOW);
    const result = simulate(core, plan, { currentYear: CURRENT_YEAR });
    const y = result.yearResults.find((r) => r.rmdFloor > 0)!;
    expect(y).toBeDefined();
    const traced = tracedYear(core, plan, y.year, { currentYear: CURRENT_YEAR })!;
    const detail = traced.trace.rmdDetail ?? [];
    expect(detail.length).toBeGreaterThan(0);
    const blocks = breakdownBlocks('rmd', y, { plan, yearResults: result.yearResults, rmdDetail: detail });
    const cards = blocks.filter((b) => b.card);
    expect(cards).toHaveLength(detail.length);
    detail.forEach((r, i) => {
      const card = cards[i];
      const person = plan.individuals.find((p) => p.id === r.individualId)!;
      expect(card.heading).toBe(person.name?.trim() ? person.name : r.individualId);
      expect(card.text).toBe(`Age ${r.age} in ${y.year}`);
      if (r.divisor == null) {
        expect(card.rows!.map((x) => x.label)).toEqual(['Not yet at RMD start age — no distribution required.']);
      } else {
        expect(card.rows).toEqual([
          { label: 'Prior year-end tax-deferred balance', value: wholeDollars(r.priorYearEndBalance) },
          { label: `IRS divisor (age ${r.age})`, value: r.divisor.toFixed(1) },
          { label: 'RMD amount', value: wholeDollars(r.amount), total: true },
        ]);
      }
    });
    // The cards add up to the year's floor, which the total row shows.
    expect(detail.reduce((s, r) => s + r.amount, 0)).toBeCloseTo(y.rmdFloor, 2);
    expect(blocks.flatMap((b) => b.rows ?? []).find((r) => r.label === 'Total household RMD')?.value).toBe(
      wholeDollars(y.rmdFloor),
    );
  });
});

describe('the state exemptions line', () => {
  const exclusion = (
    tiers: Array<Partial<{ minAge: number; perPersonCap: number; unlimited: boolean; appliesTo: string }>>,
    appliesTo = 'retirement',
  ) =>
    ({
      tiers: tiers.map((t) => ({ minAge: 0, perPersonCap: 0, unlimited: false, ...t })),
      appliesTo,
      source: 's',
      sourceUrl: 'u',
    }) as unknown as StateTaxRules['retirementExclusion'];
  const cases: Array<[string, Partial<StateTaxRules>, string[]]> = [
    ['no relief', {}, []],
    [
      'all three exemptions, in order',
      { retirementExemptions: { pension: true, socialSecurity: true, taxDeferredQualified: true } as never },
      ['Social Security', 'Traditional IRA / 401(k) distributions', 'Pension income'],
    ],
    [
      'the tier with the largest cap',
      {
        retirementExemptions: { socialSecurity: true } as never,
        retirementExclusion: exclusion([
          { minAge: 55, perPersonCap: 20000 },
          { minAge: 65, perPersonCap: 65000 },
        ]),
      },
      ['Social Security', 'up to $65,000 each from age 65 of retirement income'],
    ],
    [
      'an exclusion against any income',
      { retirementExclusion: exclusion([{ minAge: 65, perPersonCap: 12000 }], 'anyIncome') },
      ['up to $12,000 each from age 65 against any income'],
    ],
    [
      'a tier without a cap, never "up to $0"',
      { retirementExclusion: exclusion([{ minAge: 0, perPersonCap: 0, unlimited: true }]) },
      ['no cap from age 0 of retirement income'],
    ],
  ];
  it.each(cases)('%s', (_, rules, items) => {
    expect(stateExemptionItems(rules as StateTaxRules)).toEqual(items);
  });

  it('gathers the notes of the state, its exemptions and its exclusion, in that order', () => {
    expect(
      stateTaxNotes({
        notes: 'State.',
        retirementExemptions: { notes: 'Exemptions.' } as never,
        retirementExclusion: { notes: ' ' } as never,
      }),
    ).toEqual(['State.', 'Exemptions.']);
    expect(stateTaxNotes(undefined)).toEqual([]);
  });
});

describe("a finding's meeting pin and client note", () => {
  it('opens Plan Health on the finding, kept for the adviser, and encodes the address', () => {
    expect(findingPinInput({ code: 'R 12&x', title: 'T', message: 'M' })).toEqual({
      featureId: 'plan-health',
      route: '/plan-health?finding=R%2012%26x',
      title: 'T',
      summary: 'M',
      audience: 'advisor-only',
    });
    expect(clientNoteHref('/clients/Smith & Co', 'G03')).toBe(
      '/agency-outreach?dir=%2Fclients%2FSmith%20%26%20Co&finding=G03',
    );
  });
});

describe('the metric tile', () => {
  it('marks a tip with ⓘ and colours the value', () => {
    const html = renderToStaticMarkup(
      <MetricTile label="Funded Ratio" value="112%" sub="of need" color="#16a34a" tip="Why" />,
    );
    expect(html).toContain('ⓘ');
    expect(html).toContain('color:#16a34a');
    expect(html).toContain('of need');
    expect(renderToStaticMarkup(<MetricTile label="L" value="V" />)).not.toContain('role="button"');
    expect(renderToStaticMarkup(<MetricTile label="L" value="V" onClick={() => {}} />)).toContain('tabindex="0"');
  });

  it('activates on Enter and Space without the default scroll, and ignores other keys', () => {
    for (const key of ['Enter', ' ']) {
      const e = { key, preventDefault: vi.fn() };
      const click = vi.fn();
      activateOnKey(e, click);
      expect([click.mock.calls.length, e.preventDefault.mock.calls.length]).toEqual([1, 1]);
    }
    const e = { key: 'Tab', preventDefault: vi.fn() };
    const click = vi.fn();
    activateOnKey(e, click);
    expect([click.mock.calls.length, e.preventDefault.mock.calls.length]).toEqual([0, 0]);
  });
});

describe('the why-this-number link', () => {
  const entry = (over: Partial<ModelLimitation>): ModelLimitation => ({
    id: 'x',
    kind: 'choice',
    title: 'The title',
    whatTheAppDoes: 'What it does.',
    alternative: '',
    whyThisOne: '',
    whoItAffects: 'Everyone.',
    effect: { direction: 'none', what: 'the tax', magnitude: 'a little', materialWhen: 'income is high' },
    seeItHere: [],
    sourceIds: [],
    addedOn: '2026-08-07',
    supersededOn: null,
    ...over,
  });
  const panel = (e: ModelLimitation) =>
    renderToStaticMarkup(
      <MemoryRouter>
        <WhyThisNumberPanel entry={e} />
      </MemoryRouter>,
    );

  it('shows only kind, title, what the app does and the link for a bare entry', () => {
    const html = panel(entry({}));
    expect(html).toContain('The title');
    expect(html).toContain('What it does.');
    expect(html).toContain('How this app models your plan →');
    expect(html).not.toContain('The alternative:');
    expect(html).not.toContain('Why this one:');
    expect(html).not.toContain('Matters when');
  });

  it('adds the alternative, the reason and when it matters for an entry that moves a number', () => {
    const html = panel(
      entry({
        alternative: 'Another way.',
        whyThisOne: 'Because.',
        effect: { direction: 'either', what: 'the tax', magnitude: 'a little', materialWhen: 'income is high' },
      }),
    );
    expect(html).toContain('Another way.');
    expect(html).toContain('Because.');
    expect(html).toContain('Matters when income is high.');
  });

  it('draws nothing for an id that is not in the register', () => {
    expect(
      renderToStaticMarkup(
        <MemoryRouter>
          <WhyThisNumber id="no-such-entry" />
        </MemoryRouter>,
      ),
    ).toBe('');
  });
});

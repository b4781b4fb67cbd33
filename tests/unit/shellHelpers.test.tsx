// The shell's shared helpers: stopping host subscriptions, the public knowledge
// addresses, the plan's years and dollars, and presentation-only wrappers.
import { readFileSync } from 'node:fs';
import { renderToStaticMarkup } from 'react-dom/server';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import { createBlankPlan } from '../../src/core/plan';
import type { Plan } from '../../src/core/generated/plan';
import { errorLogEntries, resetDiagnostics } from '../../src/app/diagnostics';
import { knowledgeArea, knowledgeUrl } from '../../src/app/knowledge';
import { safeUnlisten, stopWhenRegistered } from '../../src/app/listening';
import { HideWhilePresenting, PresentModeToggle } from '../../src/app/PresentMode';
import { setPresentationStore } from '../../src/app/presentation';
import { currentYear } from '../../src/state/PlanProvider';
import { projectionYearRange, toDisplayDollars, toTodayDollars, yearContext } from '../../src/state/years';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
let core: VelCore;
let plan: Plan;
beforeAll(async () => {
  core = await loadCore({ wasmBinary });
  plan = createBlankPlan(core, 'Years', `${currentYear}-03-01T00:00:00.000Z`);
}, 60_000);

const flush = () => new Promise((ok) => setTimeout(ok, 0));

describe('stopping host subscriptions', () => {
  afterEach(() => resetDiagnostics());

  it('logs an unlisten that throws or rejects instead of letting it escape', async () => {
    resetDiagnostics();
    safeUnlisten(() => {
      throw new Error('window gone');
    }, 'a.unlisten')();
    safeUnlisten(() => Promise.reject(new Error('host closing')), 'b.unlisten')();
    await flush();
    expect(errorLogEntries().map((e) => [e.source, e.message])).toEqual([
      ['a.unlisten', 'window gone'],
      ['b.unlisten', 'host closing'],
    ]);
  });

  it('stops a subscription asked to stop before it registered, once, and logs a failed registration', async () => {
    resetDiagnostics();
    let stops = 0;
    let register!: (u: () => void) => void;
    const stop = stopWhenRegistered(new Promise((ok) => (register = ok)), 'notes.onNotesCommand');
    stop();
    stop();
    register(() => stops++);
    await flush();
    expect(stops).toBe(1);
    stopWhenRegistered(Promise.reject(new Error('no host')), 'notes.onNotesSync');
    await flush();
    expect(errorLogEntries().map((e) => e.source)).toEqual(['notes.onNotesSync']);
  });
});

describe('public knowledge areas', () => {
  it('resolves a file inside the package base, else gives the home with its "/"', () => {
    expect(knowledgeUrl('education-courses', 'catalog.json')).toBe('https://velmoor.app/velmoor/courses/catalog.json');
    expect(knowledgeUrl('education-courses')).toBe('https://velmoor.app/velmoor/courses/');
    expect(knowledgeUrl('methodology')).toBe('https://velmoor.app/methodology/');
    expect(knowledgeArea('reference-data')).toMatchObject({ appRole: 'cache-and-display', privateDataAllowed: false });
    expect(() => knowledgeArea('tax-secrets')).toThrow('Unknown public knowledge area: tax-secrets');
  });
});

describe("the plan's years and dollars", () => {
  it('spans the projection from its first simulated year to the horizon, never backwards', () => {
    const range = projectionYearRange(core, plan);
    expect(range.firstYear).toBe(yearContext(core, plan).originYear);
    expect(range.lastYear).toBe(plan.retirement.startYear + plan.retirement.horizonYears - 1);
    const short = { ...plan, retirement: { ...plan.retirement, startYear: currentYear - 30, horizonYears: 1 } };
    const r = projectionYearRange(core, short);
    expect(r.lastYear).toBe(r.firstYear);
  });

  it("deflates later amounts to today's dollars at the plan's inflation, and never an amount due now", () => {
    const flat: Plan = {
      ...plan,
      retirement: {
        ...plan.retirement,
        startYear: currentYear,
        inflation: { kind: 'constant', ratePerYear: 0.03 },
      },
    };
    const nominal: Plan = { ...flat, settings: { ...flat.settings, displayMode: 'nominal' } };
    const today: Plan = { ...flat, settings: { ...flat.settings, displayMode: 'today' } };
    expect(toDisplayDollars(core, 10_000, currentYear + 5, nominal)).toBe(10_000);
    expect(toDisplayDollars(core, 10_000, currentYear + 5, today)).toBeCloseTo(10_000 / 1.03 ** 5, 8);
    expect(toTodayDollars(core, 10_000, currentYear + 5, nominal)).toBeCloseTo(10_000 / 1.03 ** 5, 8);
    expect(toDisplayDollars(core, 10_000, currentYear, today)).toBe(10_000);
    expect(toDisplayDollars(core, 10_000, currentYear - 3, today)).toBe(10_000);
  });
});

describe('presentation wrappers', () => {
  afterEach(() => setPresentationStore(null));

  it("keeps adviser-only parts off the client's screen and tells the toggle's content the state", () => {
    const draw = () =>
      renderToStaticMarkup(
        <>
          <HideWhilePresenting>adviser notes</HideWhilePresenting>
          <PresentModeToggle>{({ presenting }) => (presenting ? 'End presenting' : 'Present')}</PresentModeToggle>
        </>,
      );
    expect(draw()).toBe('adviser notes' + 'Present');
    setPresentationStore({ read: () => true, write: async () => {} });
    expect(draw()).toBe('End presenting');
  });
});

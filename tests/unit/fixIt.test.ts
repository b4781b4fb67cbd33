// Fix-it walkthroughs as the plan-health screens use them: the location links of the
// findings list, the lesson a walkthrough becomes, and the offer made for it.
import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import { buildFixIt, findingLocationRoute, type Finding, type FixItResult } from '../../src/core/health';
import { buildExamplePlan, type Plan } from '../../src/core/plan';
import { fixItLesson, fixItOffer, fixItPreviewLesson } from '../../src/screens/results/fixIt';
import { healthRows } from '../../src/screens/results/planHealth';

let core: VelCore;
let plan: Plan;
beforeAll(async () => {
  core = await loadCore({ wasmBinary: readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url)) });
  plan = buildExamplePlan(core, 'age-gap-couple', '2026-03-01T00:00:00Z');
});

const finding = (code: string, location?: string, year?: number): Finding => ({
  code,
  severity: 'warning',
  title: `Title of ${code}`,
  message: `Message of ${code}.`,
  location,
  year,
});

describe('finding locations in the Plan Health list', () => {
  it('links each finding through the core table, and Payment Types not at all', () => {
    const rows = healthRows(
      [
        finding('A1', 'retirement.startYear'),
        finding('A2', 'retirement.horizon'),
        finding('A3', 'accounts.card-1'),
        finding('A4', 'whatIf.relocate'),
        finding('A5'),
      ],
      [],
      new Set(),
      (location) => findingLocationRoute(core, location),
    );
    expect(rows.map((r) => [r.code, r.fixHref, r.fixLabel])).toEqual([
      ['A1', '/individuals', 'Individuals → Retirement year'],
      ['A2', '/settings', 'Settings → Retirement'],
      ['A3', undefined, undefined],
      ['A4', '/what-if?tab=relocate', 'What If → Relocate'],
      ['A5', undefined, undefined],
    ]);
  });
});

describe('a walkthrough as a lesson', () => {
  it('turns the IRMAA walkthrough into the ad hoc lesson the runner plays', () => {
    const f = finding('G47_IRMAA_CLIFF_TRIM_OPPORTUNITY', 'rothConversion', 2031);
    const fixIt = buildFixIt(core, { plan, finding: f })!;
    expect(fixIt.kind).toBe('guided');
    const lesson = fixItLesson(f, fixIt);
    expect(lesson).toMatchObject({
      id: 'fixit-G47_IRMAA_CLIFF_TRIM_OPPORTUNITY',
      title: 'Fix It — Title of G47_IRMAA_CLIFF_TRIM_OPPORTUNITY',
      category: 'Fix It',
      description: 'Message of G47_IRMAA_CLIFF_TRIM_OPPORTUNITY.',
      source: 'custom',
    });
    expect(lesson.steps.map((s) => [s.id, s.route, s.targetId, s.completion])).toEqual([
      ['fixit-irmaa-cliff-see', '/medicare-cost?view=timing', 'training-medicare-cost-pairing', 'manual'],
      ['fixit-irmaa-cliff-lever', '/roth-conversion', 'training-roth-conversion-strategy', 'field-filled'],
    ]);
    expect(lesson.steps[1].title).toBe('The lever that would drop you back under');

    const preview = fixItPreviewLesson({ code: f.code, title: 'MAGI is only just inside', when: 'When it is.' }, fixIt);
    expect([preview.id, preview.title, preview.description]).toEqual([
      'fixit-preview-G47_IRMAA_CLIFF_TRIM_OPPORTUNITY',
      'Fix It (preview) — MAGI is only just inside',
      'When it is.',
    ]);
    // Without a year there is nothing to walk through.
    expect(
      buildFixIt(core, { plan, finding: finding('G47_IRMAA_CLIFF_TRIM_OPPORTUNITY', 'rothConversion') }),
    ).toBeNull();
  });

  it('offers a guided walkthrough always, a pointer only without a link, and nothing on a screen not built', () => {
    const step = (route: string) => ({ id: 's', title: 'T', instruction: 'I', route, completion: 'manual' as const });
    const guided = (n: number): FixItResult => ({
      kind: 'guided',
      steps: Array.from({ length: n }, () => step('/taxes')),
    });
    const pointer: FixItResult = { kind: 'pointer', steps: [step('/taxes')] };
    const built = (href: string) => href !== '/accounts';
    expect(fixItOffer(guided(2), true, built)).toBe('Walk me through it — 2 steps, on your real plan →');
    expect(fixItOffer(guided(1), false, built)).toBe('Walk me through it — 1 step, on your real plan →');
    expect(fixItOffer(pointer, true, built)).toBeNull();
    expect(fixItOffer(pointer, false, built)).toBe('→ Show me where, on your real plan');
    expect(fixItOffer({ kind: 'guided', steps: [step('/taxes'), step('/accounts')] }, false, built)).toBeNull();
    expect(fixItOffer(null, false, built)).toBeNull();

    // A pointer from the core carries the finding's own link, so Plan Health shows the link alone.
    const fromCore = buildFixIt(core, { plan, finding: finding('G99_SOMETHING', 'retirement.startYear') })!;
    expect(fromCore.kind).toBe('pointer');
    expect(fromCore.steps[0]).toMatchObject({ route: '/individuals', completion: 'field-filled' });
    expect(fixItOffer(fromCore, true, built)).toBeNull();
  });
});

// The client illustration's and the term-versus-permanent workroom's state: what may be
// printed and why not, with the stack run by the wasm core over an example plan; the
// sheet's decision and next-action lists; the term premium's note and the result cards.
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { loadCore } from '../../src/core';
import type { AnnualAction, ImplementationTask, ScenarioResponse } from '../../src/core/generated/practice';
import type { SavedWhatIf, WhatIfChange } from '../../src/core/generated/plan';
import type { TermPermanentTradeOff } from '../../src/core/workspace';
import { illustrationChart } from '../../src/core/illustration';
import { buildExamplePlan } from '../../src/core/plan';
import { answerWhatIf, runWhatIfStack } from '../../src/core/whatif';
import { firstSimulatedYear } from '../../src/core/engine';
import {
  glanceCards,
  illustrationTitle,
  nextActions,
  planOutcome,
  PRINT_BLOCKED,
  printBlockedReason,
  recordedDecisions,
  selectedPossibility,
  stackOutcome,
  testedSection,
} from '../../src/screens/workspace/illustrationSheet';
import {
  compareBlocked,
  resultCards,
  signedWhole,
  startingFaceAmount,
  termPremium,
  termPremiumNote,
} from '../../src/screens/workspace/termPermanent';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';

const saved = (id: string, name: string, changes: WhatIfChange[], description = ''): SavedWhatIf => ({
  id,
  name,
  description,
  createdAt: NOW,
  changes,
  stamp: { savedAt: NOW, planHash: '', depletionAge: null, terminalBalance: 0, peakNetWorth: 0 },
});

describe('client illustration state through the core', () => {
  it('prints the plan alone, the stack that ran, and never a conflicting stack', async () => {
    const core = await loadCore({ wasmBinary });
    const base = buildExamplePlan(core, 'comprehensive-couple', NOW);
    const plan = {
      ...base,
      whatIfs: [
        saved('w-early', 'Retire early', [{ kind: 'retireYear', person: 'primary', year: 2027 }]),
        saved('w-late', 'Retire late', [{ kind: 'retireYear', person: 'primary', year: 2031 }], 'Two more years'),
        saved('w-ss', 'Claim at 70', [{ kind: 'ssClaimAge', person: 'primary', age: 70 }]),
      ],
    };
    const call = { plan, options: { originYear: firstSimulatedYear(core, plan, 2026), currentYear: 2026 } };
    const money = (o: { moneyLasts: { year: number } }) => `through ${o.moneyLasts.year}`;

    // Nothing selected: the plan alone prints, its glance cards carry no scenario line.
    const none = runWhatIfStack(core, call, []);
    const alone = planOutcome(answerWhatIf(core, call, []));
    expect(alone).not.toBeNull();
    expect(printBlockedReason(none, alone)).toBeNull();
    expect(selectedPossibility(none)).toBe('No scenario selected');
    expect(glanceCards(alone!, stackOutcome(none), money).map((c) => c.withScenarios)).toEqual([
      null,
      null,
      null,
      null,
    ]);

    // Two retirement years for one person: withheld, nothing of the scenario shown.
    const clash = runWhatIfStack(core, call, ['w-early', 'w-late']);
    expect(clash.status).toBe('conflict');
    expect(printBlockedReason(clash, alone)).toBe(PRINT_BLOCKED.conflict);
    expect(stackOutcome(clash)).toBeNull();
    expect(selectedPossibility(clash)).toBe('Not calculated — choices conflict');
    const withheld = testedSection(clash);
    expect(withheld.heading).toBe('Questions selected');
    expect(withheld.note).toBe('Selected, not calculated together.');
    expect(withheld.items.map((i) => i.text)).toEqual([
      '1 plan change; calculation withheld until conflicts are resolved.',
      'Two more years',
    ]);

    // A stack that runs: the plan's own figures beside the scenarios', the chart on one scale.
    const ran = runWhatIfStack(core, call, ['w-late', 'w-ss']);
    expect(ran.status).toBe('ok');
    const scenario = stackOutcome(ran)!;
    expect(printBlockedReason(ran, alone)).toBeNull();
    expect(selectedPossibility(ran)).toBe('Retire late + Claim at 70');
    expect(testedSection(ran).items[1].text).toBe('1 plan change tested together.');
    const cards = glanceCards(alone!, scenario, money);
    expect(cards[0].withScenarios).toBe(`through ${scenario.moneyLasts.year} with scenarios`);
    expect(cards[1].withScenarios).toMatch(/^(\+\$|-\$|\$0)[\d.]*[KM]? change$/);
    const chart = illustrationChart(core, alone!.netWorthByYear, scenario.netWorthByYear);
    const top = Math.max(
      ...alone!.netWorthByYear.map((p) => p.netWorth),
      ...scenario.netWorthByYear.map((p) => p.netWorth),
    );
    expect(chart.maximum).toBeGreaterThanOrEqual(top);
    expect(chart.maximum).toBeLessThan(top * 10);
    expect(chart.current).toHaveLength(alone!.netWorthByYear.length);
    expect(chart.scenario).toHaveLength(scenario.netWorthByYear.length);

    // A plan that cannot be calculated prints nothing.
    expect(printBlockedReason(none, planOutcome({ ok: false, error: 'simulate failed' }))).toBe(PRINT_BLOCKED.plan);
  });
});

describe('client illustration lists', () => {
  it('names the sheet from the client, the plan or the people', () => {
    expect(illustrationTitle('Brennan, Ruth', 'Plan A', ['Ruth'])).toBe('Brennan, Ruth');
    expect(illustrationTitle('', 'Plan A', ['Ruth'])).toBe('Plan A');
    expect(illustrationTitle('', ' ', ['Ann', '', 'Bo'])).toBe('Ann & Bo');
    expect(illustrationTitle('', '', [])).toBe('Client plan');
  });

  it('records the latest response of each saved what-if, in the plan order', () => {
    const response = (
      id: string,
      whatIfId: string,
      disposition: ScenarioResponse['disposition'],
      at: string,
      note = '',
    ) =>
      ({
        id,
        whatIfId,
        scenarioName: 'stored name',
        note,
        disposition,
        createdAt: at,
        createdBy: null,
      }) as ScenarioResponse;
    const rows = recordedDecisions(
      [
        { id: 'a', name: 'Retire late' },
        { id: 'b', name: 'Claim at 70' },
        { id: 'c', name: 'Never discussed' },
      ],
      [
        response('r1', 'b', 'consider', '2026-01-01T00:00:00Z'),
        response('r2', 'a', 'adopt', '2026-02-01T00:00:00Z'),
        response('r3', 'b', 'keep-plan', '2026-03-01T00:00:00Z', 'Wait for the pension quote'),
        response('r4', 'gone', 'adopt', '2026-03-01T00:00:00Z'),
      ],
    );
    expect(rows.map((r) => [r.name, r.text])).toEqual([
      ['Retire late', 'adopt'],
      ['Claim at 70', 'keep plan · Wait for the pension quote'],
    ]);
  });

  it('fills next actions with this year’s actions by due date, then tasks up to six', () => {
    const action = (id: string, dueDate: string | null, status: AnnualAction['status'] = 'open', year = 2026) =>
      ({ id, year, label: `Action ${id}`, dueDate, status, note: '', updatedAt: NOW }) as AnnualAction;
    const task = (id: string): ImplementationTask => ({
      id,
      title: `Task ${id}`,
      sourceWhatIfId: 'w',
      sourceScenarioName: 'W',
      status: 'not-started',
      createdAt: NOW,
      completedAt: null,
    });
    const tasks = ['t1', 't2', 't3', 't4'].map(task);
    const cases: [AnnualAction[], string[]][] = [
      // Undated last, deferred and other years left out; three actions leave room for three tasks.
      [
        [
          action('u', null),
          action('late', '2026-09-01'),
          action('d', '2026-01-01', 'deferred'),
          action('soon', '2026-03-01'),
          action('old', '2026-02-01', 'open', 2025),
        ],
        ['Action soon', 'Action late', 'Action u', 'Task t1', 'Task t2', 'Task t3'],
      ],
      // Six actions this year: four shown, no room for tasks.
      [
        ['1', '2', '3', '4', '5', '6'].map((n) => action(n, `2026-0${n}-01`)),
        ['Action 1', 'Action 2', 'Action 3', 'Action 4', 'Task t1', 'Task t2'],
      ],
      [[], ['Task t1', 'Task t2', 'Task t3', 'Task t4']],
    ];
    for (const [actions, labels] of cases)
      expect(nextActions(actions, tasks, 2026).map((r) => r.label)).toEqual(labels);
    expect(nextActions([action('x', '2026-05-01', 'ready')], [], 2026)[0].text).toBe('Due 2026-05-01 · ready');
    expect(nextActions([], [task('t')], 2026)[0].text).toBe('not started');
  });
});

describe('term against permanent workroom', () => {
  it('words the term premium and gates the comparison', () => {
    expect(termPremiumNote(termPremium(1800, 50, 90))).toBe(
      'Entered — the comparison will be quote-based on this side.',
    );
    const estimated = termPremium(null, 50, 101.37);
    expect(estimated).toEqual({ kind: 'estimated', annual: 1216 });
    expect(termPremiumNote(estimated)).toBe(
      'Estimated $1,216/yr — illustrative, not a quote. Type over it with the real one.',
    );
    expect(termPremiumNote(termPremium(null, 72, null))).toBe(
      'No published rate for age 72. Enter the quoted premium.',
    );
    expect(termPremiumNote(termPremium(null, null, null))).toBe(
      'No estimate — person not on the plan. Enter the quoted premium.',
    );
    // With no estimate and nothing entered the comparison cannot run.
    expect(compareBlocked(500000, 0, 9000)).toBe(
      'Needs a face amount, a term premium and a permanent premium before it can run.',
    );
    expect(compareBlocked(500000, 1216, 9000)).toBeNull();
    expect(signedWhole(1234.4)).toBe('+$1,234');
    expect(signedWhole(-56.6)).toBe('\u2212$57');
  });

  it('starts at the first person’s largest in-force term cover', () => {
    const policy = (insured: 'primary' | 'spouse', faceAmount: number, inForce = true) =>
      ({
        id: `t${faceAmount}`,
        description: '',
        insured,
        faceAmount,
        coverageEndYear: null,
        annualPremium: 0,
        chargePremiumToBudget: false,
        owner: 'joint',
        inForce,
      }) as const;
    const plan = (termLife: ReturnType<typeof policy>[]) =>
      ({ termLife }) as unknown as Parameters<typeof startingFaceAmount>[0];
    expect(
      startingFaceAmount(
        plan([
          policy('primary', 250000),
          policy('primary', 400000),
          policy('spouse', 900000),
          policy('primary', 950000, false),
        ]),
      ),
    ).toBe(400000);
    expect(startingFaceAmount(plan([policy('spouse', 300000)]))).toBe(500000);
  });

  it('reads the cards from the trade-off', () => {
    const base: TermPermanentTradeOff = {
      termEndYear: 2045,
      termEndAge: 80,
      termLeadsThroughTerm: true,
      selfInsuredAge: null,
      advantageFromAge: 81,
      advantageToAge: 90,
      advantageOpenEnded: true,
      peak: { age: 84, amount: 120000 },
      payoutRows: [],
      lastAge: 90,
      termPremiumsTotal: 20000,
      permanentPremiumsTotal: 360000,
    };
    const figures = (t: TermPermanentTradeOff) => resultCards(t, 500000).map((c) => `${c.figure} | ${c.heading}`);
    expect(figures(base)).toEqual([
      'To age 80 | Term is ahead',
      'From age 81 | Permanent is ahead',
      'Not by age 90 | Self-insurance not reached',
    ]);
    expect(resultCards(base, 500000)[2].body).toContain('never grows past $500,000');
    expect(figures({ ...base, advantageToAge: 86, advantageOpenEnded: false, selfInsuredAge: 87 }).slice(1)).toEqual([
      'Ages 81–86 | Permanent is ahead',
      'From age 87 | Term is ahead again',
    ]);
    expect(figures({ ...base, advantageFromAge: null, advantageToAge: null, peak: null })[1]).toBe(
      'Never | Permanent is never ahead',
    );
    // Permanent ahead inside the term: the quotes are suspect.
    const odd = resultCards({ ...base, termLeadsThroughTerm: false, advantageFromAge: 60 }, 500000);
    expect(odd[0].heading).toBe('Permanent is ahead');
    expect(odd[1].body).toContain('before the term even expires');
  });
});

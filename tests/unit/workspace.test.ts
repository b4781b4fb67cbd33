// The client workspace's facade through the wasm core: names filed and split back, an
// old draft resumed, the meeting's running order and carried pins as the meeting reader
// would use them, and the combination search run by the background search client (here
// on the page, as it runs where no worker can be made).
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { loadCore } from '../../src/core';
import { firstSimulatedYear } from '../../src/core/engine';
import { buildExamplePlan } from '../../src/core/plan';
import type { MeetingPin, PinAudience } from '../../src/core/generated/practice';
import * as workspace from '../../src/core/workspace';
import { ProgressCallClient } from '../../src/workers/progressCall';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';

describe('client workspace through the core', () => {
  it('files names, resumes drafts, orders the meeting and searches combinations', async () => {
    const core = await loadCore({ wasmBinary });

    const name = workspace.householdName(core, { primaryFirst: 'Ann', primaryLast: 'Lee', secondFirst: 'Bo' });
    expect(name).toBe('Lee, Ann and Bo');
    expect(workspace.splitHouseholdName(core, 'Lee, Ann and Chan, Bo')).toEqual({
      primaryFirst: 'Ann',
      primaryLast: 'Lee',
      secondFirst: 'Bo',
      secondLast: 'Chan',
    });
    expect(workspace.parseIntakeDraft(core, { savedAt: NOW, answers: { annualIncome: 120000 } })).toEqual({
      savedAt: NOW,
      answers: { incomes: [{ id: 'legacy-annualIncome', kind: 'wages', monthly: 10000, owner: 'primary' }] },
    });

    const pin = (id: string, audience: PinAudience): MeetingPin => ({
      id,
      featureId: 'roth',
      route: '/roth',
      title: `Pin ${id}`,
      summary: 's',
      audience,
      createdAt: NOW,
      createdBy: null,
    });
    const record = {
      runningOrder: ['p2', 'gone', 'a1'],
      covered: ['p1'],
      agenda: [{ id: 'a1', text: 'Taxes', done: false, createdAt: NOW, createdBy: null }],
      pins: [pin('p1', 'client-facing'), pin('p2', 'advisor-only')],
    };
    const items = { agenda: record.agenda, pins: record.pins, extraIds: ['scenario:w1'] };
    expect(workspace.meetingRunningOrder(core, record, items)).toEqual(['p2', 'a1', 'p1', 'scenario:w1']);
    expect(workspace.coveredMeetingItems(core, record, items)).toEqual(['p1']);
    const carried = workspace.carryOverUnreachedPins(core, record.agenda, record.pins, record.covered, NOW);
    expect(carried.map((a) => a.text)).toEqual(['Taxes', 'Not reached last time: Pin p2']);
    expect(workspace.carryOverUnreachedPins(core, carried, record.pins, record.covered, NOW)).toEqual(carried);

    const plan = buildExamplePlan(core, 'single-retiree', NOW);
    const years = { originYear: firstSimulatedYear(core, plan, 2026), currentYear: 2026 };
    plan.whatIfs = [1, 2, 3].map((n) => ({
      id: `w${n}`,
      name: `Gift ${n}`,
      description: '',
      createdAt: NOW,
      changes: [{ kind: 'oneTimeExpense', year: 2030 + n, amount: 1000 * n, label: 'Gift' }],
      stamp: { savedAt: NOW, planHash: '', depletionAge: null, terminalBalance: 0, peakNetWorth: 0 },
    })) as never;
    const client = new ProgressCallClient({
      createWorker: () => {
        throw new Error('no workers here');
      },
      pageCore: async () => core,
    });
    const progress: number[] = [];
    const run = await client.runCall(workspace.combinationSearchCall(plan, 'legacy', years), (p) =>
      progress.push(p.done),
    );
    expect(run.error).toBeUndefined();
    const search = run.result!;
    expect(search.visited).toBe(7);
    expect(search.evaluated).toBe(7);
    expect(search.truncated).toBe(false);
    expect(search.representedIds).toEqual(['w1', 'w2', 'w3']);
    expect(search.rows).toHaveLength(5);
    expect(search.rows[0].names).toEqual(['Gift 1']);
    expect(progress.at(-1)).toBe(7);
  }, 60_000);
});

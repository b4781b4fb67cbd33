import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../core';
import { parseNumberInput } from '../../core/engine';
import type { CashAccount, Investment } from '../../core/plan';
import { applyMatches, matchLine, readPastedLine, saveTyped, targetsOf, type ParseNumber } from './quickEntry';

const wasmBinary = readFileSync(new URL('../../core/wasm/velcore.wasm', import.meta.url));

let parse: ParseNumber;
let core: VelCore;
beforeAll(async () => {
  core = await loadCore({ wasmBinary });
  parse = (t) => parseNumberInput(core, t);
}, 60_000);

const inv = (id: string, description: string, balance = 1000): Investment =>
  ({ id, description, balance, bucket: 'taxable', balanceHistory: [] }) as unknown as Investment;
const cash = (id: string, description: string, balance = 50): CashAccount => ({ id, description, balance });

describe('reading a pasted line', () => {
  it.each([
    ['Roth 401(k)\t85,000', 'Roth 401(k)', 85000, null],
    ['403 (b) | $12,500.50', '403 (b)', 12500.5, null],
    ['Brokerage 12,000 15,000', 'Brokerage 12,000 15,000', null, 'several-amounts'],
    ['Brokerage 1,2345', 'Brokerage', null, 'unreadable-amount'],
    ['$4,000', '', 4000, 'no-label'],
    ['Savings account', 'Savings account', null, 'no-amount'],
    ['529 plan 7,000', '529 plan', 7000, null],
  ] as const)('%s', (line, label, amount, problem) => {
    expect(readPastedLine(line, parse)).toMatchObject({ label, amount, problem });
  });

  it('skips blank lines', () => {
    expect(readPastedLine('   ', parse)).toBeNull();
  });
});

describe('matching lines to accounts', () => {
  const targets = targetsOf(
    [cash('c1', 'Checking')],
    [inv('a', 'Joint IRA'), inv('b', 'Rollover IRA'), inv('d', 'Brokerage')],
  );
  const line = (text: string) => readPastedLine(text, parse)!;

  it('prefers an exact name, and calls a name that fits two accounts ambiguous', () => {
    const exact = targetsOf([], [inv('x', 'IRA'), inv('y', 'Joint IRA')]);
    expect(matchLine(line('IRA 5'), exact)).toMatchObject({ kind: 'matched', target: { id: 'x' } });
    expect(matchLine(line('IRA 5'), targets)).toMatchObject({ kind: 'ambiguous' });
    expect(matchLine(line('brokerage: 10'), targets)).toMatchObject({ kind: 'matched', target: { id: 'd' } });
    expect(matchLine(line('Annuity 10'), targets)).toEqual({ kind: 'unmatched' });
  });

  it('applies cash without history, investments with a snapshot, the later line winning', () => {
    const ms = [line('Checking 75'), line('Brokerage 10'), line('Brokerage 20'), line('IRA 1')].map((l) =>
      matchLine(l, targets),
    );
    const r = applyMatches(core, [cash('c1', 'Checking')], [inv('d', 'Brokerage')], ms, '2026-05-01');
    expect(r.changed).toBe(2);
    expect(r.cash[0]).toEqual(cash('c1', 'Checking', 75));
    expect(r.investments[0].balance).toBe(20);
    expect(r.investments[0].balanceHistory).toEqual([
      { date: '2026-05-01', balance: 20, contributionSincePrior: 0, withdrawalSincePrior: 0 },
    ]);
  });
});

describe('saving the table', () => {
  it('records changed rows only, replacing a snapshot of the same date', () => {
    const a = {
      ...inv('a', 'A', 100),
      balanceHistory: [{ date: '2026-05-01', balance: 100, contributionSincePrior: 0, withdrawalSincePrior: 0 }],
    };
    const b = inv('b', 'B', 200);
    const r = saveTyped(core, [a, b], { a: 150, b: 200 }, '2026-05-01');
    expect(r.changed).toBe(1);
    expect(r.investments[1]).toBe(b);
    expect(r.investments[0].balanceHistory).toEqual([
      { date: '2026-05-01', balance: 150, contributionSincePrior: 0, withdrawalSincePrior: 0 },
    ]);
  });
});

// The limitations register as the page reads it: the addresses and sources it points
// to exist, and the readers skip what they must. (The schema, ids, engine steps and
// finding codes are checked by the core's tests.)
import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from '../../src/core';
import { ROUTE_TABLE } from '../../src/app/routeTable';
import {
  currentLimitation,
  limitationEffectLine,
  limitationGroups,
  limitationLinkText,
  MODEL_LIMITATIONS,
  type ModelLimitation,
} from '../../src/refdata/limitations';
import { loadSources, sourceById } from '../../src/refdata/sources';

beforeAll(async () => {
  loadSources(
    await loadCore({ wasmBinary: readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url)) }),
  );
});

const entry = (over: Partial<ModelLimitation>): ModelLimitation => ({
  id: 'x',
  kind: 'choice',
  title: 'T',
  whatTheAppDoes: 'W',
  alternative: 'A',
  whyThisOne: '',
  whoItAffects: 'Everyone.',
  effect: { direction: 'either', what: 'the tax', magnitude: 'a little', materialWhen: 'income is high' },
  seeItHere: [],
  sourceIds: [],
  addedOn: '2026-08-07',
  supersededOn: null,
  ...over,
});

describe('limitations register', () => {
  it('links only to routes of the application and cites only registered sources', () => {
    const paths = new Set(ROUTE_TABLE.map((r) => r.path));
    const problems: string[] = [];
    for (const e of MODEL_LIMITATIONS) {
      for (const link of e.seeItHere)
        if (link.kind === 'screen' && !paths.has(link.route.split('?')[0])) problems.push(`${e.id}: ${link.route}`);
      for (const id of e.sourceIds) if (!sourceById(id)) problems.push(`${e.id}: source ${id}`);
    }
    expect(problems).toEqual([]);
  });

  it('cites FICA for payroll tax and the personal-needs section for the allowance', () => {
    expect(currentLimitation('payroll-tax-not-in-total')?.sourceIds).toEqual(['irc-section-3101']);
    expect(currentLimitation('additional-medicare-tax-not-indexed')?.sourceIds).toEqual(['irc-section-3101']);
    expect(currentLimitation('medicaid-personal-needs-allowance')?.sourceIds).toEqual([
      'ssa-act-1902q-personal-needs-allowance',
    ]);
  });

  it('gives no disclosure for an unknown or a superseded id', () => {
    expect(currentLimitation('no-such-entry')).toBeUndefined();
    expect(currentLimitation('ss-family-maximum')).toBeUndefined();
    expect(MODEL_LIMITATIONS.find((e) => e.id === 'ss-family-maximum')?.supersededOn).not.toBeNull();
    expect(currentLimitation('shared-living-factor')?.kind).toBe('convention');
  });

  it('groups current entries by kind, missing rules first and law last, skipping emptied kinds', () => {
    const groups = limitationGroups();
    expect(groups.map((g) => g.kind)).toEqual(['not-modeled', 'simplification', 'choice', 'convention', 'statutory']);
    expect(groups.flatMap((g) => g.entries).every((e) => e.supersededOn === null)).toBe(true);
    const fixture = [
      entry({ id: 'a', kind: 'statutory' }),
      entry({ id: 'b', kind: 'not-modeled', supersededOn: '2026-09-01' }),
      entry({ id: 'c', kind: 'choice' }),
    ];
    expect(limitationGroups(fixture).map((g) => [g.kind, g.entries.map((e) => e.id)])).toEqual([
      ['choice', ['c']],
      ['statutory', ['a']],
    ]);
  });

  it('writes the effect line by direction, and none for an entry that moves no number', () => {
    expect(limitationEffectLine(entry({}))).toBe(
      'Can go either way for the tax — a little. Matters when income is high.',
    );
    const under = entry({ effect: { direction: 'understates', what: 'tax', magnitude: 'm', materialWhen: 'w' } });
    expect(limitationEffectLine(under)).toBe('Understates tax — m. Matters when w.');
    expect(limitationEffectLine(currentLimitation('tickler-cadence')!)).toBeNull();
  });

  it('names engine-step and finding links in words', () => {
    expect(limitationLinkText({ kind: 'engine-step', step: 9, label: 'Taxes' })).toBe('Engine Viewer, step 9 — Taxes');
    expect(limitationLinkText({ kind: 'finding', code: 'R37_ACCOUNT_BALANCES_STALE', label: 'x' })).toBe(
      'Plan Health finding R37_ACCOUNT_BALANCES_STALE',
    );
  });
});

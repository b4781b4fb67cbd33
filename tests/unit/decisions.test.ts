import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { loadCore } from '../../src/core';
import { buildExamplePlan } from '../../src/core/plan';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const nativeDriver =
  process.env.VEL_NATIVE_DRIVER ?? new URL('../../build/native/core/velcore', import.meta.url).pathname;
const haveNative = existsSync(nativeDriver);
const NOW = '2026-05-01T09:30:00.000Z';
const CURRENT_YEAR = 2026;

// The driver's indented text without the whitespace between tokens.
function compactJson(text: string): string {
  let out = '';
  let inString = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (inString) {
      out += c;
      if (c === '\\') out += text[++i];
      else if (c === '"') inString = false;
    } else if (c === '"') {
      inString = true;
      out += c;
    } else if (c !== ' ' && c !== '\n' && c !== '\r' && c !== '\t') {
      out += c;
    }
  }
  return out;
}

describe('decision searches across builds', () => {
  // Both sides write with the core's own writer, so equal texts mean equal doubles.
  it.skipIf(!haveNative)(
    'gives the same rows natively and in wasm',
    async () => {
      const core = await loadCore({ wasmBinary });
      const plan = buildExamplePlan(core, 'claim-and-convert-couple', NOW);
      const a = { streamId: 'ss1', pia: 3000, fra: 67, birthYear: 1962 };
      const b = { streamId: 'ss2', pia: 2600, fra: 67, birthYear: 1963 };
      const comprehensive = buildExamplePlan(core, 'comprehensive-couple', NOW);
      const preTaxPolicy = {
        ...comprehensive,
        policies: comprehensive.policies.map((p) => ({ ...p, moneyType: 'pre-tax' as const })),
      };
      const calls: [string, Record<string, unknown>][] = [
        ['runRothOptimizer', { plan, currentYear: CURRENT_YEAR, window: { startYear: 2027, stopYear: 2034 } }],
        ['runWithdrawalOrderOptimizer', { plan, currentYear: CURRENT_YEAR }],
        ['scanRetirementYears', { plan, currentYear: CURRENT_YEAR, fromYear: 2027, toYear: 2031 }],
        ['claimGridRows', { plan, currentYear: CURRENT_YEAR, a, b, fromRow: 48, toRow: 49 }],
        [
          'claimCoordinateAscent',
          { plan, currentYear: CURRENT_YEAR, a, b, from: { ageA: 67, ageB: 67 }, maxPasses: 1 },
        ],
        // The pair the ranking's ascent finds keeps the figures of the ascent's own projection.
        ['rankHouseholdClaimPairs', { plan, currentYear: CURRENT_YEAR }],
        [
          'solveContingencyCurve',
          { plan, currentYear: CURRENT_YEAR, opts: { insured: 'primary', targetBasis: 'currentBudget' } },
        ],
        ['survivorTaxDeltas', { plan, currentYear: CURRENT_YEAR, individualId: 'spouse' }],
        [
          'compareGuaranteedIncomePurchase',
          {
            plan,
            currentYear: CURRENT_YEAR,
            purchase: {
              premium: 200000,
              fundingAccountId: 'brk1',
              monthlyIncome: 1100,
              startYear: 2027,
              ownedBy: 'primary',
              survivorPercent: 0.5,
              periodCertainYears: 10,
              taxQualification: 'nonqualified',
            },
          },
        ],
      ];
      calls.push([
        'searchClaimAndConversion',
        {
          plan,
          currentYear: CURRENT_YEAR,
          rothCandidates: [{ kind: 'none' }, { kind: 'fillBracket', targetRate: 0.22 }],
          withdrawalFinalists: 1,
        },
      ]);
      calls.push(['searchStrategies', { plan, currentYear: CURRENT_YEAR, additionalYear: 2029 }]);
      calls.push([
        'solveAdaptiveStandard',
        {
          plan,
          currentYear: CURRENT_YEAR,
          opts: { sharedLivingFactor: 1.6, leverMaxCutPct: 0.2, nPaths: 5, stdDev: 0.12 },
        },
      ]);
      calls.push([
        'compareSurrender',
        {
          plan: preTaxPolicy,
          currentYear: CURRENT_YEAR,
          opts: { policyId: 'pol1', destinationAccountId: 'brk1', assumedSurrenderChargePct: 0.05 },
        },
      ]);
      const okPrefix = '{"ok":true,"value":';
      for (const [name, args] of calls) {
        const argsText = JSON.stringify(args);
        const envelope = core.callText(name, argsText);
        expect(envelope.startsWith(okPrefix), `${name}: ${envelope.slice(0, 300)}`).toBe(true);
        const wasmText = envelope.slice(okPrefix.length, -1);
        const nativeText = compactJson(
          execFileSync(nativeDriver, [name], { input: argsText, maxBuffer: 64 * 1024 * 1024 }).toString(),
        );
        expect(nativeText === wasmText, `${name}: native and wasm rows differ`).toBe(true);
      }
    },
    300_000,
  );

  it('refuses a search without the current year', async () => {
    const core = await loadCore({ wasmBinary });
    const plan = buildExamplePlan(core, 'claim-and-convert-couple', NOW);
    const envelope = JSON.parse(core.callText('runWithdrawalOrderOptimizer', JSON.stringify({ plan })));
    expect(envelope).toEqual({ ok: false, error: 'The value of currentYear is missing.' });
  });
});

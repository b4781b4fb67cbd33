// The annual tax computation through the wasm boundary, to compare with
// bench_tax_annual's AnnualTaxThroughTheBoundary (both parse the same tables per call).
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { dirname, join } from 'node:path';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

export async function run(core) {
  const federal = JSON.parse(readFileSync(join(root, 'core/refdata/data/federal.json'), 'utf8'));
  const flat = { standardDeduction: 16000, brackets: [{ rate: 0.045, min: 0, max: null }] };
  const states = {
    year: 2026,
    states: {
      XX: {
        name: 'Example', hasIncomeTax: true,
        single: flat, marriedFilingJointly: flat, headOfHousehold: flat, marriedFilingSeparately: flat,
        retirementExemptions: { socialSecurity: true },
        retirementExclusion: { tiers: [{ minAge: 65, perPersonCap: 24000 }], appliesTo: 'retirement' },
      },
    },
  };
  const args = JSON.stringify({
    year: 2026,
    taxes: { filingStatus: 'MarriedFilingJointly', state: 'XX' },
    federal,
    states,
    taken: { 'traditional-ira': 45000, taxable: 20000 },
    income: { totalOrdinaryTaxable: 32000, totalSocialSecurityGross: 52000, byCategory: { pension: 32000 } },
    numAge65Plus: 2,
    taxpayerAges: [72, 68],
    taxpayerIds: ['primary', 'spouse'],
    accounts: [
      { id: 't', bucket: 'taxable', balance: 300000, costBasis: 150000 },
      { id: 'i', bucket: 'traditional-ira', balance: 600000 },
    ],
    taxableBalancePreDraw: 300000,
  });
  const first = JSON.parse(core.callText('computeTaxesForYear', args));
  if (!first.ok) throw new Error(first.error);
  const rounds = 2000;
  const start = performance.now();
  for (let i = 0; i < rounds; i++) core.callText('computeTaxesForYear', args);
  const us = ((performance.now() - start) / rounds) * 1000;
  console.log(`wasm computeTaxesForYear (tables parsed per call): ${us.toFixed(1)} µs per call, total tax ${first.value.tax.total.toFixed(2)}`);
}

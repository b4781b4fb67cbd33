// The monthly household claim grid (97 × 97 cells) through the wasm boundary,
// to compare with bench_ssa_grid.
const person = (birthYear, pia) => ({ birthYear, pia, fra: 67 });
const weights = { pBothAlive: 0.35, pADiesFirst: 0.4, pBDiesFirst: 0.25, conditionalDeathAgeA: 84.5, conditionalDeathAgeB: 88.2 };

export async function run(core) {
  for (const objective of ['bothAlive', 'survivorWeighted']) {
    const args = JSON.stringify({
      a: person(1961, 2450), b: person(1963, 1100), cola: 0.025, endAge: 95,
      options: { objective, granularity: 'month', survivorWeights: weights },
    });
    core.callText('buildHouseholdClaimGrid', args); // warm-up
    const rounds = 20;
    const start = performance.now();
    for (let i = 0; i < rounds; i++) core.callText('buildHouseholdClaimGrid', args);
    const ms = (performance.now() - start) / rounds;
    console.log(`wasm buildHouseholdClaimGrid (monthly, ${objective}): ${ms.toFixed(2)} ms per call`);
  }
}

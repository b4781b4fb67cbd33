// A generated practice folder for the book benches, written fresh each time (never
// committed): N client folders, each with its client record and P plan files built
// from the example plans (taken in turn, each household's balances and budget scaled a
// little so no two plans are alike), as the application writes them.
//   node bench/practice/fixture.mjs FOLDER [clients] [plans per client]
import { mkdirSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { loadNodeCore } from '../../tests/e2e/node-core.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';
const SURNAMES = ['Abbott', 'Baker', 'Chen', 'Diaz', 'Evans', 'Fischer', 'Garcia', 'Hughes', 'Ito', 'Jensen'];

// The wasm core in Node (kept under this name for the practice benches).
export const loadBenchCore = loadNodeCore;

function exampleIds() {
  return readdirSync(join(root, 'core/plan/examples'))
    .filter((f) => f.endsWith('.json') && f !== 'catalogue.json')
    .map((f) => f.replace(/\.json$/, ''))
    .sort();
}

/** Writes the folder (emptied first); answers the number of plan files written. */
export async function writePracticeFixture(folder, clients, plansPerClient, core = null) {
  core ??= await loadBenchCore();
  const examples = exampleIds().map((id) => core.call('buildExamplePlan', { id, now: NOW }).plan);
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(folder, { recursive: true });
  let written = 0;
  for (let c = 0; c < clients; c++) {
    const surname = `${SURNAMES[c % SURNAMES.length]} ${String(c + 1).padStart(3, '0')}`;
    const dir = join(folder, surname);
    mkdirSync(dir);
    writeFileSync(
      join(dir, 'client.json'),
      JSON.stringify({
        version: 1,
        id: `velc_bench${String(c + 1).padStart(4, '0')}`,
        displayName: `${surname} household`,
      }),
    );
    for (let p = 0; p < plansPerClient; p++) {
      const base = examples[(c * plansPerClient + p) % examples.length];
      const scale = 0.8 + ((c * 7 + p * 3) % 9) * 0.05;
      const plan = {
        ...base,
        meta: { ...base.meta, planName: `${surname} ${p === 0 ? 'plan' : `option ${p}`}` },
        investments: base.investments.map((i) => ({ ...i, balance: Math.round(i.balance * scale) })),
        budget: base.budget.map((b) => ({ ...b, amount: Math.round(b.amount * (2 - scale) * 100) / 100 })),
      };
      const { text } = core.call('planFileText', { plan, exportedAt: NOW, refDataFingerprint: null, stamp: true });
      writeFileSync(join(dir, p === 0 ? 'plan.velplan.json' : `option-${p}.velplan.json`), text);
      written++;
    }
  }
  return written;
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  const [folder, clients = '500', plans = '2'] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node bench/practice/fixture.mjs FOLDER [clients] [plans per client]');
    process.exit(2);
  }
  const n = await writePracticeFixture(folder, Number(clients), Number(plans));
  console.log(`${Number(clients)} clients, ${n} plans in ${folder}`);
}

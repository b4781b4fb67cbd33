// The exhaustive claim grid of the 40-year couple through the wasm boundary, as one
// grid worker runs it: one row (97 full projections) timed for the cost of a cell, then
// the whole grid (97 rows) on this one thread. Set beside ClaimGridRowCouple40Years and
// ClaimGridFullCouple40Years of bench_decision_searches for the wasm/native ratio.
import { readFileSync } from 'node:fs';

const CURRENT_YEAR = 2026;
const ROW_CELLS = 97;

// The couple's Social Security records (bench/plans/couple-40-years.json).
const sam = { streamId: 'ss1', pia: 2900, fra: 67, birthYear: 1962 };
const kim = { streamId: 'ss2', pia: 1800, fra: 67, birthYear: 1964 };

export async function run(core) {
  const plan = JSON.parse(readFileSync(new URL('../plans/couple-40-years.json', import.meta.url), 'utf8'));
  const rows = (fromRow, toRow) => JSON.stringify({ plan, currentYear: CURRENT_YEAR, a: sam, b: kim, fromRow, toRow });
  const rowArgs = rows(48, 49);
  // Warm-up, so that the engine measures its optimised code.
  for (let i = 0; i < 3; i++) core.callText('claimGridRows', rowArgs);
  const rounds = 10;
  let start = performance.now();
  for (let i = 0; i < rounds; i++) core.callText('claimGridRows', rowArgs);
  const rowMs = (performance.now() - start) / rounds;
  console.log(
    `wasm claim grid row, 40-year couple: ${rowMs.toFixed(1)} ms per row, ${((rowMs / ROW_CELLS) * 1000).toFixed(1)} µs per cell`,
  );
  start = performance.now();
  const reply = JSON.parse(core.callText('claimGridRows', rows(0, ROW_CELLS)));
  if (!reply.ok) throw new Error(reply.error);
  console.log(
    `wasm claim grid, 40-year couple (9,409 cells, one thread): ${(performance.now() - start).toFixed(0)} ms`,
  );
}

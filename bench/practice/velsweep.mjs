// The book sweep as the scheduled runner does it, natively: velsweep over a generated
// practice folder (bench/practice/fixture.mjs) of the demo practice's size (23
// households, one plan each) and of 100 households with two plans each (200 plans).
// Every run is cold: the runner projects every plan.
//   taskset -c 1 node bench/practice/velsweep.mjs [path to velsweep] [runs]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { loadBenchCore, writePracticeFixture } from './fixture.mjs';

const runner = process.argv[2] ?? 'build/native/core/velsweep';
const runs = Number(process.argv[3] ?? 3);
const core = await loadBenchCore();
const scratch = mkdtempSync(join(tmpdir(), 'vel-sweep-bench-'));
try {
  for (const [clients, plans] of [
    [23, 1],
    [100, 2],
  ]) {
    const folder = join(scratch, `book-${clients}x${plans}`);
    const written = await writePracticeFixture(folder, clients, plans, core);
    const times = [];
    for (let i = 0; i < runs; i++) {
      const started = performance.now();
      execFileSync(runner, ['--workspace', folder, '--now', '2026-06-01T06:00:00Z']);
      times.push(performance.now() - started);
    }
    const results = JSON.parse(readFileSync(join(folder, '_Vel', 'sweep-results.json'), 'utf8'));
    times.sort((a, b) => a - b);
    const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
    console.log(
      `velsweep, cold, ${clients} households × ${plans} (${written} plans, ${results.plansSimulated} projected): ` +
        `median ${(times[times.length >> 1] / 1000).toFixed(2)} s over ${runs} runs (aim 10 s for 200 plans; load ${load})`,
    );
  }
} finally {
  rmSync(scratch, { recursive: true, force: true });
}

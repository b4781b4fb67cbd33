// Every built-in lesson of src/training/lessons/ parsed from its Markdown through the
// wasm core in one call, as the page's folder parse does; bench/lessons.cpp times the
// same folder natively.
import { readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

export async function run(core) {
  const folder = fileURLToPath(new URL('../../src/training/lessons/', import.meta.url));
  const names = readdirSync(folder)
    .filter((n) => n.endsWith('.md'))
    .sort();
  const texts = Object.fromEntries(names.map((n) => [n, readFileSync(folder + n, 'utf8')]));
  const args = JSON.stringify({ texts });
  const parsed = JSON.parse(core.callText('parseLessonMarkdownList', args));
  if (!parsed.ok || Object.values(parsed.value).some((r) => r.error))
    throw new Error('a built-in lesson did not parse');
  for (let i = 0; i < 5; i++) core.callText('parseLessonMarkdownList', args);
  const rounds = 50;
  const start = performance.now();
  // Processor time too, comparable with the native bench's CPU column on a busy machine.
  const cpuStart = process.cpuUsage();
  for (let i = 0; i < rounds; i++) core.callText('parseLessonMarkdownList', args);
  const ms = (performance.now() - start) / rounds;
  const cpu = process.cpuUsage(cpuStart);
  const cpuMs = (cpu.user + cpu.system) / 1000 / rounds;
  console.log(
    `wasm parseLessonMarkdownList (${names.length} lessons, with the boundary's JSON): ${ms.toFixed(2)} ms per folder (processor ${cpuMs.toFixed(2)} ms)`,
  );
}

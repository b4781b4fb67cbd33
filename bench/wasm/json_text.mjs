// JSON text of a mid-sized document through the boundary, to compare with bench_json_text.
export async function run(core) {
  const value = { rows: Array.from({ length: 1000 }, (_, i) => ({ year: 2026 + i, amount: i * 1234.5678 })) };
  const args = JSON.stringify({ value });
  const rounds = 200;
  const start = performance.now();
  for (let i = 0; i < rounds; i++) core.callText('jsonText', args);
  const ms = (performance.now() - start) / rounds;
  console.log(`wasm jsonText (1000 rows): ${ms.toFixed(3)} ms per call`);
}

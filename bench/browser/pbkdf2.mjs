// The protected-file key in Debian's Chromium: PBKDF2-SHA256 at 600,000 iterations
// through the page's own derivePasswordKey, as an unlock or a new key pays it once,
// and the whole new key (salt, derivation, check value). Uses the worker harness page
// that the browser test builds (tests/e2e/workers).
//   node bench/browser/pbkdf2.mjs [runs]
import { withHarnessPage } from './harness.mjs';

const runs = Number(process.argv[2] ?? 5);

await withHarnessPage(async (page) => {
  const figures = await page.evaluate(async (runs) => {
    const cipher = window.velHarness.fileCipher;
    const salt = await cipher.newSalt();
    const median = (times) => times.sort((a, b) => a - b)[times.length >> 1];
    await cipher.derivePasswordKey('warm up', salt);
    const derive = [];
    const create = [];
    for (let i = 0; i < runs; i++) {
      let t = performance.now();
      await cipher.derivePasswordKey(`bench password ${i}`, salt);
      derive.push(performance.now() - t);
      t = performance.now();
      await cipher.createFileKey(`bench password ${i}`);
      create.push(performance.now() - t);
    }
    return { iterations: cipher.PBKDF2_ITERATIONS, derive: median(derive), create: median(create) };
  }, runs);
  console.log(
    `chromium PBKDF2-SHA256, ${figures.iterations.toLocaleString('en-US')} iterations: ` +
      `${figures.derive.toFixed(0)} ms a derivation, ${figures.create.toFixed(0)} ms a new file key ` +
      `(median of ${runs})`,
  );
});

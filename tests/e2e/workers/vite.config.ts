// Builds the worker-protocol harness page (tests/e2e/workers) for the browser test.
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  base: './',
  logLevel: 'warn',
  build: { outDir: '../../../build/e2e-workers', emptyOutDir: true },
  worker: { format: 'es' },
});

import { readFileSync } from 'node:fs';
import { defineConfig, type Plugin } from 'vitest/config';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { lessonsPlugin } from './src/training/lessonsPlugin.js';
import { helpDocsPlugin } from './src/help/helpDocsPlugin.js';
import { thirdPartyNotices } from './scripts/notices/plugin.js';
import { headCompileScript } from './src/core/headCompile.js';

// The splash's rounded typeface comes from the @fontsource package and is served
// from /fonts/ under stable names, with its licence beside it.
function quicksandFonts(): Plugin {
  const dir = 'node_modules/@fontsource/quicksand';
  const files: Record<string, string> = {
    'fonts/Quicksand-Bold.woff2': `${dir}/files/quicksand-latin-700-normal.woff2`,
    'fonts/Quicksand-Medium.woff2': `${dir}/files/quicksand-latin-500-normal.woff2`,
    'fonts/Quicksand-OFL.txt': `${dir}/LICENSE`,
  };
  return {
    name: 'vel-quicksand-fonts',
    configureServer(server) {
      server.middlewares.use((req, res, next) => {
        const key = (req.url ?? '').replace(/^\//, '');
        if (!(key in files)) return next();
        res.setHeader('Content-Type', key.endsWith('.txt') ? 'text/plain' : 'font/woff2');
        res.end(readFileSync(files[key]));
      });
    },
    generateBundle() {
      for (const [fileName, source] of Object.entries(files)) {
        this.emitFile({ type: 'asset', fileName, source: readFileSync(source) });
      }
    },
  };
}

// The main window fetches and compiles the core from the page's head (in a browser, in
// a worker; in the desktop host, on the page) while its scripts are still loading; the
// core's loader (src/core/index.ts) takes the compile up. Pop-outs (an address with a `window` label) start nothing here. The nonce
// placeholder is filled in by the host, whose page policy admits no other inline script.
function coreCompileInHead(): Plugin {
  return {
    name: 'vel-core-compile-in-head',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(_html, ctx) {
        const wasm = Object.keys(ctx.bundle ?? {}).find((f) => /(^|\/)velcore-[^/]*\.wasm$/.test(f));
        if (!wasm) return [];
        const start = headCompileScript(`/${wasm}`);
        return [{ tag: 'script', attrs: { nonce: '__VEL_NONCE__' }, children: start, injectTo: 'head' }];
      },
    },
  };
}

// The development switch: VEL_DEV_BUILD=1 at build time, the same setting that turns on
// the host's VEL_DEV_BUILD option (the Makefile passes one to both). Off by default.
const developmentBuild = process.env.VEL_DEV_BUILD === '1' || process.env.VEL_DEV_BUILD === 'ON';

// The built interface (dist/) is embedded in the host executable.
export default defineConfig({
  define: { __VEL_DEV_BUILD__: JSON.stringify(developmentBuild) },
  plugins: [
    react(),
    tailwindcss(),
    quicksandFonts(),
    coreCompileInHead(),
    lessonsPlugin(),
    helpDocsPlugin(),
    // These typefaces are shipped as files (quicksandFonts) or through a stylesheet's @import, not through a module.
    thirdPartyNotices({
      alsoShipped: ['@fontsource/quicksand', '@fontsource/barlow-semi-condensed'],
      hostBinary: 'build/native/host/vel',
    }),
  ],
  base: '/',
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    // The PDF writer (about 1.3 MB) is one chunk, loaded only when the first document is made.
    chunkSizeWarningLimit: 1400,
    target: 'es2022',
  },
  worker: { format: 'es' },
  test: {
    include: ['tests/unit/**/*.test.ts', 'tests/unit/**/*.test.tsx', 'src/**/*.test.ts'],
    environment: 'node',
    // Tests that load the wasm core wait on the machine: CI shares it with builds.
    testTimeout: 30000,
  },
});

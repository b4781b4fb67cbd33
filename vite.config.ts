import { readFileSync } from 'node:fs';
import { defineConfig, type Plugin } from 'vitest/config';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';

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

// The built interface (dist/) is embedded in the host executable.
export default defineConfig({
  plugins: [react(), tailwindcss(), quicksandFonts()],
  base: '/',
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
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

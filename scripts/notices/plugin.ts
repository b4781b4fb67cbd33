// Writes third-party-notices.json beside the built page: the npm packages the bundle
// reached (npmNotices.ts) and the Debian packages behind the host's libraries, the
// cores' compiled-in headers and the Emscripten runtime (debian_notices.py). A package
// without a licence text stops the build, so the list never ships a row it cannot honour.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import type { Plugin } from 'vite';
import { bundledPackageDirs, npmNotices, type NoticeRow } from './npmNotices.js';

export const NOTICES_FILE = 'third-party-notices.json';

export function thirdPartyNotices(opts: { alsoShipped: string[]; hostBinary: string }): Plugin {
  return {
    name: 'vel-third-party-notices',
    apply: 'build',
    generateBundle() {
      const dirs = bundledPackageDirs(this.getModuleIds());
      for (const name of opts.alsoShipped) dirs.add(resolve('node_modules', name));
      const npm = npmNotices(dirs);
      let debian: NoticeRow[] = [];
      const script = join(import.meta.dirname, 'debian_notices.py');
      const host = existsSync(opts.hostBinary) ? [opts.hostBinary] : [];
      // The licence texts run past a megabyte, the default buffer. A list without the
      // Debian rows would ship the host's libraries unacknowledged, so a failure stops the build.
      try {
        debian = JSON.parse(
          execFileSync('python3', [script, ...host], { encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 }),
        ) as NoticeRow[];
      } catch (e) {
        this.error(`The Debian notices could not be read: ${(e as Error).message}`);
      }
      const rows = [...npm, ...debian];
      const bare = rows.filter((r) => !r.licenseText.trim()).map((r) => `${r.name}@${r.version}`);
      if (bare.length) this.error(`No licence text found for ${bare.join(', ')}.`);
      this.emitFile({ type: 'asset', fileName: NOTICES_FILE, source: JSON.stringify(rows) });
    },
  };
}

// The open-source notices: how the build reads a bundled package, and the list the
// build actually wrote (dist/third-party-notices.json, made by `make ui`).
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { bundledPackageDirs, httpsRepository, npmNotices, packageDirOf } from '../../scripts/notices/npmNotices';
import { filterNotices, licenseSummary, type ThirdPartyNotice } from '../../src/screens/settings/notices';

const root = new URL('../../', import.meta.url).pathname;

describe('reading bundled packages', () => {
  it.each([
    ['/p/node_modules/react/cjs/react.production.js', '/p/node_modules/react'],
    ['/p/node_modules/@reduxjs/toolkit/dist/index.mjs?v=1', '/p/node_modules/@reduxjs/toolkit'],
    ['\0/p/node_modules/a/node_modules/b/index.js', '/p/node_modules/a/node_modules/b'],
    ['/p/src/main.tsx', null],
    ['/p/node_modules/@scope', null],
  ])('%s belongs to %s', (id, dir) => expect(packageDirOf(id)).toBe(dir));

  it.each([
    ['git+https://github.com/a/b.git', 'https://github.com/a/b'],
    ['git://github.com/a/b.git', 'https://github.com/a/b'],
    ['github:a/b', 'https://github.com/a/b'],
    ['a/b', 'https://github.com/a/b'],
    ['git@github.com:a/b.git', 'https://github.com/a/b'],
    ['http://example.com/a', ''],
    ['javascript:alert(1)', ''],
    [undefined, ''],
  ])('repository %s is linked as %s', (given, want) => expect(httpsRepository({ url: given })).toBe(want));

  it('gives one row per package and version with its licence files, and none for a folder without package.json', () => {
    const dir = mkdtempSync(join(tmpdir(), 'vel-notices-'));
    const pkg = (name: string, json: object, files: Record<string, string>) => {
      const d = join(dir, 'node_modules', name);
      mkdirSync(d, { recursive: true });
      writeFileSync(join(d, 'package.json'), JSON.stringify({ name, version: '1.0.0', ...json }));
      for (const [f, text] of Object.entries(files)) writeFileSync(join(d, f), text);
      return d;
    };
    const a = pkg('a', { license: 'MIT', author: 'Ann Author <ann@example.com>' }, { LICENSE: 'MIT text' });
    const b = pkg(
      'b',
      { licenses: [{ type: 'MIT' }, { type: 'Apache-2.0' }] },
      { 'LICENSE-MIT': 'm', 'LICENSE-APACHE': 'a' },
    );
    const c = pkg('c', { license: 'ISC' }, {});
    const d = pkg('d', { license: 'MIT OR Apache-2.0' }, {});
    const dirs = bundledPackageDirs([
      join(a, 'index.js'),
      join(a, 'x.js'),
      join(b, 'i.js'),
      join(c, 'i.js'),
      join(d, 'i.js'),
    ]);
    const rows = npmNotices([...dirs, join(dir, 'nothing')]);
    expect(rows.map((r) => [r.name, r.license, r.publisher])).toEqual([
      ['a', 'MIT', 'Ann Author'],
      ['b', '(MIT OR Apache-2.0)', ''],
      ['c', 'ISC', ''],
      ['d', 'MIT OR Apache-2.0', ''],
    ]);
    expect(rows[1].licenseText).toBe('a\n\nm');
    // No licence file: the declared licence's standard text, its copyright line naming
    // the holder and saying where the text came from; ISC's sample copyrights are gone.
    expect(rows[2].licenseText).toMatch(
      /^c ships no licence file; .*\(ISC\)\.\n\nISC License:\n\nCopyright \(c\) the authors of c\n\nPermission/,
    );
    expect(rows[2].licenseText).not.toContain('Internet');
    expect(rows[3].licenseText).toBe(''); // not one licence: the build refuses such a row
  });
});

describe('the notices screen', () => {
  const row = (name: string, license: string): ThirdPartyNotice => ({
    name,
    version: '1',
    license,
    publisher: '',
    repository: '',
    licenseText: 't',
    origin: 'npm',
  });
  const rows = [
    row('react', 'MIT'),
    row('Apache-ish', 'ISC'),
    row('x', 'MIT OR Apache-2.0'),
    row('y', 'Apache-2.0 OR MIT'),
  ];
  it('filters by licence or by name, case-insensitively', () => {
    expect(filterNotices(rows, ' apache ').map((r) => r.name)).toEqual(['Apache-ish', 'x', 'y']);
    expect(filterNotices(rows, 'REA').map((r) => r.name)).toEqual(['react']);
    expect(filterNotices(rows, '')).toHaveLength(4);
  });
  it('summarises each distinct licence expression once', () =>
    expect(licenseSummary(rows)).toBe('Apache-2.0 OR MIT, ISC, MIT, MIT OR Apache-2.0'));
});

const built = join(root, 'dist/third-party-notices.json');
describe.skipIf(!existsSync(built))('the list the build wrote', () => {
  // Read when the tests run: a skipped block's body is still collected.
  let rows: ThirdPartyNotice[] = [];
  let pkg = { devDependencies: {} as Record<string, string> };
  beforeAll(() => {
    rows = JSON.parse(readFileSync(built, 'utf8')) as ThirdPartyNotice[];
    pkg = JSON.parse(readFileSync(join(root, 'package.json'), 'utf8')) as typeof pkg;
  });

  it('has a licence text for every row', () =>
    expect(rows.filter((r) => !r.licenseText.trim()).map((r) => r.name)).toEqual([]));

  it('lists what the page ships and nothing used only to build it', () => {
    const names = new Set(rows.filter((r) => r.origin === 'npm').map((r) => r.name));
    for (const shipped of ['react', 'react-dom', 'react-router', 'recharts', '@fontsource/quicksand'])
      expect(names.has(shipped), shipped).toBe(true);
    const buildOnly = [...names].filter(
      (n) =>
        n in pkg.devDependencies || /^(@types\/|@tailwindcss\/|tailwindcss$|lightningcss|@esbuild\/|vite$)/.test(n),
    );
    expect(buildOnly).toEqual([]);
  });

  it('covers the cores’ compiled-in headers, the WebAssembly runtime and every library the host links', () => {
    const covered = new Set(rows.flatMap((r) => r.covers ?? []));
    for (const c of ['nlohmann/json.hpp', 'fmt/core.h', 'Emscripten runtime']) expect(covered.has(c), c).toBe(true);
    const host = join(root, 'build/native/host/vel');
    if (!existsSync(host)) return;
    const needed = [...execFileSync('objdump', ['-p', host], { encoding: 'utf8' }).matchAll(/^\s*NEEDED\s+(\S+)/gm)]
      .map((m) => m[1])
      // The C and C++ runtimes come with the system, not with Vel.
      .filter((n) => !/^(libc|libm|libstdc\+\+|libgcc_s)\.so/.test(n));
    expect(needed.filter((n) => !covered.has(n))).toEqual([]);
  });
});

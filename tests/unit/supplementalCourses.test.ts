// Supplemental courses against a stand-in course package and a real folder: the
// catalogue's checks, the path rule, install, update, removal, and failures that
// leave the installed version as it was.
import { createHash } from 'node:crypto';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import type { CatalogCourse } from '../../src/core/generated/guidance';
import type { AppResponse, appFetch } from '../../src/refdata/outbound';
import { setFileHost, setRecoveredSink } from '../../src/storage';
import {
  CATALOG_UNREACHABLE,
  courseMatches,
  courseRows,
  fetchCourseCatalog,
  installSupplementalCourse,
  readSupplementalInstalls,
  removeSupplementalCourse,
  UNSAFE_PATH,
} from '../../src/training/supplemental';
import { nodeFileHost } from './nodeFileHost';

const BASE = 'https://velmoor.app/velmoor/courses/';
const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
let core: VelCore;
let dir: string;

beforeAll(async () => {
  core = await loadCore({ wasmBinary });
  setRecoveredSink(() => {});
}, 60_000);
beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'vel-courses-'));
  setFileHost(nodeFileHost(() => dir));
});
afterEach(() => rmSync(dir, { recursive: true, force: true }));

const sha = (data: string | Uint8Array) => createHash('sha256').update(data).digest('hex');

/** A course package: files by path under the base; anything else is a 404. */
function packageHost(files: Record<string, string | Uint8Array>) {
  const asked: string[] = [];
  const fetcher = (async (url: string) => {
    asked.push(url);
    const path = url.startsWith(BASE) ? url.slice(BASE.length) : null;
    const body = path === null ? undefined : files[path];
    const bytes = typeof body === 'string' ? new TextEncoder().encode(body) : body;
    return {
      ok: body !== undefined,
      status: body === undefined ? 404 : 200,
      statusText: '',
      headers: new Map(),
      text: async () => (bytes ? new TextDecoder().decode(bytes) : ''),
      json: async () => JSON.parse(new TextDecoder().decode(bytes)) as unknown,
      bytes: async () => new Uint8Array(bytes ?? []),
    } as AppResponse;
  }) as typeof appFetch;
  return { fetcher, asked };
}

function course(over: Partial<CatalogCourse> & { text?: string } = {}): CatalogCourse {
  const { text = '# Roth basics\n', ...rest } = over;
  return {
    id: 'roth-basics',
    title: 'Roth Basics',
    description: 'Conversions step by step',
    category: 'Tax',
    level: 'basic',
    kind: 'how-to',
    courseVersion: '1.2.0',
    minAppVersion: '1.0',
    file: 'courses/roth-basics.md',
    sha256: sha(text),
    assets: [],
    audiences: ['agency', 'consumer'],
    ...rest,
  };
}

const tree = () => (readdirSync(join(dir, 'training-courses/supplemental'), { recursive: true }) as string[]).sort();

describe('course catalogue', () => {
  it('offers Agency courses, rejects a catalogue with one bad entry whole, and says so when unreachable', async () => {
    const entry = (extra: object) => ({ ...course(), ...extra });
    const { audiences: _, ...noAudiences } = course();
    void _;
    const good = {
      schemaVersion: 1,
      courses: [noAudiences, entry({ id: 'consumer-only', audiences: ['consumer'] })],
    };
    const catalog = await fetchCourseCatalog(core, packageHost({ 'catalog.json': JSON.stringify(good) }).fetcher);
    expect(catalog.courses.map((c) => c.id)).toEqual(['roth-basics']);

    const expert = { schemaVersion: 1, courses: [entry({ level: 'expert' }), course()] };
    await expect(
      fetchCourseCatalog(core, packageHost({ 'catalog.json': JSON.stringify(expert) }).fetcher),
    ).rejects.toThrow('Supplemental course catalog has an invalid course entry.');
    await expect(fetchCourseCatalog(core, packageHost({}).fetcher)).rejects.toThrow(CATALOG_UNREACHABLE);
    const offline = (async () => {
      throw new Error('Network unreachable');
    }) as typeof appFetch;
    await expect(fetchCourseCatalog(core, offline)).rejects.toThrow(CATALOG_UNREACHABLE);
  }, 30_000);

  it('gives each course its state against the installed versions and the app version', () => {
    const installs = [
      { id: 'a', courseVersion: '1.2.0', sha256: 'x', installedAt: '2026-01-01T00:00:00Z', filename: 'a@1.2.0.md' },
      { id: 'b', courseVersion: '2.0.0', sha256: 'x', installedAt: '2026-01-01T00:00:00Z', filename: 'b@2.0.0.md' },
    ];
    const rows = courseRows(
      core,
      [
        course({ id: 'a', courseVersion: '1.10.0' }),
        course({ id: 'b', courseVersion: '2.0' }),
        course({ id: 'c', minAppVersion: 'v1.14' }),
        course({ id: 'd' }),
      ],
      installs,
      '1.13.0',
    );
    expect(rows.map((r) => r.state)).toEqual([
      { state: 'update-available', installedVersion: '1.2.0' },
      { state: 'installed', installedVersion: '2.0.0' },
      { state: 'requires-newer-app', minAppVersion: 'v1.14' },
      { state: 'install' },
    ]);
    expect(courseMatches(course(), '  STEP ')).toBe(true);
    expect(courseMatches(course(), 'how-to')).toBe(true);
    expect(courseMatches(course(), 'medicare')).toBe(false);
  }, 30_000);
});

describe('installing a course', () => {
  it('refuses unsafe paths before anything is downloaded', async () => {
    for (const file of [
      '../x.md',
      'https://other.host/x.md',
      '%2e%2e/x.md',
      '/etc/passwd',
      'courses\\x.md',
      'a//b.md',
      'courses/my course.md',
    ]) {
      const host = packageHost({});
      await expect(installSupplementalCourse(core, course({ file }), '1.13.0', host.fetcher)).rejects.toThrow(
        UNSAFE_PATH,
      );
      expect(host.asked).toEqual([]);
    }
    const asset = course({ assets: [{ path: 'images/x.png', sha256: null }] });
    await expect(installSupplementalCourse(core, asset, '1.13.0', packageHost({}).fetcher)).rejects.toThrow(
      '"Roth Basics" declares an asset outside assets/images or assets/audio: images/x.png',
    );
  }, 30_000);

  it('keeps each version in its own files and replaces the record only when everything arrived', async () => {
    const png = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0, 255]);
    const v1 = course({ assets: [{ path: 'lesson/assets/images/chart.png', sha256: sha(png) }] });
    const files = { 'courses/roth-basics.md': '# Roth basics\n', 'lesson/assets/images/chart.png': png };
    await installSupplementalCourse(core, v1, '1.13.0', packageHost(files).fetcher, () => '2026-02-01T00:00:00Z');
    expect(tree()).toEqual([
      'assets',
      'assets/roth-basics@1.2.0',
      'assets/roth-basics@1.2.0/audio',
      'assets/roth-basics@1.2.0/images',
      'assets/roth-basics@1.2.0/images/chart.png',
      'installed.json',
      'roth-basics@1.2.0.md',
    ]);
    expect(
      new Uint8Array(
        readFileSync(join(dir, 'training-courses/supplemental/assets/roth-basics@1.2.0/images/chart.png')),
      ),
    ).toEqual(png);
    const installed = await readSupplementalInstalls(core);
    expect(installed).toEqual([
      {
        id: 'roth-basics',
        courseVersion: '1.2.0',
        sha256: v1.sha256,
        installedAt: '2026-02-01T00:00:00Z',
        filename: 'roth-basics@1.2.0.md',
      },
    ]);

    // An update whose narration fails its checksum changes nothing on disk.
    const v2 = course({
      courseVersion: '1.3.0',
      text: '# Roth basics, revised\n',
      assets: [{ path: 'lesson/assets/audio/a.mp3', sha256: sha('the real narration') }],
    });
    const tampered = {
      'courses/roth-basics.md': '# Roth basics, revised\n',
      'lesson/assets/audio/a.mp3': 'other bytes',
    };
    const before = tree();
    await expect(installSupplementalCourse(core, v2, '1.13.0', packageHost(tampered).fetcher)).rejects.toThrow(
      'An asset for "Roth Basics" did not match the catalog checksum.',
    );
    expect(tree()).toEqual(before);
    expect(await readSupplementalInstalls(core)).toEqual(installed);

    // A course text that fails its checksum likewise.
    await expect(
      installSupplementalCourse(
        core,
        { ...v2, assets: [] },
        '1.13.0',
        packageHost({ 'courses/roth-basics.md': 'x' }).fetcher,
      ),
    ).rejects.toThrow('Downloaded course "Roth Basics" did not match the catalog checksum.');
    await expect(installSupplementalCourse(core, v2, '1.13.0', packageHost({}).fetcher)).rejects.toThrow(
      'Unable to download "Roth Basics".',
    );
    expect(tree()).toEqual(before);

    await installSupplementalCourse(
      core,
      v2,
      '1.13.0',
      packageHost({ ...tampered, 'lesson/assets/audio/a.mp3': 'the real narration' }).fetcher,
    );
    expect(courseRows(core, [v2], await readSupplementalInstalls(core), '1.13.0')[0].state).toEqual({
      state: 'installed',
      installedVersion: '1.3.0',
    });
    expect(tree()).toContain('assets/roth-basics@1.3.0/audio/a.mp3');
    expect(tree()).toContain('assets/roth-basics@1.2.0/images/chart.png');

    await removeSupplementalCourse(core, 'roth-basics');
    expect(tree()).toEqual(['assets', 'installed.json']);
    expect(await readSupplementalInstalls(core)).toEqual([]);
  }, 30_000);

  it('runs one operation at a time and refuses a course this version is too old for', async () => {
    const slow = (async (url: string) => {
      await new Promise((r) => setTimeout(r, 30));
      return packageHost({ 'courses/roth-basics.md': '# Roth basics\n' }).fetcher(url);
    }) as typeof appFetch;
    const first = installSupplementalCourse(core, course(), '1.13.0', slow);
    await expect(installSupplementalCourse(core, course(), '1.13.0', slow)).rejects.toThrow(/Another course/);
    await first;
    await expect(
      installSupplementalCourse(core, course({ minAppVersion: 'v1.14' }), '1.13.0', packageHost({}).fetcher),
    ).rejects.toThrow('"Roth Basics" requires Vel v1.14 or newer.');
  }, 30_000);
});

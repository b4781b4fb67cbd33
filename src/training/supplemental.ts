// Supplemental courses: official courses downloaded from the course package on the
// publisher's site into the application-data folder, with their install records.
//
// Files are kept per course and version: the course text as
// training-courses/supplemental/<id>@<version>.md and its pictures and narration under
// training-courses/supplemental/assets/<id>@<version>/{images,audio}/, so no two courses
// (or two versions of one) share a file. An install downloads and checks everything
// first, writes it into a private incoming folder, and only then moves it into place
// and records it; a failure at any step leaves the installed version as it was. One
// install, update or removal runs at a time.
import type { VelCore } from '../core';
import type { CatalogCourse, CourseCatalog, CourseInstallState, SupplementalInstall } from '../core/generated/guidance';
import { sha256Hex } from '../core/refdata';
import { knowledgeUrl } from '../app/knowledge';
import { appFetch } from '../refdata/outbound';
import { fileHost } from '../storage/fileHost';
import { logRecovered } from '../storage/log';

const ROOT = 'training-courses/supplemental';

export const UNSAFE_PATH = 'Supplemental course catalog contains an unsafe file path.';
export const CATALOG_UNREACHABLE = 'Unable to check for app-course updates right now.';
export const BUSY = 'Another course is being installed, updated or removed. Try again when it has finished.';

async function folder(): Promise<string> {
  return `${await fileHost().appDataDir()}/${ROOT}`;
}

const stemOf = (filename: string) => filename.replace(/\.md$/, '');

/** Removes a file, or a folder with everything in it. */
async function removeTree(path: string): Promise<void> {
  const host = fileHost();
  if (!(await host.exists(path))) return;
  if ((await host.lstat(path)).isDirectory)
    for (const e of await host.readDir(path)) await removeTree(`${path}/${e.name}`);
  await host.remove(path);
}

/** The install records of installed.json (see the core's rule); empty outside the desktop app or on any error. */
export async function readSupplementalInstalls(core: VelCore): Promise<SupplementalInstall[]> {
  const host = fileHost();
  if (!host.available()) return [];
  try {
    const dir = await folder();
    await host.mkdir(dir, true);
    const path = `${dir}/installed.json`;
    if (!(await host.exists(path))) return [];
    return core.fn('readSupplementalInstalls', { installs: JSON.parse(await host.readTextFile(path)) as unknown });
  } catch (e) {
    logRecovered('supplementalCourses.readInstalls', e);
    return [];
  }
}

async function writeInstalls(records: SupplementalInstall[]): Promise<void> {
  const sorted = [...records].sort(
    (a, b) => a.id.localeCompare(b.id) || a.courseVersion.localeCompare(b.courseVersion),
  );
  await fileHost().writeTextFile(`${await folder()}/installed.json`, JSON.stringify(sorted, null, 2));
}

let working = false;

/** Runs one course operation at a time; a second one while the first runs is refused. */
async function exclusively<T>(work: () => Promise<T>): Promise<T> {
  if (working) throw new Error(BUSY);
  working = true;
  try {
    return await work();
  } finally {
    working = false;
  }
}

// ---- The catalogue

/** The address of a catalogue path under the course package base; refused unless safe. */
export function packageAddress(core: VelCore, path: string): string {
  const check = core.fn('catalogPathCheck', { path }) as { safe: boolean };
  if (!check.safe) throw new Error(UNSAFE_PATH);
  return knowledgeUrl('education-courses', path);
}

export interface CourseRow {
  course: CatalogCourse;
  state: CourseInstallState;
}

export function courseRows(
  core: VelCore,
  courses: readonly CatalogCourse[],
  installs: readonly SupplementalInstall[],
  appVersion: string,
): CourseRow[] {
  const latest = core.fn('latestCourseInstalls', { installs });
  return courses.map((course) => {
    const installed = latest.find((r) => r.id === course.id);
    return {
      course,
      state: core.fn('courseInstallState', { course, appVersion, ...(installed ? { installed } : {}) }),
    };
  });
}

/** The catalogue's Agency courses; a failure raises the sentence to show. */
export async function fetchCourseCatalog(core: VelCore, fetcher: typeof appFetch = appFetch): Promise<CourseCatalog> {
  let text: string;
  try {
    const r = await fetcher(knowledgeUrl('education-courses', 'catalog.json'), {
      headers: { Accept: 'application/json' },
      timeoutMs: 8000,
    });
    if (!r.ok) throw new Error(`HTTP ${r.status}`);
    text = await r.text();
  } catch (e) {
    logRecovered('supplementalCourses.fetchCatalog', e);
    throw new Error(CATALOG_UNREACHABLE, { cause: e });
  }
  let body: unknown;
  try {
    body = JSON.parse(text) as unknown;
  } catch (e) {
    throw new Error('Supplemental course catalog is not in a supported format.', { cause: e });
  }
  // The core checks every entry and raises one sentence for the first fault.
  const catalog = core.fn('parseCourseCatalog', { value: body });
  return {
    ...catalog,
    courses: catalog.courses.filter((c) => c.audiences.includes('agency')),
    series: catalog.series.filter((s) => s.audiences.includes('agency')),
  };
}

/** Whether a course shows for the filter text (title, description, category, level or kind). */
export function courseMatches(course: CatalogCourse, query: string): boolean {
  const q = query.trim().toLowerCase();
  if (!q) return true;
  return [course.title, course.description, course.category, course.level, course.kind].some((t) =>
    t.toLowerCase().includes(q),
  );
}

// ---- Install, update and removal

const quoted = (title: string) => `"${title}"`;

async function download(
  fetcher: typeof appFetch,
  url: string,
  accept: string,
  timeoutMs: number,
  failure: string,
): Promise<Uint8Array<ArrayBuffer>> {
  let r;
  try {
    r = await fetcher(url, { headers: { Accept: accept }, timeoutMs });
  } catch (e) {
    logRecovered('supplementalCourses.download', e);
    throw new Error(failure, { cause: e });
  }
  if (!r.ok) throw new Error(failure);
  return r.bytes ? await r.bytes() : new TextEncoder().encode(await r.text());
}

async function matches(bytes: Uint8Array<ArrayBuffer>, expected: string): Promise<boolean> {
  return (await sha256Hex(bytes)) === expected.trim().toLowerCase();
}

/**
 * Installs or updates one course. Everything is downloaded and checked before the
 * first file is written; the new files are moved into place, and the course recorded,
 * only when all of them are written. Raises the sentence to show on any failure.
 */
export async function installSupplementalCourse(
  core: VelCore,
  course: CatalogCourse,
  appVersion: string,
  fetcher: typeof appFetch = appFetch,
  now: () => string = () => new Date().toISOString(),
): Promise<void> {
  const host = fileHost();
  if (!host.available()) throw new Error('Supplemental courses require the desktop app.');
  return exclusively(async () => {
    const [row] = courseRows(core, [course], await readSupplementalInstalls(core), appVersion);
    if (row.state.state === 'requires-newer-app')
      throw new Error(`${quoted(course.title)} requires Vel ${course.minAppVersion} or newer.`);

    const textUrl = packageAddress(core, course.file);
    const assets = course.assets.map((a) => {
      const check = core.fn('catalogPathCheck', { path: a.path }) as { safe: boolean; kind: 'images' | 'audio' | null };
      if (!check.kind)
        throw new Error(`${quoted(course.title)} declares an asset outside assets/images or assets/audio: ${a.path}`);
      return { ...a, url: packageAddress(core, a.path), kind: check.kind };
    });

    const text = await download(
      fetcher,
      textUrl,
      'text/markdown,text/plain,*/*',
      8000,
      `Unable to download ${quoted(course.title)}.`,
    );
    if (!(await matches(text, course.sha256)))
      throw new Error(`Downloaded course ${quoted(course.title)} did not match the catalog checksum.`);
    const files: Array<{ kind: 'images' | 'audio'; name: string; bytes: Uint8Array<ArrayBuffer> }> = [];
    for (const a of assets) {
      const bytes = await download(
        fetcher,
        a.url,
        '*/*',
        15_000,
        `Unable to download an asset for ${quoted(course.title)}.`,
      );
      if (a.sha256 && !(await matches(bytes, a.sha256)))
        throw new Error(`An asset for ${quoted(course.title)} did not match the catalog checksum.`);
      files.push({ kind: a.kind, name: core.fn('supplementalAssetName', { path: a.path }), bytes });
    }

    const filename = core.fn('supplementalCourseFilename', { id: course.id, courseVersion: course.courseVersion });
    const stem = stemOf(filename);
    const dir = await folder();
    const incoming = `${dir}/.incoming-${stem}`;
    try {
      await removeTree(incoming);
      for (const sub of ['images', 'audio']) await host.mkdir(`${incoming}/assets/${sub}`, true);
      for (const f of files) await host.writeBinaryFile(`${incoming}/assets/${f.kind}/${f.name}`, f.bytes);
      await host.writeBinaryFile(`${incoming}/${filename}`, text);
      // Into place: this version's own asset folder and course file, then the record.
      await host.mkdir(`${dir}/assets`, true);
      const assetDir = `${dir}/assets/${stem}`;
      await removeTree(assetDir);
      await host.rename(`${incoming}/assets`, assetDir);
      await host.rename(`${incoming}/${filename}`, `${dir}/${filename}`);
      const others = (await readSupplementalInstalls(core)).filter(
        (r) => !(r.id === course.id && r.courseVersion === course.courseVersion),
      );
      await writeInstalls([
        ...others,
        { id: course.id, courseVersion: course.courseVersion, sha256: course.sha256, filename, installedAt: now() },
      ]);
    } finally {
      try {
        await removeTree(incoming);
      } catch (e) {
        logRecovered('supplementalCourses.cleanIncoming', e);
      }
    }
  });
}

/** Removes every installed version of a course: its files, then its records. */
export async function removeSupplementalCourse(core: VelCore, id: string): Promise<void> {
  const host = fileHost();
  if (!host.available()) return;
  return exclusively(async () => {
    const dir = await folder();
    const records = await readSupplementalInstalls(core);
    for (const r of records.filter((x) => x.id === id))
      for (const path of [`${dir}/${r.filename}`, `${dir}/assets/${stemOf(r.filename)}`]) await removeTree(path);
    await writeInstalls(records.filter((x) => x.id !== id));
  });
}

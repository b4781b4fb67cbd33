// Series of courses kept as files: the user's own ("custom") series in training-series/
// under the application-data folder, written by the Course Editor's series editor, and
// the installed supplemental series in training-series/supplemental/. Each file holds
// one series record as JSON. Reads never fail to their callers: a file that is not a
// series is left out of the lists and recorded, and nothing here writes over it.
import type { VelCore } from '../core';
import type { SupplementalInstall, TrainingSeries } from '../core/generated/guidance';
import { fileHost } from '../storage/fileHost';
import { logRecovered } from '../storage/log';
import {
  builtinSeriesByFilename,
  builtinSeriesSummaries,
  filterSeriesByAudience,
  PRACTICE_MODE,
  type SeriesSummary,
} from './catalog';

const CUSTOM = 'training-series';
const SUPPLEMENTAL = 'training-series/supplemental';

export const SERIES_NEEDS_DESKTOP = 'Series editing requires the desktop app.';

async function folder(sub: string): Promise<string> {
  const dir = `${await fileHost().appDataDir()}/${sub}`;
  await fileHost().mkdir(dir, true);
  return dir;
}

/** A plain ".json" file name of the folder: no separators, no "..", nothing hidden. */
export function isPlainSeriesFilename(name: string): boolean {
  return /\.json$/i.test(name) && !/[/\\]/.test(name) && !name.startsWith('.') && !name.includes('..');
}

function requirePlain(name: string): void {
  if (!isPlainSeriesFilename(name)) throw new Error(`"${name}" is not a series file name.`);
}

/** The record with `published` defaulted to true, when the value is a series; else null. */
export function seriesRecord(core: VelCore, value: unknown): TrainingSeries | null {
  if (!core.fn('isTrainingSeries', { value })) return null;
  const s = value as TrainingSeries;
  return {
    id: s.id,
    title: s.title,
    description: s.description,
    published: s.published ?? true,
    courses: s.courses.map((c) => ({ source: c.source, ref: c.ref })),
  };
}

/** The name of every ".json" file of the custom series folder, series or not (so a new file never replaces one). */
export async function customSeriesFileNames(): Promise<string[]> {
  const host = fileHost();
  if (!host.available()) return [];
  try {
    const entries = await host.readDir(await folder(CUSTOM));
    return entries.filter((e) => e.isFile && /\.json$/i.test(e.name)).map((e) => e.name);
  } catch (e) {
    logRecovered('customSeries.list', e);
    return [];
  }
}

/** A series file's record, or why there is none ("missing", or the parse or shape fault). */
async function readSeriesFile(
  core: VelCore,
  sub: string,
  filename: string,
): Promise<{ series: TrainingSeries } | { fault: string | null }> {
  const host = fileHost();
  if (!host.available() || !isPlainSeriesFilename(filename)) return { fault: null };
  let text: string;
  try {
    const path = `${await folder(sub)}/${filename}`;
    if (!(await host.exists(path))) return { fault: null };
    text = await host.readTextFile(path);
  } catch (e) {
    return { fault: e instanceof Error ? e.message : String(e) };
  }
  let value: unknown;
  try {
    value = JSON.parse(text) as unknown;
  } catch (e) {
    return { fault: `not JSON (${e instanceof Error ? e.message : String(e)})` };
  }
  const series = seriesRecord(core, value);
  return series ? { series } : { fault: 'not a course series' };
}

/** The series of a custom series file, or null when it is missing, unreadable or not a series (recorded). */
export async function readCustomSeries(core: VelCore, filename: string): Promise<TrainingSeries | null> {
  const r = await readSeriesFile(core, CUSTOM, filename);
  if ('series' in r) return r.series;
  if (r.fault) logRecovered('customSeries.parse', new Error(r.fault), filename);
  return null;
}

const summaryOf = (filename: string, s: TrainingSeries): SeriesSummary => ({
  filename,
  id: s.id,
  title: s.title,
  description: s.description,
  courseCount: s.courses.length,
  published: s.published ?? true,
});

/** Every custom series file that holds a series, in file-name order. */
export async function listCustomSeries(core: VelCore): Promise<SeriesSummary[]> {
  const names = (await customSeriesFileNames()).sort((a, b) => a.localeCompare(b));
  const out: SeriesSummary[] = [];
  for (const name of names) {
    const s = await readCustomSeries(core, name);
    if (s) out.push(summaryOf(name, s));
  }
  return out;
}

/**
 * Writes a custom series as JSON with a 2-space indent. `createNew` refuses a name that
 * is already taken; a record that is not a series is refused before anything is written.
 */
export async function writeCustomSeries(
  core: VelCore,
  filename: string,
  series: TrainingSeries,
  createNew = false,
): Promise<void> {
  const host = fileHost();
  if (!host.available()) throw new Error(SERIES_NEEDS_DESKTOP);
  requirePlain(filename);
  if (!core.fn('isTrainingSeries', { value: series })) throw new Error('This is not a complete course series.');
  const path = `${await folder(CUSTOM)}/${filename}`;
  const text = `${JSON.stringify(series, null, 2)}\n`;
  if (createNew) await host.writeNewTextFile(path, text);
  else await host.writeTextFile(path, text);
}

/** Removes a custom series file; nothing happens when it does not exist. The courses it names stay. */
export async function deleteCustomSeries(filename: string): Promise<void> {
  const host = fileHost();
  if (!host.available()) throw new Error(SERIES_NEEDS_DESKTOP);
  requirePlain(filename);
  const path = `${await folder(CUSTOM)}/${filename}`;
  if (await host.exists(path)) await host.remove(path);
}

// ---- Installed supplemental series

async function supplementalSeriesInstalls(core: VelCore): Promise<SupplementalInstall[]> {
  const host = fileHost();
  if (!host.available()) return [];
  try {
    const path = `${await folder(SUPPLEMENTAL)}/installed.json`;
    if (!(await host.exists(path))) return [];
    const installs = core.fn('readSupplementalInstalls', {
      installs: JSON.parse(await host.readTextFile(path)) as unknown,
    });
    return core.fn('latestCourseInstalls', { installs });
  } catch (e) {
    logRecovered('customSeries.readSupplementalInstalls', e);
    return [];
  }
}

export async function readSupplementalSeries(core: VelCore, filename: string): Promise<TrainingSeries | null> {
  const r = await readSeriesFile(core, SUPPLEMENTAL, filename);
  if ('series' in r) return r.series;
  if (r.fault) logRecovered('customSeries.parse', new Error(r.fault), filename);
  return null;
}

/** The newest install of each supplemental series whose file holds a series. */
export async function listSupplementalSeries(core: VelCore): Promise<SeriesSummary[]> {
  const out: SeriesSummary[] = [];
  for (const install of await supplementalSeriesInstalls(core)) {
    const s = await readSupplementalSeries(core, install.filename);
    if (s) out.push(summaryOf(install.filename, s));
  }
  return out;
}

// ---- What the course picker offers

/** The picker's series: the built-in ones with courses on offer, the published custom ones, the installed ones. */
export async function listAllSeries(core: VelCore): Promise<SeriesSummary[]> {
  const custom = (await listCustomSeries(core)).filter((s) => s.published);
  return [
    ...builtinSeriesSummaries(PRACTICE_MODE).filter((s) => s.courseCount > 0),
    ...custom,
    ...(await listSupplementalSeries(core)),
  ];
}

/** A series by its list file name: built-in (filtered for this edition), else custom, else supplemental. */
export async function loadSeries(core: VelCore, filename: string): Promise<TrainingSeries | null> {
  const builtin = builtinSeriesByFilename(filename);
  if (builtin) return filterSeriesByAudience(PRACTICE_MODE, builtin);
  if (filename.startsWith('builtin:')) return null;
  return (await readCustomSeries(core, filename)) ?? (await readSupplementalSeries(core, filename));
}

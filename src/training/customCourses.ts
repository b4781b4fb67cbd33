// The user's own courses ("My Courses"): lesson files in training-courses/ under the
// application-data folder, written by the Course Editor; and the installed App
// Courses read from training-courses/supplemental/ for the editor's read-only list.
// Reads never fail to their callers: a missing folder is created, a file that does
// not parse is left out of the lists and recorded.
import type { VelCore } from '../core';
import type { SupplementalInstall, TrainingLesson } from '../core/generated/guidance';
import { fileHost } from '../storage/fileHost';
import { logRecovered } from '../storage/log';
import { readSupplementalInstalls } from './supplemental';

const CUSTOM = 'training-courses';
const SUPPLEMENTAL = 'training-courses/supplemental';

export const EDITING_NEEDS_DESKTOP = 'Course editing requires the desktop app.';

export interface CourseListEntry {
  filename: string;
  title: string;
  lessonId: string;
  stepCount: number;
}

async function folder(sub: string): Promise<string> {
  const dir = `${await fileHost().appDataDir()}/${sub}`;
  await fileHost().mkdir(dir, true);
  return dir;
}

/** A plain file name of the folder: no separators, no "..", nothing hidden. Names from an address query pass here. */
export function isPlainCourseFilename(name: string): boolean {
  return /\.md$/i.test(name) && !/[/\\]/.test(name) && !name.startsWith('.') && !name.includes('..');
}

/**
 * A picture or clip a course names: a plain file name of its media folder. No
 * separators, dot segments, hidden names or percent escapes, so a course file cannot
 * point the page at any other file.
 */
export function isPlainMediaName(name: string): boolean {
  return (
    name.trim() === name &&
    name !== '' &&
    !/[/\\%:]/.test(name) &&
    !name.startsWith('.') &&
    !name.includes('..') &&
    // eslint-disable-next-line no-control-regex
    !/[\u0000-\u001f]/.test(name)
  );
}

function requirePlain(name: string): void {
  if (!isPlainCourseFilename(name)) throw new Error(`"${name}" is not a course file name.`);
}

/** The name of every ".md" file in My Courses, parsed or not (so a new file never replaces one). */
export async function customCourseFileNames(): Promise<string[]> {
  const host = fileHost();
  if (!host.available()) return [];
  try {
    const entries = await host.readDir(await folder(CUSTOM));
    return entries.filter((e) => e.isFile && /\.md$/i.test(e.name)).map((e) => e.name);
  } catch (e) {
    logRecovered('customCourses.listCustomCourses.read', e);
    return [];
  }
}

async function entriesOf(
  core: VelCore,
  read: (name: string) => Promise<string | null>,
  names: readonly string[],
  tag: string,
): Promise<CourseListEntry[]> {
  const texts: Record<string, string> = {};
  for (const n of names) {
    const text = await read(n);
    if (text !== null) texts[n] = text;
  }
  const parsed = core.call<
    Record<string, { lesson?: { id: string; title: string; steps: unknown[] }; error?: string }>
  >('parseLessonMarkdownList', { texts });
  const out: CourseListEntry[] = [];
  for (const n of names) {
    const r = parsed[n];
    if (!r?.lesson) {
      if (r?.error) logRecovered(tag, new Error(r.error), n);
      continue;
    }
    out.push({ filename: n, title: r.lesson.title, lessonId: r.lesson.id, stepCount: r.lesson.steps.length });
  }
  return out;
}

/** Every course file of My Courses that parses, in file-name order. */
export async function listCustomCourses(core: VelCore): Promise<CourseListEntry[]> {
  const names = (await customCourseFileNames()).sort((a, b) => a.localeCompare(b));
  return entriesOf(core, readCustomCourse, names, 'customCourses.listCustomCourses.parse');
}

/** The course's text, or null when it is missing or unreadable. */
export async function readCustomCourse(filename: string): Promise<string | null> {
  const host = fileHost();
  if (!host.available() || !isPlainCourseFilename(filename)) return null;
  try {
    const path = `${await folder(CUSTOM)}/${filename}`;
    return (await host.exists(path)) ? await host.readTextFile(path) : null;
  } catch (e) {
    logRecovered('customCourses.read', e, filename);
    return null;
  }
}

/** Writes a course file; `createNew` refuses a name that is already taken. */
export async function writeCustomCourse(filename: string, text: string, createNew = false): Promise<void> {
  const host = fileHost();
  if (!host.available()) throw new Error(EDITING_NEEDS_DESKTOP);
  requirePlain(filename);
  const path = `${await folder(CUSTOM)}/${filename}`;
  if (createNew) await host.writeNewTextFile(path, text);
  else await host.writeTextFile(path, text);
}

/** Removes a course file; nothing happens when it does not exist. Its pictures and clips stay. */
export async function deleteCustomCourse(filename: string): Promise<void> {
  const host = fileHost();
  if (!host.available()) throw new Error(EDITING_NEEDS_DESKTOP);
  requirePlain(filename);
  const path = `${await folder(CUSTOM)}/${filename}`;
  if (await host.exists(path)) await host.remove(path);
}

/** The installed App Courses: the newest install of each, whose file parses. */
export async function listSupplementalCourses(
  core: VelCore,
): Promise<{ courses: CourseListEntry[]; latest: SupplementalInstall[] }> {
  const latest = core.fn('latestCourseInstalls', { installs: await readSupplementalInstalls(core) });
  const courses = await entriesOf(
    core,
    readSupplementalCourse,
    latest.map((r) => r.filename),
    'customCourses.listSupplemental.parse',
  );
  return { courses, latest };
}

export async function readSupplementalCourse(filename: string): Promise<string | null> {
  const host = fileHost();
  if (!host.available() || !isPlainCourseFilename(filename)) return null;
  try {
    const path = `${await folder(SUPPLEMENTAL)}/${filename}`;
    return (await host.exists(path)) ? await host.readTextFile(path) : null;
  } catch (e) {
    logRecovered('customCourses.readSupplemental', e, filename);
    return null;
  }
}

/** The page address of a course picture or clip stored at `path`: the host's course-media scheme. */
export function courseMediaAddress(path: string): string {
  return `asset://localhost${path
    .split('/')
    .map((s) => encodeURIComponent(s))
    .join('/')}`;
}

/**
 * The lessons for the runner and the course picker: every My Courses file that parses,
 * then the newest install of each App Course. Every step of them completes by Next,
 * and their pictures and clips point at the stored files.
 */
export async function loadCustomLessons(core: VelCore): Promise<TrainingLesson[]> {
  if (!fileHost().available()) return [];
  const out: TrainingLesson[] = [];
  const load = async (
    names: readonly string[],
    read: (name: string) => Promise<string | null>,
    media: (course: string, name: string, kind: 'images' | 'audio') => string,
    source: 'custom' | 'supplemental',
    tag: string,
  ) => {
    const texts: Record<string, string> = {};
    for (const n of names) {
      const text = await read(n);
      if (text !== null) texts[n] = text;
    }
    const parsed = core.call<Record<string, { lesson?: TrainingLesson; error?: string }>>('parseLessonMarkdownList', {
      texts,
    });
    for (const n of names) {
      const lesson = parsed[n]?.lesson;
      if (!lesson) {
        if (parsed[n]?.error) logRecovered(tag, new Error(parsed[n].error), n);
        continue;
      }
      const steps = [];
      for (const s of lesson.steps) {
        const step = { ...s, completion: 'manual' as const };
        // A name that is not a plain file name is dropped (and recorded), never followed.
        delete step.imageSrc;
        delete step.audioSrc;
        for (const [key, kind] of [
          ['imageSrc', 'images'],
          ['audioSrc', 'audio'],
        ] as const) {
          const name = s[key];
          if (!name) continue;
          if (isPlainMediaName(name)) step[key] = media(n, name, kind);
          else logRecovered(tag, new Error(`The course names "${name}", which is not a plain file name.`), n);
        }
        steps.push(step);
      }
      out.push({ ...lesson, steps, source, courseFilename: n });
    }
  };
  try {
    const custom = (await customCourseFileNames()).sort((a, b) => a.localeCompare(b));
    const customDir = await folder(CUSTOM);
    await load(
      custom,
      readCustomCourse,
      (_course, name, kind) => courseMediaAddress(`${customDir}/${kind}/${name}`),
      'custom',
      'customCourses.loadCustomLessons.parse',
    );
    const latest = core.fn('latestCourseInstalls', { installs: await readSupplementalInstalls(core) });
    const supplementalDir = await folder(SUPPLEMENTAL);
    await load(
      latest.map((r) => r.filename),
      readSupplementalCourse,
      // Each installed version keeps its pictures and clips in its own folder.
      (course, name, kind) =>
        courseMediaAddress(`${supplementalDir}/assets/${course.replace(/\.md$/, '')}/${kind}/${name}`),
      'supplemental',
      'customCourses.loadSupplementalLessons.parse',
    );
  } catch (e) {
    logRecovered('customCourses.loadCustomLessons', e);
  }
  return out;
}

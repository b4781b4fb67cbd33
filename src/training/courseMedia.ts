// The pictures and narration clips of the user's own courses, in
// training-courses/images and training-courses/audio under the application-data
// folder: uploading (under a fresh random name), listing with sizes, deleting, and
// finding which files the saved courses still name. The built-in lessons' media are
// touched only in a development build; otherwise their lists are empty and their
// writes refuse. Names that reach a path are plain file names, always.
import type { VelCore } from '../core';
import { DEVELOPMENT_BUILD as DEV_SWITCH } from '../app/developmentBuild';
import { invoke } from '../host/host';
import { fileHost } from '../storage/fileHost';
import { logRecovered } from '../storage/log';
import { builtinAudioPath, builtinImagePath } from './catalog';
import { courseMediaAddress, customCourseFileNames, readCustomCourse } from './customCourses';

export type MediaKind = 'images' | 'audio';

/** One file of a media folder with its size. */
export interface LessonFile {
  filename: string;
  bytes: number;
}

export interface UnusedMediaRow extends LessonFile {
  source: 'custom' | 'builtin';
}

const FOLDERS: Record<MediaKind, string> = { images: 'training-courses/images', audio: 'training-courses/audio' };

export const IMAGE_UPLOAD_NEEDS_DESKTOP = 'Image upload requires the desktop app.';
export const AUDIO_UPLOAD_NEEDS_DESKTOP = 'Audio upload requires the desktop app.';
export const GENERATED_AUDIO_NEEDS_DESKTOP = 'Saving generated audio requires the desktop app.';
export const BUILTIN_EDIT_NEEDS_DEV = 'Editing built-in lessons is only available in a local dev build.';

// Every upload crosses the page–host bridge as a list of numbers: keep them modest.
export const MAX_IMAGE_BYTES = 10 * 1024 * 1024;
export const MAX_AUDIO_BYTES = 25 * 1024 * 1024;

/**
 * A name that can only mean a file directly inside a media folder: no separators, no
 * "." or ".." anywhere a path could read them, nothing hidden, no percent sign (an
 * address decoder could turn "%2F" into a separator), no control characters.
 */
export function isPlainMediaFilename(name: string): boolean {
  if (typeof name !== 'string' || name.length === 0 || name.length > 255) return false;
  if (name.startsWith('.') || name.includes('..')) return false;
  // eslint-disable-next-line no-control-regex
  return !/[/\\%:\u0000-\u001f\u007f]/.test(name);
}

function requirePlainMedia(name: string): void {
  if (!isPlainMediaFilename(name)) throw new Error(`"${name}" is not a plain media file name.`);
}

// ---- What a file is, by its first bytes

export type ImageType = 'png' | 'jpg' | 'gif' | 'webp';
export type AudioType = 'mp3' | 'wav' | 'ogg' | 'm4a';

const startsWith = (b: Uint8Array, sig: readonly number[], at = 0) =>
  b.length >= at + sig.length && sig.every((v, i) => b[at + i] === v);
const ascii = (s: string) => [...s].map((c) => c.charCodeAt(0));

/** The picture format of the bytes: PNG, JPEG, GIF or WebP; anything else (an SVG too) is refused. */
export function sniffImageType(b: Uint8Array): ImageType | null {
  if (startsWith(b, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) return 'png';
  if (startsWith(b, [0xff, 0xd8, 0xff])) return 'jpg';
  if (startsWith(b, ascii('GIF87a')) || startsWith(b, ascii('GIF89a'))) return 'gif';
  if (startsWith(b, ascii('RIFF')) && startsWith(b, ascii('WEBP'), 8)) return 'webp';
  return null;
}

/** The sound format of the bytes: MP3 (with or without an ID3 tag), WAV, Ogg or MPEG-4 audio. */
export function sniffAudioType(b: Uint8Array): AudioType | null {
  if (startsWith(b, ascii('ID3')) || (b.length >= 2 && b[0] === 0xff && (b[1] & 0xe0) === 0xe0)) return 'mp3';
  if (startsWith(b, ascii('RIFF')) && startsWith(b, ascii('WAVE'), 8)) return 'wav';
  if (startsWith(b, ascii('OggS'))) return 'ogg';
  if (startsWith(b, ascii('ftyp'), 4)) return 'm4a';
  return null;
}

const EXTENSIONS: Record<ImageType | AudioType, readonly string[]> = {
  png: ['png'],
  jpg: ['jpg', 'jpeg'],
  gif: ['gif'],
  webp: ['webp'],
  mp3: ['mp3'],
  wav: ['wav'],
  ogg: ['ogg', 'oga'],
  m4a: ['m4a'],
};

// ---- New names

/** Eight random lower-case letters and digits; `random` gives numbers in [0, 1). */
export function randomMediaPrefix(random: () => number): string {
  const alphabet = 'abcdefghijklmnopqrstuvwxyz0123456789';
  let out = '';
  for (let i = 0; i < 8; i++) out += alphabet[Math.min(35, Math.floor(random() * 36))];
  return out;
}

/**
 * The stored name of an upload: the random prefix, "-", and the file's own name with
 * runs of characters other than letters, digits, ".", "_" and "-" made one "-", its
 * last 60 characters (the default when nothing is left). The extension is made to
 * agree with what the bytes are, so the host serves them under their own type.
 */
export function uploadMediaName(original: string, type: ImageType | AudioType, prefix: string, fallback: string) {
  let base = original.replace(/[^A-Za-z0-9._-]+/g, '-').slice(-60);
  if (!base.replace(/[.-]/g, '')) base = fallback;
  // A run of dots would read as a path step in some tools; one is enough.
  base = base.replace(/\.{2,}/g, '.');
  const dot = base.lastIndexOf('.');
  const ext = dot >= 0 ? base.slice(dot + 1).toLowerCase() : '';
  if (!EXTENSIONS[type].includes(ext)) base = `${base.replace(/\.+$/, '')}.${EXTENSIONS[type][0]}`;
  return `${prefix}-${base}`;
}

function defaultRandom(): number {
  const a = new Uint32Array(1);
  crypto.getRandomValues(a);
  return a[0] / 2 ** 32;
}

// ---- Folders

async function mediaFolder(kind: MediaKind): Promise<string> {
  const dir = `${await fileHost().appDataDir()}/${FOLDERS[kind]}`;
  await fileHost().mkdir(dir, true);
  return dir;
}

/** The page address of a custom course's picture or clip, or null for a name that is not plain. */
export async function customMediaAddress(kind: MediaKind, filename: string): Promise<string | null> {
  if (!fileHost().available() || !isPlainMediaFilename(filename)) return null;
  return courseMediaAddress(`${await fileHost().appDataDir()}/${FOLDERS[kind]}/${filename}`);
}

/** An App Course's files live beside its installed text (see supplemental.ts). */
export async function supplementalMediaAddress(
  kind: MediaKind,
  courseFilename: string,
  filename: string,
): Promise<string | null> {
  if (!fileHost().available() || !isPlainMediaFilename(filename)) return null;
  const course = courseFilename.replace(/\.md$/, '');
  if (!isPlainMediaFilename(course)) return null;
  return courseMediaAddress(
    `${await fileHost().appDataDir()}/training-courses/supplemental/assets/${course}/${kind}/${filename}`,
  );
}

/**
 * The size of the file behind a page address. A course-media address is the file's own
 * path, so its size is read from the disk (the page may show these files but not fetch
 * them); any other address is fetched and its body measured.
 */
export async function measureMediaAddress(
  address: string,
  fetchFn: (url: string) => Promise<Response> = (u) => fetch(u),
): Promise<number> {
  const prefix = courseMediaAddress('');
  if (address.startsWith(prefix)) {
    const path = address
      .slice(prefix.length)
      .split('/')
      .map((seg) => decodeURIComponent(seg))
      .join('/');
    return (await fileHost().stat(path)).size;
  }
  const r = await fetchFn(address);
  if (!r.ok) throw new Error(`HTTP ${r.status} ${r.statusText}`.trim());
  return (await r.arrayBuffer()).byteLength;
}

// ---- Uploads

export interface PickedFile {
  name: string;
  bytes: Uint8Array;
}

async function store(kind: MediaKind, name: string, bytes: Uint8Array): Promise<string> {
  const dir = await mediaFolder(kind);
  requirePlainMedia(name);
  // createNew: a name already taken is never replaced.
  await fileHost().writeBinaryFile(`${dir}/${name}`, bytes, true);
  return name;
}

function sizeLimit(bytes: Uint8Array, max: number, what: string) {
  if (bytes.length === 0) throw new Error(`The ${what} file is empty.`);
  if (bytes.length > max)
    throw new Error(`The ${what} is ${formatFileSize(bytes.length)}; the limit is ${formatFileSize(max)}.`);
}

export async function uploadCustomImage(file: PickedFile, random: () => number = defaultRandom): Promise<string> {
  if (!fileHost().available()) throw new Error(IMAGE_UPLOAD_NEEDS_DESKTOP);
  sizeLimit(file.bytes, MAX_IMAGE_BYTES, 'picture');
  const type = sniffImageType(file.bytes);
  if (!type) throw new Error(`"${file.name}" is not a PNG, JPEG, GIF or WebP picture.`);
  return store('images', uploadMediaName(file.name, type, randomMediaPrefix(random), 'image.png'), file.bytes);
}

export async function uploadCustomAudio(file: PickedFile, random: () => number = defaultRandom): Promise<string> {
  if (!fileHost().available()) throw new Error(AUDIO_UPLOAD_NEEDS_DESKTOP);
  sizeLimit(file.bytes, MAX_AUDIO_BYTES, 'clip');
  const type = sniffAudioType(file.bytes);
  if (!type) throw new Error(`"${file.name}" is not an MP3, WAV, Ogg or M4A sound file.`);
  return store('audio', uploadMediaName(file.name, type, randomMediaPrefix(random), 'audio.mp3'), file.bytes);
}

/** Narration made by the speech service (always MP3). */
export async function saveGeneratedAudio(
  bytes: Uint8Array,
  baseName = 'narration.mp3',
  random: () => number = defaultRandom,
): Promise<string> {
  if (!fileHost().available()) throw new Error(GENERATED_AUDIO_NEEDS_DESKTOP);
  sizeLimit(bytes, MAX_AUDIO_BYTES, 'clip');
  return store('audio', uploadMediaName(baseName, 'mp3', randomMediaPrefix(random), 'narration.mp3'), bytes);
}

// ---- Lists and deletion

async function listFolder(kind: MediaKind): Promise<LessonFile[]> {
  const host = fileHost();
  if (!host.available()) return [];
  try {
    const dir = await mediaFolder(kind);
    const out: LessonFile[] = [];
    for (const e of await host.readDir(dir)) {
      if (!e.isFile) continue;
      out.push({ filename: e.name, bytes: (await host.stat(`${dir}/${e.name}`)).size });
    }
    return out;
  } catch (e) {
    logRecovered(`customCourses.list${kind === 'images' ? 'Images' : 'Audio'}`, e);
    return [];
  }
}

export const listCustomImages = () => listFolder('images');
export const listCustomAudio = () => listFolder('audio');

async function deleteMedia(kind: MediaKind, filename: string): Promise<void> {
  const host = fileHost();
  if (!host.available()) return;
  requirePlainMedia(filename);
  // A missing file's error reaches the caller.
  await host.remove(`${await mediaFolder(kind)}/${filename}`);
}

export const deleteCustomImage = (filename: string) => deleteMedia('images', filename);
export const deleteCustomAudio = (filename: string) => deleteMedia('audio', filename);

/** Every picture (or clip) a saved custom course names; a course only open in the editor does not count. */
async function referenced(core: VelCore, kind: MediaKind): Promise<Set<string>> {
  const out = new Set<string>();
  if (!fileHost().available()) return out;
  const tag = kind === 'images' ? 'customCourses.referencedImages.parse' : 'customCourses.referencedAudio.parse';
  const texts: Record<string, string> = {};
  for (const n of await customCourseFileNames()) {
    const text = await readCustomCourse(n);
    if (text !== null) texts[n] = text;
  }
  const parsed = core.call<
    Record<string, { lesson?: { steps: Array<{ imageSrc?: string; audioSrc?: string }> }; error?: string }>
  >('parseLessonMarkdownList', { texts });
  for (const [name, r] of Object.entries(parsed)) {
    if (!r?.lesson) {
      logRecovered(tag, new Error(r?.error ?? 'does not parse'), name);
      continue;
    }
    for (const s of r.lesson.steps) {
      const v = kind === 'images' ? s.imageSrc : s.audioSrc;
      if (v) out.add(v);
    }
  }
  return out;
}

export const referencedCustomImages = (core: VelCore) => referenced(core, 'images');
export const referencedCustomAudio = (core: VelCore) => referenced(core, 'audio');

// ---- Built-in lessons' media (development builds only)

/** The built-in pictures or clips on disk; empty unless this is a development build. */
export async function listBuiltinMedia(kind: MediaKind): Promise<LessonFile[]> {
  if (!DEV_SWITCH || !fileHost().available()) return [];
  return invoke<LessonFile[]>(kind === 'images' ? 'dev_list_lesson_image_files' : 'dev_list_lesson_audio_files');
}

export async function deleteBuiltinMedia(kind: MediaKind, filename: string): Promise<void> {
  if (!DEV_SWITCH) throw new Error(BUILTIN_EDIT_NEEDS_DEV);
  requirePlainMedia(filename);
  await invoke(kind === 'images' ? 'dev_delete_lesson_image_file' : 'dev_delete_lesson_audio_file', { filename });
}

export const builtinMediaAddress = (kind: MediaKind, filename: string) =>
  kind === 'images' ? builtinImagePath(filename) : builtinAudioPath(filename);

export interface WaitDeps {
  fetch(url: string): Promise<{ ok: boolean; status: number; contentType: string | null }>;
  sleep(ms: number): Promise<void>;
  logRecovered(tag: string, error: unknown): void;
}

/**
 * A built-in file just written is served by the development server a moment later:
 * ask up to ten times, 150 ms apart, until it answers with the right kind of content.
 */
export async function waitUntilServed(kind: MediaKind, address: string, deps: WaitDeps): Promise<boolean> {
  const want = kind === 'images' ? 'image/' : 'audio/';
  let last = '';
  for (let i = 0; i < 10; i++) {
    try {
      const r = await deps.fetch(address);
      if (r.ok && (r.contentType ?? '').startsWith(want)) return true;
      last = `HTTP ${r.status}, content-type ${r.contentType ?? 'none'}`;
    } catch (e) {
      last = e instanceof Error ? e.message : String(e);
    }
    if (i < 9) await deps.sleep(150);
  }
  deps.logRecovered(
    kind === 'images' ? 'builtinLessons.waitForImageReady' : 'builtinLessons.waitForAudioReady',
    new Error(last),
  );
  return false;
}

// ---- The unused-media cleaner

const byName = (a: LessonFile, b: LessonFile) => a.filename.localeCompare(b.filename);

/**
 * The files no saved course names: the custom ones not referenced, then the built-in
 * ones no built-in lesson uses (pictures: custom first; clips: built-in first), sorted
 * by name. App Courses' files are never among them.
 */
export function unusedMediaRows(
  kind: MediaKind,
  custom: readonly LessonFile[],
  referencedCustom: ReadonlySet<string>,
  builtin: readonly LessonFile[],
  usedByBuiltin: ReadonlySet<string>,
): UnusedMediaRow[] {
  const c = custom.filter((f) => !referencedCustom.has(f.filename)).map((f) => ({ ...f, source: 'custom' as const }));
  const b = builtin.filter((f) => !usedByBuiltin.has(f.filename)).map((f) => ({ ...f, source: 'builtin' as const }));
  return (kind === 'images' ? [...c, ...b] : [...b, ...c]).sort(byName);
}

/** "1023 B", "1.5 KB", "1.00 MB". */
export function formatFileSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(2)} MB`;
}

/** "3 files, 1.5 KB total". */
export function unusedCountLine(rows: readonly LessonFile[]): string {
  const total = rows.reduce((n, r) => n + r.bytes, 0);
  return `${rows.length} ${rows.length === 1 ? 'file' : 'files'}, ${formatFileSize(total)} total`;
}

// Reading one Handrail post: front matter between "---" lines, read as YAML, then the
// Markdown body's "## card:<id>" and "## questions" sections folded into the record,
// then the checks the window relies on. LF and CR LF files read alike.
import { parse as parseYaml } from 'yaml';
import type { HandrailPost } from './types';

export interface FrontMatterSplit {
  frontMatter: string;
  body: string;
}

/** The front matter and body of a post file, or null when it has no front matter. */
export function splitFrontMatter(text: string): FrontMatterSplit | null {
  if (!text.startsWith('---')) return null;
  const close = text.indexOf('\n---', 3);
  if (close < 0) return null;
  const afterMarker = text.indexOf('\n', close + 1);
  // The carriage return of a CR LF file's last front-matter line ends that line; left in,
  // the YAML reader would keep it in the last value.
  const frontMatter = text.slice(3, close).replace(/\r$/, '');
  return { frontMatter, body: afterMarker < 0 ? '' : text.slice(afterMarker + 1) };
}

const HEADING = /^##\s+(.*?)\s*$/;

/** The body's sections by heading name; lines before the first heading belong to none. */
export function bodySections(body: string): Map<string, string[]> {
  const sections = new Map<string, string[]>();
  let open: string[] | null = null;
  for (const raw of body.split('\n')) {
    const line = raw.replace(/\r$/, '');
    const heading = HEADING.exec(line);
    if (heading && heading[1] !== '') {
      open = [];
      sections.set(heading[1], open);
    } else if (open) {
      open.push(line);
    }
  }
  return sections;
}

const sectionText = (lines: string[] | undefined) => (lines ? lines.join('\n').trim() : '');

/** A section's paragraphs: split at blank lines, each trimmed, empty ones dropped. */
export function paragraphs(text: string): string[] {
  return text
    .split(/\n[ \t\r]*(?:\n[ \t\r]*)*\n/)
    .map((p) => p.trim())
    .filter((p) => p !== '');
}

/** A questions section's lines without their "-" or "*" list marker (numbers are kept). */
export function questionLines(text: string): string[] {
  return text
    .split('\n')
    .map((l) =>
      l
        .trim()
        .replace(/^[-*]\s*/, '')
        .trim(),
    )
    .filter((l) => l !== '');
}

type Issue = string;
const isRecord = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);
const isStringList = (v: unknown): v is string[] => Array.isArray(v) && v.every((s) => typeof s === 'string');

function checkString(rec: Record<string, unknown>, key: string, where: string, required: boolean): Issue | null {
  const v = rec[key];
  if (v === undefined || v === null) return required ? `${where}${key} is missing` : null;
  return typeof v === 'string' ? null : `${where}${key} must be a text`;
}

function checkStringList(rec: Record<string, unknown>, key: string, where: string, required: boolean): Issue | null {
  const v = rec[key];
  if (v === undefined || v === null) return required ? `${where}${key} is missing` : null;
  return isStringList(v) ? null : `${where}${key} must be a list of texts`;
}

function checkOneOf(rec: Record<string, unknown>, key: string, values: readonly string[]): Issue | null {
  const v = rec[key];
  if (v === undefined || v === null) return `${key} is missing`;
  return typeof v === 'string' && values.includes(v) ? null : `${key} must be one of ${values.join(', ')}`;
}

/** The first fault of a post record against the front-matter format, or null. Fills the list defaults. */
export function validatePost(rec: Record<string, unknown>): Issue | null {
  const checks: (() => Issue | null)[] = [
    () => checkString(rec, 'id', '', true),
    () => checkString(rec, 'status', '', false),
    () => checkString(rec, 'label', '', true),
    () => checkString(rec, 'training_course', '', false),
    () => {
      const v = rec.age;
      if (v === undefined || v === null) return 'age is missing';
      return typeof v === 'number' && Number.isInteger(v) ? null : 'age must be a whole number';
    },
    () => checkOneOf(rec, 'placement', ['on_axis', 'off_axis']),
    () => checkOneOf(rec, 'post_type', ['topic', 'decision', 'correction']),
    () => checkStringList(rec, 'content_flags', '', false),
    () => checkStringList(rec, 'household_shapes', '', false),
    () => checkStringList(rec, 'asset_tiers', '', false),
    () => checkStringList(rec, 'caption', '', true),
    () => {
      const t = rec.thought;
      if (t === undefined || t === null) return 'thought is missing';
      if (!isRecord(t)) return 'thought must be a record';
      return (
        checkString(t, 'slot', 'thought.', true) ??
        checkString(t, 'figure', 'thought.', true) ??
        checkStringList(t, 'lines', 'thought.', true)
      );
    },
    () => {
      const s = rec.speech;
      if (s === undefined || s === null) return 'speech is missing';
      if (!isRecord(s)) return 'speech must be a record';
      return (
        checkString(s, 'slot', 'speech.', true) ??
        checkString(s, 'source', 'speech.', true) ??
        checkString(s, 'source_object', 'speech.', false) ??
        checkString(s, 'outline', 'speech.', false) ??
        checkStringList(s, 'lines', 'speech.', true)
      );
    },
    () => {
      const cards = rec.cards;
      if (cards === undefined || cards === null) return null;
      if (!Array.isArray(cards)) return 'cards must be a list';
      for (const [i, card] of cards.entries()) {
        const where = `cards[${i}].`;
        if (!isRecord(card)) return `cards[${i}] must be a record`;
        const issue =
          checkString(card, 'id', where, true) ??
          checkString(card, 'title', where, false) ??
          checkStringList(card, 'body', where, false);
        if (issue) return issue;
        if (card.addresses_speech !== undefined && typeof card.addresses_speech !== 'boolean')
          return `${where}addresses_speech must be true or false`;
      }
      return null;
    },
    () => checkStringList(rec, 'questions', '', false),
    () => checkString(rec, 'audio', '', false),
    () => checkString(rec, 'audio_hash', '', false),
    () => {
      const m = rec.section_audio;
      if (m === undefined || m === null) return null;
      if (!isRecord(m)) return 'section_audio must be a mapping';
      for (const [key, entry] of Object.entries(m)) {
        if (!isRecord(entry)) return `section_audio.${key} must be a record`;
        const issue =
          checkString(entry, 'file', `section_audio.${key}.`, true) ??
          checkString(entry, 'hash', `section_audio.${key}.`, false);
        if (issue) return issue;
      }
      return null;
    },
  ];
  for (const check of checks) {
    const issue = check();
    if (issue) return issue;
  }
  for (const key of ['content_flags', 'household_shapes', 'asset_tiers', 'cards', 'questions'])
    if (rec[key] === undefined || rec[key] === null) rec[key] = [];
  return null;
}

export type PostReading = { post: HandrailPost } | { error: string };

/** One file to a post, or the sentence that says why the file is unusable (it names the file). */
export function readPost(path: string, text: string): PostReading {
  const split = splitFrontMatter(text);
  if (!split) return { error: `${path}: no YAML frontmatter` };
  let data: unknown;
  try {
    data = parseYaml(split.frontMatter);
  } catch (e) {
    return { error: `${path}: ${e instanceof Error ? e.message : String(e)}` };
  }
  if (!isRecord(data)) return { error: `${path}: the front matter is not a mapping of keys` };
  const sections = bodySections(split.body);
  if (Array.isArray(data.cards)) {
    for (const card of data.cards) {
      if (!isRecord(card) || card.id === undefined || card.id === null) continue;
      const text = sectionText(sections.get(`card:${String(card.id)}`));
      if (text !== '') card.body = paragraphs(text);
    }
  }
  const questions = sectionText(sections.get('questions'));
  if (questions !== '') data.questions = questionLines(questions);
  const issue = validatePost(data);
  if (issue !== null) return { error: `${path}: ${issue || 'invalid'}` };
  return { post: data as HandrailPost };
}

/** Posts in the order every list uses: age, then id in locale-aware order. */
export function comparePosts(a: Pick<HandrailPost, 'age' | 'id'>, b: Pick<HandrailPost, 'age' | 'id'>): number {
  return a.age - b.age || a.id.localeCompare(b.id);
}

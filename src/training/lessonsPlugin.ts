// Build step for the built-in lessons: every src/training/lessons/*.md is parsed with
// the core's own parser (the wasm module under Node) when the interface is built or
// tested. Two modules come out of it:
//   virtual:vel-lesson-catalog  the header fields of every lesson (small; main code)
//   virtual:vel-lessons         the parsed lessons and their raw texts (loaded on demand)
// A lesson that does not parse stops the build: it is a defect of the program.
import { readdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import type { Plugin } from 'vite';
import type { VelCoreModule as CoreModule } from '../core/index';

const CATALOG = 'virtual:vel-lesson-catalog';
const LESSONS = 'virtual:vel-lessons';

type Parsed = Record<string, { lesson?: Record<string, unknown>; error?: string }>;

async function parseWithCore(root: string, texts: Record<string, string>): Promise<Parsed> {
  const coreDir = join(root, 'src/core/wasm');
  const { default: create } = (await import(/* @vite-ignore */ pathToFileURL(join(coreDir, 'velcore.mjs')).href)) as {
    default: (o: { wasmBinary: Uint8Array }) => Promise<CoreModule>;
  };
  const m = await create({ wasmBinary: readFileSync(join(coreDir, 'velcore.wasm')) });
  const heap = (text: string) => {
    const n = m.lengthBytesUTF8(text) + 1;
    const p = m._malloc(n);
    m.stringToUTF8(text, p, n);
    return p;
  };
  const name = heap('parseLessonMarkdownList');
  const args = heap(JSON.stringify({ texts }));
  const out = m._vel_call(name, args);
  m._free(name);
  m._free(args);
  const reply = JSON.parse(m.UTF8ToString(out)) as { ok: boolean; value?: Parsed; error?: string };
  m._vel_free(out);
  if (!reply.ok || !reply.value) throw new Error(`The lesson parser failed: ${reply.error}`);
  return reply.value;
}

/** The lesson files by file name, read from `dir`. */
export function readLessonTexts(dir: string): Record<string, string> {
  const texts: Record<string, string> = {};
  for (const f of readdirSync(dir).sort()) if (f.endsWith('.md')) texts[f] = readFileSync(join(dir, f), 'utf8');
  return texts;
}

const HEADER_FIELDS = ['id', 'title', 'description', 'category', 'level', 'kind', 'audience', 'order', 'courseNumber'];

export function lessonsPlugin(): Plugin {
  let root = process.cwd();
  let parsed: Promise<{ catalog: string; lessons: string }> | null = null;
  const dir = () => resolve(root, 'src/training/lessons');
  const build = async () => {
    const texts = readLessonTexts(dir());
    const results = await parseWithCore(root, texts);
    const catalog: Record<string, unknown>[] = [];
    const lessons: Record<string, unknown> = {};
    const raw: Record<string, { filename: string; raw: string }> = {};
    for (const [filename, r] of Object.entries(results)) {
      if (!r.lesson) throw new Error(`Built-in lesson ${filename} does not parse: ${r.error}`);
      const id = String(r.lesson.id);
      if (`${id}.md` !== filename) throw new Error(`Built-in lesson ${filename} has the id ${id}`);
      const entry: Record<string, unknown> = { filename };
      for (const k of HEADER_FIELDS) if (r.lesson[k] !== undefined) entry[k] = r.lesson[k];
      catalog.push(entry);
      lessons[id] = r.lesson;
      raw[id] = { filename, raw: texts[filename] };
    }
    return {
      catalog: `export const LESSON_CATALOG = ${JSON.stringify(catalog)};`,
      lessons: `export const PARSED_LESSONS = ${JSON.stringify(lessons)};\nexport const RAW_TEXTS = ${JSON.stringify(raw)};`,
    };
  };
  return {
    name: 'vel-lessons',
    configResolved(config) {
      root = config.root;
    },
    resolveId(id) {
      return id === CATALOG || id === LESSONS ? `\0${id}` : null;
    },
    async load(id) {
      if (id !== `\0${CATALOG}` && id !== `\0${LESSONS}`) return null;
      for (const f of Object.keys(readLessonTexts(dir()))) this.addWatchFile(join(dir(), f));
      parsed ??= build();
      const out = await parsed;
      return id === `\0${CATALOG}` ? out.catalog : out.lessons;
    },
    handleHotUpdate(ctx) {
      if (ctx.file.startsWith(dir())) parsed = null;
    },
  };
}

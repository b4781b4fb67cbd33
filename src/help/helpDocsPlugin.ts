// Build step for the help documents: every src/help/docs/<key>.md is read into the
// tree of types.ts (parseHelpDoc.ts) when the interface is built or tested, and served
// as the module virtual:vel-help-docs (HELP_DOC_FILES: key → document), loaded by the
// help panel on first use. A document that does not parse stops the build.
import { readdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import type { Plugin } from 'vite';
import { parseHelpDoc } from './parseHelpDoc.js';
import type { HelpDoc } from './types';

const MODULE = 'virtual:vel-help-docs';

/** Every document of `dir`, by key (the file name without ".md"). */
export function readHelpDocs(dir: string): Record<string, HelpDoc> {
  const docs: Record<string, HelpDoc> = {};
  for (const f of readdirSync(dir).sort()) {
    if (!f.endsWith('.md')) continue;
    docs[f.slice(0, -3)] = parseHelpDoc(readFileSync(join(dir, f), 'utf8'), `src/help/docs/${f}`);
  }
  return docs;
}

export function helpDocsPlugin(): Plugin {
  let root = process.cwd();
  const dir = () => resolve(root, 'src/help/docs');
  return {
    name: 'vel-help-docs',
    configResolved(config) {
      root = config.root;
    },
    resolveId(id) {
      return id === MODULE ? `\0${MODULE}` : null;
    },
    load(id) {
      if (id !== `\0${MODULE}`) return null;
      for (const f of readdirSync(dir())) if (f.endsWith('.md')) this.addWatchFile(join(dir(), f));
      return `export const HELP_DOC_FILES = ${JSON.stringify(readHelpDocs(dir()))};`;
    },
  };
}

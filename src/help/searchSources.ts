// The help documents and glossary terms the search index reads. Each window that
// searches (the Search window, the Help & Guide page and the help panel) connects
// them once before its first search.
import { JARGON_DICTIONARY, PRACTICE_EDITION } from './glossary';
import { HELP_DOCS } from './helpDocs';
import { registerSearchSources, type GlossaryTermSource, type HelpDocSource } from './search';

/** The help documents, in their catalogue order. */
export const HELP_DOC_SOURCES: readonly HelpDocSource[] = Object.entries(HELP_DOCS).map(([key, doc]) => ({
  key,
  title: doc.title,
  fields: doc.fields.map((f) => ({ label: f.label, keywords: f.keywords })),
  pitfalls: doc.pitfalls.map((p) => ({ title: p.title })),
}));
/** The glossary terms this edition shows, each with its entry. */
export const GLOSSARY_TERM_SOURCES: readonly GlossaryTermSource[] = [...JARGON_DICTIONARY]
  .filter(([, e]) => !(PRACTICE_EDITION && e.hiddenInAgency))
  .map(([term, e]) => ({ term, short: e.short, glossarySlug: e.glossarySlug }));

let connected = false;

export function connectHelpSources(): void {
  if (connected) return;
  connected = true;
  registerSearchSources({ helpDocs: HELP_DOC_SOURCES, glossary: GLOSSARY_TERM_SOURCES });
}

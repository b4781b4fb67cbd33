// The help documents and glossary terms the search index reads. Each window that
// searches (the Search window, the Help & Guide page and the help panel) connects
// them once before its first search.
import { registerSearchSources, type GlossaryTermSource, type HelpDocSource } from './search';

/** The help documents, in their catalogue order. */
export const HELP_DOC_SOURCES: readonly HelpDocSource[] = [];
/** The glossary terms this edition shows, each with its entry. */
export const GLOSSARY_TERM_SOURCES: readonly GlossaryTermSource[] = [];

let connected = false;

export function connectHelpSources(): void {
  if (connected) return;
  connected = true;
  registerSearchSources({ helpDocs: HELP_DOC_SOURCES, glossary: GLOSSARY_TERM_SOURCES });
}

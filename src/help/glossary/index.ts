// The jargon dictionary, the term finder and the glossary, for help text on every
// screen and for the search index.
export type { GlossaryEntry, JargonEntry } from './types';
export { JARGON_DICTIONARY, JARGON_TERMS } from './jargon';
export { GLOSSARY_ENTRIES } from './glossary';
export { lookupJargon, glossaryTarget, PRACTICE_EDITION } from './lookup';
export { AUTO_JARGON_TERMS, findJargonRuns, type JargonRun } from './finder';
export { PLACEHOLDERS, fillPlaceholders, placeholderValue, placeholderNames } from './placeholders';
export { InsideLinkContext } from '../../components/insideLink';
export { JargonTerm } from './JargonTerm';
export { JargonText } from './JargonText';
export { GlossaryTab, visibleGlossaryEntries } from './GlossaryTab';

import { createContext } from 'react';

/**
 * True for everything drawn inside a link, so that a glossary term there becomes a
 * button instead of a link inside a link.
 */
export const InsideLinkContext = createContext(false);

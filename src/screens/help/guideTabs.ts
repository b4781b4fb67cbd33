// The tabs of the Help & Guide page and the tab an address's hash opens.
import type { To } from 'react-router';

export type GuideTabId =
  'about' | 'features' | 'concepts' | 'order' | 'whatIf' | 'preRetirement' | 'rules' | 'glossary';

export interface GuideTab {
  id: GuideTabId;
  label: string;
  subtitle: string;
}

export const GUIDE_TABS: readonly GuideTab[] = [
  { id: 'about', label: 'About', subtitle: 'What this is' },
  { id: 'features', label: 'Features', subtitle: 'What this app does' },
  { id: 'concepts', label: 'Concepts', subtitle: 'The big ideas' },
  { id: 'order', label: 'Quick Start', subtitle: 'Where to begin' },
  { id: 'whatIf', label: 'What If Explorer', subtitle: 'Which tab answers which question' },
  { id: 'preRetirement', label: 'Pre-Retirement', subtitle: 'When & why to use each feature' },
  { id: 'rules', label: 'Plan Checks', subtitle: 'What gets flagged' },
  { id: 'glossary', label: 'Glossary', subtitle: 'Terms' },
];

const BY_HASH: ReadonlySet<string> = new Set(['concepts', 'order', 'features', 'whatIf', 'preRetirement', 'rules']);

/** The tab a URL hash (with or without its "#") opens; About for anything else. */
export function guideTabFromHash(hash: string): GuideTabId {
  const h = hash.startsWith('#') ? hash.slice(1) : hash;
  if (h === 'glossary' || h.startsWith('glossary-')) return 'glossary';
  return BY_HASH.has(h) ? (h as GuideTabId) : 'about';
}

/** The step of the Quick Start list without its number: "1. Individuals" → "Individuals". */
export function stepLinkText(label: string): string {
  return label.replace(/^\d+\.\s*/, '');
}

/** The target as one address text: path, query and hash. */
export function targetText(to: To): string {
  if (typeof to === 'string') return to;
  return `${to.pathname ?? ''}${to.search ?? ''}${to.hash ?? ''}`;
}

/** Where a link of the pop-out goes: a hash of this window, or an address for the main window. */
export function standaloneTarget(
  to: To,
  samePageHash: boolean,
): { kind: 'hash'; hash: string } | { kind: 'main'; to: string } {
  const text = targetText(to);
  const path = typeof to === 'string' ? text.split(/[?#]/)[0] : (to.pathname ?? '');
  if (samePageHash && (path === '' || path === '/welcome')) {
    const at = text.indexOf('#');
    return { kind: 'hash', hash: at < 0 ? '' : text.slice(at) };
  }
  return { kind: 'main', to: text };
}

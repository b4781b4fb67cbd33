// The public knowledge areas on the maker's site: what the reference-data, validation
// and updates screens link to or download. None of them ever receives plan data.

export type KnowledgeAreaId = 'reference-data' | 'math-proof' | 'methodology' | 'education-courses';

export interface KnowledgeArea {
  area: KnowledgeAreaId;
  publicHome: string;
  packageBaseUrl?: string;
  appRole: 'cache-and-display' | 'link-and-explain' | 'download-package';
  privateDataAllowed: false;
}

/** The maker's public site. */
export const PUBLIC_SITE = 'https://velmoor.app';

const AREAS: readonly KnowledgeArea[] = [
  {
    area: 'reference-data',
    publicHome: `${PUBLIC_SITE}/reference-data`,
    appRole: 'cache-and-display',
    privateDataAllowed: false,
  },
  {
    area: 'math-proof',
    publicHome: `${PUBLIC_SITE}/math-proof`,
    appRole: 'link-and-explain',
    privateDataAllowed: false,
  },
  {
    area: 'methodology',
    publicHome: `${PUBLIC_SITE}/methodology`,
    appRole: 'link-and-explain',
    privateDataAllowed: false,
  },
  {
    area: 'education-courses',
    publicHome: `${PUBLIC_SITE}/courses`,
    packageBaseUrl: `${PUBLIC_SITE}/velmoor/courses/`,
    appRole: 'download-package',
    privateDataAllowed: false,
  },
];

export function knowledgeArea(area: string): KnowledgeArea {
  const found = AREAS.find((a) => a.area === area);
  if (!found) throw new Error(`Unknown public knowledge area: ${area}`);
  return found;
}

/**
 * The absolute address of `path` in an area, resolved against its package base, else
 * its public home; the base always ends in "/", so a file name lands inside it, and a
 * file address is never given a "/" of its own.
 */
export function knowledgeUrl(area: string, path?: string): string {
  const a = knowledgeArea(area);
  const given = a.packageBaseUrl ?? a.publicHome;
  const base = given.endsWith('/') ? given : `${given}/`;
  return path ? new URL(path, base).href : base;
}

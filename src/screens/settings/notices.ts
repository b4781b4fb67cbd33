// The open-source notices list: what the build wrote beside the page
// (scripts/notices), filtered and summarised for the notices screen.

export interface ThirdPartyNotice {
  name: string;
  version: string;
  license: string;
  publisher: string;
  repository: string;
  licenseText: string;
  origin: 'npm' | 'debian';
  covers?: string[];
}

/** Rows whose name or licence contains the trimmed, lower-cased query; every row for an empty one. */
export function filterNotices(rows: readonly ThirdPartyNotice[], query: string): ThirdPartyNotice[] {
  const q = query.trim().toLowerCase();
  if (!q) return [...rows];
  return rows.filter((r) => r.name.toLowerCase().includes(q) || r.license.toLowerCase().includes(q));
}

/** The distinct licence expressions of the whole list, in locale order, joined by ", ". */
export function licenseSummary(rows: readonly ThirdPartyNotice[]): string {
  return [...new Set(rows.map((r) => r.license).filter(Boolean))].sort((a, b) => a.localeCompare(b)).join(', ');
}

export const NOTICES_ADDRESS = '/third-party-notices.json';

export async function loadNotices(fetcher: typeof fetch = fetch): Promise<ThirdPartyNotice[]> {
  const response = await fetcher(NOTICES_ADDRESS);
  if (!response.ok) throw new Error(`The notices list could not be read (${response.status}).`);
  return (await response.json()) as ThirdPartyNotice[];
}

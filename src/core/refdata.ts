// Typed facade over the core's reference data. The bundles live in the core,
// addressed by fingerprint; the interface holds the fingerprint of the data in
// force and names it on every call instead of sending the tables.
import type { VelCore } from './index';
import type { LifeExpectancyTable, RefData, RefDataManifest } from './generated/refdata';

export type RefDataFingerprint = string;

export type ManifestProblem =
  | { kind: 'app-too-old'; minAppVersion: string; appVersion: string }
  | { kind: 'unknown-domain'; domain: string; declared: number }
  | { kind: 'unimplemented-shape'; domain: string; declared: number; implemented: number[] };

export interface LoadedRefData {
  fingerprint: RefDataFingerprint;
  taxYear: number;
  bundleId: string;
  bundleVersion: string;
}

export interface LifeExpectancyResult {
  remainingYears: number;
  deathAge: number;
  deathYear: number;
  averagedSex: boolean;
}

export interface RefDataIssue {
  path: Array<string | number>;
  message: string;
}

/** The built-in bundle, parsed afresh by its schema. */
export function buildBundledRefData(core: VelCore): RefData {
  return core.call<RefData>('buildBundledRefData');
}

/** The bundle held under a fingerprint (the built-in one when none is given). */
export function getRefData(core: VelCore, fingerprint?: RefDataFingerprint): RefData {
  return core.call<RefData>('getRefData', fingerprint ? { refData: fingerprint } : {});
}

/**
 * Checks a bundle (schema, then manifest) and keeps it in the core. Raises a
 * CoreError with the sentence to show when refused; the data in force is untouched.
 */
export function loadRefData(core: VelCore, text: string): LoadedRefData {
  return core.call<LoadedRefData>('loadRefData', { text });
}

/** Whether a value passes the whole-bundle schema, with its issues. */
export function validateRefData(core: VelCore, bundle: unknown): { ok: boolean; issues: RefDataIssue[]; message?: string } {
  return core.call('validateRefData', { bundle });
}

let current: RefDataFingerprint | null = null;

/** The fingerprint of the data in force as last computed; null before that. */
export function currentRefDataFingerprint(): RefDataFingerprint | null {
  return current;
}

/** Forgets the cached fingerprint (after the data in force changes). */
export function invalidateRefDataFingerprint(): void {
  current = null;
}

/** The fingerprint of the data in force, computed once by the core and cached. */
export async function ensureRefDataFingerprint(core: VelCore, fingerprint?: RefDataFingerprint): Promise<RefDataFingerprint> {
  if (!current) current = fingerprint ?? core.call<string>('refDataFingerprint');
  return current;
}

/** The fingerprint the core gives a bundle (after its schema parse). */
export async function refDataFingerprint(core: VelCore, bundle?: unknown): Promise<RefDataFingerprint> {
  return core.call<string>('refDataFingerprint', bundle === undefined ? {} : { bundle });
}

export function shortFingerprint(core: VelCore, fingerprint: string): string {
  return core.call<string>('shortFingerprint', { fingerprint });
}

export function describeDataVintage(
  core: VelCore,
  planFingerprint?: string | null,
  appVersion?: string | null,
  currentFingerprint?: string | null,
): string {
  return core.call<string>('describeDataVintage', { planFingerprint, appVersion, currentFingerprint });
}

export function checkManifestCompatibility(core: VelCore, manifest: RefDataManifest, appVersion?: string): ManifestProblem[] {
  return core.call<ManifestProblem[]>('checkManifestCompatibility', appVersion ? { manifest, appVersion } : { manifest });
}

export function describeCompatibilityProblems(core: VelCore, problems: ManifestProblem[]): string | null {
  return core.call<string | null>('describeCompatibilityProblems', { problems });
}

export function standardPartBMonthly(core: VelCore, fingerprint?: RefDataFingerprint): number {
  return core.call<number>('standardPartBMonthly', fingerprint ? { refData: fingerprint } : {});
}

export function lookupLifeExpectancy(
  core: VelCore,
  args: {
    table?: LifeExpectancyTable;
    refData?: RefDataFingerprint;
    age: number;
    currentYear: number;
    sex?: 'male' | 'female';
    ethnicity?: 'white' | 'black' | 'hispanic' | 'other';
  },
): LifeExpectancyResult | null {
  return core.call<LifeExpectancyResult | null>('lookupLifeExpectancy', args);
}

/** SHA-256 of the text's UTF-8 bytes (or of the bytes) with the page's Web Crypto. */
export async function sha256Hex(input: string | Uint8Array<ArrayBuffer>): Promise<string> {
  const bytes = typeof input === 'string' ? new TextEncoder().encode(input) : input;
  const digest = await globalThis.crypto.subtle.digest('SHA-256', bytes);
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
}

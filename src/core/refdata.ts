// Typed facade over the core's reference data. The bundles live in the core,
// addressed by fingerprint; the interface holds the fingerprint of the data in
// force and names it on every call instead of sending the tables.
import type { VelCore } from './index';
import type { Plan } from './generated/plan';
import type { RefDataImpact } from './generated/projection';
import type {
  LifeExpectancyTable,
  LtcRateCard,
  NewRateCardCheck,
  NewRateCardForm,
  RefData,
  RefDataManifest,
} from './generated/refdata';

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
export function validateRefData(
  core: VelCore,
  bundle: unknown,
): { ok: boolean; issues: RefDataIssue[]; message?: string } {
  return core.call('validateRefData', { bundle });
}

/**
 * What taking the staged bundle in place of the active one would change for the plan:
 * every differing figure classed for this plan, and the outcomes of two projections.
 * Both bundles must be loaded in the core (`loadRefData`).
 */
export function analyzeRefDataImpact(
  core: VelCore,
  plan: Plan,
  active: RefDataFingerprint,
  staged: RefDataFingerprint,
  currentYear?: number,
): RefDataImpact {
  return core.fn('analyzeRefDataImpact', {
    plan,
    active,
    staged,
    ...(currentYear === undefined ? {} : { currentYear }),
  });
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
export async function ensureRefDataFingerprint(
  core: VelCore,
  fingerprint?: RefDataFingerprint,
): Promise<RefDataFingerprint> {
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

export function checkManifestCompatibility(
  core: VelCore,
  manifest: RefDataManifest,
  appVersion?: string,
): ManifestProblem[] {
  return core.call<ManifestProblem[]>(
    'checkManifestCompatibility',
    appVersion ? { manifest, appVersion } : { manifest },
  );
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

// ---- Long-term care and market episodes (tables built into the core)

export interface PremiumEstimate {
  annual: number;
  interpolated: boolean;
  basis: string;
}

export interface CardQuote extends PremiumEstimate {
  cardId: string;
  carrier: string;
  product: string;
  illustrative: true;
}

export interface CareCostResolution {
  setting: string;
  label: string;
  annual: number | null;
  tier: 'household' | 'firm' | 'derived' | 'national';
  badge: string;
}

export interface PremiumArgs {
  age: number;
  household: 'singleMale' | 'singleFemale' | 'couple';
  growth: 'level' | 'compound3' | 'compound5';
  benefitAmount: number;
}

export interface RateCardProfile {
  age: number;
  applicant: 'male' | 'female' | 'coupleBoth';
  healthClass: 'preferred' | 'select' | 'standard' | 'class1' | 'class2';
  inflation: 'none' | 'simple3' | 'compound1' | 'compound2' | 'compound3' | 'compound5';
  monthlyBenefit: number;
}

export interface CareCostArgs {
  household?: unknown[];
  firm?: unknown[];
  state: string;
  refData?: RefDataFingerprint;
  wageFallback?: unknown;
}

export function traditionalLtcPremium(core: VelCore, args: PremiumArgs): PremiumEstimate | null {
  return core.call('traditionalLtcPremium', args);
}

export function linkedBenefitPremium(core: VelCore, args: PremiumArgs): PremiumEstimate | null {
  return core.call('linkedBenefitPremium', args);
}

export function rateCardQuote(core: VelCore, card: unknown, profile: RateCardProfile): CardQuote | null {
  return core.call('rateCardQuote', { card, profile });
}

export function quotesFromRateCards(
  core: VelCore,
  cards: unknown[],
  profile: RateCardProfile,
  state?: string,
): CardQuote[] {
  return core.call('quotesFromRateCards', state ? { cards, profile, state } : { cards, profile });
}

export function parseRateCardGrid(core: VelCore, text: string): { rows: unknown[]; errors: string[] } {
  return core.call('parseRateCardGrid', { text });
}

/** Valid stored entries, and the sentence the caller records as a recovered error when some were dropped. */
export function firmRateCards(core: VelCore, stored: unknown): { value: unknown[]; recovered: string | null } {
  return core.call('firmRateCards', { stored });
}

/** The two industry-average cards shown until the practice files its own; never stored. */
export function starterRateCards(core: VelCore): LtcRateCard[] {
  return core.call('starterRateCards', {});
}

/** Whether the client comparison can draw a column from the card, as a sentence. */
export function rateCardReadiness(core: VelCore, card: LtcRateCard): string {
  return core.call('rateCardReadiness', { card });
}

/** Checks the new-card form; `nowMs` names the card ("card-" + it). */
export function checkNewRateCard(core: VelCore, form: NewRateCardForm, nowMs: number): NewRateCardCheck {
  return core.call('checkNewRateCard', { form, nowMs });
}

export function firmCareCosts(core: VelCore, stored: unknown): { value: unknown[]; recovered: string | null } {
  return core.call('firmCareCosts', { stored });
}

export function resolveCareCost(core: VelCore, setting: string, args: CareCostArgs): CareCostResolution {
  return core.call('resolveCareCost', { ...args, setting });
}

export function resolveAllCareCosts(core: VelCore, args: CareCostArgs): CareCostResolution[] {
  return core.call('resolveAllCareCosts', args);
}

export function careScenarios(core: VelCore, args: CareCostArgs): unknown[] {
  return core.call('careScenarios', args);
}

export function episodesInRange(core: VelCore, range: { first: number; last: number }, yearsNeeded: number): unknown[] {
  return core.call('episodesInRange', { ...range, yearsNeeded });
}
